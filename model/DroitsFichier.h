#pragma once
#include <cstdint>
#include <string>

#include <sys/types.h>

// Who a document file is and who may reach it: what a save gives the file
// that replaces it, and what the file found at the name at the next save is
// told apart from.
struct DroitsFichier {
    enum class Acl {
        Absente,
        Presente,
        Inconnue,   // could not be read: it may withhold anything
    };

    bool Connu = false;
    uint64_t Peripherique = 0;
    uint64_t Inode = 0;
    uid_t Proprietaire = 0;
    gid_t Groupe = 0;
    mode_t Mode = 0;   // the permission bits alone
    Acl EtatAcl = Acl::Absente;
    std::string OctetsAcl;   // as the system stores it, when Presente

    // The file a descriptor is open on; one opened with O_PATH has its ACL
    // read through /proc. Connu stays false when the file cannot be asked.
    static DroitsFichier De(int fd);

    // Inode numbers are handed out again: the owner must match as well.
    bool MemeFichier(const DroitsFichier& autre) const
    {
        return Connu && autre.Connu && Peripherique == autre.Peripherique && Inode == autre.Inode
            && Proprietaire == autre.Proprietaire;
    }

    // These rights, each class no wider than it is in mode.
    DroitsFichier Bornes(mode_t mode) const;

    // Gives fd, a file its maker alone may open, these rights: the owner and
    // group as far as the system lets the user, the mode without set-id bits,
    // the ACL. A group that cannot be kept gets nothing; an owner who cannot
    // be kept gets a named entry of the ACL with her rights. Where the ACL
    // cannot be read or given, no one gets what it could have withheld.
    // False when that cannot be done.
    bool Donne(int fd) const;

    // The mode open(O_CREAT) with 0666 gives a new file in the folder: the
    // umask, or the folder's default ACL.
    static mode_t ModeNouveau(int dossier);
};
