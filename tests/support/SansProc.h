#pragma once
#include <cerrno>
#include <cstring>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// Takes /proc away from this process alone, as a container or a chroot
// without it would: in a mount namespace of its own, so that the rest of
// the machine keeps it. Needs root; for a child process of the test.
inline bool RetireProc()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::umount2("/proc", MNT_DETACH) == 0;
}

// Why RetireProc() fails here (a chroot that is not a mount point, a
// container that may not mount); empty when it works. Tried in a child.
inline std::string PourquoiProcReste()
{
    const pid_t enfant = ::fork();
    if (enfant == 0)
        ::_exit(RetireProc() ? 0 : errno);
    int statut = 0;
    if (enfant < 0 || ::waitpid(enfant, &statut, 0) != enfant || !WIFEXITED(statut))
        return "cannot try to take /proc away";
    if (WEXITSTATUS(statut) == 0)
        return {};
    return std::string("cannot take /proc away in a mount namespace of its own: ") + std::strerror(WEXITSTATUS(statut));
}
