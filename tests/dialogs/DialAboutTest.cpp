/*
 * Tests the about window, which serves both as a timed splash and as a plain about box. The
 * fixture opens each window as a top-level DialAbout with or without its Temporisation flag, keeps
 * a guarded pointer to it, and closes any window still alive after the test. Presses go to the
 * native window, so Qt picks the child under the point, and the checks watch the QPointer handles
 * to see a window hidden and then destroyed. Further tests pin the labels, the window flags, the
 * fixed size, the centring, the texts and each control's rectangle.
 */
#include "commun/Pictures.h"
#include "dialogs/DialAbout.h"
#include "model/TextesNommes.h"
#include "tests/support/CasControle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Opens windows as the program's openers do, and closes whatever a test left
// open.
class DialAboutTest : public ::testing::Test {
protected:
    // Set before every test and before any window is made, so the version label has a known value
    // to compare against.
    void SetUp() override { QCoreApplication::setApplicationVersion("2.1.1"); }
    void TearDown() override
    {
        // A QPointer turns null once its window is destroyed, so windows a test already closed are
        // skipped rather than touched after deletion.
        for (const QPointer<DialAbout>& window : m_Ouvertes)
            if (window)
                window->close();
        // A zero wait runs the pending events once, so windows just closed can be deleted before
        // the next test starts.
        QTest::qWait(0);
    }

    // The window has no parent, and the fixture keeps only a guarded pointer to it; the window is
    // expected to delete itself on close, which NonModalFixedFrameCentredOnTheScreen checks
    // through WA_DeleteOnClose.
    QPointer<DialAbout> Ouvre(bool temporisation)
    {
        auto* window = new DialAbout;
        // Set before show(). The splash test expects a window opened with true to go by itself and
        // one opened with false to stay.
        window->Temporisation = temporisation;
        window->show();
        m_Ouvertes.push_back(window);
        return window;
    }

    // Through the native window, as the user's press comes: Qt then finds
    // the widget under the point itself.
    static void Presse(DialAbout* window, QPoint point)
    {
        // A click sent before the native window is mapped has nothing to land on. On failure, the
        // ASSERT returns only from this helper.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    }

    // A destroyed window also counts as hidden, so the check holds whether the press only hid the
    // window or it is already gone.
    static bool Cachee(const QPointer<DialAbout>& window) { return window.isNull() || !window->isVisible(); }

    // Closing destroys the window at the next turn of the event loop.
    static bool Detruite(const QPointer<DialAbout>& window)
    {
        // Polls for up to one second and returns false if the window still exists by then.
        return QTest::qWaitFor([&] { return window.isNull(); }, 1000);
    }

private:
    std::vector<QPointer<DialAbout>> m_Ouvertes;
};

// One wait of the timer serves three cases: the splash goes by itself after
// two seconds, not before; an about box opened at the same moment outlives
// its own timer and still closes at a press.
TEST_F(DialAboutTest, SplashClosesAfterTwoSecondsWhileAnAboutBoxStays)
{
    // Started before either window opens, so the elapsed time covers the splash's whole life.
    QElapsedTimer chrono;
    chrono.start();
    QPointer<DialAbout> splash = Ouvre(true);
    QPointer<DialAbout> about = Ouvre(false);
    // Guarded, so the later check still works if the timer is deleted on its own or along with its
    // window.
    QPointer<QTimer> timerAbout = about->Timer1;

    ASSERT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 3000));
    // 1900 rather than 2000 leaves 100 ms of slack for timer granularity.
    EXPECT_GE(chrono.elapsed(), 1900);
    // The about box's timer must have fired or gone within half a second of the splash closing,
    // yet the box must not close because of it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerAbout.isNull() || !timerAbout->isActive(); }, 500));
    // Gives any close triggered by that timer time to take effect before visibility is read.
    QTest::qWait(50);
    ASSERT_FALSE(about.isNull());
    EXPECT_TRUE(about->isVisible());

    Presse(about, QPoint(400, 20));
    EXPECT_TRUE(Cachee(about));
    EXPECT_TRUE(Detruite(about));
}

// A press on a text, the separator or the picture counts as a press in the
// window, as one on its background does.
class DialAboutPressTest : public DialAboutTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DialAboutPressTest, PressClosesASplashAtOnceAndItsTimerGoesWithIt)
{
    QPointer<DialAbout> splash = Ouvre(true);
    QPointer<QTimer> timer = splash->Timer1;
    // If no child carries the name, the press falls back to (450, 300), which lies inside the
    // 463×312 window.
    auto* target = splash->findChild<QWidget*>(GetParam());
    Presse(splash, target ? target->geometry().center() : QPoint(450, 300));
    EXPECT_TRUE(Cachee(splash));
    EXPECT_TRUE(timer.isNull() || !timer->isActive());
    EXPECT_TRUE(Detruite(splash));
    // The timer must be destroyed with its window, not merely stopped.
    EXPECT_TRUE(timer.isNull());
}

INSTANTIATE_TEST_SUITE_P(Targets, DialAboutPressTest,
    ::testing::Values("fond", "LabelNom", "LabelVersion", "StaticText3", "StaticText9", "Separator1", "Canvas1"));

TEST_F(DialAboutTest, WindowsCloseIndependently)
{
    QPointer<DialAbout> first = Ouvre(false);
    QPointer<DialAbout> second = Ouvre(false);
    QPointer<DialAbout> third = Ouvre(false);
    // (5, 5) lies near the top-left corner of the middle window; only that one of the three may
    // go.
    Presse(second, QPoint(5, 5));
    EXPECT_TRUE(Detruite(second));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(third.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(third->isVisible());
}

TEST_F(DialAboutTest, VersionLabelShowsTheShortVersion)
{
    QPointer<DialAbout> about = Ouvre(false);
    EXPECT_EQ(about->LabelVersion->text(), QString("2.1.1"));
    EXPECT_EQ(about->LabelNom->text(), QString("Tridalo"));
    EXPECT_EQ(about->LabelNom->font(), about->LabelVersion->font()) << "name and version read as one line";
}

TEST_F(DialAboutTest, NonModalFixedFrameCentredOnTheScreen)
{
    QPointer<DialAbout> about = Ouvre(false);
    EXPECT_EQ(about->windowTitle(), QString("A propos"));
    // Equal minimum and maximum sizes make the frame fixed.
    EXPECT_EQ(about->minimumSize(), QSize(463, 312));
    EXPECT_EQ(about->maximumSize(), QSize(463, 312));
    const Qt::WindowFlags flags = about->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->parentWidget(), nullptr);
    EXPECT_TRUE(about->testAttribute(Qt::WA_DeleteOnClose));

    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // A tolerance of 2 pixels allows for rounding when halving odd sizes such as 463 and 312.
    EXPECT_LE((about->geometry().center() - centre).manhattanLength(), 2);
}

TEST_F(DialAboutTest, TextsComeFromTheNamedTextsAndThePictureLoads)
{
    QPointer<DialAbout> about = Ouvre(false);
    EXPECT_EQ(about->StaticText3->text(), QString::fromStdString(Module1::AproposDescription()));
    EXPECT_EQ(about->StaticText5->text(), QString::fromStdString(Module1::Aproposname()));
    EXPECT_EQ(about->StaticText2->text(), QString::fromStdString(Module1::AproposComment()));
    const QPixmap* image = IconeApplication128x128();
    // Without the picture file, the canvas size check would be meaningless, so the test stops
    // here.
    ASSERT_NE(image, nullptr) << "the test build copies the pictures";
    EXPECT_EQ(about->Canvas1->pixmap().size(), QSize(128, 128));
}

class DialAboutControlTest : public DialAboutTest, public ::testing::WithParamInterface<CasControle> {};

TEST_P(DialAboutControlTest, SitsAtItsPlace)
{
    QPointer<DialAbout> about = Ouvre(false);
    // Found by objectName. The expected rectangles are relative to the parent widget.
    auto* control = about->findChild<QWidget*>(GetParam().nom);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), GetParam().boite);
}

// The name generator reports each case under its control's name.
INSTANTIATE_TEST_SUITE_P(Form, DialAboutControlTest,
    ::testing::Values(CasControle{"Canvas1", QRect(11, 13, 128, 128)}, CasControle{"LabelNom", QRect(165, 56, 97, 34)},
                      CasControle{"LabelVersion", QRect(274, 56, 110, 34)},
                      CasControle{"Separator1", QRect(20, 139, 433, 20)},
                      CasControle{"StaticText3", QRect(20, 162, 423, 39)},
                      CasControle{"StaticText5", QRect(33, 203, 397, 16)},
                      CasControle{"StaticText2", QRect(33, 213, 397, 37)},
                      CasControle{"StaticText8", QRect(33, 253, 410, 22)},
                      CasControle{"StaticText9", QRect(33, 273, 410, 25)}),
    [](const auto& info) { return std::string(info.param.nom); });
