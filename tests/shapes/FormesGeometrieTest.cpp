// What the back-face culling and the lighting of the 3D view rely on: every
// filled face turns counter-clockwise seen from outside with an outward
// normal, and each drawing leaves the matrix stack as it found it.
#include "FormesTest.h"
#include "model/ValeursMinMax.h"
#include "tests/support/GLSinkRecorder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace {

using Vec = GLSinkRecorder::Vec;
using Prim = GLSink::Primitive;

Vec Moins(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
// Cross product of a and b.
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
            // Quads are taken four vertices at a time; leftover vertices after the last full group
            // are dropped.
            for (size_t i = 0; i + 3 < v.size(); i += 4)
                faces.push_back({{v[i], v[i + 1], v[i + 2], v[i + 3]}});
        } else if (p.mode == Prim::QuadStrip) {
            // A strip advances by two because each quad shares an edge with the previous one.
            // Taking i, i+1, i+3, i+2 walks the outline around, so 4 vertices give one face and 26
            // give 12.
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
        // The modulo closes the outline from the last vertex back to the first. The summed cross
        // products give twice the area along the normal.
        const Vec c = Vectoriel(f.sommets[i].position, f.sommets[(i + 1) % f.sommets.size()].position);
        n = {n[0] + c[0], n[1] + c[1], n[2] + c[2]};
    }
    return n;
}

struct CasForme {
    const char* nom;
    int64_t type;
    std::vector<double> valeurs;
    // The expected face count: 6 for a box, 1 for a plane, n + 2 for a cylinder.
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
    // An unbalanced stream would make the face grouping meaningless.
    ASSERT_TRUE(gl.Balanced());

    // The first three values place the shape's centre.
    const Vec centre{c.valeurs[0], c.valeurs[1], c.valeurs[2]};
    const std::vector<Face> faces = FacesPleines(gl);
    ASSERT_EQ(faces.size(), c.faces);
    for (size_t i = 0; i < faces.size(); ++i) {
        const Face& f = faces[i];
        const Vec contour = NormaleContour(f);
        const Vec normale = f.sommets[0].normal;
        // A zero outline normal means a face with no area and no orientation.
        ASSERT_GT(Norme(contour), 1e-9) << "face " << i << " is degenerate";
        for (const auto& s : f.sommets)
            EXPECT_EQ(s.normal, normale) << "face " << i << " has one flat normal";
        // The view does not renormalise: a longer normal would light the face too brightly.
        EXPECT_NEAR(Norme(normale), 1.0, 1e-12) << "face " << i;
        // Same direction, not merely the same side: the lighting uses it.
        EXPECT_NEAR(Scalaire(contour, normale) / (Norme(contour) * Norme(normale)), 1.0, 1e-9)
            << "face " << i << " turns clockwise seen from its normal's side";

        // The face's middle is the average of its vertices.
        Vec milieu{0, 0, 0};
        for (const auto& s : f.sommets)
            for (int k = 0; k < 3; ++k)
                milieu[k] += s.position[k] / static_cast<double>(f.sommets.size());
        const Vec dehors = Moins(milieu, centre);
        // A plane's only face holds its centre.
        if (Norme(dehors) > 1e-9) {
            // A positive dot product means the normal points away from the centre, that is,
            // outward.
            EXPECT_GT(Scalaire(dehors, normale), 0) << "face " << i << " has an inward normal";
        }
    }
}

// Centre (1.5, -2, 3) and turns of 30, -50 and 75 about X, Y and Z.
const std::vector<double> kTourne = {1.5, -2, 3, 30, -50, 75};

// Appends suite to debut.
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
    // Only a flag equal to 1 draws. The cases with 2 and -1 expect nothing but the placement.
    cellule->Draw3D(gl, c.contour, c.surface);
    EXPECT_TRUE(gl.Balanced());
    // The push, the move and the turns happen even when nothing else is drawn.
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

// Surface primitives come before the outline. A cylinder with the default 12 facets has two cap
// polygons, then 12 strips, then the two rims.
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
        // The colour always occupies the last three values.
        const int64_t rouge = cellule->NbVal - 3;
        cellule->SetValNum(0.1, rouge);
        cellule->SetValNum(0.2, rouge + 1);
        cellule->SetValNum(0.3, rouge + 2);
        GLSinkRecorder gl;
        cellule->Draw3D(gl, 1, 1);
        for (const auto& p : gl.primitives) {
            // Only filled primitives take the cell colour; line primitives take the outline
            // colour.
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
    // Corners sit at half the default sizes, ±5 and ±2.5, in the plane through the centre across
    // the plane's own axis. The normal is the positive axis.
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
        // With the constructor's defaults the face has the default colour.
        EXPECT_EQ(gl.primitives[0].vertices[0].color, (Vec{0.98, 0.97, 0.72}));
    }
}

TEST(CCelPtTest, Draw3DIssuesOnePointOfTheRadiusSizeWhateverTheFlags)
{
    auto point = NouvelleForme(kCelPt);
    // The values are the position, a radius of 4.5, then the colour.
    DonnerValeurs(*point, {1, 2, 3, 4.5, 0.1, 0.2, 0.3});
    GLSinkRecorder gl;
    point->Draw3D(gl, 0, 0);
    using Op = GLSinkRecorder::Op;
    std::vector<Op> ops;
    for (const auto& call : gl.calls)
        ops.push_back(call.op);
    EXPECT_EQ(ops, (std::vector<Op>{Op::Push, Op::PointSize, Op::Enable, Op::Begin, Op::Color, Op::Normal,
                                    Op::Vertex, Op::End, Op::Pop}));
    // The recorder keeps the float argument of PointSize in its angle field.
    EXPECT_EQ(gl.calls[1].angle, 4.5f);
    EXPECT_EQ(gl.calls[2].cap, GLSink::Capability::PointSmooth);
    EXPECT_EQ(gl.calls[3].mode, Prim::Points);
    EXPECT_EQ(gl.calls[4].v, (Vec{0.1, 0.2, 0.3}));
    // The point's normal is fixed at +Z.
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
    // The width is set before the line and restored to 1 after End; no normal is sent.
    EXPECT_EQ(ops, (std::vector<Op>{Op::Push, Op::LineWidth, Op::Begin, Op::Color, Op::Vertex, Op::Vertex, Op::End,
                                    Op::LineWidth, Op::Pop}));
    // The width 5 comes from slot 6.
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
    // calls[1] is PointSize. 1e300 is beyond the float maximum, so infinity must reach it rather
    // than an undefined float conversion.
    EXPECT_TRUE(std::isinf(gl.calls[1].angle));
}

// Every call as a line of text with its arguments in local coordinates, the
// doubles in their shortest exact form, so a comparison shows the first
// call that differs.
std::string Nombre(double v)
{
    // to_chars gives the shortest text that reads back exactly, so 1.5 prints as "1.5".
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
}

std::string Triplet(const Vec& v) { return Nombre(v[0]) + " " + Nombre(v[1]) + " " + Nombre(v[2]); }

std::vector<std::string> Journal(const GLSinkRecorder& gl)
{
    using Op = GLSinkRecorder::Op;
    // Indexed by the mode's numeric value, so this order must follow the enumerators of
    // GLSink::Primitive.
    static const char* const kModes[] = {"Points", "Lines", "LineLoop", "LineStrip", "Quads", "QuadStrip", "Polygon"};
    std::vector<std::string> lignes;
    for (const auto& c : gl.calls) {
        switch (c.op) {
        case Op::Push: lignes.push_back("Push"); break;
        case Op::Pop: lignes.push_back("Pop"); break;
        case Op::Translate: lignes.push_back("Translate " + Triplet(c.v)); break;
        case Op::Rotate: lignes.push_back("Rotate " + Nombre(c.angle) + " " + Triplet(c.v)); break;
        case Op::Color: lignes.push_back("Color " + Triplet(c.v)); break;
        case Op::Normal: lignes.push_back("Normal " + Triplet(c.v)); break;
        case Op::Vertex: lignes.push_back("Vertex " + Triplet(c.v)); break;
        case Op::Begin: lignes.push_back(std::string("Begin ") + kModes[static_cast<int>(c.mode)]); break;
        case Op::End: lignes.push_back("End"); break;
        case Op::PointSize: lignes.push_back("PointSize " + Nombre(c.angle)); break;
        case Op::LineWidth: lignes.push_back("LineWidth " + Nombre(c.angle)); break;
        // The capability is left out of the line.
        case Op::Enable: lignes.push_back("Enable"); break;
        }
    }
    return lignes;
}

class PlacementTest : public ::testing::TestWithParam<int64_t> {};

// A turn about the wrong axis, or the turns in another order, still gives
// counter-clockwise faces: only the calls themselves show it.
TEST_P(PlacementTest, MovesToTheCentreThenTurnsAboutXThenYThenZ)
{
    auto cellule = FormeCalculee(GetParam());
    // The six placement values are the centre, then the turns about X, Y and Z.
    DonnerValeurs(*cellule, {1.5, -2, 3, 30, -50, 75});
    GLSinkRecorder gl;
    cellule->Draw3D(gl, 0, 0);
    // With both flags at 0, only the placement and its push/pop remain.
    EXPECT_EQ(Journal(gl), (std::vector<std::string>{"Push", "Translate 1.5 -2 3", "Rotate 30 1 0 0",
                                                     "Rotate -50 0 1 0", "Rotate 75 0 0 1", "Pop"}));
}

INSTANTIATE_TEST_SUITE_P(Formes, PlacementTest, ::testing::Values(kCelPlanX, kCelPlanY, kCelPlanZ, kCelCube, kCelCyl));

// The default box, 10 by 7 by 4: its faces in order, each normal before its
// four corners, the colour set once outside the primitive, then the black
// outline: the two Z faces as loops and the four edges along Z as pairs.
TEST(CCelCubeTest, Draw3DIssuesFacesThenOutlineInTheirOrder)
{
    auto cube = FormeCalculee(kCelCube);
    DonnerValeurs(*cube, {0, 0, 0, 0, 0, 0, 10, 7, 4, 0.1, 0.2, 0.3});
    // Corners numbered from 1; each coordinate is plus or minus half a dimension.
    const Vec coin[9] = {{},           {-5, 3.5, 2},  {5, 3.5, 2},   {-5, -3.5, 2}, {5, -3.5, 2},
                         {-5, 3.5, -2}, {-5, -3.5, -2}, {5, 3.5, -2}, {5, -3.5, -2}};
    // A zero placement still issues the move and all three turns.
    std::vector<std::string> attendu = {"Push", "Translate 0 0 0", "Rotate 0 1 0 0", "Rotate 0 0 1 0",
                                        "Rotate 0 0 0 1", "Color 0.1 0.2 0.3", "Begin Quads"};
    const auto sommets = [&](std::initializer_list<int> numeros) {
        for (int i : numeros)
            attendu.push_back("Vertex " + Triplet(coin[i]));
    };
    // The six faces come in this order: +Z, -Z, -X, +X, -Y, +Y.
    attendu.push_back("Normal 0 0 1");
    sommets({1, 3, 4, 2});
    attendu.push_back("Normal 0 0 -1");
    sommets({5, 7, 8, 6});
    attendu.push_back("Normal -1 0 0");
    sommets({1, 5, 6, 3});
    attendu.push_back("Normal 1 0 0");
    sommets({2, 4, 8, 7});
    attendu.push_back("Normal 0 -1 0");
    sommets({3, 6, 8, 4});
    attendu.push_back("Normal 0 1 0");
    sommets({1, 2, 7, 5});
    attendu.insert(attendu.end(), {"End", "Color 0 0 0", "Begin LineLoop"});
    sommets({1, 3, 4, 2});
    attendu.insert(attendu.end(), {"End", "Begin LineLoop"});
    sommets({5, 7, 8, 6});
    attendu.insert(attendu.end(), {"End", "Begin Lines"});
    // The edges along Z come in pairs: 1-5, 7-2, 8-4 and 6-3.
    sommets({1, 5, 7, 2, 8, 4, 6, 3});
    attendu.insert(attendu.end(), {"End", "Pop"});

    GLSinkRecorder gl;
    cube->Draw3D(gl, 1, 1);
    EXPECT_EQ(Journal(gl), attendu);
}

// Drawing and bounds come from the computed values alone: a shape in error,
// or read with a short record from a current document, is drawn and bounded
// exactly as the same values without the flag.
class ValeursSeulesTest : public ::testing::TestWithParam<int64_t> {};

TEST_P(ValeursSeulesTest, ErrorFlagAndParameterCountPlayNoPart)
{
    auto sain = FormeCalculee(GetParam());
    DonnerValeurs(*sain, {1, -2, 3, 10, 20, 30});
    auto enErreur = FormeCalculee(GetParam());
    DonnerValeurs(*enErreur, {1, -2, 3, 10, 20, 30});
    // Both the error flag and a count of 2 are forced on the second shape, which must still draw
    // every part.
    enErreur->bError = true;
    enErreur->NbVal = 2;

    GLSinkRecorder glSain, glErreur;
    sain->Draw3D(glSain, 1, 1);
    enErreur->Draw3D(glErreur, 1, 1);
    EXPECT_FALSE(glSain.calls.empty());
    // Comparing the journals checks every call and argument, not just the counts.
    EXPECT_EQ(Journal(glErreur), Journal(glSain));

    ValeursMinMax a, b;
    sain->ScanMinMax(a);
    enErreur->ScanMinMax(b);
    EXPECT_EQ((std::vector<double>{b.xMin, b.xMax, b.yMin, b.yMax, b.zMin, b.zMax}),
              (std::vector<double>{a.xMin, a.xMax, a.yMin, a.yMax, a.zMin, a.zMax}));
}

INSTANTIATE_TEST_SUITE_P(Formes, ValeursSeulesTest,
                         ::testing::Values(kCelPt, kCelLigne, kCelPlanX, kCelPlanY, kCelPlanZ, kCelCube, kCelCyl));

} // namespace
