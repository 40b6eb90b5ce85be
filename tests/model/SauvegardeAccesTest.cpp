// A save in a folder shared with other users replaces the file with a new
// one: at no moment may that new file let in anyone the old file kept out,
// and once in place it grants what the old file granted, ACL included.
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/RegistreCellules.h"

#include "tests/support/AclOctets.h"
#include "tests/support/AutreUtilisateur.h"
#include "tests/support/DossierSauvegarde.h"
#include "tests/support/RefusAppel.h"
#include "tests/support/SansProc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct stat Etat(const fs::path& chemin)
{
    struct stat etat {};
    EXPECT_EQ(::stat(chemin.c_str(), &etat), 0) << chemin;
    return etat;
}

// The system then refuses to give any file an ACL, as a file system without
// them does.
bool RefuseAcl()
{
    return RefuseAppel(__NR_fsetxattr, EOPNOTSUPP);
}

class SauvegardeAcces : public DossierPartage {
protected:
    void SetUp() override
    {
        DossierPartage::SetUp();
        if (IsSkipped())
            return;
        // Alice's folder, that others may read, as a home folder is.
        ASSERT_EQ(::chown(dossier.c_str(), kAlice, kAlice), 0);
        tableau.InitTableau(2, 2, 20, 80);
        auto cellule = RegistreCellules::Creer(kCelNum);
        cellule->SetTexte("=6*7", 0);
        tableau.SetData(1, 1, cellule);
        std::ostringstream out;
        CTableau(tableau).SaveTableau(out);
        octets = out.str();
    }

    // A file of Alice's, as she would have made it.
    fs::path Document(const char* nom, mode_t mode, gid_t groupe = kAlice)
    {
        const fs::path chemin = dossier / nom;
        std::ofstream(chemin) << "ancien";
        EXPECT_EQ(::chown(chemin.c_str(), kAlice, groupe), 0);
        EXPECT_EQ(::chmod(chemin.c_str(), mode), 0);
        return chemin;
    }

    // What the save cannot do: give the file an ACL, or reach /proc.
    enum class Sans { Rien, Acl, Proc };

    // Saves as Alice, with her umask; true when the save succeeded. /proc
    // is taken away as root, before the save becomes hers.
    bool SauveCommeAlice(const fs::path& chemin, mode_t masque = 022, Sans sans = Sans::Rien)
    {
        return EnTantQue(0, {}, [&] {
                   if (sans == Sans::Proc && !RetireProc())
                       return 7;
                   if (::setgid(kAlice) != 0 || ::setuid(kAlice) != 0)
                       return kPasDevenu;
                   ::umask(masque);
                   if (sans == Sans::Acl && !RefuseAcl())
                       return 8;
                   tableau.Modif = true;
                   return DocumentFichier::EcrireFichier(chemin.string(), tableau) ? 0 : 1;
               })
            == 0;
    }

    CTableau tableau;
    std::string octets;
};

struct CasGuetteur {
    const char* name;
    mode_t mode;   // of Alice's document, which Bernard may not read
};

void PrintTo(const CasGuetteur& c, std::ostream* os) { *os << c.name; }

class GuetteurTest : public SauvegardeAcces, public ::testing::WithParamInterface<CasGuetteur> {};

} // namespace

// Bernard watches Alice's folder and opens every file the moment it appears:
// a descriptor he got on a temporary would read the document once written.
TEST_P(GuetteurTest, AnotherUserWatchingTheFolderNeverOpensATemporary)
{
    constexpr int kSauvegardes = 200;
    const fs::path chemin = Document("prive.trd", GetParam().mode);
    int controle[2], rapport[2];
    ASSERT_EQ(::pipe(controle), 0);
    ASSERT_EQ(::pipe(rapport), 0);
    const pid_t guetteur = ::fork();
    ASSERT_NE(guetteur, -1);
    if (guetteur == 0) {
        ::close(controle[1]);
        ::close(rapport[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kBernard) != 0 || ::setuid(kBernard) != 0)
            ::_exit(kPasDevenu);
        const int veille = ::inotify_init1(IN_CLOEXEC);
        if (veille < 0 || ::inotify_add_watch(veille, dossier.c_str(), IN_CREATE) < 0)
            ::_exit(2);
        (void)!::write(rapport[1], "p", 1);
        std::vector<int> ouverts;
        for (bool fini = false; !fini;) {
            pollfd attente[2] = {{veille, POLLIN, 0}, {controle[0], POLLIN, 0}};
            ::poll(attente, 2, -1);
            fini = attente[1].revents != 0;
            if (!(attente[0].revents & POLLIN))
                continue;
            alignas(inotify_event) char tampon[8192];
            const ssize_t n = ::read(veille, tampon, sizeof tampon);
            for (ssize_t i = 0; i < n;) {
                const auto* evenement = reinterpret_cast<const inotify_event*>(tampon + i);
                if (evenement->len > 0) {
                    const int fd = ::open((dossier / evenement->name).c_str(), O_RDONLY | O_CLOEXEC);
                    if (fd >= 0)
                        ouverts.push_back(fd);
                }
                i += static_cast<ssize_t>(sizeof(inotify_event) + evenement->len);
            }
        }
        // What each descriptor reads now that every save is over.
        int fuites[2] = {static_cast<int>(ouverts.size()), 0};
        for (const int fd : ouverts) {
            std::string lu(4096, '\0');
            lu.resize(static_cast<size_t>(std::max<ssize_t>(::pread(fd, lu.data(), lu.size(), 0), 0)));
            fuites[1] += lu == octets ? 1 : 0;
        }
        (void)!::write(rapport[1], fuites, sizeof fuites);
        ::_exit(0);
    }
    ::close(controle[0]);
    ::close(rapport[1]);
    char pret = 0;
    ASSERT_EQ(::read(rapport[0], &pret, 1), 1) << "the watcher did not start";

    const int sauvees = EnTantQue(kAlice, {}, [&] {
        int ok = 0;
        for (int i = 0; i < kSauvegardes; ++i) {
            tableau.Modif = true;
            ok += DocumentFichier::EcrireFichier(chemin.string(), tableau) ? 1 : 0;
        }
        return ok == kSauvegardes ? 0 : 1;
    });
    ::close(controle[1]);
    int fuites[2] = {-1, -1};
    EXPECT_EQ(::read(rapport[0], fuites, sizeof fuites), static_cast<ssize_t>(sizeof fuites));
    ::close(rapport[0]);
    int statut = 0;
    ::waitpid(guetteur, &statut, 0);
    EXPECT_EQ(sauvees, 0);
    EXPECT_EQ(fuites[0], 0) << "temporaries opened by another user, of " << kSauvegardes << " saves";
    EXPECT_EQ(fuites[1], 0) << "saves read whole by another user, of " << kSauvegardes;
    EXPECT_EQ(Etat(chemin).st_mode & 0777, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Documents, GuetteurTest,
                         ::testing::Values(CasGuetteur{"OwnerOnly", 0600}, CasGuetteur{"OwnerAndHerGroup", 0640}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct CasAcl {
    const char* name;
    gid_t groupe;       // the old file's group
    std::string acl;    // the old file's, which gives it its mode
    bool sansAcl;       // the system refuses to give the new file one
    std::string attendue;   // the new file's; empty: none
    mode_t mode;
};

void PrintTo(const CasAcl& c, std::ostream* os) { *os << c.name; }

class SauvegardeAclTest : public SauvegardeAcces, public ::testing::WithParamInterface<CasAcl> {};

} // namespace

TEST_P(SauvegardeAclTest, NewFileGrantsNoMoreThanTheOldFilesAcl)
{
    const CasAcl& c = GetParam();
    const fs::path chemin = Document("partage.trd", 0600, c.groupe);
    DonneAttribut(chemin, kAclAcces, c.acl);

    ASSERT_TRUE(SauveCommeAlice(chemin, 022, c.sansAcl ? Sans::Acl : Sans::Rien));
    EXPECT_EQ(Lu(chemin), octets);
    EXPECT_EQ(Attribut(chemin, kAclAcces), c.attendue);
    EXPECT_EQ(Etat(chemin).st_mode & 07777, c.mode);
}

// Bernard is denied, Claire may write: a mask wider than the group's own
// rights is what used to become the group's.
const Acl kPartage = Acl().Proprietaire(6).Utilisateur(kBernard, 0).Utilisateur(kClaire, 6).Groupe(0).Masque(6).Autres(0);
const Acl kPartageLecture = Acl().Proprietaire(6).Utilisateur(kClaire, 6).Groupe(4).Masque(6).Autres(0);
// Everyone may read but Bernard.
const Acl kSaufBernard = Acl().Proprietaire(6).Utilisateur(kBernard, 0).Groupe(4).Masque(4).Autres(4);
// And the team may write it.
const Acl kSaufClaire = Acl().Proprietaire(6).Utilisateur(kClaire, 0).Groupe(6).Masque(6).Autres(4);

INSTANTIATE_TEST_SUITE_P(
    Acl, SauvegardeAclTest,
    ::testing::Values(CasAcl{"KeptWhole", kAlice, kPartage.s, false, kPartage.s, 0660},
                      // Alice is not in www-data: the group she gets instead must get nothing.
                      CasAcl{"GroupThatCannotBeKeptGetsNothing", kWwwData, kPartageLecture.s, false,
                             Acl().Proprietaire(6).Utilisateur(kClaire, 6).Groupe(0).Masque(6).Autres(0).s, 0660},
                      // Without an ACL the group's bits are the group's own rights, not the mask.
                      CasAcl{"RefusedLeavesTheGroupItsOwnRights", kAlice, kPartage.s, true, "", 0600},
                      CasAcl{"RefusedLeavesTheGroupItsOwnReading", kAlice, kPartageLecture.s, true, "", 0640},
                      // Neither the group nor the others may read: Bernard is of both.
                      CasAcl{"RefusedKeepsOutTheUserItDenied", kAlice, kSaufBernard.s, true, "", 0600},
                      // Everyone may read but www-data, whose members are of the others.
                      CasAcl{"RefusedKeepsOutTheGroupItDenied", kAlice,
                             Acl().Proprietaire(6).Groupe(4).GroupeNomme(kWwwData, 0).Masque(4).Autres(4).s, true, "",
                             0640},
                      // The mask, narrowed since, took the group's writing away.
                      CasAcl{"RefusedLeavesTheGroupWhatTheMaskLetThrough", kAlice,
                             Acl().Proprietaire(6).Groupe(6).Masque(4).Autres(0).s, true, "", 0640},
                      // Bernard's entry lets him write, the mask only read: the
                      // others, whom he would join, may not write either.
                      CasAcl{"RefusedKeepsTheUserTheMaskNarrowedFromWriting", kAlice,
                             Acl().Proprietaire(6).Utilisateur(kBernard, 6).Groupe(4).Masque(4).Autres(6).s, true, "",
                             0644}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// A new file's rights come from the user's umask or from the folder's
// default ACL, as for any file the user makes; an old file's from that file.
// Where that ACL cannot be read, only from the owner's.
struct CasNouveau {
    const char* name;
    mode_t umask;
    std::string defaut;   // the folder's default ACL; empty: none
    bool sansProc = false;   // the save has no /proc to read that ACL through
};

void PrintTo(const CasNouveau& c, std::ostream* os) { *os << c.name; }

class FichierNouveauTest : public SauvegardeAcces, public ::testing::WithParamInterface<CasNouveau> {};

} // namespace

TEST_P(FichierNouveauTest, NewDocumentHasWhatAnyNewFileOfTheUserHas)
{
    const CasNouveau& c = GetParam();
    if (c.sansProc) {
        if (const std::string raison = PourquoiProcReste(); !raison.empty())
            GTEST_SKIP() << raison;
    }
    if (!c.defaut.empty())
        DonneAttribut(dossier, kAclDefaut, c.defaut);
    const fs::path temoin = dossier / "temoin";
    ASSERT_EQ(EnTantQue(kAlice, {}, [&] {
                  ::umask(c.umask);
                  const int fd = ::open(temoin.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                  return fd >= 0 && ::close(fd) == 0 ? 0 : 1;
              }),
              0);

    const fs::path chemin = dossier / "nouveau.trd";
    ASSERT_TRUE(SauveCommeAlice(chemin, c.umask, c.sansProc ? Sans::Proc : Sans::Rien));
    if (c.sansProc) {
        // Whatever the umask: no one whom the unread ACL keeps out gets in.
        // What the kernel gives the file from that ACL as it is made is
        // masked by this mode to nothing.
        EXPECT_EQ(Etat(chemin).st_mode & 07777, 0600u);
    } else {
        EXPECT_EQ(Etat(chemin).st_mode & 07777, Etat(temoin).st_mode & 07777);
        EXPECT_EQ(Attribut(chemin, kAclAcces), Attribut(temoin, kAclAcces));
    }
    EXPECT_EQ(Etat(chemin).st_uid, kAlice);
}

INSTANTIATE_TEST_SUITE_P(
    Dossiers, FichierNouveauTest,
    ::testing::Values(CasNouveau{"Umask022", 022, ""}, CasNouveau{"Umask077", 077, ""},
                      CasNouveau{"FolderDefaultAcl", 022,
                                 Acl().Proprietaire(7).Utilisateur(kClaire, 6).Groupe(5).Masque(7).Autres(0).s},
                      CasNouveau{"FolderDefaultAclWithoutMask", 077, Acl().Proprietaire(6).Groupe(6).Autres(4).s},
                      CasNouveau{"FolderDefaultAclUnreadWithoutProc", 022,
                                 Acl().Proprietaire(7).Utilisateur(kClaire, 6).Groupe(5).Masque(7).Autres(0).s, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder's default ACL is for new files: an old file without an ACL
// keeps none, and the folder's named users get nothing of it.
TEST_F(SauvegardeAcces, OldFileWithoutAclTakesNoneFromTheFolder)
{
    const fs::path chemin = Document("prive.trd", 0640);
    DonneAttribut(dossier, kAclDefaut, Acl().Proprietaire(7).Utilisateur(kBernard, 6).Groupe(5).Masque(7).Autres(0).s);
    ASSERT_TRUE(SauveCommeAlice(chemin));
    EXPECT_EQ(Attribut(chemin, kAclAcces), "");
    EXPECT_EQ(Etat(chemin).st_mode & 07777, 0640u);
}

namespace {

// Where the saver's system can neither give the old file's ACL (a user
// namespace, as rootless containers run, that does not map Bernard) nor read
// it (no /proc to reach a file through its descriptor).
enum class Contrainte { EspaceUtilisateurs, SansProc };

struct CasAclHorsDePortee {
    const char* name;
    Contrainte contrainte;
    uid_t sauveur;        // of the document's group, when not its owner
    gid_t groupe;         // the document's
    std::string acl;      // the document's, that lets the others read
    uid_t exclu;          // but not him
};

void PrintTo(const CasAclHorsDePortee& c, std::ostream* os) { *os << c.name; }

class AclHorsDePorteeTest : public SauvegardeAcces, public ::testing::WithParamInterface<CasAclHorsDePortee> {};

bool Ecrit(const char* chemin, const std::string& texte)
{
    const int fd = ::open(chemin, O_WRONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::write(fd, texte.data(), texte.size()) == static_cast<ssize_t>(texte.size());
    return fd >= 0 && ::close(fd) == 0 && ok;
}

// Alice alone, inside a user namespace where she is root.
bool EntreEspaceUtilisateurs()
{
    // A process that was root may not write its own maps until it says so.
    return ::prctl(PR_SET_DUMPABLE, 1) == 0 && ::unshare(CLONE_NEWUSER) == 0 && Ecrit("/proc/self/setgroups", "deny")
        && Ecrit("/proc/self/uid_map", "0 " + std::to_string(kAlice) + " 1")
        && Ecrit("/proc/self/gid_map", "0 " + std::to_string(kAlice) + " 1");
}

} // namespace

TEST_P(AclHorsDePorteeTest, UserTheAclDeniedStillReadsNothing)
{
    const CasAclHorsDePortee& c = GetParam();
    const std::string raison = c.contrainte == Contrainte::SansProc ? PourquoiProcReste()
                                                                    : PourquoiSansEspaceUtilisateurs(c.sauveur);
    if (!raison.empty())
        GTEST_SKIP() << raison;
    constexpr uid_t kPersonne = 65534;
    const fs::path chemin = Document("partage.trd", 0600, c.groupe);
    DonneAttribut(chemin, kAclAcces, c.acl);
    ASSERT_TRUE(PeutOuvrir(kPersonne, {}, chemin, O_RDONLY));
    ASSERT_FALSE(PeutOuvrir(c.exclu, {}, chemin, O_RDONLY));
    if (c.sauveur != kAlice)
        DonneAttribut(dossier, kAclAcces, Acl().Proprietaire(7).Utilisateur(c.sauveur, 7).Groupe(5).Masque(7).Autres(5).s);

    const int statut = EnTantQue(0, {}, [&] {
        if (c.contrainte == Contrainte::SansProc && !RetireProc())
            return 7;
        if ((c.sauveur != kAlice && ::setgroups(1, &c.groupe) != 0) || ::setgid(c.sauveur) != 0
            || ::setuid(c.sauveur) != 0)
            return kPasDevenu;
        if (c.contrainte == Contrainte::EspaceUtilisateurs && !EntreEspaceUtilisateurs())
            return 8;
        tableau.Modif = true;
        return DocumentFichier::EcrireFichier(chemin.string(), tableau) ? 0 : 1;
    });
    ASSERT_EQ(statut, 0);
    EXPECT_EQ(Lu(chemin), octets);
    EXPECT_FALSE(PeutOuvrir(c.exclu, {}, chemin, O_RDONLY)) << "mode " << std::oct << (Etat(chemin).st_mode & 07777);
    EXPECT_TRUE(PeutOuvrir(kAlice, {}, chemin, O_RDWR));
}

INSTANTIATE_TEST_SUITE_P(Systemes, AclHorsDePorteeTest,
                         ::testing::Values(CasAclHorsDePortee{"UserNamespace", Contrainte::EspaceUtilisateurs, kAlice,
                                                              kAlice, kSaufBernard.s, kBernard},
                                           CasAclHorsDePortee{"NoProc", Contrainte::SansProc, kAlice, kAlice,
                                                              kSaufBernard.s, kBernard},
                                           // The file becomes Bernard's: what it gives is worked out
                                           // again, from what the unread ACL could not have withheld.
                                           CasAclHorsDePortee{"NoProcSavedByAMemberOfTheGroup", Contrainte::SansProc,
                                                              kBernard, kEquipe, kSaufClaire.s, kClaire}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Claire may write Alice's document and her folder: the file her save makes
// would be Claire's.
struct CasProprietairePerdu {
    const char* name;
    bool sansAcl;   // the system refuses to give the new file an ACL
};

void PrintTo(const CasProprietairePerdu& c, std::ostream* os) { *os << c.name; }

class ProprietairePerduTest : public SauvegardeAcces, public ::testing::WithParamInterface<CasProprietairePerdu> {};

} // namespace

// Alice keeps her own rights by name, nobody gains any, and Claire, now the
// owner, needs no entry of her own. Where that entry cannot be given, the
// save is refused rather than leave Alice out of her own document.
TEST_P(ProprietairePerduTest, OwnerKeepsHerRightsOrTheSaveIsRefused)
{
    const CasProprietairePerdu& c = GetParam();
    const fs::path chemin = Document("partage.trd", 0600);
    const Acl acl = Acl().Proprietaire(6).Utilisateur(kClaire, 6).Groupe(0).Masque(6).Autres(0);
    DonneAttribut(chemin, kAclAcces, acl.s);
    DonneAttribut(dossier, kAclAcces, Acl().Proprietaire(7).Utilisateur(kClaire, 7).Groupe(5).Masque(7).Autres(5).s);

    const int statut = EnTantQue(kClaire, {}, [&] {
        if (c.sansAcl && !RefuseAcl())
            return 8;
        tableau.Modif = true;
        return DocumentFichier::EcrireFichier(chemin.string(), tableau) ? 0 : 1;
    });
    EXPECT_EQ(statut, c.sansAcl ? 1 : 0);
    EXPECT_EQ(Etat(chemin).st_uid, c.sansAcl ? kAlice : kClaire);
    EXPECT_EQ(Attribut(chemin, kAclAcces),
              c.sansAcl ? acl.s : Acl().Proprietaire(6).Utilisateur(kAlice, 6).Groupe(0).Masque(6).Autres(0).s);
    EXPECT_EQ(Lu(chemin), c.sansAcl ? "ancien" : octets);
    EXPECT_EQ(Contenu(), std::vector<std::string>{"partage.trd"});
    EXPECT_TRUE(PeutOuvrir(kAlice, {}, chemin, O_RDWR));
    EXPECT_FALSE(PeutOuvrir(kBernard, {}, chemin, O_RDONLY));
}

INSTANTIATE_TEST_SUITE_P(Systemes, ProprietairePerduTest,
                         ::testing::Values(CasProprietairePerdu{"AclGiven", false},
                                           CasProprietairePerdu{"AclRefused", true}),
                         [](const auto& info) { return std::string(info.param.name); });
