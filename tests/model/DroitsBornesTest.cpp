// The rights a save gives when the file at the name is no longer the one
// read, worked out as the system checks rights, for users whose groups the
// system cannot list: whatever groups such a user runs in, the new file gives
// him no more than both files do. Here the files name many more groups than
// the kernel-judged save tests can set up.
#include "model/DroitsFichier.h"

#include "tests/support/AclOctets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>

namespace {

// Users without an account, and groups the files name.
constexpr uid_t kPremierUtilisateur = 3101;
constexpr int kUtilisateurs = 6;
constexpr gid_t kPremierGroupe = 3100;
constexpr int kGroupes = 10;

struct Entree {
    unsigned tag;
    unsigned droits;
    uint32_t id;
};

std::vector<Entree> EntreesDe(const DroitsFichier& f)
{
    if (f.EtatAcl != DroitsFichier::Acl::Presente)
        return {{0x01, (f.Mode >> 6) & 07u, 0}, {0x04, (f.Mode >> 3) & 07u, 0}, {0x20, f.Mode & 07u, 0}};
    std::vector<Entree> entrees;
    const auto Mot = [&](size_t i, int n) {
        uint32_t m = 0;
        for (int k = n - 1; k >= 0; --k)
            m = m << 8 | static_cast<unsigned char>(f.OctetsAcl[i + static_cast<size_t>(k)]);
        return m;
    };
    for (size_t i = 4; i + 8 <= f.OctetsAcl.size(); i += 8)
        entrees.push_back({Mot(i, 2), Mot(i + 2, 2), Mot(i + 4, 4)});
    return entrees;
}

// What the system gives each user, each right on its own: the owner's entry,
// his own, those of his groups through the mask, or the others'. It reads no
// ACL whose mask is empty (no group bits in the mode), but the mode alone.
class Verdict {
public:
    explicit Verdict(const DroitsFichier& f) : m_F(f)
    {
        DroitsFichier mode = f;
        if ((f.Mode & 070) == 0)
            mode.EtatAcl = DroitsFichier::Acl::Absente;
        m_Entrees = EntreesDe(mode);
        for (const Entree& e : m_Entrees)
            if (e.tag == 0x10)
                m_Masque = e.droits;
    }

    // For uid in the groups whose bits membres holds.
    unsigned Droits(uid_t uid, unsigned membres) const;

private:
    const DroitsFichier& m_F;
    std::vector<Entree> m_Entrees;
    unsigned m_Masque = 07;
};

unsigned Verdict::Droits(uid_t uid, unsigned membres) const
{
    const auto Membre = [&](gid_t gid) {
        return gid >= kPremierGroupe && gid < kPremierGroupe + kGroupes && (membres >> (gid - kPremierGroupe) & 1);
    };
    unsigned groupes = 0, autres = 0;
    bool membre = false;
    for (const Entree& e : m_Entrees) {
        if (e.tag == 0x01 && uid == m_F.Proprietaire)
            return e.droits;
        if (e.tag == 0x02 && e.id == uid)
            return e.droits & m_Masque;
        if ((e.tag == 0x04 && Membre(m_F.Groupe)) || (e.tag == 0x08 && Membre(static_cast<gid_t>(e.id)))) {
            membre = true;
            groupes |= e.droits & m_Masque;
        }
        if (e.tag == 0x20)
            autres = e.droits;
    }
    return membre ? groupes : autres;
}

std::string Decrit(const DroitsFichier& f)
{
    std::ostringstream s;
    s << f.Proprietaire << ":" << f.Groupe;
    for (const Entree& e : EntreesDe(f))
        s << " " << e.tag << (e.tag == 0x02 || e.tag == 0x08 ? ":" + std::to_string(e.id) : "") << "="
          << e.droits;
    return s.str();
}

// A file of one of the users and groups, with a mode, or an ACL that names
// some of them, with a mask.
DroitsFichier Tire(std::mt19937& alea)
{
    const auto Un = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(alea); };
    const auto Droit = [&] { return static_cast<unsigned>(Un(4)) * 2; };
    DroitsFichier f;
    f.Connu = true;
    f.Proprietaire = kPremierUtilisateur + static_cast<uid_t>(Un(kUtilisateurs));
    f.Groupe = kPremierGroupe + static_cast<gid_t>(Un(kGroupes));
    const unsigned proprietaire = Droit(), groupe = Droit(), autres = Droit();
    f.Mode = static_cast<mode_t>(proprietaire << 6 | groupe << 3 | autres);
    if (Un(3) == 0)
        return f;
    Acl acl;
    acl.Proprietaire(proprietaire);
    for (int u = 0; u < kUtilisateurs; ++u)
        if (Un(4) == 0)
            acl.Utilisateur(kPremierUtilisateur + static_cast<uid_t>(u), Droit());
    acl.Groupe(groupe);
    for (int g = 0; g < kGroupes; ++g)
        if (Un(2) == 0)
            acl.GroupeNomme(kPremierGroupe + static_cast<gid_t>(g), Droit());
    const unsigned masque = Droit();
    acl.Masque(masque).Autres(autres);
    f.EtatAcl = DroitsFichier::Acl::Presente;
    f.OctetsAcl = acl.s;
    f.Mode = static_cast<mode_t>(proprietaire << 6 | masque << 3 | autres);
    return f;
}

} // namespace

TEST(DroitsBornes, NoUserWithoutAnAccountGetsMoreThanBothFilesInAnyGroups)
{
    for (int u = 0; u < kUtilisateurs; ++u)
        if (::getpwuid(kPremierUtilisateur + static_cast<uid_t>(u)))
            GTEST_SKIP() << "uid " << kPremierUtilisateur + static_cast<uid_t>(u) << " has an account here";
    int echecs = 0;
    for (uint32_t graine = 0; graine < 1500 && echecs < 3; ++graine) {
        std::mt19937 alea(graine);
        const DroitsFichier lu = Tire(alea), maintenant = Tire(alea);
        ComptesLus comptes;
        const DroitsFichier nouveau = lu.Bornes(maintenant, comptes);
        const Verdict a(lu), b(maintenant), n(nouveau);
        // Someone no file names, too.
        for (uid_t uid = kPremierUtilisateur; uid <= kPremierUtilisateur + kUtilisateurs; ++uid) {
            for (unsigned membres = 0; membres < (1u << kGroupes); ++membres) {
                const unsigned gain = n.Droits(uid, membres) & ~(a.Droits(uid, membres) & b.Droits(uid, membres));
                if (gain) {
                    ADD_FAILURE() << "seed " << graine << ": uid " << uid << " in groups " << membres << " gains "
                                  << gain << "\n  read:      " << Decrit(lu) << "\n  now there: " << Decrit(maintenant)
                                  << "\n  new:       " << Decrit(nouveau);
                    ++echecs;
                    break;
                }
            }
        }
    }
}
