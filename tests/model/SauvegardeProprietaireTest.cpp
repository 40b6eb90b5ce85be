// A save replaces the file with a new one: it must keep the old file's owner
// and group as far as the one who saves may give them, and its mode, and
// still save when it may give neither; a group it cannot keep gets nothing,
// and no set-id bit is carried over.
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/RegistreCellules.h"

#include "tests/support/AclOctets.h"
#include "tests/support/AutreUtilisateur.h"
#include "tests/support/DossierSauvegarde.h"
#include "tests/support/RefusAppel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct CasProprietaire {
    const char* name;
    uid_t ancienUid;               // the old file's owner and group
    gid_t ancienGid;
    mode_t ancienMode;
    uid_t sauveur;                 // who saves: root or another user
    std::vector<gid_t> groupes;    // the groups he also belongs to
    uid_t uid;                     // the new file's owner, group, mode and ACL
    gid_t gid;
    mode_t mode;
    std::string acl;
};

void PrintTo(const CasProprietaire& c, std::ostream* os) { *os << c.name; }

class SauvegardeProprietaireTest : public DossierPartage,
                                   public ::testing::WithParamInterface<CasProprietaire> {};

} // namespace

TEST_P(SauvegardeProprietaireTest, NewFileKeepsWhatOwnerGroupAndModeItMay)
{
    const CasProprietaire& c = GetParam();
    const fs::path chemin = dossier / "doc.trd";
    std::ofstream(chemin) << "ancien";
    ASSERT_EQ(::chown(chemin.c_str(), c.ancienUid, c.ancienGid), 0);
    ASSERT_EQ(::chmod(chemin.c_str(), c.ancienMode), 0);
    // Anyone may make files in the folder, as in a shared one.
    ASSERT_EQ(::chmod(dossier.c_str(), 0777), 0);

    CTableau tableau;
    tableau.InitTableau(2, 2, 20, 80);
    tableau.SetData(1, 1, RegistreCellules::Creer(kCelNum));
    tableau.Modif = true;
    std::ostringstream attendu;
    CTableau(tableau).SaveTableau(attendu);

    const int statut = EnTantQue(c.sauveur, c.groupes, [&] {
        return DocumentFichier::EcrireFichier(chemin.string(), tableau) ? 0 : 1;
    });
    ASSERT_NE(statut, kPasDevenu) << "could not become the other user";
    EXPECT_EQ(statut, 0) << "the save failed";

    struct stat etat {};
    ASSERT_EQ(::stat(chemin.c_str(), &etat), 0);
    EXPECT_EQ(etat.st_uid, c.uid);
    EXPECT_EQ(etat.st_gid, c.gid);
    EXPECT_EQ(etat.st_mode & 07777, c.mode);
    EXPECT_EQ(Attribut(chemin, kAclAcces), c.acl);
    EXPECT_EQ(Lu(chemin), attendu.str());
    EXPECT_EQ(Contenu(), std::vector<std::string>{"doc.trd"});
}

INSTANTIATE_TEST_SUITE_P(
    Sauveurs, SauvegardeProprietaireTest,
    ::testing::Values(
        CasProprietaire{"RootKeepsOwnerAndGroup", kAlice, kAlice, 0660, 0, {}, kAlice, kAlice, 0660, ""},
        CasProprietaire{"SetIdBitsAreNotCopied", kAlice, kAlice, 06770, 0, {}, kAlice, kAlice, 0770, ""},
        // The file becomes the saver's: Alice keeps her rights through her
        // group, and needs no entry of her own.
        CasProprietaire{"GroupMemberKeepsTheGroup", kAlice, kAlice, 0660, kBernard, {kAlice}, kBernard, kAlice, 0660,
                        ""},
        // In his group, which gets nothing; Alice keeps hers as one of the
        // others.
        CasProprietaire{"StrangerSavesButHisGroupGetsNothing", kAlice, kAlice, 0666, kBernard, {}, kBernard, kBernard,
                        0606, ""},
        CasProprietaire{"OwnerOutsideTheGroupClearsTheGroupsBits", kAlice, kWwwData, 0640, kAlice, {}, kAlice, kAlice,
                        0600, ""},
        // Bernard, of her group, may write her document but not read it:
        // the file, now his, lets him read it no more than before, and
        // Alice keeps her rights by name.
        CasProprietaire{"NewOwnerGetsNoMoreThanHeHad", kAlice, kAlice, 0620, kBernard, {kAlice}, kBernard, kAlice, 0260,
                        Acl().Proprietaire(2).Utilisateur(kAlice, 6).Groupe(2).Masque(6).Autres(0).s}),
    [](const auto& info) { return std::string(info.param.name); });

// Killed as it first gives the temporary rights, a save by Bernard, of
// Alice's group, leaves the temporary as it then was: his alone still, and
// already of her group, for which the rights to come are meant rather than
// for his own.
TEST_F(DossierPartage, TemporaryTakesItsGroupBeforeAnyRights)
{
    const fs::path chemin = dossier / "doc.trd";
    std::ofstream(chemin) << "ancien";
    ASSERT_EQ(::chown(chemin.c_str(), kAlice, kAlice), 0);
    ASSERT_EQ(::chmod(chemin.c_str(), 0660), 0);
    ASSERT_EQ(::chmod(dossier.c_str(), 0777), 0);

    CTableau tableau;
    tableau.InitTableau(2, 2, 20, 80);
    tableau.Modif = true;
    const int statut = EnTantQue(kBernard, {kAlice}, [&] {
        if (!TueAuxAppels({__NR_fchmod, __NR_fsetxattr}))
            return 8;
        return DocumentFichier::EcrireFichier(chemin.string(), tableau) ? 0 : 1;
    });
    ASSERT_EQ(statut, -1) << "the save was not stopped as it gave rights";

    const std::vector<std::string> noms = Contenu();
    ASSERT_EQ(noms.size(), 2u);
    ASSERT_EQ(noms[1], "doc.trd");
    const fs::path temporaire = dossier / noms[0];
    struct stat etat {};
    ASSERT_EQ(::stat(temporaire.c_str(), &etat), 0) << temporaire;
    EXPECT_EQ(etat.st_uid, kBernard);
    EXPECT_EQ(etat.st_gid, kAlice);
    EXPECT_EQ(etat.st_mode & 07777, 0600u);
    EXPECT_EQ(Lu(chemin), "ancien");
}
