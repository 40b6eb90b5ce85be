#pragma once
#include "model/CheminResolu.h"
#include "model/DroitsFichier.h"

#include <cstddef>
#include <string>

class CTableau;

// A document file on disk: the whole file for CTableau::ReadTableau, and a
// save that never loses the file it replaces nor lets anyone reach the
// document whom the old file kept out.
namespace DocumentFichier {

// Far above any document the program writes (a 500 x 50 grid of the largest
// cells stays under 90 MB); a larger file is refused before it is read.
constexpr size_t kTailleMax = size_t{128} * 1024 * 1024;

// Where a document was read or last saved: where its path led, and the file
// it was. The next save compares both with what it finds.
struct Origine {
    CheminResolu::Emplacement lieu;
    DroitsFichier fichier;

    bool Connue() const { return lieu.Connu(); }
};

// What reading a document file came to.
struct Lecture {
    enum class Etat {
        Lu,
        Erreur,         // the system refused: erreur holds its errno
        PasOrdinaire,   // a FIFO, a device, a socket, a folder
        TropGrand,      // larger than kTailleMax
    };
    Etat etat = Etat::Erreur;
    int erreur = 0;
    Origine origine;   // once read
};

// The whole file in bytes, which stay empty unless it was read.
Lecture Lit(const std::string& chemin, std::string& bytes);
// True when Lit read the file.
bool LireFichier(const std::string& chemin, std::string& bytes);

// Writes tableau to the file at chemin, replacing it only once the whole
// document is on disk. False when the user may not write the file or its
// folder, or when creating, writing, syncing or renaming fails; the old file
// and Modif are then left as they were and nothing stays behind.
//
// The path is resolved as CheminResolu does, links followed: the file they
// name is replaced, the links stay. origine, when known, is where the
// document was read or last saved. A path that now leads elsewhere (a link
// put in the file's place, a folder of another owner) is not written, nor is
// a file at the name in a folder that is not the one of origine, unless it is
// the document's own file: false is returned. After a save origine holds
// where the path leads and the file saved, for the next one.
//
// The new file has the old one's owner and group as far as the system lets
// the user give them, its mode without set-id bits, and its ACL; a group
// that cannot be kept gets no rights, an owner who cannot be kept keeps hers
// by name where the group and the others would not give them to her. When
// the file at the name is no longer the one in origine, the new file gives
// no user and no group more than both files did (than that one and a new
// file, when none stands there). In a sticky folder anyone may write,
// another user's file at the name is not replaced. A new file has the mode
// the user's umask or the folder's default ACL give. A save that succeeds
// removes the temporaries that killed saves of the same document left in its
// folder an hour or more before.
bool EcrireFichier(const std::string& chemin, CTableau& tableau, Origine* origine = nullptr);

// Sauvegarder Sous...: writes tableau to chemin as EcrireFichier does, for
// the document whose path is document (empty: none yet) and which was read
// or last saved at origine. document is expected absolute, as the window
// keeps it; a relative one is walked from the working folder of the moment.
// Where the walk ends in the very folder the document was read or last
// saved in, of the same owner, at its name, it saves there as a save to the
// document's path would if that led there; this comes first. Otherwise, to
// the document's own file, however spelt, the save is held to the rules of a
// save to the document's path: leading to the folder path and name the
// document's path led to, or to the folder and name the document's path
// leads to now. Both paths are walked together, each link read once for
// both, through whichever mount, so that no link swapped meanwhile parts
// them; the document's path is followed through as many links as it takes,
// beyond the kernel's bound, so that a chain of links that the chosen path
// goes through within it still tells the document's own file. Refused too:
// where the walk of the document's path meets a folder moved while it was
// walked (where it leads cannot be told), and where the document's path,
// spelt out, reaches another folder than the chosen path does (a working
// folder moved meanwhile). To another file it saves, also where the
// document's path leads nowhere (a loop of links). After a save origine
// holds where chemin led and the file saved; after a failure it is left as
// it was.
bool EcrireFichierSous(const std::string& chemin, const std::string& document, CTableau& tableau, Origine& origine);

} // namespace DocumentFichier
