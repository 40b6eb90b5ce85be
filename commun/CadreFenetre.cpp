#include "commun/CadreFenetre.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QVariant>

#include <algorithm>

namespace CadreFenetre {
namespace {

QPointer<QMdiArea>& Zone()
{
    static QPointer<QMdiArea> zone;
    return zone;
}

// Far beyond any screen, well within what Qt's coordinates hold.
constexpr int64_t kLimite = 1000000;
// How much of a window's top edge stays in view, enough to grab its title bar.
constexpr int kPrise = 40;

int Borne(int64_t valeur, int64_t minimum, int64_t maximum)
{
    return static_cast<int>(std::clamp<int64_t>(valeur, minimum, std::max(minimum, maximum)));
}

// Where an outer frame may stand, in the coordinates it is moved in: the
// area for a sub-window, the available part of the screen that holds the
// asked corner for a top-level window. An area not shown yet has no size of
// its own; the screen's stands in for it.
QRect Salle(const QWidget* cadre, int x, int y)
{
    const auto* sousFenetre = qobject_cast<const QMdiSubWindow*>(cadre);
    const QMdiArea* zone = sousFenetre ? sousFenetre->mdiArea() : nullptr;
    if (zone && zone->isVisible())
        return zone->viewport()->rect();
    QScreen* ecran = QGuiApplication::screenAt(QPoint(x, y));
    if (!ecran)
        ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return QRect();
    const QRect disponible = ecran->availableGeometry();
    return zone ? QRect(QPoint(), disponible.size()) : disponible;
}

// What the window manager adds around a top-level window: its own edges once
// shown, else those of the frame window, the best guess before it shows.
QMargins Bords(const QWidget* cadre)
{
    if (!cadre->isWindow())
        return QMargins();
    const QWidget* modele = cadre->isVisible() ? cadre : Principale();
    if (!modele || !modele->isVisible())
        return QMargins();
    const QRect dedans = modele->geometry();
    const QRect dehors = modele->frameGeometry();
    return QMargins(dedans.left() - dehors.left(), dedans.top() - dehors.top(), dehors.right() - dedans.right(),
                    dehors.bottom() - dedans.bottom());
}

const char* const kGeometrieNormale = "tridaloGeometrieNormale";

bool Reduite(const QWidget* cadre)
{
    return cadre->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
}

// Keeps, on each outer frame it watches, the place and size it had last while
// neither minimised nor maximised: what the window stores when it closes.
class SuiviGeometrie : public QObject {
public:
    static void Suivre(QWidget* cadre)
    {
        static SuiviGeometrie suivi;
        cadre->installEventFilter(&suivi);
        Note(cadre);
    }

protected:
    bool eventFilter(QObject* objet, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            Note(static_cast<QWidget*>(objet));
        return false;
    }

private:
    static void Note(QWidget* cadre)
    {
        if (!Reduite(cadre))
            cadre->setProperty(kGeometrieNormale, QRect(cadre->pos(), cadre->size()));
    }
};

} // namespace

void DefinirZoneDocuments(QMdiArea* zone) { Zone() = zone; }

QMdiArea* ZoneDocuments() { return Zone(); }

QWidget* Principale()
{
    return Zone() ? Zone()->window() : nullptr;
}

void RemonteDialogues()
{
    QWidget* principale = Principale();
    if (!principale)
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->parentWidget() == principale && w->windowType() == Qt::Dialog && w->isVisible())
            w->raise();
}

void InsereDansZone(QWidget* w)
{
    if (!Zone())
        return;
    QMdiSubWindow* sousFenetre = Zone()->addSubWindow(w);
    // Its system menu would claim Ctrl+W from the menu bar.
    sousFenetre->setSystemMenu(nullptr);
}

QWidget* Cadre(QWidget* w)
{
    if (auto* sousFenetre = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        return sousFenetre;
    return w;
}

const QWidget* Cadre(const QWidget* w)
{
    return Cadre(const_cast<QWidget*>(w));
}

void Place(QWidget* w, int64_t left, int64_t top, int64_t height, int64_t width)
{
    QWidget* cadre = Cadre(w);
    const QSize minimum = cadre->minimumSize();
    const QSize maximum = cadre->maximumSize();
    int x = Borne(left, -kLimite, kLimite);
    int y = Borne(top, -kLimite, kLimite);
    // The stored values may say anything: the window is never larger than
    // where it stands, and its title bar stays within reach.
    const QRect salle = Salle(cadre, x, y);
    const QMargins bords = Bords(cadre);
    int64_t largeurMax = std::min<int64_t>(maximum.width(), kLimite);
    int64_t hauteurMax = std::min<int64_t>(maximum.height(), kLimite);
    if (salle.isValid()) {
        largeurMax = std::min<int64_t>(largeurMax, salle.width() - bords.left() - bords.right());
        hauteurMax = std::min<int64_t>(hauteurMax, salle.height() - bords.top() - bords.bottom());
    }
    const int largeur = Borne(width, minimum.width(), largeurMax);
    const int hauteur = Borne(height, minimum.height(), hauteurMax);
    if (salle.isValid()) {
        const int dehors = largeur + bords.left() + bords.right();
        x = Borne(x, int64_t{salle.left()} + kPrise - dehors, int64_t{salle.right()} + 1 - kPrise);
        y = Borne(y, salle.top(), int64_t{salle.bottom()} + 1 - kPrise);
    }
    cadre->resize(largeur, hauteur);
    cadre->move(x, y);
    SuiviGeometrie::Suivre(cadre);
}

// A minimised or maximised window gives the place and size it comes back to,
// not the strip or the whole area it covers for now.
void Mesure(const QWidget* w, int64_t& left, int64_t& top, int64_t& height, int64_t& width)
{
    const QWidget* cadre = Cadre(w);
    QRect normale(cadre->pos(), cadre->size());
    const QVariant notee = cadre->property(kGeometrieNormale);
    if (Reduite(cadre) && notee.isValid())
        normale = notee.toRect();
    left = normale.x();
    top = normale.y();
    height = normale.height();
    width = normale.width();
}

void Ferme(QWidget* w)
{
    Cadre(w)->close();
}

} // namespace CadreFenetre
