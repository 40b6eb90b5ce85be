/*
 * Checks the grid document window `fenetre` from the Fenetre1Fixture: what a new window shows,
 * where its controls sit, how the stored Geometries() values are read when a window opens and
 * written back when it closes, and what closing does to the 3D windows opened from it. Wheel
 * turns, scroll bars, resizing and a newly read grid must keep three copies of each offset equal
 * and in range: the grid's, the title strip's and the scroll bar's. Several tests close the
 * fixture's window and construct a new Fenetre1 after changing the stored geometry, and the last
 * one runs it inside a QMdiArea.
 */
#include "Fenetre1Fixture.h"

#include "commun/CadreFenetre.h"
#include "window/CTableauVue.h"
#include "window/CTitreCol.h"
#include "window/CTitreRangees.h"
#include "window/SaisieTextField.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

class Fenetre1Ouverture : public Fenetre1Fixture {
protected:
    // Sends one wheel event to the grid view at local point (10, 10) with only an angle delta and
    // no pixel delta, the way a real mouse wheel reports; 120 is one notch.
    void Roule(QPoint angle)
    {
        QWidget* vue = fenetre->TableauVue();
        QWheelEvent e(QPointF(10, 10), vue->mapToGlobal(QPointF(10, 10)), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vue, &e);
    }

    // The three copies of each offset agree.
    void ExpectDecalages(int64_t x, int64_t y)
    {
        EXPECT_EQ(T().Xpos, x);
        EXPECT_EQ(fenetre->TitreCol()->Xpos, x);
        EXPECT_EQ(fenetre->ScrollBarHori()->value(), x);
        EXPECT_EQ(T().Ypos, y);
        EXPECT_EQ(fenetre->TitreRangees()->Ypos, y);
        EXPECT_EQ(fenetre->ScrollBarVert()->value(), y);
    }

    // The ranges follow the default grid: 50 columns of 80 pixels make 4000, so with the 363-pixel
    // view the horizontal maximum is 3637, and 500 rows of 20 make 10000, so with 340 visible the
    // vertical maximum is 9660.
    void ExpectDefilementSuitLaGrille()
    {
        const int largeur = fenetre->TableauVue()->width();
        const int hauteur = fenetre->TableauVue()->height();
        EXPECT_EQ(fenetre->ScrollBarHori()->maximum(), 50 * 80 - largeur);
        EXPECT_EQ(fenetre->ScrollBarVert()->maximum(), 500 * 20 - hauteur);
        EXPECT_EQ(fenetre->ScrollBarHori()->pageStep(), largeur);
        EXPECT_EQ(fenetre->ScrollBarVert()->pageStep(), hauteur);
        EXPECT_EQ(fenetre->ScrollBarHori()->singleStep(), 10);
        EXPECT_EQ(fenetre->ScrollBarVert()->singleStep(), 10);
        EXPECT_EQ(fenetre->ScrollBarHori()->minimum(), 0);
        EXPECT_EQ(fenetre->ScrollBarVert()->minimum(), 0);
    }
};

// A fresh window holds a 500 by 50 grid with cell (1, 1) selected and no unsaved change, and it
// starts scrolled to the origin.
TEST_F(Fenetre1Ouverture, NewWindowShowsUntitledEmptyGridAtA1)
{
    EXPECT_EQ(fenetre->windowTitle(), QString("Sans Titre"));
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(T().NbRangees, 500);
    EXPECT_EQ(T().NbColonnes, 50);
    EXPECT_EQ(T().xCell, 1);
    EXPECT_EQ(T().yCell, 1);
    EXPECT_FALSE(T().Modif);
    EXPECT_EQ(fenetre->TitreCol()->NbColonnes, 50);
    EXPECT_EQ(fenetre->TitreCol()->LargColonnes, 80);
    EXPECT_EQ(fenetre->TitreRangees()->NbRangees, 500);
    EXPECT_EQ(fenetre->TitreRangees()->HautRangees, 20);
    EXPECT_TRUE(fenetre->Saisie()->text().isEmpty());
    EXPECT_TRUE(fenetre->myFolderItem.isEmpty());
    EXPECT_FALSE(fenetre->oWindGraph3D);
    ExpectDefilementSuitLaGrille();
    ExpectDecalages(0, 0);
}

TEST_F(Fenetre1Ouverture, ControlsFollowTheWindowSizeByTheirAnchors)
{
    // The window opens 418 x 418: 18 more than the form each way.
    ASSERT_EQ(fenetre->size(), QSize(418, 418));
    // The row strip spans the view's vertical range (64, height 340) and the column strip its
    // horizontal range (40, width 363), so each strip lines up with the grid it titles.
    EXPECT_EQ(fenetre->TableauVue()->geometry(), QRect(40, 64, 363, 340));
    EXPECT_EQ(fenetre->ScrollBarHori()->geometry(), QRect(40, 403, 365, 16));
    EXPECT_EQ(fenetre->ScrollBarVert()->geometry(), QRect(403, 64, 16, 341));
    EXPECT_EQ(fenetre->TitreCol()->geometry(), QRect(40, 44, 363, 20));
    EXPECT_EQ(fenetre->TitreRangees()->geometry(), QRect(0, 64, 40, 340));
    EXPECT_EQ(fenetre->Saisie()->geometry(), QRect(63, 12, 342, 21));
    EXPECT_EQ(fenetre->Validation()->geometry(), QRect(40, 13, 20, 20));
    EXPECT_EQ(fenetre->minimumSize(), QSize(300, 200));
    EXPECT_EQ(fenetre->Validation()->focusPolicy(), Qt::NoFocus);
    // Without tracking, the horizontal bar changes its value only when the slider is released, not
    // during the drag.
    EXPECT_FALSE(fenetre->ScrollBarHori()->hasTracking());
}

TEST_F(Fenetre1Ouverture, OpensWhereTheGeometryValuesSay)
{
    // The fixture's window is closed first so that the window constructed below reads the changed
    // Geometries() values.
    fenetre->close();
    Geometries().FenetreLeft = 130;
    Geometries().FenetreTop = 90;
    Geometries().FenetreWidth = 520;
    Geometries().FenetreHeight = 450;
    fenetre = new Fenetre1();
    int64_t left, top, height, width;
    // Mesure fills its outputs in the order left, top, height, width, which differs from the
    // width-then-height order of the assignments above.
    CadreFenetre::Mesure(fenetre, left, top, height, width);
    EXPECT_EQ(left, 130);
    EXPECT_EQ(top, 90);
    EXPECT_EQ(width, 520);
    EXPECT_EQ(height, 450);
    ExpectDefilementSuitLaGrille();
}

TEST_F(Fenetre1Ouverture, ClosingStoresGeometryAndEmptiesCharacteristics)
{
    // Place takes left, top, height, width, so here the height is 333 and the width 444, as the
    // checks read back.
    CadreFenetre::Place(fenetre, 55, 77, 333, 444);
    // `caract` is emptied so the checks see only what closing appended; the last entry must report
    // neither a cell nor a grid.
    caract.clear();
    EXPECT_TRUE(fenetre->close());
    EXPECT_EQ(Geometries().FenetreLeft, 55);
    EXPECT_EQ(Geometries().FenetreTop, 77);
    EXPECT_EQ(Geometries().FenetreHeight, 333);
    EXPECT_EQ(Geometries().FenetreWidth, 444);
    ASSERT_FALSE(caract.empty());
    EXPECT_FALSE(caract.back().cellule);
    EXPECT_FALSE(caract.back().tableau);
}

TEST_F(Fenetre1Ouverture, ClosingClosesOnlyTheLast3DWindow)
{
    // Each call opens a new 3D window, and oWindGraph3D then points only at the latest one.
    fenetre->_OptionsGraphique_Action();
    QPointer<WindGraph3D> premiere = fenetre->oWindGraph3D;
    fenetre->_OptionsGraphique_Action();
    QPointer<WindGraph3D> seconde = fenetre->oWindGraph3D;
    ASSERT_TRUE(premiere && seconde);
    // A weak pointer lets the test see whether the grid outlives the document window without
    // keeping the grid alive itself.
    std::weak_ptr<CTableau> grille = fenetre->TableauPartage();
    fenetre->close();
    // Deferred deletes are flushed so that a window scheduled with deleteLater is really destroyed
    // and its QPointer becomes null before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(seconde);
    ASSERT_TRUE(premiere);
    EXPECT_TRUE(premiere->isVisible());
    // The 3D window that stays keeps the document's grid alive.
    EXPECT_EQ(premiere->oTableau, grille.lock());
}

TEST_F(Fenetre1Ouverture, ClosingAfterUserClosed3DWindowLeavesOthersAlone)
{
    fenetre->_OptionsGraphique_Action();
    QPointer<WindGraph3D> premiere = fenetre->oWindGraph3D;
    fenetre->_OptionsGraphique_Action();
    // The latest 3D window is closed by hand first; closing the document afterwards must leave the
    // earlier one open.
    fenetre->oWindGraph3D->close();
    fenetre->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(premiere);
    EXPECT_TRUE(premiere->isVisible());
}

// One wheel case: the start of the vertical offset, the wheel angle, and the offsets expected
// afterwards.
struct CasRoulette {
    const char* nom;
    int departY;   // -1: the maximum
    int decalageDepart;   // added to departY
    QPoint angle;
    int attenduY;   // -1: the maximum
    int attenduX;
};

class Fenetre1Roulette : public Fenetre1Ouverture, public ::testing::WithParamInterface<CasRoulette> {};

TEST_P(Fenetre1Roulette, WheelKeepsOffsetsWithinRangeAndEqual)
{
    const CasRoulette& c = GetParam();
    const int maxV = fenetre->ScrollBarVert()->maximum();
    // The start offset is set through the scroll bar, which must pass the new value on to the grid
    // and both strips.
    fenetre->ScrollBarVert()->setValue((c.departY < 0 ? maxV : c.departY) + c.decalageDepart);
    Roule(c.angle);
    ExpectDecalages(c.attenduX, c.attenduY < 0 ? maxV : c.attenduY);
    // The wheel only moves the view, so the selected cell stays at (1, 1).
    EXPECT_EQ(T().xCell, 1);
    EXPECT_EQ(T().yCell, 1);
}

// Three notches down (-360) give 60, one 20-pixel row per notch. PresDeLaFin starts 8 short of the
// maximum, and a full notch must stop at the maximum. A horizontal angle of -120 moves x by just
// 1.
INSTANTIATE_TEST_SUITE_P(Roulettes, Fenetre1Roulette,
                         ::testing::Values(CasRoulette{"TroisVersLeBas", 0, 0, QPoint(0, -360), 60, 0},
                                           CasRoulette{"HautAZero", 0, 0, QPoint(0, 120), 0, 0},
                                           CasRoulette{"PresDeLaFin", -1, -8, QPoint(0, -120), -1, 0},
                                           CasRoulette{"AuBout", -1, 0, QPoint(0, -120), -1, 0},
                                           CasRoulette{"HorizontalEnPixels", 0, 0, QPoint(-120, 0), 0, 1}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Fenetre1Ouverture, ScrollBarsMoveGridAndStrips)
{
    fenetre->ScrollBarHori()->setValue(250);
    fenetre->ScrollBarVert()->setValue(410);
    ExpectDecalages(250, 410);
}

// Both offsets start at their maxima. Growing the window lowers the maxima, so the offsets must be
// clamped to the new values, and a further notch down must not pass them.
TEST_F(Fenetre1Ouverture, ResizeRecomputesRangesAndClampsOffsets)
{
    fenetre->ScrollBarHori()->setValue(fenetre->ScrollBarHori()->maximum());
    fenetre->ScrollBarVert()->setValue(fenetre->ScrollBarVert()->maximum());
    fenetre->resize(700, 650);
    QCoreApplication::processEvents();
    // 645 is 363 + 282: the view's opening width plus the 282 pixels the window grew, from 418 to
    // 700.
    ASSERT_EQ(fenetre->TableauVue()->width(), 345 + 300);
    ExpectDefilementSuitLaGrille();
    ExpectDecalages(fenetre->ScrollBarHori()->maximum(), fenetre->ScrollBarVert()->maximum());
    Roule(QPoint(0, -120));
    ExpectDecalages(fenetre->ScrollBarHori()->maximum(), fenetre->ScrollBarVert()->maximum());
}

TEST_F(Fenetre1Ouverture, GridSmallerThanItsControlDoesNotScroll)
{
    // Three rows of 20 and two columns of 80 make 60 x 160, smaller than the view, so both maxima
    // are 0 and wheel turns in both directions leave the offsets at 0.
    T().InitTableau(3, 2, 20, 80);
    fenetre->AjusteAuTableau();
    EXPECT_EQ(fenetre->ScrollBarHori()->maximum(), 0);
    EXPECT_EQ(fenetre->ScrollBarVert()->maximum(), 0);
    Roule(QPoint(-240, -240));
    ExpectDecalages(0, 0);
    EXPECT_EQ(fenetre->TitreCol()->NbColonnes, 2);
    EXPECT_EQ(fenetre->TitreRangees()->NbRangees, 3);
}

TEST_F(Fenetre1Ouverture, DocumentReadAfterScrollingStartsAtTheOrigin)
{
    // The window is scrolled to 300, 300 before a new grid of 20 columns of 100 and 100 rows of 30
    // is set up. AjusteAuTableau must reset every offset and recompute the ranges, for example
    // 2000 minus the view width.
    fenetre->ScrollBarHori()->setValue(300);
    fenetre->ScrollBarVert()->setValue(300);
    T().InitTableau(100, 20, 30, 100);
    fenetre->AjusteAuTableau();
    ExpectDecalages(0, 0);
    EXPECT_EQ(fenetre->ScrollBarHori()->maximum(), 20 * 100 - fenetre->TableauVue()->width());
    EXPECT_EQ(fenetre->ScrollBarVert()->maximum(), 100 * 30 - fenetre->TableauVue()->height());
}

} // namespace

namespace {

// Inside the frame's area the window lives in a sub-window, which carries
// the stored geometry.
TEST_F(Fenetre1Ouverture, InsideTheFrameAreaSubWindowTakesTheGeometry)
{
    fenetre->close();
    QMdiArea zone;
    zone.resize(900, 800);
    zone.show();
    // New windows now open inside `zone`; this is set back to null before `zone` goes out of
    // scope.
    CadreFenetre::DefinirZoneDocuments(&zone);
    Geometries().FenetreLeft = 30;
    Geometries().FenetreTop = 40;
    Geometries().FenetreWidth = 500;
    Geometries().FenetreHeight = 460;
    fenetre = new Fenetre1();
    QCoreApplication::processEvents();
    // Inside the area, the window's parent is a QMdiSubWindow, and the stored geometry applies to
    // that sub-window rather than to the window.
    auto* sousFenetre = qobject_cast<QMdiSubWindow*>(fenetre->parentWidget());
    ASSERT_TRUE(sousFenetre);
    EXPECT_EQ(sousFenetre->geometry(), QRect(30, 40, 500, 460));
    EXPECT_TRUE(sousFenetre->isVisible());
    ExpectDefilementSuitLaGrille();

    // After the sub-window is moved, closing through _FichierFermer_Action must store its new
    // position and unchanged size.
    sousFenetre->move(60, 70);
    fenetre->_FichierFermer_Action();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CadreFenetre::DefinirZoneDocuments(nullptr);
    // The deferred-delete flush destroyed the window rather than only hiding it.
    EXPECT_FALSE(fenetre);
    EXPECT_EQ(Geometries().FenetreLeft, 60);
    EXPECT_EQ(Geometries().FenetreTop, 70);
    EXPECT_EQ(Geometries().FenetreWidth, 500);
    EXPECT_EQ(Geometries().FenetreHeight, 460);
}

} // namespace
