// Whoever may put a file at a document's name must not choose who reads the
// next version: when the file there is no longer the one read or last saved,
// the save grants no more than that one did, and in a sticky folder anyone
// may write, another user's file there is not replaced at all. The person's
// own new copy and another member's save of a group document still save.
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/FichierOrdinaire.h"
#include "model/RegistreCellules.h"

#include "tests/support/AutreUtilisateur.h"
#include "tests/support/DossierSauvegarde.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct CasRemplace {
    const char* name;
    mode_t dossierMode;      // root's folder, of Alice's team
    mode_t mode;             // Alice's document, of the team's group
    bool lu;                 // Alice read it: false for a Sauvegarder Sous...
    uid_t autre;             // who changes what stands at the name, and how
    const char* commande;
    uid_t sauveur;
    bool ecrit;              // the save goes through
    mode_t modeApres;        // of the file at the name afterwards
    uid_t proprietaireApres;
    bool bernardLit;
    bool sauve = false;      // Alice's document was saved again after it was read
};

void PrintTo(const CasRemplace& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> Noms(const fs::path& dossier)
{
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(dossier))
        noms.push_back(entree.path().filename().string());
    return noms;
}

class SauvegardeRemplaceeTest : public DossierPartage, public ::testing::WithParamInterface<CasRemplace> {};

} // namespace

TEST_P(SauvegardeRemplaceeTest, FileAtTheNameGrantsNoOneMoreThanTheOneReadOrSaved)
{
    const CasRemplace& c = GetParam();
    const fs::path partage = dossier / "partage";
    fs::create_directory(partage);
    ASSERT_EQ(::chown(partage.c_str(), 0, kEquipe), 0);
    ASSERT_EQ(::chmod(partage.c_str(), c.dossierMode), 0);
    const fs::path document = partage / "plan.trd";
    // Another file of Alice's, that the team may write.
    const fs::path autre = partage / "autre.trd";
    std::ofstream(autre) << "autre";
    ASSERT_EQ(::chown(autre.c_str(), kAlice, kEquipe), 0);
    ASSERT_EQ(::chmod(autre.c_str(), 0664), 0);

    CTableau tableau;
    tableau.InitTableau(2, 2, 20, 80);
    tableau.SetData(0, 0, RegistreCellules::Creer(kCelNum));
    std::ostringstream attendu;
    CTableau(tableau).SaveTableau(attendu);
    DocumentFichier::Origine origine;
    if (c.lu) {
        ASSERT_EQ(EnTantQue(kAlice, {kEquipe}, [&] {
                      tableau.Modif = true;
                      return DocumentFichier::EcrireFichier(document.string(), tableau) ? 0 : 1;
                  }),
                  0);
        ASSERT_EQ(::chmod(document.c_str(), c.mode), 0);
        FichierOrdinaire fichier(document.string());
        ASSERT_EQ(fichier.Statut(), FichierOrdinaire::Etat::Ouvert);
        origine = {fichier.Lieu(), fichier.Droits()};
        // Saved by root in this process, so that origine holds what the save
        // left; her owner, group and mode stay.
        if (c.sauve) {
            tableau.Modif = true;
            ASSERT_TRUE(DocumentFichier::EcrireFichier(document.string(), tableau, &origine));
        }
    }
    ASSERT_EQ(CommandeDe(c.autre, {kEquipe}, "cd " + partage.string() + " && " + c.commande), 0) << c.commande;
    std::string avant;
    if (!c.ecrit) {
        ASSERT_TRUE(DocumentFichier::LireFichier(document.string(), avant));
    }
    const std::vector<std::string> contenu = Noms(partage);
    // A refused save creates nothing, not even for a moment.
    const int veille = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(::inotify_add_watch(veille, partage.c_str(), IN_CREATE), 0);

    // Twice: the first save's file is what the second one compares with.
    const int statut = EnTantQue(c.sauveur, {kEquipe}, [&] {
        ::umask(022);
        for (int fois = 0; fois < 2; ++fois) {
            tableau.Modif = true;
            if (!DocumentFichier::EcrireFichier(document.string(), tableau, &origine))
                return fois + 1;
        }
        return 0;
    });
    ASSERT_NE(statut, kPasDevenu);
    EXPECT_EQ(statut, c.ecrit ? 0 : 1);

    struct stat etat {};
    ASSERT_EQ(::stat(document.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, c.modeApres);
    EXPECT_EQ(etat.st_uid, c.proprietaireApres);
    EXPECT_EQ(Lu(document), c.ecrit ? attendu.str() : avant);
    EXPECT_EQ(Lu(autre), "autre");
    const bool bernardLit = EnTantQue(kBernard, {kEquipe}, [&] {
                                const int fd = ::open(document.c_str(), O_RDONLY | O_CLOEXEC);
                                return fd >= 0 && ::close(fd) == 0 ? 0 : 1;
                            })
        == 0;
    EXPECT_EQ(bernardLit, c.bernardLit);
    if (!c.ecrit) {
        EXPECT_EQ(Noms(partage), contenu) << "a refused save left a file behind";
        alignas(inotify_event) char evenements[4096];
        EXPECT_LT(::read(veille, evenements, sizeof evenements), 0) << "a refused save created a file";
    }
    ::close(veille);
}

INSTANTIATE_TEST_SUITE_P(
    Noms, SauvegardeRemplaceeTest,
    ::testing::Values(
        // Bernard, of the team, puts an empty file of his that anyone may
        // read in the place of Alice's private plan.
        CasRemplace{"WiderFileOfAnotherMember", 02775, 0600, true, kBernard,
                    "rm -f plan.trd && touch plan.trd && chmod 0666 plan.trd", kAlice, true, 0600, kAlice, false},
        CasRemplace{"HardLinkToAnotherOfHerFiles", 02775, 0600, true, kBernard, "ln -f autre.trd plan.trd", kAlice,
                    true, 0600, kAlice, false},
        // The file last saved, not the one read, is what the next save keeps to.
        CasRemplace{"WiderFileOfAnotherMemberSinceHerLastSave", 02775, 0600, true, kBernard,
                    "rm -f plan.trd && touch plan.trd && chmod 0666 plan.trd", kAlice, true, 0600, kAlice, false, true},
        // Nothing stands at the name: the new file gives no more than any
        // new file of hers (umask 022) would, nor than the one she read.
        CasRemplace{"RemovedSinceRead", 02775, 0660, true, kBernard, "rm -f plan.trd", kAlice, true, 0640, kAlice,
                    true},
        // What works today: Bernard saved the team's plan, Alice saves it next.
        CasRemplace{"AnotherMembersSaveOfAGroupDocument", 02775, 0660, true, kBernard,
                    "cp plan.trd .copie && chmod 0660 .copie && mv .copie plan.trd", kAlice, true, 0660, kAlice, true},
        // Alice's own new copy, wider: it takes no more than the plan had.
        CasRemplace{"HerOwnWiderCopy", 02775, 0600, true, kAlice,
                    "cp plan.trd .copie && chmod 0644 .copie && mv .copie plan.trd", kAlice, true, 0600, kAlice, false},
        // A sticky folder anyone may write: Bernard's file stands at the
        // name Alice then chooses.
        CasRemplace{"OtherUsersFileInAStickyFolder", 01777, 0600, false, kBernard,
                    "touch plan.trd && chmod 0666 plan.trd", kAlice, false, 0666, kBernard, true},
        // And root saves a new document at the name Alice took first.
        CasRemplace{"RootOverAnotherUsersFileInAStickyFolder", 01777, 0600, false, kAlice,
                    "touch plan.trd && chmod 0666 plan.trd", 0, false, 0666, kAlice, true}),
    [](const auto& info) { return std::string(info.param.name); });
