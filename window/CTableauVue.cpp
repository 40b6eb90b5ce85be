#include "window/CTableauVue.h"

#include "model/CTableau.h"
#include "window/GraphicsQPainter.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

CTableauVue::CTableauVue(std::shared_ptr<CTableau> tableau, QWidget* parent)
    : QWidget(parent), m_Tableau(std::move(tableau))
{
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
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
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
