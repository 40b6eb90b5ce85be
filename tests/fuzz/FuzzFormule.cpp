// The formula evaluator inside a small grid that holds every kind of cell.
// The input's lines are a formula for C1, the formula C1 is changed to before
// a second recalculation, then texts for the shapes' parameters: a line's
// first byte picks the shape, its second the parameter, the rest is the text.
// Each recalculation runs three ways, the compiled forms with the shorter
// passes, with full passes and the literal reading, which must agree bit for
// bit; then the bounds must take in every point of the point and line cells,
// and every shape must draw as OpenGL takes it.
#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/CTableau.h"
#include "shapes/CCelCube.h"
#include "shapes/CCelCyl.h"
#include "shapes/CCelLigne.h"
#include "shapes/CCelPlanX.h"
#include "shapes/CCelPlanY.h"
#include "shapes/CCelPlanZ.h"
#include "shapes/CCelPt.h"
#include "tests/fuzz/GLSinkVerifie.h"
#include "tests/fuzz/Verifie.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Beyond this many passes the three ways are not compared (see below).
constexpr int64_t kPassesComparees = 20;

template <class Cellule>
std::shared_ptr<CCellule> Fait()
{
    auto c = std::make_shared<Cellule>();
    c->Constructor();
    return c;
}

std::shared_ptr<CCellule> Nombre(const std::string& texte)
{
    auto c = Fait<CCelNum>();
    c->SetTexte(texte, 0);
    return c;
}

std::shared_ptr<CCellule> Texte(const std::string& nom)
{
    auto c = Fait<CCelText>();
    c->SetNom(nom);
    return c;
}

std::vector<std::string> Lignes(std::string_view octets)
{
    std::vector<std::string> lignes;
    for (;;) {
        const size_t fin = octets.find('\n');
        lignes.emplace_back(octets.substr(0, fin));
        if (fin == std::string_view::npos)
            return lignes;
        octets.remove_prefix(fin + 1);
    }
}

// Rows 1 and 4 text and number cells, rows 2 and 3 one of each shape and a
// number cell reading C1. References outside the 4 x 4 grid fail.
std::shared_ptr<CTableau> Grille(const std::vector<std::string>& lignes)
{
    auto t = std::make_shared<CTableau>();
    t->InitTableau(4, 4, 20, 80);
    const auto ligne = [&](size_t i) { return i < lignes.size() ? lignes[i] : std::string(); };
    t->SetData(0, 0, Texte("Nom"));
    t->SetData(0, 1, Nombre("2,5"));
    t->SetData(0, 2, Nombre("=" + ligne(0)));
    t->SetData(0, 3, Nombre("=C1*B1+A1"));
    const std::shared_ptr<CCellule> formes[] = {
        Fait<CCelPt>(), Fait<CCelLigne>(), Fait<CCelPlanX>(), Fait<CCelPlanY>(),
        Fait<CCelPlanZ>(), Fait<CCelCube>(), Fait<CCelCyl>(),
    };
    for (size_t i = 2; i < lignes.size(); ++i) {
        if (lignes[i].size() < 2)
            continue;
        // Counted from the digit 0, so that a seed can be written by hand.
        const auto index = [&](size_t j) { return static_cast<unsigned char>(lignes[i][j] - '0'); };
        CCellule& forme = *formes[index(0) % std::size(formes)];
        forme.SetTexte(lignes[i].substr(2), index(1) % forme.NbVal);
    }
    for (size_t k = 0; k < std::size(formes); ++k)
        t->SetData(1 + static_cast<int64_t>(k) / 4, static_cast<int64_t>(k) % 4, formes[k]);
    t->SetData(2, 3, Nombre("=C1-D4"));
    t->SetData(3, 1, Nombre("-1"));
    t->SetData(3, 3, Nombre("=B4/C1"));
    t->SetData(3, 2, Texte(""));
    return t;
}

void ExigeMemesValeurs(const CTableau& a, const CTableau& b, const char* propriete)
{
    Exige(a.bCalcul == b.bCalcul, propriete, "grid bCalcul");
    ExigeMemesCases(a, b, propriete);
}

void ExigeDansBornes(const CTableau& t, double x, double y, double z)
{
    const auto dans = [](double v, double mini, double maxi) { return !std::isfinite(v) || (mini <= v && v <= maxi); };
    if (!(dans(x, t.Xmini, t.Xmaxi) && dans(y, t.Ymini, t.Ymaxi) && dans(z, t.Zmini, t.Zmaxi))) {
        char detail[400];
        std::snprintf(detail, sizeof detail, "(%.17g %.17g %.17g) in x [%.17g %.17g] y [%.17g %.17g] z [%.17g %.17g]",
                      x, y, z, t.Xmini, t.Xmaxi, t.Ymini, t.Ymaxi, t.Zmini, t.Zmaxi);
        Echoue("the bounds take in every point", detail);
    }
}

void VerifieBornes(CTableau& t)
{
    t.ScanMinMax();
    for (double v : {t.Xmini, t.Xmaxi, t.Ymini, t.Ymaxi, t.Zmini, t.Zmaxi})
        Exige(std::isfinite(v), "finite bounds");
    Exige(t.Xmini <= 0 && t.Ymini <= 0 && t.Zmini <= 0 && t.Xmaxi >= 0 && t.Ymaxi >= 0 && t.Zmaxi >= 0,
          "the bounds hold the origin");
    // The point and the line draw their parameters as they are. The solids
    // widen by a half size that may be negative or not a number, on purpose
    // one-sided, so not even their centre is sure to be inside.
    for (int64_t r = 0; r < t.NbRangees; ++r)
        for (int64_t c = 0; c < t.NbColonnes; ++c) {
            const CCellule* cellule = t.DataBrute(r, c);
            if (!cellule || (cellule->GetType() != kCelPt && cellule->GetType() != kCelLigne))
                continue;
            const auto v = [&](int64_t i) { return cellule->GetValNum(i); };
            ExigeDansBornes(t, v(0), v(1), v(2));
            if (cellule->GetType() == kCelLigne)
                ExigeDansBornes(t, v(3), v(4), v(5));
        }
}

void Dessine(const CTableau& t, int64_t contour, int64_t surface)
{
    for (int64_t r = 0; r < t.NbRangees; ++r)
        for (int64_t c = 0; c < t.NbColonnes; ++c) {
            if (const std::shared_ptr<CCellule> cellule = t.Data(r, c)) {
                GLSinkVerifie gl;
                cellule->Draw3D(gl, contour, surface);
                gl.Termine();
            }
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> lignes = Lignes(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string nouvelle = lignes.size() > 1 ? lignes[1] : std::string();

    std::shared_ptr<CTableau> grilles[3] = {Grille(lignes), Grille(lignes), Grille(lignes)};
    // The evaluator alone first, while no cell of the grid is calculated.
    bool erreur = false;
    const double v = grilles[0]->EvalExpNum(lignes[0], erreur);
    Exige(!erreur || v == 0.0, "a failed formula gives 0");

    grilles[1]->PassesCompletes = true;
    grilles[2]->EvaluationLitterale = true;
    bool compare = true;
    for (int tour = 0; tour < 2; ++tour) {
        grilles[0]->Calcul();
        // Cells that feed each other run a thousand passes; the literal
        // reading of as many would take most of the run for one input.
        compare = compare && grilles[0]->NbPasses() <= kPassesComparees;
        if (compare) {
            grilles[1]->Calcul();
            grilles[2]->Calcul();
            ExigeMemesValeurs(*grilles[0], *grilles[1], "the shorter passes give the full passes' values");
            ExigeMemesValeurs(*grilles[1], *grilles[2], "the compiled forms give the literal reading's values");
        }
        for (const auto& t : grilles)
            t->Data(0, 2)->SetTexte("=" + nouvelle, 0);
    }

    VerifieBornes(*grilles[0]);
    // One way of showing per input, picked by its size: a cylinder of many
    // facets drawn four times over would slow every run that finds one.
    Dessine(*grilles[0], static_cast<int64_t>(size & 1), static_cast<int64_t>((size >> 1) & 1));
    return 0;
}
