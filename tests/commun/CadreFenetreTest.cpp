#include "commun/CadreFenetre.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace {

// A window placed from stored values: where it is asked to stand, and where
// it must end up given the room it has (0 stands for the room's own size).
struct CasPlace {
    const char* nom;
    int64_t left, top, height, width;
    int x, y, hauteur, largeur;
};
void PrintTo(const CasPlace& c, std::ostream* os) { *os << c.nom; }

constexpr int kPrise = 40;
constexpr int kPleine = 0;

// Where a window may stand: the area for a sub-window, the screen otherwise.
QRect Attendu(const CasPlace& c, const QRect& salle)
{
    const int largeur = c.largeur == kPleine ? salle.width() : c.largeur;
    const int hauteur = c.hauteur == kPleine ? salle.height() : c.hauteur;
    int x = c.x, y = c.y;
    if (c.x == INT32_MAX)
        x = salle.right() + 1 - kPrise;
    if (c.y == INT32_MAX)
        y = salle.bottom() + 1 - kPrise;
    if (c.x == INT32_MIN)
        x = salle.left() + kPrise - largeur;
    return QRect(x, y, largeur, hauteur);
}

// INT32_MAX: as far right or down as reach allows; INT32_MIN: as far left.
const CasPlace kCasPlace[] = {
    {"Ordinaire", 30, 70, 300, 320, 30, 70, 300, 320},
    {"TailleImmense", 30, 70, 1000000, 1000000, 30, 70, kPleine, kPleine},
    {"LoinADroiteEtEnBas", 1000000, 1000000, 300, 320, INT32_MAX, INT32_MAX, 300, 320},
    {"LoinAGauche", -1000000, 70, 300, 320, INT32_MIN, 70, 300, 320},
    {"AuDessusDuHaut", 30, -5000, 300, 320, 30, 0, 300, 320},
    {"ToutAuMaximum", INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX, INT32_MAX, INT32_MAX, kPleine, kPleine},
};

// A window in a sub-window of an 800 x 600 area that is shown.
class CadreFenetreZone : public ::testing::Test {
protected:
    void SetUp() override
    {
        zone.resize(800, 600);
        zone.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&zone));
        CadreFenetre::DefinirZoneDocuments(&zone);
        fenetre = new QWidget;
        fenetre->setMinimumSize(140, 140);
        CadreFenetre::InsereDansZone(fenetre);
        sousFenetre = qobject_cast<QMdiSubWindow*>(CadreFenetre::Cadre(fenetre));
        ASSERT_TRUE(sousFenetre);
    }
    void TearDown() override { CadreFenetre::DefinirZoneDocuments(nullptr); }

    QMdiArea zone;
    QWidget* fenetre = nullptr;
    QMdiSubWindow* sousFenetre = nullptr;
};

class CadreFenetreSousFenetre : public CadreFenetreZone, public ::testing::WithParamInterface<CasPlace> {};

TEST_P(CadreFenetreSousFenetre, StaysWithinTheAreaWithItsTitleBarInReach)
{
    const CasPlace& c = GetParam();
    CadreFenetre::Place(fenetre, c.left, c.top, c.height, c.width);
    EXPECT_EQ(sousFenetre->geometry(), Attendu(c, zone.viewport()->rect()));
}

INSTANTIATE_TEST_SUITE_P(Valeurs, CadreFenetreSousFenetre, ::testing::ValuesIn(kCasPlace));

class CadreFenetreHautNiveau : public ::testing::TestWithParam<CasPlace> {};

TEST_P(CadreFenetreHautNiveau, StaysWithinTheScreenWithItsTitleBarInReach)
{
    const CasPlace& c = GetParam();
    QWidget fenetre;
    fenetre.setMinimumSize(64, 64);
    CadreFenetre::Place(&fenetre, c.left, c.top, c.height, c.width);
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    CasPlace dansEcran = c;
    // Positions given relative to the screen's available part.
    if (c.x != INT32_MAX && c.x != INT32_MIN)
        dansEcran.x = std::max(c.x, ecran.left());
    if (c.y != INT32_MAX)
        dansEcran.y = std::max(c.y, ecran.top());
    EXPECT_EQ(QRect(fenetre.pos(), fenetre.size()), Attendu(dansEcran, ecran));
}

INSTANTIATE_TEST_SUITE_P(Valeurs, CadreFenetreHautNiveau, ::testing::ValuesIn(kCasPlace));

// A window closed while minimised or maximised stores where it comes back
// to, not the strip at the bottom of the area nor the whole area.
struct CasEtat {
    const char* nom;
    bool maximisee;   // else minimised
};

using CadreFenetreEtat = CadreFenetreZone;

TEST_F(CadreFenetreEtat, MinimisedOrMaximisedMeasuresItsNormalGeometry)
{
    const CasEtat kEtats[] = {{"Minimisee", false}, {"Maximisee", true}};
    for (const CasEtat& etat : kEtats) {
        SCOPED_TRACE(etat.nom);
        CadreFenetre::Place(fenetre, 30, 70, 300, 320);
        sousFenetre->show();
        sousFenetre->move(45, 85);
        if (etat.maximisee)
            sousFenetre->showMaximized();
        else
            sousFenetre->showMinimized();
        QCoreApplication::processEvents();
        ASSERT_NE(sousFenetre->geometry(), QRect(45, 85, 320, 300));
        int64_t left, top, height, width;
        CadreFenetre::Mesure(fenetre, left, top, height, width);
        EXPECT_EQ(QRect(int(left), int(top), int(width), int(height)), QRect(45, 85, 320, 300));
        sousFenetre->showNormal();
        QCoreApplication::processEvents();
        EXPECT_EQ(sousFenetre->geometry(), QRect(45, 85, 320, 300));
    }
}

} // namespace
