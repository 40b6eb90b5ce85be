#pragma once
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

// A process of another user, uid in those groups, that exchanges two of his
// names in a folder (either may lie below it) without pause for as long as
// this object lives. An exchange, not two renames: both names stand at every
// moment, one leading to each target, so that two walks of one path may each
// find another target.
class Echangeur {
public:
    Echangeur(uid_t uid, const std::vector<gid_t>& groupes, const std::string& dossier, const std::string& nom,
              const std::string& autre)
    {
        const int fd = ::open(dossier.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        m_Pid = ::fork();
        if (m_Pid == 0) {
            if (::setgroups(groupes.size(), groupes.data()) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
                ::_exit(1);
            while (::renameat2(fd, nom.c_str(), fd, autre.c_str(), RENAME_EXCHANGE) == 0) {
            }
            ::_exit(2);
        }
        ::close(fd);
    }
    ~Echangeur() { Arrete(); }
    Echangeur(const Echangeur&) = delete;
    Echangeur& operator=(const Echangeur&) = delete;

    // Still exchanging: it stops at the first exchange refused.
    bool Tourne()
    {
        if (m_Pid > 0 && ::waitpid(m_Pid, nullptr, WNOHANG) != 0)
            m_Pid = -1;
        return m_Pid > 0;
    }

    void Arrete()
    {
        if (m_Pid <= 0)
            return;
        ::kill(m_Pid, SIGKILL);
        ::waitpid(m_Pid, nullptr, 0);
        m_Pid = -1;
    }

private:
    pid_t m_Pid = -1;
};
