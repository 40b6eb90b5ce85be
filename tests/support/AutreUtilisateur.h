#pragma once
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Users and groups of a shared machine. A save asks the system which groups
// a user other than the saver belongs to: ComptesInstalles() makes them
// accounts.
constexpr uid_t kAlice = 1001;     // owns the documents; her own group too
constexpr uid_t kBernard = 1002;   // another user, with a group of his own
constexpr uid_t kClaire = 1003;    // of no group but her own
constexpr gid_t kEquipe = 1005;    // a group Alice and Bernard share
constexpr gid_t kWwwData = 33;     // a group Alice is not in

// A copy of /etc laid over it in this program's own mount namespace, taken
// away with the program: the namespace goes with it, the copy with this.
struct EtcPrive {
    std::string dossier;
    bool monte = false;

    ~EtcPrive()
    {
        if (dossier.empty())
            return;
        if (monte)
            ::umount2("/etc", MNT_DETACH);
        std::error_code erreur;
        std::filesystem::remove_all(dossier, erreur);
    }
};

// The account lines of the users above, by file of /etc. Each line's name
// is its first field, its id (when it has one) its third.
struct LignesComptes {
    const char* fichier;
    bool requis;   // a system without shadow files needs none
    std::vector<std::string> lignes;
};
inline const std::vector<LignesComptes>& LignesDesComptes()
{
    static const std::vector<LignesComptes> lignes{
        {"passwd", true,
         {"tridalo-alice:x:1001:1001::/nonexistent:/bin/sh", "tridalo-bernard:x:1002:1002::/nonexistent:/bin/sh",
          "tridalo-claire:x:1003:1003::/nonexistent:/bin/sh"}},
        {"group", true,
         {"tridalo-alice:x:1001:", "tridalo-bernard:x:1002:", "tridalo-claire:x:1003:",
          "tridalo-equipe:x:1005:tridalo-alice,tridalo-bernard"}},
        {"shadow", false, {"tridalo-alice:!:::::::", "tridalo-bernard:!:::::::", "tridalo-claire:!:::::::"}},
        {"gshadow", false,
         {"tridalo-alice:!::", "tridalo-bernard:!::", "tridalo-claire:!::",
          "tridalo-equipe:!::tridalo-alice,tridalo-bernard"}}};
    return lignes;
}

inline std::string ChampDe(const std::string& ligne, int rang)
{
    size_t debut = 0;
    for (int i = 0; i < rang; ++i) {
        debut = ligne.find(':', debut);
        if (debut == std::string::npos)
            return {};
        ++debut;
    }
    return ligne.substr(debut, ligne.find(':', debut) - debut);
}

// The machine's file of /etc with the lines above in place of any that
// share their name or id, written into the overlay's upper folder before
// it is mounted: neither the machine's files nor their locks are touched,
// so an administrator's vigr or a package being installed does not matter.
inline std::string EcritCopie(const LignesComptes& comptes, const std::string& haut)
{
    const std::string source = std::string("/etc/") + comptes.fichier;
    struct stat etat {};
    if (::stat(source.c_str(), &etat) != 0)
        return comptes.requis ? source + ": " + std::strerror(errno) : "";
    std::ifstream lu(source);
    std::string copie, ligne;
    while (std::getline(lu, ligne)) {
        bool remplacee = false;
        for (const std::string& notre : comptes.lignes)
            remplacee = remplacee || ChampDe(ligne, 0) == ChampDe(notre, 0)
                || (!ChampDe(notre, 2).empty() && ChampDe(ligne, 2) == ChampDe(notre, 2));
        if (!remplacee)
            copie += ligne + '\n';
    }
    if (lu.bad())
        return source + ": cannot be read";
    for (const std::string& notre : comptes.lignes)
        copie += notre + '\n';
    const std::string cible = haut + "/" + comptes.fichier;
    std::ofstream ecrit(cible, std::ios::binary);
    ecrit << copie;
    ecrit.close();
    if (!ecrit || ::chown(cible.c_str(), etat.st_uid, etat.st_gid) != 0
        || ::chmod(cible.c_str(), etat.st_mode & 07777) != 0)
        return cible + ": cannot be written";
    return {};
}

// Whether the users above are accounts of the system, and why not.
struct Comptes {
    bool installes = false;
    std::string raison;
};

inline Comptes InstalleComptes(EtcPrive& etc)
{
    if (::geteuid() != 0)
        return {false, "installing accounts needs root"};
    std::string modele = ::testing::TempDir() + "tridalo-etc-XXXXXX";
    if (!::mkdtemp(modele.data()))
        return {false, modele + ": " + std::strerror(errno)};
    etc.dossier = modele;
    const std::string haut = modele + "/haut", travail = modele + "/travail";
    if (::mkdir(haut.c_str(), 0755) != 0 || ::mkdir(travail.c_str(), 0755) != 0)
        return {false, modele + ": " + std::strerror(errno)};
    for (const LignesComptes& comptes : LignesDesComptes())
        if (std::string raison = EcritCopie(comptes, haut); !raison.empty())
            return {false, raison};
    const std::string options = "lowerdir=/etc,upperdir=" + haut + ",workdir=" + travail;
    if (::unshare(CLONE_NEWNS) != 0)
        return {false, std::string("no mount namespace of its own: ") + std::strerror(errno)};
    // In a chroot that is not a mount point, / cannot be made private.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return {false, std::string("cannot make / private to its mount namespace: ") + std::strerror(errno)};
    if (::mount("overlay", "/etc", "overlay", 0, options.c_str()) != 0)
        return {false, std::string("cannot lay a copy of /etc over it: ") + std::strerror(errno)};
    etc.monte = true;
    for (const uid_t uid : {kAlice, kBernard, kClaire})
        if (!::getpwuid(uid))
            return {false, "user " + std::to_string(uid) + " is still unknown: the system's accounts are not in /etc"};
    return {true, {}};
}

inline const Comptes& ComptesDeTest()
{
    static EtcPrive etc;
    static const Comptes comptes = InstalleComptes(etc);
    return comptes;
}

// True once the users above are accounts of the system, in the groups said,
// as this test program and the processes it starts see it: the accounts go
// into a copy of /etc, so that the machine's own accounts are left as they
// are. Needs root, and a mount namespace of the program's own.
inline bool ComptesInstalles() { return ComptesDeTest().installes; }

// Why ComptesInstalles() is false, for a test that skips; empty when true.
inline const std::string& PourquoiSansComptes() { return ComptesDeTest().raison; }

constexpr int kPasDevenu = 99;   // the child could not become the user

// Runs f in a child process as the user uid, in the group uid and the extra
// groups given, and returns its exit code (f's result), or kPasDevenu. A
// process of root's test program stays root: only the child changes.
inline int EnTantQue(uid_t uid, const std::vector<gid_t>& groupes, const std::function<int()>& f)
{
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        if (::setgroups(groupes.size(), groupes.data()) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
            ::_exit(kPasDevenu);
        ::_exit(f());
    }
    int statut = 0;
    if (enfant < 0 || ::waitpid(enfant, &statut, 0) != enfant || !WIFEXITED(statut))
        return -1;
    return WEXITSTATUS(statut);
}

// Why uid cannot make a user namespace of his own (a chroot, a system that
// keeps them from plain users); empty when he can.
inline std::string PourquoiSansEspaceUtilisateurs(uid_t uid)
{
    const int erreur = EnTantQue(uid, {}, [] { return ::unshare(CLONE_NEWUSER) == 0 ? 0 : errno; });
    if (erreur == 0)
        return {};
    return "user " + std::to_string(uid) + " cannot make a user namespace: "
        + (erreur == kPasDevenu || erreur < 0 ? std::string("could not become him") : std::strerror(erreur));
}

// True when uid, in those groups, may open the file so.
inline bool PeutOuvrir(uid_t uid, const std::vector<gid_t>& groupes, const std::string& chemin, int mode)
{
    return EnTantQue(uid, groupes, [&] {
               const int fd = ::open(chemin.c_str(), mode | O_CLOEXEC);
               return fd >= 0 && ::close(fd) == 0 ? 0 : 1;
           })
        == 0;
}

// A shell command run by another user through setpriv, as that user would
// type it: what the system lets him do, no more.
inline int CommandeDe(uid_t uid, const std::vector<gid_t>& groupes, const std::string& commande)
{
    std::string liste;
    for (const gid_t g : groupes)
        liste += (liste.empty() ? "" : ",") + std::to_string(g);
    const std::string ligne = "setpriv --reuid=" + std::to_string(uid) + " --regid=" + std::to_string(uid)
        + (liste.empty() ? " --clear-groups" : " --groups=" + liste) + " -- sh -c '" + commande + "'";
    const int statut = std::system(ligne.c_str());
    return WIFEXITED(statut) ? WEXITSTATUS(statut) : -1;
}
