// Constructors, pictograms and bounding values of the five kinds of shape.
#include "FormesTest.h"
#include "model/Services.h"
#include "model/ValeursMinMax.h"
#include "tests/support/GraphicsRecorder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

struct CasConstructeur {
    const char* nom;
    int64_t type;
    std::vector<std::string> textes;    // before the colour
    std::vector<std::string> libelles;  // names of the named texts, colour included
    bool affTrait;
};

void PrintTo(const CasConstructeur& c, std::ostream* os) { *os << c.nom; }

// Labels come back as the name of their named text, and numbers in the
// French form, so the test sees which text and which conversion were used.
class ConstructeurTest : public ::testing::TestWithParam<CasConstructeur> {
protected:
    void SetUp() override
    {
        // The lookup returns "[name]", so each label shows which named text was asked for.
        Services::DefinirTexteLookup(
            [](const std::string& nom, const std::string&, const std::string&) { return "[" + nom + "]"; });
        Services::DefinirNombreEnTexte([](double v) {
            char buffer[64];
            // to_chars writes the shortest form that reads back exactly, and the point then
            // becomes a comma, so 0.98 appears as "0,98".
            std::string s(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
            for (char& ch : s)
                if (ch == '.')
                    ch = ',';
            return s;
        });
    }
    void TearDown() override
    {
        // Empty hooks restore the default conversions, which FormesDefautTest expects.
        Services::DefinirTexteLookup({});
        Services::DefinirNombreEnTexte({});
    }
};

TEST_P(ConstructeurTest, NewShapeHasItsDefaultsLabelsAndSpareElement)
{
    const CasConstructeur& c = GetParam();
    auto cellule = NouvelleForme(c.type);
    ASSERT_TRUE(cellule);
    // The count is the texts before the colour plus the three colour slots, for example 9 + 3 = 12
    // for the box.
    const auto nbVal = static_cast<int32_t>(c.textes.size() + 3);
    EXPECT_EQ(cellule->GetType(), c.type);
    EXPECT_EQ(cellule->NbVal, nbVal);
    EXPECT_FALSE(cellule->bCalcul);
    EXPECT_FALSE(cellule->bError);
    EXPECT_EQ(cellule->bAffTrait, c.affTrait);
    // Room for index NbVal, which paste and the record reader may touch.
    EXPECT_EQ(cellule->Texte.size(), static_cast<size_t>(nbVal + 1));
    EXPECT_EQ(cellule->ValNum.size(), static_cast<size_t>(nbVal + 1));
    EXPECT_EQ(cellule->Commentaire.size(), static_cast<size_t>(nbVal + 1));

    std::vector<std::string> textes = c.textes;
    textes.insert(textes.end(), {"0,98", "0,97", "0,72"});   // red, green, blue
    std::vector<std::string> libelles;
    for (const std::string& nom : c.libelles)
        libelles.push_back("[Module1." + nom + "]");
    EXPECT_EQ(std::vector<std::string>(cellule->Texte.begin(), cellule->Texte.begin() + nbVal), textes);
    EXPECT_EQ(std::vector<std::string>(cellule->Commentaire.begin(), cellule->Commentaire.begin() + nbVal), libelles);
    // Every value starts at zero, including the spare one at index NbVal.
    for (double v : cellule->ValNum)
        EXPECT_EQ(v, 0.0);
}

const std::vector<std::string> kCouleur = {"Comment22", "Comment23", "Comment24"};
// These are the labels of the six placement values shared by the planes, the box and the cylinder.
const std::vector<std::string> kPlacement = {"Comment01", "Comment02", "Comment03",
                                             "Comment11", "comment12", "Comment13"};

// Builds the label list as the start, then the shape-specific labels, then the three colour
// labels.
std::vector<std::string> Libelles(std::vector<std::string> debut, const std::vector<std::string>& suite)
{
    debut.insert(debut.end(), suite.begin(), suite.end());
    debut.insert(debut.end(), kCouleur.begin(), kCouleur.end());
    return debut;
}

// All three planes share the same labels: the placement labels, then two size labels.
const std::vector<std::string> kLibellesPlan = Libelles(kPlacement, {"Comment14", "Comment15"});

INSTANTIATE_TEST_SUITE_P(
    Formes, ConstructeurTest,
    ::testing::Values(
        CasConstructeur{"Point", kCelPt, {"0", "0", "0", "3"},
                        Libelles({"Comment01", "Comment02", "Comment03", "Comment04"}, {}), false},
        CasConstructeur{"Line", kCelLigne, {"0", "0", "0", "0", "0", "0", "1"},
                        Libelles({"Comment05", "Comment06", "Comment07", "Comment08", "Comment09", "Comment10",
                                  "Comment26"}, {}), false},
        CasConstructeur{"PlaneX", kCelPlanX, {"0", "0", "0", "0", "0", "0", "10", "5"}, kLibellesPlan, true},
        CasConstructeur{"PlaneY", kCelPlanY, {"0", "0", "0", "0", "0", "0", "10", "5"}, kLibellesPlan, true},
        CasConstructeur{"PlaneZ", kCelPlanZ, {"0", "0", "0", "0", "0", "0", "10", "5"}, kLibellesPlan, true},
        CasConstructeur{"Box", kCelCube, {"0", "0", "0", "0", "0", "0", "10", "7", "4"},
                        Libelles(kPlacement, {"Comment16", "Comment17", "Comment18"}), true},
        CasConstructeur{"Cylinder", kCelCyl, {"0", "0", "0", "0", "0", "0", "10", "5", "12"},
                        Libelles(kPlacement, {"Comment19", "Comment20", "Comment21"}), true}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(FormesDefautTest, WithoutLocaleHookColourTextsUseThePoint)
{
    auto cellule = NouvelleForme(kCelCube);
    // The box has nine parameters, so slots 9 to 11 hold red, green and blue. Without the hook the
    // numbers keep their decimal point.
    EXPECT_EQ(cellule->GetTexte(9), "0.98");
    EXPECT_EQ(cellule->GetTexte(10), "0.97");
    EXPECT_EQ(cellule->GetTexte(11), "0.72");
    EXPECT_EQ(cellule->Commentaire[9], "Aspect,Composante Rouge");
}

// Pictograms: exact strokes for a cell whose top-left corner is (100, 40).
using Kind = GraphicsRecorder::Kind;
struct Trace {
    Kind kind;
    double a, b, c, d;
};
struct CasPicto {
    const char* nom;
    int64_t type;
    std::vector<Trace> traces;
};

void PrintTo(const CasPicto& c, std::ostream* os) { *os << c.nom; }

class PictogrammeTest : public ::testing::TestWithParam<std::tuple<CasPicto, bool>> {};

TEST_P(PictogrammeTest, FixedFigureThenErrorWordWhenInError)
{
    const auto& [c, erreur] = GetParam();
    std::vector<Trace> attendu = c.traces;
    if (erreur)
        attendu.push_back({Kind::String, 120, 55, 0, 0});
    // The cell's width and height play no part.
    for (const auto& [right, bottom] : {std::pair<int64_t, int64_t>{180, 60}, {400, 45}}) {
        auto cellule = NouvelleForme(c.type);
        cellule->bError = erreur;
        GraphicsRecorder g;
        cellule->Draw(g, 100, 40, right, bottom);
        ASSERT_EQ(g.calls.size(), attendu.size()) << right;
        for (size_t i = 0; i < attendu.size(); ++i) {
            const auto& call = g.calls[i];
            const Trace& t = attendu[i];
            EXPECT_EQ(call.kind, t.kind) << i;
            // All four numbers of each call are compared exactly, in order.
            EXPECT_EQ((std::vector<double>{call.a, call.b, call.c, call.d}), (std::vector<double>{t.a, t.b, t.c, t.d}))
                << "call " << i;
            if (t.kind == Kind::String) {
                EXPECT_EQ(call.text, "erreur");
            }
        }
    }
}

// Builds a line stroke from one end point to the other.
Trace L(double x1, double y1, double x2, double y2) { return {Kind::Line, x1, y1, x2, y2}; }

INSTANTIATE_TEST_SUITE_P(
    Formes, PictogrammeTest,
    ::testing::Combine(
        ::testing::Values(
            CasPicto{"Point", kCelPt, {L(110, 42, 110, 58), L(102, 50, 118, 50), {Kind::FilledOval, 105, 45, 10, 10}}},
            CasPicto{"Line", kCelLigne, {L(102, 58, 118, 43), L(102, 57, 118, 42)}},
            CasPicto{"PlaneX", kCelPlanX,
                     {L(102, 46, 102, 58), L(102, 58, 110, 54), L(110, 54, 110, 42), L(110, 42, 102, 46),
                      L(106, 50, 117, 50), L(117, 50, 112, 48), L(117, 50, 112, 52)}},
            CasPicto{"PlaneY", kCelPlanY,
                     {L(102, 58, 114, 58), L(114, 58, 118, 48), L(118, 48, 106, 48), L(106, 48, 102, 58),
                      L(110, 54, 110, 41), L(110, 41, 108, 46), L(110, 41, 112, 46)}},
            CasPicto{"PlaneZ", kCelPlanZ,
                     {L(102, 42, 102, 54), L(102, 54, 118, 54), L(118, 54, 118, 42), L(118, 42, 102, 42),
                      L(110, 48, 102, 58), L(102, 58, 107, 56), L(102, 58, 104, 53)}},
            CasPicto{"Box", kCelCube,
                     {L(102, 58, 114, 58), L(114, 58, 114, 48), L(114, 48, 102, 48), L(102, 48, 102, 58),
                      L(102, 48, 106, 42), L(106, 42, 118, 42), L(118, 42, 114, 48), L(118, 42, 118, 54),
                      L(118, 54, 114, 58)}},
            CasPicto{"Cylinder", kCelCyl,
                     {{Kind::Oval, 103, 42, 13, 6}, L(103, 55, 106, 58), L(106, 58, 112, 58), L(112, 58, 115, 55),
                      L(103, 45, 103, 55), L(115, 45, 115, 55)}}),
        ::testing::Bool()),
    [](const auto& info) {
        // Names such as "BoxInError" mark the error variants.
        return std::string(std::get<0>(info.param).nom) + (std::get<1>(info.param) ? "InError" : "");
    });

// Bounding values from a record of zeros.
struct CasBornes {
    const char* nom;
    int64_t type;
    std::vector<double> valeurs;
    ValeursMinMax attendu;
};

void PrintTo(const CasBornes& c, std::ostream* os) { *os << c.nom; }

class BornesTest : public ::testing::TestWithParam<CasBornes> {};

TEST_P(BornesTest, WidensFromZeros)
{
    const CasBornes& c = GetParam();
    auto cellule = NouvelleForme(c.type);
    DonnerValeurs(*cellule, c.valeurs);
    // The bounds start at zero, so the origin is always kept. The point (5, -3, 2) gives x 0..5, y
    // -3..0 and z 0..2.
    ValeursMinMax v;
    cellule->ScanMinMax(v);
    const ValeursMinMax& a = c.attendu;
    EXPECT_EQ((std::vector<double>{v.xMin, v.xMax, v.yMin, v.yMax, v.zMin, v.zMax}),
              (std::vector<double>{a.xMin, a.xMax, a.yMin, a.yMax, a.zMin, a.zMax}));
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const ValeursMinMax kZero{};
// Cube(h) is the box of half-size h around the origin on every axis.
ValeursMinMax Cube(double h) { return {-h, h, -h, h, -h, h}; }

INSTANTIATE_TEST_SUITE_P(
    Formes, BornesTest,
    ::testing::Values(
        CasBornes{"Point", kCelPt, {5, -3, 2}, {0, 5, -3, 0, 0, 2}},
        CasBornes{"Line", kCelLigne, {1, 2, 3, -4, 5, -6}, {-4, 1, 0, 5, -6, 3}},
        CasBornes{"PlaneDefault", kCelPlanX, {0, 0, 0, 0, 0, 0, 10, 5}, Cube(5)},
        CasBornes{"PlaneWidthWins", kCelPlanY, {0, 0, 0, 0, 0, 0, 4, 12}, Cube(6)},
        CasBornes{"PlaneEqual", kCelPlanZ, {0, 0, 0, 0, 0, 0, 8, 8}, Cube(4)},
        CasBornes{"PlaneTurned", kCelPlanZ, {0, 0, 0, 90, 0, 90, 10, 5}, Cube(5)},
        // Negative sizes: the centre plus 5 against the minimum, minus 5 against the maximum.
        CasBornes{"PlaneNegative", kCelPlanX, {0, 0, 0, 0, 0, 0, -10, -20}, kZero},
        CasBornes{"PlaneNegativeOffCentre", kCelPlanX, {10, 0, 0, 0, 0, 0, -10, -20}, {0, 5, 0, 0, 0, 0}},
        CasBornes{"BoxDefault", kCelCube, {0, 0, 0, 0, 0, 0, 10, 7, 4}, Cube(5)},
        CasBornes{"BoxCentred", kCelCube, {1, -2, 3, 0, 0, 0, 6, 6, 6}, {-2, 4, -5, 1, 0, 6}},
        CasBornes{"BoxSignedLength", kCelCube, {0, 0, 0, 0, 0, 0, -10, 7, 4}, Cube(3.5)},
        CasBornes{"BoxThicknessWins", kCelCube, {0, 0, 0, 0, 0, 0, 2, 4, 9}, Cube(4.5)},
        CasBornes{"BoxAllNegative", kCelCube, {0, 0, 0, 0, 0, 0, -10, -20, -30}, kZero},
        CasBornes{"BoxTurned45", kCelCube, {0, 0, 0, 0, 0, 45, 10, 10, 1}, Cube(5)},
        CasBornes{"CylinderDefault", kCelCyl, {0, 0, 0, 0, 0, 0, 10, 5, 12}, Cube(5)},
        CasBornes{"CylinderRadiusWins", kCelCyl, {0, 0, 0, 0, 0, 0, 10, 8, 12}, Cube(8)},
        CasBornes{"CylinderLengthWins", kCelCyl, {0, 0, 0, 0, 0, 0, 20, 8, 12}, Cube(10)},
        CasBornes{"CylinderNegativeRadius", kCelCyl, {0, 0, 0, 0, 0, 0, 4, -5, 12}, Cube(2)},
        // A coordinate that is infinite or not a number widens nothing; the
        // finite ones still count.
        CasBornes{"PointInfinite", kCelPt, {kInf, 2, kNaN}, {0, 0, 0, 2, 0, 0}},
        CasBornes{"LineMinusInfinite", kCelLigne, {-kInf, 1, 1, 3, kNaN, -kInf}, {0, 3, 0, 1, 0, 1}},
        CasBornes{"PlaneNaNLength", kCelPlanX, {0, 0, 0, 0, 0, 0, kNaN, 4}, kZero},
        CasBornes{"BoxInfiniteCentre", kCelCube, {kInf, 1, 0, 0, 0, 0, 2, 2, 2}, {0, 0, 0, 2, -1, 1}},
        // 1e308 + 0.85e308 overflows to infinity on the X maximum only.
        CasBornes{"BoxOverflowingSize", kCelCube, {1e308, 0, 0, 0, 0, 0, 1.7e308, 1, 1},
                  {0, 0, -1.7e308 / 2, 1.7e308 / 2, -1.7e308 / 2, 1.7e308 / 2}},
        CasBornes{"CylinderInfiniteRadius", kCelCyl, {0, 0, 0, 0, 0, 0, 2, kInf, 12}, kZero}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(BornesTest, CoordinateEqualToABoundChangesNothingAndNeverNarrows)
{
    auto point = NouvelleForme(kCelPt);
    DonnerValeurs(*point, {-1, 2, 0.5});
    // The point (-1, 2, 0.5) lies inside or on these bounds, so the bounds must come back
    // unchanged.
    ValeursMinMax v{-1, 1, -5, 2, -3, 3};
    point->ScanMinMax(v);
    EXPECT_EQ((std::vector<double>{v.xMin, v.xMax, v.yMin, v.yMax, v.zMin, v.zMax}),
              (std::vector<double>{-1, 1, -5, 2, -3, 3}));
}

} // namespace
