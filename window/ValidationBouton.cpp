#include "window/ValidationBouton.h"

#include "commun/Pictures.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

ValidationBouton::ValidationBouton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Bouton de validation d'une saisie."));
}

void ValidationBouton::paintEvent(QPaintEvent*)
{
    // A picture that did not load leaves the button blank but working.
    if (const QPixmap* image = IconeValidation()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, *image);
    }
}

void ValidationBouton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !MouseDown) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF position = event->position();
    MouseDown(static_cast<int64_t>(std::floor(position.x())), static_cast<int64_t>(std::floor(position.y())));
    event->accept();
}
