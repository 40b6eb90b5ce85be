// Times of the 3D window, in a frame area as large as the screen. On a small
// document: a burst of turns by the keys and a burst of zoom steps by the
// wheel in a maximised window, each per event until the last frame is on
// screen; the same turns one at a time, each shown before the next; and a new
// window until its first frame is on screen. On a document of 25,000 shapes:
// the same two bursts, until the last frame is on screen; and an entry in the
// document window with 0, 1 or 3 3D windows open on it, until the grid shows
// it, then until every 3D window shows it, and an entry of the value already
// there. Prints one median per line, "name number"; bench/compare.sh sets two
// builds side by side. Needs a display: run it under xvfb-run.
#include "commun/CadreFenetre.h"
#include "dialogs/SaveChanges.h"
#include "model/CTableau.h"
#include "model/RegistreCellules.h"
#include "shapes/Formes.h"
#include "view3d/Surface3D.h"
#include "view3d/WindGraph3D.h"
#include "window/CTableauVue.h"
#include "window/Fenetre1.h"
#include "window/SaisieTextField.h"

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
// Entries timed for each number of 3D windows on the large document.
constexpr int kSaisies = 5;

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

// 25,000 boxes, 50 to a row, under a first row whose A1 holds a number that
// the first box's X reads.
void GrandDocument(CTableau& grille)
{
    constexpr int64_t kColonnes = 50;
    constexpr int64_t kRangeesFormes = 500;
    grille.InitTableau(kRangeesFormes + 1, kColonnes, 20, 80);
    std::shared_ptr<CCellule> nombre = RegistreCellules::Creer(kCelNum);
    nombre->SetTexte("1", 0);
    grille.SetData(0, 0, nombre);
    for (int64_t r = 1; r <= kRangeesFormes; ++r)
        for (int64_t c = 0; c < kColonnes; ++c) {
            std::shared_ptr<CCellule> cube = RegistreCellules::Creer(kCelCube);
            cube->SetTexte(r == 1 && c == 0 ? "=A1" : std::to_string(c * 12), 0);
            cube->SetTexte(std::to_string(-r * 9), 1);
            grille.SetData(r, c, cube);
        }
    grille.Calcul();
}

// Notes the input events that reach the objects it watches and the paints of
// one widget (a 3D window's surface, a grid): "shown" once that widget has
// painted after the last input event awaited.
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

// The two bursts of a maximised window over grille, once the screen has
// settled, each from the fitted view: milliseconds per event for the small
// document (the first of kTours + 1 rounds warms up), or for the whole burst
// in one round for the large one, where a step takes a frame of its own.
struct Rafales {
    std::vector<double> tours, zooms, unParUn;
};

Rafales MesureRafales(const std::shared_ptr<CTableau>& grille, int tours, bool parEvenement)
{
    Rafales r;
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
    auto mesure = [&](std::vector<double>& mesures, int i, const std::function<double()>& temps) {
        fenetre->Event_Activated();
        QTest::qWait(100);
        const double t = temps();
        if (i > 0 || tours == 0)
            mesures.push_back(parEvenement ? t : t * kRafale);
    };
    for (int i = 0; i <= tours; ++i) {
        mesure(r.tours, i, [&] { return Rafale(guetteur, tour); });
        mesure(r.zooms, i, [&] { return Rafale(guetteur, zoom); });
        if (parEvenement)
            mesure(r.unParUn, i, [&] { return UnParUn(guetteur, tour); });
    }
    Ferme(fenetre);
    return r;
}

// Entries in the document window's A1, with a given number of 3D windows on
// its grid, side by side under it so that each shows its whole surface.
struct Saisies {
    std::vector<double> grille;     // until the grid shows the entry
    std::vector<double> graphes;    // until the last 3D window shows it
    std::vector<double> images;     // frames the 3D windows drew for it
};

Saisies MesureSaisies(Fenetre1& document, int nbGraphes, bool memeValeur)
{
    Saisies s;
    std::vector<QPointer<WindGraph3D>> graphes;
    const QRect zone = CadreFenetre::ZoneDocuments()->rect();
    const int largeur = zone.width() / 3;
    const int hauteur = zone.height() / 2;
    for (int i = 0; i < nbGraphes; ++i) {
        document.MenuAction("OptionsGraphique");
        graphes.push_back(document.oWindGraph3D);
        CadreFenetre::Cadre(graphes.back())->setGeometry(i * largeur, hauteur, largeur, hauteur);
    }
    for (const QPointer<WindGraph3D>& g : graphes)
        while (g->Surface->NbImages() == 0)
            QCoreApplication::processEvents();
    QTest::qWait(300);

    SaisieTextField* saisie = document.Saisie();
    Guetteur guetteur(document.TableauVue());
    saisie->installEventFilter(&guetteur);
    document.TableauVue()->installEventFilter(&guetteur);
    auto images = [&] {
        int64_t n = 0;
        for (const QPointer<WindGraph3D>& g : graphes)
            n += g->Surface->NbImages();
        return n;
    };
    for (int i = 0; i <= kSaisies; ++i) {
        document.Tableau().xCell = 1;
        document.Tableau().yCell = 1;
        const std::string avant = document.Tableau().Data(0, 0)->GetTexte(0);
        saisie->setText(QString::fromStdString(memeValeur ? avant : avant == "1" ? "2" : "1"));
        std::vector<int64_t> imagesAvant;
        for (const QPointer<WindGraph3D>& g : graphes)
            imagesAvant.push_back(g->Surface->NbImages());
        const int64_t totalAvant = images();
        QTest::qWait(100);

        guetteur.Attend(1);
        const auto debut = Horloge::now();
        QCoreApplication::postEvent(saisie, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        AttendMontre(guetteur);
        const double grille = Millisecondes(debut);
        bool tous = false;
        while (!tous && !memeValeur) {
            QCoreApplication::processEvents();
            tous = true;
            for (size_t k = 0; k < graphes.size(); ++k)
                tous = tous && graphes[k]->Surface->NbImages() > imagesAvant[k];
        }
        const double graphesMs = Millisecondes(debut);
        QTest::qWait(300);
        if (i > 0) {
            s.grille.push_back(grille);
            s.graphes.push_back(graphesMs);
            s.images.push_back(static_cast<double>(images() - totalAvant));
        }
    }
    for (QPointer<WindGraph3D>& g : graphes)
        Ferme(g);
    return s;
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

    const Rafales petit = MesureRafales(grille, kTours, true);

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

    const auto grand = std::make_shared<CTableau>();
    GrandDocument(*grand);
    const Rafales rafalesGrand = MesureRafales(grand, 0, false);

    // The document window above the 3D windows' row; closed unsaved.
    SaveChanges::Demande = [] { return QStringLiteral("NoSave"); };
    QPointer<Fenetre1> document = new Fenetre1();
    CadreFenetre::Cadre(document)->setGeometry(0, 0, zone.width(), zone.height() / 2);
    GrandDocument(document->Tableau());
    document->AjusteAuTableau();
    QTest::qWait(300);
    const Saisies sans = MesureSaisies(*document, 0, false);
    const Saisies une = MesureSaisies(*document, 1, false);
    const Saisies trois = MesureSaisies(*document, 3, false);
    const Saisies memeValeur = MesureSaisies(*document, 3, true);

    std::printf("rafale_tours_ms_par_touche %.3f\n", Mediane(petit.tours));
    std::printf("rafale_zoom_ms_par_cran %.3f\n", Mediane(petit.zooms));
    std::printf("un_par_un_tours_ms_par_touche %.3f\n", Mediane(petit.unParUn));
    std::printf("ouverture_ms %.3f\n", Mediane(ouvertures));
    std::printf("grand_50_tours_ms %.3f\n", Mediane(rafalesGrand.tours));
    std::printf("grand_50_crans_ms %.3f\n", Mediane(rafalesGrand.zooms));
    std::printf("saisie_0_vue_grille_ms %.3f\n", Mediane(sans.grille));
    std::printf("saisie_1_vue_grille_ms %.3f\n", Mediane(une.grille));
    std::printf("saisie_3_vues_grille_ms %.3f\n", Mediane(trois.grille));
    std::printf("saisie_3_vues_toutes_ms %.3f\n", Mediane(trois.graphes));
    std::printf("meme_valeur_3_vues_grille_ms %.3f\n", Mediane(memeValeur.grille));
    std::printf("meme_valeur_3_vues_images %.3f\n", Mediane(memeValeur.images));
    CadreFenetre::Ferme(document);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CadreFenetre::DefinirZoneDocuments(nullptr);
    return 0;
}
