#include "commun/FiltreTouches.h"

#include "commun/MenuCible.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>

FiltreTouches::FiltreTouches(QObject* parent, Presse presse) : QObject(parent), m_Presse(presse) {}

QString FiltreTouches::Texte(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Return: return QString(QChar(13));
    case Qt::Key_Enter: return QString(QChar(3));
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QString(QChar(9));
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    default: break;
    }
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool commande = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    if (commande && !modifiers.testFlag(Qt::AltModifier))
        return QString();
    return event.text();
}

bool FiltreTouches::EstValidation(const QString& texte)
{
    return texte == QChar(13) || texte == QChar(3) || texte == QChar(9);
}

bool FiltreTouches::AvecShift(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Backtab || event.modifiers().testFlag(Qt::ShiftModifier);
}

bool FiltreTouches::EstAnnulation(const QKeyEvent& event)
{
    return event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo);
}

void FiltreTouches::Installe(QLineEdit* champ, Presse presse)
{
    champ->installEventFilter(new FiltreTouches(champ, presse));
}

bool FiltreTouches::eventFilter(QObject* objet, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto& touche = static_cast<const QKeyEvent&>(*event);
        if (!EstAnnulation(touche) && !(m_Presse == Presse::Menu && EstRaccourciMenu(touche)))
            break;
        // A text field claims Ctrl+C, X, V and Z as its own. Left unclaimed,
        // they reach the menu bar, whose items work on whole cells and whose
        // undo is never usable; what the menu bar does not take then goes
        // nowhere, not even to a list that holds the field and would copy
        // its own cell.
        if (event->type() == QEvent::ShortcutOverride)
            event->ignore();
        else
            event->accept();
        return true;
    }
    case QEvent::ContextMenu:
        if (auto* champ = qobject_cast<QLineEdit*>(objet)) {
            QMenu* menu = champ->createStandardContextMenu();
            // Found by the field's own captions, in whatever language it
            // speaks; the shortcut may follow them.
            const QString annuler = QLineEdit::tr("&Undo");
            const QString retablir = QLineEdit::tr("&Redo");
            for (QAction* action : menu->actions())
                if (action->text().startsWith(annuler) || action->text().startsWith(retablir))
                    menu->removeAction(action);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(objet, event);
}
