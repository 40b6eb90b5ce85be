#include "window/SaisieTextField.h"

#include "commun/MenuCible.h"
#include "window/TexteTouche.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

bool EstValidation(const QString& touche)
{
    return touche == QChar(13) || touche == QChar(3) || touche == QChar(9);
}

} // namespace

SaisieTextField::SaisieTextField(QWidget* parent) : QLineEdit(parent) {}

void SaisieTextField::Event_FocusReceived()
{
    deselect();
    setCursorPosition(text().size());
    update();
}

bool SaisieTextField::event(QEvent* event)
{
    // QLineEdit claims Ctrl+C, X, V and Z as its own; left unaccepted they
    // reach the menu bar, whose items work on whole cells.
    if (event->type() == QEvent::ShortcutOverride && EstRaccourciMenu(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return false;
    }
    return QLineEdit::event(event);
}

void SaisieTextField::keyPressEvent(QKeyEvent* event)
{
    if (EstRaccourciMenu(*event)) {
        event->ignore();
        return;
    }
    const QString touche = TexteTouche(*event);
    if (EstValidation(touche) && KeyDown && KeyDown(touche, AvecShift(*event))) {
        event->accept();
        return;
    }
    // The Tab key is never typed into the field.
    if (touche == QChar(9)) {
        event->accept();
        return;
    }
    const QString ajout = event->text();
    if (!ajout.isEmpty() && ajout.front().isPrint()
        && text().size() - selectedText().size() + ajout.size() > kLongueurSaisie) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SaisieTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    Event_FocusReceived();
    m_FocusParClic = event->reason() == Qt::MouseFocusReason;
}

void SaisieTextField::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    // The press that gave the focus has just put the caret where it fell.
    if (m_FocusParClic) {
        m_FocusParClic = false;
        Event_FocusReceived();
    }
}

bool SaisieTextField::focusNextPrevChild(bool)
{
    return false;
}
