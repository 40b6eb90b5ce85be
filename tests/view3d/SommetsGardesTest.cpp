// The 3D window's kept vertex arrays against immediate mode: the same picture,
// and a new recording whenever what the shapes draw from changes.
#include "view3d/WindGraph3D.h"

#include "commun/Geometrie.h"
#include "model/CTableau.h"
#include "model/RegistreCellules.h"
#include "view3d/GLSinkSommets.h"
#include "view3d/Surface3D.h"

#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A shape placed by the texts of its first parameters.
struct Placement {
    int64_t type;
    std::vector<const char*> textes;   // parameters 0, 1, ... in order; nullptr keeps the default
};

// Every kind of shape, some turned; the line first, so that it is lit with
// the normal the previous frame left, and a turned rectangle last, so that
// this normal is not OpenGL's initial one; a wide line, points of two sizes.
const std::vector<Placement> kScene = {
    {kCelLigne, {"-8", "-6", "0", "8", "6", "2", "3"}},
    {kCelPt, {"6", "-5", "3", "9"}},
    {kCelPt, {"-6", "5", "3"}},
    {kCelCube, {"5", "5", "0", "30", "20", "10", "4", "3", "2"}},
    {kCelCyl, {"-5", "3", "-2", "15", "0", "40", "5", "2", "9"}},
    {kCelPlanX, {"-9", "0", "0", "0", "25"}},
    {kCelPlanZ, {"2", "-2", "-6", "0", "0", "15"}},
    {kCelPlanY, {"0", "-7", "0", "10", "0", "0", "6", "4"}},
};

std::shared_ptr<CCellule> Forme(const Placement& p)
{
    std::shared_ptr<CCellule> cellule = RegistreCellules::Creer(p.type);
    for (size_t i = 0; i < p.textes.size(); ++i)
        if (p.textes[i])
            cellule->SetTexte(p.textes[i], static_cast<int64_t>(i));
    return cellule;
}

void Remplit(CTableau& grille, const std::vector<Placement>& scene)
{
    for (size_t i = 0; i < scene.size(); ++i) {
        const int64_t r = static_cast<int64_t>(i) / 3, c = static_cast<int64_t>(i) % 3;
        grille.SetData(r, c, Forme(scene[i]));
        grille.CalculCell(r + 1, c + 1);
    }
}

struct Ecart {
    int64_t pixels = 0;   // pixels that differ at all
    int64_t nets = 0;     // pixels that differ by more than 2 in a channel
    int pire = 0;         // largest difference of one channel
};

Ecart Compare(const QImage& a, const QImage& b)
{
    Ecart e;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            if (d > 0) {
                ++e.pixels;
                e.nets += d > 2;
                e.pire = std::max(e.pire, d);
            }
        }
    return e;
}

} // namespace

class SommetsGardesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Sauve = Geometries();
        Geometries() = Geometrie{};
        grille = std::make_shared<CTableau>();
        grille->InitTableau(6, 4, 20, 80);
        Remplit(*grille, kScene);
        fenetre = new WindGraph3D();
        fenetre->oTableau = grille;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
        fenetre->Event_Activated();
        fenetre->Rotation.Yaw(35);
        fenetre->loupeplus_Pressed();
        fenetre->loupeplus_Pressed();
    }

    void TearDown() override
    {
        delete fenetre.data();
        Geometries() = m_Sauve;
    }

    QImage Image(bool sommets)
    {
        fenetre->SommetsGardes = sommets;
        // A frame first: in immediate mode the line takes the normal the
        // frame before left, which the arrays reproduce.
        fenetre->Surface->RenderMaintenant();
        fenetre->Surface->RenderMaintenant();
        return fenetre->Surface->grabFramebuffer();
    }

    void ExpectMemeImage(const char* quoi)
    {
        const QImage immediat = Image(false);
        const QImage sommets = Image(true);
        ASSERT_EQ(immediat.size(), sommets.size());
        const Ecart e = Compare(immediat, sommets);
        // Vertices placed on the CPU in double precision round differently
        // from OpenGL's single-precision matrices: a contour pixel may lose
        // or win against the face under it, and a turned normal may light a
        // pixel one level apart. Anything else shows in hundreds of pixels.
        EXPECT_LE(e.nets, 3) << quoi;
        EXPECT_LE(e.pixels, 40) << quoi << ": " << e.pixels << " pixels differ, by up to " << e.pire;
    }

    std::shared_ptr<CTableau> grille;
    QPointer<WindGraph3D> fenetre;

private:
    Geometrie m_Sauve;
};

struct OptionsCase {
    const char* name;
    int64_t contour, surface;
};
class SommetsOptionsTest : public SommetsGardesTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(SommetsOptionsTest, SamePixelsAsImmediateMode)
{
    grille->AffContour = GetParam().contour;
    grille->AffSurface = GetParam().surface;
    ExpectMemeImage(GetParam().name);
    // Turned, the same arrays are replayed and still agree.
    fenetre->Rotation.Pitch(-50);
    fenetre->Rotation.Yaw(120);
    ExpectMemeImage("turned");
}

INSTANTIATE_TEST_SUITE_P(Options, SommetsOptionsTest,
                         ::testing::Values(OptionsCase{"SurfacesEtContours", 1, 1},
                                           OptionsCase{"SurfacesSeules", 0, 1},
                                           OptionsCase{"ContoursSeuls", 1, 0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(SommetsGardesTest, CameraMovesReplayWithoutRecordingAgain)
{
    Image(true);
    const int64_t enregistrements = fenetre->NbEnregistrements();
    fenetre->rotYplus_Pressed();
    fenetre->loupeplus_Pressed();
    fenetre->gauche_Pressed();
    Image(true);
    EXPECT_EQ(fenetre->NbEnregistrements(), enregistrements);
}

struct ChangementCase {
    const char* name;
    std::function<void(CTableau&)> change;
};
class SommetsChangementTest : public SommetsGardesTest, public ::testing::WithParamInterface<ChangementCase> {};

// Whatever changes what the shapes draw from, the next frame records the
// shapes again and shows the change, as immediate mode does.
TEST_P(SommetsChangementTest, NextFrameShowsTheChange)
{
    const QImage avant = Image(true);
    const int64_t enregistrements = fenetre->NbEnregistrements();
    GetParam().change(*grille);
    const QImage apres = Image(true);
    EXPECT_GT(fenetre->NbEnregistrements(), enregistrements);
    EXPECT_GT(Compare(avant, apres).pixels, 100);
    ExpectMemeImage(GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SommetsChangementTest,
    ::testing::Values(
        // A recalculation gives the cylinder a larger radius through its formula.
        ChangementCase{"Recalcul",
                       [](CTableau& t) {
                           t.SetData(5, 0, Forme({kCelNum, {"4"}}));
                           t.Data(1, 1)->SetTexte("=A6*2", 7);
                           t.Calcul();
                       }},
        ChangementCase{"CelluleEffacee", [](CTableau& t) { t.SetData(1, 0, nullptr); }},
        // Same slot, same values but another kind of shape.
        ChangementCase{"AutreForme",
                       [](CTableau& t) {
                           t.SetData(2, 0, Forme({kCelCube, {"0", "-7", "0", "10"}}));
                           t.CalculCell(3, 1);
                       }},
        ChangementCase{"OptionContour", [](CTableau& t) { t.AffContour = 1 - t.AffContour; }},
        ChangementCase{"OptionSurface", [](CTableau& t) { t.AffSurface = 1 - t.AffSurface; }},
        ChangementCase{"LectureDocument",
                       [](CTableau& t) {
                           CTableau autre;
                           autre.InitTableau(6, 4, 20, 80);
                           Remplit(autre, {kScene[4], kScene[1], {kCelCube, {"-3", "0", "4"}}});
                           std::ostringstream flux;
                           ASSERT_TRUE(autre.SaveTableau(flux));
                           ASSERT_EQ(t.ReadTableau(flux.str()), CTableau::Lecture::Complete);
                       }}),
    [](const auto& info) { return info.param.name; });

// --- Recording, without OpenGL -------------------------------------------

struct PrimitiveCase {
    const char* name;
    GLSink::Primitive mode;
    int nbSommets;
    SceneSommets::Trace trace;
    int attendus;   // vertices in the scene
};
class EnregistrementTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(EnregistrementTest, PrimitiveBecomesPointsLinesOrTriangles)
{
    const PrimitiveCase& c = GetParam();
    SceneSommets scene;
    GLSinkSommets gl(scene);
    gl.Begin(c.mode);
    for (int i = 0; i < c.nbSommets; ++i)
        gl.Vertex3d(i % 2, i / 2, 0);
    gl.End();
    gl.Termine();
    ASSERT_EQ(scene.sommets.size(), static_cast<size_t>(c.attendus));
    if (c.attendus == 0) {
        EXPECT_TRUE(scene.etapes.empty());
        return;
    }
    ASSERT_EQ(scene.etapes.size(), 1u);
    EXPECT_EQ(scene.etapes[0].trace, c.trace);
    EXPECT_EQ(scene.etapes[0].nombre, c.attendus);
}

using P = GLSink::Primitive;
using T = SceneSommets::Trace;
INSTANTIATE_TEST_SUITE_P(
    Modes, EnregistrementTest,
    ::testing::Values(PrimitiveCase{"Points", P::Points, 3, T::Points, 3},
                      PrimitiveCase{"LinesOddDropsLast", P::Lines, 5, T::Lignes, 4},
                      PrimitiveCase{"LineStrip", P::LineStrip, 4, T::Lignes, 6},
                      PrimitiveCase{"LineLoopCloses", P::LineLoop, 4, T::Lignes, 8},
                      PrimitiveCase{"LineLoopOfOne", P::LineLoop, 1, T::Lignes, 0},
                      PrimitiveCase{"QuadsIncompleteDropped", P::Quads, 6, T::Triangles, 6},
                      PrimitiveCase{"QuadStrip", P::QuadStrip, 7, T::Triangles, 12},
                      PrimitiveCase{"PolygonFan", P::Polygon, 5, T::Triangles, 9},
                      PrimitiveCase{"PolygonOfTwo", P::Polygon, 2, T::Triangles, 0}),
    [](const auto& info) { return info.param.name; });
