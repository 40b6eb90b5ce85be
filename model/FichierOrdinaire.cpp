#include "model/FichierOrdinaire.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FichierOrdinaire::FichierOrdinaire(const std::string& chemin)
{
    // Asked first so that a device is never opened at all: opening some
    // has effects of its own (a terminal, a tape that rewinds).
    struct stat etat {};
    if (::stat(chemin.c_str(), &etat) != 0) {
        m_Erreur = errno;
        return;
    }
    if (!S_ISREG(etat.st_mode)) {
        m_Etat = Etat::PasOrdinaire;
        return;
    }
    // The path may name something else by now: O_NONBLOCK keeps a FIFO put
    // there from blocking the open, and what was opened is asked again.
    m_Fd = ::open(chemin.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_Fd < 0) {
        m_Erreur = errno;
        return;
    }
    if (::fstat(m_Fd, &etat) != 0) {
        m_Erreur = errno;
        return;
    }
    if (!S_ISREG(etat.st_mode)) {
        m_Etat = Etat::PasOrdinaire;
        return;
    }
    m_Taille = static_cast<int64_t>(etat.st_size);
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
