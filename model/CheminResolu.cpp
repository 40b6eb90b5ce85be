#include "model/CheminResolu.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>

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

std::string Parent(const std::string& dossier)
{
    const size_t barre = dossier.find_last_of('/');
    return barre == 0 || barre == std::string::npos ? "/" : dossier.substr(0, barre);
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
    char ici[PATH_MAX] = "/";
    if (chemin[0] != '/') {
        if (!::getcwd(ici, sizeof ici))
            return errno;
        // A working folder that was removed has no path.
        if (ici[0] != '/')
            return ENOENT;
    }
    const int depart = OuvreDossier(AT_FDCWD, chemin[0] == '/' ? "/" : ".");
    if (depart < 0)
        return errno;
    Entre(depart, ici);

    std::deque<std::string> reste;
    Empile(reste, chemin);
    int sauts = 0;
    bool finParLien = false;
    while (!reste.empty()) {
        const std::string composant = reste.front();
        reste.pop_front();
        const bool dernier = reste.empty();
        if (composant == "." || composant == "..") {
            if (composant == "..") {
                const int parent = OuvreDossier(m_Dossier, "..");
                if (parent < 0)
                    return errno;
                Entre(parent, Parent(m_Chemin));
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
            // Nothing at the path yet: a save makes the file. A link that
            // leads nowhere is refused rather than made to lead somewhere.
            if (dernier && errno == ENOENT && !finParLien) {
                m_Nom = composant;
                return 0;
            }
            return errno;
        }
        struct stat etat {};
        int erreur = ::fstat(fd, &etat) == 0 ? 0 : errno;
        if (!erreur && S_ISLNK(etat.st_mode)) {
            char cible[PATH_MAX];
            ssize_t n = 0;
            if (++sauts > kSautsMax)
                erreur = ELOOP;
            else if (!PermisDansDossier(m_Dossier, etat.st_uid))
                erreur = EACCES;
            else if ((n = ::readlinkat(fd, "", cible, sizeof cible)) < 0)
                erreur = errno;
            else if (n == 0 || static_cast<size_t>(n) >= sizeof cible)
                erreur = n == 0 ? ENOENT : ENAMETOOLONG;
            ::close(fd);
            if (erreur)
                return erreur;
            m_Liens.push_back(Dans(m_Chemin, composant));
            const std::string lien(cible, static_cast<size_t>(n));
            if (lien[0] == '/') {
                const int racine = OuvreDossier(AT_FDCWD, "/");
                if (racine < 0)
                    return errno;
                Entre(racine, "/");
            }
            Empile(reste, lien);
            finParLien = finParLien || dernier;
            continue;
        }
        if (!erreur && dernier) {
            ::close(fd);
            m_Nom = composant;
            return 0;
        }
        if (!erreur && !S_ISDIR(etat.st_mode))
            erreur = ENOTDIR;
        if (erreur) {
            ::close(fd);
            return erreur;
        }
        Entre(fd, Dans(m_Chemin, composant));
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
    lieu.Liens = m_Liens;
    lieu.Nom = m_Nom;
    return lieu;
}

bool CheminResolu::Emplacement::MemeEndroit(const Emplacement& avant) const
{
    if (Dossier != avant.Dossier || Proprietaire != avant.Proprietaire || Nom != avant.Nom)
        return false;
    for (const std::string& lien : Liens) {
        if (std::find(avant.Liens.begin(), avant.Liens.end(), lien) == avant.Liens.end())
            return false;
    }
    return true;
}

std::string CheminResolu::CheminDescripteur(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}
