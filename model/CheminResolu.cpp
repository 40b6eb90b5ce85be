#include "model/CheminResolu.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel's own bound on the links one path may go through.
constexpr int kSautsMax = 40;

// Puts the components of chemin before those still to walk. A path that ends
// with "/" names a folder: it ends with ".".
void Empile(std::deque<std::string>& reste, const std::string& chemin)
{
    std::deque<std::string> composants;
    for (size_t debut = 0; debut < chemin.size();) {
        size_t fin = chemin.find('/', debut);
        if (fin == std::string::npos)
            fin = chemin.size();
        if (fin > debut)
            composants.push_back(chemin.substr(debut, fin - debut));
        debut = fin + 1;
    }
    if (chemin.back() == '/')
        composants.push_back(".");
    reste.insert(reste.begin(), composants.begin(), composants.end());
}

std::string Dans(const std::string& dossier, const std::string& nom)
{
    return dossier == "/" ? "/" + nom : dossier + "/" + nom;
}

// The parent's path. A working folder whose path the system could not give
// is ".", and what lies above it is reached through "..".
std::string Parent(const std::string& dossier)
{
    if (dossier == "." || dossier == ".." || (dossier.size() > 3 && dossier.compare(dossier.size() - 3, 3, "/..") == 0))
        return dossier == "." ? ".." : dossier + "/..";
    const size_t barre = dossier.find_last_of('/');
    if (barre == std::string::npos)
        return ".";
    return barre == 0 ? "/" : dossier.substr(0, barre);
}

int OuvreDossier(int depuis, const char* nom)
{
    return ::openat(depuis, nom, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

CheminResolu::CheminResolu(const std::string& chemin)
{
    m_Erreur = Resout(chemin);
    if (m_Erreur && m_Dossier >= 0) {
        ::close(m_Dossier);
        m_Dossier = -1;
    }
}

CheminResolu::~CheminResolu()
{
    if (m_Dossier >= 0)
        ::close(m_Dossier);
}

// 0, or why the path cannot be followed. Each folder is opened from the one
// before it and each link read where it stands, so that the rule on links
// holds for every one of them and the path kept is the one walked.
int CheminResolu::Resout(const std::string& chemin)
{
    if (chemin.empty())
        return ENOENT;
    if (const int erreur = Depart(chemin))
        return erreur;
    std::deque<std::string> reste;
    Empile(reste, chemin);
    int sauts = 0;
    bool finParLien = false;
    while (!reste.empty()) {
        const std::string composant = std::move(reste.front());
        reste.pop_front();
        const bool dernier = reste.empty();
        if (composant == "." || composant == "..") {
            if (composant == "..") {
                if (const int erreur = Remonte())
                    return erreur;
            }
            if (dernier)
                m_Nom = ".";
            continue;
        }
        // A folder on the way is entered at once; O_DIRECTORY has an
        // automounted one mounted, as the kernel's own walk does, and with
        // O_NOFOLLOW refuses a link.
        if (!dernier) {
            const int dossier = ::openat(m_Dossier, composant.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (dossier >= 0) {
                Entre(dossier, Dans(m_Chemin, composant));
                continue;
            }
        }
        // O_PATH opens nothing, and with O_NOFOLLOW holds the link itself:
        // what is asked below is what is then read or entered.
        const int fd = ::openat(m_Dossier, composant.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (!dernier || errno != ENOENT)
                return errno;
            // A link that leads nowhere is refused rather than made, by the
            // save, to lead somewhere.
            if (finParLien)
                return ENOENT;
            // Nothing at the path yet: a save makes the file.
            m_Nom = composant;
            return 0;
        }
        struct stat etat {};
        if (::fstat(fd, &etat) != 0) {
            const int erreur = errno;
            ::close(fd);
            return erreur;
        }
        if (S_ISLNK(etat.st_mode)) {
            std::string cible;
            const int erreur = ++sauts > kSautsMax ? ELOOP : SuitLien(fd, etat.st_uid, cible);
            ::close(fd);
            if (erreur)
                return erreur;
            Empile(reste, cible);
            finParLien = finParLien || dernier;
        } else if (dernier) {
            ::close(fd);
            m_Nom = composant;
        } else if (!S_ISDIR(etat.st_mode)) {
            ::close(fd);
            return ENOTDIR;
        } else {
            Entre(fd, Dans(m_Chemin, composant));
        }
    }
    return 0;
}

// Opens the folder the walk starts from: the root, or the working folder
// itself, whose path may be longer than any buffer of PATH_MAX.
int CheminResolu::Depart(const std::string& chemin)
{
    const bool absolu = chemin[0] == '/';
    std::string ici = "/";
    if (!absolu) {
        const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
        // A working folder that was removed has no path, nor anything in it;
        // the C library says the same of one outside this process's root.
        if (!cwd && errno == ENOENT)
            return ENOENT;
        // The kernel names no folder whose path is PATH_MAX or longer; the
        // C library then names it from the lists of the folders above it,
        // one of which the user may be let through and not let read. Such a
        // folder is still walked from, and the path kept is relative to it.
        ici = cwd ? cwd.get() : ".";
    }
    const int depart = OuvreDossier(AT_FDCWD, absolu ? "/" : ".");
    if (depart < 0)
        return errno;
    Entre(depart, std::move(ici));
    return 0;
}

int CheminResolu::Remonte()
{
    const int parent = OuvreDossier(m_Dossier, "..");
    if (parent < 0)
        return errno;
    Entre(parent, Parent(m_Chemin));
    return 0;
}

// Reads the link lien, owned by proprietaire, in the folder walked, and
// puts the walk where its target starts. 0, or why it may not be followed.
int CheminResolu::SuitLien(int lien, uid_t proprietaire, std::string& cible)
{
    // Another user's link in a sticky folder anyone may write.
    if (!PermisDansDossier(m_Dossier, proprietaire))
        return EACCES;
    char tampon[PATH_MAX];
    const ssize_t n = ::readlinkat(lien, "", tampon, sizeof tampon);
    if (n < 0)
        return errno;
    if (n == 0)
        return ENOENT;
    if (static_cast<size_t>(n) >= sizeof tampon)
        return ENAMETOOLONG;
    cible.assign(tampon, static_cast<size_t>(n));
    if (cible[0] == '/') {
        const int racine = OuvreDossier(AT_FDCWD, "/");
        if (racine < 0)
            return errno;
        Entre(racine, "/");
    }
    return 0;
}

void CheminResolu::Entre(int fd, std::string chemin)
{
    if (m_Dossier >= 0)
        ::close(m_Dossier);
    m_Dossier = fd;
    m_Chemin = std::move(chemin);
}

bool CheminResolu::PermisDansDossier(int dossier, uid_t proprietaire)
{
    struct stat etat {};
    if (::fstat(dossier, &etat) != 0)
        return false;
    const bool protege = (etat.st_mode & S_ISVTX) && (etat.st_mode & S_IWOTH);
    return !protege || proprietaire == ::geteuid() || proprietaire == etat.st_uid;
}

CheminResolu::Emplacement CheminResolu::Lieu() const
{
    Emplacement lieu;
    struct stat dossier {};
    if (m_Dossier < 0 || ::fstat(m_Dossier, &dossier) != 0)
        return lieu;
    lieu.Dossier = m_Chemin;
    lieu.Proprietaire = dossier.st_uid;
    lieu.Peripherique = static_cast<uint64_t>(dossier.st_dev);
    lieu.Inode = static_cast<uint64_t>(dossier.st_ino);
    lieu.Ne = Naissance::De(m_Dossier);
    lieu.Nom = m_Nom;
    return lieu;
}
