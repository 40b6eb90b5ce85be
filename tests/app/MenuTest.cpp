/*
 * Tests the application's menu bar: its menus, captions and shortcuts, which items are enabled for
 * each focus and document state, and what the shortcuts do. Actives() reads the enabled state of
 * every item in Menu::Table through App().MenuBar(), and each test compares that set with unions
 * of kToujours, kDocument and per-case extras. MenuActivationTest shows and activates the frame
 * before each test and closes every subwindow afterwards, so each test starts with no documents.
 * Document() creates a document window and makes it the active subwindow before any focus or menu
 * state is read.
 */
#include "app/CApp.h"
#include "app/Menu.h"

#include "commun/Geometrie.h"
#include "model/CCelNum.h"
#include "model/CTableau.h"
#include "view3d/WindGraph3D.h"
#include "window/CTableauVue.h"
#include "window/Fenetre1.h"
#include "window/SaisieTextField.h"

#include <QAction>
#include <QClipboard>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Skips lines of Genre::Menu, which are menu titles, and keeps the names of the remaining items
// whose action is enabled; Item's result is dereferenced unchecked, so every non-menu name in the
// table must resolve to an action.
std::set<std::string> Actives()
{
    std::set<std::string> actives;
    for (const Menu::Ligne& ligne : Menu::Table())
        if (ligne.genre != Menu::Genre::Menu && App().MenuBar().Item(ligne.nom)->isEnabled())
            actives.insert(ligne.nom);
    return actives;
}

// Takes a by value so the caller's set is left untouched; duplicates collapse, e.g. Union({"A"},
// {"A", "B"}) gives {"A", "B"}.
std::set<std::string> Union(std::set<std::string> a, const std::set<std::string>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// kToujours holds the items enabled with no document window at all; kDocument holds those added
// once a document window is active.
const std::set<std::string> kToujours = {"FichierNouveau", "FichierOuvrir", "AppleAproposdePentamure", "FileQuit"};
const std::set<std::string> kDocument = {
    "FichierFermer", "EditPaste", "CellulesNouveauPoint", "CellulesNouvelleLigne", "CellulesNouveauPlan",
    "NouveauPlanenX", "NouveauPlanenY", "NouveauPlanenZ", "CellulesNouveauCube", "CellulesNouveauCylindre",
    "OptionsGraphique", "OptionsCalcul", "OptionsOptions"};

// Counts every MDI subwindow, document and 3D windows alike.
size_t NbSousFenetres() { return App().ZoneDocuments()->subWindowList().size(); }

} // namespace

// What a person sees in the bar: menus, captions and shortcuts in order.
TEST(MenuTest, BarHoldsTheFourMenusWithTheirEntriesInOrder)
{
    // An entry with an empty caption and an empty shortcut matches an action that has no text and
    // no shortcut.
    struct Attendu {
        const char* menu;
        std::vector<std::pair<const char*, const char*>> entrees;   // caption, shortcut
    };
    const std::vector<Attendu> attendus = {
        {"Fichier", {{"Nouveau", "Ctrl+N"}, {"Ouvrir...", "Ctrl+O"}, {"Fermer", "Ctrl+W"}, {"Sauvegarder", "Ctrl+S"},
                     {"Sauvegarder Sous...", ""}, {"Quitter", "Ctrl+Q"}}},
        {"Edition", {{"Annuler", "Ctrl+Z"}, {"", ""}, {"Couper", "Ctrl+X"}, {"Copier", "Ctrl+C"},
                     {"Coller", "Ctrl+V"}, {"Effacer", ""}}},
        {"Cellules", {{"Nouveau point", ""}, {"Nouvelle ligne", ""}, {"Nouveau plan", ""}, {"Nouveau pavé", ""},
                      {"Nouveau cylindre", ""}}},
        {"Tridalo", {{"Calcul", "Ctrl+K"}, {"Graphique", "Ctrl+G"}, {"", ""}, {"Options", ""},
                     {"A propos de Tridalo...", ""}}},
    };
    // Menus are matched by position; the count assertion stops the loop before it indexes past
    // either list.
    const QList<QAction*> menus = App().Frame()->menuBar()->actions();
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(attendus.size()));
    for (size_t m = 0; m < attendus.size(); ++m) {
        EXPECT_EQ(menus[m]->text().toStdString(), attendus[m].menu);
        const QList<QAction*> entrees = menus[m]->menu()->actions();
        ASSERT_EQ(entrees.size(), static_cast<qsizetype>(attendus[m].entrees.size())) << attendus[m].menu;
        for (size_t e = 0; e < attendus[m].entrees.size(); ++e) {
            EXPECT_EQ(entrees[e]->text().toStdString(), attendus[m].entrees[e].first);
            // QKeySequence::toString gives the portable form such as "Ctrl+N", and "" for an entry
            // without a shortcut.
            EXPECT_EQ(entrees[e]->shortcut().toString().toStdString(), attendus[m].entrees[e].second);
        }
    }
    // The plane submenu's entries lie two levels down and are still found by name.
    QMenu* plans = App().MenuBar().SousMenu("CellulesNouveauPlan");
    ASSERT_NE(plans, nullptr);
    ASSERT_EQ(plans->actions().size(), 3);
    // A pointer comparison: the name lookup must return the very QAction that sits third in the
    // submenu.
    EXPECT_EQ(plans->actions()[2], App().MenuBar().Item("NouveauPlanenZ"));
    EXPECT_EQ(plans->actions()[0]->text(), "Perpendiculaire à X");
}

class MenuActivationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resets the shared geometry settings so a value left by an earlier test cannot change
        // what is enabled.
        Geometries() = Geometrie{};
        App().Frame()->show();
        App().Frame()->activateWindow();
        // Key clicks reach the shortcuts only through the active window, so the test waits until
        // the frame is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(App().Frame()));
    }
    void TearDown() override
    {
        // Closing the subwindows alone is not enough: the deferred deletes must also run so that
        // NbSousFenetres() is back to 0 for the next test.
        App().ZoneDocuments()->closeAllSubWindows();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Fenetre1* Document()
    {
        // The returned window's parent widget is its QMdiSubWindow; making it active and
        // processing events lets the menus follow it before the caller reads them.
        Fenetre1* f = App().Event_DocumentCreated();
        App().ZoneDocuments()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
        QApplication::processEvents();
        return f;
    }
};

TEST_F(MenuActivationTest, WithoutWindowOnlyTheApplicationsItemsAreUsable)
{
    // With no subwindow, Ctrl+S and Ctrl+K must open nothing, while Ctrl+N creates the first
    // document.
    App().CycleActivation();
    EXPECT_EQ(Actives(), kToujours);
    QTest::keyClick(App().Frame(), Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(App().Frame(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(NbSousFenetres(), 0u);
    QTest::keyClick(App().Frame(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(NbSousFenetres(), 1u);
}

// Focus in the entry field or on the grid, slot empty or holding a cell,
// document clean or modified.
struct CasActivation {
    const char* nom;
    bool surGrille;
    bool cellule;
    bool modif;
    // Items expected to be enabled beyond kToujours and kDocument.
    std::set<std::string> enPlus;
};

class MenuDocumentTest : public MenuActivationTest, public ::testing::WithParamInterface<CasActivation> {};

TEST_P(MenuDocumentTest, DocumentWindowGridAndApplicationEnableTheirItems)
{
    const CasActivation& c = GetParam();
    Fenetre1* f = Document();
    // A CCelNum at row 0, column 0 fills the slot; Modif is set directly to mark the document as
    // modified.
    if (c.cellule)
        f->Tableau().SetData(0, 0, std::make_shared<CCelNum>());
    f->Tableau().Modif = c.modif;
    if (c.surGrille)
        f->TableauVue()->setFocus();
    else
        f->Saisie()->setFocus();
    // Lets the focus change land before the enabled states are recomputed.
    QApplication::processEvents();
    App().CycleActivation();
    // Example, case "grille, vide": 4 + 13 + 2 = 19 names, the two extras being EditCut and
    // EditCopy.
    EXPECT_EQ(Actives(), Union(Union(kToujours, kDocument), c.enPlus)) << c.nom;
    // Undo is checked separately because no case may enable it.
    EXPECT_FALSE(App().MenuBar().Item("EditUndo")->isEnabled());
}

// Names are built from the index because each nom holds commas and spaces, which gtest does not
// accept in a test name.
INSTANTIATE_TEST_SUITE_P(Cas, MenuDocumentTest, ::testing::Values(
    CasActivation{"champ, vide, propre", false, false, false, {}},
    CasActivation{"champ, vide, modifie", false, false, true, {"FichierEnregistrer", "FichierEnregistrerSous"}},
    CasActivation{"champ, cellule", false, true, false, {"EditCut", "EditCopy", "EditClear"}},
    CasActivation{"grille, vide", true, false, false, {"EditCut", "EditCopy"}},
    CasActivation{"grille, cellule", true, true, false, {"EditCut", "EditCopy", "EditClear"}}),
    [](const auto& info) { return std::string("Cas") + std::to_string(info.index); });

// On an empty slot, Edition shows the same usable items however it is
// opened: Couper and Copier with the focus on the grid, not in the entry
// field. The menu bar, which takes the focus on the way, is not what the
// menus work for.
namespace {

enum class AccesMenu { Clic, FlecheDepuisFichier, SurvolDepuisFichier, ToucheAlt };

struct CasAccesMenu {
    const char* nom;
    AccesMenu acces;
    bool surGrille;
};
// Lets gtest print a case by its nom instead of its raw bytes.
void PrintTo(const CasAccesMenu& c, std::ostream* os) { *os << c.nom; }

} // namespace

class MenuAccesTest : public MenuActivationTest, public ::testing::WithParamInterface<CasAccesMenu> {};

TEST_P(MenuAccesTest, SameItemsHoweverEditionIsOpened)
{
    const CasAccesMenu& c = GetParam();
    Fenetre1* f = Document();
    // The cast gives both branches of the conditional the common type QWidget*.
    QWidget* focus = c.surGrille ? static_cast<QWidget*>(f->TableauVue()) : f->Saisie();
    focus->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(focus->hasFocus());
    QMenuBar* barre = App().Frame()->menuBar();
    QMenu* fichier = App().MenuBar().SousMenu("menuFichier");
    QMenu* edition = App().MenuBar().SousMenu("menuEdition");
    // The centres of the two titles serve as click and hover targets in the menu bar.
    const QPoint titreFichier = barre->actionGeometry(fichier->menuAction()).center();
    const QPoint titreEdition = barre->actionGeometry(edition->menuAction()).center();
    // Waits up to 2000 ms for the given menu to become visible.
    const auto ouvert = [](QMenu* menu) { return QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000); };

    switch (c.acces) {
    case AccesMenu::Clic:
        QTest::mouseClick(barre, Qt::LeftButton, {}, titreEdition);
        break;
    case AccesMenu::FlecheDepuisFichier:
        QTest::mouseClick(barre, Qt::LeftButton, {}, titreFichier);
        ASSERT_TRUE(ouvert(fichier));
        // Right in the open Fichier menu moves on to the next menu, Edition.
        QTest::keyClick(fichier, Qt::Key_Right);
        break;
    case AccesMenu::SurvolDepuisFichier:
        QTest::mouseClick(barre, Qt::LeftButton, {}, titreFichier);
        ASSERT_TRUE(ouvert(fichier));
        // In steps, as a hand moves: Qt drops a move to where it last saw
        // the pointer, which an earlier test may have left on this title.
        for (int pas = 1; pas <= 4; ++pas)
            QTest::mouseMove(barre, titreFichier + (titreEdition - titreFichier) * pas / 4);
        break;
    case AccesMenu::ToucheAlt:
        // Alt alone hands the focus to the bar; Right then moves to Edition and Down opens it.
        QTest::keyClick(focus, Qt::Key_Alt);
        ASSERT_EQ(QApplication::focusWidget(), barre);
        QTest::keyClick(barre, Qt::Key_Right);
        QTest::keyClick(barre, Qt::Key_Down);
        break;
    }
    ASSERT_TRUE(ouvert(edition));
    // Read while Edition is still open, which is the state that each way of opening it must agree
    // on.
    const std::set<std::string> actives = Actives();
    // Closes popups one after another until none remains.
    while (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
    focus->setFocus();
    QApplication::processEvents();
    // The slot stays empty, so EditClear never appears; Cut and Copy are enabled only with the
    // focus on the grid.
    const std::set<std::string> grille = c.surGrille ? std::set<std::string>{"EditCut", "EditCopy"}
                                                     : std::set<std::string>{};
    EXPECT_EQ(actives, Union(Union(kToujours, kDocument), grille));
}

// Each nom is already a valid test name, so it is used as it stands.
INSTANTIATE_TEST_SUITE_P(Gestes, MenuAccesTest, ::testing::Values(
    CasAccesMenu{"GrilleClic", AccesMenu::Clic, true},
    CasAccesMenu{"GrilleFlecheDepuisFichier", AccesMenu::FlecheDepuisFichier, true},
    CasAccesMenu{"GrilleSurvolDepuisFichier", AccesMenu::SurvolDepuisFichier, true},
    CasAccesMenu{"GrilleToucheAlt", AccesMenu::ToucheAlt, true},
    CasAccesMenu{"ChampClic", AccesMenu::Clic, false},
    CasAccesMenu{"ChampFlecheDepuisFichier", AccesMenu::FlecheDepuisFichier, false},
    CasAccesMenu{"ChampSurvolDepuisFichier", AccesMenu::SurvolDepuisFichier, false},
    CasAccesMenu{"ChampToucheAlt", AccesMenu::ToucheAlt, false}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(MenuActivationTest, ShortcutsRunTheActiveWindowsHandlers)
{
    Fenetre1* f = Document();
    f->TableauVue()->setFocus();
    QApplication::processEvents();

    // Graphique opens a 3D window, which then answers Fermer for itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    // Ctrl+G opened the 3D window as a second subwindow beside the document.
    ASSERT_EQ(NbSousFenetres(), 2u);
    // The QPointer turns null once the WindGraph3D is destroyed, which the end of the test checks.
    QPointer<WindGraph3D> graphique = f->oWindGraph3D;
    ASSERT_FALSE(graphique.isNull());
    // The frame turns to OpenGL composition for the 3D window; without a
    // window manager that leaves it inactive.
    App().Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(App().Frame()));
    App().ZoneDocuments()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(graphique->parentWidget()));
    QApplication::processEvents();
    App().CycleActivation();
    // With the 3D window active, Fermer is its only document item.
    EXPECT_EQ(Actives(), Union(kToujours, {"FichierFermer"}));
    // There may be no focus widget once the frame has been reactivated; the key then goes to the
    // frame.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : App().Frame(), Qt::Key_W,
                    Qt::ControlModifier);
    // The closed window is freed only when the deferred deletes run.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(graphique.isNull());
    // Only the document window remains.
    EXPECT_EQ(NbSousFenetres(), 1u);
}

// Undo is never usable, and the entry field leaves the menu's shortcuts to
// the menu bar instead of taking them as its own undo or copy.
TEST_F(MenuActivationTest, EntryFieldLeavesMenuShortcutsToTheMenuBar)
{
    Fenetre1* f = Document();
    f->Saisie()->setFocus();
    QTest::keyClicks(f->Saisie(), "12");
    // Ctrl+Z would undo the typing if the field handled it; "12" left intact shows that it did
    // not.
    QTest::keyClick(f->Saisie(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f->Saisie()->text(), "12");

    // A known clipboard text that Ctrl+C on the selected "12" would replace if the field copied
    // it.
    QApplication::clipboard()->setText("avant");
    f->Saisie()->selectAll();
    QTest::keyClick(f->Saisie(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "avant");
    EXPECT_EQ(f->Saisie()->text(), "12");
}
