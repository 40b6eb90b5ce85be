// What the back-face culling and the lighting of the 3D view rely on: every
// filled face turns counter-clockwise seen from outside with an outward
// normal, and each drawing leaves the matrix stack as it found it.
#include "FormesTest.h"
#include "tests/support/GLSinkRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Vec = GLSinkRecorder::Vec;
using Prim = GLSink::Primitive;

Vec Moins(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Vectoriel(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Scalaire(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norme(const Vec& a) { return std::sqrt(Scalaire(a, a)); }

struct Face {
    std::vector<GLSinkRecorder::Vertex> sommets;   // in the order OpenGL walks the outline
};

// The filled faces as OpenGL forms them: four vertices per quad, a quad
// strip's quad as 0 1 3 2, a polygon whole.
std::vector<Face> FacesPleines(const GLSinkRecorder& gl)
{
    std::vector<Face> faces;
    for (const auto& p : gl.primitives) {
        const auto& v = p.vertices;
        if (p.mode == Prim::Quads) {
            for (size_t i = 0; i + 3 < v.size(); i += 4)
                faces.push_back({{v[i], v[i + 1], v[i + 2], v[i + 3]}});
        } else if (p.mode == Prim::QuadStrip) {
            for (size_t i = 0; i + 3 < v.size(); i += 2)
                faces.push_back({{v[i], v[i + 1], v[i + 3], v[i + 2]}});
        } else if (p.mode == Prim::Polygon) {
            faces.push_back({v});
        }
    }
    return faces;
}

// Newell's normal: its direction is the side from which the outline turns
// counter-clockwise.
Vec NormaleContour(const Face& f)
{
    Vec n{0, 0, 0};
    for (size_t i = 0; i < f.sommets.size(); ++i) {
        const Vec c = Vectoriel(f.sommets[i].position, f.sommets[(i + 1) % f.sommets.size()].position);
        n = {n[0] + c[0], n[1] + c[1], n[2] + c[2]};
    }
    return n;
}

struct CasForme {
    const char* nom;
    int64_t type;
    std::vector<double> valeurs;
    size_t faces;
};

void PrintTo(const CasForme& c, std::ostream* os) { *os << c.nom; }

class FacesTest : public ::testing::TestWithParam<CasForme> {};

TEST_P(FacesTest, EveryFilledFaceTurnsCounterClockwiseWithOutwardNormal)
{
    const CasForme& c = GetParam();
    auto cellule = NouvelleForme(c.type);
    DonnerValeurs(*cellule, c.valeurs);
    GLSinkRecorder gl;
    cellule->Draw3D(gl, 1, 1);
    ASSERT_TRUE(gl.Balanced());

    const Vec centre{c.valeurs[0], c.valeurs[1], c.valeurs[2]};
    const std::vector<Face> faces = FacesPleines(gl);
    ASSERT_EQ(faces.size(), c.faces);
    for (size_t i = 0; i < faces.size(); ++i) {
        const Face& f = faces[i];
        const Vec contour = NormaleContour(f);
        const Vec normale = f.sommets[0].normal;
        ASSERT_GT(Norme(contour), 1e-9) << "face " << i << " is degenerate";
        for (const auto& s : f.sommets)
            EXPECT_EQ(s.normal, normale) << "face " << i << " has one flat normal";
        // Same direction, not merely the same side: the lighting uses it.
        EXPECT_NEAR(Scalaire(contour, normale) / (Norme(contour) * Norme(normale)), 1.0, 1e-9)
            << "face " << i << " turns clockwise seen from its normal's side";

        Vec milieu{0, 0, 0};
        for (const auto& s : f.sommets)
            for (int k = 0; k < 3; ++k)
                milieu[k] += s.position[k] / static_cast<double>(f.sommets.size());
        const Vec dehors = Moins(milieu, centre);
        // A plane's only face holds its centre.
        if (Norme(dehors) > 1e-9) {
            EXPECT_GT(Scalaire(dehors, normale), 0) << "face " << i << " has an inward normal";
        }
    }
}

const std::vector<double> kTourne = {1.5, -2, 3, 30, -50, 75};

std::vector<double> Avec(std::vector<double> debut, const std::vector<double>& suite)
{
    debut.insert(debut.end(), suite.begin(), suite.end());
    return debut;
}

INSTANTIATE_TEST_SUITE_P(
    Formes, FacesTest,
    ::testing::Values(
        CasForme{"DefaultBox", kCelCube, {0, 0, 0, 0, 0, 0, 10, 7, 4, 0.98, 0.97, 0.72}, 6},
        CasForme{"Box1x2x3", kCelCube, {0, 0, 0, 0, 0, 0, 1, 2, 3, 1, 0, 0}, 6},
        CasForme{"TurnedBox", kCelCube, Avec(kTourne, {1, 2, 3, 1, 0, 0}), 6},
        CasForme{"PlaneX", kCelPlanX, {0, 0, 0, 0, 0, 0, 10, 5, 1, 1, 1}, 1},
        CasForme{"PlaneY", kCelPlanY, {0, 0, 0, 0, 0, 0, 10, 5, 1, 1, 1}, 1},
        CasForme{"PlaneZ", kCelPlanZ, {0, 0, 0, 0, 0, 0, 10, 5, 1, 1, 1}, 1},
        CasForme{"TurnedPlaneX", kCelPlanX, Avec(kTourne, {4, 12, 1, 1, 1}), 1},
        CasForme{"TurnedPlaneY", kCelPlanY, Avec(kTourne, {4, 12, 1, 1, 1}), 1},
        CasForme{"TurnedPlaneZ", kCelPlanZ, Avec(kTourne, {4, 12, 1, 1, 1}), 1},
        CasForme{"Cylinder3", kCelCyl, {0, 0, 0, 0, 0, 0, 10, 5, 3, 1, 1, 1}, 5},
        CasForme{"Cylinder12", kCelCyl, {0, 0, 0, 0, 0, 0, 10, 5, 12, 1, 1, 1}, 14},
        CasForme{"Cylinder100", kCelCyl, {0, 0, 0, 0, 0, 0, 10, 5, 100, 1, 1, 1}, 102},
        CasForme{"TurnedCylinder", kCelCyl, Avec(kTourne, {2, 0.5, 12, 1, 1, 1}), 14}),
    [](const auto& info) { return std::string(info.param.nom); });

// What each flag combination draws: vertices, normals and primitives.
struct CasDrapeaux {
    const char* nom;
    int64_t type;
    int64_t contour, surface;
    int vertices, normals;
    std::vector<Prim> primitives;
};

void PrintTo(const CasDrapeaux& c, std::ostream* os) { *os << c.nom; }

class DrapeauxTest : public ::testing::TestWithParam<CasDrapeaux> {};

TEST_P(DrapeauxTest, DrawsOnlyWhatTheFlagsAskAndStaysBalanced)
{
    const CasDrapeaux& c = GetParam();
    auto cellule = FormeCalculee(c.type);
    GLSinkRecorder gl;
    cellule->Draw3D(gl, c.contour, c.surface);
    EXPECT_TRUE(gl.Balanced());
    EXPECT_EQ(gl.Count(GLSinkRecorder::Op::Push), 1);
    EXPECT_EQ(gl.Count(GLSinkRecorder::Op::Translate), 1);
    EXPECT_EQ(gl.Count(GLSinkRecorder::Op::Rotate), 3);
    EXPECT_EQ(gl.Count(GLSinkRecorder::Op::Vertex), c.vertices);
    EXPECT_EQ(gl.Count(GLSinkRecorder::Op::Normal), c.normals);
    std::vector<Prim> primitives;
    for (const auto& p : gl.primitives)
        primitives.push_back(p.mode);
    EXPECT_EQ(primitives, c.primitives);
    // The transformations come first, the pop last.
    ASSERT_GE(gl.calls.size(), 6u);
    EXPECT_EQ(gl.calls[0].op, GLSinkRecorder::Op::Push);
    EXPECT_EQ(gl.calls[1].op, GLSinkRecorder::Op::Translate);
    EXPECT_EQ(gl.calls.back().op, GLSinkRecorder::Op::Pop);
}

std::vector<Prim> Cylindre(bool surface, bool contour)
{
    std::vector<Prim> p;
    if (surface) {
        p = {Prim::Polygon, Prim::Polygon};
        p.insert(p.end(), 12, Prim::QuadStrip);
    }
    if (contour)
        p.insert(p.end(), {Prim::LineStrip, Prim::LineStrip});
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Formes, DrapeauxTest,
    ::testing::Values(
        CasDrapeaux{"Box11", kCelCube, 1, 1, 40, 6, {Prim::Quads, Prim::LineLoop, Prim::LineLoop, Prim::Lines}},
        CasDrapeaux{"Box10", kCelCube, 1, 0, 16, 0, {Prim::LineLoop, Prim::LineLoop, Prim::Lines}},
        CasDrapeaux{"Box01", kCelCube, 0, 1, 24, 6, {Prim::Quads}},
        CasDrapeaux{"Box00", kCelCube, 0, 0, 0, 0, {}},
        CasDrapeaux{"Box22", kCelCube, 2, 2, 0, 0, {}},
        CasDrapeaux{"BoxMinus1", kCelCube, -1, -1, 0, 0, {}},
        CasDrapeaux{"Cylinder11", kCelCyl, 1, 1, 98, 14, Cylindre(true, true)},
        CasDrapeaux{"Cylinder10", kCelCyl, 1, 0, 26, 0, Cylindre(false, true)},
        CasDrapeaux{"Cylinder01", kCelCyl, 0, 1, 72, 14, Cylindre(true, false)},
        CasDrapeaux{"Cylinder00", kCelCyl, 0, 0, 0, 0, {}},
        CasDrapeaux{"Cylinder22", kCelCyl, 2, 2, 0, 0, {}},
        CasDrapeaux{"PlaneX11", kCelPlanX, 1, 1, 8, 2, {Prim::Quads, Prim::LineLoop}},
        CasDrapeaux{"PlaneY10", kCelPlanY, 1, 0, 4, 1, {Prim::LineLoop}},
        CasDrapeaux{"PlaneZ01", kCelPlanZ, 0, 1, 4, 1, {Prim::Quads}},
        CasDrapeaux{"PlaneX00", kCelPlanX, 0, 0, 0, 0, {}},
        CasDrapeaux{"PlaneY22", kCelPlanY, 2, 2, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.nom); });

// Outlines are black for the planes and the box, white for the cylinder; the
// faces take the cell's colour.
TEST(FormesCouleurTest, FacesInCellColourOutlinesBlackOrWhite)
{
    struct Cas {
        int64_t type;
        Vec contour;
    };
    for (const Cas& c : {Cas{kCelPlanX, {0, 0, 0}}, Cas{kCelCube, {0, 0, 0}}, Cas{kCelCyl, {1, 1, 1}}}) {
        auto cellule = FormeCalculee(c.type);
        const int64_t rouge = cellule->NbVal - 3;
        cellule->SetValNum(0.1, rouge);
        cellule->SetValNum(0.2, rouge + 1);
        cellule->SetValNum(0.3, rouge + 2);
        GLSinkRecorder gl;
        cellule->Draw3D(gl, 1, 1);
        for (const auto& p : gl.primitives) {
            const bool pleine = p.mode == Prim::Quads || p.mode == Prim::QuadStrip || p.mode == Prim::Polygon;
            for (const auto& s : p.vertices)
                EXPECT_EQ(s.color, (pleine ? Vec{0.1, 0.2, 0.3} : c.contour)) << "type " << c.type;
        }
    }
}

TEST(CCelPlanTest, DefaultPlanesHaveTheirCornersAndNormal)
{
    struct Cas {
        int64_t type;
        std::vector<Vec> coins;
        Vec normale;
    };
    const Cas cas[] = {
        {kCelPlanX, {{0, 2.5, 5}, {0, -2.5, 5}, {0, -2.5, -5}, {0, 2.5, -5}}, {1, 0, 0}},
        {kCelPlanY, {{-5, 0, 2.5}, {5, 0, 2.5}, {5, 0, -2.5}, {-5, 0, -2.5}}, {0, 1, 0}},
        {kCelPlanZ, {{5, 2.5, 0}, {-5, 2.5, 0}, {-5, -2.5, 0}, {5, -2.5, 0}}, {0, 0, 1}},
    };
    for (const Cas& c : cas) {
        auto cellule = FormeCalculee(c.type);
        GLSinkRecorder gl;
        cellule->Draw3D(gl, 1, 1);
        ASSERT_EQ(gl.primitives.size(), 2u);
        for (const auto& p : gl.primitives) {
            ASSERT_EQ(p.vertices.size(), 4u);
            for (size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(p.vertices[i].position, c.coins[i]) << "type " << c.type << " corner " << i;
                EXPECT_EQ(p.vertices[i].normal, c.normale);
            }
        }
        EXPECT_EQ(gl.primitives[0].vertices[0].color, (Vec{0.98, 0.97, 0.72}));
    }
}

TEST(CCelPtTest, Draw3DIssuesOnePointOfTheRadiusSizeWhateverTheFlags)
{
    auto point = NouvelleForme(kCelPt);
    DonnerValeurs(*point, {1, 2, 3, 4.5, 0.1, 0.2, 0.3});
    GLSinkRecorder gl;
    point->Draw3D(gl, 0, 0);
    using Op = GLSinkRecorder::Op;
    std::vector<Op> ops;
    for (const auto& call : gl.calls)
        ops.push_back(call.op);
    EXPECT_EQ(ops, (std::vector<Op>{Op::Push, Op::PointSize, Op::Enable, Op::Begin, Op::Color, Op::Normal,
                                    Op::Vertex, Op::End, Op::Pop}));
    EXPECT_EQ(gl.calls[1].angle, 4.5f);
    EXPECT_EQ(gl.calls[2].cap, GLSink::Capability::PointSmooth);
    EXPECT_EQ(gl.calls[3].mode, Prim::Points);
    EXPECT_EQ(gl.calls[4].v, (Vec{0.1, 0.2, 0.3}));
    EXPECT_EQ(gl.calls[5].v, (Vec{0, 0, 1}));
    EXPECT_EQ(gl.calls[6].v, (Vec{1, 2, 3}));
    EXPECT_TRUE(gl.Balanced());
}

TEST(CCelLigneTest, Draw3DSetsTheWidthThenPutsItBackToOne)
{
    auto ligne = NouvelleForme(kCelLigne);
    DonnerValeurs(*ligne, {1, 2, 3, -4, 5, -6, 5, 0.1, 0.2, 0.3});
    GLSinkRecorder gl;
    ligne->Draw3D(gl, 0, 0);
    using Op = GLSinkRecorder::Op;
    std::vector<Op> ops;
    for (const auto& call : gl.calls)
        ops.push_back(call.op);
    EXPECT_EQ(ops, (std::vector<Op>{Op::Push, Op::LineWidth, Op::Begin, Op::Color, Op::Vertex, Op::Vertex, Op::End,
                                    Op::LineWidth, Op::Pop}));
    EXPECT_EQ(gl.calls[1].angle, 5.0f);
    EXPECT_EQ(gl.calls[2].mode, Prim::Lines);
    EXPECT_EQ(gl.calls[4].v, (Vec{1, 2, 3}));
    EXPECT_EQ(gl.calls[5].v, (Vec{-4, 5, -6}));
    EXPECT_EQ(gl.calls[7].angle, 1.0f);
    EXPECT_TRUE(gl.Balanced());
}

// A size beyond the float range must not reach an undefined conversion.
TEST(CCelPtTest, HugeRadiusGoesToOpenGLAsInfinity)
{
    auto point = NouvelleForme(kCelPt);
    DonnerValeurs(*point, {0, 0, 0, 1e300});
    GLSinkRecorder gl;
    point->Draw3D(gl, 1, 1);
    EXPECT_TRUE(std::isinf(gl.calls[1].angle));
}

} // namespace
