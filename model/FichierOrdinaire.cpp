#include "model/FichierOrdinaire.h"

#include "model/CheminDescripteur.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FichierOrdinaire::FichierOrdinaire(const std::string& chemin)
{
    const CheminResolu resolu(chemin);
    if (!resolu.Ok()) {
        m_Erreur = resolu.Erreur();
        return;
    }
    // An O_PATH descriptor reads nothing and opens nothing: a FIFO or a
    // device stands still while it is asked what it is.
    const int repere = ::openat(resolu.Dossier(), resolu.Nom().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (repere < 0) {
        m_Erreur = errno;
        return;
    }
    struct stat etat {};
    if (::fstat(repere, &etat) != 0)
        m_Erreur = errno;
    else if (!S_ISREG(etat.st_mode))
        m_Etat = Etat::PasOrdinaire;
    if (m_Erreur || m_Etat == Etat::PasOrdinaire) {
        ::close(repere);
        return;
    }
    // Opened again through that descriptor, the open reaches the very file
    // just asked about, whatever the path names by now. A regular file can
    // still make an open or a read wait: a write lease its owner holds on it
    // (the open waits up to the system's lease break time, 45 s by default),
    // or a file of /proc such as kmsg that has nothing to read yet. Neither
    // waits with O_NONBLOCK; the caller is told EWOULDBLOCK instead.
    m_Fd = ::open(CheminDescripteur(repere).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_Fd < 0 && errno == ENOENT) {
        // No /proc, and no other way to open an O_PATH descriptor: the name
        // is opened once more. Whatever was put there meanwhile is then
        // opened, a FIFO or a device too; O_NONBLOCK keeps a FIFO from
        // blocking the open, and it is refused, never read, when asking it
        // again shows it is not the file first asked about.
        m_Fd = ::openat(resolu.Dossier(), resolu.Nom().c_str(),
                        O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    }
    m_Erreur = m_Fd < 0 ? errno : 0;
    ::close(repere);
    if (m_Fd < 0)
        return;
    struct stat ouvert {};
    if (::fstat(m_Fd, &ouvert) != 0) {
        m_Erreur = errno;
        return;
    }
    if (ouvert.st_dev != etat.st_dev || ouvert.st_ino != etat.st_ino) {
        m_Etat = Etat::PasOrdinaire;
        return;
    }
    m_Taille = static_cast<int64_t>(ouvert.st_size);
    m_Lieu = resolu.Lieu();
    m_Droits = DroitsFichier::De(m_Fd);
    m_Etat = Etat::Ouvert;
}

FichierOrdinaire::~FichierOrdinaire()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
}

bool FichierOrdinaire::Lit(size_t n, std::string& bytes)
{
    if (m_Etat != Etat::Ouvert)
        return false;
    // Room for what the file says it holds, so that a large document is not
    // copied as the text grows; a file that lies about its size still reads.
    const size_t debut = bytes.size();
    bytes.reserve(debut + std::min(n, static_cast<size_t>(std::max<int64_t>(m_Taille, 0))));
    size_t lus = 0;
    char tampon[65536];
    while (lus < n) {
        const ssize_t r = ::read(m_Fd, tampon, std::min(n - lus, sizeof tampon));
        if (r < 0) {
            // EWOULDBLOCK is not tried again: the file may never have more
            // to give, and a loop would spin where a blocking read hung.
            if (errno == EINTR)
                continue;
            m_Erreur = errno;
            return false;
        }
        if (r == 0)
            break;
        bytes.append(tampon, static_cast<size_t>(r));
        lus += static_cast<size_t>(r);
    }
    return true;
}
