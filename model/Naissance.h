#pragma once
#include <cstdint>

// When a file or folder was made, where the file system keeps it: one
// removed and made again often gets the same inode number back, and only
// its birth tells it apart.
struct Naissance {
    bool Connue = false;
    int64_t Secondes = 0;
    uint32_t Nanosecondes = 0;

    // That of the file a descriptor is open on, O_PATH ones included.
    static Naissance De(int fd);

    // Not told apart where either is unknown: the file system keeps none.
    bool Meme(const Naissance& autre) const
    {
        return !Connue || !autre.Connue || (Secondes == autre.Secondes && Nanosecondes == autre.Nanosecondes);
    }
};
