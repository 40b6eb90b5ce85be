// Sauvegarder Sous... to a document of the team's folder, however spelt, while
// another member of the team moves things about there: it writes the
// document's own file or nothing, also while he keeps swapping his link
// between two targets; the very folder the document was read in, reached
// another way, takes the save.
#include "model/CTableau.h"
#include "model/DocumentFichier.h"

#include "tests/support/AutreUtilisateur.h"
#include "tests/support/DossierSauvegarde.h"
#include "tests/support/Echangeur.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>

#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The team's folder G, root's, holds Alice's folder p, which the team may
// write, with her document; her link "lien" to G stands beside G.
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
        const fs::path sien = equipe / "p";
        ASSERT_TRUE(fs::create_directory(sien));
        ASSERT_EQ(::chown(sien.c_str(), kAlice, kEquipe), 0);
        ASSERT_EQ(::chmod(sien.c_str(), 02775), 0);
        document = sien / "doc.trd";
        ASSERT_TRUE(DocumentFichier::EcrireFichier(document.string(), tableau));
        ASSERT_EQ(::chown(document.c_str(), kAlice, kEquipe), 0);
        ASSERT_EQ(::chmod(document.c_str(), 0660), 0);
        const fs::path lien = dossier / "lien";
        fs::create_directory_symlink(equipe, lien);
        ASSERT_EQ(::lchown(lien.c_str(), kAlice, kAlice), 0);
        std::string bytes;
        const DocumentFichier::Lecture lecture = DocumentFichier::Lit(document.string(), bytes);
        ASSERT_EQ(lecture.etat, DocumentFichier::Lecture::Etat::Lu);
        origine = lecture.origine;
        lu = bytes;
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
        for (const auto& entree : fs::recursive_directory_iterator(dossier)) {
            std::string quoi = "<folder>";
            if (entree.is_symlink()) {
                quoi = "-> " + fs::read_symlink(entree.path()).string();
            } else if (entree.is_regular_file()) {
                std::ostringstream s;
                s << std::ifstream(entree.path(), std::ios::binary).rdbuf();
                quoi = s.str() == "sien\n" ? "his"
                    : s.str() == lu      ? "the document read"
                    : s.str() == Octets() ? "the document saved"
                                          : "something else";
            }
            arbre[entree.path().lexically_relative(dossier).string()] = quoi;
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
    const char* lien;          // his link, swapped with autre
    const char* autre;
    const char* chemin;        // Alice's Save As, from the test's folder
};
void PrintTo(const CasCourse& c, std::ostream* os) { *os << c.nom; }

class CourseTest : public SauvegardeSous, public ::testing::WithParamInterface<CasCourse> {};

// How many times Alice tries: before the walks were one, about one try in
// thirty wrote into his folder, and one in two over his file.
constexpr int kEssais = 3000;

} // namespace

TEST_P(CourseTest, SwappingHisLinkNeverSendsTheDocumentToHim)
{
    const CasCourse& c = GetParam();
    Bernard(c.preparation);
    const auto avant = Arbre();
    Echangeur echangeur(kBernard, {kEquipe}, equipe.string(), c.lien, c.autre);
    const int sauves = SauveSous(c.chemin, kEssais);
    ASSERT_TRUE(echangeur.Tourne()) << "his links were not being swapped";
    echangeur.Arrete();
    // Each try reaches one of his links: the document's own file, now his,
    // that a save to the document's path refuses.
    EXPECT_EQ(sauves, 0) << "of " << kEssais << " tries";
    // His links stand where the last swap left them.
    auto apres = Arbre();
    for (const char* nom : {c.lien, c.autre}) {
        const std::string chemin = (fs::path("G") / nom).string();
        apres[chemin] = avant.at(chemin);
    }
    EXPECT_EQ(apres, avant);
}

INSTANTIATE_TEST_SUITE_P(
    Liens, CourseTest,
    ::testing::Values(
        // His link to a folder of his own in the place of hers.
        CasCourse{"HisLinkForHerFolder",
                  "mv p p.old && mkdir -m 2777 bx1 bx2 && ln -s \"$PWD/bx1\" p && ln -s \"$PWD/bx2\" p2", "p", "p2",
                  "G/p.old/../p/doc.trd"},
        // His link to a file of his own that anyone may write in the place
        // of the document, reached through her own link to the team's folder.
        CasCourse{"HisLinkForHerDocument",
                  "mkdir -m 2777 bx && echo sien > bx/sien1.trd && echo sien > bx/sien2.trd"
                  " && chmod 0666 bx/sien1.trd bx/sien2.trd && mv p/doc.trd p/doc.old"
                  " && ln -s \"$PWD/bx/sien1.trd\" p/doc.trd && ln -s \"$PWD/bx/sien2.trd\" p/doc2",
                  "p/doc.trd", "p/doc2", "lien/p/doc.trd"}),
    [](const auto& info) { return std::string(info.param.nom); });

namespace {

struct CasLieu {
    const char* nom;
    uid_t auteur;              // types commande in the team's folder: root or Bernard
    const char* commande;
    const char* chemin;        // Alice's Save As, from the test's folder
    const char* ecrit;         // where her document then is, saved; none: refused, nothing changed
};
void PrintTo(const CasLieu& c, std::ostream* os) { *os << c.nom; }

class LieuTest : public SauvegardeSous, public ::testing::WithParamInterface<CasLieu> {
protected:
    void TearDown() override
    {
        ::umount2((dossier / "B").c_str(), MNT_DETACH);
        SauvegardeSous::TearDown();
    }
};

} // namespace

TEST_P(LieuTest, SavesInTheFolderItWasReadInOnly)
{
    const CasLieu& c = GetParam();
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
        CasLieu{"AnotherMountOfTheTeamsFolder", 0, "mkdir ../B && mount --bind . ../B", "B/p/doc.trd",
                "G/p/doc.trd"},
        CasLieu{"HerFolderMovedWithHisLinkInItsPlace", kBernard, "mv p q && ln -s q p", "G/q/doc.trd",
                "G/q/doc.trd"},
        CasLieu{"HerFolderMovedWithHisLinkToItReachedThroughHisLink", kBernard, "mv p q && ln -s q p",
                "G/p/../p/doc.trd", "G/q/doc.trd"},
        CasLieu{"HerFolderMovedAsideForHisLink", kBernard, "mv p p.old && mkdir -m 2777 bx && ln -s \"$PWD/bx\" p",
                "G/p.old/doc.trd", "G/p.old/doc.trd"},
        // Where the path leads anywhere else, as the document's own path now
        // does, it is still refused.
        CasLieu{"HisLinkForHerFolderThroughTheMovedFolder", kBernard,
                "mv p p.old && mkdir -m 2777 bx && ln -s \"$PWD/bx\" p", "G/p.old/../p/doc.trd", nullptr},
        CasLieu{"HisLinkForHerFolderThroughHerLink", kBernard,
                "mv p p.old && mkdir -m 2777 bx && ln -s \"$PWD/bx\" p", "lien/p/doc.trd", nullptr},
        CasLieu{"HisFolderMadeAtHerFoldersPathThroughHerLink", kBernard, "mv p p.old && mkdir -m 2777 p",
                "lien/p/doc.trd", nullptr}),
    [](const auto& info) { return std::string(info.param.nom); });
