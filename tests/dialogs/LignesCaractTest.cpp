/*
 * Tests LignesCaract, which turns a cell's parameters into display rows. A parameter label with
 * exactly one comma yields a heading row (index kIndexRubrique, shown as -1) from the part before
 * the comma, then a parameter row from the part after. A label with no comma or with two commas
 * gives a single row. Each parameter row carries its index into the cell's Texte and that text. A
 * one-parameter stub shape lets the labels vary, shapes built by Fait check counts and order, and
 * Suivante and Precedente are checked to skip headings and wrap.
 */
#include "dialogs/LignesCaract.h"
#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "shapes/CCelCube.h"
#include "shapes/CCelCyl.h"
#include "shapes/CCelLigne.h"
#include "shapes/CCelPlanX.h"
#include "shapes/CCelPlanY.h"
#include "shapes/CCelPlanZ.h"
#include "shapes/CCelPt.h"
#include "tests/support/FaitCellule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A shape with one parameter whose label is given.
class FormeUnLibelle : public CCellule {
public:
    explicit FormeUnLibelle(std::string libelle) : m_Libelle(std::move(libelle)) {}
    // kCelCube is a shape type, unlike the text and number cells, which list nothing below. Texte
    // and Commentaire each have two entries, of which only the first is read since NbVal is 1.
    void Constructor() override
    {
        SetType(kCelCube);
        NbVal = 1;
        Texte = {"7", ""};
        Commentaire = {m_Libelle, ""};
    }

private:
    std::string m_Libelle;
};

using Ligne = LignesCaract::Ligne;

// Flattens the rows into label and index pairs, so a whole listing compares in one EXPECT_EQ.
std::vector<std::pair<std::string, int64_t>> LibellesEtIndex(const LignesCaract& lignes)
{
    std::vector<std::pair<std::string, int64_t>> resultat;
    for (const Ligne& l : lignes.Lignes())
        resultat.emplace_back(l.Libelle, l.Index);
    return resultat;
}

} // namespace

TEST(LignesCaractTest, PointListsItsSevenParametersUnderTwoHeadings)
{
    const auto point = Fait<CCelPt>();
    point->Texte[2] = "=A1*2";
    const LignesCaract lignes(point.get());
    const std::vector<std::pair<std::string, int64_t>> attendu = {
        {"Coordonnee du centre de gravite", -1}, {"Xg", 0}, {"Yg", 1}, {"Zg", 2}, {"Rayon en pixels", 3},
        {"Aspect", -1}, {"Composante Rouge", 4}, {"Composante Verte", 5}, {"Composante Bleu", 6}};
    EXPECT_EQ(LibellesEtIndex(lignes), attendu);
    // The heading at row 0 pushes Xg to row 1, so Zg, the third parameter, sits at row 3.
    EXPECT_EQ(lignes.Lignes()[3].Texte, "=A1*2");
    // Heading rows carry empty text.
    EXPECT_EQ(lignes.Lignes()[0].Texte, "");
}

struct CasForme {
    const char* nom;
    std::function<std::shared_ptr<CCellule>()> fait;
    // Headings plus parameters: for the point, 9 rows are 7 parameters and 2 headings.
    int64_t rangees;
    int64_t rubriques;
};

class LignesParForme : public ::testing::TestWithParam<CasForme> {};

// Every parameter once, in order, with its entered text; a heading only
// right before a parameter; row 0 a heading and the last row a parameter,
// which the keyboard's wrap relies on.
TEST_P(LignesParForme, RowCountHeadingsAndOrder)
{
    const auto cellule = GetParam().fait();
    const LignesCaract lignes(cellule.get());
    ASSERT_EQ(lignes.Count(), GetParam().rangees);
    int64_t rubriques = 0;
    int64_t prochain = 0;
    for (int64_t i = 0; i < lignes.Count(); ++i) {
        const Ligne& l = lignes.Lignes()[static_cast<size_t>(i)];
        if (l.EstRubrique()) {
            ++rubriques;
            EXPECT_EQ(l.Index, LignesCaract::kIndexRubrique);
            // ASSERT, so that a heading in the last row stops the test before i + 1 is read out of
            // range.
            ASSERT_LT(i + 1, lignes.Count());
            EXPECT_FALSE(lignes.EstRubrique(i + 1)) << i;
            continue;
        }
        EXPECT_EQ(l.Index, prochain) << i;
        EXPECT_EQ(l.Texte, cellule->Texte[static_cast<size_t>(prochain)]) << i;
        ++prochain;
    }
    // prochain ends at NbVal only if every parameter appeared exactly once, in order.
    EXPECT_EQ(prochain, cellule->NbVal);
    EXPECT_EQ(rubriques, GetParam().rubriques);
    EXPECT_TRUE(lignes.EstRubrique(0));
}

INSTANTIATE_TEST_SUITE_P(
    Formes, LignesParForme,
    ::testing::Values(CasForme{"Point", Fait<CCelPt>, 9, 2}, CasForme{"Ligne", Fait<CCelLigne>, 13, 3},
                      CasForme{"PlanX", Fait<CCelPlanX>, 15, 4}, CasForme{"PlanY", Fait<CCelPlanY>, 15, 4},
                      CasForme{"PlanZ", Fait<CCelPlanZ>, 15, 4}, CasForme{"Cube", Fait<CCelCube>, 16, 4},
                      CasForme{"Cylindre", Fait<CCelCyl>, 16, 4}),
    [](const ::testing::TestParamInfo<CasForme>& info) { return std::string(info.param.nom); });

struct CasLibelle {
    const char* nom;
    const char* libelle;
    std::vector<std::pair<std::string, int64_t>> lignes;
};

class LignesParLibelle : public ::testing::TestWithParam<CasLibelle> {};

TEST_P(LignesParLibelle, OnlyOneCommaMakesAHeading)
{
    FormeUnLibelle cellule(GetParam().libelle);
    // The constructor only stores the label; Texte and Commentaire are filled here.
    cellule.Constructor();
    EXPECT_EQ(LibellesEtIndex(LignesCaract(&cellule)), GetParam().lignes);
}

// "a,b,c" has two commas and stays one parameter row at index 0. "Aspect," gives a heading and a
// parameter with an empty label. Blanks around the comma are kept on both sides.
INSTANTIATE_TEST_SUITE_P(
    Libelles, LignesParLibelle,
    ::testing::Values(CasLibelle{"SansVirgule", "Rayon", {{"Rayon", 0}}},
                      CasLibelle{"UneVirgule", "Dimensions,Rayon", {{"Dimensions", -1}, {"Rayon", 0}}},
                      CasLibelle{"BlancsGardes", "Aspect , Rouge ", {{"Aspect ", -1}, {" Rouge ", 0}}},
                      CasLibelle{"VirguleFinale", "Aspect,", {{"Aspect", -1}, {"", 0}}},
                      CasLibelle{"DeuxVirgules", "a,b,c", {{"a,b,c", 0}}}),
    [](const ::testing::TestParamInfo<CasLibelle>& info) { return std::string(info.param.nom); });

TEST(LignesCaractTest, NoCellTextCellAndNumberCellListNothing)
{
    // A null cell gives zero rows.
    EXPECT_EQ(LignesCaract(nullptr).Count(), 0);
    CCelText texte;
    texte.Constructor();
    EXPECT_EQ(LignesCaract(&texte).Count(), 0);
    CCelNum nombre;
    nombre.Constructor();
    EXPECT_EQ(LignesCaract(&nombre).Count(), 0);
}

struct CasDeplacement {
    const char* nom;
    int64_t depuis;
    bool arriere;
    int64_t cible;
};

class DeplacementPoint : public ::testing::TestWithParam<CasDeplacement> {};

// On the point's rows: headings at 0 and 5, last row 8.
TEST_P(DeplacementPoint, SkipsHeadingsAndWraps)
{
    const auto point = Fait<CCelPt>();
    const LignesCaract lignes(point.get());
    const CasDeplacement& c = GetParam();
    // Forward from 4 skips the heading at 5 and lands on 6. Forward from 8 wraps to 1, not 0,
    // because row 0 is a heading. Backward from 1 wraps to 8.
    EXPECT_EQ(c.arriere ? lignes.Precedente(c.depuis) : lignes.Suivante(c.depuis), c.cible);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, DeplacementPoint,
    ::testing::Values(CasDeplacement{"AvantSimple", 1, false, 2}, CasDeplacement{"AvantSauteRubrique", 4, false, 6},
                      CasDeplacement{"AvantBoucleSurUn", 8, false, 1},
                      CasDeplacement{"ArriereSimple", 8, true, 7},
                      CasDeplacement{"ArriereSauteRubrique", 6, true, 4},
                      CasDeplacement{"ArriereBoucleSurDerniere", 1, true, 8}),
    [](const ::testing::TestParamInfo<CasDeplacement>& info) { return std::string(info.param.nom); });
