/*
 * Paints the validation picture at the widget's top-left corner and passes each mouse press, as
 * whole pixel coordinates, to the MouseDown callback. With no callback set, the press goes to
 * QWidget's default handling instead.
 */
#include "window/ValidationBouton.h"

#include "commun/Pictures.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

ValidationBouton::ValidationBouton(QWidget* parent) : QWidget(parent), m_Image(IconeValidation())
{
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Bouton de validation d'une saisie."));
}

void ValidationBouton::paintEvent(QPaintEvent*)
{
    // A picture that did not load leaves the button blank but working.
    if (m_Image) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, *m_Image);
    }
}

void ValidationBouton::mousePressEvent(QMouseEvent* event)
{
    if (!MouseDown) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF position = event->position();
    // Floor rather than truncation, so a press at x = -0.5 gives -1, not 0.
    MouseDown(static_cast<int64_t>(std::floor(position.x())), static_cast<int64_t>(std::floor(position.y())));
    event->accept();
}
