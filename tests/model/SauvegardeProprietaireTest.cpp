// A save replaces the file with a new one: it must keep the old file's owner
// and group as far as the one who saves may give them, and its mode, and
// still save when it may give neither.
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/RegistreCellules.h"

#include "tests/support/DossierSauvegarde.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t kProprietaire = 1001;   // the old file's owner and group
constexpr uid_t kAutre = 1002;          // another user, in a group of his own

struct CasProprietaire {
    const char* name;
    uid_t sauveur;                 // who saves: root or kAutre
    std::vector<gid_t> groupes;    // the groups kAutre also belongs to
    mode_t mode;                   // the old file's, kept
    uid_t uid;                     // the new file's owner and group
    gid_t gid;
};

class SauvegardeProprietaireTest : public DossierSauvegarde,
                                   public ::testing::WithParamInterface<CasProprietaire> {};

} // namespace

TEST_P(SauvegardeProprietaireTest, NewFileKeepsWhatOwnerGroupAndModeItMay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to other users needs root";
    const CasProprietaire& c = GetParam();
    const fs::path chemin = dossier / "doc.trd";
    std::ofstream(chemin) << "ancien";
    ASSERT_EQ(::chown(chemin.c_str(), kProprietaire, kProprietaire), 0);
    ASSERT_EQ(::chmod(chemin.c_str(), c.mode), 0);
    // Anyone may make files in the folder, as in a shared one.
    ASSERT_EQ(::chmod(dossier.c_str(), 0777), 0);

    CTableau tableau;
    tableau.InitTableau(2, 2, 20, 80);
    tableau.SetData(1, 1, RegistreCellules::Creer(kCelNum));
    tableau.Modif = true;
    std::ostringstream attendu;
    CTableau(tableau).SaveTableau(attendu);

    const pid_t enfant = ::fork();
    ASSERT_NE(enfant, -1);
    if (enfant == 0) {
        if (c.sauveur != 0
            && (::setgroups(c.groupes.size(), c.groupes.data()) != 0 || ::setgid(c.sauveur) != 0
                || ::setuid(c.sauveur) != 0))
            ::_exit(9);
        ::_exit(DocumentFichier::EcrireFichier(chemin.string(), tableau) ? 0 : 1);
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut));
    ASSERT_NE(WEXITSTATUS(statut), 9) << "could not become the other user";
    EXPECT_EQ(WEXITSTATUS(statut), 0) << "the save failed";

    struct stat etat {};
    ASSERT_EQ(::stat(chemin.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_uid, c.uid);
    EXPECT_EQ(etat.st_gid, c.gid);
    EXPECT_EQ(etat.st_mode & 07777, c.mode);
    EXPECT_EQ(Lu(chemin), attendu.str());
    EXPECT_EQ(Contenu(), std::vector<std::string>{"doc.trd"});
}

INSTANTIATE_TEST_SUITE_P(
    Sauveurs, SauvegardeProprietaireTest,
    ::testing::Values(
        CasProprietaire{"RootKeepsOwnerAndGroup", 0, {}, 0660, kProprietaire, kProprietaire},
        // Set-id bits that a change of owner would clear.
        CasProprietaire{"RootKeepsSetIdBits", 0, {}, 06770, kProprietaire, kProprietaire},
        CasProprietaire{"GroupMemberKeepsTheGroup", kAutre, {kProprietaire}, 0660, kAutre, kProprietaire},
        CasProprietaire{"StrangerStillSaves", kAutre, {}, 0666, kAutre, kAutre}),
    [](const auto& info) { return std::string(info.param.name); });
