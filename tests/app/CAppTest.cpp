/*
 * Drives the application object through start-up, new and opened documents, refused or cancelled
 * opens, window geometry and quitting, and checks the windows, grids and preferences that result.
 * Each test swaps the file chooser for one that returns the fixture's chosen path. Files are
 * written into a temporary folder from bytes built with Octets. After each test, every document,
 * about box and the error window are closed and the preferences file is removed, so no test sees
 * another's windows or stored geometry.
 */
#include "app/CApp.h"

#include "commun/Geometrie.h"
#include "commun/Preferences.h"
#include "dialogs/DialAbout.h"
#include "dialogs/ErreurWindow.h"
#include "model/CTableau.h"
#include "view3d/WindGraph3D.h"
#include "model/TextesNommes.h"
#include "tests/support/DocumentsOuverts.h"
#include "tests/support/Octets.h"
#include "window/CTableauVue.h"
#include "window/CTitreCol.h"
#include "window/CTitreRangees.h"
#include "window/Fenetre1.h"
#include "window/SaisieTextField.h"

#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>
#include <vector>

namespace {

// Only visible about boxes among the top-level widgets count, so a closed or hidden one drops out
// of the result.
std::vector<DialAbout*> AboutOuverts()
{
    std::vector<DialAbout*> ouverts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<DialAbout*>(w); a && a->isVisible())
            ouverts.push_back(a);
    return ouverts;
}

// After closing, posted events are run and deferred deletions flushed, so windows removed with
// deleteLater are gone before the next test counts documents or top-level widgets.
void FermeTout()
{
    App().ZoneDocuments()->closeAllSubWindows();
    for (DialAbout* a : AboutOuverts())
        a->close();
    ErreurWindow::Instance()->hide();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class CAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With no preferences file, geometry falls back to the defaults, which the first test
        // checks.
        QFile::remove(CApp::CheminPreferences());
        Geometries() = Geometrie{};
        // Every later Fichier > Ouvrir opens whatever path the test put in choix. An empty choix
        // behaves as a cancelled chooser.
        App().ChoixFichierOuvrir = [this] { return choix; };
        App().Frame()->show();
        // A temporary folder that could not be made aborts the test before any file is written to
        // it.
        ASSERT_TRUE(dossier.isValid());
    }
    void TearDown() override
    {
        FermeTout();
        QFile::remove(CApp::CheminPreferences());
    }

    // Writes the bytes to a file of that name in the temporary folder and returns its full path. A
    // failed open is recorded as a test failure but does not stop the test.
    QString Ecrit(const char* nom, const std::string& octets)
    {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets.data(), static_cast<qint64>(octets.size()));
        return chemin;
    }
    // The text currently shown by the error window's label, which the tests search for a fragment
    // of the expected message.
    static QString Erreur() { return ErreurWindow::Instance()->STerreur->text(); }

    // Removed with its files when the fixture is destroyed.
    QTemporaryDir dossier;
    // Path returned by the replaced file chooser.
    QString choix;
};

TEST_F(CAppTest, StartsMaximisedWithTwoAboutWindowsOfWhichTheSplashCloses)
{
    App().Demarre({});
    EXPECT_EQ(App().Frame()->windowTitle(), "Tridalo PC");
    EXPECT_TRUE(App().Frame()->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_TRUE(Documents().empty());
    ASSERT_EQ(AboutOuverts().size(), 2u);
    int splashes = 0;
    for (DialAbout* a : AboutOuverts())
        splashes += a->Temporisation ? 1 : 0;
    EXPECT_EQ(splashes, 1);
    // The splash's two seconds, and no more than a little beyond.
    QTRY_COMPARE_WITH_TIMEOUT(AboutOuverts().size(), size_t{1}, 3000);
    EXPECT_FALSE(AboutOuverts().front()->Temporisation);
    EXPECT_EQ(Geometries(), Geometrie{});   // no preferences file: the defaults
}

TEST_F(CAppTest, NewDocumentIsAnEmptyDefaultGridWithA1Selected)
{
    // The new document's frame takes its position from these stored values, as the last check
    // shows.
    Geometries().FenetreLeft = 30;
    Geometries().FenetreTop = 70;
    Fenetre1* f = App().Event_DocumentCreated();
    ASSERT_EQ(Documents(), std::vector<Fenetre1*>{f});
    EXPECT_EQ(f->windowTitle(), "Sans Titre");
    EXPECT_TRUE(f->myFolderItem.isEmpty());
    const CTableau& t = f->Tableau();
    // A new document gets 500 rows and 50 columns. xCell and yCell start at 1, which is A1.
    EXPECT_EQ(t.NbRangees, 500);
    EXPECT_EQ(t.NbColonnes, 50);
    EXPECT_EQ(t.xCell, 1);
    EXPECT_EQ(t.yCell, 1);
    EXPECT_FALSE(t.Modif);
    EXPECT_EQ(f->parentWidget()->pos(), QPoint(30, 70));   // its sub-window's frame
}

TEST_F(CAppTest, OpenReadsTheFileRecalculatesAndSizesTheWindowFromIt)
{
    // 3 rows of 10 columns 100 pixels wide: A1 holds 4, B1 the formula =A1*2.
    Octets o;
    // Header: 3 rows, 10 columns, rows 25 pixels high, columns 100 pixels wide. Then the first two
    // of the 30 slots are filled.
    o.Entete(3, 10, 25, 100).Nombre("4", 0).Nombre("=A1*2", 0);
    // One empty slot for each of the other 28 cells, indices 2 to 29, so all 3 × 10 = 30 are
    // present.
    for (int i = 2; i < 30; ++i)
        o.Int32(0);
    o.Options(1, 1, 1, 1, 0);
    choix = Ecrit("essai.trd", o.s);

    // Goes through the replaced chooser, which returns the file just written.
    App()._FichierOuvrir_Action();
    ASSERT_EQ(Documents().size(), 1u);
    Fenetre1* f = Documents().front();
    EXPECT_EQ(f->windowTitle(), "essai.trd");
    EXPECT_EQ(f->myFolderItem, QFileInfo(choix).absoluteFilePath());
    const CTableau& t = f->Tableau();
    EXPECT_EQ(t.NbColonnes, 10);
    // Data is zero-based: row 0, column 1 is B1, and =A1*2 with A1 = 4 gives 8.
    EXPECT_EQ(t.Data(0, 1)->GetValNum(0), 8.0);   // recalculated before first use
    EXPECT_EQ(f->Saisie()->text(), "4");          // A1 selected and shown
    EXPECT_EQ(f->TitreCol()->NbColonnes, 10);
    EXPECT_EQ(f->TitreCol()->LargColonnes, 100);
    EXPECT_EQ(f->TitreRangees()->HautRangees, 25);
    // The content is 10 columns × 100 pixels = 1000 wide. With a view 600 wide, for example, the
    // maximum is 400 and a page step is 600.
    const int largeur = f->TableauVue()->width();
    EXPECT_EQ(f->ScrollBarHori()->maximum(), std::max(0, 1000 - largeur));
    EXPECT_EQ(f->ScrollBarHori()->pageStep(), largeur);
    EXPECT_EQ(f->ScrollBarHori()->singleStep(), 10);
}

// A file that was refused or read in part never becomes the window's file,
// so no save can overwrite it; a file of which no cell was read, or that
// cannot be read at all, leaves no window over the document in front.
struct CasOuverture {
    // File name, written in the temporary folder. It also gives the test's name.
    const char* nom;
    // When false, the path is given to the chooser but no file is written there.
    bool existe;
    std::string octets;
    // Whether a second, untitled window must remain after the error.
    bool fenetre;
    const char* erreur;       // what the error window shows, in part
};

class CAppOuvertureTest : public CAppTest, public ::testing::WithParamInterface<CasOuverture> {};

// A document is created first so that, when no window appears, the check can be that this one is
// still the active sub-window.
TEST_P(CAppOuvertureTest, FilesOfWhichNoCellWasReadLeaveNoWindowPartReadOnesStayUntitled)
{
    const CasOuverture& c = GetParam();
    Fenetre1* devant = App().Event_DocumentCreated();
    choix = c.existe ? Ecrit(c.nom, c.octets) : dossier.filePath(c.nom);
    App()._FichierOuvrir_Action();
    // Lets the error window and any activation change take effect before counting.
    QApplication::processEvents();
    ASSERT_EQ(Documents().size(), c.fenetre ? 2u : 1u);
    if (c.fenetre) {
        EXPECT_EQ(Documents().back()->windowTitle(), "Sans Titre");
        EXPECT_TRUE(Documents().back()->myFolderItem.isEmpty());
    } else {
        EXPECT_EQ(App().ZoneDocuments()->activeSubWindow()->widget(), devant);
    }
    EXPECT_TRUE(ErreurWindow::Instance()->isVisible());
    EXPECT_TRUE(Erreur().contains(QString::fromUtf8(c.erreur))) << Erreur().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fichiers, CAppOuvertureTest, ::testing::Values(
    CasOuverture{"nouveau.trd", true, Octets().Int32(-300).Int32(1).Int32(1).Int32(20).Int32(80).s, false,
                 "trop ancienne"},
    CasOuverture{"texte.trd", true, "Ceci est un texte, pas un document.\n", false, "Une erreur s'est produite."},
    CasOuverture{"vide.trd", true, "", false, "Une erreur s'est produite."},
    CasOuverture{"entete-coupe.trd", true, Octets().Int32(-210).Int32(2).s, false, "Une erreur s'est produite."},
    CasOuverture{"tailles-nulles.trd", true, Octets().Entete(0, 5).s, false, "Une erreur s'est produite."},
    // Few bytes a slot, but more slots than a document may have.
    CasOuverture{"grand.trd", true,
                 Octets().Entete(1001, 1000).s + std::string(4 * 1001 * 1000, '\0') + Octets().Options(1, 1, 1, 1, 1).s,
                 false, "1001000 cases"},
    CasOuverture{"code-inconnu.trd", true, Octets().Entete(1, 2).Int32(3).Int32(0).Options(1, 1, 1, 1, 1).s, false,
                 "Une erreur s'est produite."},
    CasOuverture{"absent.trd", false, "", false, "« absent.trd » : aucun fichier ou dossier de ce nom"},
    // A cell was read before the file ended: the user sees what there is.
    CasOuverture{"coupe.trd", true, Octets().Entete(2, 2).Nombre("1", 1).s, true, "Une erreur s'est produite."}),
    [](const auto& info) {
        // Keeps only letters and digits before the first dot, since test names cannot hold other
        // characters. For example, "entete-coupe.trd" becomes "entetecoupe".
        std::string nom;
        for (const char* p = info.param.nom; *p && *p != '.'; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                nom += *p;
        return nom;
    });

// A refused Fichier > Ouvrir used to leave the document opened before the one
// in front active once its error was acknowledged: the next entry and the
// next save went to a document the user was not looking at.
struct CasRefus {
    const char* name;
    bool existe;   // else the file is missing and nothing is read
};

class CAppRefusTest : public CAppTest, public ::testing::WithParamInterface<CasRefus> {};

TEST_P(CAppRefusTest, TheDocumentInFrontStaysActiveAndTakesTheNextEntry)
{
    // A one-cell document whose A1 holds 7, so a later change to either copy can be detected.
    const std::string document = Octets().Entete(1, 1).Nombre("7", 0).Options(1, 1, 1, 1, 1).s;
    // The frame must be the active window before focus can move into a document inside it.
    App().Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(App().Frame()));
    choix = Ecrit("a.trd", document);
    Fenetre1* a = App().Event_DocumentOpened(choix);
    choix = Ecrit("b.trd", document);
    Fenetre1* b = App().Event_DocumentOpened(choix);
    ASSERT_TRUE(a && b);
    // Opening b should leave the keyboard focus inside it before the refused open is tried.
    QTRY_VERIFY(b->isAncestorOf(QApplication::focusWidget()));

    choix = GetParam().existe ? Ecrit("texte.trd", "Ceci est un texte, pas un document.\n") : dossier.filePath("manquant.trd");
    App()._FichierOuvrir_Action();
    ErreurWindow* erreur = ErreurWindow::Instance();
    ASSERT_TRUE(erreur->isVisible());
    // Dismisses the error the way the user would, with the window's button.
    QTest::mouseClick(erreur->PushButton1, Qt::LeftButton);
    ASSERT_FALSE(erreur->isVisible());
    QTRY_VERIFY(QApplication::activeWindow() == App().Frame());

    EXPECT_EQ(Documents(), (std::vector<Fenetre1*>{a, b}));
    EXPECT_EQ(App().ZoneDocuments()->activeSubWindow(), b->parentWidget());
    EXPECT_EQ(App().CibleActive(), b);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(b->isAncestorOf(focus)) << (focus ? focus->objectName().toStdString() : "no focus");
    // Typed into whichever widget holds the focus. Return validates the entry, so only the active
    // document should change.
    QTest::keyClicks(focus, "42");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(b->Tableau().Modif);
    EXPECT_NE(b->Tableau().Data(0, 0)->GetValNum(0), 7.0);
    EXPECT_FALSE(a->Tableau().Modif);
    EXPECT_EQ(a->Tableau().Data(0, 0)->GetValNum(0), 7.0);
}

INSTANTIATE_TEST_SUITE_P(Ouvertures, CAppRefusTest,
                         ::testing::Values(CasRefus{"TextFileReadThenRefused", true},
                                           CasRefus{"MissingFile", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Larger than any document, refused before a byte of it is read.
TEST_F(CAppTest, FileTooLargeForADocumentLeavesNoWindow)
{
    choix = dossier.filePath("enorme.trd");
    QFile f(choix);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte more than 128 MiB.
    ASSERT_TRUE(f.resize(qint64{128} * 1024 * 1024 + 1));   // sparse: no disk used
    f.close();
    App()._FichierOuvrir_Action();
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(Erreur().contains("enorme.trd")) << Erreur().toStdString();
    EXPECT_TRUE(Erreur().contains("volumineux")) << Erreur().toStdString();
}

TEST_F(CAppTest, CancelledOpenDoesNothing)
{
    choix.clear();
    // An empty path from the chooser makes the action return false and open nothing.
    EXPECT_FALSE(App()._FichierOuvrir_Action());
    EXPECT_TRUE(Documents().empty());
}

TEST_F(CAppTest, FileOnTheCommandLineOpensAsFileOpen)
{
    const QString chemin = Ecrit("ligne.trd", Octets().Entete(1, 1).Nombre("7", 0).Options(1, 1, 1, 1, 1).s);
    // A path passed at start-up goes through the same reading as Fichier > Ouvrir.
    App().Demarre({chemin});
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Documents().front()->windowTitle(), "ligne.trd");
    EXPECT_EQ(Documents().front()->Tableau().Data(0, 0)->GetValNum(0), 7.0);
}

TEST_F(CAppTest, ADocumentWindowReopensExactlyWhereTheLastOneClosed)
{
    Fenetre1* f = App().Event_DocumentCreated();
    QWidget* cadre = f->parentWidget();
    cadre->setGeometry(55, 66, 500, 450);
    cadre->close();
    // Lets the close run, and with it the storing of the frame's last geometry.
    QApplication::processEvents();
    EXPECT_EQ(Geometries().FenetreLeft, 55);
    EXPECT_EQ(Geometries().FenetreTop, 66);
    EXPECT_EQ(Geometries().FenetreWidth, 500);
    EXPECT_EQ(Geometries().FenetreHeight, 450);

    Fenetre1* g = App().Event_DocumentCreated();
    EXPECT_EQ(g->parentWidget()->geometry(), QRect(55, 66, 500, 450));
}

TEST_F(CAppTest, QuitClosesEveryWindowThenWritesThePreferences)
{
    Fenetre1* f = App().Event_DocumentCreated();
    f->parentWidget()->setGeometry(15, 75, 600, 500);
    // True only when every window accepted to close.
    ASSERT_TRUE(App().Quitte());
    EXPECT_TRUE(Documents().empty());
    QFile prefs(CApp::CheminPreferences());
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    // The whole file is compared as text, so any change to the order or number of stored values
    // fails here.
    EXPECT_EQ(prefs.readAll().toStdString(),
              "-200\n15\n75\n500\n600\n80\n60\n380\n459\n440\n60\n418\n360\n");

    // The next start reads them back.
    Geometries() = Geometrie{};
    // Reads the file written above back into the geometry just reset.
    App().ReadPrefs();
    EXPECT_EQ(Geometries().FenetreLeft, 15);
    EXPECT_EQ(Geometries().FenetreWidth, 600);
}

// A window that keeps itself open stops the quit: the application goes on,
// the windows left are as they were, and no preferences are written.
TEST_F(CAppTest, QuitStopsWhenAWindowStaysOpen)
{
    class Tetu : public QWidget {
    protected:
        // Refuses every close, as a window that stays open would.
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    App().Event_DocumentCreated();
    // Added straight to the document area rather than as a Fenetre1, so Documents() never lists
    // it.
    QMdiSubWindow* tetu = App().ZoneDocuments()->addSubWindow(new Tetu);
    tetu->show();
    Fenetre1* apres = App().Event_DocumentCreated();
    // Marked modified so the last checks can show that quitting left it as it was.
    apres->Tableau().Modif = true;

    EXPECT_FALSE(App().Quitte());
    EXPECT_FALSE(QFile::exists(CApp::CheminPreferences()));
    // The document created before the stubborn window was closed, and the one after it was not
    // reached, so closing stops at the first refusal.
    ASSERT_EQ(Documents(), std::vector<Fenetre1*>{apres});
    EXPECT_TRUE(apres->Tableau().Modif);
    // Deleted here because closing every sub-window after the test would again be refused by it.
    delete tetu;
}

// The frame's area activates a new 3D window as it opens, before the opener
// attaches the grid; the view is still fitted to that grid.
TEST_F(CAppTest, GraphiqueFitsTheNewWindowToTheGrid)
{
    App().Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(App().Frame()));
    Fenetre1* f = App().Event_DocumentCreated();
    // A new cube gives the grid a volume for the 3D view to be fitted to.
    f->_CellulesNouveauCube_Action();
    f->_OptionsGraphique_Action();
    ASSERT_FALSE(f->oWindGraph3D.isNull());
    // Runs the activation the area posts as the window opens.
    QApplication::processEvents();
    EXPECT_LT(f->oWindGraph3D->Z0_recentrage, 0);
    // The view is centred across the grid: X0 is minus the midpoint of Xmini and Xmaxi.
    EXPECT_EQ(f->oWindGraph3D->X0_recentrage, -(f->Tableau().Xmini + f->Tableau().Xmaxi) / 2);
}
