// A document in a folder that a group shares: the members save each other's
// documents on any file system, and leave no entries for each other behind;
// no save gives a user or a group more than both the file read or last saved
// and the file now at the name give; a folder put in the document's place
// keeps its own documents.
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/FichierOrdinaire.h"
#include "model/Naissance.h"
#include "model/RegistreCellules.h"

#include "tests/support/AclOctets.h"
#include "tests/support/AutreUtilisateur.h"
#include "tests/support/DossierSauvegarde.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SauvegardePartagee : public DossierPartage {
protected:
    void SetUp() override
    {
        DossierPartage::SetUp();
        if (IsSkipped())
            return;
        tableau.InitTableau(2, 2, 20, 80);
        auto cellule = RegistreCellules::Creer(kCelNum);
        cellule->SetTexte("=6*7", 0);
        tableau.SetData(1, 1, cellule);
        std::ostringstream out;
        CTableau(tableau).SaveTableau(out);
        octets = out.str();
    }

    // The team's folder, root's: every member may make files in it.
    void Partage(const fs::path& chemin)
    {
        fs::create_directories(chemin);
        ASSERT_EQ(::chown(chemin.c_str(), 0, kEquipe), 0);
        ASSERT_EQ(::chmod(chemin.c_str(), 02775), 0);
    }

    // Where the document stands and what it is, as its reader finds it.
    static DocumentFichier::Origine Ouvre(const fs::path& chemin)
    {
        FichierOrdinaire fichier(chemin.string());
        EXPECT_EQ(fichier.Statut(), FichierOrdinaire::Etat::Ouvert) << chemin;
        return {fichier.Lieu(), fichier.Droits()};
    }

    // Saves the document as uid, in those groups, from where it was read.
    bool Sauve(uid_t uid, const std::vector<gid_t>& groupes, const fs::path& chemin, DocumentFichier::Origine origine)
    {
        return SauveEnTantQue(uid, groupes, chemin, tableau, origine.Connue() ? &origine : nullptr);
    }

    // Alice's folder nom in the team's folder, with a document that holds
    // the folder's name.
    static void SonDossier(const fs::path& partage, const char* nom)
    {
        fs::create_directory(partage / nom);
        ASSERT_EQ(::chown((partage / nom).c_str(), kAlice, kAlice), 0);
        ASSERT_EQ(::chmod((partage / nom).c_str(), 0755), 0);
        std::ofstream(partage / nom / "doc.trd") << nom;
        ASSERT_EQ(::chown((partage / nom / "doc.trd").c_str(), kAlice, kAlice), 0);
    }

    // Her folders "projet" and "autre".
    static void SesDeuxDossiers(const fs::path& partage)
    {
        for (const char* nom : {"projet", "autre"})
            ASSERT_NO_FATAL_FAILURE(SonDossier(partage, nom));
    }

    // Alice saves the document read at origine: it is written, or what
    // stands at its path is left as it was.
    void SauveOuLaisse(const fs::path& document, const DocumentFichier::Origine& origine, bool ecrit)
    {
        const std::string avant = fs::exists(document) ? Lu(document) : "<absent>";
        EXPECT_EQ(Sauve(kAlice, {kEquipe}, document, origine), ecrit);
        EXPECT_EQ(fs::exists(document) ? Lu(document) : "<absent>", ecrit ? octets : avant);
    }

    static struct stat Etat(const fs::path& chemin)
    {
        struct stat etat {};
        EXPECT_EQ(::stat(chemin.c_str(), &etat), 0) << chemin;
        return etat;
    }

    CTableau tableau;
    std::string octets;
};

// A file system without ACLs, or the disk's, which has them.
enum class Systeme { Disque, SansAcl };

struct CasGroupe {
    const char* name;
    Systeme systeme;
};

void PrintTo(const CasGroupe& c, std::ostream* os) { *os << c.name; }

class GroupeTest : public SauvegardePartagee, public ::testing::WithParamInterface<CasGroupe> {
protected:
    void TearDown() override
    {
        if (monte)
            ::umount2(monte->c_str(), MNT_DETACH);
        SauvegardePartagee::TearDown();
    }

    std::optional<fs::path> monte;
};

} // namespace

// Alice and Bernard save their team's document in turn: each save makes the
// file the saver's, and the other keeps his rights through the group, with
// no entry of his own, that a file system without ACLs could not hold and
// that would outlive his leaving the team.
TEST_P(GroupeTest, MembersSaveInTurnAndKeepTheirRightsThroughTheGroupOnly)
{
    fs::path partage = dossier / "partage";
    if (GetParam().systeme == Systeme::SansAcl) {
        fs::create_directory(partage);
        ASSERT_EQ(::mount("tridalo", partage.c_str(), "ramfs", 0, nullptr), 0) << errno;
        monte = partage;
    }
    Partage(partage);
    const fs::path document = partage / "plan.trd";
    ASSERT_TRUE(Sauve(kAlice, {kEquipe}, document, {}));
    ASSERT_EQ(::chmod(document.c_str(), 0660), 0);

    for (const uid_t sauveur : {kBernard, kAlice, kBernard}) {
        ASSERT_TRUE(Sauve(sauveur, {kEquipe}, document, Ouvre(document))) << "saved by " << sauveur;
        const struct stat etat = Etat(document);
        EXPECT_EQ(etat.st_uid, sauveur);
        EXPECT_EQ(etat.st_gid, kEquipe);
        EXPECT_EQ(etat.st_mode & 07777, 0660u);
        EXPECT_EQ(Attribut(document, kAclAcces), "") << "saved by " << sauveur;
        EXPECT_TRUE(PeutOuvrir(kAlice, {kEquipe}, document, O_RDWR));
        EXPECT_TRUE(PeutOuvrir(kBernard, {kEquipe}, document, O_RDWR));
    }
    EXPECT_EQ(Lu(document), octets);
    // Alice, who has left the team, reads the file no more.
    EXPECT_FALSE(PeutOuvrir(kAlice, {}, document, O_RDONLY));
}

INSTANTIATE_TEST_SUITE_P(Systemes, GroupeTest,
                         ::testing::Values(CasGroupe{"Disk", Systeme::Disque},
                                           CasGroupe{"FileSystemWithoutAcl", Systeme::SansAcl}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// What the team's document grants as Alice last saved it, what she changes
// while another reader still has the version before open, and who then saves
// that version.
struct CasBorne {
    const char* name;
    mode_t mode;
    std::string acl;        // empty: none
    const char* commande;   // Alice's, in the folder, after a save of her own
    uid_t sauveur;
    uid_t exclu;            // who must not read the file saved
    std::vector<gid_t> groupesExclu;
};

void PrintTo(const CasBorne& c, std::ostream* os) { *os << c.name; }

class BorneTest : public SauvegardePartagee, public ::testing::WithParamInterface<CasBorne> {};

} // namespace

TEST_P(BorneTest, SaveGivesNoOneMoreThanTheFileNowAtTheName)
{
    const CasBorne& c = GetParam();
    const fs::path partage = dossier / "partage";
    Partage(partage);
    const fs::path document = partage / "plan.trd";
    ASSERT_TRUE(Sauve(kAlice, {kEquipe}, document, {}));
    ASSERT_EQ(::chmod(document.c_str(), c.mode), 0);
    if (!c.acl.empty())
        DonneAttribut(document, kAclAcces, c.acl);

    const DocumentFichier::Origine lu = Ouvre(document);
    // Alice saves, and only then changes who may read her document.
    ASSERT_TRUE(Sauve(kAlice, {kEquipe}, document, lu));
    const DocumentFichier::Origine origine = c.sauveur == kAlice ? Ouvre(document) : lu;
    ASSERT_EQ(CommandeDe(kAlice, {kEquipe}, "cd " + partage.string() + " && " + c.commande), 0) << c.commande;
    ASSERT_FALSE(PeutOuvrir(c.exclu, c.groupesExclu, document, O_RDONLY));

    ASSERT_TRUE(Sauve(c.sauveur, {kEquipe}, document, origine));
    EXPECT_EQ(Lu(document), octets);
    EXPECT_FALSE(PeutOuvrir(c.exclu, c.groupesExclu, document, O_RDONLY))
        << "mode " << std::oct << (Etat(document).st_mode & 07777);
    EXPECT_TRUE(PeutOuvrir(kAlice, {kEquipe}, document, O_RDWR));
}

// Claire may read, outside the team.
const Acl kAvecClaire = Acl().Proprietaire(6).Utilisateur(kClaire, 4).Groupe(6).Masque(6).Autres(0);
const Acl kClaireEcrit = Acl().Proprietaire(6).Utilisateur(kClaire, 6).Groupe(0).Masque(6).Autres(0);

INSTANTIATE_TEST_SUITE_P(
    Retraits, BorneTest,
    ::testing::Values(
        // Bernard still has the version that let Claire read.
        CasBorne{"UserEntryWithdrawnAfterHerLastSave", 0660, kAvecClaire.s, "setfacl -x u:1003 plan.trd", kBernard,
                 kClaire, {}},
        CasBorne{"UserDeniedAfterHerLastSave", 0664, "", "setfacl -m u:1003:--- plan.trd", kBernard, kClaire, {}},
        // Her own copy, of her own group, put in the place of the team's.
        CasBorne{"HerCopyWithAnotherGroup", 0660, "", "cp plan.trd .c && chgrp 1001 .c && mv .c plan.trd", kAlice,
                 kBernard, {kEquipe}},
        // cp leaves the ACL behind.
        CasBorne{"HerCopyWithoutTheUsersEntry", 0600, kClaireEcrit.s, "cp plan.trd .c && chmod 0640 .c && mv .c plan.trd",
                 kAlice, kClaire, {}}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Alice's project folder and another of hers, side by side in the team's
// folder, each with its document; someone changes what stands at the
// project's path before she saves the document she read there.
struct CasDossier {
    const char* name;
    uid_t auteur;
    const char* commande;
    bool ecrit;
};

void PrintTo(const CasDossier& c, std::ostream* os) { *os << c.name; }

class DossierEchangeTest : public SauvegardePartagee, public ::testing::WithParamInterface<CasDossier> {};

} // namespace

TEST_P(DossierEchangeTest, FolderPutInTheDocumentsPlaceKeepsItsOwnDocument)
{
    const CasDossier& c = GetParam();
    const fs::path partage = dossier / "partage";
    Partage(partage);
    SesDeuxDossiers(partage);
    const fs::path document = partage / "projet" / "doc.trd";
    const DocumentFichier::Origine origine = Ouvre(document);
    ASSERT_EQ(CommandeDe(c.auteur, {kEquipe}, "cd " + partage.string() + " && " + c.commande), 0) << c.commande;
    SauveOuLaisse(document, origine, c.ecrit);
}

INSTANTIATE_TEST_SUITE_P(
    Dossiers, DossierEchangeTest,
    ::testing::Values(
        // Bernard may write the team's folder, not hers.
        CasDossier{"AnotherOfHerFoldersSwappedInByAMember", kBernard, "mv projet projet.old && mv autre projet", false},
        CasDossier{"HerFolderMadeAgain", kAlice, "mv projet projet.old && mkdir projet", true},
        CasDossier{"HerFolderMadeAgainWithTheDocumentMovedIn", kAlice,
                   "mv projet projet.old && mkdir projet && mv projet.old/doc.trd projet/", true},
        CasDossier{"HerFolderMadeAgainWithACopyOfTheDocument", kAlice,
                   "mv projet projet.old && mkdir projet && cp projet.old/doc.trd projet/", false}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// Alice's project folder, removed and made again at once, as `rm -rf projet
// && mkdir projet` does: ext4 hands the freed inode number out again, so
// that the new folder looks like the one she read the document in. What she
// then puts at the document's name is hers to keep.
struct CasRefait {
    const char* name;
    const char* apres;   // Alice's command, once the folder is made again
    bool ecrit;
};

void PrintTo(const CasRefait& c, std::ostream* os) { *os << c.name; }

// The team's folder on an ext4 file system of its own, made for the test and
// mounted in the test program's own mount namespace.
class DossierRefaitTest : public SauvegardePartagee, public ::testing::WithParamInterface<CasRefait> {
protected:
    void SetUp() override
    {
        SauvegardePartagee::SetUp();
        if (IsSkipped())
            return;
        const fs::path image = dossier / "ext4.img";
        std::ofstream(image).close();
        fs::resize_file(image, 16 << 20);
        disque = dossier / "disque";
        fs::create_directory(disque);
        // 256-byte inodes hold a birth time, whatever this mke2fs's default.
        if (std::system(("mkfs.ext4 -q -F -I 256 " + image.string() + " >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << "mkfs.ext4 cannot make a file system here";
        if (std::system(("mount -o loop " + image.string() + " " + disque.string() + " 2>/dev/null").c_str()) != 0)
            GTEST_SKIP() << "no loop device to mount a file system on";
        monte = true;
        // Below the top, where ext4 spreads new folders over the disk.
        partage = disque / "partage";
        Partage(partage);
    }
    void TearDown() override
    {
        if (monte)
            ::umount2(disque.c_str(), MNT_DETACH);
        SauvegardePartagee::TearDown();
    }

    fs::path disque;
    fs::path partage;
    bool monte = false;
};

// Sleeps until a little past the start of the next second of the clock that
// stamps files, which may lag the precise one by a tick.
void DebutDeSeconde()
{
    timespec maintenant {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &maintenant);
    std::this_thread::sleep_for(std::chrono::nanoseconds(1000000000 - maintenant.tv_nsec)
                                + std::chrono::milliseconds(20));
}

} // namespace

TEST_P(DossierRefaitTest, FolderMadeAgainWithTheSameInodeKeepsHerOtherDocument)
{
    const CasRefait& c = GetParam();
    SesDeuxDossiers(partage);
    const fs::path projet = partage / "projet";
    const fs::path document = projet / "doc.trd";
    // Read, then made again within the same second, a few ticks of the clock
    // later: only the nanoseconds of its birth tell the new folder apart,
    // however slow the machine, which at worst takes another try.
    DocumentFichier::Origine origine;
    bool revenu = false;
    for (int essai = 0; essai < 20 && !revenu; ++essai) {
        DebutDeSeconde();
        fs::remove_all(projet);
        ASSERT_NO_FATAL_FAILURE(SonDossier(partage, "projet"));
        origine = Ouvre(document);
        ASSERT_TRUE(origine.lieu.Ne.Connue);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        fs::remove_all(projet);
        ASSERT_TRUE(fs::create_directory(projet));
        ASSERT_EQ(::chown(projet.c_str(), kAlice, kAlice), 0);
        const int fd = ::open(projet.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const Naissance ne = Naissance::De(fd);
        ::close(fd);
        revenu = Etat(projet).st_ino == origine.lieu.Inode && ne.Secondes == origine.lieu.Ne.Secondes
            && ne.Nanosecondes != origine.lieu.Ne.Nanosecondes;
    }
    if (!revenu)
        GTEST_SKIP() << "the file system never gave the folder's inode number back within the second it was read";
    ASSERT_EQ(CommandeDe(kAlice, {kEquipe}, "cd " + partage.string() + " && " + c.apres), 0) << c.apres;
    SauveOuLaisse(document, origine, c.ecrit);
}

INSTANTIATE_TEST_SUITE_P(
    Dossiers, DossierRefaitTest,
    ::testing::Values(CasRefait{"HerOtherDocumentMovedIn", "mv autre/doc.trd projet/", false},
                      // The copy often gets the removed document's inode number back.
                      CasRefait{"HerOtherDocumentCopiedIn", "cp autre/doc.trd projet/", false},
                      CasRefait{"NothingAtTheName", "true", true}),
    [](const auto& info) { return std::string(info.param.name); });
