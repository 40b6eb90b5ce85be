#include "view3d/Surface3D.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <qopengl.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

// A picture that a wrong turn of its rows or a swap of red and blue would
// change: on white, a square of the colour asked in the top-left quarter and
// a blue one in the bottom-right quarter. Without blending the colour's alpha
// lands in the frame buffer as it is, as blending leaves it at a shape's
// smoothed edges.
void Carre(double gauche, double bas, const QColor& couleur)
{
    glColor4ub(static_cast<GLubyte>(couleur.red()), static_cast<GLubyte>(couleur.green()),
               static_cast<GLubyte>(couleur.blue()), static_cast<GLubyte>(couleur.alpha()));
    glBegin(GL_QUADS);
    glVertex2d(gauche, bas);
    glVertex2d(gauche + 1, bas);
    glVertex2d(gauche + 1, bas + 1);
    glVertex2d(gauche, bas + 1);
    glEnd();
}

// The picture's four quarters, top-left first, row by row.
void ExpectDessin(const QImage& image, const QColor& hautGauche, const char* quoi)
{
    ASSERT_FALSE(image.isNull()) << quoi;
    const int l = image.width(), h = image.height();
    EXPECT_EQ(QColor(image.pixel(l / 4, h / 4)), hautGauche) << quoi;
    EXPECT_EQ(QColor(image.pixel(3 * l / 4, h / 4)), QColor(Qt::white)) << quoi;
    EXPECT_EQ(QColor(image.pixel(l / 4, 3 * h / 4)), QColor(Qt::white)) << quoi;
    EXPECT_EQ(QColor(image.pixel(3 * l / 4, 3 * h / 4)), QColor(Qt::blue)) << quoi;
}

// Pixels left see-through once the picture is painted over a surface that
// keeps an alpha channel, as a translucent window's backing store does:
// painting copies the picture's words as they are.
int64_t NonOpaques(const QImage& image)
{
    QImage dessous(image.size(), QImage::Format_ARGB32_Premultiplied);
    dessous.fill(Qt::white);
    QPainter(&dessous).drawImage(0, 0, image);
    int64_t n = 0;
    for (int y = 0; y < dessous.height(); ++y)
        for (int x = 0; x < dessous.width(); ++x)
            n += qAlpha(dessous.pixel(x, y)) != 255 ? 1 : 0;
    return n;
}

QImage Ecran(QWidget* w)
{
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Rendu(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// A surface alone, on screen, drawing that picture.
class Surface3DTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface = std::make_unique<Surface3D>();
        // An odd height: the middle row stays where it is.
        surface->resize(160, 121);
        surface->Resized = [this] {
            const qreal ratio = surface->devicePixelRatioF();
            glViewport(0, 0, qRound(surface->width() * ratio), qRound(surface->height() * ratio));
        };
        surface->Render = [this] {
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            Carre(-1, 0, teinte);
            Carre(0, -1, QColor(0, 0, 255, 128));
            return false;
        };
        surface->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(surface.get()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return surface->NbLectures() > 0; }));
        ASSERT_TRUE(surface->isValid());
    }

    std::unique_ptr<Surface3D> surface;
    QColor teinte = Qt::red;
};

struct CasMontre {
    const char* nom;
    QImage (*montre)(QWidget*);
};
void PrintTo(const CasMontre& c, std::ostream* os) { *os << c.nom; }

class Surface3DMontre : public Surface3DTest, public ::testing::WithParamInterface<CasMontre> {};

TEST_P(Surface3DMontre, ShowsTheFramebufferRightWayUpPixelForPixel)
{
    const QImage montre = GetParam().montre(surface.get());
    const QImage tampon = surface->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    ExpectDessin(montre, Qt::red, "shown");
    ExpectDessin(tampon, Qt::red, "grabbed");
    EXPECT_EQ(NonOpaques(tampon), 0);
    ASSERT_EQ(montre.size(), tampon.size());
    int differents = 0;
    for (int y = 0; y < montre.height(); ++y)
        for (int x = 0; x < montre.width(); ++x)
            differents += montre.pixel(x, y) != tampon.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differents, 0);
}

INSTANTIATE_TEST_SUITE_P(Sources, Surface3DMontre,
                         ::testing::Values(CasMontre{"Ecran", &Ecran}, CasMontre{"Widget", &Rendu}),
                         [](const auto& info) { return info.param.nom; });

// Changes that come faster than the screen shows them draw nothing until the
// paint, which draws the last scene once and reads it back once.
TEST_F(Surface3DTest, ChangesBeforeAPaintDrawOneFrame)
{
    const int64_t images = surface->NbImages();
    const int64_t lectures = surface->NbLectures();
    for (const QColor& c : {QColor(Qt::green), QColor(Qt::yellow), QColor(Qt::magenta)}) {
        teinte = c;
        surface->ImagePerimee();
        surface->update();
    }
    EXPECT_EQ(surface->NbImages(), images);
    EXPECT_TRUE(QTest::qWaitFor([&] { return surface->NbLectures() > lectures; }));
    QTest::qWait(200);
    EXPECT_EQ(surface->NbLectures(), lectures + 1);
    EXPECT_EQ(surface->NbImages(), images + 1);
    ExpectDessin(Ecran(surface.get()), Qt::magenta, "shown");
}

TEST_F(Surface3DTest, GrabBeforeAnyPaintGivesTheLatestFrame)
{
    teinte = Qt::green;
    surface->ImagePerimee();
    ExpectDessin(surface->grabFramebuffer(), Qt::green, "grabbed");
}

// --- Alt with the wheel, and the menu bar -------------------------------

namespace {

enum class Geste { AltPresse, AltLache, Molette, AltGauche };

struct CasAlt {
    const char* nom;
    std::vector<Geste> gestes;
    bool navigation;   // the menu bar ends with the keyboard, its first title lit
};
void PrintTo(const CasAlt& c, std::ostream* os) { *os << c.nom; }

} // namespace

// A surface whose wheel zooms, holding the keyboard in a main window with a
// menu bar. The keys come as X11 hands them to Qt: a press of Alt already
// carries the Alt modifier, and its shortcut override goes first.
class Surface3DAlt : public ::testing::TestWithParam<CasAlt> {
protected:
    void SetUp() override
    {
        fenetre = std::make_unique<QMainWindow>();
        barre = fenetre->menuBar();
        barre->addMenu(QStringLiteral("Fichier"))->addAction(QStringLiteral("Nouveau"));
        surface = new Surface3D;
        surface->MouseWheel = [this](int64_t, int64_t, double, double, Qt::KeyboardModifiers) {
            ++crans;
            return true;
        };
        surface->setFocusPolicy(Qt::StrongFocus);
        fenetre->setCentralWidget(surface);
        fenetre->resize(300, 200);
        fenetre->show();
        fenetre->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre.get()));
        surface->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), surface);
    }

    void Touche(QEvent::Type type, int touche)
    {
        QWidget* cible = QApplication::focusWidget();
        if (type == QEvent::KeyPress) {
            QKeyEvent avant(QEvent::ShortcutOverride, touche, modifiers);
            avant.ignore();
            QApplication::sendEvent(cible, &avant);
        }
        QKeyEvent touchee(type, touche, modifiers);
        QApplication::sendEvent(cible, &touchee);
    }

    void Joue(Geste geste)
    {
        switch (geste) {
        case Geste::AltPresse:
            modifiers = Qt::AltModifier;
            Touche(QEvent::KeyPress, Qt::Key_Alt);
            break;
        case Geste::AltLache:
            modifiers = Qt::NoModifier;
            Touche(QEvent::KeyRelease, Qt::Key_Alt);
            break;
        case Geste::Molette: {
            const QPointF pos(50, 50);
            QWheelEvent molette(pos, surface->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton, modifiers,
                                Qt::NoScrollPhase, false);
            QApplication::sendEvent(surface, &molette);
            break;
        }
        case Geste::AltGauche:
            Touche(QEvent::KeyPress, Qt::Key_Left);
            Touche(QEvent::KeyRelease, Qt::Key_Left);
            break;
        }
    }

    std::unique_ptr<QMainWindow> fenetre;
    QMenuBar* barre = nullptr;
    Surface3D* surface = nullptr;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int crans = 0;
};

// The release of Alt that ends a zoom by the wheel leaves the keys with the
// window; an Alt pressed and released alone, also after such a zoom, still
// hands them to the menu bar, as in any Qt program.
TEST_P(Surface3DAlt, MenuBarTakesTheKeysOnlyAfterALoneAlt)
{
    const CasAlt& c = GetParam();
    int molettes = 0;
    for (Geste g : c.gestes) {
        Joue(g);
        molettes += g == Geste::Molette ? 1 : 0;
    }
    EXPECT_EQ(crans, molettes);
    EXPECT_EQ(QApplication::focusWidget(), c.navigation ? static_cast<QWidget*>(barre) : surface);
    EXPECT_EQ(barre->activeAction() != nullptr, c.navigation);
}

INSTANTIATE_TEST_SUITE_P(
    Gestes, Surface3DAlt,
    ::testing::Values(
        CasAlt{"AltAlone", {Geste::AltPresse, Geste::AltLache}, true},
        CasAlt{"AltWheel", {Geste::AltPresse, Geste::Molette, Geste::AltLache}, false},
        CasAlt{"AltWheelTwice", {Geste::AltPresse, Geste::Molette, Geste::Molette, Geste::AltLache}, false},
        CasAlt{"AltWheelThenAltLeft",
               {Geste::AltPresse, Geste::Molette, Geste::AltLache, Geste::AltPresse, Geste::AltGauche,
                Geste::AltLache},
               false},
        CasAlt{"AltWheelThenAltAlone",
               {Geste::AltPresse, Geste::Molette, Geste::AltLache, Geste::AltPresse, Geste::AltLache}, true},
        // The release went to another application: the next Alt is a new one.
        CasAlt{"ReleaseElsewhereThenAltAlone", {Geste::AltPresse, Geste::Molette, Geste::AltPresse, Geste::AltLache},
               true}),
    [](const auto& info) { return info.param.nom; });
