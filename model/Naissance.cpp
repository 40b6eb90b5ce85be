/*
 * Asks statx for the birth time of the descriptor's own file through an empty path, and leaves
 * Connue false where none is reported.
 */
#include "model/Naissance.h"

#include <fcntl.h>
#include <sys/stat.h>

Naissance Naissance::De(int fd)
{
    Naissance naissance;
    struct statx etat {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &etat) == 0 && (etat.stx_mask & STATX_BTIME)) {
        naissance.Connue = true;
        naissance.Secondes = etat.stx_btime.tv_sec;
        naissance.Nanosecondes = etat.stx_btime.tv_nsec;
    }
    return naissance;
}
