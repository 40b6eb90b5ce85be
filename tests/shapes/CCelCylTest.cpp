// The cylinder's rings and the guards on its facet count.
#include "FormesTest.h"
#include "shapes/CCelCyl.h"
#include "tests/support/GLSinkRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Counts calls without keeping them, so a capped count of facets stays cheap.
class CompteurGL : public GLSink {
public:
    // Pushes are counted and also raise the depth, which PopMatrix lowers.
    void PushMatrix() override { ++push, ++profondeur; }
    void PopMatrix() override
    {
        ++pop;
        // A pop below depth zero stays recorded as an imbalance, even if a later push brings the
        // depth back to zero.
        if (--profondeur < 0)
            desequilibre = true;
    }
    void Translated(double, double, double) override { ++translate; }
    void Rotated(double, double, double, double) override { ++rotate; }
    void Color3d(double, double, double) override {}
    void Normal3d(double, double, double) override {}
    void Vertex3d(double, double, double) override
    {
        ++vertices;
        // A vertex sent outside a Begin/End pair counts as misuse.
        if (!ouvert)
            desequilibre = true;
    }
    void Begin(Primitive mode) override
    {
        ++begins;
        quadStrips += mode == Primitive::QuadStrip;
        // A Begin while a primitive is still open means the primitives are nested.
        if (ouvert)
            desequilibre = true;
        ouvert = true;
    }
    void End() override
    {
        if (!ouvert)
            desequilibre = true;
        ouvert = false;
    }
    void PointSize(float) override {}
    void LineWidth(float) override {}
    void Enable(Capability) override {}

    // Balanced requires three things: no misuse seen, no primitive left open, and every push
    // popped.
    bool Balanced() const { return !desequilibre && !ouvert && profondeur == 0; }

    int64_t push = 0, pop = 0, translate = 0, rotate = 0, begins = 0, quadStrips = 0, vertices = 0;
    int profondeur = 0;
    bool ouvert = false, desequilibre = false;
};

struct CasFacettes {
    double valeur;
    int64_t attendu;
};

void PrintTo(const CasFacettes& c, std::ostream* os) { *os << c.valeur << " facets"; }

class NbFacettesTest : public ::testing::TestWithParam<CasFacettes> {};

// A formula may give 1/0, sqr(-1) or a mistyped huge count: none may read
// outside the rings, overflow the conversion or freeze the view.
TEST_P(NbFacettesTest, TruncatedGuardedAndCappedThenDrawnBalanced)
{
    const CasFacettes& c = GetParam();
    // Truncation gives 12 for 12.7 and 0 for 0.99. Negative values, NaN and both infinities give
    // 0. Values beyond the cap, such as 1e300, give kFacettesMax.
    EXPECT_EQ(CCelCyl::NbFacettes(c.valeur), c.attendu);

    auto cylindre = FormeCalculee(kCelCyl);
    // Slot 8 holds the facet count read by Draw3D, so each case value goes straight into the
    // drawing.
    cylindre->SetValNum(c.valeur, 8);
    CompteurGL gl;
    cylindre->Draw3D(gl, 1, 1);
    EXPECT_TRUE(gl.Balanced());
    // There is exactly one push/pop pair, one move to the centre and three turns, whatever the
    // facet count, even zero.
    EXPECT_EQ(gl.push, 1);
    EXPECT_EQ(gl.pop, 1);
    EXPECT_EQ(gl.translate, 1);
    EXPECT_EQ(gl.rotate, 3);
    // Each facet is drawn as its own quad strip.
    EXPECT_EQ(gl.quadStrips, c.attendu);
    // Two caps and the sides, two rims; nothing at all without a facet.
    EXPECT_EQ(gl.begins, c.attendu > 0 ? c.attendu + 4 : 0);
    // For n facets this is 8n + 2 vertices: n per cap, 4 per strip, and n + 1 per rim because each
    // rim closes on its first point. With 12 facets that is 12 + 12 + 48 + 26 = 98.
    EXPECT_EQ(gl.vertices, c.attendu > 0 ? 8 * c.attendu + 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cylindre, NbFacettesTest,
    ::testing::Values(CasFacettes{12, 12}, CasFacettes{12.7, 12}, CasFacettes{3, 3}, CasFacettes{2, 2},
                      CasFacettes{1, 1}, CasFacettes{0.99, 0}, CasFacettes{0, 0}, CasFacettes{-2.5, 0},
                      CasFacettes{-1e300, 0}, CasFacettes{kNaN, 0}, CasFacettes{kInf, 0}, CasFacettes{-kInf, 0},
                      CasFacettes{99999.9, 99999}, CasFacettes{100000.5, CCelCyl::kFacettesMax},
                      CasFacettes{1e12, CCelCyl::kFacettesMax}, CasFacettes{1e300, CCelCyl::kFacettesMax}));

TEST(CCelCylTest, DefaultRingsStopShortOfAFullTurn)
{
    auto cylindre = FormeCalculee(kCelCyl);
    GLSinkRecorder gl;
    cylindre->Draw3D(gl, 1, 0);
    // Contour only, so just the two rims are drawn, top first.
    ASSERT_EQ(gl.primitives.size(), 2u);
    const auto& haut = gl.primitives[0].vertices;
    const auto& bas = gl.primitives[1].vertices;
    // A rim of 12 facets has 13 points because it repeats its first one.
    ASSERT_EQ(haut.size(), 13u);
    // The rims lie at y = ±5, half the default length of 10, and each starts at x = 5, the default
    // radius.
    EXPECT_EQ(haut[0].position, (GLSinkRecorder::Vec{5, 5, 0}));
    EXPECT_EQ(bas[0].position, (GLSinkRecorder::Vec{5, -5, 0}));
    // A quarter turn falls slightly short: x about 0.00108, not 0.
    const double a = 6.28232 * 3 / 12;
    EXPECT_DOUBLE_EQ(haut[3].position[0], 5 * std::cos(a));
    EXPECT_NEAR(haut[3].position[0], 0.00108, 1e-5);
    EXPECT_DOUBLE_EQ(haut[3].position[2], 5 * std::sin(a));
    EXPECT_EQ(haut[12].position, haut[0].position) << "each rim closes on its first point";
    EXPECT_EQ(bas[12].position, bas[0].position);
}

TEST(CCelCylTest, SidesRunFromTheLastPointBackToTheFirst)
{
    auto cylindre = FormeCalculee(kCelCyl);
    GLSinkRecorder gl;
    cylindre->Draw3D(gl, 0, 1);
    // Surface only: two cap polygons, then one quad strip per facet, 2 + 12 = 14 primitives.
    ASSERT_EQ(gl.primitives.size(), 14u);
    // Top cap from T(n - 1) down to T(0), bottom cap from B(0) up.
    const double a11 = 6.28232 * 11 / 12;
    // The top cap starts at T(11), the last ring point, and ends at T(0) as vertex 11.
    EXPECT_DOUBLE_EQ(gl.primitives[0].vertices[0].position[2], 5 * std::sin(a11));
    EXPECT_EQ(gl.primitives[0].vertices[11].position, (GLSinkRecorder::Vec{5, 5, 0}));
    EXPECT_EQ(gl.primitives[1].vertices[0].position, (GLSinkRecorder::Vec{5, -5, 0}));
    // The first facet joins T(0) to T(n - 1), as P, Q, C, D.
    const auto& facette = gl.primitives[2].vertices;
    ASSERT_EQ(facette.size(), 4u);
    EXPECT_EQ(facette[0].position, (GLSinkRecorder::Vec{5, 5, 0}));
    EXPECT_EQ(facette[1].position, (GLSinkRecorder::Vec{5, -5, 0}));
    EXPECT_DOUBLE_EQ(facette[2].position[2], 5 * std::sin(a11));
    EXPECT_EQ(facette[2].position[1], 5);
    EXPECT_EQ(facette[3].position[1], -5);
}

TEST(CCelCylTest, OneFacetGivesAZeroNormalAndStaysBalanced)
{
    auto cylindre = FormeCalculee(kCelCyl);
    // The facet count is forced to 1.
    cylindre->SetValNum(1, 8);
    GLSinkRecorder gl;
    cylindre->Draw3D(gl, 1, 1);
    EXPECT_TRUE(gl.Balanced());
    // One facet gives five primitives: two caps, one strip and two rims.
    ASSERT_EQ(gl.primitives.size(), 5u);
    EXPECT_EQ(gl.primitives[2].mode, GLSink::Primitive::QuadStrip);
    // With one facet the strip joins T(0) to T(0), so it has no width and its normal comes out as
    // zero. Every primitive must still be closed.
    EXPECT_EQ(gl.primitives[2].vertices[0].normal, (GLSinkRecorder::Vec{0, 0, 0}));
}

} // namespace
