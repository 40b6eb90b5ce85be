#include "commun/CadreFenetre.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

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

int Borne(int64_t valeur, int64_t minimum, int64_t maximum)
{
    return static_cast<int>(std::clamp<int64_t>(valeur, minimum, std::max(minimum, maximum)));
}

} // namespace

void DefinirZoneDocuments(QMdiArea* zone) { Zone() = zone; }

QMdiArea* ZoneDocuments() { return Zone(); }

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
    cadre->resize(Borne(width, minimum.width(), std::min<int64_t>(maximum.width(), kLimite)),
                  Borne(height, minimum.height(), std::min<int64_t>(maximum.height(), kLimite)));
    cadre->move(Borne(left, -kLimite, kLimite), Borne(top, -kLimite, kLimite));
}

void Mesure(const QWidget* w, int64_t& left, int64_t& top, int64_t& height, int64_t& width)
{
    const QWidget* cadre = Cadre(w);
    left = cadre->x();
    top = cadre->y();
    height = cadre->height();
    width = cadre->width();
}

void Ferme(QWidget* w)
{
    Cadre(w)->close();
}

} // namespace CadreFenetre
