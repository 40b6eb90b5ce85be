#include "window/CTableauVue.h"

#include "commun/FiltreTouches.h"
#include "model/CTableau.h"
#include "window/GraphicsQPainter.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// One notch of a classic wheel, in eighths of a degree.
constexpr int kPasRoulette = 120;

// Whole steps taken out of the accumulated amount; the rest stays for later.
int64_t PasEntiers(int& reste, int ajout)
{
    reste += ajout;
    const int pas = reste / kPasRoulette;
    reste -= pas * kPasRoulette;
    return pas;
}

} // namespace

CTableauVue::CTableauVue(std::shared_ptr<CTableau> tableau, QWidget* parent)
    : QWidget(parent), m_Tableau(std::move(tableau))
{
    setFocusPolicy(Qt::StrongFocus);
    // Composed characters (dead keys, compose sequences, input methods) come
    // as committed text, not as key presses.
    setAttribute(Qt::WA_InputMethodEnabled);
    m_Tableau->Invalider = [this] { update(); };
    m_Tableau->ClickCell = [this](int64_t column, int64_t row) { emit ClickCell(column, row); };
}

CTableauVue::~CTableauVue()
{
    // A 3D window may keep the grid alive after this widget is gone.
    m_Tableau->Invalider = nullptr;
    m_Tableau->ClickCell = nullptr;
}

void CTableauVue::paintEvent(QPaintEvent*)
{
    // No background of its own: the window's shows through.
    QPainter painter(this);
    if (hasFocus()) {
        // The focus ring, two pixels just inside the grid's own border, under
        // the grid's lines so that the selection frame stays whole.
        QPen anneau(palette().color(QPalette::Highlight), 2);
        anneau.setJoinStyle(Qt::MiterJoin);
        painter.setPen(anneau);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    painter.setPen(QPen(Qt::black, 1));
    GraphicsQPainter g(painter);
    m_Tableau->Event_Paint(g, width(), height());
}

void CTableauVue::mousePressEvent(QMouseEvent* event)
{
    // The pixel under the press, also with fractional positions (high DPI).
    const QPointF position = event->position();
    m_Tableau->Event_MouseDown(static_cast<int64_t>(std::floor(position.x())),
                               static_cast<int64_t>(std::floor(position.y())));
}

void CTableauVue::keyPressEvent(QKeyEvent* event)
{
    const QString touche = FiltreTouches::Texte(*event);
    if (!touche.isEmpty() && KeyDown && KeyDown(touche, FiltreTouches::AvecShift(*event))) {
        event->accept();
        return;
    }
    // Left to the parent, Tab would move the focus after all.
    if (touche == QChar(9)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CTableauVue::inputMethodEvent(QInputMethodEvent* event)
{
    // Typed as one key: the whole committed text starts the entry.
    const QString texte = event->commitString();
    if (!texte.isEmpty() && KeyDown)
        KeyDown(texte, false);
    event->accept();
}

void CTableauVue::wheelEvent(QWheelEvent* event)
{
    if (!MouseWheel) {
        QWidget::wheelEvent(event);
        return;
    }
    // Qt counts a turn away from the user as positive; rows and columns
    // advance the other way.
    const int64_t deltaX = -PasEntiers(m_ResteRouletteX, event->angleDelta().x());
    const int64_t deltaY = -PasEntiers(m_ResteRouletteY, event->angleDelta().y());
    if (deltaX != 0 || deltaY != 0) {
        const QPointF position = event->position();
        MouseWheel(static_cast<int64_t>(std::floor(position.x())), static_cast<int64_t>(std::floor(position.y())),
                   deltaX, deltaY);
    }
    event->accept();
}

void CTableauVue::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CTableauVue::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool CTableauVue::focusNextPrevChild(bool)
{
    return false;
}
