#pragma once
#include <string>

class CTableau;

// A document file on disk: the whole file for CTableau::ReadTableau, and a
// save that reports the write through to the file's closing.
namespace DocumentFichier {

// False when the file cannot be opened or read; bytes is then empty.
bool LireFichier(const std::string& chemin, std::string& bytes);

// Writes tableau to the file at chemin, replacing it only once the whole
// document is written. False when a file cannot be created, or a write,
// flush, close or the replacement fails; the old file and Modif are then
// left as they were.
bool EcrireFichier(const std::string& chemin, CTableau& tableau);

} // namespace DocumentFichier
