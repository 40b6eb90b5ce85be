// What the kernel lets each user do once a document is saved over a file that
// is no longer the one read or last saved: no user, in whatever groups he
// runs, may do with the new file what the file read or the file now at the
// name would not let him do; and those the save keeps (the owner of the file
// read, the users and groups it names, its group) may still do what both
// let them do. Users with accounts and uids without one (as a
// container runs them, with the folder's group given) are asked in a child
// that took their ids, so that a mistake the code makes twice, once in the
// ACL it writes and once in how it reads it back, still shows.
#include "model/CTableau.h"
#include "model/DocumentFichier.h"

#include "tests/support/AclOctets.h"
#include "tests/support/AutreUtilisateur.h"
#include "tests/support/DossierSauvegarde.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr gid_t kGroupeAlice = 1001;
constexpr gid_t kGroupeBernard = 1002;
constexpr gid_t kGroupeClaire = 1003;
constexpr gid_t kGroupeSansNom = 3100;   // no entry in the system's groups
constexpr uid_t kSansCompte1 = 3101;     // no account: the system lists no groups for them
constexpr uid_t kSansCompte2 = 3102;

constexpr uid_t kJamaisNomme = 3109;     // no account, and no file names or is owned by him
constexpr gid_t kGroupeAucun = 3199;     // no file is given or names it

// A process's ids: the user, his own gid (his uid unless said), and his
// other groups.
struct Identite {
    uid_t uid;
    std::vector<gid_t> groupes;
    std::optional<gid_t> principal = std::nullopt;
};

std::string Nom(const Identite& qui)
{
    std::string nom = "uid " + std::to_string(qui.uid) + " groups {";
    for (size_t i = 0; i < qui.groupes.size(); ++i)
        nom += (i ? "," : "") + std::to_string(qui.groupes[i]);
    nom += "}";
    if (qui.principal)
        nom += " gid " + std::to_string(*qui.principal);
    return nom;
}

// The accounts, in their groups as the system lists them.
const std::vector<Identite> kComptes = {
    {kAlice, {kEquipe}},
    {kBernard, {kEquipe}},
    {kClaire, {}},
};

// Everyone asked: the accounts, and uids without an account in the groups
// the files name or own, and in none of them.
const std::vector<Identite> kSondes = {
    kComptes[0],
    kComptes[1],
    kComptes[2],
    {kSansCompte1, {}},
    {kSansCompte1, {kEquipe}},
    {kSansCompte2, {kEquipe}},
    {kSansCompte1, {kGroupeBernard}},
    {kSansCompte2, {kGroupeAlice, kGroupeSansNom}},
    {kSansCompte1, {kGroupeClaire, kEquipe}},
    {kSansCompte2, {kGroupeBernard, kEquipe}},
};

const Identite kRoot{0, {}};

// A file's owner, group and rights: the mode, or an ACL (which then sets
// the mode).
struct Fichier {
    uid_t proprietaire;
    gid_t groupe;
    mode_t mode;
    std::string acl;
};

void Pose(const fs::path& chemin, const Fichier& f)
{
    ASSERT_EQ(::chown(chemin.c_str(), f.proprietaire, f.groupe), 0) << chemin;
    ASSERT_EQ(::chmod(chemin.c_str(), f.mode), 0) << chemin;
    if (f.acl.empty())
        ::removexattr(chemin.c_str(), kAclAcces);
    else
        DonneAttribut(chemin, kAclAcces, f.acl);
}

// An ACL's entries as the system stores them: a tag, rights and an id each.
struct EntreeAcl {
    uint32_t tag, droits, id;
};

std::vector<EntreeAcl> EntreesDe(const std::string& acl)
{
    const auto Mot = [&](size_t j, int n) {
        uint32_t m = 0;
        for (int k = n - 1; k >= 0; --k)
            m = m << 8 | static_cast<unsigned char>(acl[j + static_cast<size_t>(k)]);
        return m;
    };
    std::vector<EntreeAcl> entrees;
    for (size_t i = 4; i + 8 <= acl.size(); i += 8)
        entrees.push_back({Mot(i, 2), Mot(i + 2, 2), Mot(i + 4, 4)});
    return entrees;
}

// Owner, group, mode and ACL, as getfacl -n would put them on one line.
std::string Decrit(const fs::path& chemin)
{
    struct stat etat {};
    if (::stat(chemin.c_str(), &etat) != 0)
        return "<none>";
    std::ostringstream s;
    s << etat.st_uid << ":" << etat.st_gid << " " << std::oct << (etat.st_mode & 07777) << std::dec;
    bool premiere = true;
    for (const EntreeAcl& e : EntreesDe(Attribut(chemin, kAclAcces))) {
        const char* nom = e.tag <= 0x02 ? "u:" : e.tag <= 0x08 ? "g:" : e.tag == 0x10 ? "m:" : "o:";
        s << (premiere ? " " : ",") << nom << (e.tag == 0x02 || e.tag == 0x08 ? std::to_string(e.id) : "") << ":"
          << ((e.droits & 4) ? 'r' : '-') << ((e.droits & 2) ? 'w' : '-') << ((e.droits & 1) ? 'x' : '-');
        premiere = false;
    }
    return s.str();
}

template <typename T>
bool Contient(const std::vector<T>& valeurs, T valeur)
{
    return std::find(valeurs.begin(), valeurs.end(), valeur) != valeurs.end();
}

// Whom a file's rights name: its owner and group, and the users and groups
// of its ACL.
struct Nommes {
    uid_t proprietaire = 0;
    gid_t groupe = 0;
    std::vector<uid_t> utilisateurs;
    std::vector<gid_t> groupes;
};

Nommes NommesDe(const fs::path& chemin)
{
    Nommes nommes;
    struct stat etat {};
    if (::stat(chemin.c_str(), &etat) != 0)
        return nommes;
    nommes.proprietaire = etat.st_uid;
    nommes.groupe = etat.st_gid;
    // The kernel reads no ACL whose mask is empty (no group bits in the
    // mode): those it names get the others' rights, as anyone.
    const std::string acl = (etat.st_mode & 070) ? Attribut(chemin, kAclAcces) : std::string();
    for (const EntreeAcl& e : EntreesDe(acl)) {
        if (e.tag == 0x02)
            nommes.utilisateurs.push_back(static_cast<uid_t>(e.id));
        else if (e.tag == 0x08)
            nommes.groupes.push_back(static_cast<gid_t>(e.id));
    }
    return nommes;
}

// What the kernel lets each of qui do with each file: bit 2i for reading the
// i-th, 2i+1 for writing it; -1 for one whose ids could not be taken. One
// child asks for everyone (a child each would cost more than the save): it
// takes each one's ids as its effective ids, those the kernel checks, and
// takes root's back from its saved uid in between.
std::vector<int> Acces(const std::vector<Identite>& qui, const std::vector<fs::path>& fichiers)
{
    std::vector<int> bits(qui.size(), -1);
    int tube[2];
    if (::pipe2(tube, O_CLOEXEC) != 0)
        return bits;
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        ::close(tube[0]);
        for (const Identite& q : qui) {
            int b = -1;
            if (::seteuid(0) == 0 && ::setgroups(q.groupes.size(), q.groupes.data()) == 0
                && ::setegid(q.principal.value_or(q.uid)) == 0
                && ::seteuid(q.uid) == 0) {
                b = 0;
                for (size_t i = 0; i < fichiers.size(); ++i) {
                    if (::faccessat(AT_FDCWD, fichiers[i].c_str(), R_OK, AT_EACCESS) == 0)
                        b |= 1 << (2 * i);
                    if (::faccessat(AT_FDCWD, fichiers[i].c_str(), W_OK, AT_EACCESS) == 0)
                        b |= 2 << (2 * i);
                }
            }
            if (::write(tube[1], &b, sizeof b) != sizeof b)
                ::_exit(1);
        }
        ::_exit(0);
    }
    ::close(tube[1]);
    size_t lus = 0;
    const size_t taille = bits.size() * sizeof(int);
    while (enfant > 0 && lus < taille) {
        const ssize_t n = ::read(tube[0], reinterpret_cast<char*>(bits.data()) + lus, taille - lus);
        if (n <= 0)
            break;
        lus += static_cast<size_t>(n);
    }
    ::close(tube[0]);
    int statut = 0;
    if (enfant < 0 || ::waitpid(enfant, &statut, 0) != enfant || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0
        || lus != taille)
        std::fill(bits.begin(), bits.end(), -1);
    return bits;
}

class SauvegardeNoyau : public DossierPartage {
protected:
    void SetUp() override
    {
        DossierPartage::SetUp();
        if (IsSkipped())
            return;
        umaskAvant = ::umask(022);
        tableau.InitTableau(2, 2, 20, 80);
        Place(dossier);
    }
    void TearDown() override
    {
        ::umask(umaskAvant);
        DossierPartage::TearDown();
    }

    // The document's folder and the files kept aside, on one file system.
    void Place(const fs::path& racine)
    {
        partage = racine / "partage";
        garde = racine / "garde";
        ASSERT_TRUE(fs::create_directory(garde));
        ASSERT_EQ(::chmod(garde.c_str(), 0755), 0);
    }

    // The folder of the document, root's, in that group; aclDefaut, when not
    // empty, is the ACL its new files take.
    void Dossier(mode_t mode, gid_t groupe, const std::string& aclDefaut = "")
    {
        std::error_code erreur;
        fs::remove_all(partage, erreur);
        ASSERT_TRUE(fs::create_directory(partage));
        ASSERT_EQ(::chown(partage.c_str(), 0, groupe), 0);
        ASSERT_EQ(::chmod(partage.c_str(), mode), 0);
        if (!aclDefaut.empty())
            DonneAttribut(partage, kAclDefaut, aclDefaut);
    }

    // A file of its own made at chemin, then given f.
    static void Cree(const fs::path& chemin, const Fichier& f)
    {
        std::ofstream(chemin) << "plan";
        Pose(chemin, f);
    }

    // The file at chemin, kept aside under nom as a second link: the same
    // file, whatever a save then puts at chemin.
    fs::path Garde(const fs::path& chemin, const std::string& nom)
    {
        const fs::path gardee = garde / nom;
        fs::remove(gardee);
        EXPECT_EQ(::link(chemin.c_str(), gardee.c_str()), 0) << chemin;
        return gardee;
    }

    // The rights a new file at the name would have, as the kernel gives them
    // (the umask, or the folder's default ACL), for that owner and group.
    fs::path NouveauFichier(uid_t proprietaire, gid_t groupe, const std::string& nom)
    {
        const fs::path chemin = partage / ".nouveau";
        const int fd = ::open(chemin.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::fchown(fd, proprietaire, groupe), 0);
        ::close(fd);
        const fs::path gardee = Garde(chemin, nom);
        fs::remove(chemin);
        return gardee;
    }

    static DocumentFichier::Origine Ouvre(const fs::path& chemin)
    {
        std::string bytes;
        const DocumentFichier::Lecture lecture = DocumentFichier::Lit(chemin.string(), bytes);
        EXPECT_EQ(lecture.etat, DocumentFichier::Lecture::Etat::Lu) << chemin;
        return lecture.origine;
    }

    // Saves the document as qui, from origine; true when saved.
    bool Sauve(const Identite& qui, const fs::path& chemin, const DocumentFichier::Origine* origine)
    {
        return SauveEnTantQue(qui.uid, qui.groupes, chemin, tableau, origine);
    }

    // Each right the kernel lets someone have on nouveau that lu or
    // maintenant does not give him; empty when there is none. Root, whom no
    // right binds, is not asked.
    //
    // The saver, who may become the new file's owner, is bound by what both
    // files gave him in the groups he saved in: as the owner, he then gets
    // his class whatever groups he runs in. Writing it is his then: as its
    // owner he could give himself that anyway, and his next save needs it.
    std::string Gains(const fs::path& lu, const fs::path& maintenant, const fs::path& nouveau,
                      const Identite& sauveur = kRoot)
    {
        std::vector<Identite> sondes = kSondes;
        if (sauveur.uid != 0)
            sondes.push_back(sauveur);
        const std::vector<int> tous = Acces(sondes, {lu, maintenant, nouveau});
        struct stat etat {};
        if (::stat(nouveau.c_str(), &etat) != 0)
            return "no new file";
        std::string gains;
        for (size_t i = 0; i < sondes.size(); ++i) {
            const Identite& qui = sondes[i];
            int bits = tous[i];
            if (bits < 0)
                return "could not act as " + Nom(qui);
            const bool sienne = qui.uid == sauveur.uid && qui.uid == etat.st_uid;
            if (sienne)
                bits = (bits & ~017) | (tous.back() & 017);
            for (const int droit : sienne ? std::vector<int>{0} : std::vector<int>{0, 1}) {
                const bool avant = (bits >> droit & 1) && (bits >> (2 + droit) & 1);
                if ((bits >> (4 + droit) & 1) && !avant)
                    gains += "\n  " + Nom(qui) + (droit == 0 ? " reads" : " writes") + " the new file";
            }
        }
        if (gains.empty())
            return gains;
        return gains + "\n  read:      " + Decrit(lu) + "\n  now there: " + Decrit(maintenant)
            + "\n  new:       " + Decrit(nouveau);
    }

    // Each right that lu and maintenant both give someone the save must leave
    // it to and that the kernel no longer lets him have on the document
    // saved; empty when there is none. Kept are: the owner of lu, whether or
    // not the new file is hers; the users lu names; the members of lu's
    // group where the new file has that group, and of each group lu names,
    // but for the group the new file fell to where lu's could not be kept,
    // which gets nothing.
    //
    // An account is asked in his groups, the system's. A uid without one,
    // whose groups the save cannot know, keeps what both files give him in
    // any groups: the least he has, in none of them and in each one alone.
    // A group's members keep what both files give each of them, whatever
    // his other groups: the least a uid no file names has, in that group
    // alone and with each other one.
    std::string Pertes(const fs::path& lu, const fs::path& maintenant, const fs::path& document)
    {
        // Asked where the folder of the document keeps no one out.
        if (!fs::exists(document))
            return "no new file";
        const fs::path nouveau = Garde(document, "nouveau");
        const Nommes l = NommesDe(lu), m = NommesDe(maintenant), n = NommesDe(nouveau);
        std::vector<gid_t> gids = {l.groupe, m.groupe, n.groupe};
        for (const Nommes* f : {&l, &m, &n})
            gids.insert(gids.end(), f->groupes.begin(), f->groupes.end());
        std::sort(gids.begin(), gids.end());
        gids.erase(std::unique(gids.begin(), gids.end()), gids.end());

        // Someone kept, and the ids he is asked in.
        struct Conserve {
            std::string pourquoi;
            std::vector<size_t> sondes;
        };
        std::vector<Identite> sondes;
        std::vector<Conserve> gardes;
        const auto Sonde = [&](Conserve& garde, const Identite& qui) {
            garde.sondes.push_back(sondes.size());
            sondes.push_back(qui);
        };

        // The owner's class hides an entry naming her.
        std::vector<uid_t> uids = {l.proprietaire};
        std::copy_if(l.utilisateurs.begin(), l.utilisateurs.end(), std::back_inserter(uids),
                     [&](uid_t uid) { return uid != l.proprietaire; });
        for (const uid_t uid : uids) {
            Conserve garde{uid == l.proprietaire ? "owner of the file read" : "named by the file read", {}};
            const auto compte
                = std::find_if(kComptes.begin(), kComptes.end(), [uid](const Identite& q) { return q.uid == uid; });
            if (compte != kComptes.end()) {
                Sonde(garde, *compte);
            } else if (uid == kSansCompte1 || uid == kSansCompte2) {
                Sonde(garde, {uid, {}, kGroupeAucun});
                for (const gid_t gid : gids)
                    Sonde(garde, {uid, {gid}, kGroupeAucun});
            }
            if (!garde.sondes.empty())
                gardes.push_back(garde);
        }
        for (const gid_t gid : gids) {
            if (gid == l.groupe ? n.groupe != l.groupe : !Contient(l.groupes, gid))
                continue;
            Conserve membres{"member of group " + std::to_string(gid), {}};
            Sonde(membres, {kJamaisNomme, {gid}, kGroupeAucun});
            for (const gid_t autre : gids) {
                if (autre != gid)
                    Sonde(membres, {kJamaisNomme, {gid, autre}, kGroupeAucun});
            }
            gardes.push_back(membres);
        }

        const std::vector<int> tous = Acces(sondes, {lu, maintenant, nouveau});
        const auto Droits = [&](size_t sonde, int fichier) { return tous[sonde] >> (2 * fichier) & 3; };
        std::string pertes;
        for (const Conserve& garde : gardes) {
            int deux = 3;
            for (const size_t i : garde.sondes) {
                if (tous[i] < 0)
                    return "could not act as " + Nom(sondes[i]);
                deux &= Droits(i, 0) & Droits(i, 1);
            }
            for (const size_t i : garde.sondes) {
                const int perdus = deux & ~Droits(i, 2);
                for (const int droit : {0, 1}) {
                    if (perdus >> droit & 1)
                        pertes += "\n  " + Nom(sondes[i]) + ", " + garde.pourquoi
                            + (droit == 0 ? ", no longer reads" : ", no longer writes") + " the new file";
                }
            }
        }
        if (pertes.empty())
            return pertes;
        return pertes + "\n  read:      " + Decrit(lu) + "\n  now there: " + Decrit(maintenant)
            + "\n  new:       " + Decrit(nouveau);
    }

    CTableau tableau;
    fs::path partage, garde;
    mode_t umaskAvant = 022;
};

// A document someone has open, what stands at its name when he saves it, and
// who saves.
struct CasNoyau {
    const char* name;
    Fichier lu;
    // Run in the folder by auteur; nothing at the name afterwards stands for
    // a new file.
    Identite auteur;
    const char* commande;
    Identite sauveur;
};

void PrintTo(const CasNoyau& c, std::ostream* os) { *os << c.name; }

const Identite kElle{kAlice, {kEquipe}};

class NoyauTest : public SauvegardeNoyau, public ::testing::WithParamInterface<CasNoyau> {
protected:
    // The row's document read, what its command leaves at the name kept
    // aside, then the document saved over it.
    void Remplace()
    {
        const CasNoyau& c = GetParam();
        Dossier(02775, kEquipe);
        document = partage / "plan.trd";
        Cree(document, c.lu);
        const DocumentFichier::Origine origine = Ouvre(document);
        lu = Garde(document, "lu");
        ASSERT_EQ(CommandeDe(c.auteur.uid, c.auteur.groupes, "cd " + partage.string() + " && " + c.commande), 0)
            << c.commande;
        maintenant = fs::exists(document) ? Garde(document, "maintenant")
                                          : NouveauFichier(c.lu.proprietaire, c.lu.groupe, "maintenant");
        ASSERT_TRUE(Sauve(c.sauveur, document, &origine));
    }

    fs::path document, lu, maintenant;
};

} // namespace

TEST_P(NoyauTest, KernelLetsNoOneDoMoreWithTheNewFileThanWithBothOthers)
{
    ASSERT_NO_FATAL_FAILURE(Remplace());
    EXPECT_EQ(Gains(lu, maintenant, document, GetParam().sauveur), "");
}

TEST_P(NoyauTest, KernelLeavesTheOwnerTheNamedAndTheGroupsWhatBothFilesGaveThem)
{
    ASSERT_NO_FATAL_FAILURE(Remplace());
    EXPECT_EQ(Pertes(lu, maintenant, document), "");
}

// Claire (1003) is of no group but her own; Bernard (1002) and Alice of the
// team (1005); 3101 and 3102 have no account.
INSTANTIATE_TEST_SUITE_P(
    Remplacements, NoyauTest,
    ::testing::Values(
        // The others' bits of the file now there bound the new file's.
        CasNoyau{"CopyNarrowedTo0640", {kAlice, kEquipe, 0644, ""}, kElle,
                 "cp -p plan.trd .c && chmod 0640 .c && mv .c plan.trd", kElle},
        // Her copy given to the team, which it shuts out: Bernard, one of
        // the others in the file read, is kept out through the team.
        CasNoyau{"CopyGivenAGroupThatItShutsOut", {kAlice, kGroupeAlice, 0644, ""},
                 kElle, "cp -p plan.trd .c && chgrp 1005 .c && chmod 0604 .c && mv .c plan.trd", kElle},
        // Bernard's own group, named in the copy, had no entry in the file
        // read, which shut out the team he is of.
        CasNoyau{"CopyNamesAGroupOfAMemberTheFileReadShutOut", {kAlice, kEquipe, 0604, ""}, kElle,
                 "cp -p plan.trd .c && setfacl -m g:1002:r .c && mv .c plan.trd", kElle},
        // Claire reads through the mask, and writes by her entry only.
        CasNoyau{"NamedUserHasWhatTheMaskLetThrough",
                 {kAlice, kEquipe, 0640, Acl().Proprietaire(6).Utilisateur(kClaire, 6).Groupe(4).Masque(4).Autres(0).s},
                 kElle, "cp -p plan.trd .c && mv .c plan.trd", kElle},
        // 3101 read it by name; the copy, without his entry, shuts the team
        // out, which he may be of.
        CasNoyau{"UserWithoutAccountHasTheLeastOfAnyOfHisGroups",
                 {kAlice, kEquipe, 0644, Acl().Proprietaire(6).Utilisateur(kSansCompte1, 4).Groupe(4).Masque(4).Autres(4).s},
                 kElle, "cp plan.trd .c && chmod 0604 .c && mv .c plan.trd", kElle},
        // Claire is named with nothing; the copy shuts the group out and
        // gives 3102 reading and writing by name.
        CasNoyau{"CopyWithTheGroupShutOutKeepsOutTheUserTheAclNamed",
                 {kAlice, kEquipe, 0644, Acl().Proprietaire(6).Utilisateur(kClaire, 0).Groupe(4).Masque(4).Autres(4).s},
                 kElle, "cp -p plan.trd .c && setfacl -m g::-,u:3102:rw .c && mv .c plan.trd", kElle},
        // Bernard saves over Alice's copy of her own group, which names the
        // team.
        CasNoyau{"MemberSavesOverACopyOfAnotherGroup", {kAlice, kEquipe, 0664, ""},
                 kElle, "cp -p plan.trd .c && chgrp 1001 .c && chmod 0660 .c && setfacl -m g:1005:rw .c && mv .c plan.trd",
                 {kBernard, {kEquipe}}},
        CasNoyau{"RootSavesAfterTheFileWasRemoved",
                 {kAlice, kEquipe, 0664, Acl().Proprietaire(6).Utilisateur(kClaire, 6).Groupe(6).Masque(6).Autres(4).s},
                 kElle, "rm plan.trd", kRoot},
        // A new file in the folder would take its default ACL, which keeps
        // Claire out: so does the save that makes the file again.
        CasNoyau{"RemovedFileBoundedByTheFoldersDefaultAcl", {kAlice, kEquipe, 0664, ""}, kRoot,
                 "setfacl -d -m u::rwx,g::rwx,o::rx,u:1003:- . && rm plan.trd", kElle},
        // Bernard puts a file of his own group in its place, which the
        // others may write: his group, which the file read had no entry
        // for, gets no more than a member of the team got from it.
        CasNoyau{"GroupOfTheFileNowThereHasTheLeastItsMembersHad", {kAlice, kEquipe, 0606, ""}, {kBernard, {kEquipe}},
                 "echo plan > .c && chgrp 1002 .c && chmod 0642 .c && mv -f .c plan.trd", kElle},
        // 3101 put a copy of his document in its place; Bernard saves over
        // it and becomes the owner: 3101, whose groups the save cannot
        // know, keeps reading and writing it in any of them, by name.
        CasNoyau{"FormerOwnerWithoutAccountKeepsHisRightsByName", {kSansCompte1, kEquipe, 0660, ""},
                 {kSansCompte1, {kEquipe}}, "cp -p plan.trd .c && mv .c plan.trd", {kBernard, {kEquipe}}},
        // Bernard's group writes by name in the file read and in the copy:
        // it keeps its entry, though the others, which its members would
        // otherwise be, only read.
        CasNoyau{"GroupTheFileReadNamesKeepsItsEntryWhereTheOthersGetLess",
                 {kAlice, kEquipe, 0664, Acl().Proprietaire(6).Groupe(4).GroupeNomme(kGroupeBernard, 6).Masque(6).Autres(4).s},
                 kElle, "cp -p plan.trd .c && mv .c plan.trd", kElle},
        // The copy shuts Bernard and 3101, both of the team, out by name.
        // The three files are the team's and name no group: only the team
        // alone, not any two groups, shows what they would gain.
        CasNoyau{"UsersTheCopyShutsOutByNameStayOutThoughTheTeamReads", {kAlice, kEquipe, 0660, ""}, kElle,
                 "cp -p plan.trd .c && setfacl -m u:1002:-,u:3101:- .c && mv .c plan.trd", kElle},
        // The copy's mask is empty: the kernel reads none of its entries,
        // and Claire, named in both, reads it as one of the others.
        CasNoyau{"CopyWithAnEmptyMaskGivesThoseItNamesTheOthersRights",
                 {kAlice, kEquipe, 0644, Acl().Proprietaire(6).Utilisateur(kClaire, 4).Groupe(4).Masque(4).Autres(4).s},
                 kElle, "cp -p plan.trd .c && chmod 0604 .c && mv .c plan.trd", kElle},
        // The team has the file's group entry and one by name: its members
        // read through the one and write through the other.
        CasNoyau{"FilesOwnGroupNamedTooGivesItsMembersBothEntries",
                 {kAlice, kEquipe, 0660, Acl().Proprietaire(6).Groupe(4).GroupeNomme(kEquipe, 2).Masque(6).Autres(0).s},
                 kElle, "cp -p plan.trd .c && mv .c plan.trd", kElle},
        // Bernard may not give the file Alice's group: it falls to the
        // folder's, the team, which the file read names.
        CasNoyau{"GroupTheFileFallsToKeepsWhatTheFileReadNamesItWith",
                 {kAlice, kGroupeAlice, 0660, Acl().Proprietaire(6).Groupe(6).GroupeNomme(kEquipe, 6).Masque(6).Autres(0).s},
                 kElle, "cp -p plan.trd .c && mv .c plan.trd", {kBernard, {kEquipe}}}),
    [](const auto& info) { return std::string(info.param.name); });

// In the group's folder, two uids without an account that the group is given
// to save the document in turn, each from the version he has open: both keep
// reading and writing it.
TEST_F(SauvegardeNoyau, UsersWithoutAccountSaveTheGroupsDocumentInTurnAndKeepIt)
{
    ::umask(002);
    Dossier(02775, kEquipe);
    const fs::path document = partage / "plan.trd";
    const Identite premier{kSansCompte1, {kEquipe}}, second{kSansCompte2, {kEquipe}};
    ASSERT_TRUE(Sauve(premier, document, nullptr));
    DocumentFichier::Origine duPremier = Ouvre(document), duSecond = duPremier;
    fs::path luPremier = Garde(document, "premier"), luSecond = luPremier;

    int tour = 0;
    for (const bool estPremier : {true, false, true}) {
        const Identite& sauveur = estPremier ? premier : second;
        DocumentFichier::Origine& origine = estPremier ? duPremier : duSecond;
        fs::path& lu = estPremier ? luPremier : luSecond;
        const fs::path maintenant = Garde(document, "maintenant" + std::to_string(tour));
        ASSERT_TRUE(Sauve(sauveur, document, &origine)) << "save " << tour;
        EXPECT_EQ(Gains(lu, maintenant, document, sauveur), "") << "save " << tour;
        EXPECT_EQ(Pertes(lu, maintenant, document), "") << "save " << tour;
        for (const Identite& qui : {premier, second})
            EXPECT_EQ(Acces({qui}, {document}), std::vector<int>{3}) << Nom(qui) << " after save " << tour << ": " << Decrit(document);
        origine = Ouvre(document);
        lu = Garde(document, "sauve" + std::to_string(tour));
        ++tour;
    }
}

// The team's document, in a folder that anyone may write, opened by Bernard;
// Alice removes it and he saves it with the usual umask. The new file is
// his, bounded by a new file of hers there, which gives the team reading
// only: he may still save it again.
TEST_F(SauvegardeNoyau, MemberWhoSavesTheRemovedDocumentMaySaveItAgain)
{
    Dossier(0777, kEquipe);
    const fs::path document = partage / "plan.trd";
    Cree(document, {kAlice, kEquipe, 0660, ""});
    const DocumentFichier::Origine origine = Ouvre(document);
    const fs::path lu = Garde(document, "lu");
    fs::remove(document);
    const fs::path maintenant = NouveauFichier(kAlice, kEquipe, "maintenant");
    const Identite lui{kBernard, {kEquipe}};

    ASSERT_TRUE(Sauve(lui, document, &origine));
    EXPECT_EQ(Gains(lu, maintenant, document, lui), "");
    const DocumentFichier::Origine sienne = Ouvre(document);
    EXPECT_TRUE(Sauve(lui, document, &sienne)) << Decrit(document);
}

namespace {

// A random sweep: owners, groups, modes, ACLs with named users and groups
// and masks, folders with default ACLs, umasks, what stands at the name when
// the save comes, and who saves. Each case has a seed of its own, printed
// with a failure; TRIDALO_NOYAU_SEED replays one.
//
// On a tmpfs of its own, where the syncs of a few hundred saves cost nothing.
class BalayageNoyau : public SauvegardeNoyau {
protected:
    void SetUp() override
    {
        SauvegardeNoyau::SetUp();
        if (IsSkipped())
            return;
        monte = dossier / "tmpfs";
        ASSERT_TRUE(fs::create_directory(monte));
        ASSERT_EQ(::mount("tridalo", monte.c_str(), "tmpfs", 0, "mode=0755"), 0) << errno;
        Place(monte);
    }
    void TearDown() override
    {
        if (!monte.empty())
            ::umount2(monte.c_str(), MNT_DETACH);
        SauvegardeNoyau::TearDown();
    }

    fs::path monte;

    template <typename T>
    T Un(std::mt19937& alea, const std::vector<T>& valeurs)
    {
        return valeurs[std::uniform_int_distribution<size_t>(0, valeurs.size() - 1)(alea)];
    }
    static bool Chance(std::mt19937& alea, int pourCent)
    {
        return std::uniform_int_distribution<int>(0, 99)(alea) < pourCent;
    }
    // Reading and writing only: a document is never run.
    static unsigned Droits(std::mt19937& alea) { return std::uniform_int_distribution<unsigned>(0, 3)(alea) * 2; }

    Fichier Tire(std::mt19937& alea)
    {
        Fichier f{Un<uid_t>(alea, {kAlice, kBernard, kClaire, kSansCompte1}),
                  Un<gid_t>(alea, {kGroupeAlice, kGroupeBernard, kGroupeClaire, kEquipe, kGroupeSansNom}), 0, ""};
        const unsigned proprietaire = Chance(alea, 80) ? 6 : Droits(alea), groupe = Droits(alea), autres = Droits(alea);
        f.mode = static_cast<mode_t>(proprietaire << 6 | groupe << 3 | autres);
        if (Chance(alea, 50))
            return f;
        Acl acl;
        acl.Proprietaire(proprietaire);
        for (const uid_t uid : {kAlice, kBernard, kClaire, kSansCompte1, kSansCompte2}) {
            if (Chance(alea, 30))
                acl.Utilisateur(uid, Droits(alea));
        }
        acl.Groupe(groupe);
        for (const gid_t gid : {kGroupeAlice, kGroupeBernard, kGroupeClaire, kEquipe, kGroupeSansNom}) {
            if (Chance(alea, 25))
                acl.GroupeNomme(gid, Droits(alea));
        }
        acl.Masque(Chance(alea, 50) ? 6 : Droits(alea)).Autres(autres);
        f.acl = acl.s;
        return f;
    }

    // One case; "" when it holds, else what went wrong.
    std::string Cas(uint32_t graine, int& sauves)
    {
        std::mt19937 alea(graine);
        ::umask(Un<mode_t>(alea, {022, 002, 077, 027}));
        std::string aclDefaut;
        if (Chance(alea, 25))
            aclDefaut = Acl().Proprietaire(6).Utilisateur(kClaire, Droits(alea)).Groupe(Droits(alea))
                            .Masque(Droits(alea)).Autres(Droits(alea)).s;
        Dossier(Un<mode_t>(alea, {02775, 02775, 0777, 02770}), kEquipe, aclDefaut);
        const fs::path document = partage / "plan.trd";
        const std::vector<Identite> sauveurs = {kSondes[0], kSondes[1], kSondes[2], kSondes[4], kSondes[5], kRoot};
        Cree(document, Tire(alea));
        DocumentFichier::Origine origine = Ouvre(document);
        // Saved once before the swap, the file saved is the one the next
        // save starts from.
        if (Chance(alea, 30) && Sauve(Un(alea, sauveurs), document, &origine))
            origine = Ouvre(document);
        const fs::path lu = Garde(document, "lu");
        fs::path maintenant;
        switch (std::uniform_int_distribution<int>(0, 4)(alea)) {
        case 0:   // the file read, still there
            maintenant = lu;
            break;
        case 1: {   // nothing
            struct stat etat {};
            ::stat(lu.c_str(), &etat);
            fs::remove(document);
            maintenant = NouveauFichier(etat.st_uid, etat.st_gid, "maintenant");
            break;
        }
        default: {   // another file moved in
            const fs::path copie = partage / ".c";
            Cree(copie, Tire(alea));
            fs::rename(copie, document);
            maintenant = Garde(document, "maintenant");
        }
        }
        const Identite sauveur = Un(alea, sauveurs);
        if (!Sauve(sauveur, document, &origine))
            return "";
        ++sauves;
        std::string ecarts = Gains(lu, maintenant, document, sauveur) + Pertes(lu, maintenant, document);
        // The file he just saved, he may save again.
        const DocumentFichier::Origine sienne = Ouvre(document);
        const std::string nouveau = Decrit(document);
        if (!Sauve(sauveur, document, &sienne))
            ecarts += "\n  the saver cannot save the new file again: " + nouveau;
        if (ecarts.empty())
            return "";
        std::ostringstream s;
        s << "seed " << graine << " (TRIDALO_NOYAU_SEED=" << graine << "): saved by " << Nom(sauveur)
          << ", folder " << Decrit(partage) << (aclDefaut.empty() ? "" : " with a default ACL") << ecarts;
        return s.str();
    }
};

} // namespace

TEST_F(BalayageNoyau, RandomSavesGiveNoOneMoreThanBothFilesAndKeepWhatBothGive)
{
    std::vector<uint32_t> graines;
    if (const char* une = std::getenv("TRIDALO_NOYAU_SEED")) {
        graines.push_back(static_cast<uint32_t>(std::strtoul(une, nullptr, 10)));
    } else {
        for (uint32_t i = 0; i < 400; ++i)
            graines.push_back(20261215 + i);
    }
    int sauves = 0, echecs = 0;
    for (const uint32_t graine : graines) {
        const std::string echec = Cas(graine, sauves);
        if (!echec.empty() && ++echecs <= 3)
            ADD_FAILURE() << echec;
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(echecs, 0) << "of " << sauves << " saves";
    // Most saves are refused to users the file keeps out; enough must go through.
    EXPECT_GE(sauves, static_cast<int>(graines.size()) / 4);
}

namespace {

// Paths a save must refuse, whatever the rights: asked as any user, in a
// folder of his own.
struct CasChemin {
    const char* name;
    const char* commande;   // run in the folder by the test's user
    const char* chemin;     // saved, from the folder
    const char* absent;     // what the save must not make; "" for none
};

void PrintTo(const CasChemin& c, std::ostream* os) { *os << c.name; }

class CheminRefuseTest : public DossierSauvegarde, public ::testing::WithParamInterface<CasChemin> {
protected:
    // Every name under the folder, links not followed, and the document's
    // owner, rights and bytes.
    std::string Etat() const
    {
        std::string etat;
        for (const auto& entree : fs::recursive_directory_iterator(dossier))
            etat += entree.path().lexically_relative(dossier).string() + "\n";
        std::ostringstream document;
        document << std::ifstream(dossier / "plan.trd").rdbuf();
        return etat + Decrit(dossier / "plan.trd") + " " + document.str();
    }
};

} // namespace

TEST_P(CheminRefuseTest, SaveRefusedAndNothingMade)
{
    const CasChemin& c = GetParam();
    ASSERT_EQ(std::system(("cd " + dossier.string() + " && " + c.commande).c_str()), 0) << c.commande;
    const std::string avant = Etat();
    CTableau tableau;
    tableau.InitTableau(2, 2, 20, 80);
    tableau.Modif = true;
    EXPECT_FALSE(DocumentFichier::EcrireFichier((dossier / c.chemin).string(), tableau, nullptr));
    if (*c.absent) {
        EXPECT_FALSE(fs::exists(dossier / c.absent)) << c.absent;
    }
    EXPECT_EQ(Etat(), avant);
}

INSTANTIATE_TEST_SUITE_P(
    Chemins, CheminRefuseTest,
    ::testing::Values(
        CasChemin{"LinkLeadingNowhereThroughASecondLink", "mkdir reel && ln -s reel via && ln -s via/absent.trd plan.trd",
                  "plan.trd", "reel/absent.trd"},
        CasChemin{"TrailingSlash", "echo plan > plan.trd", "plan.trd/", ""}),
    [](const auto& info) { return std::string(info.param.name); });
