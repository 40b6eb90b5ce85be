#include "model/CheminResolu.h"

#include "model/IdentiteDossier.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the links of one walk may put before the rest of the path, in
// components: twice what the kernel's bound of links, each of PATH_MAX bytes,
// can. A walk past the kernel's bound ends there too, where a loop would make
// the path longer at each turn.
constexpr size_t kComposantsMax = 2 * CheminResolu::kSautsNoyau * (PATH_MAX / 2);

// Puts the components of chemin before those still to walk, and tells how
// many. A path that ends with "/" names a folder: it ends with ".".
size_t Empile(std::deque<std::string>& reste, const std::string& chemin)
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
    return composants.size();
}

std::string Dans(const std::string& dossier, const std::string& nom)
{
    return dossier == "/" ? "/" + nom : dossier + "/" + nom;
}

// The parent's path. A working folder whose path the system could not give
// is ".", and what lies above it is reached through "..". Every other path
// walked starts with "/", ".", or "..", and so holds a "/".
std::string Parent(const std::string& dossier)
{
    if (dossier == "." || dossier == ".." || (dossier.size() > 3 && dossier.compare(dossier.size() - 3, 3, "/..") == 0))
        return dossier == "." ? ".." : dossier + "/..";
    const size_t barre = dossier.find_last_of('/');
    return barre == 0 ? "/" : dossier.substr(0, barre);
}

int OuvreDossier(int depuis, const char* nom)
{
    return ::openat(depuis, nom, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

CheminResolu::Memoire::~Memoire()
{
    for (const Tenu& tenu : m_Tenus)
        ::close(tenu.fd);
}

size_t CheminResolu::Memoire::Garde(int fd)
{
    const IdentiteDossier identite = IdentiteDossier::De(fd);
    // One the system cannot name is never taken for another: it gets a place
    // of its own each time it is reached, under a device number that no
    // device has (major numbers stop at 4095).
    Tenu tenu{fd, identite.Connue, Noeud{UINT32_MAX, UINT32_MAX, m_Tenus.size()}, identite.Montage};
    if (identite.Connue) {
        const auto cle = std::make_tuple(identite.Montage, identite.Majeur, identite.Mineur, identite.Inode);
        const auto trouve = m_Connus.find(cle);
        if (trouve != m_Connus.end()) {
            ::close(fd);
            return trouve->second;
        }
        m_Connus.emplace(cle, m_Tenus.size());
        tenu.noeud = Noeud{identite.Majeur, identite.Mineur, identite.Inode};
    }
    m_Tenus.push_back(tenu);
    return m_Tenus.size() - 1;
}

bool CheminResolu::Memoire::AutreMontage(size_t dossier, size_t sous) const
{
    const Tenu& haut = m_Tenus[dossier];
    const Tenu& bas = m_Tenus[sous];
    if (!haut.connu || !bas.connu)
        return false;
    if (haut.montage != 0 && bas.montage != 0)
        return haut.montage != bas.montage;
    // Before Linux 5.8, which gives no mount id: another file system.
    return std::get<0>(haut.noeud) != std::get<0>(bas.noeud) || std::get<1>(haut.noeud) != std::get<1>(bas.noeud);
}

const CheminResolu::Memoire::Reponse& CheminResolu::Memoire::Cherche(size_t dossier, const std::string& nom)
{
    auto cle = std::make_pair(dossier, nom);
    auto trouve = m_Reponses.find(cle);
    // ".." is read in each mount apart: from a mount's root it leads to the
    // folder the mount stands on, which is the mount's own.
    if (trouve == m_Reponses.end())
        trouve = m_Reponses.emplace(std::move(cle), nom == ".." ? Lit(dossier, nom) : Entree(dossier, nom)).first;
    return trouve->second;
}

// What stands at nom, read once for every mount of the folder: a link read
// through one mount and then another, swapped in between, would part two
// walks of the same document. A folder is entered through the mount the walk
// is in, as the kernel does, while it is still the folder found first; one
// swapped in since is not: the walk goes on in the first. Where a file system
// is mounted over the name in one of the two mounts, each has its own folder
// there, as the kernel gives it: only root mounts, and no one may rename a
// name mounted over, so it is no swap.
CheminResolu::Memoire::Reponse CheminResolu::Memoire::Entree(size_t dossier, const std::string& nom)
{
    auto cle = std::make_pair(m_Tenus[dossier].noeud, nom);
    const auto trouve = m_Entrees.find(cle);
    if (trouve == m_Entrees.end())
        return m_Entrees.emplace(std::move(cle), Lit(dossier, nom)).first->second;
    Reponse reponse = trouve->second;
    if (reponse.sorte == Reponse::Sorte::Dossier) {
        const Reponse ici = Lit(dossier, nom);
        if (ici.sorte == Reponse::Sorte::Dossier
            && (MemeNoeud(ici.dossier, reponse.dossier) || ici.monte || reponse.monte))
            reponse.dossier = ici.dossier;
    }
    return reponse;
}

// Each link is read where it stands, so that the rule on links holds for
// every one of them.
CheminResolu::Memoire::Reponse CheminResolu::Memoire::Lit(size_t dossier, const std::string& nom)
{
    Reponse reponse;
    const int fd = Fd(dossier);
    if (nom == "..") {
        const int parent = OuvreDossier(fd, "..");
        if (parent < 0) {
            reponse.erreur = errno;
        } else {
            reponse.sorte = Reponse::Sorte::Dossier;
            reponse.dossier = Garde(parent);
        }
        return reponse;
    }
    // A folder is entered at once; O_DIRECTORY has an automounted one
    // mounted, as the kernel's own walk does, and with O_NOFOLLOW refuses a
    // link.
    const int sousDossier = ::openat(fd, nom.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sousDossier >= 0)
        return DossierTrouve(dossier, sousDossier);
    // O_PATH opens nothing, and with O_NOFOLLOW holds the link itself: what
    // is asked below is what is then read or entered.
    const int autre = ::openat(fd, nom.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat etat {};
    if (autre < 0 || ::fstat(autre, &etat) != 0) {
        reponse.erreur = errno;
        if (autre >= 0)
            ::close(autre);
        return reponse;
    }
    if (S_ISDIR(etat.st_mode))
        return DossierTrouve(dossier, autre);
    if (S_ISLNK(etat.st_mode)) {
        reponse.sorte = Reponse::Sorte::Lien;
        // Another user's link in a sticky folder anyone may write.
        if (!PermisDansDossier(fd, etat.st_uid)) {
            reponse.erreur = EACCES;
        } else {
            char tampon[PATH_MAX];
            const ssize_t n = ::readlinkat(autre, "", tampon, sizeof tampon);
            if (n < 0)
                reponse.erreur = errno;
            else if (n == 0)
                reponse.erreur = ENOENT;
            else if (static_cast<size_t>(n) >= sizeof tampon)
                reponse.erreur = ENAMETOOLONG;
            else
                reponse.cible.assign(tampon, static_cast<size_t>(n));
        }
    } else {
        reponse.sorte = Reponse::Sorte::Autre;
    }
    ::close(autre);
    return reponse;
}

CheminResolu::Memoire::Reponse CheminResolu::Memoire::DossierTrouve(size_t dossier, int fd)
{
    Reponse reponse;
    reponse.sorte = Reponse::Sorte::Dossier;
    reponse.dossier = Garde(fd);
    reponse.monte = AutreMontage(dossier, reponse.dossier);
    return reponse;
}

const CheminResolu::Memoire::Depart& CheminResolu::Memoire::Racine()
{
    if (!m_Racine.lu) {
        m_Racine.lu = true;
        m_Racine.chemin = "/";
        const int racine = OuvreDossier(AT_FDCWD, "/");
        if (racine < 0)
            m_Racine.erreur = errno;
        else
            m_Racine.dossier = Garde(racine);
    }
    return m_Racine;
}

// The working folder itself, whose path may be longer than any buffer of
// PATH_MAX.
const CheminResolu::Memoire::Depart& CheminResolu::Memoire::Ici()
{
    if (m_Ici.lu)
        return m_Ici;
    m_Ici.lu = true;
    const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    // A working folder that was removed has no path, nor anything in it; the
    // C library says the same of one outside this process's root.
    if (!cwd && errno == ENOENT) {
        m_Ici.erreur = ENOENT;
        return m_Ici;
    }
    // The kernel names no folder whose path is PATH_MAX or longer; the C
    // library then names it from the lists of the folders above it, one of
    // which the user may be let through and not let read. Such a folder is
    // still walked from, and the path kept is relative to it.
    m_Ici.chemin = cwd ? cwd.get() : ".";
    const int ici = OuvreDossier(AT_FDCWD, ".");
    if (ici < 0)
        m_Ici.erreur = errno;
    else
        m_Ici.dossier = Garde(ici);
    return m_Ici;
}

CheminResolu::CheminResolu(const std::string& chemin)
{
    Memoire memoire;
    m_Erreur = Resout(chemin, memoire, kSautsNoyau);
}

CheminResolu::CheminResolu(const std::string& chemin, Memoire& memoire, int sautsMax)
{
    m_Erreur = Resout(chemin, memoire, sautsMax);
}

CheminResolu::~CheminResolu()
{
    if (m_Dossier >= 0)
        ::close(m_Dossier);
}

// 0, or why the path cannot be followed. The walk keeps the folder it ends
// in, its own descriptor on it, and the path it took.
int CheminResolu::Resout(const std::string& chemin, Memoire& memoire, int sautsMax)
{
    if (chemin.empty())
        return ENOENT;
    const Memoire::Depart& depart = chemin[0] == '/' ? memoire.Racine() : memoire.Ici();
    if (depart.erreur)
        return depart.erreur;
    Entre(depart.dossier, depart.chemin);
    // The folders this walk entered by their names, each with the one it
    // entered it from.
    std::vector<size_t> depuis;
    std::deque<std::string> reste;
    Empile(reste, chemin);
    int sauts = 0;
    size_t composants = 0;   // put by links
    bool finParLien = false;
    using Sorte = Memoire::Reponse::Sorte;
    while (!reste.empty()) {
        const std::string composant = std::move(reste.front());
        reste.pop_front();
        const bool dernier = reste.empty();
        if (composant == "." || composant == "..") {
            if (composant == "..") {
                const Memoire::Reponse& parent = memoire.Cherche(m_Courant, "..");
                if (parent.sorte != Sorte::Dossier)
                    return parent.erreur;
                // A folder whose ".." is no longer the folder it was entered
                // from was moved while the walk was in it: the rest of the
                // path would lead from where someone moved it, which neither
                // the path nor the folder's own path names.
                if (!depuis.empty()) {
                    if (!memoire.MemeNoeud(parent.dossier, depuis.back()))
                        return EAGAIN;
                    depuis.pop_back();
                }
                Entre(parent.dossier, Parent(m_Chemin));
            }
            if (dernier)
                m_Nom = ".";
            continue;
        }
        const Memoire::Reponse& ici = memoire.Cherche(m_Courant, composant);
        switch (ici.sorte) {
        case Sorte::Absent:
            if (!dernier || ici.erreur != ENOENT)
                return ici.erreur;
            // A link that leads nowhere is refused rather than made, by the
            // save, to lead somewhere.
            if (finParLien)
                return ENOENT;
            // Nothing at the path yet: a save makes the file.
            m_Nom = composant;
            return Retient(memoire);
        case Sorte::Lien:
            if (++sauts > sautsMax)
                return ELOOP;
            if (ici.erreur)
                return ici.erreur;
            if (ici.cible[0] == '/') {
                const Memoire::Depart& racine = memoire.Racine();
                if (racine.erreur)
                    return racine.erreur;
                Entre(racine.dossier, racine.chemin);
                depuis.clear();
            }
            composants += Empile(reste, ici.cible);
            if (composants > kComposantsMax)
                return ELOOP;
            finParLien = finParLien || dernier;
            break;
        case Sorte::Dossier:
            if (dernier) {
                m_Nom = composant;
            } else {
                depuis.push_back(m_Courant);
                Entre(ici.dossier, Dans(m_Chemin, composant));
            }
            break;
        case Sorte::Autre:
            if (!dernier)
                return ENOTDIR;
            m_Nom = composant;
            break;
        }
    }
    return Retient(memoire);
}

// The folder the walk ended in, held for as long as this lives. 0, or why it
// cannot be.
int CheminResolu::Retient(const Memoire& memoire)
{
    m_Dossier = ::fcntl(memoire.Fd(m_Courant), F_DUPFD_CLOEXEC, 0);
    return m_Dossier >= 0 ? 0 : errno;
}

void CheminResolu::Entre(size_t dossier, std::string chemin)
{
    m_Courant = dossier;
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
