/*
 * Tests a 3D graph window over a grid of cells: its layout and stored geometry, the camera fit to
 * the cells' bounds, the exact camera step of each navigation gesture, when frames are drawn, the
 * GL state its surface keeps, and the pixels it shows. The fixture saves the shared Geometries(),
 * opens one WindGraph3D on a fresh six-row, four-column grid, and restores the geometry
 * afterwards. Small local cells either supply bounds or record their draw calls. Camera values are
 * compared to the bit, so each handler's arithmetic is pinned by its cases. Frame costs come from
 * the surface's NbImages and NbLectures counters, read before and after an action to tell whether
 * it drew at once, at the next paint, or not at all.
 */
#include "view3d/WindGraph3D.h"

#include "commun/CadreFenetre.h"
#include "commun/Geometrie.h"
#include "model/CTableau.h"
#include "model/RegistreCellules.h"
#include "model/Services.h"
#include "model/ValeursMinMax.h"
#include "view3d/Surface3D.h"
#include "tests/support/ImageMontree.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <qopengl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

using X3Core::X3Quaternion;

namespace {

// A cell that only widens the bounds to its box: the camera fit reads
// nothing else.
class CelBornes : public CCellule {
public:
    // Keeps a copy of the box; Constructor is empty, so the cell needs no parameters to exist in
    // the grid.
    explicit CelBornes(ValeursMinMax b) : m_Bornes(b) {}
    void Constructor() override {}
    // Only widens the running bounds with min and max, so several such cells give the union of
    // their boxes and the order of the scan does not matter.
    void ScanMinMax(ValeursMinMax& v) override
    {
        v.xMin = std::min(v.xMin, m_Bornes.xMin);
        v.xMax = std::max(v.xMax, m_Bornes.xMax);
        v.yMin = std::min(v.yMin, m_Bornes.yMin);
        v.yMax = std::max(v.yMax, m_Bornes.yMax);
        v.zMin = std::min(v.zMin, m_Bornes.zMin);
        v.zMax = std::max(v.zMax, m_Bornes.zMax);
    }

private:
    ValeursMinMax m_Bornes;
};

// A cell that notes when it is asked to draw, and with which flags.
struct Trace {
    // Which cell was drawn and the contour and surface flags it received, one record per call, in
    // call order.
    int id;
    int64_t contour, surface;
};
class CelTrace : public CCellule {
public:
    // Holds the vector by reference, so that vector must outlive every Draw3D call made on this
    // cell.
    CelTrace(int id, std::vector<Trace>& traces) : m_Id(id), m_Traces(traces) {}
    void Constructor() override {}
    // Ignores the GLSink, so nothing reaches the frame buffer; only the order of calls and the
    // flags are observed.
    void Draw3D(GLSink&, int64_t contour, int64_t surface) override { m_Traces.push_back({m_Id, contour, surface}); }

private:
    int m_Id;
    std::vector<Trace>& m_Traces;
};

// Records the last SetEnabled value, so a test can see whether the window enabled the item it
// looked up.
class MenuItemFactice : public Services::MenuItem {
public:
    void SetEnabled(bool e) override { enabled = e; }
    bool enabled = false;
};

// Takes q by value and returns the turned copy; an empty tour leaves it as given, which is how
// cases without a turn expect the opening rotation.
X3Quaternion Tourne(X3Quaternion q, const std::function<void(X3Quaternion&)>& tour)
{
    if (tour)
        tour(q);
    return q;
}

// The rotation a new window starts with: a 20-degree pitch applied to the quaternion's default
// value.
X3Quaternion Ouverture()
{
    X3Quaternion q;
    q.Pitch(20);
    return q;
}

// Compares components exactly, with no tolerance, so the window must reach its rotation through
// the same Pitch and Yaw calls, in the same order, as the expectation does.
void ExpectMemeRotation(const X3Quaternion& a, const X3Quaternion& b)
{
    EXPECT_EQ(a.W, b.W);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.Z, b.Z);
}

// Builds a wheel event at local point (50, 50) with an angle delta and no pixel delta, and sends
// it synchronously, so the handler has run by the time this returns.
void EnvoieMolette(QWidget* cible, QPoint angleDelta, Qt::KeyboardModifiers modifiers)
{
    const QPointF pos(50, 50);
    QWheelEvent event(pos, cible->mapToGlobal(pos), QPoint(), angleDelta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(cible, &event);
}

// Pixels of the frame that are not the white background: how many, and where.
struct Empreinte {
    // nombre counts non-white pixels; cx and cy are their mean column and row, left at zero when
    // there are none.
    int64_t nombre = 0;
    double cx = 0, cy = 0;
};

// Any pixel within 10 of pure white on all three channels counts as background.
bool EstBlanc(QRgb p)
{
    return qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245;
}

// Scans every pixel; the division runs only when something was found, so an all-white image gives
// count 0 and centroid (0, 0) instead of a division by zero.
Empreinte Mesure(const QImage& image)
{
    Empreinte e;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!EstBlanc(image.pixel(x, y))) {
                ++e.nombre;
                e.cx += x;
                e.cy += y;
            }
    if (e.nombre) {
        e.cx /= e.nombre;
        e.cy /= e.nombre;
    }
    return e;
}

} // namespace

// Each test gets a fresh window on a fresh grid, with the shared stored geometry cleared so the
// window opens at its default place.
class WindGraph3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Geometries() is shared by every window; saving and clearing it here, and restoring it in
        // TearDown, keeps a window closed in one test from placing the windows of the next.
        m_Sauve = Geometries();
        Geometries() = Geometrie{};
        grille = std::make_shared<CTableau>();
        // Six rows by four columns; the render test relies on this size when it places cells one
        // past it in each direction.
        grille->InitTableau(6, 4, 20, 80);
        // fenetre is a QPointer, so it becomes null if the window deletes itself on close, which
        // the closing tests check.
        fenetre = new WindGraph3D();
        // The grid is attached after construction; the window reads it through oTableau on each
        // fit, move and render.
        fenetre->oTableau = grille;
        // Waiting for exposure lets the surface be shown before the tests read its state or its
        // counters.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
    }

    void TearDown() override
    {
        // If the window already deleted itself, data() is null and deleting null does nothing.
        delete fenetre.data();
        Geometries() = m_Sauve;
    }

    // Puts the bounds cell at A1, replacing whatever was there; callers then run ScanMinMax or a
    // fit to bring the new bounds into the grid.
    void Bornes(ValeursMinMax b) { grille->SetData(0, 0, std::make_shared<CelBornes>(b)); }

    // A shape of that type with its default parameters, computed.
    std::shared_ptr<CCellule> Forme(int64_t type, int64_t row = 1, int64_t column = 1)
    {
        // An unknown type gives no cell; the EXPECT reports it, but the null is still stored in
        // the grid.
        std::shared_ptr<CCellule> cellule = RegistreCellules::Creer(type);
        EXPECT_TRUE(cellule) << type;
        // SetData takes 0-based indices while CalculCell takes 1-based ones, so Forme(type) with
        // the defaults fills and computes A1.
        grille->SetData(row - 1, column - 1, cellule);
        grille->CalculCell(row, column);
        return cellule;
    }

    // The surface's count of frames drawn; tests read it before and after an action.
    int64_t Images() const { return fenetre->Surface->NbImages(); }

    std::shared_ptr<CTableau> grille;
    QPointer<WindGraph3D> fenetre;

private:
    // The stored geometry as it was before the test, put back in TearDown.
    Geometrie m_Sauve;
};

// --- Opening, layout, closing -------------------------------------------

TEST_F(WindGraph3DTest, OpensWithStoredGeometryTitleAndFirstPitch)
{
    EXPECT_EQ(fenetre->windowTitle(), QString("Graphique"));
    // With the stored geometry cleared, the window opens at (80, 60) and is 459 by 380.
    EXPECT_EQ(fenetre->geometry(), QRect(80, 60, 459, 380));
    // The button strip takes the left 46 pixels and the surface the rest: 459 − 46 = 413 wide, and
    // 3 pixels less than the window in height, 377.
    EXPECT_EQ(fenetre->Surface->geometry(), QRect(46, 0, 413, 377));
    EXPECT_EQ(fenetre->Rectangle1->geometry(), QRect(0, 0, 46, 380));
    EXPECT_EQ(fenetre->minimumSize(), QSize(140, 140));
    // A new window starts with no translation and no previous mouse point, only the opening pitch.
    ExpectMemeRotation(fenetre->Rotation, Ouverture());
    EXPECT_EQ(fenetre->X0_recentrage, 0);
    EXPECT_EQ(fenetre->Y0_recentrage, 0);
    EXPECT_EQ(fenetre->Z0_recentrage, 0);
    EXPECT_EQ(fenetre->MousePrevX, 0);
    EXPECT_EQ(fenetre->MousePrevY, 0);
    EXPECT_EQ(fenetre->Rectangle1->palette().color(QPalette::Window), QColor(193, 193, 204));
    EXPECT_EQ(fenetre->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(fenetre->autoFillBackground());
    // The compatibility profile is what allows the fixed-function lighting and matrix state that
    // the context test reads back.
    EXPECT_TRUE(fenetre->Surface->format().depthBufferSize() >= 24);
    EXPECT_EQ(fenetre->Surface->format().profile(), QSurfaceFormat::CompatibilityProfile);
}

TEST_F(WindGraph3DTest, SurfaceAndStripFollowTheWindowSize)
{
    fenetre->resize(600, 450);
    QApplication::processEvents();
    // The layout follows a resize: 600 − 46 = 554 wide and 450 − 3 = 447 high, while the strip
    // keeps its 46 pixels over the full height.
    EXPECT_EQ(fenetre->Surface->geometry(), QRect(46, 0, 554, 447));
    EXPECT_EQ(fenetre->Rectangle1->geometry(), QRect(0, 0, 46, 450));
    // The buttons keep their place in the strip: gauche stays at (0, 93) whatever the window's
    // size.
    EXPECT_EQ(fenetre->gauche->geometry(), QRect(0, 93, 22, 22));
}

TEST_F(WindGraph3DTest, TenPictureButtonsInPlace)
{
    struct Bouton {
        QToolButton* bouton;
        QRect place;
    };
    // Where each button sits in the strip: 22 pixels square for the four moves, 20 for the four
    // turns and the two zooms.
    const Bouton boutons[] = {
        {fenetre->gauche, {0, 93, 22, 22}},    {fenetre->droite, {23, 93, 22, 22}},
        {fenetre->haut, {11, 70, 22, 22}},     {fenetre->bas, {11, 116, 22, 22}},
        {fenetre->RotXmoins, {1, 49, 20, 20}}, {fenetre->rotXplus, {23, 49, 20, 20}},
        {fenetre->rotYmoins, {1, 28, 20, 20}}, {fenetre->rotYplus, {1, 7, 20, 20}},
        {fenetre->loupeplus, {23, 7, 20, 20}}, {fenetre->loupemoins, {23, 28, 20, 20}},
    };
    for (const Bouton& b : boutons) {
        SCOPED_TRACE(b.bouton->objectName().toStdString());
        EXPECT_EQ(b.bouton->parentWidget(), fenetre->Rectangle1);
        EXPECT_EQ(b.bouton->geometry(), b.place);
        // Icon-only buttons whose icon fills them; NoFocus means clicking one does not take the
        // keyboard focus, and none of them stays pressed.
        EXPECT_TRUE(b.bouton->text().isEmpty());
        EXPECT_FALSE(b.bouton->icon().isNull());
        EXPECT_EQ(b.bouton->iconSize(), b.place.size());
        EXPECT_EQ(b.bouton->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(b.bouton->isCheckable());
    }
}

TEST_F(WindGraph3DTest, CloseItemOfTheMenuBarClosesTheWindow)
{
    // An unknown action name returns false and leaves the window open.
    EXPECT_FALSE(fenetre->MenuAction("EditCopy"));
    EXPECT_FALSE(fenetre.isNull());
    // Closing also returns false; the event loop is run before checking that the QPointer has gone
    // null.
    EXPECT_FALSE(fenetre->MenuAction("FichierFermer"));
    QApplication::processEvents();
    EXPECT_TRUE(fenetre.isNull());
}

TEST_F(WindGraph3DTest, ClosingStoresGeometryForTheNextWindow)
{
    // The geometry set here is what closing must store for the next window.
    fenetre->setGeometry(300, 200, 600, 450);
    QApplication::processEvents();
    EXPECT_FALSE(fenetre->_FichierFermer_Action());
    QApplication::processEvents();
    EXPECT_TRUE(fenetre.isNull());   // deleted on close
    EXPECT_EQ(Geometries().GraphLeft, 300);
    EXPECT_EQ(Geometries().GraphTop, 200);
    EXPECT_EQ(Geometries().GraphWidth, 600);
    EXPECT_EQ(Geometries().GraphHeight, 450);

    // A window made after the close opens at the stored place but with the opening rotation: the
    // camera is not carried over.
    fenetre = new WindGraph3D();
    EXPECT_EQ(fenetre->geometry(), QRect(300, 200, 600, 450));
    ExpectMemeRotation(fenetre->Rotation, Ouverture());
}

TEST_F(WindGraph3DTest, CancelClosingStoresGeometryAndLetsClose)
{
    fenetre->setGeometry(120, 90, 500, 400);
    // Returning false lets the close go on; the geometry is stored just as on a close from the
    // menu.
    EXPECT_FALSE(fenetre->Event_CancelClosing(true));
    EXPECT_EQ(Geometries().GraphLeft, 120);
    EXPECT_EQ(Geometries().GraphTop, 90);
    EXPECT_EQ(Geometries().GraphWidth, 500);
    EXPECT_EQ(Geometries().GraphHeight, 400);
}

TEST_F(WindGraph3DTest, MenuEnablingEnablesCloseItemWhenThereIsOne)
{
    // With no menu bar registered, the call has nothing to enable and must still return normally.
    fenetre->Event_MenuBarSelected();   // no menu bar: nothing to enable
    MenuItemFactice fermer;
    // The lookup answers only for "FichierFermer"; any other name gets null, so the window must
    // cope with items that are absent.
    Services::DefinirMenuBar([&](const std::string& nom) -> Services::MenuItem* {
        return nom == "FichierFermer" ? &fermer : nullptr;
    });
    fenetre->Event_MenuBarSelected();
    // Removes the lookup so that later tests run without a menu bar again.
    Services::DefinirMenuBar(nullptr);
    EXPECT_TRUE(fermer.enabled);
}

// --- Camera fit -----------------------------------------------------------

struct FitCase {
    const char* name;
    ValeursMinMax bornes;
    // The translation expected after the fit, compared exactly.
    double x0, y0, z0;
};
class CameraFitTest : public WindGraph3DTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(CameraFitTest, CentresOnBoundsAndKeepsOrientation)
{
    const FitCase& c = GetParam();
    Bornes(c.bornes);
    // The rotation is turned and all three translations set to 99 before the fit, so the test
    // shows that the fit overwrites the translation and keeps the rotation.
    fenetre->Rotation.Yaw(33);
    const X3Quaternion avant = fenetre->Rotation;
    fenetre->X0_recentrage = fenetre->Y0_recentrage = fenetre->Z0_recentrage = 99;
    const int64_t images = Images();
    fenetre->Event_Activated();
    EXPECT_EQ(fenetre->X0_recentrage, c.x0);
    EXPECT_EQ(fenetre->Y0_recentrage, c.y0);
    EXPECT_EQ(fenetre->Z0_recentrage, c.z0);
    ExpectMemeRotation(fenetre->Rotation, avant);
    EXPECT_EQ(Images(), images);   // shows at the next render, none asked
}

// Each expectation puts X0 and Y0 at minus the centre of the X and Y bounds, and Z0 at minus the Z
// centre minus the larger of the X and Y extents times √3. For YExtentLarger: centre (0, 4, 1),
// larger extent 8, Z0 = −1 − 8√3 ≈ −14.856. All-zero bounds give a zero translation.
INSTANTIATE_TEST_SUITE_P(
    Bounds, CameraFitTest,
    ::testing::Values(FitCase{"PointOnX", {0, 10, 0, 0, 0, 0}, -5, 0, -17.320508072954063},
                      FitCase{"YExtentLarger", {-2, 2, 0, 8, -2, 4}, 0, -4, -14.85640645836325},
                      FitCase{"EqualExtents", {-3, 3, -1, 5, 0, 0}, 0, -2, -10.392304843772437},
                      FitCase{"EmptyGrid", {0, 0, 0, 0, 0, 0}, 0, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(WindGraph3DTest, FitRecomputesBoundsFromTheCells)
{
    grille->Xmaxi = 1000;   // stale values are not trusted
    Bornes({0, 10, 0, 0, 0, 0});
    // The fit rescans the cells: Xmaxi comes back as 10, the bounds cell's maximum, and X0 as −5,
    // minus the centre.
    fenetre->Event_Activated();
    EXPECT_EQ(grille->Xmaxi, 10);
    EXPECT_EQ(fenetre->X0_recentrage, -5);
}

TEST_F(WindGraph3DTest, FitWithoutGridLeavesCamera)
{
    // With no grid attached the fit leaves all three translations untouched.
    fenetre->oTableau = nullptr;
    fenetre->X0_recentrage = 1;
    fenetre->Y0_recentrage = 2;
    fenetre->Z0_recentrage = -3;
    fenetre->Event_Activated();
    EXPECT_EQ(fenetre->X0_recentrage, 1);
    EXPECT_EQ(fenetre->Y0_recentrage, 2);
    EXPECT_EQ(fenetre->Z0_recentrage, -3);
}

TEST_F(WindGraph3DTest, ReactivationRestoresTranslationButKeepsTurns)
{
    Bornes({0, 10, 0, 0, 0, 0});
    // Activation through Qt runs the fit: Z0 is the PointOnX value, −10√3.
    fenetre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre));
    EXPECT_EQ(fenetre->Z0_recentrage, -17.320508072954063);
    // A move, a zoom and a turn, so that the second activation shows which of them it undoes.
    fenetre->gauche_Pressed();
    fenetre->loupeplus_Pressed();
    fenetre->rotYplus_Pressed();
    const X3Quaternion tourne = fenetre->Rotation;

    // A second window on the same grid takes the activation away; returning to the first refits
    // its translation, undoing the move and the zoom, while its turned rotation stays.
    QPointer<WindGraph3D> autre = new WindGraph3D();
    autre->oTableau = grille;
    autre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(autre));
    fenetre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre));
    EXPECT_EQ(fenetre->X0_recentrage, -5);
    EXPECT_EQ(fenetre->Z0_recentrage, -17.320508072954063);
    ExpectMemeRotation(fenetre->Rotation, tourne);
    // Each window has its own camera.
    ExpectMemeRotation(autre->Rotation, Ouverture());
    // The second window was never closed through the menu, so the test deletes it itself.
    delete autre.data();
}

// --- Navigation -----------------------------------------------------------

// Grid extents 20 (X), 10 (Y), 4 (Z); camera at (1, 2, -20) with the first pitch.
struct NavCase {
    const char* name;
    std::function<void(WindGraph3D&)> action;
    double x0, y0, z0;
    // Turn applied to the opening rotation to form the expected one; empty when the action should
    // not turn.
    std::function<void(X3Quaternion&)> tour;
};
class NavigationTest : public WindGraph3DTest, public ::testing::WithParamInterface<NavCase> {};

// The frame waits for the paint that shows it: a step of a burst that the
// screen never shows must not cost one.
TEST_P(NavigationTest, ChangesCameraAndDrawsAFrameAtTheNextPaint)
{
    const NavCase& c = GetParam();
    // Bounds −5..15, 0..10 and −1..3 give the extents 20, 10 and 4; ScanMinMax brings them into
    // the grid, since no fit runs here.
    Bornes({-5, 15, 0, 10, -1, 3});
    grille->ScanMinMax();
    fenetre->X0_recentrage = 1;
    fenetre->Y0_recentrage = 2;
    fenetre->Z0_recentrage = -20;
    // Runs pending events so the count taken next starts from a settled window.
    QApplication::processEvents();
    const int64_t images = Images();
    c.action(*fenetre);
    // The action itself draws nothing; the frame comes with the next paint, which AttendImage
    // waits for.
    EXPECT_EQ(Images(), images);
    EXPECT_TRUE(AttendImage(*fenetre, images));
    EXPECT_DOUBLE_EQ(fenetre->X0_recentrage, c.x0);
    EXPECT_DOUBLE_EQ(fenetre->Y0_recentrage, c.y0);
    EXPECT_DOUBLE_EQ(fenetre->Z0_recentrage, c.z0);
    ExpectMemeRotation(fenetre->Rotation, Tourne(Ouverture(), c.tour));
}

// Single-character strings that the cases pass to Event_KeyDown as the four arrows.
const QString kFlecheGauche(QChar(28)), kFlecheDroite(QChar(29)), kFlecheHaut(QChar(30)), kFlecheBas(QChar(31));

// Builders for NavCase fields: Pitch and Yaw build the expected turn, while Clic, Touche and
// Molette build actions that go through Qt's event delivery instead of calling a handler directly.
auto Pitch(double d)
{
    return [d](X3Quaternion& q) { q.Pitch(d); };
}
auto Yaw(double d)
{
    return [d](X3Quaternion& q) { q.Yaw(d); };
}
// Takes a pointer to a button member, so one builder serves any button; QTest::mouseClick presses
// and releases at the button's centre.
auto Clic(QToolButton* WindGraph3D::*bouton)
{
    return [bouton](WindGraph3D& w) { QTest::mouseClick(w.*bouton, Qt::LeftButton); };
}
// QTest::keyClick sends a press and a release to the window; the cases show that Shift does not
// change an arrow move and the keypad modifier does not change + or −.
auto Touche(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    return [key, m](WindGraph3D& w) { QTest::keyClick(&w, key, m); };
}
// Angle deltas are in eighths of a degree, 120 to a notch: {0, 360} is three notches, and {60, 0}
// is half a notch sideways, moving X by 0.01 × 0.5 × 20 = 0.1.
auto Molette(QPoint delta, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    return [delta, m](WindGraph3D& w) { EnvoieMolette(w.Surface, delta, m); };
}

// Moves step a tenth of the extent on their axis (gauche: X 1 − 20/10 = −1; haut: Y 2 + 10/10 =
// 3). The zoom buttons step a tenth of the distance (−20 to −18). The + and − keys step a tenth of
// the Z extent (−20 + 0.4). The wheel moves 0.01 × extent per notch (WheelBoth: X 1 − 0.01 × 1 ×
// 20 = 0.8). With Alt, the wheel zooms by 0.01 of Z0 per notch (−20 + 0.03 × 20 = −19.4).
INSTANTIATE_TEST_SUITE_P(
    Handlers, NavigationTest,
    ::testing::Values(
        NavCase{"gauche", [](WindGraph3D& w) { w.gauche_Pressed(); }, -1, 2, -20, {}},
        NavCase{"droite", [](WindGraph3D& w) { w.droite_Pressed(); }, 3, 2, -20, {}},
        NavCase{"haut", [](WindGraph3D& w) { w.haut_Pressed(); }, 1, 3, -20, {}},
        NavCase{"bas", [](WindGraph3D& w) { w.bas_Pressed(); }, 1, 1, -20, {}},
        NavCase{"RotXmoins", [](WindGraph3D& w) { w.RotXmoins_Pressed(); }, 1, 2, -20, Pitch(-10)},
        NavCase{"rotXplus", [](WindGraph3D& w) { w.rotXplus_Pressed(); }, 1, 2, -20, Pitch(10)},
        NavCase{"rotYmoins", [](WindGraph3D& w) { w.rotYmoins_Pressed(); }, 1, 2, -20, Yaw(-10)},
        NavCase{"rotYplus", [](WindGraph3D& w) { w.rotYplus_Pressed(); }, 1, 2, -20, Yaw(10)},
        NavCase{"loupeplus", [](WindGraph3D& w) { w.loupeplus_Pressed(); }, 1, 2, -18, {}},
        NavCase{"loupemoins", [](WindGraph3D& w) { w.loupemoins_Pressed(); }, 1, 2, -22, {}},
        NavCase{"KeyLeft", [](WindGraph3D& w) { EXPECT_TRUE(w.Event_KeyDown(kFlecheGauche)); }, -1, 2, -20, {}},
        NavCase{"KeyRight", [](WindGraph3D& w) { EXPECT_TRUE(w.Event_KeyDown(kFlecheDroite)); }, 3, 2, -20, {}},
        NavCase{"KeyUp", [](WindGraph3D& w) { EXPECT_TRUE(w.Event_KeyDown(kFlecheHaut)); }, 1, 3, -20, {}},
        NavCase{"KeyDown", [](WindGraph3D& w) { EXPECT_TRUE(w.Event_KeyDown(kFlecheBas)); }, 1, 1, -20, {}},
        NavCase{"AltLeft", [](WindGraph3D& w) { EXPECT_TRUE(w.Event_KeyDown(kFlecheGauche, Qt::AltModifier)); },
                1, 2, -20, Yaw(-10)},
        NavCase{"AltRight", [](WindGraph3D& w) { EXPECT_TRUE(w.Event_KeyDown(kFlecheDroite, Qt::AltModifier)); },
                1, 2, -20, Yaw(10)},
        NavCase{"AltUp", [](WindGraph3D& w) { EXPECT_TRUE(w.Event_KeyDown(kFlecheHaut, Qt::AltModifier)); },
                1, 2, -20, Pitch(-10)},
        NavCase{"AltDown", [](WindGraph3D& w) { EXPECT_TRUE(w.Event_KeyDown(kFlecheBas, Qt::AltModifier)); },
                1, 2, -20, Pitch(10)},
        NavCase{"Plus", [](WindGraph3D& w) { EXPECT_TRUE(w.Event_KeyDown("+")); }, 1, 2, -19.6, {}},
        NavCase{"AltPlus", [](WindGraph3D& w) { EXPECT_TRUE(w.Event_KeyDown("+", Qt::AltModifier)); }, 1, 2, -19.6, {}},
        NavCase{"Minus", [](WindGraph3D& w) { EXPECT_TRUE(w.Event_KeyDown("-")); }, 1, 2, -20.4, {}},
        NavCase{"WheelAlt", [](WindGraph3D& w) { EXPECT_FALSE(w.Surface_MouseWheel(0, 0, 0, 3, Qt::AltModifier)); },
                1, 2, -19.4, {}},
        NavCase{"WheelUp", [](WindGraph3D& w) { EXPECT_FALSE(w.Surface_MouseWheel(0, 0, 0, 3, Qt::NoModifier)); },
                1, 2.3, -20, {}},
        NavCase{"WheelBoth", [](WindGraph3D& w) { w.Surface_MouseWheel(0, 0, 1, -1, Qt::ShiftModifier); },
                0.8, 1.9, -20, {}},
        // The same through Qt's events.
        NavCase{"ClickGauche", Clic(&WindGraph3D::gauche), -1, 2, -20, {}},
        NavCase{"ClickBas", Clic(&WindGraph3D::bas), 1, 1, -20, {}},
        NavCase{"ClickRotYplus", Clic(&WindGraph3D::rotYplus), 1, 2, -20, Yaw(10)},
        NavCase{"ClickRotXmoins", Clic(&WindGraph3D::RotXmoins), 1, 2, -20, Pitch(-10)},
        NavCase{"ClickLoupeplus", Clic(&WindGraph3D::loupeplus), 1, 2, -18, {}},
        NavCase{"ClickLoupemoins", Clic(&WindGraph3D::loupemoins), 1, 2, -22, {}},
        NavCase{"PressLeft", Touche(Qt::Key_Left), -1, 2, -20, {}},
        NavCase{"PressAltUp", Touche(Qt::Key_Up, Qt::AltModifier), 1, 2, -20, Pitch(-10)},
        NavCase{"PressAltRight", Touche(Qt::Key_Right, Qt::AltModifier), 1, 2, -20, Yaw(10)},
        NavCase{"PressShiftDown", Touche(Qt::Key_Down, Qt::ShiftModifier), 1, 1, -20, {}},
        NavCase{"PressPlus", Touche(Qt::Key_Plus), 1, 2, -19.6, {}},
        NavCase{"PressKeypadPlus", Touche(Qt::Key_Plus, Qt::KeypadModifier), 1, 2, -19.6, {}},
        NavCase{"PressKeypadMinus", Touche(Qt::Key_Minus, Qt::KeypadModifier), 1, 2, -20.4, {}},
        NavCase{"WheelNotches", Molette({0, 360}), 1, 2.3, -20, {}},
        NavCase{"WheelAltNotches", Molette({0, 360}, Qt::AltModifier), 1, 2, -19.4, {}},
        // X11 delivers the vertical wheel as horizontal while Alt is held.
        NavCase{"WheelAltTransposed", Molette({360, 0}, Qt::AltModifier), 1, 2, -19.4, {}},
        NavCase{"WheelHalfNotch", Molette({60, 0}), 0.9, 2, -20, {}}),
    [](const auto& info) { return info.param.name; });

struct ZoomCase {
    const char* name;
    // The distance before, after one zoom in, and after one zoom out, each taken from the same
    // start.
    double avant, plus, moins;
};
class ZoomTest : public WindGraph3DTest, public ::testing::WithParamInterface<ZoomCase> {};

// A tenth of the distance is taken or added, not a product by 0.9 or 1.1.
TEST_P(ZoomTest, ExactTenths)
{
    const ZoomCase& c = GetParam();
    fenetre->Z0_recentrage = c.avant;
    // Each zoom starts again from avant, so plus and moins are single steps from one distance, not
    // a round trip.
    fenetre->loupeplus_Pressed();
    EXPECT_EQ(fenetre->Z0_recentrage, c.plus);
    fenetre->Z0_recentrage = c.avant;
    fenetre->loupemoins_Pressed();
    EXPECT_EQ(fenetre->Z0_recentrage, c.moins);
}

// −17.320508072954063 minus a tenth of itself gives −15.588457265658656, and plus a tenth gives
// −19.052558880249467; a tenth of zero is zero, so a camera at the origin stays there.
INSTANTIATE_TEST_SUITE_P(Distances, ZoomTest,
                         ::testing::Values(ZoomCase{"Fitted", -17.320508072954063, -15.588457265658656,
                                                    -19.052558880249467},
                                           ZoomCase{"Twenty", -20, -18, -22}, ZoomCase{"Zero", 0, 0, 0}),
                         [](const auto& info) { return info.param.name; });

// Extents of 0.9 on every axis, where a tenth taken as 0.1 x d, d / 10 or a
// product in another grouping differ in the last bit.
struct BitCase {
    const char* name;
    std::function<void(WindGraph3D&)> action;
    // Distance the case starts from; the moves start at the origin.
    double z0Avant;
    double x0, y0, z0;
};
class ExactStepTest : public WindGraph3DTest, public ::testing::WithParamInterface<BitCase> {};

TEST_P(ExactStepTest, StepsMatchToTheBit)
{
    const BitCase& c = GetParam();
    // Extents of 0.9 on every axis with the camera at the origin, so each step lands exactly on
    // what its formula computes.
    Bornes({0, 0.9, 0, 0.9, 0, 0.9});
    grille->ScanMinMax();
    fenetre->X0_recentrage = 0;
    fenetre->Y0_recentrage = 0;
    fenetre->Z0_recentrage = c.z0Avant;
    c.action(*fenetre);
    EXPECT_EQ(fenetre->X0_recentrage, c.x0);
    EXPECT_EQ(fenetre->Y0_recentrage, c.y0);
    EXPECT_EQ(fenetre->Z0_recentrage, c.z0);
}

// A tenth of 0.9 computed the window's way is 0.09000000000000001, and every move and key case
// holds the window to that rounding.
INSTANTIATE_TEST_SUITE_P(
    Steps, ExactStepTest,
    ::testing::Values(
        BitCase{"gauche", [](WindGraph3D& w) { w.gauche_Pressed(); }, 0, -0.09000000000000001, 0, 0},
        BitCase{"droite", [](WindGraph3D& w) { w.droite_Pressed(); }, 0, 0.09000000000000001, 0, 0},
        BitCase{"haut", [](WindGraph3D& w) { w.haut_Pressed(); }, 0, 0, 0.09000000000000001, 0},
        BitCase{"bas", [](WindGraph3D& w) { w.bas_Pressed(); }, 0, 0, -0.09000000000000001, 0},
        BitCase{"KeyLeft", [](WindGraph3D& w) { w.Event_KeyDown(kFlecheGauche); }, 0, -0.09000000000000001, 0, 0},
        BitCase{"KeyRight", [](WindGraph3D& w) { w.Event_KeyDown(kFlecheDroite); }, 0, 0.09000000000000001, 0, 0},
        BitCase{"KeyUp", [](WindGraph3D& w) { w.Event_KeyDown(kFlecheHaut); }, 0, 0, 0.09000000000000001, 0},
        BitCase{"KeyDown", [](WindGraph3D& w) { w.Event_KeyDown(kFlecheBas); }, 0, 0, -0.09000000000000001, 0},
        BitCase{"Plus", [](WindGraph3D& w) { w.Event_KeyDown("+"); }, 0, 0, 0, 0.09000000000000001},
        BitCase{"Minus", [](WindGraph3D& w) { w.Event_KeyDown("-"); }, 0, 0, 0, -0.09000000000000001},
        // dX x (0.01 x deltaX): other groupings give 0.027000000000000003.
        BitCase{"Wheel", [](WindGraph3D& w) { w.Surface_MouseWheel(0, 0, 3, 3, Qt::NoModifier); }, 0, -0.027,
                0.027, 0},
        // Z0 - (0.01 x deltaY) x Z0, not Z0 x (1 - 0.06), which gives -18.799999999999997.
        BitCase{"AltWheel", [](WindGraph3D& w) { w.Surface_MouseWheel(0, 0, 0, 6, Qt::AltModifier); }, -20, 0, 0,
                -18.8}),
    [](const auto& info) { return info.param.name; });

TEST_F(WindGraph3DTest, AltWheelOfAHundredReachesTheOrigin)
{
    fenetre->Z0_recentrage = -20;
    // A hundred notches with Alt zoom by 0.01 × 100 of the distance: −20 + 20 = 0, exactly.
    fenetre->Surface_MouseWheel(0, 0, 0, 100, Qt::AltModifier);
    EXPECT_EQ(fenetre->Z0_recentrage, 0);
}

TEST_F(WindGraph3DTest, PlusAndMinusOnAFlatSceneStillDraw)
{
    // The Z extent is 0, so + and − each step by a tenth of 0; Z0 stays at −20, yet the keys are
    // handled and a frame still follows.
    Bornes({-5, 15, 0, 10, 0, 0});
    grille->ScanMinMax();
    fenetre->Z0_recentrage = -20;
    const int64_t images = Images();
    EXPECT_TRUE(fenetre->Event_KeyDown("+"));
    EXPECT_TRUE(fenetre->Event_KeyDown("-"));
    EXPECT_EQ(fenetre->Z0_recentrage, -20);
    EXPECT_TRUE(AttendImage(*fenetre, images));
}

TEST_F(WindGraph3DTest, OtherKeyChangesNothingAndRepaintsLater)
{
    fenetre->Z0_recentrage = -20;
    QApplication::processEvents();
    const int64_t images = Images();
    // Keys without a meaning, including the empty string, return false, change nothing and draw
    // nothing at once.
    EXPECT_FALSE(fenetre->Event_KeyDown("A"));
    EXPECT_FALSE(fenetre->Event_KeyDown(QString()));
    EXPECT_EQ(Images(), images);
    EXPECT_EQ(fenetre->Z0_recentrage, -20);
    ExpectMemeRotation(fenetre->Rotation, Ouverture());
    QTRY_VERIFY(Images() > images);
}

TEST_F(WindGraph3DTest, MovesWithoutGridChangeNothing)
{
    // Moves, the + key and the wheel step by a grid extent, so without a grid they change nothing,
    // though the keys are still reported as handled.
    fenetre->oTableau = nullptr;
    fenetre->X0_recentrage = 1;
    fenetre->Y0_recentrage = 2;
    fenetre->Z0_recentrage = -20;
    fenetre->gauche_Pressed();
    fenetre->haut_Pressed();
    EXPECT_TRUE(fenetre->Event_KeyDown(kFlecheDroite));
    EXPECT_TRUE(fenetre->Event_KeyDown("+"));
    fenetre->Surface_MouseWheel(0, 0, 2, 2, Qt::NoModifier);
    EXPECT_EQ(fenetre->X0_recentrage, 1);
    EXPECT_EQ(fenetre->Y0_recentrage, 2);
    EXPECT_EQ(fenetre->Z0_recentrage, -20);
    fenetre->loupeplus_Pressed();   // needs no grid
    EXPECT_EQ(fenetre->Z0_recentrage, -18);
}

TEST_F(WindGraph3DTest, PressThenDragTurnsOneDegreePerPixel)
{
    QApplication::processEvents();
    int64_t images = Images();
    // The press stores the point that the first drag measures from.
    EXPECT_TRUE(fenetre->Surface_MouseDown(100, 100));
    EXPECT_EQ(Images(), images);   // a press draws nothing
    EXPECT_EQ(fenetre->MousePrevX, 100);
    EXPECT_EQ(fenetre->MousePrevY, 100);

    X3Quaternion attendu = Ouverture();
    // From (100, 100) to (110, 95): 10 pixels right yaw 10 degrees and 5 pixels up pitch −5, with
    // the pitch applied before the yaw.
    fenetre->Surface_MouseDrag(110, 95);
    attendu.Pitch(-5);
    attendu.Yaw(10);
    ExpectMemeRotation(fenetre->Rotation, attendu);
    // The next drag measures from the stored point (110, 95), not from the press: 2 pixels right
    // and 0 vertical.
    fenetre->Surface_MouseDrag(112, 95);
    attendu.Pitch(0);
    attendu.Yaw(2);
    ExpectMemeRotation(fenetre->Rotation, attendu);
    EXPECT_EQ(fenetre->MousePrevX, 112);
    EXPECT_EQ(fenetre->MousePrevY, 95);
    // The moves draw at the next paint, not each in its handler.
    EXPECT_EQ(Images(), images);
    EXPECT_TRUE(AttendImage(*fenetre, images));
}

TEST_F(WindGraph3DTest, DragThroughMouseEvents)
{
    QWidget* surface = fenetre->Surface;
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_EQ(fenetre->MousePrevX, 100);
    // The left button in the buttons argument is what makes this move a drag; the rotation matches
    // Surface_MouseDrag's for the same points.
    QMouseEvent move(QEvent::MouseMove, QPointF(110, 95), surface->mapToGlobal(QPointF(110, 95)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, QPoint(110, 95));
    X3Quaternion attendu = Ouverture();
    attendu.Pitch(-5);
    attendu.Yaw(10);
    ExpectMemeRotation(fenetre->Rotation, attendu);
    EXPECT_EQ(fenetre->X0_recentrage, 0);   // a drag moves nothing

    // A move with no button held is not a drag.
    QMouseEvent survol(QEvent::MouseMove, QPointF(150, 150), surface->mapToGlobal(QPointF(150, 150)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &survol);
    ExpectMemeRotation(fenetre->Rotation, attendu);
}

TEST_F(WindGraph3DTest, LetterKeyGoesOnUnhandled)
{
    // A letter is left unaccepted, so Qt passes it on to the parent; an arrow is taken by the
    // window.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(fenetre, &event);
    EXPECT_FALSE(event.isAccepted());
    QKeyEvent fleche(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(fenetre, &fleche);
    EXPECT_TRUE(fleche.isAccepted());
}

// --- Render pass ------------------------------------------------------------

TEST_F(WindGraph3DTest, RenderDrawsCellsRowByRowWithGridFlags)
{
    std::vector<Trace> traces;
    // The grid's flags are what each cell's Draw3D receives.
    grille->AffContour = 0;
    grille->AffSurface = 1;
    grille->SetData(1, 0, std::make_shared<CelTrace>(3, traces));   // row 2, column 1
    grille->SetData(0, 3, std::make_shared<CelTrace>(2, traces));   // row 1, column 4
    grille->SetData(0, 1, std::make_shared<CelTrace>(1, traces));   // row 1, column 2
    // Cells are placed out of order and outside the grid's size; only the four inside are drawn,
    // row by row: (1,2), (1,4), (2,1) and (6,4), whose ids run 1 to 4.
    grille->SetData(5, 3, std::make_shared<CelTrace>(4, traces));   // last slot
    grille->SetData(6, 0, std::make_shared<CelTrace>(98, traces));  // spare row
    grille->SetData(0, 4, std::make_shared<CelTrace>(99, traces));  // spare column
    // Called directly, outside a paint; CelTrace issues no GL calls, so only the order of calls
    // and the flags are checked.
    fenetre->RenderTableau();
    ASSERT_EQ(traces.size(), 4u);
    for (size_t i = 0; i < traces.size(); ++i) {
        EXPECT_EQ(traces[i].id, static_cast<int>(i) + 1);
        EXPECT_EQ(traces[i].contour, 0);
        EXPECT_EQ(traces[i].surface, 1);
    }
}

// A paint of a window whose picture still stands draws nothing: the grid of
// a document window repaints at every entry, under whichever 3D windows
// stand above it, and a large scene takes long to draw.
TEST_F(WindGraph3DTest, RepaintOfAnUpToDateWindowDrawsNoFrame)
{
    Forme(kCelCube);
    fenetre->Event_Activated();
    // Waits for the first frame, counting from zero, then 100 ms more for any late one before the
    // count is taken.
    ASSERT_TRUE(AttendImage(*fenetre, 0));
    QTest::qWait(100);
    const int64_t images = Images();
    // Colours counted in the shown image: above 1000 shows there is a picture to keep, and the
    // same count after the repaints shows it was kept.
    const PixelsMontres avant = Compte(ImageMontree(*fenetre));
    ASSERT_GT(avant.couleurs, 1000);
    // A synchronous repaint and a queued update, both while the picture still stands.
    fenetre->repaint();
    fenetre->update();
    QTest::qWait(300);
    EXPECT_EQ(Images(), images);
    EXPECT_EQ(Compte(ImageMontree(*fenetre)).couleurs, avant.couleurs);
}
// --- Changes of the grid ------------------------------------------------------

// Boxes at A1 and A2, A2's X read from the number in B1. Every window on the
// grid draws a new frame after a change of what its cells draw from, and
// none after a change that leaves that alone: a frame of a large scene is
// long to wait for.
struct CasChangement {
    const char* nom;
    std::function<void(CTableau&)> change;
    // Whether every window on the grid should draw a new frame after the change.
    bool nouvelleImage;
};
void PrintTo(const CasChangement& c, std::ostream* os) { *os << c.nom; }
class TableauChangeTest : public WindGraph3DTest, public ::testing::WithParamInterface<CasChangement> {};

TEST_P(TableauChangeTest, NewFrameOnlyWhenWhatIsDrawnChanged)
{
    const CasChangement& c = GetParam();
    // A1 holds a cube; A2 holds a cube whose first text is the formula "=B1"; B1 holds the number
    // 3.
    Forme(kCelCube, 1, 1);
    Forme(kCelCube, 2, 1)->SetTexte("=B1", 0);
    std::shared_ptr<CCellule> nombre = RegistreCellules::Creer(kCelNum);
    nombre->SetTexte("3", 0);
    grille->SetData(0, 1, nombre);
    // A second window on the same grid, so the class-wide TableauChange must reach both windows.
    QPointer<WindGraph3D> autre = new WindGraph3D();
    autre->oTableau = grille;
    const std::vector<WindGraph3D*> fenetres = {fenetre, autre};
    // One change notice first, so both windows draw the starting scene and later counts start from
    // it.
    WindGraph3D::TableauChange(*grille);
    for (WindGraph3D* f : fenetres) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        ASSERT_TRUE(AttendImage(*f, 0));
    }
    QTest::qWait(100);
    std::vector<int64_t> images;
    for (WindGraph3D* f : fenetres)
        images.push_back(f->Surface->NbImages());

    // The change, then the notice; only the case decides whether a frame should follow it.
    c.change(*grille);
    WindGraph3D::TableauChange(*grille);

    for (size_t i = 0; i < fenetres.size(); ++i) {
        if (c.nouvelleImage) {
            EXPECT_TRUE(AttendImage(*fenetres[i], images[i])) << i;
        } else {
            // A case with no new frame waits 300 ms for each window and checks that its count
            // held.
            QTest::qWait(300);
            EXPECT_EQ(fenetres[i]->Surface->NbImages(), images[i]) << i;
        }
    }
    delete autre.data();
}

// Remakes a cell from its type and its texts alone, so the copy is a different object with the
// same inputs; MemeFormeRefaite expects no frame for that.
std::shared_ptr<CCellule> Copie(const CCellule& modele)
{
    std::shared_ptr<CCellule> copie = RegistreCellules::Creer(modele.GetType());
    for (int64_t i = 0; i < modele.NbVal; ++i)
        copie->SetTexte(modele.GetTexte(i), i);
    return copie;
}

// "=1+2" gives B1 the same value 3, so A2 reads the same number and no frame follows, while "4"
// changes what A2 reads; text 1 of the A1 cube is one of its own values.
INSTANTIATE_TEST_SUITE_P(
    Changes, TableauChangeTest,
    ::testing::Values(
        CasChangement{"Rien", [](CTableau&) {}, false},
        CasChangement{"MemeTexteRetape", [](CTableau& t) { t.Data(0, 1)->SetTexte("3", 0); }, false},
        CasChangement{"AutreTexteMemeValeur", [](CTableau& t) { t.Data(0, 1)->SetTexte("=1+2", 0); }, false},
        CasChangement{"MemeFormeRefaite", [](CTableau& t) { t.SetData(0, 0, Copie(*t.Data(0, 0))); }, false},
        CasChangement{"ValeurDUneForme", [](CTableau& t) { t.Data(0, 0)->SetTexte("1", 1); }, true},
        CasChangement{"NombreLuParUneForme", [](CTableau& t) { t.Data(0, 1)->SetTexte("4", 0); }, true},
        CasChangement{"Contour", [](CTableau& t) { t.AffContour = 1 - t.AffContour; }, true},
        CasChangement{"Surfaces", [](CTableau& t) { t.AffSurface = 1 - t.AffSurface; }, true},
        CasChangement{"FormeEffacee", [](CTableau& t) { t.SetData(0, 0, nullptr); }, true},
        // The drawing order shows through blending.
        CasChangement{"FormeDeplacee",
                      [](CTableau& t) {
                          // Puts the same cell object at C1 before emptying A1; the shape is
                          // unchanged but comes later in the row.
                          t.SetData(0, 2, t.Data(0, 0));
                          t.SetData(0, 0, nullptr);
                      },
                      true}),
    [](const auto& info) { return std::string(info.param.nom); });

// After frames of a turned scene, the surface's context still holds the
// light as given, in the viewer's coordinates; the default state; the
// 60-degree projection over the whole surface; and the model-view identity
// that each frame starts from.
TEST_F(WindGraph3DTest, SurfaceContextKeepsLightProjectionAndModelView)
{
    Forme(kCelCube);
    fenetre->Event_Activated();
    // A turn, a tilt and a move before the state is read, so a frame that left its own transform
    // in the context would show in the matrices.
    fenetre->Rotation.Yaw(70);
    fenetre->rotXplus_Pressed();
    fenetre->gauche_Pressed();
    Surface3D& surface = *fenetre->Surface;
    ASSERT_TRUE(surface.isValid());
    // The GL reads below need the surface's context current; doneCurrent at the end releases it.
    surface.makeCurrent();

    std::array<GLfloat, 4> lumiere{};
    glGetLightfv(GL_LIGHT0, GL_POSITION, lumiere.data());
    // A w of 0 makes the light a direction; reading back (0, 1000, 1000) means it was set under
    // the identity model-view, not under the scene's turn.
    EXPECT_EQ(lumiere, (std::array<GLfloat, 4>{0, 1000, 1000, 0}));
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, lumiere.data());
    EXPECT_EQ(lumiere, (std::array<GLfloat, 4>{0.3f, 0.3f, 0.3f, 1}));
    for (GLenum cap : {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_LIGHT0, GL_COLOR_MATERIAL, GL_BLEND})
        EXPECT_TRUE(glIsEnabled(cap)) << cap;

    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    std::array<GLdouble, 16> m{};
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    // Indices 0, 5, 10 and 15 are the diagonal of the column-major 4-by-4 matrix, so the matrix
    // must be the identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0) << i;

    // The viewport is in device pixels: the widget size times the device pixel ratio, rounded.
    const int largeur = qRound(surface.width() * surface.devicePixelRatioF());
    const int hauteur = qRound(surface.height() * surface.devicePixelRatioF());
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, largeur, hauteur}));
    glGetDoublev(GL_PROJECTION_MATRIX, m.data());
    // In a perspective projection, m[5] is 1 over the tangent of half the vertical field: 1 / tan
    // 30° ≈ 1.732 for 60 degrees. m[5] / m[0] is the width-to-height ratio.
    EXPECT_NEAR(m[5], 1 / std::tan(M_PI / 6), 1e-6);
    EXPECT_NEAR(m[5] / m[0], static_cast<double>(largeur) / hauteur, 1e-5);
    // m[10] and m[14] match near and far planes of 1 and 1,000,000 through −(f + n)/(f − n) and
    // −2fn/(f − n).
    EXPECT_NEAR(m[10], -(1000000.0 + 1) / (1000000.0 - 1), 1e-6);
    EXPECT_NEAR(m[14], -2 * 1000000.0 / (1000000.0 - 1), 1e-6);
    surface.doneCurrent();
}

// A new window on a large scene must not make the user wait twice: its
// first frame is already fitted to the grid, and nothing draws it again.
struct CasOuverture {
    const char* nom;
    bool dansZone;   // a sub-window of the frame's area, as in the program
};
void PrintTo(const CasOuverture& c, std::ostream* os) { *os << c.nom; }

class WindGraph3DOuverture : public ::testing::TestWithParam<CasOuverture> {};

TEST_P(WindGraph3DOuverture, NewWindowDrawsItsFittedSceneOnce)
{
    // Saves and clears the shared geometry itself, since this suite has no fixture to do it.
    const Geometrie sauve = Geometries();
    Geometries() = Geometrie{};
    QMdiArea zone;
    if (GetParam().dansZone) {
        zone.resize(900, 700);
        zone.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&zone));
        // Only in the DansLaZone case does the area become where framed windows go; the end of the
        // test unregisters it.
        CadreFenetre::DefinirZoneDocuments(&zone);
    }
    auto grille = std::make_shared<CTableau>();
    grille->InitTableau(6, 4, 20, 80);
    std::shared_ptr<CCellule> cube = RegistreCellules::Creer(kCelCube);
    grille->SetData(0, 0, cube);
    grille->CalculCell(1, 1);
    // The bounds are scanned before the window exists, so its first fit can use them.
    grille->ScanMinMax();
    QPointer<WindGraph3D> fenetre = new WindGraph3D();
    fenetre->oTableau = grille;
    // The window is put in its frame, either top-level or a sub-window of the area; activating the
    // frame's window runs the fit.
    QWidget* cadre = CadreFenetre::Cadre(fenetre);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cadre));
    QApplication::setActiveWindow(cadre->window());
    QTest::qWait(400);

    // Exactly one frame in 400 ms: the first paint already shows the fitted camera.
    EXPECT_EQ(fenetre->Surface->NbImages(), 1);
    const double x0 = fenetre->X0_recentrage, z0 = fenetre->Z0_recentrage;
    // A second fit finds the same translation and must not draw again.
    fenetre->Event_Activated();
    EXPECT_EQ(fenetre->X0_recentrage, x0);
    EXPECT_EQ(fenetre->Z0_recentrage, z0);
    EXPECT_LT(z0, 0);
    QTest::qWait(100);
    EXPECT_EQ(fenetre->Surface->NbImages(), 1);   // the same view needs no new frame

    delete fenetre.data();
    CadreFenetre::DefinirZoneDocuments(nullptr);
    Geometries() = sauve;
}

INSTANTIATE_TEST_SUITE_P(Places, WindGraph3DOuverture,
                         ::testing::Values(CasOuverture{"SeuleAuSommet", false}, CasOuverture{"DansLaZone", true}));

TEST_F(WindGraph3DTest, StepIsDrawnOnceAndShownWithoutDrawingAgain)
{
    Forme(kCelPlanZ);
    fenetre->Event_Activated();
    QTest::qWait(100);
    const int64_t images = Images();
    // One zoom step costs exactly one frame, drawn at the paint that shows it.
    fenetre->loupeplus_Pressed();
    QTest::qWait(300);
    EXPECT_EQ(Images(), images + 1);
}

namespace {

// What the surface paints by itself against a frame of the same camera drawn
// anew: equal to the pixel.
int64_t PixelsDifferents(WindGraph3D& fenetre)
{
    const QImage montree = ImageMontree(fenetre).convertToFormat(QImage::Format_RGB32);
    const QImage tampon = fenetre.Surface->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    // Different sizes return one more than the area, which is never zero, so a size mismatch can
    // never pass as equal.
    if (montree.size() != tampon.size())
        return montree.width() * montree.height() + 1;
    int64_t differents = 0;
    for (int y = 0; y < montree.height(); ++y)
        for (int x = 0; x < montree.width(); ++x)
            differents += montree.pixel(x, y) != tampon.pixel(x, y) ? 1 : 0;
    return differents;
}

} // namespace

// A step followed, before the paint, by a repaint of the window or by a fit
// of the view: the one frame drawn shows the camera as it ends.
TEST_F(WindGraph3DTest, StepThenRepaintOrFitShowsTheLastCamera)
{
    Forme(kCelPlanZ);
    fenetre->Event_Activated();
    ASSERT_TRUE(AttendImage(*fenetre, 0));
    QTest::qWait(100);
    int64_t images = Images();
    // A step, then an update before the paint: still one frame, showing the zoomed camera.
    fenetre->loupeplus_Pressed();
    fenetre->update();
    EXPECT_TRUE(AttendImage(*fenetre, images));
    QTest::qWait(100);
    EXPECT_EQ(Images(), images + 1);
    EXPECT_EQ(PixelsDifferents(*fenetre), 0);

    const double z0 = fenetre->Z0_recentrage;
    images = Images();
    // A step, then a refit before the paint: the fit replaces the step, and the single frame must
    // show the refitted camera.
    fenetre->loupeplus_Pressed();
    fenetre->Event_Activated();
    EXPECT_LT(fenetre->Z0_recentrage, z0);   // fitted again, further than the first step
    EXPECT_TRUE(AttendImage(*fenetre, images));
    QTest::qWait(100);
    EXPECT_EQ(Images(), images + 1);
    EXPECT_EQ(PixelsDifferents(*fenetre), 0);
}

// Steps that come faster than the screen shows them draw one frame, of the
// last step, read back once: the screen shows what the same camera draws.
struct CasRafale {
    const char* nom;
    // One step of the burst; the test runs it five times with no event loop in between.
    std::function<void(WindGraph3D&)> pas;
};
void PrintTo(const CasRafale& c, std::ostream* os) { *os << c.nom; }
class RafaleTest : public WindGraph3DTest, public ::testing::WithParamInterface<CasRafale> {};

TEST_P(RafaleTest, DrawsOneFrameShowingTheLastStep)
{
    Forme(kCelCube);
    fenetre->Event_Activated();
    ASSERT_TRUE(AttendImage(*fenetre, 0));
    QTest::qWait(100);
    const int64_t images = Images();
    // NbLectures counts reads of the drawn frame back into the surface; the burst must cost
    // exactly one.
    const int64_t lectures = fenetre->Surface->NbLectures();
    const X3Quaternion rotation = fenetre->Rotation;
    const double z0 = fenetre->Z0_recentrage;
    for (int i = 0; i < 5; ++i)
        GetParam().pas(*fenetre);
    EXPECT_EQ(Images(), images);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fenetre->Surface->NbLectures() > lectures; }));
    QTest::qWait(100);
    EXPECT_EQ(Images(), images + 1);
    EXPECT_EQ(fenetre->Surface->NbLectures(), lectures + 1);
    // The burst must have changed the rotation or the distance, or the comparison below would
    // prove nothing.
    EXPECT_TRUE(fenetre->Rotation.W != rotation.W || fenetre->Z0_recentrage != z0);

    Surface3D* surface = fenetre->Surface;
    // Grabs the surface's area of the screen, window 0 meaning the whole screen, to compare with a
    // fresh frame of the same camera.
    const QPoint coin = surface->mapToGlobal(QPoint(0, 0));
    const QImage ecran = surface->screen()
                             ->grabWindow(0, coin.x(), coin.y(), surface->width(), surface->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // The same view drawn again.
    const QImage tampon = surface->grabFramebuffer();
    ASSERT_EQ(ecran.size(), tampon.size());
    // More than 1000 drawn pixels, so two all-white images cannot pass.
    EXPECT_GT(Mesure(tampon).nombre, 1000);
    int64_t differents = 0;
    for (int y = 0; y < ecran.height(); ++y)
        for (int x = 0; x < ecran.width(); ++x)
            differents += ecran.pixel(x, y) != tampon.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differents, 0);
    EXPECT_EQ(PixelsDifferents(*fenetre), 0);
}

// Alt with Left turns, Alt with the wheel zooms, and a press, move and release drags; each runs
// five times.
INSTANTIATE_TEST_SUITE_P(
    Gestes, RafaleTest,
    ::testing::Values(CasRafale{"AltGauche", Touche(Qt::Key_Left, Qt::AltModifier)},
                      CasRafale{"MoletteAlt", Molette({0, 120}, Qt::AltModifier)},
                      CasRafale{"Glisse",
                                [](WindGraph3D& w) {
                                    QTest::mousePress(w.Surface, Qt::LeftButton, {}, QPoint(50, 50));
                                    QTest::mouseMove(w.Surface, QPoint(60, 55));
                                    QTest::mouseRelease(w.Surface, Qt::LeftButton, {}, QPoint(60, 55));
                                }}),
    [](const auto& info) { return std::string(info.param.nom); });

class WindGraph3DPixelTest : public WindGraph3DTest {
protected:
    // Each call draws a frame of the current camera, so a test can change the camera and read the
    // result without waiting for a paint.
    QImage Image() { return fenetre->Surface->grabFramebuffer(); }
};

TEST_F(WindGraph3DPixelTest, EmptyGridAndNoGridAreWhite)
{
    fenetre->Event_Activated();
    EXPECT_EQ(Mesure(Image()).nombre, 0);
    // Even without a grid the surface yields a frame, and it is all white.
    fenetre->oTableau = nullptr;
    const QImage image = Image();
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(Mesure(image).nombre, 0);
}

TEST_F(WindGraph3DPixelTest, RectangleShowsItsLitColourAtTheCentre)
{
    Forme(kCelPlanZ);
    fenetre->Event_Activated();
    const QImage image = Image();
    // The centre pixel falls inside the fitted rectangle, so it shows the face's lit colour.
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    EXPECT_FALSE(EstBlanc(centre));
    EXPECT_GT(qRed(centre) + qGreen(centre) + qBlue(centre), 150) << "lit, not black";
    // The default pale yellow keeps more red than blue once lit.
    EXPECT_GT(qRed(centre), qBlue(centre) + 20);
    EXPECT_NEAR(qRed(centre), qGreen(centre), 10);
    // Centred on its bounds; the first pitch brings the top edge nearer, so
    // perspective lifts the centroid a little.
    const Empreinte e = Mesure(image);
    EXPECT_NEAR(e.cx, image.width() / 2.0, 1);
    EXPECT_NEAR(e.cy, image.height() / 2.0 - 4, 2);
}

TEST_F(WindGraph3DPixelTest, RectangleSeenFromBehindIsCulled)
{
    Forme(kCelPlanZ);
    // With the outline off, only the face could show, and culling removes it.
    grille->AffContour = 0;
    fenetre->Event_Activated();
    EXPECT_GT(Mesure(Image()).nombre, 1000);
    // A half turn shows the rectangle's back face.
    fenetre->Rotation.Yaw(180);
    EXPECT_EQ(Mesure(Image()).nombre, 0);
}

TEST_F(WindGraph3DPixelTest, OutlineOnlyIsBlackOnWhite)
{
    Forme(kCelCube);
    // Surfaces off, outline on: every pixel must be near black or near white, so the lines carry
    // no lit or blended colour.
    grille->AffSurface = 0;
    grille->AffContour = 1;
    fenetre->Event_Activated();
    const QImage image = Image();
    int64_t noirs = 0, autres = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qRed(p) < 10 && qGreen(p) < 10 && qBlue(p) < 10)
                ++noirs;
            else if (!EstBlanc(p))
                ++autres;
        }
    EXPECT_GT(noirs, 100);
    EXPECT_EQ(autres, 0);
}

struct DeplacementCase {
    const char* name;
    void (WindGraph3D::*bouton)();
    double dx, dy;   // expected move of the centroid in the image, in pixels
};
class DeplacementPixelTest : public WindGraph3DPixelTest, public ::testing::WithParamInterface<DeplacementCase> {};

TEST_P(DeplacementPixelTest, SceneMovesTheRightWay)
{
    const DeplacementCase& c = GetParam();
    Forme(kCelPlanZ);
    fenetre->Event_Activated();
    const Empreinte avant = Mesure(Image());
    (fenetre->*c.bouton)();
    const Empreinte apres = Mesure(Image());
    ASSERT_GT(avant.nombre, 0);
    // The count must stay within 5%: a move shifts the shape without much change in its size.
    EXPECT_NEAR(apres.nombre, avant.nombre, avant.nombre / 20);
    EXPECT_NEAR(apres.cx - avant.cx, c.dx, 2);
    EXPECT_NEAR(apres.cy - avant.cy, c.dy, 2);
}

// A tenth of the 10-unit extent is one unit; at the fitted distance the
// 377-pixel height spans 20 units, so one unit is about 19 pixels.
INSTANTIATE_TEST_SUITE_P(Buttons, DeplacementPixelTest,
                         ::testing::Values(DeplacementCase{"gauche", &WindGraph3D::gauche_Pressed, -18.85, 0},
                                           DeplacementCase{"droite", &WindGraph3D::droite_Pressed, 18.85, 0},
                                           DeplacementCase{"haut", &WindGraph3D::haut_Pressed, 0, -18.85},
                                           DeplacementCase{"bas", &WindGraph3D::bas_Pressed, 0, 18.85}),
                         [](const auto& info) { return info.param.name; });

TEST_F(WindGraph3DPixelTest, ZoomInCoversMorePixels)
{
    Forme(kCelPlanZ);
    fenetre->Event_Activated();
    const int64_t avant = Mesure(Image()).nombre;
    // Zooming in puts the camera at 0.9 of the distance; two zooms out then end at 0.9 × 1.1 × 1.1
    // ≈ 1.089 of it, farther than the start.
    fenetre->loupeplus_Pressed();
    const int64_t proche = Mesure(Image()).nombre;
    fenetre->loupemoins_Pressed();
    fenetre->loupemoins_Pressed();
    const int64_t loin = Mesure(Image()).nombre;
    // Area grows as the square of 1 / distance.
    EXPECT_NEAR(static_cast<double>(proche) / avant, 1 / 0.81, 0.08);
    EXPECT_LT(loin, avant);
}
