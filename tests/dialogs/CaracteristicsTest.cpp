#include "commun/Geometrie.h"
#include "commun/MenuCible.h"
#include "dialogs/caracteristics.h"
#include "model/CCelText.h"
#include "model/CTableau.h"
#include "model/Services.h"
#include "shapes/CCelPt.h"
#include "view3d/WindGraph3D.h"
#include "tests/support/ImageMontree.h"
#include "tests/support/MenuContextuel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class ItemEnregistre : public Services::MenuItem {
public:
    ItemEnregistre(std::vector<std::string>& ordre, std::string nom) : m_Ordre(ordre), m_Nom(std::move(nom)) {}
    void SetEnabled(bool enabled) override
    {
        if (enabled)
            m_Ordre.push_back(m_Nom);
    }

private:
    std::vector<std::string>& m_Ordre;
    std::string m_Nom;
};

std::vector<WindGraph3D*> FenetresGraph()
{
    std::vector<WindGraph3D*> fenetres;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = qobject_cast<WindGraph3D*>(w); g && g->isVisible())
            fenetres.push_back(g);
    return fenetres;
}

} // namespace

// A 10 x 5 grid with a point at A1 (rows: headings 0 and 5, parameters
// 0-3 on rows 1-4 and 4-6 on rows 6-8), reached as the program does,
// through the model's hook.
class CaracteristicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Geometries() = Geometrie{};
        Services::DefinirMenuBar([this](const std::string& nom) -> Services::MenuItem* {
            return &items.try_emplace(nom, actives, nom).first->second;
        });
        caracteristics::Installer();
        grille = std::make_shared<CTableau>();
        grille->InitTableau(10, 5, 20, 80);
        grille->Invalider = [this] { ++redessins; };
        point = std::make_shared<CCelPt>();
        point->Constructor();
        grille->SetData(0, 0, point);
    }

    void TearDown() override
    {
        if (caracteristics* f = caracteristics::Ouverte())
            f->close();
        for (WindGraph3D* g : FenetresGraph())
            g->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Services::DefinirCaracteristiques(nullptr);
        Services::DefinirMenuBar(nullptr);
        Geometries() = Geometrie{};
    }

    caracteristics* MontrePoint()
    {
        Services::CaracteristiquesGetCell(point, grille);
        return caracteristics::Ouverte();
    }

    QTableWidget* Liste() { return caracteristics::Ouverte()->ListeCaract; }
    QString Texte(int row, int column) { return Liste()->item(row, column)->text(); }

    // Opens the in-place editor of the text column on row.
    QLineEdit* Edite(int row)
    {
        QTableWidget* liste = Liste();
        // Making a text cell current opens its editor, as a click does.
        liste->setCurrentCell(row, 1);
        return qobject_cast<QLineEdit*>(liste->indexWidget(liste->model()->index(row, 1)));
    }

    int RangeeEditee()
    {
        QTableWidget* liste = Liste();
        for (int row = 0; row < liste->rowCount(); ++row)
            if (liste->indexWidget(liste->model()->index(row, 1)))
                return row;
        return -1;
    }

    std::shared_ptr<CTableau> grille;
    std::shared_ptr<CCellule> point;
    int redessins = 0;
    std::vector<std::string> actives;
    std::map<std::string, ItemEnregistre> items;
};

TEST_F(CaracteristicsTest, HookMakesAndShowsTheWindowListingTheShape)
{
    ASSERT_EQ(caracteristics::Ouverte(), nullptr);
    caracteristics* fenetre = MontrePoint();
    ASSERT_NE(fenetre, nullptr);
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(fenetre->windowTitle(), QString("Caracteristiques"));
    EXPECT_EQ(fenetre->parentWidget(), nullptr);
    EXPECT_EQ(fenetre->myCell, point);
    EXPECT_EQ(fenetre->pTableau, grille);

    QTableWidget* liste = fenetre->ListeCaract;
    ASSERT_EQ(liste->rowCount(), 9);
    EXPECT_EQ(Texte(0, 0), QString("Coordonnee du centre de gravite"));
    EXPECT_EQ(Texte(1, 0), QString("Xg"));
    EXPECT_EQ(Texte(4, 1), QString::fromStdString(point->Texte[3]));
    EXPECT_EQ(Texte(6, 2), QString("4"));
    EXPECT_EQ(Texte(5, 2), QString("-1"));
    EXPECT_TRUE(liste->isColumnHidden(2));
    EXPECT_EQ(liste->columnWidth(0), 250);
    EXPECT_EQ(liste->columnWidth(0) + liste->columnWidth(1), liste->viewport()->width());
    EXPECT_TRUE(liste->horizontalHeader()->isHidden());

    // Headings are bold and nothing on them is editable; only the text of a
    // parameter row is.
    for (int row : {0, 5}) {
        EXPECT_TRUE(liste->item(row, 0)->font().bold()) << row;
        EXPECT_EQ(liste->item(row, 0)->font().pixelSize(), liste->font().pixelSize()) << row;
        EXPECT_FALSE(liste->item(row, 1)->flags().testFlag(Qt::ItemIsEditable)) << row;
    }
    EXPECT_FALSE(liste->item(1, 0)->font().bold());
    EXPECT_FALSE(liste->item(1, 0)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(liste->item(1, 1)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(liste->item(1, 2)->flags().testFlag(Qt::ItemIsEditable));

    // Later calls reuse the same window.
    Services::CaracteristiquesGetCell(nullptr, grille);
    EXPECT_EQ(caracteristics::Ouverte(), fenetre);
}

struct CasGetCell {
    const char* nom;
    bool cellule;       // pass a cell at all
    bool forme;         // a point rather than a text cell
    bool tableau;
    int rangees;
};

class CaracteristicsGetCell : public CaracteristicsTest, public ::testing::WithParamInterface<CasGetCell> {};

// Whatever was listed before, each call lands in one of the three states,
// and the two menu commands follow the grid.
TEST_P(CaracteristicsGetCell, ListAndGridAttached)
{
    const CasGetCell& c = GetParam();
    caracteristics* fenetre = MontrePoint();
    std::shared_ptr<CCellule> cellule;
    if (c.cellule && c.forme) {
        cellule = point;
    } else if (c.cellule) {
        cellule = std::make_shared<CCelText>();
        cellule->Constructor();
    }
    Services::CaracteristiquesGetCell(cellule, c.tableau ? grille : nullptr);
    EXPECT_EQ(fenetre->ListeCaract->rowCount(), c.rangees);
    EXPECT_EQ(fenetre->Lignes().Count(), c.rangees);
    EXPECT_EQ(fenetre->pTableau != nullptr, c.tableau);

    fenetre->Event_MenuBarSelected();
    const std::vector<std::string> attendu =
        c.tableau ? std::vector<std::string>{"OptionsGraphique", "OptionsCalcul"} : std::vector<std::string>{};
    EXPECT_EQ(actives, attendu);
}

INSTANTIATE_TEST_SUITE_P(Etats, CaracteristicsGetCell,
                         ::testing::Values(CasGetCell{"Forme", true, true, true, 9},
                                           CasGetCell{"CelluleTexte", true, false, true, 0},
                                           CasGetCell{"AucuneCellule", false, false, true, 0},
                                           CasGetCell{"FenetreFermee", false, false, false, 0}),
                         [](const ::testing::TestParamInfo<CasGetCell>& info) { return std::string(info.param.nom); });

struct CasTouche {
    const char* nom;
    int depuis;
    Qt::Key touche;
    Qt::KeyboardModifiers modifiers;
    int cible;
};

class CaracteristicsTouche : public CaracteristicsTest, public ::testing::WithParamInterface<CasTouche> {};

// The typed text is stored, and editing moves on to a parameter row.
TEST_P(CaracteristicsTouche, StoresThenEditsTheTargetRow)
{
    const CasTouche& c = GetParam();
    MontrePoint();
    const int64_t index = Liste()->item(c.depuis, 2)->text().toLongLong();
    QLineEdit* editeur = Edite(c.depuis);
    ASSERT_NE(editeur, nullptr);
    editeur->selectAll();
    QTest::keyClicks(editeur, "12");
    QTest::keyClick(editeur, c.touche, c.modifiers);
    EXPECT_EQ(point->Texte[static_cast<size_t>(index)], "12");
    EXPECT_EQ(RangeeEditee(), c.cible);
    EXPECT_EQ(Liste()->currentRow(), c.cible);
}

INSTANTIATE_TEST_SUITE_P(
    Touches, CaracteristicsTouche,
    ::testing::Values(CasTouche{"Return", 1, Qt::Key_Return, Qt::NoModifier, 2},
                      CasTouche{"ReturnMajIgnoree", 2, Qt::Key_Return, Qt::ShiftModifier, 3},
                      CasTouche{"EnterSauteRubrique", 4, Qt::Key_Enter, Qt::KeypadModifier, 6},
                      CasTouche{"TabBoucleSurUn", 8, Qt::Key_Tab, Qt::NoModifier, 1},
                      CasTouche{"ReturnBoucleSurUn", 8, Qt::Key_Return, Qt::NoModifier, 1},
                      CasTouche{"MajTab", 3, Qt::Key_Backtab, Qt::ShiftModifier, 2},
                      CasTouche{"MajTabSauteRubrique", 6, Qt::Key_Backtab, Qt::ShiftModifier, 4},
                      CasTouche{"MajTabBoucleSurDerniere", 1, Qt::Key_Backtab, Qt::ShiftModifier, 8}),
    [](const ::testing::TestParamInfo<CasTouche>& info) { return std::string(info.param.nom); });

TEST_F(CaracteristicsTest, OtherKeysStayWithTheEditor)
{
    caracteristics* fenetre = MontrePoint();
    EXPECT_FALSE(fenetre->ListeCaract_CellKeyDown(1, 1, "a"));
    EXPECT_FALSE(fenetre->ListeCaract_CellKeyDown(1, 1, QString(QChar(28))));
    EXPECT_EQ(redessins, 0);
}

// The editor keeps the rules of every text field: no undo or redo, by key or
// by its context menu, and no Return typed as Ctrl+M.
struct CasToucheEditeur {
    const char* nom;
    Qt::Key touche;
    const char* texte;
    Qt::KeyboardModifiers modifiers;
};
void PrintTo(const CasToucheEditeur& c, std::ostream* os) { *os << c.nom; }

class CaracteristicsToucheEditeur : public CaracteristicsTest,
                                    public ::testing::WithParamInterface<CasToucheEditeur> {};

TEST_P(CaracteristicsToucheEditeur, TypedTextStaysAndNothingIsStored)
{
    const CasToucheEditeur& c = GetParam();
    MontrePoint();
    const std::string avant = point->Texte[0];
    QLineEdit* editeur = Edite(1);
    ASSERT_NE(editeur, nullptr);
    editeur->selectAll();
    QTest::keyClicks(editeur, "123");
    QTest::keyClick(editeur, Qt::Key_Backspace);
    // Something to undo and something to redo.
    editeur->undo();
    ASSERT_EQ(editeur->text(), QString("123"));
    QTest::sendKeyEvent(QTest::Click, editeur, c.touche, QString::fromUtf8(c.texte), c.modifiers);
    EXPECT_EQ(editeur->text(), QString("123"));
    EXPECT_EQ(point->Texte[0], avant);
    EXPECT_EQ(RangeeEditee(), 1);
    EXPECT_FALSE(OffreAnnulation(MenuContextuel(editeur)));
}

INSTANTIATE_TEST_SUITE_P(
    Touches, CaracteristicsToucheEditeur,
    ::testing::Values(CasToucheEditeur{"Annuler", Qt::Key_Z, "\x1a", Qt::ControlModifier},
                      CasToucheEditeur{"Retablir", Qt::Key_Z, "\x1a", Qt::ControlModifier | Qt::ShiftModifier},
                      CasToucheEditeur{"CtrlM", Qt::Key_M, "\r", Qt::ControlModifier}),
    [](const auto& info) { return std::string(info.param.nom); });

// The menu's Copy, not the editor's: as in the document's entry field, the
// menu bar has the menu's shortcuts, whether or not it can use them now.
// The editor copies its own text, as any text field does (the menu's copy is
// never usable while this window is active); a shortcut it does not claim
// still reaches the menu bar.
TEST_F(CaracteristicsTest, EditorCopiesItsTextAndLeavesOtherShortcutsToTheMenuBar)
{
    const QKeySequence copier(Qt::CTRL | Qt::Key_C);
    const QKeySequence calcul(Qt::CTRL | Qt::Key_K);
    DefinirRaccourcisMenu([&](const QKeyEvent& e) {
        const QKeySequence touche(e.keyCombination());
        return touche == copier || touche == calcul;
    });
    caracteristics* fenetre = MontrePoint();
    fenetre->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre));
    int calculs = 0;
    auto* action = new QAction(fenetre);
    action->setShortcut(calcul);
    action->setShortcutContext(Qt::ApplicationShortcut);
    fenetre->addAction(action);
    QObject::connect(action, &QAction::triggered, [&] { ++calculs; });
    QApplication::clipboard()->setText("avant");
    QLineEdit* editeur = Edite(1);
    ASSERT_NE(editeur, nullptr);
    editeur->setText("123");
    editeur->selectAll();
    QTest::keyClick(editeur, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(editeur, Qt::Key_K, Qt::ControlModifier);
    DefinirRaccourcisMenu(nullptr);
    EXPECT_EQ(QApplication::clipboard()->text(), QString("123"));
    EXPECT_EQ(calculs, 1);
}

struct CasSaisie {
    const char* nom;
    std::string avant;
    std::string tape;
    bool stocke;
};

class CaracteristicsSaisie : public CaracteristicsTest, public ::testing::WithParamInterface<CasSaisie> {};

// Only a real change is stored, marks the document and recalculates (which
// redraws the grid); the same text, in any letter case, does nothing.
TEST_P(CaracteristicsSaisie, StoresOnlyARealChange)
{
    const CasSaisie& c = GetParam();
    point->Texte[1] = c.avant;
    MontrePoint();
    QLineEdit* editeur = Edite(2);
    ASSERT_NE(editeur, nullptr);
    editeur->setText(QString::fromStdString(c.tape));
    QTest::keyClick(editeur, Qt::Key_Return);
    EXPECT_EQ(point->Texte[1], c.stocke ? c.tape : c.avant);
    EXPECT_EQ(grille->Modif, c.stocke);
    EXPECT_EQ(redessins > 0, c.stocke);
    if (c.stocke) {
        EXPECT_EQ(point->ValNum[1], 5.0);
        EXPECT_TRUE(point->bCalcul);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Saisies, CaracteristicsSaisie,
    ::testing::Values(CasSaisie{"Formule", "0", "2+3", true}, CasSaisie{"Egal", "2+3", "2+3", false},
                      CasSaisie{"CasseSeule", "abs(-5)", "ABS(-5)", false},
                      CasSaisie{"FormuleAvecEgal", "0", "=10/2", true}),
    [](const ::testing::TestParamInfo<CasSaisie>& info) { return std::string(info.param.nom); });

TEST_F(CaracteristicsTest, LongTextIsCutAtACharacterWithinARecord)
{
    MontrePoint();
    QLineEdit* editeur = Edite(1);
    ASSERT_NE(editeur, nullptr);
    editeur->setMaxLength(1000);
    editeur->setText(QString(200, QChar(0xE9)));   // 400 bytes of UTF-8
    QTest::keyClick(editeur, Qt::Key_Return);
    std::string attendu;
    for (int i = 0; i < 127; ++i)
        attendu += "\xC3\xA9";
    EXPECT_EQ(point->Texte[0], attendu);
    EXPECT_TRUE(grille->Modif);

    // The same long text again stores nothing new and shows what is kept.
    editeur = Edite(1);
    ASSERT_NE(editeur, nullptr);
    editeur->setMaxLength(1000);
    editeur->setText(QString(200, QChar(0xE9)));
    QTest::keyClick(editeur, Qt::Key_Return);
    EXPECT_EQ(point->Texte[0], attendu);
    EXPECT_EQ(Texte(1, 1).toStdString(), attendu);
}

// Filling and emptying the list must not read back what it shows: an editor
// left open with typed text is dropped, not stored into the next cell.
TEST_F(CaracteristicsTest, FillingAndEmptyingWriteNothing)
{
    const std::vector<std::string> avant = point->Texte;
    MontrePoint();
    QLineEdit* editeur = Edite(1);
    ASSERT_NE(editeur, nullptr);
    editeur->setText("99");
    auto autre = std::make_shared<CCelPt>();
    autre->Constructor();
    const std::vector<std::string> autreAvant = autre->Texte;
    Services::CaracteristiquesGetCell(autre, grille);
    QCoreApplication::processEvents();
    Services::CaracteristiquesGetCell(nullptr, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(point->Texte, avant);
    EXPECT_EQ(autre->Texte, autreAvant);
    EXPECT_FALSE(grille->Modif);
    EXPECT_EQ(redessins, 0);
}

TEST_F(CaracteristicsTest, EditEventsOnHeadingOrWithoutCell)
{
    caracteristics* fenetre = MontrePoint();
    fenetre->ListeCaract->item(5, 1)->setText("1");
    fenetre->ModifCaracteristique(5, 1);
    EXPECT_FALSE(grille->Modif);

    // The list is left showing rows of a cell no longer held.
    fenetre->myCell.reset();
    fenetre->ModifCaracteristique(1, 1);
    EXPECT_EQ(fenetre->ListeCaract->rowCount(), 0);
    EXPECT_FALSE(grille->Modif);
    EXPECT_EQ(redessins, 0);
}

TEST_F(CaracteristicsTest, PlacedFromAndStoresItsGeometry)
{
    Geometries().CaractLeft = 300;
    Geometries().CaractTop = 70;
    Geometries().CaractHeight = 320;
    Geometries().CaractWidth = 280;
    caracteristics* fenetre = MontrePoint();
    EXPECT_EQ(fenetre->geometry().size(), QSize(280, 320));
    EXPECT_EQ(fenetre->pos(), QPoint(300, 70));

    fenetre->move(310, 90);
    fenetre->resize(400, 450);
    EXPECT_TRUE(fenetre->close());
    const Geometrie& g = Geometries();
    EXPECT_EQ(g.CaractLeft, 310);
    EXPECT_EQ(g.CaractTop, 90);
    EXPECT_EQ(g.CaractHeight, 450);
    EXPECT_EQ(g.CaractWidth, 400);
    // The other kinds of window keep theirs.
    EXPECT_EQ(g.FenetreLeft, Geometrie{}.FenetreLeft);
    EXPECT_EQ(g.GraphWidth, Geometrie{}.GraphWidth);

    // The next use makes a new window, empty and detached, where this one was.
    EXPECT_EQ(caracteristics::Ouverte(), nullptr);
    caracteristics* suivante = caracteristics::Instance();
    EXPECT_TRUE(suivante->isVisible());
    EXPECT_EQ(suivante->ListeCaract->rowCount(), 0);
    EXPECT_EQ(suivante->pTableau, nullptr);
    EXPECT_EQ(suivante->pos(), QPoint(310, 90));
}

TEST_F(CaracteristicsTest, MenuCommandsActOnTheAttachedGrid)
{
    caracteristics* fenetre = MontrePoint();
    EXPECT_TRUE(fenetre->AMenuHandler("OptionsCalcul"));
    EXPECT_TRUE(fenetre->AMenuHandler("OptionsGraphique"));

    point->Texte[0] = "4*2";
    EXPECT_TRUE(fenetre->MenuAction("OptionsCalcul"));
    EXPECT_EQ(point->ValNum[0], 8.0);
    EXPECT_EQ(redessins, 1);

    // A new 3D window each time, on the grid, kept by nobody.
    EXPECT_TRUE(fenetre->MenuAction("OptionsGraphique"));
    EXPECT_TRUE(fenetre->MenuAction("OptionsGraphique"));
    const std::vector<WindGraph3D*> graphes = FenetresGraph();
    ASSERT_EQ(graphes.size(), 2u);
    for (WindGraph3D* g : graphes)
        EXPECT_EQ(g->oTableau, grille);
    EXPECT_EQ(grille->Xmaxi, 8.0);
}

TEST_F(CaracteristicsTest, MenuCommandsWithoutGridDoNothing)
{
    caracteristics* fenetre = caracteristics::Instance();
    EXPECT_TRUE(fenetre->_OptionsCalcul_Action());
    EXPECT_TRUE(fenetre->_OptionsGraphique_Action());
    EXPECT_TRUE(FenetresGraph().empty());
    EXPECT_EQ(redessins, 0);
}

// Both 3D windows on the grid, which no document window keeps, show the
// changed point at once: the user need not click them.
TEST_F(CaracteristicsTest, ParameterChangeRedrawsEvery3DWindowOnTheGrid)
{
    // Beside the origin, where the fitted camera stands.
    point->Texte[0] = "10";
    grille->CalculCell(1, 1);
    caracteristics* fenetre = MontrePoint();
    ASSERT_TRUE(fenetre->MenuAction("OptionsGraphique"));
    ASSERT_TRUE(fenetre->MenuAction("OptionsGraphique"));
    const std::vector<WindGraph3D*> graphes = FenetresGraph();
    ASSERT_EQ(graphes.size(), 2u);
    std::vector<int64_t> images, points;
    for (WindGraph3D* g : graphes) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(g));
        ASSERT_TRUE(AttendImage(*g, 0));
    }
    QTest::qWait(100);
    for (WindGraph3D* g : graphes) {
        images.push_back(g->Surface->NbImages());
        points.push_back(Compte(ImageMontree(*g)).couleurs);
        ASSERT_GT(points.back(), 0);
    }

    QLineEdit* rayon = Edite(4);
    ASSERT_NE(rayon, nullptr);
    rayon->setText("40");
    QTest::keyClick(rayon, Qt::Key_Return);
    ASSERT_EQ(point->ValNum[3], 40.0);

    for (size_t i = 0; i < graphes.size(); ++i) {
        EXPECT_TRUE(AttendImage(*graphes[i], images[i])) << i;
        EXPECT_GT(Compte(ImageMontree(*graphes[i])).couleurs, 20 * points[i]) << i;
    }
}
