#include "app/CApp.h"

#include "commun/Geometrie.h"
#include "dialogs/DialAbout.h"
#include "dialogs/ErreurWindow.h"
#include "dialogs/OptionDoc.h"
#include "dialogs/caracteristics.h"
#include "model/Module1.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

// What the screen shows over the part of w is w itself, for all but a few
// pixels: no other window covers it there, and w has painted it.
bool Montre(QWidget* w, const QRect& partie)
{
    const QImage propre = w->grab(partie).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect surEcran(w->mapToGlobal(partie.topLeft()), partie.size());
    const QImage ecran = QGuiApplication::primaryScreen()
                             ->grabWindow(0, surEcran.x(), surEcran.y(), surEcran.width(), surEcran.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (propre.size() != ecran.size())
        return false;
    int differents = 0;
    for (int y = 0; y < propre.height(); ++y)
        for (int x = 0; x < propre.width(); ++x)
            differents += propre.pixel(x, y) != ecran.pixel(x, y) ? 1 : 0;
    return differents * 100 < propre.width() * propre.height();
}

bool Montre(QWidget* w) { return Montre(w, w->rect()); }

// The screen takes a moment to show a restacking: the windows uncovered
// repaint first, later still on a machine busy with other tests.
bool Attend(const std::function<bool()>& condition)
{
    QElapsedTimer attente;
    attente.start();
    while (!condition()) {
        if (attente.elapsed() > 10000)
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

// The error window, the about box and the options dialog belong to the
// frame: a click in the frame does not bury them, and the characteristics
// window, shown or brought forward after them, does not cover them.
class DialoguesDevantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Geometries() = Geometrie{};
        App().Frame()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(App().Frame()));
        FermeCaracteristiques();
    }
    void TearDown() override
    {
        App().ZoneDocuments()->closeAllSubWindows();
        FermeCaracteristiques();
        ErreurWindow::Instance()->hide();
        Geometries() = Geometrie{};
        QApplication::setActiveWindow(App().Frame());
    }
    static void FermeCaracteristiques()
    {
        if (caracteristics* c = caracteristics::Ouverte())
            c->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // An error shown, then the characteristics window opened right over it
    // and painted (its strip above the error window is on screen).
    static ErreurWindow* ErreurPuisCaracteristiques()
    {
        Module1::AfficheErreur("Un message que l'utilisateur doit voir");
        ErreurWindow* erreur = ErreurWindow::Instance();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(erreur));
        Geometries().CaractLeft = erreur->x() - 20;
        Geometries().CaractTop = erreur->y() - 20;
        Geometries().CaractWidth = erreur->width() + 40;
        Geometries().CaractHeight = erreur->height() + 40;
        App().MontreCaracteristiques();
        caracteristics* c = caracteristics::Ouverte();
        EXPECT_TRUE(Attend([c] { return Montre(c, QRect(0, 0, c->width(), 20)); }));
        return erreur;
    }
};

struct CasDialogue {
    const char* nom;
    std::function<QWidget*()> ouvre;
};
void PrintTo(const CasDialogue& c, std::ostream* os) { *os << c.nom; }

class DialogueDuCadre : public DialoguesDevantTest, public ::testing::WithParamInterface<CasDialogue> {};

TEST_P(DialogueDuCadre, IsAWindowOfTheFrame)
{
    QWidget* dialogue = GetParam().ouvre();
    dialogue->show();
    QApplication::processEvents();
    EXPECT_TRUE(dialogue->isWindow());
    EXPECT_EQ(dialogue->parentWidget(), App().Frame());
    ASSERT_TRUE(dialogue->windowHandle());
    EXPECT_EQ(dialogue->windowHandle()->transientParent(), App().Frame()->windowHandle());
    dialogue->hide();
    if (qobject_cast<DialAbout*>(dialogue))
        dialogue->close();
}

INSTANTIATE_TEST_SUITE_P(Dialogues, DialogueDuCadre, ::testing::Values(
    CasDialogue{"ErreurWindow", [] { return static_cast<QWidget*>(ErreurWindow::Instance()); }},
    CasDialogue{"DialAbout", [] { return static_cast<QWidget*>(new DialAbout); }},
    CasDialogue{"OptionDoc", [] { return static_cast<QWidget*>(OptionDoc::Instance()); }}));

// As when a document refused at start-up opens the characteristics window
// after its error was shown.
TEST_F(DialoguesDevantTest, ErrorShownBeforeTheCharacteristicsWindowStaysInFront)
{
    ErreurWindow* erreur = ErreurPuisCaracteristiques();
    EXPECT_TRUE(Montre(erreur));
}

TEST_F(DialoguesDevantTest, ErrorReportedUnderTheCharacteristicsWindowComesToTheFront)
{
    ErreurWindow* erreur = ErreurPuisCaracteristiques();
    caracteristics* c = caracteristics::Ouverte();
    // Raised until it shows: an activation of the window that comes late
    // puts the error window back above it first.
    ASSERT_TRUE(Attend([c] {
        c->raise();
        return Montre(c);
    }));

    Module1::AfficheErreur("Second message");
    EXPECT_TRUE(Attend([erreur] { return Montre(erreur); }));
}
