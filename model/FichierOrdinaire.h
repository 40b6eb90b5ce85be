#pragma once
#include "model/CheminResolu.h"
#include "model/DroitsFichier.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A regular file opened for reading, the path resolved as CheminResolu does.
// Whatever else stands at the path (a FIFO, a device, a socket, a folder) is
// refused without being opened: a FIFO that nobody writes would block the
// program in open() or read() for ever, and opening some devices has effects
// of their own (a terminal, a tape that rewinds). So is what is put there
// while the file is being opened, but for one case: without /proc the name
// must be opened again, and what took the file's place meanwhile is opened,
// without blocking, before it is refused unread.
// Neither the open nor a read waits: a file that cannot be read at once (a
// write lease held on it, a file of /proc with nothing to read yet) fails
// with EWOULDBLOCK.
class FichierOrdinaire {
public:
    enum class Etat {
        Ouvert,
        Erreur,         // the system refused: Erreur() holds its errno
        PasOrdinaire,   // something other than a regular file
    };

    explicit FichierOrdinaire(const std::string& chemin);
    ~FichierOrdinaire();
    FichierOrdinaire(const FichierOrdinaire&) = delete;
    FichierOrdinaire& operator=(const FichierOrdinaire&) = delete;

    Etat Statut() const { return m_Etat; }
    int Erreur() const { return m_Erreur; }
    // The size the system gave when the file was opened.
    int64_t Taille() const { return m_Taille; }
    // Where the path led, and the file opened: a save compares them with
    // what it finds then.
    const CheminResolu::Emplacement& Lieu() const { return m_Lieu; }
    const DroitsFichier& Droits() const { return m_Droits; }

    // Appends the next bytes of the file to bytes, up to its end or n bytes,
    // whichever comes first. False on a read error, Erreur() telling why.
    bool Lit(size_t n, std::string& bytes);

private:
    int m_Fd = -1;
    Etat m_Etat = Etat::Erreur;
    int m_Erreur = 0;
    int64_t m_Taille = 0;
    CheminResolu::Emplacement m_Lieu;
    DroitsFichier m_Droits;
};
