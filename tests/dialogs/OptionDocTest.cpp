/*
 * Checks the single document-options dialog that every document shares. SetUp installs a beep
 * counter, shows the dialog and fills it from a test target's grid through Init, and TearDown
 * hides it and removes the hook. Parameter tables type sizes, pick outline and surface options, or
 * press OK, Annuler or keys. Each then reads back what landed in the grid, which sizes reached
 * AppliqueTailles and how many beeps sounded. Other tests cover the form's texts and layout in
 * window pixels, the lack of undo, and how Init decides which document OK writes to.
 */
#include "dialogs/OptionDoc.h"
#include "model/CTableau.h"
#include "tests/support/MenuContextuel.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// A document window reduced to what the dialog reaches: its grid and the
// sizes it hands on to its strips.
class CibleFactice : public QWidget, public CibleOptions {
public:
    // The grid starts at 80 by 20, the same sizes the size tables expect after a rejected entry,
    // with the outline, surface and grey-surface flags all on; the reopening test reads these
    // values back.
    CibleFactice()
    {
        tableau->LargColonnes = 80;
        tableau->HautRangees = 20;
        tableau->AffContour = 1;
        tableau->AffSurface = 1;
        tableau->AffSurfGris = 1;
    }
    CTableau& Tableau() const override { return *tableau; }
    QWidget* FenetreCible() override { return this; }
    // Records every call so tests can check that OK calls it exactly once with the sizes it wrote,
    // and that Annuler or a closed target never calls it.
    void AppliqueTailles(int64_t largeur, int64_t hauteur) override { tailles.emplace_back(largeur, hauteur); }

    // Held through a shared_ptr so a test can destroy the window and still inspect the grid it
    // held.
    std::shared_ptr<CTableau> tableau = std::make_shared<CTableau>();
    std::vector<std::pair<int64_t, int64_t>> tailles;
};

} // namespace

class OptionDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the dialog is reached so every beep in the test counts here. The lambda
        // captures this fixture, so TearDown must clear it before the fixture is destroyed.
        OptionDoc::DefinirBip([this] { ++bips; });
        // Instance returns the same dialog to every test, so text, tab and radio state carry over
        // from the previous test unless Init or the test resets them.
        dialogue = OptionDoc::Instance();
        dialogue->show();
        dialogue->Init(cible);
    }
    void TearDown() override
    {
        dialogue->hide();
        OptionDoc::DefinirBip(nullptr);
    }

    // Sets the text directly rather than typing it, so the fields hold exactly these characters.
    void Saisit(const char* largeur, const char* hauteur)
    {
        dialogue->tfLargColonnes->setText(QString::fromUtf8(largeur));
        dialogue->tfHautRangees->setText(QString::fromUtf8(hauteur));
    }
    // A real mouse click, so OK runs through the button's own click handling.
    void Ok() { QTest::mouseClick(dialogue->ButtonOK, Qt::LeftButton); }

    OptionDoc* dialogue = nullptr;
    CibleFactice cible;
    int bips = 0;
};

TEST_F(OptionDocTest, OneSharedDialogWithoutParentNeverModal)
{
    EXPECT_EQ(OptionDoc::Instance(), dialogue);
    EXPECT_TRUE(dialogue->isVisible());
    EXPECT_FALSE(dialogue->isModal());
    EXPECT_EQ(dialogue->parentWidget(), nullptr);
    EXPECT_EQ(dialogue->windowTitle(), QString("Options Document"));
    EXPECT_EQ(dialogue->TabPanel1->tabText(0), QString("Tableur"));
    EXPECT_EQ(dialogue->TabPanel1->tabText(1), QString("Graphique"));
    EXPECT_EQ(dialogue->SurfBlanches->text(), QString::fromUtf8("Colorisées"));

    // Hidden, not closed: the next use finds the same dialog.
    QTest::mouseClick(dialogue->ButtonAnnuler, Qt::LeftButton);
    EXPECT_FALSE(dialogue->isVisible());
    EXPECT_EQ(OptionDoc::Instance(), dialogue);
}

namespace {

struct CasTailles {
    const char* largeur;
    const char* hauteur;
    int64_t largeurEcrite;
    int64_t hauteurEcrite;
    int bips;
};
void PrintTo(const CasTailles& c, std::ostream* os) { *os << '"' << c.largeur << "\" \"" << c.hauteur << '"'; }

} // namespace

class OptionDocTailles : public OptionDocTest, public ::testing::WithParamInterface<CasTailles> {};

// Whatever was typed, OK writes a size: the user's when it is a whole number
// within bounds, else the default with one beep per rejected size.
TEST_P(OptionDocTailles, WritesSizeOrDefaultWithOneBeepEach)
{
    const CasTailles& c = GetParam();
    Saisit(c.largeur, c.hauteur);
    Ok();
    EXPECT_EQ(cible.tableau->LargColonnes, c.largeurEcrite);
    EXPECT_EQ(cible.tableau->HautRangees, c.hauteurEcrite);
    EXPECT_EQ(bips, c.bips);
    // Exactly one AppliqueTailles call even when both sizes are rejected, and it carries the
    // values actually written, defaults included.
    ASSERT_EQ(cible.tailles.size(), 1u);
    EXPECT_EQ(cible.tailles[0], std::make_pair(c.largeurEcrite, c.hauteurEcrite));
    EXPECT_TRUE(cible.tableau->Modif);
    EXPECT_FALSE(dialogue->isVisible());
    // What the user typed stays until the next Init.
    EXPECT_EQ(dialogue->tfLargColonnes->text(), QString::fromUtf8(c.largeur));
}

// Width accepts 20 to 300 and height 10 to 100, ends included. One step past either end gives 80
// by 20 and two beeps. Each field is judged on its own, so "0" with "50" writes 80 by 50 with one
// beep.
INSTANTIATE_TEST_SUITE_P(Bornes, OptionDocTailles, ::testing::Values(
    CasTailles{"80", "20", 80, 20, 0},
    CasTailles{"20", "10", 20, 10, 0},
    CasTailles{"300", "100", 300, 100, 0},
    CasTailles{"19", "9", 80, 20, 2},
    CasTailles{"301", "101", 80, 20, 2},
    CasTailles{"0", "50", 80, 50, 1},
    CasTailles{"150", "0", 150, 20, 1}));

// Spaces are dropped wherever they sit, so " 1 2 0 " writes 120. A sign, a decimal separator,
// letters, non-ASCII digits or empty text are rejected, and fields of spaces alone count as empty,
// giving two beeps.
INSTANTIATE_TEST_SUITE_P(Textes, OptionDocTailles, ::testing::Values(
    CasTailles{" 1 2 0 ", "20", 120, 20, 0},
    CasTailles{"-50", "20", 80, 20, 1},
    CasTailles{"+50", "20", 80, 20, 1},
    CasTailles{"12,5", "20", 80, 20, 1},
    CasTailles{"12.5", "20", 80, 20, 1},
    CasTailles{"cent", "20", 80, 20, 1},
    CasTailles{"\xd9\xa1\xd9\xa2\xd9\xa0", "20", 80, 20, 1},   // Arabic-Indic digits
    CasTailles{"", "20", 80, 20, 1},
    CasTailles{"   ", "  ", 80, 20, 2}));

// Past 64 bits the value is no size at all; leading zeros do not make a
// small number large.
INSTANTIATE_TEST_SUITE_P(Longs, OptionDocTailles, ::testing::Values(
    CasTailles{"99999999999999999999999999", "20", 80, 20, 1},
    CasTailles{"9223372036854775808", "18446744073709551636", 80, 20, 2},
    CasTailles{"9223372036854775807", "30", 80, 30, 1},
    CasTailles{"000000000000000000000000150", "0000000000000000000000000050", 150, 50, 0}));

namespace {

// Inputs are the outline check box and whether SurfRien is picked; outputs are the three grid
// flags after OK.
struct CasAffichage {
    bool contour;
    bool rien;
    int64_t affContour, affSurface, affSurfGris;
};

} // namespace

class OptionDocAffichage : public OptionDocTest, public ::testing::WithParamInterface<CasAffichage> {};

TEST_P(OptionDocAffichage, ControlsGiveOutlineAndSurfaceFlags)
{
    const CasAffichage& c = GetParam();
    cible.tableau->AffSurfGris = 7;   // overwritten with the surface flag whatever it was
    dialogue->AffContour->setChecked(c.contour);
    (c.rien ? dialogue->SurfRien : dialogue->SurfBlanches)->setChecked(true);
    Ok();
    EXPECT_EQ(cible.tableau->AffContour, c.affContour);
    EXPECT_EQ(cible.tableau->AffSurface, c.affSurface);
    EXPECT_EQ(cible.tableau->AffSurfGris, c.affSurfGris);
}

// The outline flag follows the check box alone. SurfRien writes 0 to both surface flags and
// SurfBlanches writes 1 to both, so AffSurfGris always ends equal to AffSurface.
INSTANTIATE_TEST_SUITE_P(Options, OptionDocAffichage, ::testing::Values(
    CasAffichage{true, false, 1, 1, 1}, CasAffichage{true, true, 1, 0, 0},
    CasAffichage{false, false, 0, 1, 1}, CasAffichage{false, true, 0, 0, 0}));

namespace {

struct CasInit {
    int64_t affContour, affSurface;
    bool coche, blanches;
};

} // namespace

class OptionDocInit : public OptionDocTest, public ::testing::WithParamInterface<CasInit> {};

// Only positive values count as on; the radio buttons always end with exactly
// one selected, whatever the previous document left.
TEST_P(OptionDocInit, FillsControlsFromGrid)
{
    const CasInit& c = GetParam();
    (c.blanches ? dialogue->SurfRien : dialogue->SurfBlanches)->setChecked(true);
    // Both controls start opposite to what Init must produce, so a passing check shows that Init
    // set them.
    dialogue->AffContour->setChecked(!c.coche);
    cible.tableau->AffContour = c.affContour;
    cible.tableau->AffSurface = c.affSurface;
    cible.tableau->LargColonnes = 133;
    cible.tableau->HautRangees = 17;
    dialogue->Init(cible);
    EXPECT_EQ(dialogue->tfLargColonnes->text(), QString("133"));
    EXPECT_EQ(dialogue->tfHautRangees->text(), QString("17"));
    EXPECT_EQ(dialogue->AffContour->isChecked(), c.coche);
    EXPECT_EQ(dialogue->SurfBlanches->isChecked(), c.blanches);
    EXPECT_EQ(dialogue->SurfRien->isChecked(), !c.blanches);
}

// Values 2 and 5 count as on like 1, and -1 counts as off like 0.
INSTANTIATE_TEST_SUITE_P(Valeurs, OptionDocInit, ::testing::Values(
    CasInit{1, 1, true, true}, CasInit{0, 0, false, false}, CasInit{2, 5, true, true},
    CasInit{-1, -1, false, false}));

// Init rebinds the dialog, so after Init(seconde), OK writes only the second grid. The first grid
// keeps 80, stays unmodified and gets no AppliqueTailles call.
TEST_F(OptionDocTest, InitFromSecondDocumentMakesOkWriteOnlyTheSecond)
{
    CibleFactice seconde;
    seconde.tableau->LargColonnes = 200;
    dialogue->Init(seconde);
    EXPECT_EQ(dialogue->tfLargColonnes->text(), QString("200"));
    Saisit("42", "42");
    Ok();
    EXPECT_EQ(seconde.tableau->LargColonnes, 42);
    EXPECT_TRUE(seconde.tableau->Modif);
    EXPECT_EQ(cible.tableau->LargColonnes, 80);
    EXPECT_FALSE(cible.tableau->Modif);
    EXPECT_TRUE(cible.tailles.empty());
}

TEST_F(OptionDocTest, OkAfterTargetWindowClosedOnlyHides)
{
    // A unique_ptr lets the window be destroyed mid-test, while the copied shared_ptr keeps its
    // grid alive for the checks.
    auto partie = std::make_unique<CibleFactice>();
    std::shared_ptr<CTableau> tableau = partie->tableau;
    dialogue->Init(*partie);
    partie.reset();
    EXPECT_EQ(dialogue->oFenetre(), nullptr);
    // The text is invalid, so checking it would beep; zero beeps shows OK neither validates nor
    // writes once the target is gone.
    Saisit("abc", "");
    Ok();
    EXPECT_FALSE(dialogue->isVisible());
    EXPECT_EQ(bips, 0);
    EXPECT_EQ(tableau->LargColonnes, 80);
    EXPECT_FALSE(tableau->Modif);
}

TEST_F(OptionDocTest, AnnulerChangesNothingAndNextInitShowsGridAgain)
{
    // Every control is changed before Annuler, so the checks that follow show none of it reached
    // the grid.
    Saisit("250", "abc");
    dialogue->AffContour->setChecked(false);
    dialogue->SurfRien->setChecked(true);
    dialogue->TabPanel1->setCurrentIndex(1);
    QTest::mouseClick(dialogue->ButtonAnnuler, Qt::LeftButton);
    EXPECT_FALSE(dialogue->isVisible());
    EXPECT_EQ(bips, 0);
    EXPECT_TRUE(cible.tailles.empty());
    EXPECT_FALSE(cible.tableau->Modif);
    EXPECT_EQ(cible.tableau->LargColonnes, 80);
    EXPECT_EQ(cible.tableau->AffContour, 1);
    EXPECT_EQ(cible.tableau->AffSurface, 1);

    // Shown again before Init, in the same order SetUp uses.
    dialogue->show();
    dialogue->Init(cible);
    EXPECT_EQ(dialogue->tfLargColonnes->text(), QString("80"));
    EXPECT_EQ(dialogue->tfHautRangees->text(), QString("20"));
    EXPECT_TRUE(dialogue->AffContour->isChecked());
    EXPECT_TRUE(dialogue->SurfBlanches->isChecked());
    // The tab shown is the one the user left.
    EXPECT_EQ(dialogue->TabPanel1->currentIndex(), 1);
    // Put back to the first tab because Init leaves the tab alone and the next test gets the same
    // dialog.
    dialogue->TabPanel1->setCurrentIndex(0);
}

namespace {

// applique says whether the key should write the typed width and hide the dialog.
struct CasTouche {
    const char* nom;
    Qt::Key key;
    bool applique;
};
void PrintTo(const CasTouche& c, std::ostream* os) { *os << c.nom; }

} // namespace

class OptionDocTouche : public OptionDocTest, public ::testing::WithParamInterface<CasTouche> {};

// Return confirms even from Annuler; Escape is not a way out.
TEST_P(OptionDocTouche, KeyInFieldOrOnAnnuler)
{
    const CasTouche& c = GetParam();
    // Key clicks are delivered only once the dialog is the active window, so the test waits for
    // that first.
    dialogue->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialogue));
    Saisit("90", "30");
    // Return is tried both in a field and with focus on Annuler, and must confirm from both.
    const std::vector<QWidget*> foyers = {dialogue->tfLargColonnes, dialogue->ButtonAnnuler};
    for (QWidget* focus : foyers) {
        // Shown again and width reset each pass, because a confirming key hides the dialog and
        // writes 90.
        dialogue->show();
        cible.tableau->LargColonnes = 80;
        focus->setFocus();
        QTest::keyClick(focus, c.key);
        EXPECT_EQ(cible.tableau->LargColonnes, c.applique ? 90 : 80) << focus->objectName().toStdString();
        EXPECT_EQ(dialogue->isVisible(), !c.applique) << focus->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Touches, OptionDocTouche, ::testing::Values(
    CasTouche{"Return", Qt::Key_Return, true}, CasTouche{"Escape", Qt::Key_Escape, false}));

// The program has no undo, in these fields either.
TEST_F(OptionDocTest, FieldsHaveNoUndo)
{
    dialogue->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialogue));
    // Ctrl+Z after Backspace must leave "12" rather than bring back "123", and the field's context
    // menu from MenuContextuel must fail OffreAnnulation.
    for (QLineEdit* champ : {dialogue->tfLargColonnes, dialogue->tfHautRangees}) {
        champ->setFocus();
        champ->clear();
        QTest::keyClicks(champ, "123");
        QTest::keyClick(champ, Qt::Key_Backspace);
        QTest::keyClick(champ, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(champ->text(), QString("12")) << champ->objectName().toStdString();
        EXPECT_FALSE(OffreAnnulation(MenuContextuel(champ))) << champ->objectName().toStdString();
    }
}

// The form's sizes were drawn for another system font: whatever the font,
// every text of the two tabs shows whole, inside its tab or group.
TEST_F(OptionDocTest, EveryLabelFitsItsText)
{
    // Collects every label, check box and radio button; the fixed count of five makes a control
    // added or lost fail here rather than go unchecked.
    std::vector<QWidget*> textes;
    for (QLabel* w : dialogue->findChildren<QLabel*>())
        textes.push_back(w);
    for (QCheckBox* w : dialogue->findChildren<QCheckBox*>())
        textes.push_back(w);
    for (QRadioButton* w : dialogue->findChildren<QRadioButton*>())
        textes.push_back(w);
    ASSERT_EQ(textes.size(), 5u);
    for (QWidget* w : textes) {
        SCOPED_TRACE(w->objectName().toStdString());
        // Each control is at least as large as its size hint and lies wholly inside its parent,
        // whether that is a tab or a group.
        EXPECT_GE(w->width(), w->sizeHint().width());
        EXPECT_GE(w->height(), w->sizeHint().height());
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()));
    }
    // Also measures the accented text with the widget's own font, apart from sizeHint.
    EXPECT_GE(dialogue->SurfBlanches->width(),
              dialogue->SurfBlanches->fontMetrics().horizontalAdvance(QString::fromUtf8("Colorisées")));
}

namespace {

// onglet selects the tab that must be shown before the control can be measured.
struct CasPlace {
    const char* nom;
    int onglet;
    QRect fenetre;   // in the dialog's pixels, whatever the tab panel's frame
    bool texte;      // grows to show its whole text
};
void PrintTo(const CasPlace& c, std::ostream* os) { *os << c.nom; }

} // namespace

class OptionDocPlace : public OptionDocTest, public ::testing::WithParamInterface<CasPlace> {};

TEST_P(OptionDocPlace, TabControlsSitAtTheirWindowPixels)
{
    const CasPlace& c = GetParam();
    dialogue->TabPanel1->setCurrentIndex(c.onglet);
    // Lets pending events run so the tab just selected has its geometry before it is measured.
    QTest::qWait(0);
    auto* controle = dialogue->findChild<QWidget*>(QLatin1String(c.nom));
    ASSERT_NE(controle, nullptr);
    // Text controls may grow past their drawn size to fit the font. The expected size is the drawn
    // one grown to sizeHint in each direction, so 80x20 with a hint of 95x18 expects 95x20.
    const QSize taille = c.texte ? c.fenetre.size().expandedTo(controle->sizeHint()) : c.fenetre.size();
    // The position is mapped into the dialog, so the tab panel's frame and margins do not change
    // the expected pixels.
    EXPECT_EQ(QRect(controle->mapTo(dialogue, QPoint(0, 0)), controle->size()), QRect(c.fenetre.topLeft(), taille));
    dialogue->TabPanel1->setCurrentIndex(0);
}

INSTANTIATE_TEST_SUITE_P(Formulaire, OptionDocPlace, ::testing::Values(
    CasPlace{"Label1", 0, QRect(43, 67, 164, 20), true}, CasPlace{"tfLargColonnes", 0, QRect(219, 66, 80, 22), false},
    CasPlace{"tfHautRangees", 0, QRect(219, 113, 80, 22), false},
    CasPlace{"AffContour", 1, QRect(37, 59, 282, 20), true}, CasPlace{"SurfRien", 1, QRect(35, 126, 80, 20), true},
    CasPlace{"SurfBlanches", 1, QRect(202, 126, 80, 20), true}));
