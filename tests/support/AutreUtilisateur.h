#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Users and groups of a shared machine, as numbers: none needs an account.
constexpr uid_t kAlice = 1001;     // owns the documents; her own group too
constexpr uid_t kBernard = 1002;   // another user, with a group of his own
constexpr uid_t kClaire = 1003;
constexpr gid_t kEquipe = 1005;    // a group Alice and Bernard share
constexpr gid_t kWwwData = 33;     // a group Alice is not in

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
