#pragma once
#include "model/Naissance.h"

#include <cstdint>
#include <memory>
#include <string>

#include <sys/types.h>

struct ComptesLus;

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
    Naissance Ne;
    uid_t Proprietaire = 0;
    gid_t Groupe = 0;
    mode_t Mode = 0;   // the permission bits alone
    Acl EtatAcl = Acl::Absente;
    std::string OctetsAcl;   // as the system stores it, when Presente
    // The groups of the users that working these rights out asked about,
    // handed on from Bornes to Donne: one save looks each user up once.
    mutable std::shared_ptr<ComptesLus> Comptes;

    // The file a descriptor is open on; one opened with O_PATH has its ACL
    // read through /proc. Connu stays false when the file cannot be asked.
    static DroitsFichier De(int fd);

    // What a new file made in the folder dossier would give, for a file of
    // that owner and group: the mode ModeNouveau gives, and the named
    // entries of the folder's default ACL.
    static DroitsFichier Nouveau(int dossier, uid_t proprietaire, gid_t groupe);

    // Inode numbers are handed out again: the owner and, where the file
    // system keeps it, the birth must match as well.
    bool MemeFichier(const DroitsFichier& autre) const
    {
        return Connu && autre.Connu && Peripherique == autre.Peripherique && Inode == autre.Inode
            && Proprietaire == autre.Proprietaire && Ne.Meme(autre.Ne);
    }

    // These rights, keeping their owner and group, with no user and no group
    // given more than borne gives them too: a user's groups are those the
    // system lists for him, asked only where they decide. Users and groups
    // that borne names and these do not are named where they would otherwise
    // get more; a user without an account, where some membership of the
    // groups the files name would give him more.
    DroitsFichier Bornes(const DroitsFichier& borne) const;

    // Gives fd, a file its maker alone may open, these rights: the owner and
    // group as far as the system lets the user, the mode without set-id bits,
    // the ACL. A group that cannot be kept gets nothing. An owner who cannot
    // be kept keeps her rights by a named entry of the ACL where the group
    // and the others would not give them to her; the new owner gets no more
    // than these rights gave him. Where the ACL cannot be read or given, no
    // one gets what it could have withheld. False when that cannot be done.
    bool Donne(int fd) const;

    // The mode open(O_CREAT) with 0666 gives a new file in the folder: the
    // umask, or the folder's default ACL.
    static mode_t ModeNouveau(int dossier);
};
