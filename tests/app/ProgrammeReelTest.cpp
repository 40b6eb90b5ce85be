// The real program, started in a process of its own as a user starts it.
#include "model/CCellule.h"
#include "model/CTableau.h"
#include "model/RegistreCellules.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <utility>

#include <sys/stat.h>

#include "tests/support/ProgrammeReel.h"

namespace {

bool EstTube(const QString& chemin)
{
    struct stat etat {};
    return ::lstat(QFile::encodeName(chemin).constData(), &etat) == 0 && S_ISFIFO(etat.st_mode);
}

} // namespace

// A FIFO that nobody writes, named on the command line and standing where the
// preferences file goes, must not keep the program from showing its frame, nor
// from quitting; the FIFO stays as it was.
TEST(ProgrammeReel, StartsAndQuitsWithFifosForItsDocumentAndItsPreferences)
{
    QTemporaryDir maison;
    ASSERT_TRUE(maison.isValid());
    ASSERT_TRUE(QDir(maison.path()).mkpath(".config"));
    const QString preferences = maison.filePath(".config/Tridalo prefs");
    const QString document = maison.filePath("tube.trd");
    for (const QString& tube : {preferences, document})
        ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);

    Affichage x(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_TRUE(x);
    QProcess programme;
    ASSERT_TRUE(Demarre(programme, EnvironnementDe(maison.path()), QStringLiteral(TRIDALO_PROGRAMME), {document}));

    const Window cadre = AttendFenetre(x.get(), programme.processId(), "Tridalo PC", 20000);
    ASSERT_TRUE(cadre) << "no frame shown: the program is stuck";
    // Its error about the document stands beside it by now; the frame's close
    // box quits the program, which writes its preferences on the way.
    QTest::qWait(500);
    DemandeFermeture(x.get(), cadre);
    EXPECT_TRUE(programme.waitForFinished(20000)) << "the program did not quit";
    EXPECT_EQ(programme.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programme.exitCode(), 0);
    EXPECT_TRUE(EstTube(preferences));
    EXPECT_TRUE(EstTube(document));
}

namespace {

struct CasAltReel {
    const char* nom;
    bool molette;   // first a zoom: Alt held, a wheel step up, Alt released
    bool fleche;    // then Alt+Left, otherwise Alt pressed and released alone
    bool tourne;    // the scene turned at that second gesture
    bool menu;      // and a Down that follows opens a menu
};
void PrintTo(const CasAltReel& c, std::ostream* os) { *os << c.nom; }

// Where the 3D window stands in the frame's document area, by the preferences
// file, and a point and a rectangle of its surface in the frame.
constexpr int kGraphique[4] = {0, 0, 560, 700};   // left, top, height, width
const QPoint kPointSurface(380, 320);
const QRect kRegionSurface(150, 120, 460, 400);

} // namespace

// The real program on a document of one box, its 3D window open and holding
// the keyboard, driven through the X server; no window manager takes Alt
// with the wheel for itself.
class ProgrammeReelAlt : public ::testing::TestWithParam<CasAltReel> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maison.isValid());
        ASSERT_TRUE(QDir(maison.path()).mkpath(".config"));
        // The document and characteristics windows where they open by default.
        std::ofstream(QFile::encodeName(maison.filePath(".config/Tridalo prefs")).toStdString())
            << "-200\n20\n60\n418\n418\n"
            << kGraphique[0] << "\n" << kGraphique[1] << "\n" << kGraphique[2] << "\n" << kGraphique[3] << "\n"
            << "440\n60\n418\n360\n";
        const QString document = maison.filePath("boite.trd");
        CTableau tableau;
        tableau.InitTableau(1, 1, 20, 80);
        tableau.SetData(0, 0, RegistreCellules::Creer(kCelCube));
        std::ofstream fichier(QFile::encodeName(document).toStdString(), std::ios::binary);
        ASSERT_TRUE(tableau.SaveTableau(fichier));
        fichier.close();

        ASSERT_TRUE(x);
        int evenement = 0, erreur = 0, majeure = 0, mineure = 0;
        ASSERT_TRUE(XTestQueryExtension(x.get(), &evenement, &erreur, &majeure, &mineure));
        ASSERT_TRUE(
            Demarre(programme, EnvironnementDe(maison.path()), QStringLiteral(TRIDALO_PROGRAMME), {document}));
        const qint64 pid = programme.processId();
        cadre = AttendFenetre(x.get(), pid, "Tridalo PC", 20000);
        ASSERT_TRUE(cadre) << "no frame shown";
        XWindowAttributes attributs{};
        ASSERT_TRUE(XGetWindowAttributes(x.get(), cadre, &attributs));
        ASSERT_TRUE(QRect(0, 0, attributs.width, attributs.height).contains(kRegionSurface))
            << "a frame of " << attributs.width << "x" << attributs.height << ": the screen is too small";

        // The keys then reach the frame, where the pointer is.
        FermeFenetresDuDemarrage(x.get(), pid, 10000);
        int pointX = 0, pointY = 0;
        Window enfant = 0;
        ASSERT_TRUE(XTranslateCoordinates(x.get(), cadre, DefaultRootWindow(x.get()), kPointSurface.x(),
                                          kPointSurface.y(), &pointX, &pointY, &enfant));
        XTestFakeMotionEvent(x.get(), -1, pointX, pointY, CurrentTime);
        XSetInputFocus(x.get(), cadre, RevertToParent, CurrentTime);
        XFlush(x.get());
        QTest::qWait(300);

        const QImage sansGraphique = Stable();
        Touche(x.get(), XK_Control_L, true);
        Frappe(x.get(), XK_g);
        Touche(x.get(), XK_Control_L, false);
        ASSERT_TRUE(Change(sansGraphique, 5000)) << "no 3D window opened";
        // A click without a move turns nothing, and gives the window the keys.
        Bouton(x.get(), 1);
        QTest::qWait(300);
    }

    void TearDown() override
    {
        if (x && cadre) {
            Frappe(x.get(), XK_Escape);
            Frappe(x.get(), XK_Escape);
            QTest::qWait(200);
            DemandeFermeture(x.get(), cadre);
        }
        if (programme.state() != QProcess::NotRunning && !programme.waitForFinished(10000)) {
            programme.kill();
            programme.waitForFinished();
        }
    }

    QImage Region() { return ImageDe(x.get(), cadre, kRegionSurface); }

    // The region once two looks 200 ms apart find it the same.
    QImage Stable()
    {
        QImage avant = Region();
        QElapsedTimer attente;
        attente.start();
        while (attente.elapsed() < 5000) {
            QTest::qWait(200);
            QImage maintenant = Region();
            if (maintenant == avant)
                break;
            avant = std::move(maintenant);
        }
        return avant;
    }

    // Whether the region comes to differ from avant within ms.
    bool Change(const QImage& avant, int ms)
    {
        QElapsedTimer attente;
        attente.start();
        do {
            QTest::qWait(50);
            if (Region() != avant)
                return true;
        } while (attente.elapsed() < ms);
        return false;
    }

    bool AttendMenu(int ms)
    {
        QElapsedTimer attente;
        attente.start();
        do {
            QTest::qWait(50);
            if (MenuOuvert(x.get(), programme.processId()))
                return true;
        } while (attente.elapsed() < ms);
        return false;
    }

    QTemporaryDir maison;
    Affichage x{XOpenDisplay(nullptr), XCloseDisplay};
    QProcess programme;
    Window cadre = 0;
};

// After a zoom by Alt and the wheel, the release of Alt leaves the keys with
// the 3D window: Alt+Left turns the scene, and no menu takes the next Down.
// An Alt pressed and released alone, zoom or not before it, hands the keys to
// the menu bar: the Down opens its first menu.
TEST_P(ProgrammeReelAlt, AltWithTheWheelKeepsTheKeysAndAltAloneGivesThemToTheMenuBar)
{
    const CasAltReel& c = GetParam();
    QImage avant = Stable();
    if (c.molette) {
        Touche(x.get(), XK_Alt_L, true);
        Bouton(x.get(), 4);
        Touche(x.get(), XK_Alt_L, false);
        ASSERT_TRUE(Change(avant, 3000)) << "the wheel did not zoom";
        avant = Stable();
    }
    Touche(x.get(), XK_Alt_L, true);
    if (c.fleche)
        Frappe(x.get(), XK_Left);
    Touche(x.get(), XK_Alt_L, false);
    EXPECT_EQ(Change(avant, c.tourne ? 3000 : 1000), c.tourne);
    EXPECT_FALSE(MenuOuvert(x.get(), programme.processId()));
    Frappe(x.get(), XK_Down);
    EXPECT_EQ(AttendMenu(c.menu ? 3000 : 1000), c.menu);
}

INSTANTIATE_TEST_SUITE_P(Gestes, ProgrammeReelAlt,
                         ::testing::Values(CasAltReel{"AltLeft", false, true, true, false},
                                           CasAltReel{"ZoomThenAltLeft", true, true, true, false},
                                           CasAltReel{"AltAlone", false, false, false, true},
                                           CasAltReel{"ZoomThenAltAlone", true, false, false, true}),
                         [](const auto& info) { return info.param.nom; });
