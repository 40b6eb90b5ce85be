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

std::set<std::string> Actives()
{
    std::set<std::string> actives;
    for (const Menu::Ligne& ligne : Menu::Table())
        if (ligne.genre != Menu::Genre::Menu && App().MenuBar().Item(ligne.nom)->isEnabled())
            actives.insert(ligne.nom);
    return actives;
}

std::set<std::string> Union(std::set<std::string> a, const std::set<std::string>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

const std::set<std::string> kToujours = {"FichierNouveau", "FichierOuvrir", "AppleAproposdePentamure", "FileQuit"};
const std::set<std::string> kDocument = {
    "FichierFermer", "EditPaste", "CellulesNouveauPoint", "CellulesNouvelleLigne", "CellulesNouveauPlan",
    "NouveauPlanenX", "NouveauPlanenY", "NouveauPlanenZ", "CellulesNouveauCube", "CellulesNouveauCylindre",
    "OptionsGraphique", "OptionsCalcul", "OptionsOptions"};

size_t NbSousFenetres() { return App().ZoneDocuments()->subWindowList().size(); }

} // namespace

// What a person sees in the bar: menus, captions and shortcuts in order.
TEST(MenuTest, BarHoldsTheFourMenusWithTheirEntriesInOrder)
{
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
                     {"A propos d'Ruvaldon...", ""}}},
    };
    const QList<QAction*> menus = App().Frame()->menuBar()->actions();
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(attendus.size()));
    for (size_t m = 0; m < attendus.size(); ++m) {
        EXPECT_EQ(menus[m]->text().toStdString(), attendus[m].menu);
        const QList<QAction*> entrees = menus[m]->menu()->actions();
        ASSERT_EQ(entrees.size(), static_cast<qsizetype>(attendus[m].entrees.size())) << attendus[m].menu;
        for (size_t e = 0; e < attendus[m].entrees.size(); ++e) {
            EXPECT_EQ(entrees[e]->text().toStdString(), attendus[m].entrees[e].first);
            EXPECT_EQ(entrees[e]->shortcut().toString().toStdString(), attendus[m].entrees[e].second);
        }
    }
    // The plane submenu's entries lie two levels down and are still found by name.
    QMenu* plans = App().MenuBar().SousMenu("CellulesNouveauPlan");
    ASSERT_NE(plans, nullptr);
    ASSERT_EQ(plans->actions().size(), 3);
    EXPECT_EQ(plans->actions()[2], App().MenuBar().Item("NouveauPlanenZ"));
    EXPECT_EQ(plans->actions()[0]->text(), "Perpendiculaire à X");
}

class MenuActivationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Geometries() = Geometrie{};
        App().Frame()->show();
        App().Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(App().Frame()));
    }
    void TearDown() override
    {
        App().ZoneDocuments()->closeAllSubWindows();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Fenetre1* Document()
    {
        Fenetre1* f = App().Event_DocumentCreated();
        App().ZoneDocuments()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
        QApplication::processEvents();
        return f;
    }
};

TEST_F(MenuActivationTest, WithoutWindowOnlyTheApplicationsItemsAreUsable)
{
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
    std::set<std::string> enPlus;
};

class MenuDocumentTest : public MenuActivationTest, public ::testing::WithParamInterface<CasActivation> {};

TEST_P(MenuDocumentTest, DocumentWindowGridAndApplicationEnableTheirItems)
{
    const CasActivation& c = GetParam();
    Fenetre1* f = Document();
    if (c.cellule)
        f->Tableau().SetData(0, 0, std::make_shared<CCelNum>());
    f->Tableau().Modif = c.modif;
    if (c.surGrille)
        f->TableauVue()->setFocus();
    else
        f->Saisie()->setFocus();
    QApplication::processEvents();
    App().CycleActivation();
    EXPECT_EQ(Actives(), Union(Union(kToujours, kDocument), c.enPlus)) << c.nom;
    EXPECT_FALSE(App().MenuBar().Item("EditUndo")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cas, MenuDocumentTest, ::testing::Values(
    CasActivation{"champ, vide, propre", false, false, false, {}},
    CasActivation{"champ, vide, modifie", false, false, true, {"FichierEnregistrer", "FichierEnregistrerSous"}},
    CasActivation{"champ, cellule", false, true, false, {"EditCut", "EditCopy", "EditClear"}},
    CasActivation{"grille, vide", true, false, false, {"EditCut", "EditCopy"}},
    CasActivation{"grille, cellule", true, true, false, {"EditCut", "EditCopy", "EditClear"}}),
    [](const auto& info) { return std::string("Cas") + std::to_string(info.index); });

TEST_F(MenuActivationTest, ShortcutsRunTheActiveWindowsHandlers)
{
    Fenetre1* f = Document();
    f->TableauVue()->setFocus();
    QApplication::processEvents();

    // Graphique opens a 3D window, which then answers Fermer for itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(NbSousFenetres(), 2u);
    QPointer<WindGraph3D> graphique = f->oWindGraph3D;
    ASSERT_FALSE(graphique.isNull());
    // The frame turns to OpenGL composition for the 3D window; without a
    // window manager that leaves it inactive.
    App().Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(App().Frame()));
    App().ZoneDocuments()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(graphique->parentWidget()));
    QApplication::processEvents();
    App().CycleActivation();
    EXPECT_EQ(Actives(), Union(kToujours, {"FichierFermer"}));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : App().Frame(), Qt::Key_W,
                    Qt::ControlModifier);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(graphique.isNull());
    EXPECT_EQ(NbSousFenetres(), 1u);
}

// Undo is never usable, and the entry field leaves the menu's shortcuts to
// the menu bar instead of taking them as its own undo or copy.
TEST_F(MenuActivationTest, EntryFieldLeavesMenuShortcutsToTheMenuBar)
{
    Fenetre1* f = Document();
    f->Saisie()->setFocus();
    QTest::keyClicks(f->Saisie(), "12");
    QTest::keyClick(f->Saisie(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f->Saisie()->text(), "12");

    QApplication::clipboard()->setText("avant");
    f->Saisie()->selectAll();
    QTest::keyClick(f->Saisie(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "avant");
    EXPECT_EQ(f->Saisie()->text(), "12");
}
