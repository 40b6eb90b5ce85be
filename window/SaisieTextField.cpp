#include "window/SaisieTextField.h"

#include "commun/FiltreTouches.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

SaisieTextField::SaisieTextField(QWidget* parent) : QLineEdit(parent)
{
    FiltreTouches::Installe(this, FiltreTouches::Presse::Menu);
}

void SaisieTextField::Event_FocusReceived()
{
    deselect();
    setCursorPosition(text().size());
    update();
}

void SaisieTextField::keyPressEvent(QKeyEvent* event)
{
    const QString touche = FiltreTouches::Texte(*event);
    if (FiltreTouches::EstValidation(touche) && KeyDown && KeyDown(touche, FiltreTouches::AvecShift(*event))) {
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
    // Back from a popup, the field's own context menu among them: the item
    // chosen there acts on the selection, which must still stand.
    if (event->reason() != Qt::PopupFocusReason)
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
