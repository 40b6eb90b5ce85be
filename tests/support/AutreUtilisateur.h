#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

    ~EtcPrive()
    {
        if (dossier.empty())
            return;
        ::umount2("/etc", MNT_DETACH);
        std::error_code erreur;
        std::filesystem::remove_all(dossier, erreur);
    }
};

// True once the users above are accounts of the system, in the groups said,
// as this test program and the processes it starts see it: the accounts go
// into a copy of /etc, so that the machine's own accounts are left as they
// are. Needs root.
inline bool ComptesInstalles()
{
    static EtcPrive etc;
    static const bool installes = [] {
        if (::geteuid() != 0)
            return false;
        std::string modele = ::testing::TempDir() + "tridalo-etc-XXXXXX";
        if (!::mkdtemp(modele.data()))
            return false;
        const std::string haut = modele + "/haut", travail = modele + "/travail";
        const std::string options = "lowerdir=/etc,upperdir=" + haut + ",workdir=" + travail;
        if (::mkdir(haut.c_str(), 0755) != 0 || ::mkdir(travail.c_str(), 0755) != 0 || ::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("overlay", "/etc", "overlay", 0, options.c_str()) != 0) {
            ::rmdir(haut.c_str());
            ::rmdir(travail.c_str());
            ::rmdir(modele.c_str());
            return false;
        }
        etc.dossier = modele;
        const std::string commandes = "groupadd -g 1001 tridalo-alice && groupadd -g 1002 tridalo-bernard"
                                      " && groupadd -g 1003 tridalo-claire && groupadd -g 1005 tridalo-equipe"
                                      " && useradd -M -N -u 1001 -g 1001 -G 1005 tridalo-alice"
                                      " && useradd -M -N -u 1002 -g 1002 -G 1005 tridalo-bernard"
                                      " && useradd -M -N -u 1003 -g 1003 tridalo-claire";
        return std::system(commandes.c_str()) == 0;
    }();
    return installes;
}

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
