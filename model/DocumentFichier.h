#pragma once
#include <string>

class CTableau;

// A document file on disk: the whole file for CTableau::ReadTableau, and a
// save that reports the write through to the file's closing.
namespace DocumentFichier {

// False when the file cannot be opened or read; bytes is then empty.
bool LireFichier(const std::string& chemin, std::string& bytes);

// Writes tableau to a new file at chemin. False when the file cannot be
// created or a write, flush or close fails; Modif is then left as it was.
bool EcrireFichier(const std::string& chemin, CTableau& tableau);

} // namespace DocumentFichier
