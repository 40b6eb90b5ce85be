/*
 * Exercises the grid widget CTableauVue over a real CTableau. Mouse clicks choose cells and emit
 * ClickCell. Painting of lines, the selection frame, the focus ring and numbers is checked from
 * grabbed pixels. Key and wheel events are checked as they reach the KeyDown and MouseWheel hooks.
 * The first fixture shows a 400 x 300 widget and waits until it is exposed. The second places the
 * widget beside a QLineEdit in an active window, so a lost focus would show.
 */
#include "window/CTableauVue.h"

#include "model/CCelNum.h"
#include "model/CTableau.h"
#include "tests/support/FenetreActive.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The grid is shared with the widget, so tests act on the widget and then read the selection
// straight from the grid.
class CTableauVueTest : public ::testing::Test {
protected:
    CTableauVueTest() : grille(std::make_shared<CTableau>())
    {
        // In the tests below cells are 80 pixels wide and 20 high, so column n spans x 80(n-1) to
        // 80n and row m spans y 20(m-1) to 20m.
        grille->InitTableau(500, 50, 20, 80);
        vue = std::make_unique<CTableauVue>(grille);
        vue->resize(400, 300);
        vue->show();
        // Waiting for exposure means later clicks and grabs act on a mapped, painted window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(vue.get()));
    }

    // The thresholds leave room for antialiasing: grey below 64 counts as ink, above 192 as
    // background, and values in between fail both checks.
    static bool Noir(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 64; }
    static bool Blanc(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) > 192; }

    std::shared_ptr<CTableau> grille;
    std::unique_ptr<CTableauVue> vue;
};

TEST_F(CTableauVueTest, ClickSelectsTheCellAndSignalsColumnThenRow)
{
    QSignalSpy spy(vue.get(), &CTableauVue::ClickCell);
    // Point (170, 45) maps to column 1 + 170/80 = 3 and row 1 + 45/20 = 3, which is C3. The signal
    // carries the column first, then the row, both as qint64.
    QTest::mouseClick(vue.get(), Qt::LeftButton, Qt::NoModifier, QPoint(170, 45));
    EXPECT_EQ(grille->xCell, 3);
    EXPECT_EQ(grille->yCell, 3);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<qint64>(), 3);
    EXPECT_EQ(spy.at(0).at(1).value<qint64>(), 3);

    // With Xpos at 45, the click at x 40 comes back as column 2 rather than 1, so the column found
    // depends on Xpos as well as the point. y 19 is still row 1.
    grille->Xpos = 45;
    QTest::mouseClick(vue.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 19));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<qint64>(), 2);
    EXPECT_EQ(spy.at(1).at(1).value<qint64>(), 1);
}

TEST_F(CTableauVueTest, PaintShowsBlackGridLinesOnWhiteAndTheFrame)
{
    // Selecting C3 brings up its frame, and clearing focus keeps the focus ring out of the grab.
    QTest::mouseClick(vue.get(), Qt::LeftButton, Qt::NoModifier, QPoint(170, 45));
    vue->clearFocus();
    const QImage image = vue->grab().toImage();
    ASSERT_EQ(image.width(), 400);   // one pixel per device pixel under xvfb
    // Grid lines lie at every multiple of 80 across and 20 down. The pixels just beside a line
    // (79, 81) and mid-cell stay white, so each line is one pixel wide.
    for (int x : {80, 160, 240, 320})
        EXPECT_TRUE(Noir(image, x, 110)) << x;
    for (int x : {79, 81, 200, 399 - 1})
        EXPECT_TRUE(Blanc(image, x, 110)) << x;
    for (int y : {20, 40, 100, 280})
        EXPECT_TRUE(Noir(image, 200, y)) << y;
    EXPECT_TRUE(Noir(image, 0, 110));     // border
    EXPECT_TRUE(Noir(image, 399, 110));
    EXPECT_TRUE(Noir(image, 200, 299));
    // The frame around C3 (160, 40, 80 x 20) is three pixels thick.
    EXPECT_TRUE(Noir(image, 162, 50));
    // x 160 to 162 are ink and 163 is background, which gives the three-pixel width. y 42 lies
    // inside the frame's top edge.
    EXPECT_TRUE(Blanc(image, 163, 50));
    EXPECT_TRUE(Noir(image, 200, 42));
}

TEST_F(CTableauVueTest, FocusRingInsideTheBorderOnlyWithFocus)
{
    // The ring depends on real focus, which needs an active window first.
    vue->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(vue.get()));
    vue->setFocus();
    const QImage avec = vue->grab().toImage();
    vue->clearFocus();
    const QImage sans = vue->grab().toImage();
    const QColor anneau = vue->palette().color(QPalette::Highlight);
    // Each point lies one pixel inside the border. With focus it takes exactly the palette's
    // Highlight colour; without focus it is white.
    for (QPoint p : {QPoint(1, 110), QPoint(398, 110), QPoint(200, 1), QPoint(200, 298)}) {
        EXPECT_EQ(QColor(avec.pixel(p)), anneau) << p.x() << "," << p.y();
        EXPECT_TRUE(Blanc(sans, p.x(), p.y())) << p.x() << "," << p.y();
    }
    // The grid's own border stays.
    EXPECT_TRUE(Noir(avec, 0, 110));
    EXPECT_TRUE(Noir(avec, 399, 110));
}

// A number in B4 (x 80 ... 160, y 60 ... 80): no ink where it must not go,
// some where it stands.
struct CasNombre {
    // Printed for the case and used as the suffix of the test's name.
    const char* name;
    double valeur;
    int videDe, videA;     // columns of pixels left white
    int encreDe, encreA;   // columns of pixels where it is drawn
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const CasNombre& c, std::ostream* os) { *os << c.name; }

class NombreDansCelluleTest : public CTableauVueTest, public ::testing::WithParamInterface<CasNombre> {};

TEST_P(NombreDansCelluleTest, DrawnOnTheRightAndNeverOutsideItsCell)
{
    const CasNombre& c = GetParam();
    auto nombre = std::make_shared<CCelNum>();
    nombre->Constructor();
    nombre->SetValNum(c.valeur, 0);
    // Indices 3 and 1 land in B4, so this call counts from zero, row first.
    grille->SetData(3, 1, nombre);
    const QImage image = vue->grab().toImage();
    int vide = 0, encre = 0;
    // Rows 62 to 78 keep clear of the grid lines at y 60 and 80, so only the cell's inside is
    // counted.
    for (int y = 62; y < 79; ++y) {
        for (int x = c.videDe; x < c.videA; ++x)
            vide += Blanc(image, x, y) ? 0 : 1;
        for (int x = c.encreDe; x < c.encreA; ++x)
            encre += Blanc(image, x, y) ? 0 : 1;
    }
    // A single non-white pixel in the blank band fails, while more than ten inked pixels show the
    // number was drawn at all.
    EXPECT_EQ(vide, 0);
    EXPECT_GT(encre, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Nombres, NombreDansCelluleTest,
    ::testing::Values(CasNombre{"AtTheRightOfItsCell", 1.5, 82, 110, 120, 158},
                      // Cut at the left it would run into A4 and read as another number.
                      CasNombre{"TooWideStaysInsideItsCell", 99999999999999999999.0, 1, 80, 81, 160}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CTableauVueTest, GridOutlivesTheWidgetWithoutItsHooks)
{
    // Destroying the widget must clear the hooks it set on the grid. A mouse-down then returns
    // false, yet it still moves the selection to column 1 + 100/80 = 2.
    vue.reset();
    EXPECT_FALSE(grille->Invalider);
    EXPECT_FALSE(grille->ClickCell);
    EXPECT_FALSE(grille->Event_MouseDown(100, 50));
    EXPECT_EQ(grille->xCell, 2);
}

struct Touche {
    QString key;
    bool shift;
};
// One MouseWheel call, as the step counts it delivered.
struct Roulette {
    int64_t deltaX, deltaY;
};

// The grid beside another focusable control, so that a Tab that moved the
// focus would show; the hooks record what reaches them.
class CTableauVueEvenements : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout parents both widgets to fenetre, so they are destroyed with it and vue is
        // never deleted by hand.
        auto* layout = new QVBoxLayout(&fenetre);
        tableau = std::make_shared<CTableau>();
        tableau->InitTableau(10, 5, 20, 80);
        vue = new CTableauVue(tableau);
        layout->addWidget(vue);
        layout->addWidget(new QLineEdit);
        // The answer comes from consomme, so a test can check focus when the key is left
        // unconsumed.
        vue->KeyDown = [this](const QString& key, bool shift) {
            touches.push_back({key, shift});
            return consomme;
        };
        // The first two arguments are ignored; only the step counts are kept.
        vue->MouseWheel = [this](int64_t, int64_t, int64_t dx, int64_t dy) {
            roulettes.push_back({dx, dy});
            return true;
        };
        fenetre.resize(400, 300);
        fenetre.show();
        // The window must be active before setFocus can give the widget real focus.
        ASSERT_TRUE(RendActive(&fenetre));
        vue->setFocus();
    }

    void Roule(QPoint angle)
    {
        // The pixel delta is left empty, so only the angle delta reaches the widget.
        QWheelEvent e(QPointF(10, 10), vue->mapToGlobal(QPointF(10, 10)), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vue, &e);
    }

    QWidget fenetre;
    std::shared_ptr<CTableau> tableau;
    CTableauVue* vue = nullptr;
    bool consomme = true;
    std::vector<Touche> touches;
    std::vector<Roulette> roulettes;
};

struct CasTouche {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int code;   // -1: the event's own text
    const char* texte;
    bool shift;
};

class CTableauVueToucheTest : public CTableauVueEvenements, public ::testing::WithParamInterface<CasTouche> {};

TEST_P(CTableauVueToucheTest, KeyReachesHandlerAsOneCharacterText)
{
    const CasTouche& c = GetParam();
    QTest::keyClick(vue, c.key, c.modifiers);
    ASSERT_EQ(touches.size(), 1u);
    // Exactly one call must arrive, carrying the single character of c.code, or c.texte when the
    // code is -1. Shift is passed as its own flag.
    const QString attendu = c.code >= 0 ? QString(QChar(c.code)) : QString::fromUtf8(c.texte);
    EXPECT_EQ(touches[0].key, attendu);
    EXPECT_EQ(touches[0].shift, c.shift);
    // Tab and Backtab would otherwise move the focus on to the QLineEdit.
    EXPECT_TRUE(vue->hasFocus()) << "Tab must not move the focus";
}

INSTANTIATE_TEST_SUITE_P(
    Touches, CTableauVueToucheTest,
    ::testing::Values(CasTouche{Qt::Key_Return, Qt::NoModifier, 13, "", false},
                      CasTouche{Qt::Key_Enter, Qt::KeypadModifier, 3, "", false},
                      CasTouche{Qt::Key_Tab, Qt::NoModifier, 9, "", false},
                      CasTouche{Qt::Key_Backtab, Qt::ShiftModifier, 9, "", true},
                      CasTouche{Qt::Key_Tab, Qt::ShiftModifier, 9, "", true},
                      CasTouche{Qt::Key_Left, Qt::NoModifier, 28, "", false},
                      CasTouche{Qt::Key_Right, Qt::NoModifier, 29, "", false},
                      CasTouche{Qt::Key_Up, Qt::NoModifier, 30, "", false},
                      CasTouche{Qt::Key_Down, Qt::NoModifier, 31, "", false},
                      CasTouche{Qt::Key_A, Qt::NoModifier, -1, "a", false},
                      CasTouche{Qt::Key_7, Qt::NoModifier, -1, "7", false}));

TEST_F(CTableauVueEvenements, CtrlChordControlCharacterIsNotReportedAsReturn)
{
    // Ctrl+M types a carriage return on X11.
    QTest::sendKeyEvent(QTest::Click, vue, Qt::Key_M, QStringLiteral("\r"), Qt::ControlModifier);
    // Whatever else the chord produces, no call may carry code 13.
    for (const Touche& t : touches)
        EXPECT_NE(t.key, QString(QChar(13)));
}

TEST_F(CTableauVueEvenements, UnconsumedTabStillKeepsFocus)
{
    // Even when the handler refuses the key, Tab must not leave the widget.
    consomme = false;
    QTest::keyClick(vue, Qt::Key_Tab);
    EXPECT_TRUE(vue->hasFocus());
}

struct CasRoulette {
    std::vector<QPoint> angles;
    std::vector<Roulette> attendu;
};

class CTableauVueRouletteTest : public CTableauVueEvenements, public ::testing::WithParamInterface<CasRoulette> {};

TEST_P(CTableauVueRouletteTest, WholeStepsTowardsLaterRowsAndColumns)
{
    // Each angle goes in as its own event, and the hook is called only once a whole step is
    // complete.
    for (QPoint a : GetParam().angles)
        Roule(a);
    const auto& attendu = GetParam().attendu;
    ASSERT_EQ(roulettes.size(), attendu.size());
    for (size_t i = 0; i < attendu.size(); ++i) {
        EXPECT_EQ(roulettes[i].deltaX, attendu[i].deltaX) << i;
        EXPECT_EQ(roulettes[i].deltaY, attendu[i].deltaY) << i;
    }
}

// Negative angles step towards later rows and columns, and 120 units make one step, so 360 gives
// -3. For -90, -90, -60: the first event reports nothing, the second reaches -180 and reports one
// step keeping -60, and the third completes another step.
INSTANTIATE_TEST_SUITE_P(
    Roulettes, CTableauVueRouletteTest,
    ::testing::Values(
        CasRoulette{{QPoint(0, -120)}, {{0, 1}}},
        CasRoulette{{QPoint(0, 360)}, {{0, -3}}},
        CasRoulette{{QPoint(-120, 0)}, {{1, 0}}},
        // A high-resolution wheel: halves add up to one step.
        CasRoulette{{QPoint(0, -60), QPoint(0, -60)}, {{0, 1}}},
        CasRoulette{{QPoint(0, -90), QPoint(0, -90), QPoint(0, -60)}, {{0, 1}, {0, 1}}}));

} // namespace
