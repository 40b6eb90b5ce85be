/*
 * Maps a Qt key event to the one-character text the window's key handlers compare: named keys get
 * fixed control codes, other keys keep the event's text, and a lone control character typed with
 * Ctrl or Meta is dropped.
 */
#include "window/TexteTouche.h"

#include <QKeyEvent>

QString TexteTouche(const QKeyEvent& event)
{
    // Named keys are matched first, so Return still gives 13 with Ctrl held; only texts reaching
    // the check below can be emptied.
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
    const QString texte = event.text();
    const bool accord = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (accord && texte.size() == 1 && (texte.at(0).unicode() < 32 || texte.at(0).unicode() == 127))
        return QString();
    return texte;
}

bool AvecShift(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Backtab || event.modifiers().testFlag(Qt::ShiftModifier);
}
