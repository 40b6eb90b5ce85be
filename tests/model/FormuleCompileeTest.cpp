#include "model/FormuleCompilee.h"

#include "model/CTableau.h"
#include "model/FluxBinaire.h"
#include "model/RegistreCellules.h"

#include "tests/support/CelluleForme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Bit for bit, except that any NaN equals any NaN.
bool MemeDouble(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    uint64_t x = 0;
    uint64_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

std::string Montre(double v)
{
    std::ostringstream os;
    os.precision(17);
    os << v << (std::signbit(v) && v == 0 ? " (-0)" : "");
    return os.str();
}

// Random formulas: mostly well formed, with every operator, function, sign,
// blank and kind of operand, references reaching past the grid, some texts
// damaged character by character and some nested around the depth limit.
class Generateur {
public:
    Generateur(uint64_t graine, int colonnes, int rangees) : m_Alea(graine), m_Colonnes(colonnes), m_Rangees(rangees) {}

    std::string Formule()
    {
        std::string f;
        if (Chance(3))
            f = Imbrique();
        else
            f = Expression(0);
        if (Chance(15))
            Abime(f);
        return f;
    }

    uint64_t Tirage(uint64_t n) { return m_Alea() % n; }
    bool Chance(int pourcent) { return Tirage(100) < static_cast<uint64_t>(pourcent); }

private:
    std::string Blanc() { return Chance(8) ? " " : ""; }

    std::string Expression(int profondeur)
    {
        std::string s;
        const uint64_t signe = Tirage(20);
        if (signe < 3)
            s = "-";
        else if (signe == 3)
            s = "+";
        const uint64_t termes = 1 + Tirage(profondeur < 3 ? 4 : 2);
        for (uint64_t t = 0; t < termes; ++t) {
            if (t > 0)
                s += Blanc() + (Chance(50) ? "+" : "-") + Blanc();
            s += Terme(profondeur);
        }
        return s;
    }

    std::string Terme(int profondeur)
    {
        std::string s = Facteur(profondeur);
        const uint64_t facteurs = Tirage(3);
        for (uint64_t f = 0; f < facteurs; ++f)
            s += Blanc() + (Chance(60) ? "*" : "/") + Blanc() + Facteur(profondeur);
        return s;
    }

    std::string Facteur(int profondeur)
    {
        const uint64_t r = Tirage(100);
        if (r < 35)
            return Nombre();
        if (r < 65)
            return Reference();
        if (profondeur >= 4 || r < 72)
            return r < 68 ? "()" : Nombre();
        if (r < 85)
            return "(" + Expression(profondeur + 1) + ")";
        static const char* const kNoms[] = {"sin", "cos", "tan", "asn", "atn", "sqr", "SIN", "Sqr", "aTn", "abc", "log"};
        return kNoms[Tirage(std::size(kNoms))] + std::string("(") + Expression(profondeur + 1) + ")";
    }

    std::string Nombre()
    {
        static const std::string kNombres[] = {
            "0", "1", "2", "3", "7", "10", "90", "180", "0.5", "1,5", "3.25", ".5", "5.", ",", "1 000", "00",
            "0,1", "1e3", "1.2.3", "123456789012345678901234567890", "0.000000000000000000000000001",
            "2 3", "4", "45", "30", "1" + std::string(400, '0')};
        if (Chance(30))
            return std::to_string(Tirage(1000)) + (Chance(50) ? "," : ".") + std::to_string(Tirage(1000));
        return kNombres[Tirage(std::size(kNombres))];
    }

    std::string Reference()
    {
        if (Chance(3)) {
            static const char* const kLoin[] = {"A0", "A01", "A99999999999", "ZZZZZZZZ1", "AAAAAAAAAAAAAAAA1",
                                                "a2147483647", "CRXO1", "A2147483648", "A", "1A", "A1B"};
            return kLoin[Tirage(std::size(kLoin))];
        }
        std::string s;
        int64_t colonne = 1 + static_cast<int64_t>(Tirage(static_cast<uint64_t>(m_Colonnes + 2)));
        if (Chance(3))
            colonne += 26;   // two letters
        while (colonne > 0) {
            --colonne;
            const char lettre = static_cast<char>('A' + colonne % 26);
            s.insert(s.begin(), Chance(20) ? static_cast<char>(lettre - 'A' + 'a') : lettre);
            colonne /= 26;
        }
        return s + std::to_string(Tirage(static_cast<uint64_t>(m_Rangees + 3)));
    }

    // Parentheses or calls nested around the limit, deep enough to be refused.
    std::string Imbrique()
    {
        static const char* const kOuvrants[] = {"(", "sqr(", "-(", "sin(", "1+("};
        const int64_t n = 196 + static_cast<int64_t>(Tirage(8));
        std::string f;
        const bool melange = Chance(50);
        for (int64_t i = 0; i < n; ++i)
            f += kOuvrants[melange ? Tirage(std::size(kOuvrants)) : 0];
        f += Expression(4);
        f += std::string(static_cast<size_t>(n), ')');
        return f;
    }

    void Abime(std::string& f)
    {
        static const char kAlphabet[] = "()+-*/ ,.0123456789aAzZs\xC3\xA9";
        const uint64_t n = 1 + Tirage(3);
        for (uint64_t i = 0; i < n; ++i) {
            const size_t position = static_cast<size_t>(Tirage(f.size() + 1));
            const char c = kAlphabet[Tirage(sizeof kAlphabet - 1)];
            switch (Tirage(3)) {
            case 0:
                f.insert(position, 1, c);
                break;
            case 1:
                if (position < f.size())
                    f.erase(position, 1);
                break;
            default:
                if (position < f.size())
                    f[position] = c;
                break;
            }
        }
    }

    std::mt19937_64 m_Alea;
    int m_Colonnes;
    int m_Rangees;
};

// A grid whose slots, the spare row and column included, hold every kind of
// content a reference may meet: empty, text, calculated numbers (NaN, -0,
// infinities), uncalculated or failed numbers, shapes.
std::shared_ptr<CTableau> GrilleDeValeurs(Generateur& g)
{
    auto grille = std::make_shared<CTableau>();
    grille->InitTableau(static_cast<int64_t>(g.Tirage(6)), static_cast<int64_t>(g.Tirage(6)), 20, 80);
    static const double kValeurs[] = {0.0, -0.0, 4.0, -2.5, 0.1, kNaN, kInf, -kInf, 1e308, 4.9e-324, 30.0};
    for (int64_t r = 0; r < grille->DataRangees(); ++r) {
        for (int64_t c = 0; c < grille->DataColonnes(); ++c) {
            const uint64_t genre = g.Tirage(10);
            std::shared_ptr<CCellule> cellule;
            if (genre < 2)
                continue;
            if (genre == 2) {
                cellule = RegistreCellules::Creer(kCelText);
            } else if (genre == 3) {
                cellule = std::make_shared<CelluleForme>();
                cellule->Constructor();
                cellule->bCalcul = g.Chance(50);
            } else {
                cellule = RegistreCellules::Creer(kCelNum);
                const uint64_t etat = g.Tirage(10);
                cellule->bCalcul = etat < 7;
                cellule->bError = etat == 9;
            }
            cellule->SetValNum(kValeurs[g.Tirage(std::size(kValeurs))], 0);
            grille->SetData(r, c, cellule);
        }
    }
    // Sizes that no longer match the array: references past it read nothing.
    if (g.Chance(15)) {
        grille->NbRangees += static_cast<int64_t>(g.Tirage(4)) - 1;
        grille->NbColonnes += static_cast<int64_t>(g.Tirage(4)) - 1;
    }
    return grille;
}

void ExpectMemeEvaluation(const std::string& formule, CTableau& grille, bool erreurAvant)
{
    bool erreurLitterale = erreurAvant;
    bool erreurCompilee = erreurAvant;
    const double litterale = grille.EvalExpNum(formule, erreurLitterale);
    const double compilee = FormuleCompilee(formule).Evalue(grille, erreurCompilee);
    EXPECT_EQ(erreurCompilee, erreurLitterale) << '"' << formule << '"';
    EXPECT_TRUE(MemeDouble(compilee, litterale))
        << '"' << formule << "\": compiled " << Montre(compilee) << ", literal " << Montre(litterale);
}

class FormuleAleatoireTest : public ::testing::TestWithParam<uint64_t> {};

TEST_P(FormuleAleatoireTest, SameValueBitForBitAndSameErrorAsTheLiteralReading)
{
    Generateur g(GetParam(), 5, 5);
    for (int grilles = 0; grilles < 40; ++grilles) {
        const std::shared_ptr<CTableau> grille = GrilleDeValeurs(g);
        for (int i = 0; i < 100; ++i)
            ExpectMemeEvaluation(g.Formule(), *grille, g.Chance(10));
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Graines, FormuleAleatoireTest, ::testing::Values(1, 2, 3, 20240601, 77));

// Cases chosen by hand where a shortcut would change the bits: signed zeros
// (a level's sum starts at +0), reciprocals, NaN, folded constants.
class FormuleChoisieTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FormuleChoisieTest, SameAsTheLiteralReading)
{
    auto grille = std::make_shared<CTableau>();
    grille->InitTableau(3, 3, 20, 80);
    const double valeurs[] = {-0.0, 0.0, kNaN, 7.0, kInf};
    for (int64_t c = 0; c < 5; ++c) {
        auto cellule = RegistreCellules::Creer(kCelNum);
        cellule->SetValNum(valeurs[c], 0);
        cellule->bCalcul = true;
        grille->SetData(0, c, cellule);   // A1..C1 in the grid, D1 and beyond not
    }
    ExpectMemeEvaluation(GetParam(), *grille, false);
}

INSTANTIATE_TEST_SUITE_P(Zeros, FormuleChoisieTest, ::testing::Values(
    "-0", "-(0)", "(-0)", "-A1", "A1", "(A1)", "-(A1)", "A1*1", "-A1*A1", "A1-A1", "A1+A1", "-A1-A1",
    "0-A1", "A1*-1", "1/A1", "-1/A1", "1/(-A1)", "sqr(A1)", "sin(A1)", "-sqr(-0)", "2*()", "-()",
    "B1*-0", "(-0)*(-0)", "-0*0", "atn(-A1)", "0/0", "C1", "-C1", "C1-C1", "7/10", "A1/A1/A1",
    "1/0-1/0", "-(-(-(A1)))", "sqr(-(A1))", "-sin(0)-0", "D1", "-D1", "A4", "c1*b1", "sin(D1)"));

// A cell's compiled forms stay with it until its text changes, by whatever way.
class FormuleCelluleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grille = std::make_shared<CTableau>();
        grille->InitTableau(3, 3, 20, 80);
        cellule = RegistreCellules::Creer(kCelNum);
        cellule->SetTexte("=2*3", 0);
        grille->SetData(0, 0, cellule);
    }

    double Valeur()
    {
        bool erreur = false;
        const double v = cellule->Formule(0).Evalue(*grille, erreur);
        EXPECT_FALSE(erreur);
        return v;
    }

    std::shared_ptr<CTableau> grille;
    std::shared_ptr<CCellule> cellule;
};

TEST_F(FormuleCelluleTest, FormIsBuiltOnceWhileTheTextStays)
{
    const FormuleCompilee* premiere = &cellule->Formule(0);
    grille->Calcul();
    grille->Calcul();
    EXPECT_EQ(&cellule->Formule(0), premiere);
    EXPECT_EQ(cellule->GetValNum(0), 6.0);
}

TEST_F(FormuleCelluleTest, EveryWayOfChangingTheTextIsSeen)
{
    struct Changement {
        const char* nom;
        std::function<void(CCellule&)> applique;
    };
    const Changement changements[] = {
        {"SetTexte", [](CCellule& c) { c.SetTexte("=5", 0); }},
        // As the characteristics window and the shapes' defaults write.
        {"direct write", [](CCellule& c) { c.Texte[0] = "5"; }},
        {"direct write of the same length", [](CCellule& c) { c.Texte[0] = "=2*5"; }},
        {"Read", [](CCellule& c) {
             std::ostringstream out;
             CFluxEcriture ecriture(out);
             auto source = RegistreCellules::Creer(kCelNum);
             source->SetTexte("=10/2", 0);
             source->Write(ecriture);
             const std::string octets = out.str();
             CFluxLecture lecture(octets);
             ASSERT_TRUE(c.Read(lecture));
         }},
    };
    const double attendus[] = {5.0, 5.0, 10.0, 5.0};
    for (size_t i = 0; i < std::size(changements); ++i) {
        SetUp();
        ASSERT_EQ(Valeur(), 6.0);
        changements[i].applique(*cellule);
        EXPECT_EQ(Valeur(), attendus[i]) << changements[i].nom;
        grille->Calcul();
        EXPECT_EQ(cellule->GetValNum(0), attendus[i]) << changements[i].nom;
    }
}

// Parameters beyond the text array read the empty text, worth 0.
TEST_F(FormuleCelluleTest, IndexOutsideTheTextsIsTheEmptyFormula)
{
    for (const int64_t index : {int64_t{-1}, int64_t{2}, int64_t{1000}}) {
        bool erreur = false;
        EXPECT_EQ(cellule->Formule(index).Evalue(*grille, erreur), 0.0);
        EXPECT_FALSE(erreur);
    }
}

// The cells of one reading share their model's forms: a text changed in one
// of them gives it a form of its own and leaves the others and the model theirs.
TEST(FormulesPartagees, TextChangedInOneCopyReachesNoOtherCell)
{
    auto grille = std::make_shared<CTableau>();
    grille->InitTableau(1, 3, 20, 80);
    RegistreCellules::Lot lot;
    auto a = lot.Creer(kCelNum);
    auto b = lot.Creer(kCelNum);
    ASSERT_EQ(&a->Formule(0), &b->Formule(0));
    const FormuleCompilee* partagee = &b->Formule(0);
    grille->SetData(0, 0, a);
    grille->SetData(0, 1, b);

    a->Texte[0] = "=4";   // as a direct write does, behind SetTexte's back
    grille->Calcul();
    EXPECT_EQ(a->GetValNum(0), 4.0);
    EXPECT_EQ(b->GetValNum(0), 0.0);
    EXPECT_EQ(&b->Formule(0), partagee);

    auto c = lot.Creer(kCelNum);
    EXPECT_EQ(c->GetTexte(0), b->GetTexte(0));
    EXPECT_EQ(&c->Formule(0), partagee);
    grille->SetData(0, 2, c);
    grille->Calcul();
    EXPECT_EQ(c->GetValNum(0), 0.0);
    EXPECT_FALSE(c->bError);
}

// Whole recalculations, compiled and literal, of the same random grids of
// formulas, then of the same edits: every cell's values bit for bit, both of
// its flags, and the pass count.
namespace {

// What a random slot holds, made into the same cell for each grid compared.
struct Contenu {
    int32_t type = kCelVide;
    std::vector<std::string> textes;
    std::vector<double> stockees;
    bool fixeCalcul = false;   // as a pasted or read cell may come
    bool bCalcul = false;
};

std::shared_ptr<CCellule> Cree(const Contenu& c)
{
    if (c.type == kCelVide)
        return nullptr;
    std::shared_ptr<CCellule> cellule;
    if (c.type == kCelCube) {
        cellule = std::make_shared<CelluleForme>();
        cellule->Constructor();
    } else {
        cellule = RegistreCellules::Creer(c.type);
    }
    for (size_t i = 0; i < c.textes.size(); ++i) {
        cellule->SetTexte(c.textes[i], static_cast<int64_t>(i));
        cellule->SetValNum(c.stockees[i], static_cast<int64_t>(i));
    }
    if (c.fixeCalcul)
        cellule->bCalcul = c.bCalcul;
    return cellule;
}

// The two grids hold the same pass count, grid flag, and for every slot the
// same cell kind, flags and values bit for bit; a and b name the two ways.
void ExpectMemesCellules(const CTableau& grilleA, const CTableau& grilleB, const std::string& etape, const char* nomA,
                         const char* nomB)
{
    EXPECT_EQ(grilleA.NbPasses(), grilleB.NbPasses()) << etape;
    EXPECT_EQ(grilleA.bCalcul, grilleB.bCalcul) << etape;
    for (int64_t r = 0; r < grilleB.DataRangees(); ++r) {
        for (int64_t c = 0; c < grilleB.DataColonnes(); ++c) {
            const auto a = grilleA.Data(r, c);
            const auto b = grilleB.Data(r, c);
            ASSERT_EQ(a == nullptr, b == nullptr);
            if (!a)
                continue;
            EXPECT_EQ(a->bCalcul, b->bCalcul) << etape << " slot " << r << "," << c;
            EXPECT_EQ(a->bError, b->bError) << etape << " slot " << r << "," << c;
            for (int64_t i = 0; i < a->Capacite(); ++i)
                EXPECT_TRUE(MemeDouble(a->GetValNum(i), b->GetValNum(i)))
                    << etape << " slot " << r << "," << c << " parameter " << i << ": \"" << a->GetTexte(i) << "\" "
                    << nomA << " " << Montre(a->GetValNum(i)) << ", " << nomB << " " << Montre(b->GetValNum(i));
        }
    }
}

} // namespace

class CalculAleatoireTest : public ::testing::TestWithParam<uint64_t> {
protected:
    Contenu Tire(Generateur& g)
    {
        Contenu c;
        const uint64_t genre = g.Tirage(10);
        if (genre < 2)
            return c;
        if (genre == 2) {
            c.type = kCelText;
            return c;
        }
        c.type = genre == 3 ? kCelCube : kCelNum;
        const size_t n = c.type == kCelCube ? 3 : 1;
        for (size_t i = 0; i < n; ++i) {
            std::string t = g.Formule();
            if (g.Chance(50))
                t = "=" + t;
            c.textes.push_back(t);
            c.stockees.push_back(g.Chance(50) ? 0.0 : static_cast<double>(g.Tirage(5)));
        }
        return c;
    }

    void ExpectMemesGrilles(const char* etape)
    {
        ExpectMemesCellules(*compilee, *litterale, etape, "compiled", "literal");
    }

    std::shared_ptr<CTableau> compilee;
    std::shared_ptr<CTableau> litterale;
};

TEST_P(CalculAleatoireTest, SameCellsAndPassesAsTheLiteralRecalculation)
{
    Generateur g(GetParam(), 4, 4);
    for (int essai = 0; essai < 25; ++essai) {
        const int64_t rangees = 1 + static_cast<int64_t>(g.Tirage(5));
        const int64_t colonnes = 1 + static_cast<int64_t>(g.Tirage(5));
        compilee = std::make_shared<CTableau>();
        litterale = std::make_shared<CTableau>();
        compilee->InitTableau(rangees, colonnes, 20, 80);
        litterale->InitTableau(rangees, colonnes, 20, 80);
        litterale->EvaluationLitterale = true;
        for (int64_t r = 0; r < compilee->DataRangees(); ++r) {
            for (int64_t c = 0; c < compilee->DataColonnes(); ++c) {
                const Contenu contenu = Tire(g);
                compilee->SetData(r, c, Cree(contenu));
                litterale->SetData(r, c, Cree(contenu));
            }
        }
        compilee->Calcul();
        litterale->Calcul();
        ExpectMemesGrilles("first");

        // Edits as the cell entry, the characteristics window and a paste make them.
        for (int edits = 0; edits < 4; ++edits) {
            const int64_t r = static_cast<int64_t>(g.Tirage(static_cast<uint64_t>(compilee->DataRangees())));
            const int64_t c = static_cast<int64_t>(g.Tirage(static_cast<uint64_t>(compilee->DataColonnes())));
            const auto a = compilee->Data(r, c);
            const auto b = litterale->Data(r, c);
            const std::string texte = g.Formule();
            if (a && a->NbVal > 0 && g.Chance(70)) {
                const int64_t i = static_cast<int64_t>(g.Tirage(static_cast<uint64_t>(a->NbVal)));
                if (g.Chance(50)) {
                    a->SetTexte(texte, i);
                    b->SetTexte(texte, i);
                } else {
                    a->Texte[static_cast<size_t>(i)] = texte;
                    b->Texte[static_cast<size_t>(i)] = texte;
                }
            } else {
                const Contenu contenu = Tire(g);
                compilee->SetData(r, c, Cree(contenu));
                litterale->SetData(r, c, Cree(contenu));
            }
        }
        compilee->Calcul();
        litterale->Calcul();
        ExpectMemesGrilles("after edits");
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Graines, CalculAleatoireTest, ::testing::Values(11, 12, 13, 14, 15, 16));

// The passes that evaluate only the cells whose inputs changed, against the
// passes over every cell, on random grids and on random edits between two
// recalculations: values bit for bit, both flags, the pass count, the grid's
// bCalcul. Chains running both ways and cells reading themselves make long
// runs of passes, up to the limit.
class PassesSuiviesTest : public ::testing::TestWithParam<uint64_t> {
protected:
    static std::string Nom(int64_t rangee, int64_t colonne)
    {
        std::string s;
        while (colonne > 0) {
            --colonne;
            s.insert(s.begin(), static_cast<char>('A' + colonne % 26));
            colonne /= 26;
        }
        return s + std::to_string(rangee);
    }

    // A formula of the random generator, or one reading a neighbour, itself or
    // a slot past the grid: the chains that take many passes to settle.
    std::string Texte(Generateur& g, int64_t rangee, int64_t colonne)
    {
        std::string t;
        if (g.Chance(40)) {
            static const int64_t kDecalages[][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {0, 0}, {2, 3}, {-1, 1}};
            const auto& d = kDecalages[g.Tirage(std::size(kDecalages))];
            const int64_t r = std::max<int64_t>(rangee + d[0], 1);
            const int64_t c = std::max<int64_t>(colonne + d[1], 1);
            static const char* const kSuites[] = {"+1", "*2", "/2", "-0", "*0", "", "+sin(A1)", "*-1", "/0", "-1"};
            t = Nom(r, c) + kSuites[g.Tirage(std::size(kSuites))];
            if (g.Chance(20))
                t = "-" + t;
        } else {
            t = g.Formule();
        }
        return g.Chance(50) ? "=" + t : t;
    }

    Contenu Tire(Generateur& g, int64_t rangee, int64_t colonne)
    {
        Contenu c;
        const uint64_t genre = g.Tirage(10);
        if (genre < 2)
            return c;
        if (genre == 2) {
            c.type = kCelText;
            return c;
        }
        c.type = genre == 3 ? kCelCube : kCelNum;
        const size_t n = c.type == kCelCube ? 3 : 1;
        for (size_t i = 0; i < n; ++i) {
            c.textes.push_back(Texte(g, rangee, colonne));
            c.stockees.push_back(g.Chance(50) ? 0.0 : static_cast<double>(g.Tirage(5)));
        }
        c.fixeCalcul = true;
        c.bCalcul = g.Chance(30);
        return c;
    }

    // The same change to the same slot of both grids.
    void Modifie(Generateur& g)
    {
        const int64_t r = static_cast<int64_t>(g.Tirage(static_cast<uint64_t>(suivie->DataRangees())));
        const int64_t c = static_cast<int64_t>(g.Tirage(static_cast<uint64_t>(suivie->DataColonnes())));
        const auto a = suivie->Data(r, c);
        const auto b = complete->Data(r, c);
        const uint64_t genre = g.Tirage(10);
        const int64_t parametres = a ? std::min<int64_t>(a->NbVal, a->Capacite()) : 0;
        if (parametres > 0 && genre < 5) {
            const auto i = static_cast<int64_t>(g.Tirage(static_cast<uint64_t>(parametres)));
            const std::string texte = Texte(g, r + 1, c + 1);
            if (genre < 2) {
                a->SetTexte(texte, i);
                b->SetTexte(texte, i);
            } else if (genre < 4) {
                a->Texte[static_cast<size_t>(i)] = texte;
                b->Texte[static_cast<size_t>(i)] = texte;
            } else {
                // Values and flags written in place, as the shapes' defaults do.
                const double v = static_cast<double>(g.Tirage(3)) - 1.0;
                a->ValNum[static_cast<size_t>(i)] = v;
                b->ValNum[static_cast<size_t>(i)] = v;
                a->bCalcul = b->bCalcul = g.Chance(50);
                a->bError = b->bError = g.Chance(50);
                // Fewer parameters than the arrays, or more: a reference still reads the first value.
                if (g.Chance(30))
                    a->NbVal = b->NbVal = static_cast<int32_t>(g.Tirage(static_cast<uint64_t>(a->Capacite()) + 2));
            }
        } else if (a && genre == 5) {
            // The same cell, unchanged, put back: nothing to evaluate again.
            suivie->SetData(r, c, a);
        } else {
            // Replaced, removed, or added to an empty slot that formulas may read.
            const Contenu contenu = Tire(g, r + 1, c + 1);
            suivie->SetData(r, c, Cree(contenu));
            complete->SetData(r, c, Cree(contenu));
        }
    }

    void ExpectMemesGrilles(const std::string& etape)
    {
        ExpectMemesCellules(*suivie, *complete, etape, "shorter passes", "full passes");
    }

    void Calcul(const std::string& etape)
    {
        suivie->Calcul();
        complete->Calcul();
        ExpectMemesGrilles(etape);
    }

    std::shared_ptr<CTableau> suivie;
    std::shared_ptr<CTableau> complete;
};

TEST_P(PassesSuiviesTest, SameCellsPassesAndGridFlagAsFullPasses)
{
    Generateur g(GetParam(), 7, 7);
    for (int essai = 0; essai < 300; ++essai) {
        const int64_t rangees = 1 + static_cast<int64_t>(g.Tirage(7));
        const int64_t colonnes = 1 + static_cast<int64_t>(g.Tirage(7));
        suivie = std::make_shared<CTableau>();
        complete = std::make_shared<CTableau>();
        for (const auto& grille : {suivie, complete})
            grille->InitTableau(rangees, colonnes, 20, 80);
        complete->PassesCompletes = true;
        for (int64_t r = 0; r < suivie->DataRangees(); ++r) {
            for (int64_t c = 0; c < suivie->DataColonnes(); ++c) {
                const Contenu contenu = Tire(g, r + 1, c + 1);
                suivie->SetData(r, c, Cree(contenu));
                complete->SetData(r, c, Cree(contenu));
            }
        }
        const std::string grille = "grid " + std::to_string(essai);
        Calcul(grille + " first");
        for (int tour = 0; tour < 4; ++tour) {
            const uint64_t edits = g.Tirage(4);
            for (uint64_t e = 0; e < edits; ++e)
                Modifie(g);
            if (g.Chance(5)) {
                // Sizes changed behind the array's back.
                const int64_t d = g.Chance(50) ? -1 : 1;
                suivie->NbRangees = complete->NbRangees = std::max<int64_t>(suivie->NbRangees + d, 0);
            }
            Calcul(grille + " round " + std::to_string(tour));
            if (HasFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Graines, PassesSuiviesTest, ::testing::Values(21, 22, 23, 24, 25, 20240607));

// One slot read by eleven cells: as formulas stop and start reading it, its
// readers outgrow the few kept in place and come back to them, and each
// change of the slot must still reach every cell reading it then.
TEST(PassesSuivies, EveryReaderOfASlotSeesItsChangesAsReadersComeAndGo)
{
    std::shared_ptr<CTableau> suivie = std::make_shared<CTableau>();
    std::shared_ptr<CTableau> complete = std::make_shared<CTableau>();
    for (const auto& grille : {suivie, complete})
        grille->InitTableau(3, 4, 20, 80);
    complete->PassesCompletes = true;
    const auto Place = [&](int64_t r, int64_t c, const std::string& texte) {
        for (const auto& grille : {suivie, complete}) {
            auto cellule = RegistreCellules::Creer(kCelNum);
            cellule->SetTexte(texte, 0);
            grille->SetData(r, c, cellule);
        }
    };
    const auto Lecteur = [](int64_t k) { return "=A1*" + std::to_string(k + 2); };
    Place(0, 0, "1");
    for (int64_t k = 0; k < 11; ++k)
        Place((k + 1) / 4, (k + 1) % 4, Lecteur(k));
    suivie->Calcul();
    complete->Calcul();
    ExpectMemesCellules(*suivie, *complete, "first", "shorter passes", "full passes");

    // Eleven readers leave one by one, then come back; A1 changes every time.
    std::vector<bool> lit(11, true);
    for (int64_t etape = 0; etape < 22; ++etape) {
        const int64_t k = etape % 11;
        lit[static_cast<size_t>(k)] = !lit[static_cast<size_t>(k)];
        Place((k + 1) / 4, (k + 1) % 4, lit[static_cast<size_t>(k)] ? Lecteur(k) : "=7");
        for (const auto& grille : {suivie, complete})
            grille->Data(0, 0)->SetTexte(std::to_string(etape + 2), 0);
        suivie->Calcul();
        complete->Calcul();
        const std::string nom = "step " + std::to_string(etape);
        ExpectMemesCellules(*suivie, *complete, nom, "shorter passes", "full passes");
        for (int64_t j = 0; j < 11; ++j) {
            const double attendue = lit[static_cast<size_t>(j)] ? static_cast<double>((etape + 2) * (j + 2)) : 7.0;
            EXPECT_EQ(suivie->Data((j + 1) / 4, (j + 1) % 4)->GetValNum(0), attendue) << nom << " reader " << j;
        }
        if (::testing::Test::HasFailure())
            return;
    }
}

// A reference reads a number cell's first value even when the cell has no
// parameter left to compute: a value written there directly is still seen.
TEST(PassesSuivies, ValueWrittenInACellWithoutParametersWakesItsReaders)
{
    auto grille = std::make_shared<CTableau>();
    grille->InitTableau(2, 2, 20, 80);
    auto lecteur = RegistreCellules::Creer(kCelNum);
    lecteur->SetTexte("=B1*2", 0);
    grille->SetData(0, 0, lecteur);
    auto lue = RegistreCellules::Creer(kCelNum);
    lue->SetTexte("5", 0);
    grille->SetData(0, 1, lue);
    grille->Calcul();
    EXPECT_EQ(lecteur->GetValNum(0), 10.0);

    lue->NbVal = 0;
    grille->Calcul();
    lue->ValNum[0] = 4.0;
    grille->Calcul();
    EXPECT_EQ(lecteur->GetValNum(0), 8.0);
}

// A formula reading an empty slot is woken when a cell arrives there; a
// cell removed, or put back unchanged, is seen as well.
TEST(PassesSuivies, SlotFilledRemovedOrRefilledWakesItsReaders)
{
    auto grille = std::make_shared<CTableau>();
    grille->InitTableau(3, 3, 20, 80);
    auto lecteur = RegistreCellules::Creer(kCelNum);
    lecteur->SetTexte("=C3*2", 0);
    grille->SetData(0, 0, lecteur);
    grille->Calcul();
    EXPECT_EQ(lecteur->GetValNum(0), 0.0);

    auto lue = RegistreCellules::Creer(kCelNum);
    lue->SetTexte("21", 0);
    grille->SetData(2, 2, lue);
    grille->Calcul();
    EXPECT_EQ(lecteur->GetValNum(0), 42.0);
    EXPECT_EQ(grille->NbPasses(), 3);   // A1 comes first and fails once on the uncalculated C3

    grille->Calcul();
    EXPECT_EQ(grille->NbPasses(), 1);

    grille->SetData(2, 2, nullptr);
    grille->Calcul();
    EXPECT_EQ(lecteur->GetValNum(0), 0.0);
}

} // namespace
