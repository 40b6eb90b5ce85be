// A relative path is walked from the working folder, also from one the system
// cannot name: the kernel gives no path longer than PATH_MAX, and the C
// library, which then names the folder from the lists of those above it, is
// not let read one of them. The document is opened and saved there all the
// same, and where its path led is kept relative to that folder.
#include "model/CTableau.h"
#include "model/DocumentFichier.h"

#include "tests/support/AutreUtilisateur.h"
#include "tests/support/DossierSauvegarde.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct CasRelatif {
    const char* name;
    const char* chemin;    // from the working folder
    const char* dossier;   // where it led, as kept
};

void PrintTo(const CasRelatif& c, std::ostream* os) { *os << c.name; }

class DossierTravailTest : public DossierPartage, public ::testing::WithParamInterface<CasRelatif> {};

// What went wrong in the child, bit by bit.
enum : int {
    kNomme = 1,      // the C library named the working folder after all
    kCree = 2,       // the first save
    kLu = 4,
    kLieu = 8,       // where the path led, as kept
    kResauve = 16,   // the save from where it was read
    kRetire = 32,
    kPasFait = 64,   // the folders could not be made
};

} // namespace

TEST_P(DossierTravailTest, RelativePathOpensAndSavesFromAWorkingFolderTheSystemCannotName)
{
    const CasRelatif& c = GetParam();
    // Root's, as /home may be: Alice goes through it to her own folder, and
    // may not list it.
    const fs::path haut = dossier / "haut";
    fs::create_directory(haut);
    ASSERT_EQ(::chmod(haut.c_str(), 0711), 0);
    fs::create_directory(haut / "alice");
    ASSERT_EQ(::chown((haut / "alice").c_str(), kAlice, kAlice), 0);
    ASSERT_EQ(::chmod((haut / "alice").c_str(), 0700), 0);
    const std::string nom(249, 'p');
    const int niveaux = PATH_MAX / 250 + 2;

    CTableau tableau;
    tableau.InitTableau(1, 1, 20, 80);
    std::ostringstream attendu;
    CTableau(tableau).SaveTableau(attendu);

    // Root reads every list: Alice walks down, by relative names only, to
    // where no whole path reaches.
    const int rate = EnTantQue(kAlice, {}, [&] {
        if (::chdir((haut / "alice").c_str()) != 0)
            return int{kPasFait};
        for (int i = 0; i < niveaux; ++i) {
            if (::mkdir(nom.c_str(), 0700) != 0 || ::chdir(nom.c_str()) != 0)
                return int{kPasFait};
        }
        if (::mkdir("sous", 0700) != 0 || ::mkdir("../frere", 0700) != 0)
            return int{kPasFait};
        int rate = 0;
        char* ici = ::getcwd(nullptr, 0);
        if (ici)
            rate |= kNomme;
        std::free(ici);

        tableau.Modif = true;
        if (!DocumentFichier::EcrireFichier(c.chemin, tableau))
            rate |= kCree;
        std::string octets;
        DocumentFichier::Lecture lecture = DocumentFichier::Lit(c.chemin, octets);
        if (lecture.etat != DocumentFichier::Lecture::Etat::Lu || octets != attendu.str())
            rate |= kLu;
        if (lecture.origine.lieu.Dossier != c.dossier)
            rate |= kLieu;
        tableau.Modif = true;
        if (!DocumentFichier::EcrireFichier(c.chemin, tableau, &lecture.origine))
            rate |= kResauve;

        if (::unlink(c.chemin) != 0 || ::rmdir("sous") != 0 || ::rmdir("../frere") != 0)
            rate |= kRetire;
        for (int i = 0; i < niveaux; ++i) {
            if (::chdir("..") != 0 || ::rmdir(nom.c_str()) != 0)
                rate |= kRetire;
        }
        return rate;
    });
    ASSERT_NE(rate, kPasDevenu);
    ASSERT_NE(rate, kPasFait) << "the folders could not be made";
    if (rate == kNomme)
        GTEST_SKIP() << "this C library names the working folder without reading the folders above it";
    EXPECT_EQ(rate, 0) << "1: named, 2: new file, 4: read, 8: where it led, 16: saved again, 32: not removed";
}

INSTANTIATE_TEST_SUITE_P(
    Chemins, DossierTravailTest,
    ::testing::Values(CasRelatif{"NameInIt", "doc.trd", "."},
                      CasRelatif{"ThroughAFolderBelowAndBack", "sous/../doc.trd", "."},
                      CasRelatif{"InAFolderBelow", "sous/doc.trd", "./sous"},
                      CasRelatif{"InAFolderBesideIt", "../frere/doc.trd", "../frere"}),
    [](const auto& info) { return std::string(info.param.name); });
