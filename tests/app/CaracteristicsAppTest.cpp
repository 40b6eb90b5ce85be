/*
 * Checks the characteristics window as the running program uses it: a new document opens it and
 * attaches its grid, cell selection feeds it, and while it is active the menu bar enables commands
 * by its state. It remains open, emptied, after its document closes, and comes back at the next
 * shown cell once closed. Quitting closes it and stores its geometry. After each test, documents
 * and the window are closed, deferred deletions flushed and the frame made active again.
 */
#include "app/CApp.h"
#include "app/Menu.h"

#include "commun/Geometrie.h"
#include "dialogs/caracteristics.h"
#include "model/CTableau.h"
#include "view3d/WindGraph3D.h"
#include "window/Fenetre1.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Collects 3D windows both among the top-level widgets and inside the document area's sub-windows,
// so one is found wherever it is shown.
std::vector<WindGraph3D*> FenetresGraph()
{
    std::vector<WindGraph3D*> fenetres;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = qobject_cast<WindGraph3D*>(w))
            fenetres.push_back(g);
    for (QMdiSubWindow* s : App().ZoneDocuments()->subWindowList())
        if (auto* g = qobject_cast<WindGraph3D*>(s->widget()))
            fenetres.push_back(g);
    return fenetres;
}

} // namespace

// The characteristics window as the running program reaches it: made by a
// new document, fed by the grids, found by the menu bar when active.
class CaracteristicsAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Geometries() = Geometrie{};
        App().Frame()->show();
    }
    void TearDown() override
    {
        // Closing documents does not close the characteristics window, so it is closed separately.
        App().ZoneDocuments()->closeAllSubWindows();
        if (caracteristics* c = caracteristics::Ouverte())
            c->close();
        QApplication::processEvents();
        // Flushes deferred deletions so Ouverte() starts the next test with no window left over.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Geometries() = Geometrie{};
        // The frame is active again for the tests that follow.
        QApplication::setActiveWindow(App().Frame());
    }

    // A new document with a point at A1, shown for editing.
    Fenetre1* DocumentAvecPoint()
    {
        // Creating a document also opens the characteristics window on its grid.
        Fenetre1* f = App().Event_DocumentCreated();
        f->_CellulesNouveauPoint_Action();
        return f;
    }
};

TEST_F(CaracteristicsAppTest, FollowsTheSelectedCellAndEmptiesWhenTheDocumentCloses)
{
    Fenetre1* f = App().Event_DocumentCreated();
    caracteristics* c = caracteristics::Ouverte();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->pTableau, f->TableauPartage());
    EXPECT_EQ(c->ListeCaract->rowCount(), 0);

    f->_CellulesNouveauPoint_Action();
    // A point in A1 fills the list with 9 rows and makes that cell the window's cell.
    EXPECT_EQ(c->ListeCaract->rowCount(), 9);
    ASSERT_NE(c->myCell, nullptr);
    EXPECT_EQ(c->myCell, f->Tableau().Data(0, 0));

    f->parentWidget()->close();
    QApplication::processEvents();
    // Closing the document keeps the same window open but detaches it from the grid and the cell.
    EXPECT_EQ(caracteristics::Ouverte(), c);
    EXPECT_EQ(c->ListeCaract->rowCount(), 0);
    EXPECT_EQ(c->pTableau, nullptr);
    EXPECT_EQ(c->myCell, nullptr);
}

TEST_F(CaracteristicsAppTest, ClosedWindowComesBackAtTheNextShownCell)
{
    Fenetre1* f = DocumentAvecPoint();
    caracteristics::Ouverte()->close();
    EXPECT_EQ(caracteristics::Ouverte(), nullptr);
    // Selecting a cell again reopens a window that had been closed.
    f->SelCellule(1, 1);
    caracteristics* c = caracteristics::Ouverte();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->ListeCaract->rowCount(), 9);
}

TEST_F(CaracteristicsAppTest, WhileActiveTheBarRunsItsCommands)
{
    Fenetre1* f = DocumentAvecPoint();
    caracteristics* c = caracteristics::Ouverte();
    // What the window manager does on a click in it; without one, a
    // floating window above the frame is not given the keyboard.
    QApplication::setActiveWindow(c);
    c->ListeCaract->setFocus();
    c->ListeCaract->setFocus();
    // With the window active and holding the focus, it becomes the target for menu commands.
    EXPECT_EQ(App().CibleActive(), static_cast<MenuCible*>(c));

    // Recomputes which menu items are enabled for the current target.
    App().CycleActivation();
    EXPECT_TRUE(App().MenuBar().Item("OptionsCalcul")->isEnabled());
    EXPECT_TRUE(App().MenuBar().Item("OptionsGraphique")->isEnabled());
    EXPECT_FALSE(App().MenuBar().Item("FichierFermer")->isEnabled());

    // Counts the 3D windows before dispatch, so exactly one new window can be expected.
    const size_t avant = FenetresGraph().size();
    App().Dispatch("OptionsGraphique");
    const std::vector<WindGraph3D*> graphes = FenetresGraph();
    ASSERT_EQ(graphes.size(), avant + 1);
    EXPECT_EQ(graphes.back()->oTableau, f->TableauPartage());
    // Every 3D window is closed so none is left for the tests that follow.
    for (WindGraph3D* g : graphes)
        g->close();

    // Detached, it enables neither.
    c->GetCell(nullptr, nullptr);
    c->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c));
    App().CycleActivation();
    EXPECT_FALSE(App().MenuBar().Item("OptionsCalcul")->isEnabled());
    EXPECT_FALSE(App().MenuBar().Item("OptionsGraphique")->isEnabled());
}

TEST_F(CaracteristicsAppTest, QuitStoresWhereTheWindowWas)
{
    // Opens the window without a document, so only its geometry is at stake.
    App().MontreCaracteristiques();
    caracteristics* c = caracteristics::Ouverte();
    ASSERT_NE(c, nullptr);
    c->setGeometry(200, 120, 300, 500);
    // Quitting closes the window and saves where it was into the stored geometry.
    ASSERT_TRUE(App().Quitte());
    EXPECT_EQ(caracteristics::Ouverte(), nullptr);
    EXPECT_EQ(Geometries().CaractLeft, 200);
    EXPECT_EQ(Geometries().CaractTop, 120);
    EXPECT_EQ(Geometries().CaractWidth, 300);
    EXPECT_EQ(Geometries().CaractHeight, 500);
}
