/*
 * Drives CTableau::Calcul, CalculCell and LectureCellule on small grids of number, text and shape
 * cells, checking values, the bCalcul and bError flags and how many passes Calcul runs before a
 * pass changes nothing. The fixture builds a 5 x 5 grid in SetUp and counts calls to the grid's
 * Invalider callback. Nombre and Lue place cells by one-based row and column, as formulas name
 * them; Lue leaves a stored value that Calcul must still evaluate again.
 */
#include "model/CTableau.h"
#include "model/RegistreCellules.h"

#include "tests/support/CelluleForme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

class CalculTest : public ::testing::Test {
protected:
    void Grille(int64_t rows, int64_t columns)
    {
        grille = std::make_shared<CTableau>();
        grille->InitTableau(rows, columns, 20, 80);
        // Grille can replace the grid, so each new grid gets its own callback; redessins counts
        // only redraws asked for by grids built here.
        grille->Invalider = [this] { ++redessins; };
    }

    void SetUp() override { Grille(5, 5); }

    // A number cell as the cell entry leaves it: text set, not yet calculated.
    std::shared_ptr<CCellule> Nombre(int64_t row, int64_t column, const std::string& texte)
    {
        auto cellule = RegistreCellules::Creer(kCelNum);
        cellule->SetTexte(texte, 0);
        // SetData takes zero-based indexes, so A1 is (0, 0).
        grille->SetData(row - 1, column - 1, cellule);
        return cellule;
    }

    // A number cell as the document reader leaves it: a stored value, both flags false.
    std::shared_ptr<CCellule> Lue(int64_t row, int64_t column, const std::string& texte, double stockee)
    {
        auto cellule = Nombre(row, column, texte);
        // SetValNum after SetTexte stores the value while keeping the flags that SetTexte cleared.
        cellule->SetValNum(stockee, 0);
        return cellule;
    }

    std::shared_ptr<CCellule> Texte(int64_t row, int64_t column)
    {
        auto cellule = RegistreCellules::Creer(kCelText);
        cellule->SetNom("titre");
        grille->SetData(row - 1, column - 1, cellule);
        return cellule;
    }

    static void ExpectCalculee(const CCellule& c, double valeur)
    {
        EXPECT_TRUE(c.bCalcul);
        EXPECT_FALSE(c.bError);
        EXPECT_EQ(c.GetValNum(0), valeur);
    }

    static void ExpectErreur(const CCellule& c)
    {
        EXPECT_FALSE(c.bCalcul);
        // An error leaves the cell uncalculated with the value 0.
        EXPECT_TRUE(c.bError);
        EXPECT_EQ(c.GetValNum(0), 0.0);
    }

    std::shared_ptr<CTableau> grille;
    int redessins = 0;
};

TEST_F(CalculTest, EmptyGridSettlesInOnePassAndAsksForARedraw)
{
    grille->Calcul();
    // Even with nothing to evaluate, one pass runs to find that nothing changed.
    EXPECT_EQ(grille->NbPasses(), 1);
    EXPECT_TRUE(grille->bCalcul);
    EXPECT_EQ(redessins, 1);
}

TEST_F(CalculTest, LaterReferenceOfAFileJustReadSettlesInThreePasses)
{
    auto a1 = Lue(1, 1, "=B1*2", 6.0);
    auto b1 = Lue(1, 2, "3", 3.0);
    grille->Calcul();
    ExpectCalculee(*a1, 6.0);
    ExpectCalculee(*b1, 3.0);
    // A1 reads B1, a later slot: in pass 1 B1 is not yet calculated, so A1's read fails; pass 2
    // gives A1 its 6; pass 3 finds no change.
    EXPECT_EQ(grille->NbPasses(), 3);
    EXPECT_TRUE(grille->bCalcul);
}

// The cells' flags changing counts as a change, although no value moved in
// the first pass.
TEST_F(CalculTest, StoredValueEqualToTheErrorValueDoesNotStopThePasses)
{
    auto a1 = Lue(1, 1, "=B1*2", 0.0);
    auto b1 = Lue(1, 2, "3", 3.0);
    grille->Calcul();
    ExpectCalculee(*a1, 6.0);
    ExpectCalculee(*b1, 3.0);
    EXPECT_EQ(grille->NbPasses(), 3);
    EXPECT_TRUE(grille->bCalcul);
}

TEST_F(CalculTest, NewZeroBehindAFormulaHoldingZeroEndsCalculated)
{
    auto a1 = Nombre(1, 1, "=B1");
    grille->Calcul();   // B1 empty: A1 is 0
    ExpectCalculee(*a1, 0.0);

    // B1 is new and uncalculated, so in pass 1 A1 fails with the 0 it already holds; only its
    // flags change, and that must still bring a second pass.
    auto b1 = Nombre(1, 2, "0");
    grille->Calcul();
    ExpectCalculee(*a1, 0.0);
    ExpectCalculee(*b1, 0.0);

    b1->SetTexte("0", 0);   // re-entered with the same value
    grille->Calcul();
    ExpectCalculee(*a1, 0.0);
    EXPECT_TRUE(grille->bCalcul);
}

// D1 turns into NaN while every cell stays calculated; it must still reach
// B1 and then A1, two slots back.
TEST_F(CalculTest, ValueTurningIntoNaNPropagates)
{
    auto a1 = Nombre(1, 1, "=B1");
    auto b1 = Nombre(1, 2, "=D1");
    auto c1 = Nombre(1, 3, "5");
    auto d1 = Nombre(1, 4, "=C1*0");
    grille->Calcul();
    ExpectCalculee(*a1, 0.0);

    c1->SetTexte("1/0", 0);   // D1 becomes inf * 0
    grille->Calcul();
    EXPECT_TRUE(std::isnan(d1->GetValNum(0)));
    EXPECT_TRUE(std::isnan(b1->GetValNum(0)));
    EXPECT_TRUE(std::isnan(a1->GetValNum(0)));
    EXPECT_TRUE(a1->bCalcul);
    EXPECT_FALSE(a1->bError);
    EXPECT_TRUE(grille->bCalcul);
}

TEST_F(CalculTest, NaNDoesNotKeepThePassesRunning)
{
    auto a1 = Nombre(1, 1, "0/0");
    grille->Calcul();
    EXPECT_TRUE(std::isnan(a1->GetValNum(0)));
    EXPECT_TRUE(a1->bCalcul);
    // Pass 1 calculates A1 as NaN; pass 2 must not take the stored NaN as a change against itself,
    // although NaN != NaN.
    EXPECT_EQ(grille->NbPasses(), 2);
    EXPECT_TRUE(grille->bCalcul);

    grille->Calcul();
    // With every cell already calculated, Calcul settles in one pass.
    EXPECT_EQ(grille->NbPasses(), 1);
}

TEST_F(CalculTest, EarlierReferenceIsReadInTheSamePass)
{
    auto a1 = Nombre(1, 1, "3");
    auto b1 = Nombre(1, 2, "=A1*2");
    grille->Calcul();
    ExpectCalculee(*b1, 6.0);
    // A1 is calculated before B1 in pass 1, so B1 gets 6 at once and pass 2 only confirms.
    EXPECT_EQ(grille->NbPasses(), 2);
}

TEST_F(CalculTest, CellsReferringToEachOtherOrThemselvesStayInError)
{
    auto a1 = Nombre(1, 1, "=B1+1");
    auto b1 = Nombre(1, 2, "=A1+1");
    auto c1 = Nombre(1, 3, "=C1");
    grille->Calcul();
    ExpectErreur(*a1);
    ExpectErreur(*b1);
    ExpectErreur(*c1);
    // Each read of a cycle hits an uncalculated cell and fails, so pass 1 leaves every cell in
    // error and pass 2 sees the same state and stops.
    EXPECT_EQ(grille->NbPasses(), 2);
    EXPECT_TRUE(grille->bCalcul);
}

struct Texte1 {
    const char* texte;
    double valeur;
    bool erreur;
};

class CalculTexteTest : public CalculTest, public ::testing::WithParamInterface<Texte1> {};

TEST_P(CalculTexteTest, OneCell)
{
    const Texte1& t = GetParam();
    Texte(1, 2);
    // The shape goes in C1 (row 0, column 2), so =C1 reads a shape cell.
    grille->SetData(0, 2, [] {
        auto forme = std::make_shared<CelluleForme>();
        forme->Constructor();
        return forme;
    }());
    auto a2 = Nombre(2, 1, t.texte);
    grille->Calcul();
    if (t.erreur) {
        ExpectErreur(*a2);
    } else {
        ExpectCalculee(*a2, t.valeur);
    }
}

// An empty formula gives 0 without error and the leading = is optional; text, shape and empty
// slots read 0, while A0, F1 and A6 lie outside the 5 x 5 grid and fail.
INSTANTIATE_TEST_SUITE_P(Calcul, CalculTexteTest, ::testing::Values(
    Texte1{"=", 0, false},
    Texte1{"==1", 0, true},
    Texte1{"=2*3", 6, false},
    Texte1{"2*3", 6, false},
    Texte1{"=B1", 0, false},    // text cell
    Texte1{"=C1", 0, false},    // shape cell
    Texte1{"=D1", 0, false},    // empty slot
    Texte1{"=A0", 0, true},
    Texte1{"=F1", 0, true},     // beyond the last column
    Texte1{"=A6", 0, true}));   // beyond the last row

TEST_F(CalculTest, FailingParameterOfAShapeGetsZeroAndTheCellAnError)
{
    auto forme = std::make_shared<CelluleForme>();
    forme->Constructor();
    forme->SetTexte("1", 0);
    forme->SetTexte("=2+A1", 1);
    forme->SetTexte("=3+", 2);
    forme->SetValNum(9.0, 2);
    grille->SetData(0, 1, forme);
    Nombre(1, 1, "10");

    // A1 is calculated first, so the shape's =2+A1 reads 10 and gives 12.
    EXPECT_TRUE(grille->CalculCell(1, 1));
    EXPECT_TRUE(grille->CalculCell(1, 2));
    EXPECT_EQ(forme->GetValNum(0), 1.0);
    EXPECT_EQ(forme->GetValNum(1), 12.0);
    // The failing =3+ replaces the stored 9 with 0 and puts the whole cell in error, while the
    // other parameters keep their values.
    EXPECT_EQ(forme->GetValNum(2), 0.0);
    EXPECT_TRUE(forme->bError);
    EXPECT_FALSE(forme->bCalcul);
    // The same values and flags come out again, so CalculCell reports no change.
    EXPECT_FALSE(grille->CalculCell(1, 2));
}

TEST_F(CalculTest, CalculCellReportsChangedValuesAndFlags)
{
    auto a1 = Nombre(1, 1, "0");
    EXPECT_TRUE(grille->CalculCell(1, 1));   // same value, but now calculated
    EXPECT_FALSE(grille->CalculCell(1, 1));
    a1->SetTexte("2", 0);
    EXPECT_TRUE(grille->CalculCell(1, 1));
    // Writing Texte directly skips SetTexte, so the flags stay as the last run left them and only
    // the evaluation changes them.
    a1->Texte[0] = "2+";
    EXPECT_TRUE(grille->CalculCell(1, 1));   // 2 -> 0 and an error
    ExpectErreur(*a1);
    EXPECT_FALSE(grille->CalculCell(1, 1));
}

TEST_F(CalculTest, CalculCellLeavesEmptySlotsTextsAndOutsidePositionsAlone)
{
    auto texte = Texte(1, 1);
    texte->bCalcul = false;
    texte->bError = true;
    // A text cell is not evaluated, so even its unusual flags stay as set.
    EXPECT_FALSE(grille->CalculCell(1, 1));
    EXPECT_FALSE(texte->bCalcul);
    EXPECT_TRUE(texte->bError);
    // B2 is an empty slot; the next three positions lie outside the grid.
    EXPECT_FALSE(grille->CalculCell(2, 2));
    EXPECT_FALSE(grille->CalculCell(0, 0));
    EXPECT_FALSE(grille->CalculCell(-1, 3));
    EXPECT_FALSE(grille->CalculCell(1000, 1000));
}

TEST_F(CalculTest, LectureCelluleAlwaysWritesItsFlag)
{
    auto a1 = Nombre(1, 1, "4");
    struct Cas {
        int64_t row, column;
        double valeur;
        bool erreur;
    };
    // A1 is not yet calculated and reads 0 with an error; B2 is empty and reads 0 without one; row
    // 0 and column 6 lie outside the grid.
    const Cas avant[] = {{1, 1, 0, true}, {2, 2, 0, false}, {0, 1, 0, true}, {1, 6, 0, true}};
    for (const Cas& c : avant) {
        // The flag starts opposite to the expected one, so a call that left it untouched would
        // fail.
        bool erreur = !c.erreur;
        EXPECT_EQ(grille->LectureCellule(c.row, c.column, erreur), c.valeur);
        EXPECT_EQ(erreur, c.erreur) << c.row << "," << c.column;
    }
    grille->CalculCell(1, 1);
    bool erreur = true;
    EXPECT_EQ(grille->LectureCellule(1, 1, erreur), 4.0);
    EXPECT_FALSE(erreur);
}

// Each pass settles one more cell of a chain pointing to later slots: a chain
// of 999 links has 1000 cells and needs 1001 passes, the last changing nothing.
class ChaineTest : public CalculTest, public ::testing::WithParamInterface<int64_t> {};

TEST_P(ChaineTest, ChainOfLaterReferencesStopsAtTheLimit)
{
    const int64_t liens = GetParam();
    // One column of liens + 1 rows.
    Grille(liens + 1, 1);
    std::shared_ptr<CCellule> premiere;
    for (int64_t row = 1; row <= liens; ++row) {
        // Each row reads the next row plus one and the last row holds 0, so the first cell ends at
        // the number of links.
        auto c = Nombre(row, 1, "=A" + std::to_string(row + 1) + "+1");
        if (row == 1)
            premiere = c;
    }
    Nombre(liens + 1, 1, "0");
    grille->Calcul();
    // One pass per cell (liens + 1) plus one that changes nothing, capped at 1001: 999 links need
    // exactly 1001, while 1000 links settle the first cell in pass 1001 with no pass left to
    // confirm it.
    EXPECT_EQ(grille->NbPasses(), std::min<int64_t>(liens + 2, 1001));
    // The grid counts as calculated only when the unchanged pass fits within the limit.
    EXPECT_EQ(grille->bCalcul, liens <= 999);
    if (liens <= 1000)
        ExpectCalculee(*premiere, static_cast<double>(liens));
    else
        ExpectErreur(*premiere);
}

INSTANTIATE_TEST_SUITE_P(Liens, ChaineTest, ::testing::Values(1, 999, 1000, 1001));

} // namespace
