// A save writes only to the file the user chose. Other users who share a
// folder with him may put links in it: a link that was not there when the
// document was read or last saved, or that now leads elsewhere, stops the
// save; a link in a sticky folder anyone may write is followed only when it
// is the saver's own or the folder owner's. The user's own links are
// followed, save after save.
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/FichierOrdinaire.h"
#include "model/RegistreCellules.h"

#include "tests/support/AutreUtilisateur.h"
#include "tests/support/DossierSauvegarde.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Who reads the document, who changes what stands at its path meanwhile, and
// what must come of the save.
struct Scene {
    fs::path document;             // the path the user opened or chose
    uid_t sauveur = kAlice;
    bool lu = true;                // read before: the save knows where the path led
    std::string avant;             // a command run as the other user before the save
    uid_t autre = kBernard;
    std::vector<gid_t> groupesAutre;
    fs::path victime;              // a file that must stay as it is
    fs::path cible;                // where the document goes; none: its own path
    fs::path absent;               // a path the save must not make
};

struct CasLien {
    const char* name;
    Scene (*prepare)(const fs::path& racine);
    bool ecrit;   // the save goes through, to the file the path led to
};

void PrintTo(const CasLien& c, std::ostream* os) { *os << c.name; }

void Fichier(const fs::path& chemin, const char* contenu, uid_t uid, gid_t gid, mode_t mode)
{
    std::ofstream(chemin) << contenu;
    EXPECT_EQ(::chown(chemin.c_str(), uid, gid), 0) << chemin;
    EXPECT_EQ(::chmod(chemin.c_str(), mode), 0) << chemin;
}

void Dossier(const fs::path& chemin, uid_t uid, gid_t gid, mode_t mode)
{
    fs::create_directories(chemin);
    EXPECT_EQ(::chown(chemin.c_str(), uid, gid), 0) << chemin;
    EXPECT_EQ(::chmod(chemin.c_str(), mode), 0) << chemin;
}

void Lien(const fs::path& cible, const fs::path& chemin, uid_t uid)
{
    fs::create_symlink(cible, chemin);
    EXPECT_EQ(::lchown(chemin.c_str(), uid, uid), 0) << chemin;
}

// The command that puts at nom, whatever stands there, a link to cible.
std::string PlaceLien(const fs::path& cible, const fs::path& nom)
{
    return "ln -sfn " + cible.string() + " " + nom.string();
}

// Alice's private thesis, beside the folder she shares with her team.
fs::path These(const fs::path& racine)
{
    Dossier(racine / "alice", kAlice, kAlice, 0700);
    Fichier(racine / "alice" / "these.txt", "these", kAlice, kAlice, 0600);
    return racine / "alice" / "these.txt";
}

fs::path Partage(const fs::path& racine)
{
    Dossier(racine / "partage", 0, kEquipe, 02770);
    return racine / "partage";
}

fs::path DossierCollant(const fs::path& racine)
{
    Dossier(racine / "tmp", 0, 0, 01777);
    return racine / "tmp";
}

// Alice's project folder in the team's folder, with her plan.
fs::path Projet(const fs::path& racine)
{
    Dossier(Partage(racine) / "projet", kAlice, kEquipe, 02770);
    Fichier(racine / "partage" / "projet" / "plan.trd", "plan", kAlice, kEquipe, 0660);
    return racine / "partage" / "projet" / "plan.trd";
}

// The command that moves Alice's project folder aside and puts in its place a
// link to her own folder.
std::string ProjetVersAlice(const fs::path& racine)
{
    const fs::path partage = racine / "partage";
    return "mv " + (partage / "projet").string() + " " + (partage / "ancien").string() + " && ln -s "
        + (racine / "alice").string() + " " + (partage / "projet").string();
}

// A sticky folder anyone may write, root's, where a link of the given owner
// leads to Alice's plan, which she has not saved there yet.
Scene LienDansDossierCollant(const fs::path& racine, uid_t proprietaire)
{
    Scene s;
    These(racine);
    s.cible = racine / "alice" / "plan.trd";
    Fichier(s.cible, "plan", kAlice, kAlice, 0600);
    s.document = DossierCollant(racine) / "plan.trd";
    Lien(s.cible, s.document, proprietaire);
    s.lu = false;
    return s;
}

class SauvegardeLienTest : public DossierPartage, public ::testing::WithParamInterface<CasLien> {};

} // namespace

TEST_P(SauvegardeLienTest, SaveWritesOnlyTheFileTheUserChose)
{
    const CasLien& c = GetParam();
    const Scene scene = c.prepare(dossier);
    const std::string victime = scene.victime.empty() ? "" : Lu(scene.victime);
    const bool lienAvant = fs::is_symlink(scene.document);

    DocumentFichier::Origine origine;
    if (scene.lu) {
        FichierOrdinaire fichier(scene.document.string());
        ASSERT_EQ(fichier.Statut(), FichierOrdinaire::Etat::Ouvert);
        origine = {fichier.Lieu(), fichier.Droits()};
    }
    if (!scene.avant.empty()) {
        ASSERT_EQ(CommandeDe(scene.autre, scene.groupesAutre, scene.avant), 0) << scene.avant;
    }

    CTableau tableau;
    tableau.InitTableau(2, 2, 20, 80);
    tableau.SetData(0, 0, RegistreCellules::Creer(kCelNum));
    std::ostringstream document;
    CTableau(tableau).SaveTableau(document);
    // Twice: the place the first save leaves is where the second must go.
    const int statut = EnTantQue(scene.sauveur, {kEquipe}, [&] {
        for (int fois = 0; fois < 2; ++fois) {
            tableau.Modif = true;
            if (!DocumentFichier::EcrireFichier(scene.document.string(), tableau, &origine))
                return fois + 1;
        }
        return 0;
    });
    ASSERT_NE(statut, kPasDevenu);

    EXPECT_EQ(statut, c.ecrit ? 0 : 1);
    if (!scene.victime.empty()) {
        EXPECT_EQ(Lu(scene.victime), victime);
    }
    if (lienAvant) {
        EXPECT_TRUE(fs::is_symlink(scene.document)) << "the save replaced a link instead of following it";
    }
    if (!scene.absent.empty()) {
        EXPECT_FALSE(fs::exists(scene.absent)) << "the save made the file a link led to";
    }
    if (c.ecrit) {
        EXPECT_EQ(Lu(scene.cible.empty() ? scene.document : scene.cible), document.str());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dossiers, SauvegardeLienTest,
    ::testing::Values(
        // Bernard, of Alice's team, replaces her plan by a link to her thesis.
        CasLien{"DocumentSwappedForALinkInASharedFolder",
                [](const fs::path& racine) {
                    Scene s;
                    s.victime = These(racine);
                    s.document = Partage(racine) / "plan.trd";
                    Fichier(s.document, "plan", kAlice, kEquipe, 0660);
                    s.avant = PlaceLien(s.victime, s.document);
                    s.groupesAutre = {kEquipe};
                    return s;
                },
                false},
        // Alice's plan is her own link to the team's copy; Bernard points
        // that name at her thesis.
        CasLien{"OwnLinkReplacedByOneLeadingElsewhere",
                [](const fs::path& racine) {
                    Scene s;
                    s.victime = These(racine);
                    const fs::path partage = Partage(racine);
                    Fichier(partage / "copie.trd", "plan", kAlice, kEquipe, 0660);
                    s.document = partage / "plan.trd";
                    Lien("copie.trd", s.document, kAlice);
                    s.avant = PlaceLien(s.victime, s.document);
                    s.groupesAutre = {kEquipe};
                    return s;
                },
                false},
        // A folder on the way becomes a link to Alice's own folder, where a
        // file of the same name stands.
        CasLien{"FolderOnTheWaySwappedForALink",
                [](const fs::path& racine) {
                    Scene s;
                    These(racine);
                    s.victime = racine / "alice" / "plan.trd";
                    Fichier(s.victime, "plan prive", kAlice, kAlice, 0600);
                    s.document = Projet(racine);
                    s.avant = ProjetVersAlice(racine);
                    s.groupesAutre = {kEquipe};
                    return s;
                },
                false},
        // The same, to her folder where the plan has no file yet: the save
        // would make one there.
        CasLien{"FolderOnTheWaySwappedForALinkToAnotherOfHerFolders",
                [](const fs::path& racine) {
                    Scene s;
                    These(racine);
                    s.absent = racine / "alice" / "plan.trd";
                    s.document = Projet(racine);
                    s.avant = ProjetVersAlice(racine);
                    s.groupesAutre = {kEquipe};
                    return s;
                },
                false},
        // Bernard's link, in the team's folder, leads to a file Alice does
        // not have yet: her save would make it.
        CasLien{"LinkThatLeadsNowhere",
                [](const fs::path& racine) {
                    Scene s;
                    Dossier(racine / "alice", kAlice, kAlice, 0755);
                    s.absent = racine / "alice" / ".bash_login";
                    s.document = Partage(racine) / "plan.trd";
                    Lien(s.absent, s.document, kBernard);
                    s.lu = false;
                    return s;
                },
                false},
        // Her own link, left alone: saves go to the file it names.
        CasLien{"OwnLinkIsFollowedSaveAfterSave",
                [](const fs::path& racine) {
                    Scene s;
                    const fs::path partage = Partage(racine);
                    Fichier(partage / "copie.trd", "plan", kAlice, kEquipe, 0660);
                    s.document = partage / "plan.trd";
                    Lien("copie.trd", s.document, kAlice);
                    s.cible = partage / "copie.trd";
                    return s;
                },
                true},
        // In a sticky folder anyone may write, Bernard's link leads to
        // Alice's plan; she saves there for the first time.
        CasLien{"OtherUsersLinkInAStickyFolder",
                [](const fs::path& racine) {
                    Scene s = LienDansDossierCollant(racine, kBernard);
                    s.victime = s.cible;
                    return s;
                },
                false},
        CasLien{"OwnLinkInAStickyFolder", [](const fs::path& racine) { return LienDansDossierCollant(racine, kAlice); },
                true},
        CasLien{"FolderOwnersLinkInAStickyFolder",
                [](const fs::path& racine) { return LienDansDossierCollant(racine, 0); }, true},
        // A sticky folder that only the team may write: Bernard's link there
        // is followed, as the kernel would follow it.
        CasLien{"OtherUsersLinkInAStickyFolderOnlyHerTeamMayWrite",
                [](const fs::path& racine) {
                    Scene s;
                    These(racine);
                    s.cible = racine / "alice" / "plan.trd";
                    Fichier(s.cible, "plan", kAlice, kAlice, 0600);
                    Dossier(racine / "equipe", 0, kEquipe, 01770);
                    s.document = racine / "equipe" / "plan.trd";
                    Lien(s.cible, s.document, kBernard);
                    s.lu = false;
                    return s;
                },
                true},
        // In a sticky folder, Bernard's link to his own folder, where his
        // link leads to Alice's shell settings.
        CasLien{"OtherUsersLinkOnTheWayInAStickyFolder",
                [](const fs::path& racine) {
                    Scene s;
                    Dossier(racine / "alice", kAlice, kAlice, 0755);
                    s.victime = racine / "alice" / ".bashrc";
                    Fichier(s.victime, "alias ls='ls -F'", kAlice, kAlice, 0644);
                    Dossier(racine / "bernard", kBernard, kBernard, 0755);
                    Lien(s.victime, racine / "bernard" / "doc.trd", kBernard);
                    Lien(racine / "bernard", DossierCollant(racine) / "evy", kBernard);
                    s.document = racine / "tmp" / "evy" / "doc.trd";
                    s.lu = false;
                    return s;
                },
                false},
        // Bernard's link there leads to Alice's own folder.
        CasLien{"OtherUsersLinkToHerFolderInAStickyFolder",
                [](const fs::path& racine) {
                    Scene s;
                    These(racine);
                    s.victime = racine / "alice" / "notes.trd";
                    Fichier(s.victime, "notes", kAlice, kAlice, 0600);
                    Lien(racine / "alice", DossierCollant(racine) / "evx", kBernard);
                    s.document = racine / "tmp" / "evx" / "notes.trd";
                    s.lu = false;
                    return s;
                },
                false},
        CasLien{"OwnLinkOnTheWayInAStickyFolder",
                [](const fs::path& racine) {
                    Scene s;
                    These(racine);
                    s.cible = racine / "alice" / "plan.trd";
                    Fichier(s.cible, "plan", kAlice, kAlice, 0600);
                    Lien(racine / "alice", DossierCollant(racine) / "mien", kAlice);
                    s.document = racine / "tmp" / "mien" / "plan.trd";
                    // Root, who reads the scenes, would not follow it.
                    s.lu = false;
                    return s;
                },
                true},
        // Bernard removes Alice's project folder and makes one of his own,
        // which may take the same inode number, where she may write.
        CasLien{"FolderMadeAgainByAnotherUser",
                [](const fs::path& racine) {
                    Scene s;
                    s.document = Projet(racine);
                    s.avant = "cd " + (racine / "partage").string() + " && rm -rf projet && mkdir -m 2777 projet";
                    s.groupesAutre = {kEquipe};
                    return s;
                },
                false},
        // Alice makes her folder again herself: the save goes there.
        CasLien{"FolderMadeAgainByItsOwner",
                [](const fs::path& racine) {
                    Scene s;
                    s.document = Projet(racine);
                    s.avant = "cd " + (racine / "partage").string() + " && rm -rf projet && mkdir projet";
                    s.autre = kAlice;
                    s.groupesAutre = {kEquipe};
                    return s;
                },
                true},
        CasLien{"FolderMovedAsideAndMadeAgainByItsOwner",
                [](const fs::path& racine) {
                    Scene s;
                    s.document = Projet(racine);
                    s.avant = "cd " + (racine / "partage").string() + " && mv projet projet.old && mkdir projet";
                    s.autre = kAlice;
                    s.groupesAutre = {kEquipe};
                    return s;
                },
                true},
        // Root saves a document in Alice's folder after she swapped it for
        // a link to a file only root may read.
        CasLien{"RootSavesADocumentItsOwnerSwappedForALink",
                [](const fs::path& racine) {
                    Scene s;
                    Dossier(racine / "systeme", 0, 0, 0700);
                    s.victime = racine / "systeme" / "shadow";
                    Fichier(s.victime, "secret", 0, 0, 0600);
                    Dossier(racine / "alice", kAlice, kAlice, 0755);
                    s.document = racine / "alice" / "plan.trd";
                    Fichier(s.document, "plan", kAlice, kAlice, 0644);
                    s.sauveur = 0;
                    s.autre = kAlice;
                    s.avant = PlaceLien(s.victime, s.document);
                    return s;
                },
                false}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening walks the path as saving does: Bernard's link on the way in a
// sticky folder is not followed, Alice's own is.
TEST_F(DossierPartage, OpeningFollowsNoOtherUsersLinkOnTheWayInAStickyFolder)
{
    These(dossier);
    Fichier(dossier / "alice" / "plan.trd", "plan", kAlice, kAlice, 0600);
    Lien(dossier / "alice", DossierCollant(dossier) / "evx", kBernard);
    Lien(dossier / "alice", dossier / "tmp" / "mien", kAlice);
    const int etats = EnTantQue(kAlice, {}, [&] {
        FichierOrdinaire autre((dossier / "tmp" / "evx" / "plan.trd").string());
        FichierOrdinaire sien((dossier / "tmp" / "mien" / "plan.trd").string());
        return (autre.Statut() == FichierOrdinaire::Etat::Erreur && autre.Erreur() == EACCES ? 1 : 0)
            | (sien.Statut() == FichierOrdinaire::Etat::Ouvert ? 2 : 0);
    });
    EXPECT_EQ(etats, 3);
}
