#pragma once
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// A write lease held on a file by a process of the file's owner, as a program
// that is about to rewrite the file may hold one. Anyone else's open of the
// file waits for the lease to be given up, or for the system's lease break
// time (45 s by default); the holder keeps it until the watch ends.
class BailEcriture {
public:
    BailEcriture(const std::string& chemin, uid_t proprietaire)
    {
        int pret[2];
        int fin[2];
        if (::pipe2(pret, O_CLOEXEC) != 0)
            return;
        if (::pipe2(fin, O_CLOEXEC) != 0) {
            ::close(pret[0]);
            ::close(pret[1]);
            return;
        }
        m_Enfant = ::fork();
        if (m_Enfant == 0) {
            ::close(pret[0]);
            ::close(fin[1]);
            // The break is told by SIGIO, which would end the holder and free
            // the file at once.
            ::signal(SIGIO, SIG_IGN);
            char tenu = 0;
            if (::setgroups(0, nullptr) == 0 && ::setgid(proprietaire) == 0 && ::setuid(proprietaire) == 0) {
                const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
                tenu = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0 ? 1 : 0;
            }
            (void)!::write(pret[1], &tenu, 1);
            char rien;
            (void)!::read(fin[0], &rien, 1);
            ::_exit(0);
        }
        ::close(pret[1]);
        ::close(fin[0]);
        m_Fin = fin[1];
        char tenu = 0;
        m_Tenu = m_Enfant > 0 && ::read(pret[0], &tenu, 1) == 1 && tenu == 1;
        ::close(pret[0]);
    }
    ~BailEcriture()
    {
        if (m_Fin >= 0)
            ::close(m_Fin);
        if (m_Enfant > 0)
            ::waitpid(m_Enfant, nullptr, 0);
    }
    BailEcriture(const BailEcriture&) = delete;
    BailEcriture& operator=(const BailEcriture&) = delete;

    bool Tenu() const { return m_Tenu; }

private:
    pid_t m_Enfant = -1;
    int m_Fin = -1;   // closed, it lets the holder go
    bool m_Tenu = false;
};
