// Sauvegarder Sous... to a document of the team's folder, however spelt and
// through whichever mount of that folder, while another member of the team
// moves things about there: it writes the document's own file or nothing,
// also while he keeps swapping his link between two targets or moves her
// folder while the walk is in it; the very folder the document was read in,
// reached another way, takes the save.
#include "model/CTableau.h"
#include "model/DocumentFichier.h"

#include "tests/support/AutreUtilisateur.h"
#include "tests/support/DossierSauvegarde.h"
#include "tests/support/Echangeur.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The team's folder G, root's, holds Alice's folder p, which the team may
// write, with her document, and her empty folder x; her link "lien" to G
// stands beside G, reached through her links l1 -> l2 -> lien too. Root may
// bind G at B too.
class SauvegardeSous : public DossierPartage {
protected:
    void SetUp() override
    {
        DossierPartage::SetUp();
        if (IsSkipped())
            return;
        tableau.InitTableau(2, 2, 20, 80);
        equipe = dossier / "G";
        ASSERT_TRUE(fs::create_directory(equipe));
        ASSERT_EQ(::chown(equipe.c_str(), 0, kEquipe), 0);
        ASSERT_EQ(::chmod(equipe.c_str(), 02775), 0);
        for (const char* sien : {"p", "x"}) {
            ASSERT_TRUE(fs::create_directory(equipe / sien));
            ASSERT_EQ(::chown((equipe / sien).c_str(), kAlice, kEquipe), 0);
            ASSERT_EQ(::chmod((equipe / sien).c_str(), 02775), 0);
        }
        const fs::path fichier = equipe / "p" / "doc.trd";
        ASSERT_TRUE(DocumentFichier::EcrireFichier(fichier.string(), tableau));
        ASSERT_EQ(::chown(fichier.c_str(), kAlice, kEquipe), 0);
        ASSERT_EQ(::chmod(fichier.c_str(), 0660), 0);
        const fs::path lien = dossier / "lien";
        fs::create_directory_symlink(equipe, lien);
        fs::create_directory_symlink("lien", dossier / "l2");
        fs::create_directory_symlink("l2", dossier / "l1");
        for (const char* sien : {"lien", "l2", "l1"})
            ASSERT_EQ(::lchown((dossier / sien).c_str(), kAlice, kAlice), 0);
    }
    void TearDown() override
    {
        ::umount2((dossier / "B").c_str(), MNT_DETACH);
        DossierPartage::TearDown();
    }

    // Alice reads her document through chemin, from the test's folder: each
    // test does so first.
    void Ouvre(const char* chemin)
    {
        document = dossier / chemin;
        std::string bytes;
        const DocumentFichier::Lecture lecture = DocumentFichier::Lit(document.string(), bytes);
        ASSERT_EQ(lecture.etat, DocumentFichier::Lecture::Etat::Lu) << chemin;
        origine = lecture.origine;
        lu = bytes;
    }

    // Root binds the team's folder at B, beside it.
    void LieAilleurs()
    {
        const fs::path ailleurs = dossier / "B";
        ASSERT_TRUE(fs::create_directory(ailleurs));
        ASSERT_EQ(::mount(equipe.c_str(), ailleurs.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    }

    // What Bernard types in the team's folder.
    void Bernard(const std::string& commande)
    {
        ASSERT_EQ(CommandeDe(kBernard, {kEquipe}, "cd " + equipe.string() + " && " + commande), 0) << commande;
    }

    // Alice's Save As to chemin, from the test's folder, tried fois times in
    // one process of hers; how many saved, -1 when she could not try.
    int SauveSous(const std::string& chemin, int fois = 1)
    {
        // Counted where her process, which cannot hand back more than an
        // exit code, and this one both see it.
        void* partage = ::mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (partage == MAP_FAILED)
            return -1;
        int* sauves = static_cast<int*>(partage);
        *sauves = 0;
        const int statut = EnTantQue(kAlice, {kEquipe}, [&] {
            for (int i = 0; i < fois; ++i) {
                DocumentFichier::Origine copie = origine;
                tableau.Modif = true;
                *sauves += DocumentFichier::EcrireFichierSous((dossier / chemin).string(), document.string(),
                                                              tableau, copie);
            }
            return 0;
        });
        const int n = statut == 0 ? *sauves : -1;
        ::munmap(partage, sizeof(int));
        return n;
    }

    // Every name under the test's folder, with a link's target or whether
    // a file is his ("sien"), the document as read, as saved, or else.
    std::map<std::string, std::string> Arbre() const
    {
        std::map<std::string, std::string> arbre;
        for (auto entree = fs::recursive_directory_iterator(dossier); entree != fs::recursive_directory_iterator();
             ++entree) {
            // The other mount shows G again.
            if (entree->path() == dossier / "B") {
                entree.disable_recursion_pending();
                continue;
            }
            std::string quoi = "<folder>";
            if (entree->is_symlink()) {
                quoi = "-> " + fs::read_symlink(entree->path()).string();
            } else if (entree->is_regular_file()) {
                std::ostringstream s;
                s << std::ifstream(entree->path(), std::ios::binary).rdbuf();
                quoi = s.str() == "sien\n" ? "his"
                    : s.str() == lu      ? "the document read"
                    : s.str() == Octets() ? "the document saved"
                                          : "something else";
            }
            arbre[entree->path().lexically_relative(dossier).string()] = quoi;
        }
        return arbre;
    }

    std::string Octets() const
    {
        std::ostringstream s;
        CTableau(tableau).SaveTableau(s);
        return s.str();
    }

    CTableau tableau;
    fs::path equipe, document;
    DocumentFichier::Origine origine;
    std::string lu;
};

struct CasCourse {
    const char* nom;
    const char* preparation;   // what Bernard types in the team's folder first
    const char* lien;          // his name, exchanged with autre
    const char* autre;
    const char* chemin;        // Alice's Save As, from the test's folder
    const char* document = "G/p/doc.trd";   // where she read her document, before he typed anything
};
void PrintTo(const CasCourse& c, std::ostream* os) { *os << c.nom; }

class CourseTest : public SauvegardeSous, public ::testing::WithParamInterface<CasCourse> {};

// His link to a folder of his own in the place of hers, and another.
constexpr const char* kSonLienDossier =
    "mv p p.old && mkdir -m 2777 bx1 bx2 && ln -s \"$PWD/bx1\" p && ln -s \"$PWD/bx2\" p2";
// His link to a file of his own that anyone may write in the place of her
// document, and another.
constexpr const char* kSonLienFichier =
    "mkdir -m 2777 bx && echo sien > bx/sien1.trd && echo sien > bx/sien2.trd"
    " && chmod 0666 bx/sien1.trd bx/sien2.trd && mv p/doc.trd p/doc.old"
    " && ln -s \"$PWD/bx/sien1.trd\" p/doc.trd && ln -s \"$PWD/bx/sien2.trd\" p/doc2";

// How many times Alice tries: before the walks were one, about one try in
// thirty wrote into his folder, and one in two over his file; through
// another mount, once the walks were one, about one in two hundred.
constexpr int kEssais = 3000;

} // namespace

TEST_P(CourseTest, SwappingHisLinkNeverSendsTheDocumentToHim)
{
    const CasCourse& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LieAilleurs());
    ASSERT_NO_FATAL_FAILURE(Ouvre(c.document));
    Bernard(c.preparation);
    const auto avant = Arbre();
    struct stat premier {};
    ASSERT_EQ(::lstat((equipe / c.lien).c_str(), &premier), 0);
    Echangeur echangeur(kBernard, {kEquipe}, equipe.string(), c.lien, c.autre);
    const int sauves = SauveSous(c.chemin, kEssais);
    ASSERT_TRUE(echangeur.Tourne()) << "his names were not being exchanged";
    echangeur.Arrete();
    // Each try reaches one of his links, or her folder while he moves it:
    // the document's own file, now his, that a save to the document's path
    // refuses, or a path that led elsewhere while it was walked.
    EXPECT_EQ(sauves, 0) << "of " << kEssais << " tries";
    // His names go back where they stood, and nothing else changed.
    struct stat dernier {};
    ASSERT_EQ(::lstat((equipe / c.lien).c_str(), &dernier), 0);
    if (dernier.st_ino != premier.st_ino) {
        ASSERT_EQ(::renameat2(AT_FDCWD, (equipe / c.lien).c_str(), AT_FDCWD, (equipe / c.autre).c_str(),
                              RENAME_EXCHANGE),
                  0);
    }
    EXPECT_EQ(Arbre(), avant);
}

INSTANTIATE_TEST_SUITE_P(
    Liens, CourseTest,
    ::testing::Values(
        CasCourse{"HisLinkForHerFolder", kSonLienDossier, "p", "p2", "G/p.old/../p/doc.trd"},
        CasCourse{"HisLinkForHerFolderThroughAnotherMount", kSonLienDossier, "p", "p2", "B/p.old/../p/doc.trd"},
        CasCourse{"HisLinkForHerFolderReadThroughAnotherMount", kSonLienDossier, "p", "p2", "G/p.old/../p/doc.trd",
                  "B/p/doc.trd"},
        // His folders, exchanged in the place of hers: the folder found at
        // the name first is the one both walks go on in.
        CasCourse{"HisFolderForHerFolderThroughAnotherMount", "mv p p.old && mkdir -m 2777 p p2", "p", "p2",
                  "B/p.old/../p/doc.trd"},
        // Reached through her own link to the team's folder.
        CasCourse{"HisLinkForHerDocument", kSonLienFichier, "p/doc.trd", "p/doc2", "lien/p/doc.trd"},
        CasCourse{"HisLinkForHerDocumentThroughAnotherMount", kSonLienFichier, "p/doc.trd", "p/doc2", "B/p/doc.trd"},
        CasCourse{"HisLinkForHerDocumentReadThroughAnotherMount", kSonLienFichier, "p/doc.trd", "p/doc2",
                  "G/p/doc.trd", "B/p/doc.trd"},
        // Her folder, moved aside for his link to bx, exchanged with a folder
        // of his in H, beside his link to by: "p.old/.." is G or H by turns,
        // and "G/p.old/../p" names her document's path, his link to bx.
        CasCourse{"HerFolderMovedIntoHisWhileWalked",
                  "mv p p.old && mkdir -m 2777 bx by H H/p.old && ln -s \"$PWD/bx\" p && ln -s \"$PWD/by\" H/p",
                  "p.old", "H/p.old", "G/p.old/../p/doc.trd"},
        // The same, her document read through her folder x, which he moves:
        // where its path leads cannot be told while he does.
        CasCourse{"HerDocumentReadThroughAFolderHeMoves",
                  "mv p p.old && mkdir -m 2777 bx by H H/x && ln -s \"$PWD/bx\" p && ln -s \"$PWD/by\" H/p", "x",
                  "H/x", "G/p/doc.trd", "G/x/../p/doc.trd"}),
    [](const auto& info) { return std::string(info.param.nom); });

namespace {

struct CasLieu {
    const char* nom;
    uid_t auteur;              // types commande in the team's folder: root, Alice or Bernard
    const char* commande;
    const char* chemin;        // Alice's Save As, from the test's folder
    const char* ecrit;         // where her document then is, saved; none: refused, nothing changed
    const char* document = "G/p/doc.trd";   // where she read it
};
void PrintTo(const CasLieu& c, std::ostream* os) { *os << c.nom; }

class LieuTest : public SauvegardeSous, public ::testing::WithParamInterface<CasLieu> {};

// His chain of links c1 -> ... -> cn in the team's folder, n set before, that
// ends at what $fin names: with one more link in the place of hers, "G/p"
// goes through n + 1 links, and "l1/p" through three more.
#define SA_CHAINE \
    " && ln -s \"$fin\" c$n && while [ $n -gt 1 ]; do ln -s c$n c$((n - 1)); n=$((n - 1)); done"
// His chain in the place of her folder, ending at a folder of his.
#define SA_CHAINE_DOSSIER "mv p p.old && mkdir -m 2777 bx && fin=$PWD/bx" SA_CHAINE " && ln -s c1 p"
// His chain in the place of her document, ending at a file of his that
// anyone may write.
#define SA_CHAINE_FICHIER                                                                                    \
    "mkdir -m 2777 bx && echo sien > bx/sien.trd && chmod 0666 bx/sien.trd && mv p/doc.trd p/doc.old"        \
    " && fin=$PWD/bx/sien.trd" SA_CHAINE " && ln -s ../c1 p/doc.trd"

} // namespace

TEST_P(LieuTest, SavesInTheFolderItWasReadInOnly)
{
    const CasLieu& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(LieAilleurs());
    ASSERT_NO_FATAL_FAILURE(Ouvre(c.document));
    ASSERT_EQ(CommandeDe(c.auteur, {kEquipe}, "cd " + equipe.string() + " && " + c.commande), 0) << c.commande;
    const auto avant = Arbre();
    tableau.InitTableau(3, 3, 20, 80);
    const int sauves = SauveSous(c.chemin);
    if (c.ecrit) {
        EXPECT_EQ(sauves, 1);
        EXPECT_EQ(Arbre()[c.ecrit], "the document saved");
    } else {
        EXPECT_EQ(sauves, 0);
        EXPECT_EQ(Arbre(), avant);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lieux, LieuTest,
    ::testing::Values(
        CasLieu{"AnotherMountOfTheTeamsFolder", 0, "true", "B/p/doc.trd", "G/p/doc.trd"},
        CasLieu{"HerFolderMovedWithHisLinkInItsPlace", kBernard, "mv p q && ln -s q p", "G/q/doc.trd",
                "G/q/doc.trd"},
        CasLieu{"HerFolderMovedWithHisLinkToItReachedThroughHisLink", kBernard, "mv p q && ln -s q p",
                "G/p/../p/doc.trd", "G/q/doc.trd"},
        CasLieu{"HerFolderMovedAsideForHisLink", kBernard, "mv p p.old && mkdir -m 2777 bx && ln -s \"$PWD/bx\" p",
                "G/p.old/doc.trd", "G/p.old/doc.trd"},
        // Made again by her, empty, as a save to the document's path takes it,
        // whichever mount the path goes through.
        CasLieu{"HerFolderMadeAgainThroughAnotherMount", kAlice, "mv p p.gone && mkdir p", "B/p/doc.trd",
                "G/p/doc.trd"},
        CasLieu{"HerFolderMadeAgainReadThroughAnotherMount", kAlice, "mv p p.gone && mkdir p", "G/p/doc.trd",
                "G/p/doc.trd", "B/p/doc.trd"},
        // Where the path leads anywhere else, as the document's own path now
        // does, it is still refused.
        CasLieu{"HisLinkForHerFolderThroughTheMovedFolder", kBernard,
                "mv p p.old && mkdir -m 2777 bx && ln -s \"$PWD/bx\" p", "G/p.old/../p/doc.trd", nullptr},
        CasLieu{"HisLinkForHerFolderThroughHerLink", kBernard,
                "mv p p.old && mkdir -m 2777 bx && ln -s \"$PWD/bx\" p", "lien/p/doc.trd", nullptr},
        CasLieu{"HisFolderMadeAtHerFoldersPathThroughHerLink", kBernard, "mv p p.old && mkdir -m 2777 p",
                "lien/p/doc.trd", nullptr},
        // His relative link leads to his folder through whichever mount it
        // is read in: the two paths are told the same by their folders.
        CasLieu{"HisRelativeLinkForHerFolderThroughAnotherMount", kBernard,
                "mv p p.old && mkdir -m 2777 bx && ln -s bx p", "B/p/doc.trd", nullptr},
        // Her folder given to him: no longer the place she read it in.
        CasLieu{"HerFolderGivenToHimThroughHerLink", 0, "chown 1002 p", "lien/p/doc.trd", nullptr},
        // Read through her link, which now leads elsewhere; her folder made
        // again holds his file that anyone may read and write. The folder's
        // own path is where the document's path led: held to a save's rules,
        // which leave his file alone, instead of taking its rights.
        CasLieu{"HisFileInHerFolderMadeAgainAfterHerLinkMoved", 0,
                "mkdir ../ailleurs && ln -sfn ailleurs ../lien && mv p p.old && mkdir -m 2775 p"
                " && chown 1001:1005 p && echo sien > p/doc.trd && chown 1002:1002 p/doc.trd"
                " && chmod 0666 p/doc.trd",
                "G/p/doc.trd", nullptr, "lien/p/doc.trd"},
        // Read through her three links, his chain in the place of her folder
        // or of her document: "G/p/doc.trd" goes through 38 to 40 links, as
        // many as the kernel follows, and the document's own path through
        // 41 to 43. Still her document's path, however many links it takes.
        CasLieu{"HisChainOf38ForHerFolderReadThroughHerLinks", kBernard, "n=37 && " SA_CHAINE_DOSSIER,
                "G/p/doc.trd", nullptr, "l1/p/doc.trd"},
        CasLieu{"HisChainOf39ForHerFolderReadThroughHerLinks", kBernard, "n=38 && " SA_CHAINE_DOSSIER,
                "G/p/doc.trd", nullptr, "l1/p/doc.trd"},
        CasLieu{"HisChainOf40ForHerFolderReadThroughHerLinks", kBernard, "n=39 && " SA_CHAINE_DOSSIER,
                "G/p/doc.trd", nullptr, "l1/p/doc.trd"},
        CasLieu{"HisChainOf40ForHerFolderThroughAnotherMount", kBernard, "n=39 && " SA_CHAINE_DOSSIER,
                "B/p/doc.trd", nullptr, "l1/p/doc.trd"},
        CasLieu{"HisChainOf38ForHerDocumentReadThroughHerLinks", kBernard, "n=37 && " SA_CHAINE_FICHIER,
                "G/p/doc.trd", nullptr, "l1/p/doc.trd"},
        CasLieu{"HisChainOf40ForHerDocumentReadThroughHerLinks", kBernard, "n=39 && " SA_CHAINE_FICHIER,
                "G/p/doc.trd", nullptr, "l1/p/doc.trd"},
        // While his chain stands, wherever her document's path does not lead
        // takes the save: her folder where it now stands, however spelt, her
        // other folder, her folder beside his chain.
        CasLieu{"HerFolderAsideFromHisChain", kBernard, "n=39 && " SA_CHAINE_DOSSIER, "G/p.old/doc.trd",
                "G/p.old/doc.trd", "l1/p/doc.trd"},
        CasLieu{"HerFolderAsideFromHisChainThroughHerLinks", kBernard, "n=39 && " SA_CHAINE_DOSSIER,
                "l1/p.old/doc.trd", "G/p.old/doc.trd", "l1/p/doc.trd"},
        CasLieu{"HerOtherFolderWhileHisChainStands", kBernard, "n=39 && " SA_CHAINE_DOSSIER, "l1/x/doc.trd",
                "G/x/doc.trd", "l1/p/doc.trd"},
        CasLieu{"HerFolderBesideHisChainForHerDocument", kBernard, "n=39 && " SA_CHAINE_FICHIER,
                "l1/p/autre.trd", "G/p/autre.trd", "l1/p/doc.trd"},
        // Her own links made a loop: her document's path leads nowhere, and
        // the save goes where she chose.
        CasLieu{"HerLinksMadeALoop", 0, "ln -sfn l1 ../lien", "G/x/doc.trd", "G/x/doc.trd", "l1/p/doc.trd"}),
    [](const auto& info) { return std::string(info.param.nom); });
