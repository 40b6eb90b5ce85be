/*
 * Tests the options dialog against document windows. The dialog is a single shared instance that a
 * window's options command shows, fills from its grid and binds to that window. Confirming it
 * writes the sizes and display choices back to that window's grid and to both title strips, then
 * recomputes the scroll ranges. Beeps are counted through the OptionDoc hook, and the dialog is
 * hidden after each test so it cannot carry over to the next.
 */
#include "Fenetre1Fixture.h"

#include "dialogs/OptionDoc.h"
#include "window/CTableauVue.h"
#include "window/CTitreCol.h"
#include "window/CTitreRangees.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

class Fenetre1Options : public Fenetre1Fixture {
protected:
    void SetUp() override
    {
        Fenetre1Fixture::SetUp();
        // Each beep the dialog would sound increments bips.
        OptionDoc::DefinirBip([this] { ++bips; });
    }
    void TearDown() override
    {
        OptionDoc::Instance()->hide();
        OptionDoc::DefinirBip(nullptr);
        Fenetre1Fixture::TearDown();
    }

    // Calls the handler directly and hands back the single dialog instance that it showed.
    OptionDoc* Ouvre(Fenetre1& f)
    {
        EXPECT_TRUE(f._OptionsOptions_Action());
        return OptionDoc::Instance();
    }
    // Fills both size fields, then clicks OK as a user would.
    void Confirme(OptionDoc* d, const char* largeur, const char* hauteur)
    {
        d->tfLargColonnes->setText(largeur);
        d->tfHautRangees->setText(hauteur);
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    }
    // The three copies of each offset agree and lie within the bar's range.
    void VerifieDecalages(Fenetre1& f)
    {
        // Each offset is kept in three places: the grid, a title strip and a scroll bar.
        const CTableau& t = f.Tableau();
        EXPECT_EQ(f.TitreCol()->Xpos, t.Xpos);
        EXPECT_EQ(f.ScrollBarHori()->value(), t.Xpos);
        EXPECT_EQ(f.TitreRangees()->Ypos, t.Ypos);
        EXPECT_EQ(f.ScrollBarVert()->value(), t.Ypos);
        EXPECT_GE(t.Xpos, 0);
        EXPECT_GE(t.Ypos, 0);
        EXPECT_LE(t.Xpos, f.ScrollBarHori()->maximum());
        EXPECT_LE(t.Ypos, f.ScrollBarVert()->maximum());
    }

    int bips = 0;
};

// AffSurface 1 must check SurfBlanches, and AffContour 0 must uncheck the outline box. The dialog
// is non-modal and has no parent, so the command returns while it is still shown.
TEST_F(Fenetre1Options, CommandShowsDialogFilledFromThisDocumentWithoutWaiting)
{
    T().LargColonnes = 120;
    T().HautRangees = 30;
    T().AffContour = 0;
    T().AffSurface = 1;
    OptionDoc* d = Ouvre(*fenetre);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->parentWidget(), nullptr);
    EXPECT_EQ(d->oFenetre(), static_cast<CibleOptions*>(fenetre.data()));
    EXPECT_EQ(d->tfLargColonnes->text(), QString("120"));
    EXPECT_EQ(d->tfHautRangees->text(), QString("30"));
    EXPECT_FALSE(d->AffContour->isChecked());
    EXPECT_TRUE(d->SurfBlanches->isChecked());
}

// Both strips take the grid's sizes, so labels stay on the grid lines.
TEST_F(Fenetre1Options, OkWritesGridAndBothStripsAndMarksDocument)
{
    OptionDoc* d = Ouvre(*fenetre);
    d->AffContour->setChecked(false);
    // SurfRien must clear both AffSurface and AffSurfGris.
    d->SurfRien->setChecked(true);
    Confirme(d, "100", "25");
    EXPECT_EQ(T().LargColonnes, 100);
    EXPECT_EQ(fenetre->TitreCol()->LargColonnes, 100);
    EXPECT_EQ(T().HautRangees, 25);
    EXPECT_EQ(fenetre->TitreRangees()->HautRangees, 25);
    EXPECT_EQ(T().AffContour, 0);
    EXPECT_EQ(T().AffSurface, 0);
    EXPECT_EQ(T().AffSurfGris, 0);
    EXPECT_TRUE(T().Modif);
    // Valid entries make no beep.
    EXPECT_EQ(bips, 0);
    EXPECT_FALSE(d->isVisible());
}

namespace {

// largeurEcrite and hauteurEcrite are the sizes the grid is expected to hold after OK.
struct CasDefilement {
    const char* nom;
    const char* largeur;
    const char* hauteur;
    int64_t largeurEcrite;
    int64_t hauteurEcrite;
};
void PrintTo(const CasDefilement& c, std::ostream* os) { *os << c.nom; }

} // namespace

class Fenetre1OptionsDefilement : public Fenetre1Options, public ::testing::WithParamInterface<CasDefilement> {};

// Scrolled to the far end first: smaller cells must pull the offsets back
// into the new range, larger ones must open the range up.
TEST_P(Fenetre1OptionsDefilement, RangesFollowNewSizesAndOffsetsStayEqual)
{
    const CasDefilement& c = GetParam();
    // Starting at each bar's maximum makes any shrink of the range force the offsets back down.
    fenetre->ScrollBarHori()->setValue(fenetre->ScrollBarHori()->maximum());
    fenetre->ScrollBarVert()->setValue(fenetre->ScrollBarVert()->maximum());
    Confirme(Ouvre(*fenetre), c.largeur, c.hauteur);

    const int largeur = fenetre->TableauVue()->width();
    const int hauteur = fenetre->TableauVue()->height();
    // The range is the grid's full extent less the visible part. For example, 2 columns of 20 give
    // 40 px, which is less than the view's width, so the maximum is 0.
    EXPECT_EQ(fenetre->ScrollBarHori()->maximum(), std::max<int64_t>(0, T().NbColonnes * c.largeurEcrite - largeur));
    EXPECT_EQ(fenetre->ScrollBarVert()->maximum(), std::max<int64_t>(0, T().NbRangees * c.hauteurEcrite - hauteur));
    VerifieDecalages(*fenetre);
}

INSTANTIATE_TEST_SUITE_P(Tailles, Fenetre1OptionsDefilement, ::testing::Values(
    CasDefilement{"Plus_petites", "20", "10", 20, 10},
    CasDefilement{"Plus_grandes", "300", "100", 300, 100},
    CasDefilement{"Refusees", "abc", "1000", 80, 20}));

TEST_F(Fenetre1Options, GridSmallerThanItsControlScrollsBackToZero)
{
    T().NbColonnes = 2;
    T().NbRangees = 3;
    // The offset starts at 40; after OK the range is 0, so both offsets must return to 0.
    fenetre->ScrollBarHori()->setValue(40);
    Confirme(Ouvre(*fenetre), "20", "10");
    EXPECT_EQ(fenetre->ScrollBarHori()->maximum(), 0);
    EXPECT_EQ(T().Xpos, 0);
    EXPECT_EQ(T().Ypos, 0);
    VerifieDecalages(*fenetre);
}

// The second window takes over the one dialog. OK then writes only to that window, and the first
// keeps its default width and stays unmodified.
TEST_F(Fenetre1Options, SecondDocumentTakesOverTheSameDialog)
{
    QPointer<Fenetre1> seconde = new Fenetre1();
    OptionDoc* d = Ouvre(*fenetre);
    EXPECT_EQ(Ouvre(*seconde), d);
    EXPECT_EQ(d->oFenetre(), static_cast<CibleOptions*>(seconde.data()));
    Confirme(d, "150", "40");
    EXPECT_EQ(seconde->Tableau().LargColonnes, 150);
    EXPECT_EQ(seconde->TitreCol()->LargColonnes, 150);
    EXPECT_TRUE(seconde->Tableau().Modif);
    EXPECT_EQ(T().LargColonnes, Fenetre1::kLargColonnesDefaut);
    EXPECT_EQ(fenetre->TitreCol()->LargColonnes, Fenetre1::kLargColonnesDefaut);
    EXPECT_FALSE(T().Modif);
    seconde->close();
}

TEST_F(Fenetre1Options, OkAfterDocumentClosedOnlyHides)
{
    OptionDoc* d = Ouvre(*fenetre);
    // The shared pointer keeps the grid alive after its window is deleted, so its values can still
    // be checked.
    std::shared_ptr<CTableau> tableau = fenetre->TableauPartage();
    fenetre->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(fenetre.isNull());
    // Even entries of 0 are never written once the bound window is gone: OK only hides the dialog,
    // without a beep.
    Confirme(d, "0", "0");
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(bips, 0);
    EXPECT_EQ(tableau->LargColonnes, Fenetre1::kLargColonnesDefaut);
    EXPECT_FALSE(tableau->Modif);
}
