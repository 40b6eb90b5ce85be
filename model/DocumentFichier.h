#pragma once
#include <string>

class CTableau;

// A document file on disk: the whole file for CTableau::ReadTableau, and a
// save that never loses the file it replaces.
namespace DocumentFichier {

// False when the file cannot be opened or read, or is not a regular file
// (a FIFO, a device, a folder); bytes is then empty.
bool LireFichier(const std::string& chemin, std::string& bytes);

// Writes tableau to the file at chemin, replacing it only once the whole
// document is on disk. False when the user may not write the file or its
// folder, or when creating, writing, syncing or renaming fails; the old file
// and Modif are then left as they were and nothing stays behind. A link at
// chemin is followed: the file it names is replaced, keeping its permissions,
// and its owner and group as far as the system lets the user give them. A
// save that succeeds removes the temporaries that killed saves of the same
// document left in its folder an hour or more before.
bool EcrireFichier(const std::string& chemin, CTableau& tableau);

} // namespace DocumentFichier
