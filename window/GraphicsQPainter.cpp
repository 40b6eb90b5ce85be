#include "window/GraphicsQPainter.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <algorithm>

namespace {

// A stroke is centred on its path: inset the path by half the pen so that
// the outline stays inside the box, its last pixel at x + width - 1.
QRectF CadreInterieur(const QPainter& painter, double x, double y, double width, double height)
{
    const double pen = std::max(1.0, painter.pen().widthF());
    const double retrait = (pen - 1.0) / 2.0;
    return QRectF(x + retrait, y + retrait, std::max(0.0, width - pen), std::max(0.0, height - pen));
}

} // namespace

GraphicsQPainter::GraphicsQPainter(QPainter& painter) : m_Painter(painter) {}

void GraphicsQPainter::DrawLine(double x1, double y1, double x2, double y2)
{
    m_Painter.drawLine(QLineF(x1, y1, x2, y2));
}

void GraphicsQPainter::DrawRect(double x, double y, double width, double height)
{
    m_Painter.save();
    m_Painter.setBrush(Qt::NoBrush);
    m_Painter.drawRect(CadreInterieur(m_Painter, x, y, width, height));
    m_Painter.restore();
}

void GraphicsQPainter::DrawOval(double x, double y, double width, double height)
{
    m_Painter.save();
    m_Painter.setBrush(Qt::NoBrush);
    m_Painter.drawEllipse(CadreInterieur(m_Painter, x, y, width, height));
    m_Painter.restore();
}

void GraphicsQPainter::FillOval(double x, double y, double width, double height)
{
    m_Painter.save();
    m_Painter.setBrush(m_Painter.pen().color());
    m_Painter.setPen(Qt::NoPen);
    m_Painter.drawEllipse(QRectF(x, y, width, height));
    m_Painter.restore();
}

void GraphicsQPainter::DrawString(const std::string& text, double x, double y)
{
    m_Painter.drawText(QPointF(x, y), QString::fromStdString(text));
}

double GraphicsQPainter::StringWidth(const std::string& text)
{
    return QFontMetricsF(m_Painter.font()).horizontalAdvance(QString::fromStdString(text));
}

double GraphicsQPainter::TextHeight()
{
    // Ascent plus descent, without the leading between lines: the header
    // strips centre one line of text.
    return QFontMetricsF(m_Painter.font()).height();
}

void GraphicsQPainter::SetPenSize(int64_t size)
{
    QPen pen = m_Painter.pen();
    // Qt reads width 0 as a one-pixel cosmetic pen; huge widths only waste time.
    pen.setWidth(static_cast<int>(std::clamp<int64_t>(size, 1, 1000)));
    m_Painter.setPen(pen);
}
