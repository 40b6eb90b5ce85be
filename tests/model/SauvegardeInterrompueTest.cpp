#include "model/CCelNum.h"
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/RegistreCellules.h"

#include "tests/support/AutreUtilisateur.h"
#include "tests/support/DossierSauvegarde.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A document of some hundred kilobytes, so that a save takes long enough to be
// interrupted at many different points.
void Remplir(CTableau& tableau, int facteur)
{
    tableau.InitTableau(500, 50, 20, 80);
    for (int rangee = 0; rangee < 500; rangee += 2) {
        for (int colonne = 0; colonne < 50; ++colonne) {
            const int numero = rangee * 50 + colonne;
            auto cellule = RegistreCellules::Creer(kCelNum);
            cellule->SetTexte("=" + std::to_string(numero) + "*" + std::to_string(facteur), 0);
            cellule->SetValNum(numero * facteur, 0);
            tableau.SetData(rangee, colonne, cellule);
        }
    }
    tableau.Modif = true;
}

std::string Octets(CTableau& tableau)
{
    std::ostringstream out;
    EXPECT_TRUE(tableau.SaveTableau(out));
    return out.str();
}

using SauvegardeInterrompue = DossierSauvegarde;

} // namespace

// A save killed at any moment leaves at the path either the whole document it
// replaced or the whole new one, never a mix or a cut file.
TEST_F(SauvegardeInterrompue, KilledSaveLeavesTheWholeOldOrTheWholeNewDocument)
{
    CTableau documents[2];
    Remplir(documents[0], 1);
    Remplir(documents[1], 2);
    const std::string octets[2] = {Octets(documents[0]), Octets(documents[1])};
    ASSERT_TRUE(octets[0] != octets[1]);

    const fs::path chemin = dossier / "doc.trd";
    const auto debut = std::chrono::steady_clock::now();
    ASSERT_TRUE(DocumentFichier::EcrireFichier(chemin.string(), documents[0]));
    const auto duree = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - debut);

    std::mt19937 hasard(20261214);
    // Up to twice one save at first; then a save that outran its kill
    // shortens the waits and a cut one lengthens them, so that about half are
    // cut whatever the machine's load does meanwhile.
    double borne = static_cast<double>(duree.count()) * 2 + 200;
    int present = 0;
    int interrompues = 0;
    for (int tour = 0; tour < 300; ++tour) {
        const int nouveau = 1 - present;
        const pid_t enfant = ::fork();
        ASSERT_NE(enfant, -1);
        if (enfant == 0) {
            documents[nouveau].Modif = true;
            ::_exit(DocumentFichier::EcrireFichier(chemin.string(), documents[nouveau]) ? 0 : 1);
        }
        // One save in ten runs to its end, whatever the machine's load.
        const bool tuer = tour % 10 != 9;
        if (tuer) {
            const double attente = std::uniform_real_distribution<double>(0, borne)(hasard);
            std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(attente)));
            ::kill(enfant, SIGKILL);
        }
        int statut = 0;
        ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
        ASSERT_TRUE(WIFSIGNALED(statut) || (WIFEXITED(statut) && WEXITSTATUS(statut) == 0)) << tour;
        if (WIFSIGNALED(statut))
            ++interrompues;
        if (tuer)
            borne = WIFSIGNALED(statut) ? borne * 1.1 : std::max(borne * 0.9, 1.0);

        std::string lu;
        ASSERT_TRUE(DocumentFichier::LireFichier(chemin.string(), lu)) << tour;
        if (lu == octets[nouveau]) {
            present = nouveau;
        } else {
            ASSERT_TRUE(tuer) << "a finished save left the old document, tour " << tour;
            ASSERT_EQ(lu.size(), octets[present].size()) << "tour " << tour;
            ASSERT_TRUE(lu == octets[present]) << "tour " << tour;
        }
    }
    EXPECT_GT(interrompues, 100);
}

namespace {

// Sets the time a file was last written, of a link itself rather than of
// what it names.
void Date(const fs::path& chemin, time_t quand)
{
    const timespec temps[2] = {{quand, 0}, {quand, 0}};
    EXPECT_EQ(::utimensat(AT_FDCWD, chemin.c_str(), temps, AT_SYMLINK_NOFOLLOW), 0) << chemin;
}

constexpr time_t kDeuxHeures = 2 * 60 * 60;
constexpr time_t kMinute = 60;

std::vector<std::string> Temporaires(const fs::path& dossier)
{
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(dossier)) {
        if (entree.path().filename().string().front() == '.')
            noms.push_back(entree.path().filename().string());
    }
    return noms;
}

enum class Genre { Fichier, Lien, Dossier };

struct CasTemporaire {
    const char* name;
    std::string document;   // the name of the document saved
    std::string entree;     // what stands beside it
    Genre genre;
    time_t age;             // untouched for so many seconds
    bool retire;
    bool autre = false;     // another user's file
};

void PrintTo(const CasTemporaire& c, std::ostream* os) { *os << c.name; }

const std::string kNomLong(210, 'n');

class TemporaireAbandonneTest : public DossierSauvegarde, public ::testing::WithParamInterface<CasTemporaire> {};

} // namespace

// A save removes the temporaries its own killed saves left, and nothing else:
// not one a save still running may be writing, not another document's, not
// a name that only looks like one, not a link or a folder.
TEST_P(TemporaireAbandonneTest, SaveRemovesOnlyItsOwnOldTemporaries)
{
    const CasTemporaire& c = GetParam();
    const fs::path entree = dossier / c.entree;
    const fs::path cible = dossier / "cible";
    switch (c.genre) {
    case Genre::Fichier:
        std::ofstream(entree) << "reste";
        break;
    case Genre::Lien:
        std::ofstream(cible) << "reste";
        Date(cible, ::time(nullptr) - kDeuxHeures);
        fs::create_symlink(cible, entree);
        break;
    case Genre::Dossier:
        fs::create_directory(entree);
        break;
    }
    if (c.autre) {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a file to another user needs root";
        ASSERT_EQ(::chown(entree.c_str(), kBernard, kBernard), 0);
    }
    if (c.age > 0)
        Date(entree, ::time(nullptr) - c.age);

    CTableau tableau;
    Remplir(tableau, 1);
    ASSERT_TRUE(DocumentFichier::EcrireFichier((dossier / c.document).string(), tableau));
    EXPECT_EQ(fs::exists(fs::symlink_status(entree)), !c.retire);
    if (c.genre == Genre::Lien) {
        EXPECT_TRUE(fs::exists(cible));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Noms, TemporaireAbandonneTest,
    ::testing::Values(
        CasTemporaire{"OldTemporary", "doc.trd", ".doc.trd.0123456789abcdef~", Genre::Fichier, kDeuxHeures, true},
        CasTemporaire{"RecentTemporary", "doc.trd", ".doc.trd.0123456789abcdef~", Genre::Fichier, 0, false},
        CasTemporaire{"UntouchedForLessThanAnHour", "doc.trd", ".doc.trd.0123456789abcdef~", Genre::Fichier,
                      50 * kMinute, false},
        CasTemporaire{"UntouchedForJustOverAnHour", "doc.trd", ".doc.trd.0123456789abcdef~", Genre::Fichier,
                      61 * kMinute, true},
        CasTemporaire{"OtherDocument", "doc.trd", ".autre.trd.0123456789abcdef~", Genre::Fichier, kDeuxHeures, false},
        CasTemporaire{"OtherDocumentOfTheSameLength", "doc.trd", ".dac.trd.0123456789abcdef~", Genre::Fichier,
                      kDeuxHeures, false},
        CasTemporaire{"DocumentWhoseNameStartsLikeIt", "doc.trd", ".doc.trd.bak.0123456789abcdef~", Genre::Fichier,
                      kDeuxHeures, false},
        CasTemporaire{"UpperCaseDigits", "doc.trd", ".doc.trd.0123456789ABCDEF~", Genre::Fichier, kDeuxHeures, false},
        CasTemporaire{"FifteenDigits", "doc.trd", ".doc.trd.0123456789abcde~", Genre::Fichier, kDeuxHeures, false},
        CasTemporaire{"SeventeenDigits", "doc.trd", ".doc.trd.0123456789abcdef0~", Genre::Fichier, kDeuxHeures, false},
        CasTemporaire{"NoTilde", "doc.trd", ".doc.trd.0123456789abcdef", Genre::Fichier, kDeuxHeures, false},
        CasTemporaire{"DigitInsteadOfTheTilde", "doc.trd", ".doc.trd.0123456789abcdef0", Genre::Fichier, kDeuxHeures,
                      false},
        CasTemporaire{"NotHidden", "doc.trd", "doc.trd.0123456789abcdef~", Genre::Fichier, kDeuxHeures, false},
        CasTemporaire{"Link", "doc.trd", ".doc.trd.0123456789abcdef~", Genre::Lien, kDeuxHeures, false},
        CasTemporaire{"Folder", "doc.trd", ".doc.trd.0123456789abcdef~", Genre::Dossier, kDeuxHeures, false},
        // A name cut in the temporary's is shared by every document it starts.
        CasTemporaire{"CutName", kNomLong, "." + kNomLong.substr(0, 200) + ".0123456789abcdef~", Genre::Fichier,
                      kDeuxHeures, false},
        // A name of the cut length starts the temporaries of every longer one.
        CasTemporaire{"NameOfTheCutLength", kNomLong.substr(0, 200),
                      "." + kNomLong.substr(0, 200) + ".0123456789abcdef~", Genre::Fichier, kDeuxHeures, false},
        // Run by root, the save removes only what root's own saves left.
        CasTemporaire{"AnotherUsersTemporary", "doc.trd", ".doc.trd.0123456789abcdef~", Genre::Fichier, kDeuxHeures,
                      false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Saves killed once their temporary exists leave it behind; once those are
// old, the next save that succeeds removes them all.
TEST_F(SauvegardeInterrompue, NextSaveRemovesWhatKilledSavesLeft)
{
    CTableau document;
    Remplir(document, 1);
    const fs::path chemin = dossier / "doc.trd";
    ASSERT_TRUE(DocumentFichier::EcrireFichier(chemin.string(), document));

    for (int tour = 0; tour < 200 && Temporaires(dossier).size() < 3; ++tour) {
        const pid_t enfant = ::fork();
        ASSERT_NE(enfant, -1);
        if (enfant == 0) {
            document.Modif = true;
            ::_exit(DocumentFichier::EcrireFichier(chemin.string(), document) ? 0 : 1);
        }
        // Killed as soon as its temporary shows, unless it finished first.
        const size_t avant = Temporaires(dossier).size();
        int statut = 0;
        pid_t fini = 0;
        while (Temporaires(dossier).size() == avant && (fini = ::waitpid(enfant, &statut, WNOHANG)) == 0)
            std::this_thread::yield();
        if (fini == 0) {
            ::kill(enfant, SIGKILL);
            ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
        }
    }
    const std::vector<std::string> laisses = Temporaires(dossier);
    ASSERT_FALSE(laisses.empty()) << "no killed save left its temporary";
    for (const std::string& nom : laisses) {
        EXPECT_TRUE(std::regex_match(nom, std::regex(R"(\.doc\.trd\.[0-9a-f]{16}~)"))) << nom;
        Date(dossier / nom, ::time(nullptr) - kDeuxHeures);
    }

    ASSERT_TRUE(DocumentFichier::EcrireFichier(chemin.string(), document));
    EXPECT_EQ(Contenu(), std::vector<std::string>{"doc.trd"});
    EXPECT_EQ(Lu(chemin), Octets(document));
}

// Saves killed in forked copies of one process leave their temporary files
// behind; the names each copy draws must not follow the others', or after a
// hundred such files no save finds a free name.
TEST_F(SauvegardeInterrompue, ForkedSavesDrawTheirOwnTemporaryNames)
{
    CTableau document;
    Remplir(document, 1);
    const fs::path chemin = dossier / "doc.trd";
    ASSERT_TRUE(DocumentFichier::EcrireFichier(chemin.string(), document));

    const auto Sauve = [&](bool tuer) {
        const pid_t enfant = ::fork();
        if (enfant == 0) {
            if (tuer) {
                // Killed at its first byte, once its temporary file is made.
                const rlimit limite{0, 0};
                ::setrlimit(RLIMIT_FSIZE, &limite);
            }
            document.Modif = true;
            ::_exit(DocumentFichier::EcrireFichier(chemin.string(), document) ? 0 : 1);
        }
        int statut = -1;
        EXPECT_EQ(::waitpid(enfant, &statut, 0), enfant);
        return statut;
    };
    for (int tour = 0; tour < 150; ++tour) {
        const int statut = Sauve(true);
        ASSERT_TRUE(WIFSIGNALED(statut) && WTERMSIG(statut) == SIGXFSZ) << "no free name at tour " << tour;
    }
    const int statut = Sauve(false);
    EXPECT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
    EXPECT_EQ(Lu(chemin), Octets(document));
}
