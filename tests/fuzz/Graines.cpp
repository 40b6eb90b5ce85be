// Writes the fuzz targets' seed files with the program's own writers:
//   fuzz_graines tests/fuzz/corpus
// One folder per target; each file a small valid input.
#include "commun/Preferences.h"
#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/CTableau.h"
#include "model/FluxBinaire.h"
#include "model/Module1.h"
#include "model/PressePapier.h"
#include "model/RegistreCellules.h"
#include "shapes/Formes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kCodes[] = {kCelText, kCelNum, kCelPt, kCelLigne, kCelPlanX, kCelPlanY, kCelPlanZ, kCelCube, kCelCyl};

void Ecrire(const fs::path& dossier, const std::string& nom, const std::string& octets)
{
    fs::create_directories(dossier);
    std::ofstream(dossier / nom, std::ios::binary) << octets;
}

// Every kind of cell, as a user would fill it in.
std::vector<std::shared_ptr<CCellule>> Cellules()
{
    std::vector<std::shared_ptr<CCellule>> cellules;
    for (int32_t code : kCodes)
        cellules.push_back(RegistreCellules::Creer(code));
    cellules[0]->SetNom("Hauteur é");
    cellules[1]->SetTexte("=B1*2+sin(30)", 0);
    cellules[2]->SetTexte("=A2/2", 1);
    cellules[8]->SetTexte("24", 8);
    return cellules;
}

std::string Int32(int64_t v)
{
    CFluxEcriture flux;
    flux.WriteInt32(v);
    return std::string(flux.Octets());
}

void Documents(const fs::path& dossier)
{
    auto vide = std::make_shared<CTableau>();
    vide->InitTableau(2, 2, 20, 80);
    std::ostringstream out;
    vide->SaveTableau(out);
    Ecrire(dossier, "vide", out.str());

    auto t = std::make_shared<CTableau>();
    t->InitTableau(3, 4, 20, 80);
    const auto cellules = Cellules();
    for (size_t i = 0; i < cellules.size(); ++i)
        t->SetData(static_cast<int64_t>(i) / 4, static_cast<int64_t>(i) % 4, cellules[i]);
    t->Calcul();
    t->AffSurface = 0;
    t->SensLectVerti = -1;
    out.str("");
    t->SaveTableau(out);
    const std::string courant = out.str();
    Ecrire(dossier, "toutes-cellules", courant);
    // The same cells under an older version, whose shapes the reader upgrades,
    // and under the layout without a version, whose first value is the row count.
    Ecrire(dossier, "version-ancienne", Int32(-209) + courant.substr(4));
    Ecrire(dossier, "sans-version", courant.substr(4));
}

void Formules(const fs::path& dossier)
{
    Ecrire(dossier, "operateurs", "B1*2+sin(30)/(1-1)\n-B4*(D1-2,5)\n");
    Ecrire(dossier, "fonctions", "sqr(cos(B1))+atn(1)-asn(0,5)*tan(45)\nC1+1\n");
    // Shape parameters after the two formulas: the shape's index (0 the
    // point, 6 the cylinder), the parameter's, then the text.
    Ecrire(dossier, "formes", "D3*2\n=A2\n00B1\n03-3\n11=C1\n5615\n62=D1*5\n688\n");
}

void Records(const fs::path& dossier)
{
    const auto cellules = Cellules();
    for (size_t i = 0; i < cellules.size(); ++i) {
        CFluxEcriture flux;
        cellules[i]->Write(flux);
        // The class byte, then the version byte: 0 the current version.
        const std::string tete{static_cast<char>(i), 0};
        Ecrire(dossier, "type-" + std::to_string(cellules[i]->Type), tete + std::string(flux.Octets()));
    }
}

void PressePapiers(const fs::path& dossier)
{
    for (const auto& cellule : Cellules())
        Ecrire(dossier, "type-" + std::to_string(cellule->Type), PressePapier::Enregistrement(*cellule));
}

void Preferences_(const fs::path& dossier)
{
    Ecrire(dossier, "defauts", Preferences::Texte(Geometrie{}));
    Geometrie g;
    g.FenetreLeft = 1200;
    g.GraphTop = -5;
    g.CaractWidth = 0;
    const std::string texte = Preferences::Texte(g);
    Ecrire(dossier, "valeurs", texte);
    // The older layout without the marker line.
    Ecrire(dossier, "sans-marqueur", texte.substr(texte.find('\n') + 1));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    EnregistrerFormes();
    const fs::path racine(argv[1]);
    Documents(racine / "fuzz_document");
    Formules(racine / "fuzz_formule");
    Records(racine / "fuzz_cellule_record");
    PressePapiers(racine / "fuzz_presse_papier");
    Preferences_(racine / "fuzz_preferences");
    return 0;
}
