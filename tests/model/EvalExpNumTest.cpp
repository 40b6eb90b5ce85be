/*
 * Tests the grid's formula evaluator EvalExpNum and its lower-level readers against a fixture grid
 * whose first row holds one cell of each kind. Each parameterized Cas gives a formula, the
 * expected value and error flag, and how the value is compared. The instantiations group the cases
 * by operators, number spelling, parentheses, three-letter functions and cell references. Other
 * tests check the nesting limit, that the error flag is only ever set, that numbers ignore the
 * process locale, where the Lecture* readers leave the position, and which prefixes EstFonctions
 * takes as a function call.
 */
#include "model/CTableau.h"
#include "model/RegistreCellules.h"

#include "tests/support/CelluleForme.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>

namespace {

// How a successful result is compared: bit for bit, as NaN, as positive infinity, or within 0.1%
// of valeur and finite.
enum class Attendu { Exact, NaN, PlusInfini, Proche };

// valeur and genre matter only when erreur is false, since a failed formula must give 0.0; genre
// defaults to an exact comparison.
struct Cas {
    const char* formule;
    double valeur;
    bool erreur;
    Attendu genre = Attendu::Exact;
};

// Prints the formula in quotes, so a failing case is named by its formula in the test output.
std::ostream& operator<<(std::ostream& os, const Cas& c)
{
    return os << '"' << c.formule << '"';
}

// A 5 x 5 grid: A1 a calculated number 4, B1 a text, C1 a shape, D1 a number
// not yet calculated, E1 empty.
class EvalExpNumTest : public ::testing::Test {
protected:
    // SetData takes zero-based row and column (B1 is 0, 1), while CalculCell(1, 1) reaches A1.
    // Only A1 goes through CalculCell, so it alone ends up calculated; D1 holds 5 but never gets
    // bCalcul, which is what makes a reference to it an error.
    void SetUp() override
    {
        grille = std::make_shared<CTableau>();
        grille->InitTableau(5, 5, 20, 80);
        auto a1 = RegistreCellules::Creer(kCelNum);
        a1->SetTexte("4", 0);
        grille->SetData(0, 0, a1);
        ASSERT_TRUE(grille->CalculCell(1, 1));
        ASSERT_TRUE(a1->bCalcul);

        auto b1 = RegistreCellules::Creer(kCelText);
        b1->SetNom("texte");
        grille->SetData(0, 1, b1);

        // The shape cell is marked calculated with a value of 7 by hand, yet the References cases
        // expect "C1" to give 0 without error.
        auto c1 = std::make_shared<CelluleForme>();
        c1->Constructor();
        c1->SetValNum(7.0, 0);
        c1->bCalcul = true;
        grille->SetData(0, 2, c1);

        auto d1 = RegistreCellules::Creer(kCelNum);
        d1->SetTexte("5", 0);
        d1->SetValNum(5.0, 0);
        grille->SetData(0, 3, d1);
    }

    std::shared_ptr<CTableau> grille;
};

class FormuleTest : public EvalExpNumTest, public ::testing::WithParamInterface<Cas> {};

TEST_P(FormuleTest, ValueAndErrorFlag)
{
    const Cas& c = GetParam();
    bool erreur = false;
    const double v = grille->EvalExpNum(c.formule, erreur);
    EXPECT_EQ(erreur, c.erreur);
    // On error the value must be 0.0 whatever valeur holds, so the other comparisons are skipped.
    if (c.erreur) {
        EXPECT_EQ(v, 0.0);
        return;
    }
    switch (c.genre) {
    case Attendu::Exact:
        EXPECT_EQ(v, c.valeur);
        break;
    case Attendu::NaN:
        EXPECT_TRUE(std::isnan(v)) << v;
        break;
    case Attendu::PlusInfini:
        EXPECT_TRUE(std::isinf(v) && v > 0) << v;
        break;
    case Attendu::Proche:
        EXPECT_NEAR(v, c.valeur, std::fabs(c.valeur) * 1e-3);
        EXPECT_TRUE(std::isfinite(v));
        break;
    }
}

// The empty formula gives 0 without error, while blanks alone are an error. A sign is taken only
// as the very first character: "--2", "2*-3" and " -2" fail, "- 2" and "2*(-3)" pass. Division by
// zero is no error: 1/0 gives +infinity and 0/0 NaN.
INSTANTIATE_TEST_SUITE_P(Operateurs, FormuleTest, ::testing::Values(
    Cas{"", 0, false},
    Cas{"   ", 0, true},
    Cas{"2+3*4", 14, false},
    Cas{"2-3-4", -5, false},
    Cas{"12/3/2", 2, false},
    Cas{"1-2*3+4/2", -3, false},
    Cas{"-2*3", -6, false},
    Cas{"+2", 2, false},
    Cas{"--2", 0, true},
    Cas{"+-2", 0, true},
    Cas{"2*-3", 0, true},
    Cas{"2+-3", 0, true},
    Cas{" -2", 0, true},
    Cas{"- 2", -2, false},
    Cas{"-", 0, true},
    Cas{"2+", 0, true},
    Cas{"*2", 0, true},
    Cas{"2**3", 0, true},
    Cas{"2*(-3)", -6, false},
    Cas{"-(2+3)*2", -10, false},
    Cas{"7/10", 0.7000000000000001, false},
    Cas{"1/0", 0, false, Attendu::PlusInfini},
    Cas{"0/0", 0, false, Attendu::NaN}));

// Blanks inside a number are dropped ("2 3" is 23, "1 000" is 1000), comma and point both mark the
// decimals, and exponent notation and "^" are errors.
INSTANTIATE_TEST_SUITE_P(Nombres, FormuleTest, ::testing::Values(
    Cas{"2 3", 23, false},
    Cas{"1.5", 1.5, false},
    Cas{"1,5", 1.5, false},
    Cas{"1 ,5", 1.5, false},
    Cas{"1 000", 1000, false},
    Cas{"1.2.3", 0, true},
    Cas{"1e3", 0, true},
    Cas{"2^3", 0, true},
    Cas{"2\xC2\xB2", 0, true}));

// Empty parentheses count as 0, each parenthesis must be matched, and a group may not touch a
// number or another group without an operator between them.
INSTANTIATE_TEST_SUITE_P(Parentheses, FormuleTest, ::testing::Values(
    Cas{"()", 0, false},
    Cas{"2*()", 0, false},
    Cas{"((1))", 1, false},
    Cas{"(2", 0, true},
    Cas{"2)", 0, true},
    Cas{")", 0, true},
    Cas{"(2)3", 0, true},
    Cas{"(2)(3)", 0, true},
    Cas{"2(3)", 0, true}));

// Angles are in degrees (sin(30) is about 0.5, asn(0.5) about 30) and sqr is the square root
// (sqr(16) is 4, sqr(-1) NaN). Names are case-insensitive and exactly three letters, an empty
// argument counts as 0, and a blank before "(" is an error.
INSTANTIATE_TEST_SUITE_P(Fonctions, FormuleTest, ::testing::Values(
    Cas{"sin(30)", 0.49999999999999234, false},
    Cas{"SIN(30)", 0.49999999999999234, false},
    Cas{"cos(60)", 0.5000000000000153, false},
    Cas{"tan(90)", 3.7757876394665e13, false, Attendu::Proche},
    Cas{"asn(0.5)", 30.000000000000004, false},
    Cas{"atn(1)", 45, false},
    Cas{"sqr(16)", 4, false},
    Cas{"sqr(-1)", 0, false, Attendu::NaN},
    Cas{"sin()", 0, false},
    Cas{"sin(30)+1", 1.4999999999999925, false},
    Cas{"sin(cos(60)*90)", 0.7071067811865551, false},
    Cas{"sin(30", 0, true},
    Cas{"sin (30)", 0, true},
    Cas{"sin(30)2", 0, true},
    Cas{"(1)sin(30)", 0, true},
    Cas{"abc(1)", 0, true},
    Cas{"acos(1)", 0, true}));

// A reference is letters then a row number, in either case and with leading zeros allowed. A blank
// after the operator is accepted but one before it is not. Text, shape and empty cells give 0,
// while an uncalculated cell, one outside the 5 x 5 grid, or indices too large for any grid are
// errors.
INSTANTIATE_TEST_SUITE_P(References, FormuleTest, ::testing::Values(
    Cas{"A1+1", 5, false},
    Cas{"a1", 4, false},
    Cas{"A01", 4, false},
    Cas{"A1*(A1)", 16, false},
    Cas{"A1+ 1", 5, false},
    Cas{"A1 +1", 0, true},
    Cas{"A0", 0, true},
    Cas{"A", 0, true},
    Cas{"1A", 0, true},
    Cas{"A1B", 0, true},
    Cas{"B1", 0, false},    // text cell
    Cas{"C1", 0, false},    // shape cell
    Cas{"E1", 0, false},    // empty slot
    Cas{"D1", 0, true},     // not calculated
    Cas{"F1", 0, true},     // beyond the last column
    Cas{"A6", 0, true},     // beyond the last row
    // Too long to be in any grid: never wrapped onto A1.
    Cas{"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA1", 0, true},
    Cas{"A1234567890123456789012345", 0, true},
    Cas{"A18446744073709551617", 0, true},    // 2^64 + 1
    Cas{"GKGWBYLWRXTLPQ1", 0, true}));       // column 2^64 + 1

TEST_F(EvalExpNumTest, NestingBeyondTheLimitIsAnErrorOfThatFormula)
{
    // Builds n openers, then "1", then n ")": ("sqr(", 2) gives "sqr(sqr(1))". Since 200 levels
    // pass and 201 fail for both "(" and "sqr(", each parenthesis or call counts as one level.
    const auto imbrique = [](const std::string& ouvrant, int64_t n) {
        std::string f;
        for (int64_t i = 0; i < n; ++i)
            f += ouvrant;
        f += "1";
        f += std::string(static_cast<size_t>(n), ')');
        return f;
    };
    struct Profondeur {
        std::string formule;
        bool erreur;
    };
    // The last case opens 100000 parentheses and closes none.
    const Profondeur cas[] = {
        {imbrique("(", 200), false},
        {imbrique("(", 201), true},
        {imbrique("sqr(", 200), false},
        {imbrique("sqr(", 201), true},
        {imbrique("(", 100000), true},
        {imbrique("sin(", 100000), true},
        {std::string(100000, '('), true},
    };
    for (const Profondeur& c : cas) {
        bool erreur = false;
        const double v = grille->EvalExpNum(c.formule, erreur);
        EXPECT_EQ(erreur, c.erreur) << c.formule.size() << " characters";
        EXPECT_EQ(v, c.erreur ? 0.0 : 1.0);
        // A failed formula leaves nothing behind for the next one.
        bool suivante = false;
        // A 200-deep formula still gives 1 without error after each case, so the depth count
        // starts afresh with every formula.
        EXPECT_EQ(grille->EvalExpNum(imbrique("(", 200), suivante), 1.0);
        EXPECT_FALSE(suivante);
    }
}

// Every evaluation operation only ever sets the flag: a caller's earlier
// failure survives a later success (LectureCellule alone writes it both ways).
TEST_F(EvalExpNumTest, ErrorFlagIsNeverCleared)
{
    CTableau& g = *grille;
    // Each call would succeed on its own; the flag starts true and must still be true afterwards.
    const std::function<void(bool&)> succes[] = {
        [&](bool& e) { g.EvalExpNum("2+3", e); },
        [&](bool& e) { g.EvalExpNum("A1*sin(30)", e); },
        [&](bool& e) { g.EvalBlocElem("A1", e); },
        [&](bool& e) { g.EvalBlocElem("1,5", e); },
        [&](bool& e) { g.EvalFonction("sqr(4)", e); },
        [&](bool& e) { int64_t p = 0; g.LectureParent("(2)", p, e); },
        [&](bool& e) { int64_t p = 0; g.LectureBlocElem("2+3", p, e); },
        [&](bool& e) { int64_t p = 0; g.LectureBlocFonction("sin(3)", p, e); },
    };
    for (size_t i = 0; i < std::size(succes); ++i) {
        bool erreur = true;
        succes[i](erreur);
        EXPECT_TRUE(erreur) << "operation " << i;
    }
}

TEST_F(EvalExpNumTest, NumbersIgnoreTheProcessLocale)
{
    // The current locale name is copied into a string before changing it, because the pointer
    // setlocale returns may be overwritten by the next call; it is restored at the end.
    const std::string ancienne = std::setlocale(LC_ALL, nullptr);
    // A locale whose decimal mark is a comma shows the fault; C.UTF-8 at least runs.
    const char* locale = std::setlocale(LC_ALL, "fr_FR.UTF-8");
    if (!locale)
        locale = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!locale)
        locale = std::setlocale(LC_ALL, "C.UTF-8");
    for (const char* formule : {"1,5", "1.5", "3/2"}) {
        bool erreur = false;
        EXPECT_EQ(grille->EvalExpNum(formule, erreur), 1.5) << formule << " in " << (locale ? locale : "C");
        EXPECT_FALSE(erreur);
    }
    std::setlocale(LC_ALL, ancienne.c_str());
}

// A reader call: the formula, the start position, the text expected back, the position expected
// after, and the error flag.
struct Lecture {
    const char* formule;
    int64_t position;
    const char* texte;
    int64_t positionApres;
    bool erreur;
};

TEST_F(EvalExpNumTest, ReadersStopWhereTheElementEnds)
{
    // LectureBlocElem stops at the next operator but keeps trailing blanks ("A1 *2" gives "A1 "
    // and 3) and a parenthesised group that follows ("2(3)"). The error for that case is left to
    // evaluation.
    const Lecture elements[] = {
        {"12+3", 0, "12", 2, false},
        {"A1 *2", 0, "A1 ", 3, false},
        {"2(3)", 0, "2(3)", 4, false},
        {"1-2", 2, "2", 3, false},
    };
    for (const Lecture& l : elements) {
        int64_t position = l.position;
        bool erreur = false;
        EXPECT_EQ(grille->LectureBlocElem(l.formule, position, erreur), l.texte) << l.formule;
        EXPECT_EQ(position, l.positionApres) << l.formule;
        EXPECT_EQ(erreur, l.erreur) << l.formule;
    }
    // LectureParent returns what lies between the outer parentheses and leaves the position past
    // the matching ")". For the unclosed "(2" it sets the error and leaves the position at 3, one
    // past the end.
    const Lecture parentheses[] = {
        {"(2+3)*4", 0, "2+3", 5, false},
        {"((1))", 0, "(1)", 5, false},
        {"()", 0, "", 2, false},
        {"(2", 0, "", 3, true},
    };
    for (const Lecture& l : parentheses) {
        int64_t position = l.position;
        bool erreur = false;
        EXPECT_EQ(grille->LectureParent(l.formule, position, erreur), l.texte) << l.formule;
        EXPECT_EQ(position, l.positionApres) << l.formule;
        EXPECT_EQ(erreur, l.erreur) << l.formule;
    }
    // An unclosed call read from position 2 of "2*sin(3" comes back whole with no error and
    // position 8, one past the end of the 7 characters, so the missing ")" is reported later, at
    // evaluation.
    const Lecture fonctions[] = {
        {"sin(cos(1))+2", 0, "sin(cos(1))", 11, false},
        {"2*sin(3", 2, "sin(3", 8, false},
    };
    for (const Lecture& l : fonctions) {
        int64_t position = l.position;
        bool erreur = false;
        EXPECT_EQ(grille->LectureBlocFonction(l.formule, position, erreur), l.texte) << l.formule;
        EXPECT_EQ(position, l.positionApres) << l.formule;
        EXPECT_EQ(erreur, l.erreur) << l.formule;
    }
}

TEST_F(EvalExpNumTest, FunctionCallNeedsThreeLettersAndAParenthesis)
{
    // Only the first four characters matter: three letters, then "(". "sinh(" fails because its
    // fourth character is "h".
    EXPECT_TRUE(grille->EstFonctions("sin("));
    EXPECT_TRUE(grille->EstFonctions("ABC("));
    EXPECT_FALSE(grille->EstFonctions("si1("));
    EXPECT_FALSE(grille->EstFonctions("sin "));
    EXPECT_FALSE(grille->EstFonctions("in("));
    EXPECT_FALSE(grille->EstFonctions("sinh("));
}

} // namespace
