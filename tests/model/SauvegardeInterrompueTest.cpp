#include "model/CCelNum.h"
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/RegistreCellules.h"

#include "tests/support/DossierSauvegarde.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <stdlib.h>
#include <sys/resource.h>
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
