#include "model/CheminResolu.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel's own bound on the links one path may go through.
constexpr int kSautsMax = 40;

} // namespace

CheminResolu::CheminResolu(const std::string& chemin)
{
    if (!OuvreDossier(AT_FDCWD, chemin))
        return;
    m_Erreur = SuitLiens();
    if (m_Erreur) {
        ::close(m_Dossier);
        m_Dossier = -1;
    }
}

// 0, or why the links at the end of the path cannot be followed.
int CheminResolu::SuitLiens()
{
    for (int sauts = 0;; ++sauts) {
        struct stat etat {};
        if (::fstatat(m_Dossier, m_Nom.c_str(), &etat, AT_SYMLINK_NOFOLLOW) != 0) {
            // Nothing at the path yet: a save makes the file. A link that
            // leads nowhere is refused rather than made to lead somewhere.
            return errno == ENOENT && sauts == 0 ? 0 : errno;
        }
        if (!S_ISLNK(etat.st_mode))
            return 0;
        if (sauts == kSautsMax)
            return ELOOP;
        if (!PeutSuivre(etat))
            return EACCES;
        char cible[PATH_MAX];
        const ssize_t n = ::readlinkat(m_Dossier, m_Nom.c_str(), cible, sizeof cible);
        if (n < 0)
            return errno;
        if (n == 0 || static_cast<size_t>(n) >= sizeof cible)
            return n == 0 ? ENOENT : ENAMETOOLONG;
        // A relative target starts from the link's own folder.
        if (!OuvreDossier(m_Dossier, std::string(cible, static_cast<size_t>(n))))
            return m_Erreur;
    }
}

CheminResolu::~CheminResolu()
{
    if (m_Dossier >= 0)
        ::close(m_Dossier);
}

// The last component is the name; the kernel opens what comes before it,
// following every link and ".." there as it does for any path. A path whose
// last component is a folder's own (".", "..", a final "/") names that folder.
bool CheminResolu::OuvreDossier(int depuis, const std::string& chemin)
{
    const size_t barre = chemin.find_last_of('/');
    std::string dossier = barre == std::string::npos ? "." : chemin.substr(0, barre + 1);
    std::string nom = barre == std::string::npos ? chemin : chemin.substr(barre + 1);
    if (nom.empty() || nom == "." || nom == "..") {
        dossier = chemin;
        nom = ".";
    }
    const int fd = ::openat(depuis, dossier.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        m_Erreur = errno;
        return false;
    }
    if (m_Dossier >= 0)
        ::close(m_Dossier);
    m_Dossier = fd;
    m_Nom = nom;
    return true;
}

bool CheminResolu::PeutSuivre(const struct stat& lien) const
{
    struct stat dossier {};
    if (::fstat(m_Dossier, &dossier) != 0)
        return false;
    const bool protege = (dossier.st_mode & S_ISVTX) && (dossier.st_mode & S_IWOTH);
    return !protege || lien.st_uid == ::geteuid() || lien.st_uid == dossier.st_uid;
}

CheminResolu::Emplacement CheminResolu::Lieu() const
{
    Emplacement lieu;
    struct stat dossier {};
    if (m_Dossier < 0 || ::fstat(m_Dossier, &dossier) != 0)
        return lieu;
    lieu.Peripherique = static_cast<uint64_t>(dossier.st_dev);
    lieu.Inode = static_cast<uint64_t>(dossier.st_ino);
    lieu.Nom = m_Nom;
    return lieu;
}

std::string CheminResolu::CheminDescripteur(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}
