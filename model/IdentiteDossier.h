#pragma once
#include <cstdint>

// Which folder a descriptor is open on, its mount included: a folder bound
// at two places is one inode with two parents, and what lies below it may
// differ too.
struct IdentiteDossier {
    bool Connue = false;
    uint64_t Montage = 0;   // 0 where the system does not say (before Linux 5.8)
    uint32_t Majeur = 0;
    uint32_t Mineur = 0;
    uint64_t Inode = 0;

    static IdentiteDossier De(int fd);
};
