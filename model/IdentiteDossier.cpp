#include "model/IdentiteDossier.h"

// The kernel's statx, which reports the mount; the C library's own struct
// statx has no field for it yet. <sys/stat.h> would declare that struct a
// second time: this file does without it.
#include <linux/stat.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

IdentiteDossier IdentiteDossier::De(int fd)
{
    IdentiteDossier identite;
    struct statx etat {};
    if (::syscall(SYS_statx, fd, "", AT_EMPTY_PATH, STATX_INO | STATX_MNT_ID, &etat) != 0
        || !(etat.stx_mask & STATX_INO))
        return identite;
    identite.Connue = true;
    identite.Montage = (etat.stx_mask & STATX_MNT_ID) ? etat.stx_mnt_id : 0;
    identite.Majeur = etat.stx_dev_major;
    identite.Mineur = etat.stx_dev_minor;
    identite.Inode = etat.stx_ino;
    return identite;
}
