// Times of the 3D window on a small document, in a frame area as large as the
// screen: a burst of turns by the keys and a burst of zoom steps by the wheel
// in a maximised window, each per event until the last frame is on screen;
// the same turns one at a time, each shown before the next; and a new window
// until its first frame is on screen. Prints one median per
// line, "name milliseconds"; bench/compare.sh sets two builds side by side.
// Needs a display: run it under xvfb-run.
#include "commun/CadreFenetre.h"
#include "model/CTableau.h"
#include "model/RegistreCellules.h"
#include "shapes/Formes.h"
#include "view3d/Surface3D.h"
#include "view3d/WindGraph3D.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRafale = 50;
constexpr int kTours = 7;

using Horloge = std::chrono::steady_clock;

double Millisecondes(Horloge::time_point debut)
{
    return std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
}

double Mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A new document with a few shapes spread around the origin.
std::shared_ptr<CTableau> PetitDocument()
{
    auto grille = std::make_shared<CTableau>();
    grille->InitTableau(500, 50, 20, 80);
    struct Place {
        int64_t type, rangee, colonne;
        const char* x;
    };
    for (const Place& p : {Place{kCelCube, 1, 1, "0"}, Place{kCelCyl, 2, 1, "3"}, Place{kCelPlanZ, 3, 1, "-3"},
                           Place{kCelPt, 4, 1, "2"}, Place{kCelLigne, 5, 1, "-2"}}) {
        std::shared_ptr<CCellule> cellule = RegistreCellules::Creer(p.type);
        cellule->SetTexte(p.x, 0);
        grille->SetData(p.rangee - 1, p.colonne - 1, cellule);
        grille->CalculCell(p.rangee, p.colonne);
    }
    return grille;
}

// Notes the input events that reach the window and its surface and the
// surface's paints: "shown" once the surface has painted after the last
// input event awaited.
class Guetteur : public QObject {
public:
    explicit Guetteur(QWidget* surface) : m_Surface(surface) {}

    void Attend(int entrees)
    {
        m_Entrees = 0;
        m_Attendues = entrees;
        m_Montre = false;
    }
    bool Montre() const { return m_Montre; }

protected:
    bool eventFilter(QObject* objet, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: ++m_Entrees; break;
        // A wheel event the surface leaves goes on to the window.
        case QEvent::Wheel:
            if (objet == m_Surface)
                ++m_Entrees;
            break;
        // Seen before the paint runs; the event loop returns once it has.
        case QEvent::Paint:
            if (objet == m_Surface && m_Entrees >= m_Attendues)
                m_Montre = true;
            break;
        default: break;
        }
        return false;
    }

private:
    QWidget* m_Surface;
    int m_Entrees = 0;
    int m_Attendues = 0;
    bool m_Montre = false;
};

void AttendMontre(const Guetteur& guetteur)
{
    while (!guetteur.Montre())
        QCoreApplication::processEvents();
}

// Events posted all at once, as they queue when they come faster than the
// frames: the time per event until the last frame is on screen.
double Rafale(Guetteur& guetteur, const std::function<void()>& poste)
{
    guetteur.Attend(kRafale);
    const auto debut = Horloge::now();
    for (int i = 0; i < kRafale; ++i)
        poste();
    AttendMontre(guetteur);
    return Millisecondes(debut) / kRafale;
}

// The same events one at a time, each frame on screen before the next event.
double UnParUn(Guetteur& guetteur, const std::function<void()>& poste)
{
    const auto debut = Horloge::now();
    for (int i = 0; i < kRafale; ++i) {
        guetteur.Attend(1);
        poste();
        AttendMontre(guetteur);
    }
    return Millisecondes(debut) / kRafale;
}

void Ferme(QPointer<WindGraph3D>& fenetre)
{
    CadreFenetre::Ferme(fenetre);
    while (fenetre)
        QCoreApplication::processEvents();
    QTest::qWait(50);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    EnregistrerFormes();
    const std::shared_ptr<CTableau> grille = PetitDocument();

    QMdiArea zone;
    zone.setGeometry(zone.screen()->availableGeometry());
    zone.show();
    if (!QTest::qWaitForWindowExposed(&zone))
        return 1;
    CadreFenetre::DefinirZoneDocuments(&zone);

    // The bursts, in a maximised window.
    std::vector<double> tours, zooms, unParUn;
    {
        grille->ScanMinMax();
        QPointer<WindGraph3D> fenetre = new WindGraph3D();
        fenetre->oTableau = grille;
        CadreFenetre::Cadre(fenetre)->showMaximized();
        QTest::qWait(500);
        Surface3D* surface = fenetre->Surface;
        Guetteur guetteur(surface);
        fenetre->installEventFilter(&guetteur);
        surface->installEventFilter(&guetteur);
        std::printf("surface %dx%d\n", surface->width(), surface->height());

        const QPointF centre(surface->width() / 2.0, surface->height() / 2.0);
        const std::function<void()> tour = [&] {
            QCoreApplication::postEvent(fenetre, new QKeyEvent(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier));
        };
        const std::function<void()> zoom = [&] {
            QCoreApplication::postEvent(surface, new QWheelEvent(centre, surface->mapToGlobal(centre), QPoint(),
                                                                 QPoint(0, 120), Qt::NoButton, Qt::AltModifier,
                                                                 Qt::NoScrollPhase, false));
        };
        // Each from the fitted view, once the screen has settled; the first
        // of each warms up.
        auto mesure = [&](std::vector<double>& mesures, int i, const std::function<double()>& temps) {
            fenetre->Event_Activated();
            QTest::qWait(100);
            const double t = temps();
            if (i > 0)
                mesures.push_back(t);
        };
        for (int i = 0; i <= kTours; ++i) {
            mesure(tours, i, [&] { return Rafale(guetteur, tour); });
            mesure(zooms, i, [&] { return Rafale(guetteur, zoom); });
            mesure(unParUn, i, [&] { return UnParUn(guetteur, tour); });
        }
        Ferme(fenetre);
    }

    // New windows in their stored place and size, until the first frame is
    // on screen.
    std::vector<double> ouvertures;
    for (int i = 0; i <= kTours; ++i) {
        const auto debut = Horloge::now();
        grille->ScanMinMax();
        QPointer<WindGraph3D> fenetre = new WindGraph3D();
        fenetre->oTableau = grille;
        Guetteur guetteur(fenetre->Surface);
        fenetre->Surface->installEventFilter(&guetteur);
        AttendMontre(guetteur);
        const double temps = Millisecondes(debut);
        if (i > 0)
            ouvertures.push_back(temps);
        Ferme(fenetre);
    }

    std::printf("rafale_tours_ms_par_touche %.3f\n", Mediane(tours));
    std::printf("rafale_zoom_ms_par_cran %.3f\n", Mediane(zooms));
    std::printf("un_par_un_tours_ms_par_touche %.3f\n", Mediane(unParUn));
    std::printf("ouverture_ms %.3f\n", Mediane(ouvertures));
    CadreFenetre::DefinirZoneDocuments(nullptr);
    return 0;
}
