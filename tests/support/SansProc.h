#pragma once
#include <sched.h>
#include <sys/mount.h>

// Takes /proc away from this process alone, as a container or a chroot
// without it would: in a mount namespace of its own, so that the rest of
// the machine keeps it. Needs root; for a child process of the test.
inline bool RetireProc()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::umount2("/proc", MNT_DETACH) == 0;
}
