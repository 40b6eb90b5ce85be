#pragma once
#include "model/Naissance.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <sys/types.h>

class ComptesLus;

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
    // groups the files name would give him more. Costs a few steps for each
    // entry of the two, and one lookup at most for each user they name.
    DroitsFichier Bornes(const DroitsFichier& borne, ComptesLus& comptes) const;

    // Gives fd, a file its maker alone may open, these rights: the owner and
    // group as far as the system lets the user, the mode without set-id bits,
    // the ACL. A group that cannot be kept gets nothing. An owner who cannot
    // be kept keeps her rights by a named entry of the ACL where the group
    // and the others would not give them to her; the new owner gets no more
    // than these rights gave him, but for writing the file. Where the ACL
    // cannot be read or given, no one gets what it could have withheld.
    // False when that cannot be done.
    bool Donne(int fd, ComptesLus& comptes) const;

    // The mode open(O_CREAT) with 0666 gives a new file in the folder: the
    // umask, or the folder's default ACL.
    static mode_t ModeNouveau(int dossier);
};

// The groups of the users that one save asks about, each looked up once and
// only when they decide something: where accounts come from a directory
// service, each lookup is a round trip. A save makes one and hands it from
// Bornes to Donne; it is not kept beyond, since groups change.
class ComptesLus {
public:
    // A user's groups as the system checks them: the process's own for the
    // one who saves, those the system lists for another. Not known for a
    // user without an account.
    struct Groupes {
        bool connus = false;
        std::vector<gid_t> liste;
    };

    const Groupes& De(uid_t uid);

private:
    std::map<uid_t, Groupes> m_Groupes;
};
