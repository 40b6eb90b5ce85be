#include "model/DroitsFichier.h"

#include "model/CheminDescripteur.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr char kAclAcces[] = "system.posix_acl_access";
constexpr char kAclDefaut[] = "system.posix_acl_default";

// An ACL as the system stores it: a 4-byte version, then 8-byte entries of a
// tag and rights (16 bits each) and an id (32 bits), little-endian, ordered
// by tag, then id.
constexpr uint32_t kVersionAcl = 2;
constexpr unsigned kProprietaire = 0x01;
constexpr unsigned kUtilisateur = 0x02;
constexpr unsigned kGroupe = 0x04;
constexpr unsigned kGroupeNomme = 0x08;
constexpr unsigned kMasque = 0x10;
constexpr unsigned kAutres = 0x20;

struct Entree {
    unsigned tag = 0;
    unsigned droits = 0;
    uint32_t id = 0xFFFFFFFF;
};

uint32_t Mot(const std::string& octets, size_t i, int taille)
{
    uint32_t mot = 0;
    for (int k = taille - 1; k >= 0; --k)
        mot = mot << 8 | static_cast<unsigned char>(octets[i + static_cast<size_t>(k)]);
    return mot;
}

std::vector<Entree> Entrees(const std::string& acl)
{
    std::vector<Entree> entrees;
    for (size_t i = 4; i + 8 <= acl.size(); i += 8)
        entrees.push_back({Mot(acl, i, 2), Mot(acl, i + 2, 2) & 07, Mot(acl, i + 4, 4)});
    return entrees;
}

std::string Octets(std::vector<Entree> entrees)
{
    std::sort(entrees.begin(), entrees.end(),
              [](const Entree& a, const Entree& b) { return std::tie(a.tag, a.id) < std::tie(b.tag, b.id); });
    std::string acl;
    const auto Ajoute = [&acl](uint32_t mot, int taille) {
        for (int k = 0; k < taille; ++k)
            acl += static_cast<char>((mot >> (8 * k)) & 0xFF);
    };
    Ajoute(kVersionAcl, 4);
    for (const Entree& e : entrees) {
        Ajoute(e.tag, 2);
        Ajoute(e.droits, 2);
        Ajoute(e.id, 4);
    }
    return acl;
}

// An entry that names a user or a group.
bool EstNommee(const Entree& e)
{
    return e.tag == kUtilisateur || e.tag == kGroupeNomme;
}

// The rights of the first entry of that tag; -1 when there is none.
int Droits(const std::vector<Entree>& entrees, unsigned tag)
{
    for (const Entree& e : entrees) {
        if (e.tag == tag)
            return static_cast<int>(e.droits);
    }
    return -1;
}

// The rights of the entry of that tag; none without one.
unsigned Classe(const std::vector<Entree>& entrees, unsigned tag)
{
    return static_cast<unsigned>(std::max(Droits(entrees, tag), 0));
}

// What the mask lets through to the group class: all without a mask.
unsigned Masque(const std::vector<Entree>& entrees)
{
    const int masque = Droits(entrees, kMasque);
    return masque >= 0 ? static_cast<unsigned>(masque) : 07u;
}

// The mode the entries stand for: the group class is the mask, or without
// one the owning group's entry.
mode_t ModeDe(const std::vector<Entree>& entrees)
{
    const unsigned groupe = Droits(entrees, kMasque) >= 0 ? kMasque : kGroupe;
    return static_cast<mode_t>(Classe(entrees, kProprietaire) << 6 | Classe(entrees, groupe) << 3
                               | Classe(entrees, kAutres));
}

// The mode that gives no one more than the ACL gave: the group's bits no
// more than the owning group and each named user had (a named user may be
// of the group), the others' no more than any named user or group had.
mode_t ModeSansAcl(const std::vector<Entree>& entrees)
{
    const unsigned borne = Masque(entrees);
    unsigned utilisateurs = 07, groupesNommes = 07;
    for (const Entree& e : entrees) {
        if (e.tag == kUtilisateur)
            utilisateurs &= e.droits & borne;
        else if (e.tag == kGroupeNomme)
            groupesNommes &= e.droits & borne;
    }
    const unsigned groupe = Classe(entrees, kGroupe) & borne & utilisateurs;
    const unsigned autres = Classe(entrees, kAutres) & utilisateurs & groupesNommes;
    return static_cast<mode_t>(Classe(entrees, kProprietaire) << 6 | groupe << 3 | autres);
}

// The entries a mode stands for, as an ACL without named entries.
std::vector<Entree> EntreesDuMode(mode_t mode)
{
    return {{kProprietaire, (mode >> 6) & 07u}, {kGroupe, (mode >> 3) & 07u}, {kAutres, mode & 07u}};
}

using Groupes = ComptesLus::Groupes;

Groupes GroupesDe(uid_t uid)
{
    Groupes groupes;
    if (uid == ::geteuid()) {
        const int n = ::getgroups(0, nullptr);
        groupes.liste.resize(static_cast<size_t>(std::max(n, 0)));
        const int lus = n > 0 ? ::getgroups(n, groupes.liste.data()) : 0;
        groupes.liste.resize(static_cast<size_t>(std::max(lus, 0)));
        groupes.liste.push_back(::getegid());
        groupes.connus = lus >= 0;
        return groupes;
    }
    std::vector<char> tampon(16384);
    passwd compte {};
    passwd* trouve = nullptr;
    while (::getpwuid_r(uid, &compte, tampon.data(), tampon.size(), &trouve) == ERANGE && tampon.size() < (1u << 24))
        tampon.resize(tampon.size() * 2);
    if (!trouve)
        return groupes;
    int n = 32;
    groupes.liste.resize(static_cast<size_t>(n));
    while (::getgrouplist(compte.pw_name, compte.pw_gid, groupes.liste.data(), &n) < 0) {
        if (static_cast<size_t>(n) <= groupes.liste.size())
            return groupes;
        groupes.liste.resize(static_cast<size_t>(n));
    }
    groupes.liste.resize(static_cast<size_t>(n));
    groupes.connus = true;
    return groupes;
}

} // namespace

const ComptesLus::Groupes& ComptesLus::De(uid_t uid)
{
    auto trouve = m_Groupes.find(uid);
    if (trouve == m_Groupes.end())
        trouve = m_Groupes.emplace(uid, GroupesDe(uid)).first;
    return trouve->second;
}

namespace {

// A file's rights as the system checks them: its owner, its group, and the
// entries of its ACL or those its mode stands for. Each question costs a
// lookup at most, whatever the number of entries: a save asks them for
// every user and group that either file names.
class Regles {
public:
    uid_t proprietaire = 0;
    gid_t groupe = 0;

    Regles(uid_t proprietaire_, gid_t groupe_) : proprietaire(proprietaire_), groupe(groupe_) {}
    Regles(uid_t proprietaire_, gid_t groupe_, const std::vector<Entree>& entrees) : Regles(proprietaire_, groupe_)
    {
        for (const Entree& e : entrees)
            Ajoute(e);
    }

    const std::vector<Entree>& Entrees() const { return m_Entrees; }

    void Ajoute(const Entree& e)
    {
        m_Entrees.push_back(e);
        if (e.tag != kUtilisateur && e.tag != kProprietaire)
            m_Communs = -1;
        switch (e.tag) {
        case kUtilisateur:
            m_Utilisateurs.emplace(e.id, e.droits);
            break;
        case kGroupe:
        case kGroupeNomme: {
            const gid_t gid = e.tag == kGroupe ? groupe : static_cast<gid_t>(e.id);
            m_Groupes[gid] |= e.droits;
            m_TousGroupes |= e.droits;
            break;
        }
        case kProprietaire:
            Premiere(m_Proprietaire, e);
            break;
        case kMasque:
            Premiere(m_Masque, e);
            break;
        case kAutres:
            Premiere(m_Autres, e);
            break;
        }
    }

    // The rights of the owner's, the mask's or the others' entry; none
    // without one.
    unsigned Classe(unsigned tag) const
    {
        const int droits = tag == kProprietaire ? m_Proprietaire
            : tag == kMasque                    ? m_Masque
            : tag == kAutres                    ? m_Autres
                                                : -1;
        return static_cast<unsigned>(std::max(droits, 0));
    }
    // What the mask lets through to the group class: all without a mask.
    unsigned Masque() const { return m_Masque >= 0 ? static_cast<unsigned>(m_Masque) : 07u; }

    // The named user's own entry; -1 without one.
    int Utilisateur(uid_t uid) const
    {
        const auto trouve = m_Utilisateurs.find(static_cast<uint32_t>(uid));
        return trouve == m_Utilisateurs.end() ? -1 : static_cast<int>(trouve->second);
    }
    // What all the entries of a group give its members, through the mask:
    // an ACL may name the file's own group too, and its members then have
    // both entries.
    unsigned ParGroupe(gid_t gid) const
    {
        const auto trouve = m_Groupes.find(gid);
        return trouve == m_Groupes.end() ? 0u : trouve->second & Masque();
    }
    // Whether some entry stands for the group.
    bool Represente(gid_t gid) const { return m_Groupes.count(gid) != 0; }
    // Every group an entry stands for, the file's own included.
    const std::map<gid_t, unsigned>& GroupesEntrees() const { return m_Groupes; }

    // What the user gets whatever his groups, as the owner or by name; -1
    // when his groups decide.
    int Fixe(uid_t uid) const
    {
        if (uid == proprietaire)
            return static_cast<int>(Classe(kProprietaire));
        const int nomme = Utilisateur(uid);
        return nomme >= 0 ? static_cast<int>(static_cast<unsigned>(nomme) & Masque()) : -1;
    }
    // What the user gets, as the system decides it: as the owner, by name,
    // through the entries of his groups, or as one of the others.
    unsigned Pour(uid_t uid, const std::vector<gid_t>& siens) const
    {
        const int fixe = Fixe(uid);
        if (fixe >= 0)
            return static_cast<unsigned>(fixe);
        bool membre = false;
        unsigned droits = 0;
        for (const gid_t gid : siens) {
            const auto trouve = m_Groupes.find(gid);
            if (trouve != m_Groupes.end()) {
                membre = true;
                droits |= trouve->second;
            }
        }
        return membre ? droits & Masque() : Classe(kAutres);
    }
    // The least and the most the user may get, whatever his groups.
    unsigned AuMoins(uid_t uid) const
    {
        const int fixe = Fixe(uid);
        return fixe >= 0 ? static_cast<unsigned>(fixe) : Communs();
    }
    unsigned AuPlus(uid_t uid) const
    {
        const int fixe = Fixe(uid);
        return fixe >= 0 ? static_cast<unsigned>(fixe) : Classe(kAutres) | (m_TousGroupes & Masque());
    }

    // The least a member of the group gets who is neither the owner nor
    // named: what its entry gives, or, without one, what the others get and
    // any other group of his may give.
    unsigned PourGroupe(gid_t gid) const { return Represente(gid) ? ParGroupe(gid) : Communs(); }
    // What every group's entries and the others' give alike, kept until an
    // entry that changes it comes.
    unsigned Communs() const
    {
        if (m_Communs < 0) {
            unsigned communs = Classe(kAutres);
            for (const auto& groupe : m_Groupes)
                communs &= groupe.second & Masque();
            m_Communs = static_cast<int>(communs);
        }
        return static_cast<unsigned>(m_Communs);
    }

private:
    // The first entry of a tag counts, as the system reads it.
    static void Premiere(int& droits, const Entree& e)
    {
        if (droits < 0)
            droits = static_cast<int>(e.droits);
    }

    std::vector<Entree> m_Entrees;
    int m_Proprietaire = -1, m_Masque = -1, m_Autres = -1;
    std::map<uint32_t, unsigned> m_Utilisateurs;
    // Each group's entries together, the owning group's included.
    std::map<gid_t, unsigned> m_Groupes;
    unsigned m_TousGroupes = 0;
    mutable int m_Communs = -1;
};

// The system reads the ACL only where the mode lets the group class through
// (a mask that is not empty); otherwise those it names get what the mode
// gives them.
Regles ReglesDe(const DroitsFichier& droits)
{
    if (droits.EtatAcl == DroitsFichier::Acl::Presente && (droits.Mode & 070) != 0)
        return Regles(droits.Proprietaire, droits.Groupe, Entrees(droits.OctetsAcl));
    return Regles(droits.Proprietaire, droits.Groupe,
                  EntreesDuMode(droits.EtatAcl == DroitsFichier::Acl::Inconnue ? droits.Mode & 0700 : droits.Mode));
}

// Whether some membership of the groups the files name would give a user
// more from n than a or b gives him. A user's answer depends on him only
// through what each file gives him whatever his groups (as its owner, by
// name), so it is worked out once for each such kind of user, in a step for
// every group the files name.
//
// A gain under some membership shows under no group or under a single one.
// Say n gives a right through the user's groups: one of them, g, gives it.
// Where the file that withholds the right has an entry for g, that entry
// withholds it too, and g alone gains. Where it has none, n gives g no more
// than every entry of that file and its others give (Borne builds n so):
// that file then gives the right under any membership. Say n gives a right
// through the others, the user being in none of n's groups: the file
// withholds it under no group, or through one of its groups, which alone
// then gains.
class Appartenances {
public:
    Appartenances(const Regles& n, const Regles& a, const Regles& b) : m_N(n), m_A(a), m_B(b)
    {
        for (const Regles* f : {&n, &a, &b})
            for (const auto& groupe : f->GroupesEntrees())
                m_Tous.push_back(groupe.first);
        std::sort(m_Tous.begin(), m_Tous.end());
        m_Tous.erase(std::unique(m_Tous.begin(), m_Tous.end()), m_Tous.end());
    }

    // fixeN, fixeA, fixeB: what each file gives the user whatever his
    // groups; -1 where his groups decide.
    bool Gagne(int fixeN, int fixeA, int fixeB) const
    {
        const auto cle = std::make_tuple(fixeN, fixeA, fixeB);
        auto trouve = m_Reponses.find(cle);
        if (trouve == m_Reponses.end())
            trouve = m_Reponses.emplace(cle, Gagne(fixeN, m_A, fixeA) || Gagne(fixeN, m_B, fixeB)).first;
        return trouve->second;
    }

private:
    // What the file gives under the membership {gid}, or no group at all.
    static unsigned Sous(const Regles& f, int fixe, const gid_t* gid)
    {
        if (fixe >= 0)
            return static_cast<unsigned>(fixe);
        return gid && f.Represente(*gid) ? f.ParGroupe(*gid) : f.Classe(kAutres);
    }

    bool Gagne(int fixeN, const Regles& f, int fixeF) const
    {
        if (Sous(m_N, fixeN, nullptr) & ~Sous(f, fixeF, nullptr))
            return true;
        for (const gid_t& gid : m_Tous) {
            if (Sous(m_N, fixeN, &gid) & ~Sous(f, fixeF, &gid))
                return true;
        }
        return false;
    }

    const Regles& m_N;
    const Regles& m_A;
    const Regles& m_B;
    std::vector<gid_t> m_Tous;
    mutable std::map<std::tuple<int, int, int>, bool> m_Reponses;
};

// What two files both give each user and each group, the user's groups
// looked up only where they decide it.
class Deux {
public:
    Deux(const Regles& a, const Regles& b, ComptesLus& comptes) : m_A(a), m_B(b), m_Comptes(comptes) {}

    unsigned PourGroupe(gid_t gid) const { return m_A.PourGroupe(gid) & m_B.PourGroupe(gid); }

    // For a user whose groups are not known, the least he may get.
    unsigned PourUtilisateur(uid_t uid) const
    {
        const unsigned auMoins = m_A.AuMoins(uid) & m_B.AuMoins(uid);
        if (auMoins == (m_A.AuPlus(uid) & m_B.AuPlus(uid)))
            return auMoins;
        const Groupes& groupes = m_Comptes.De(uid);
        return groupes.connus ? Pour(uid, groupes.liste) : auMoins;
    }

    // True when the user would get more from n than both give him: through
    // his groups, or, where they are not known, through any membership of
    // the groups the files name.
    bool Gagne(const Regles& n, const Appartenances& appartenances, uid_t uid) const
    {
        if ((n.AuPlus(uid) & ~(m_A.AuMoins(uid) & m_B.AuMoins(uid))) == 0
            || !appartenances.Gagne(n.Fixe(uid), m_A.Fixe(uid), m_B.Fixe(uid)))
            return false;
        const Groupes& groupes = m_Comptes.De(uid);
        return !groupes.connus || (n.Pour(uid, groupes.liste) & ~Pour(uid, groupes.liste)) != 0;
    }

    // True when n would give the user less than droits: through his groups,
    // or, where they are not known, through some membership.
    bool Perd(const Regles& n, uid_t uid, unsigned droits) const
    {
        if ((droits & ~n.AuMoins(uid)) == 0)
            return false;
        const Groupes& groupes = m_Comptes.De(uid);
        return !groupes.connus || (droits & ~n.Pour(uid, groupes.liste)) != 0;
    }

private:
    unsigned Pour(uid_t uid, const std::vector<gid_t>& siens) const
    {
        return m_A.Pour(uid, siens) & m_B.Pour(uid, siens);
    }

    const Regles& m_A;
    const Regles& m_B;
    ComptesLus& m_Comptes;
};

// What a save gives: the rights of a file of that owner and group, and
// whether the owner of the file read keeps hers through her own entry
// alone.
struct DroitsBornes {
    Regles regles;
    bool ancienneNommee = false;
};

// The rights of a file of that owner and group that give each user and each
// group no more than both a and b give them, rule by rule. Its two callers
// give either a's owner and group (Bornes), or b the same as a (Donne, for
// the owner and group the new file could be given): a's owner and group are
// then the new file's, or b's too, and need no rule of their own.
DroitsBornes Borne(const Regles& a, const Regles& b, uid_t proprietaire, gid_t groupe, ComptesLus& comptes)
{
    const Deux deux(a, b, comptes);
    DroitsBornes borne{Regles(proprietaire, groupe)};
    Regles& n = borne.regles;

    // The owner and the others get what both give them. The file's group
    // gets what both give its members; a group that a has no entry for is
    // the saver's own, left where a's could not be kept, and gets nothing.
    n.Ajoute({kProprietaire, deux.PourUtilisateur(proprietaire)});
    n.Ajoute({kGroupe, a.Represente(groupe) ? deux.PourGroupe(groupe) : 0u});
    n.Ajoute({kAutres, a.Classe(kAutres) & b.Classe(kAutres)});

    // Groups before users: what a user gets through them decides whether he
    // must be named. The groups a names keep their entries; those of b are
    // named where the others would give their members more. Each gets what
    // both files give its members: from a file without an entry for it, no
    // more than every entry of that file gives, which Appartenances relies on.
    const auto NommeGroupe = [&](gid_t gid, bool garde) {
        if (n.Represente(gid))
            return;
        const unsigned droits = deux.PourGroupe(gid);
        if (garde || (n.Classe(kAutres) & ~droits) != 0)
            n.Ajoute({kGroupeNomme, droits, static_cast<uint32_t>(gid)});
    };
    for (const Entree& e : a.Entrees())
        if (e.tag == kGroupeNomme)
            NommeGroupe(static_cast<gid_t>(e.id), true);
    for (const Entree& e : b.Entrees())
        if (e.tag == kGroupeNomme)
            NommeGroupe(static_cast<gid_t>(e.id), false);
    NommeGroupe(b.groupe, false);

    // n's groups are all there: what a membership gives is known from here.
    const Appartenances appartenances(n, a, b);
    const auto Nomme = [&](uid_t uid) {
        n.Ajoute({kUtilisateur, deux.PourUtilisateur(uid), static_cast<uint32_t>(uid)});
    };
    // The users a names keep their entries.
    for (const Entree& e : a.Entrees())
        if (e.tag == kUtilisateur && n.Fixe(static_cast<uid_t>(e.id)) < 0)
            Nomme(static_cast<uid_t>(e.id));
    // The owner of a, when she is no longer the owner, keeps what both gave
    // her: named where her groups and the others would not give her just
    // that. Where she would get more, b, which is a, names her below.
    if (n.Fixe(a.proprietaire) < 0) {
        borne.ancienneNommee = deux.Perd(n, a.proprietaire, deux.PourUtilisateur(a.proprietaire));
        if (borne.ancienneNommee)
            Nomme(a.proprietaire);
    }
    // Anyone else b names or owns is named only where he would otherwise
    // get more.
    std::vector<uid_t> autres;
    for (const Entree& e : b.Entrees())
        if (e.tag == kUtilisateur)
            autres.push_back(static_cast<uid_t>(e.id));
    autres.push_back(b.proprietaire);
    for (const uid_t uid : autres) {
        if (n.Fixe(uid) < 0 && deux.Gagne(n, appartenances, uid))
            Nomme(uid);
    }

    // Each entry already holds what it gives: the mask lets them all
    // through. It is empty only where the others get nothing as well, so
    // that the system, which then reads none of the entries and gives those
    // named the others' rights, gives them nothing. The others' own bits,
    // let through too, change nothing else.
    unsigned masque = n.Classe(kAutres);
    bool nommes = false;
    for (const Entree& e : n.Entrees()) {
        nommes = nommes || EstNommee(e);
        if (e.tag == kUtilisateur || e.tag == kGroupe || e.tag == kGroupeNomme)
            masque |= e.droits;
    }
    if (nommes)
        n.Ajoute({kMasque, masque});
    return borne;
}

// base, given the owner, group, mode and ACL of regles.
DroitsFichier Avec(DroitsFichier base, const Regles& regles)
{
    base.Proprietaire = regles.proprietaire;
    base.Groupe = regles.groupe;
    base.Mode = ModeDe(regles.Entrees());
    const bool acl = Droits(regles.Entrees(), kMasque) >= 0;
    base.EtatAcl = acl ? DroitsFichier::Acl::Presente : DroitsFichier::Acl::Absente;
    base.OctetsAcl = acl ? Octets(regles.Entrees()) : std::string();
    return base;
}

// An extended attribute of the file a descriptor is open on. An O_PATH one
// reads none itself, but reaches its file through /proc.
DroitsFichier::Acl LitAttribut(int fd, const char* nom, std::string& valeur)
{
    const int drapeaux = ::fcntl(fd, F_GETFL);
    if (drapeaux < 0)
        return DroitsFichier::Acl::Inconnue;
    const std::string chemin = CheminDescripteur(fd);
    const auto Lit = [&](void* tampon, size_t taille) {
        return (drapeaux & O_PATH) ? ::getxattr(chemin.c_str(), nom, tampon, taille)
                                   : ::fgetxattr(fd, nom, tampon, taille);
    };
    for (int essai = 0; essai < 4; ++essai) {
        const ssize_t taille = Lit(nullptr, 0);
        if (taille < 0)
            return errno == ENODATA || errno == ENOTSUP ? DroitsFichier::Acl::Absente : DroitsFichier::Acl::Inconnue;
        valeur.resize(static_cast<size_t>(taille));
        const ssize_t n = Lit(valeur.data(), valeur.size());
        if (n >= 0) {
            valeur.resize(static_cast<size_t>(n));
            return DroitsFichier::Acl::Presente;
        }
        // It grew in between: asked again.
        if (errno != ERANGE)
            return DroitsFichier::Acl::Inconnue;
    }
    return DroitsFichier::Acl::Inconnue;
}

// Read where the system shows it: setting the umask to read it back would
// change it meanwhile for the program's other threads.
mode_t Umask()
{
    std::ifstream statut("/proc/self/status");
    std::string ligne;
    while (std::getline(statut, ligne)) {
        if (ligne.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(ligne.c_str() + 6, nullptr, 8)) & 0777;
    }
    const mode_t masque = ::umask(022);
    ::umask(masque);
    return masque;
}

// The entries open(O_CREAT) with 0666 gives a new file in the folder: those
// of the folder's default ACL, each class's less what 0666 withholds, the
// umask then playing no part; or the mode less the umask. Owner only when
// neither is known.
std::vector<Entree> EntreesNouvelles(int dossier)
{
    std::string acl;
    switch (LitAttribut(dossier, kAclDefaut, acl)) {
    case DroitsFichier::Acl::Absente:
        return EntreesDuMode(0666 & ~Umask());
    case DroitsFichier::Acl::Presente: {
        std::vector<Entree> entrees = Entrees(acl);
        const unsigned classeGroupe = Droits(entrees, kMasque) >= 0 ? kMasque : kGroupe;
        for (Entree& e : entrees) {
            if (e.tag == kProprietaire || e.tag == classeGroupe || e.tag == kAutres)
                e.droits &= 06;
        }
        return entrees;
    }
    case DroitsFichier::Acl::Inconnue:
        break;
    }
    return EntreesDuMode(0600);
}

// droits, with the owner let write.
DroitsFichier AvecEcritureDuProprietaire(DroitsFichier droits)
{
    droits.Mode |= S_IWUSR;
    if (droits.EtatAcl == DroitsFichier::Acl::Presente) {
        std::vector<Entree> entrees = Entrees(droits.OctetsAcl);
        for (Entree& e : entrees) {
            if (e.tag == kProprietaire)
                e.droits |= 02;
        }
        droits.OctetsAcl = Octets(entrees);
    }
    return droits;
}

} // namespace

DroitsFichier DroitsFichier::De(int fd)
{
    DroitsFichier droits;
    struct stat etat {};
    if (::fstat(fd, &etat) != 0)
        return droits;
    droits.Connu = true;
    droits.Peripherique = static_cast<uint64_t>(etat.st_dev);
    droits.Inode = static_cast<uint64_t>(etat.st_ino);
    droits.Ne = Naissance::De(fd);
    droits.Proprietaire = etat.st_uid;
    droits.Groupe = etat.st_gid;
    droits.Mode = etat.st_mode & 0777;
    droits.EtatAcl = LitAttribut(fd, kAclAcces, droits.OctetsAcl);
    if (droits.EtatAcl != Acl::Presente)
        droits.OctetsAcl.clear();
    return droits;
}

DroitsFichier DroitsFichier::Nouveau(int dossier, uid_t proprietaire, gid_t groupe)
{
    DroitsFichier droits;
    droits.Connu = true;
    droits.Proprietaire = proprietaire;
    droits.Groupe = groupe;
    const std::vector<Entree> entrees = EntreesNouvelles(dossier);
    droits.Mode = ModeDe(entrees);
    // The named entries of the folder's default ACL may keep someone out.
    if (std::any_of(entrees.begin(), entrees.end(), EstNommee)) {
        droits.EtatAcl = Acl::Presente;
        droits.OctetsAcl = Octets(entrees);
    }
    return droits;
}

DroitsFichier DroitsFichier::Bornes(const DroitsFichier& borne, ComptesLus& comptes) const
{
    return Avec(*this, Borne(ReglesDe(*this), ReglesDe(borne), Proprietaire, Groupe, comptes).regles);
}

// The temporary, made 0600, takes its owner, then its rights: at no moment
// may anyone open it whom the old file keeps out.
//
// The old file's owner and group are kept, as a file written in place keeps
// them: a group-shared document saved by another member of the group stays
// the group's, a user's document saved by root stays the user's. Only root
// may give a file away, but anyone may give it a group they belong to, so
// the group alone is tried next. A group that cannot be kept would hand its
// rights to the saver's own group: it gets none.
bool DroitsFichier::Donne(int fd, ComptesLus& comptes) const
{
    if (::fchown(fd, Proprietaire, Groupe) != 0)
        (void)::fchown(fd, static_cast<uid_t>(-1), Groupe);
    struct stat etat {};
    if (::fstat(fd, &etat) != 0)
        return false;
    // Whoever saves a document the ACL lets him write becomes its owner, and
    // one who may not give it its group leaves it his own: the rights are
    // worked out again for the owner and group it has.
    DroitsFichier droits = *this;
    bool ancienneNommee = false;
    if (etat.st_uid != Proprietaire || etat.st_gid != Groupe) {
        const Regles regles = ReglesDe(*this);
        const DroitsBornes bornes = Borne(regles, regles, etat.st_uid, etat.st_gid, comptes);
        droits = Avec(*this, bornes.regles);
        ancienneNommee = bornes.ancienneNommee;
    }
    // The one who saves, once the file is his, could give himself the right
    // to write it anyway; a bound that took it would only have his next
    // save refused.
    if (etat.st_uid == ::geteuid() && etat.st_uid != 0 && !(droits.Mode & S_IWUSR))
        droits = AvecEcritureDuProprietaire(droits);
    // Set-id bits have no business on a document.
    mode_t mode = droits.Mode & 0777;
    if (droits.EtatAcl == Acl::Inconnue)
        mode &= 0700;
    if (droits.EtatAcl == Acl::Presente) {
        if (::fsetxattr(fd, kAclAcces, droits.OctetsAcl.data(), droits.OctetsAcl.size(), 0) == 0)
            return true;
        // Without her named entry the owner would lose her own document.
        if (ancienneNommee)
            return false;
        mode = ModeSansAcl(Entrees(droits.OctetsAcl));
    }
    // An ACL the temporary took from the folder's default would grant its
    // named users what the old file did not.
    if (::fremovexattr(fd, kAclAcces) != 0 && errno != ENODATA && errno != ENOTSUP)
        return false;
    return ::fchmod(fd, mode) == 0;
}

mode_t DroitsFichier::ModeNouveau(int dossier)
{
    return ModeDe(EntreesNouvelles(dossier));
}
