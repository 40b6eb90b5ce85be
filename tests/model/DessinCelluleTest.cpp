#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/Services.h"
#include "tests/support/GraphicsRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using Kind = GraphicsRecorder::Kind;

std::shared_ptr<CCelNum> Nombre(double valeur)
{
    auto cellule = std::make_shared<CCelNum>();
    cellule->Constructor();
    cellule->SetValNum(valeur, 0);
    return cellule;
}

// The decimal mark is process-wide: every test leaves it at ".".
class DessinCellule : public ::testing::Test {
protected:
    void TearDown() override { Services::DefinirMarqueDecimale("."); }
};

TEST_F(DessinCellule, TextStartsThreePixelsInWithItsBaselineAtThreeQuarters)
{
    CCelText texte;
    texte.Constructor();
    texte.SetNom("Longueur totale");
    GraphicsRecorder g;
    texte.Draw(g, 160, 40, 240, 60);
    texte.Draw(g, -30, 40, 50, 61);   // baseline kept in double precision
    ASSERT_EQ(g.calls.size(), 2u);
    EXPECT_EQ(g.calls[0].kind, Kind::String);
    EXPECT_EQ(g.calls[0].text, "Longueur totale");
    EXPECT_EQ(g.calls[0].a, 163.0);
    EXPECT_EQ(g.calls[0].b, 55.0);
    EXPECT_EQ(g.calls[1].a, -27.0);
    EXPECT_EQ(g.calls[1].b, 55.75);
}

TEST_F(DessinCellule, NumberEndsThreePixelsBeforeTheRightEdgeWithTheTruncatedWidth)
{
    // 9 characters of 6.6 pixels: 59.4, of which 59 count.
    GraphicsRecorder g(6.6);
    Nombre(-1234.5)->Draw(g, 160, 40, 240, 60);
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].text, "-1234.500");
    EXPECT_EQ(g.calls[0].a, 160.0 + (80 - 59 - 3));
    EXPECT_EQ(g.calls[0].b, 55.0);
}

TEST_F(DessinCellule, NumberShowsTheUsersDecimalMark)
{
    Services::DefinirMarqueDecimale(",");
    GraphicsRecorder g;
    Nombre(-1234.5)->Draw(g, 0, 0, 80, 20);
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].text, "-1234,500");
    EXPECT_EQ(g.calls[0].a, 80 - 9 * 7 - 3);
}

TEST_F(DessinCellule, NumberInErrorShowsTheErrorWordLeftAligned)
{
    auto cellule = Nombre(42.0);
    cellule->bError = true;
    GraphicsRecorder g(6.6);
    cellule->Draw(g, 160, 40, 240, 60);
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].text, "erreur");
    EXPECT_EQ(g.calls[0].a, 163.0);
    EXPECT_EQ(g.calls[0].b, 55.0);
}

TEST_F(DessinCellule, NumberNotYetComputedShowsTheValueItHolds)
{
    auto cellule = Nombre(2.0);
    ASSERT_FALSE(cellule->bCalcul);
    GraphicsRecorder g;
    cellule->Draw(g, 0, 0, 80, 20);
    ASSERT_EQ(g.calls.size(), 1u);
    EXPECT_EQ(g.calls[0].text, "2.000");
}

// A number whose measured width leaves less than 3 pixels on the left of its
// cell shows a row of "#" instead, ending where the number would have ended:
// cut at the left, it would read as another number. Cells from x = 160.
struct Largeur {
    const char* nom;
    double valeur;
    bool erreur;
    double largeurCaractere;   // the recording context's width of each byte
    int64_t largeurCellule;
    const char* texte;
    double x;
};
void PrintTo(const Largeur& l, std::ostream* os) { *os << l.nom; }

class NombreTropLargeTest : public ::testing::TestWithParam<Largeur> {};

TEST_P(NombreTropLargeTest, MarksInsteadOfACutNumber)
{
    const Largeur& l = GetParam();
    auto cellule = Nombre(l.valeur);
    cellule->bError = l.erreur;
    GraphicsRecorder g(l.largeurCaractere);
    cellule->Draw(g, 160, 40, 160 + l.largeurCellule, 60);
    const auto textes = g.Of(Kind::String);
    ASSERT_EQ(textes.size(), 1u);
    EXPECT_EQ(textes[0].text, l.texte);
    EXPECT_EQ(textes[0].a, l.x);
    EXPECT_EQ(textes[0].b, 55.0);
}

INSTANTIATE_TEST_SUITE_P(Cellules, NombreTropLargeTest, ::testing::Values(
    Largeur{"Tient", 1.5, false, 7, 80, "1.500", 160 + 80 - 35 - 3},
    // "1234.500" is 56 pixels: 3 on each side make 62.
    Largeur{"TientJuste", 1234.5, false, 7, 62, "1234.500", 163},
    Largeur{"UnPixelDeTrop", 1234.5, false, 7, 61, "#######", 160 + 61 - 49 - 3},
    // 59.4 pixels, of which 59 count, as for the number's place.
    Largeur{"TientJusteLargeurTronquee", -1234.5, false, 6.6, 65, "-1234.500", 163},
    Largeur{"SeptChiffresEntiers", 1234567.891, false, 7, 80, "##########", 167},
    Largeur{"VingtChiffres", 99999999999999999999.0, false, 7, 80, "##########", 167},
    Largeur{"Negatif", -1234567.891, false, 7, 80, "##########", 167},
    // Not even one mark holds: one all the same, so the cell does not look empty.
    Largeur{"ColonneEtroite", 1234.5, false, 7, 8, "#", 160 + 8 - 7 - 3},
    Largeur{"ErreurEtroite", 1234.5, true, 7, 20, "erreur", 163}),
    [](const ::testing::TestParamInfo<Largeur>& info) { return std::string(info.param.nom); });

struct Format {
    double valeur;
    const char* marque;
    const char* texte;
};

class FormatNombreTest : public ::testing::TestWithParam<Format> {
protected:
    void TearDown() override { Services::DefinirMarqueDecimale("."); }
};

TEST_P(FormatNombreTest, PatternMinusNoLeadingZeroThreeDecimals)
{
    const Format& f = GetParam();
    Services::DefinirMarqueDecimale(f.marque);
    EXPECT_EQ(FormatNombre(f.valeur), f.texte) << f.valeur;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Valeurs, FormatNombreTest, ::testing::Values(
    Format{-1234.5, ".", "-1234.500"},
    Format{-1234.5, ",", "-1234,500"},
    Format{1234567.25, ".", "1234567.250"},            // all integer digits, no grouping
    Format{0.5, ".", ".500"},                          // no digit before the mark
    Format{-0.5, ",", "-,500"},
    Format{0.0, ".", ".000"},
    Format{-0.0, ".", ".000"},
    Format{-0.0004, ".", ".000"},                      // rounds to zero: no lone minus
    Format{2.0006, ".", "2.001"},
    Format{99999.9999, ".", "100000.000"},
    Format{1e20, ".", "100000000000000000000.000"},
    Format{kInf, ".", "\u221E"},
    Format{-kInf, ",", "-\u221E"},
    Format{std::numeric_limits<double>::quiet_NaN(), ".", "NaN"}),
    [](const ::testing::TestParamInfo<Format>& info) { return "cas" + std::to_string(info.index); });

TEST_F(DessinCellule, LargestDoubleKeepsEveryDigit)
{
    const std::string texte = FormatNombre(-std::numeric_limits<double>::max());
    EXPECT_EQ(texte.size(), 1u + 309u + 4u);
    EXPECT_EQ(texte.rfind("-17976931348623157", 0), 0u);
    EXPECT_EQ(texte.substr(texte.size() - 4), ".000");
}

} // namespace
