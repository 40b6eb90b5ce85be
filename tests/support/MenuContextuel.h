#pragma once
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>

// The captions of the menu a right click on the field opens, the menu closed
// again; empty when none opened.
inline QStringList MenuContextuel(QLineEdit* champ)
{
    const QPoint point(4, champ->height() / 2);
    QContextMenuEvent clic(QContextMenuEvent::Mouse, point, champ->mapToGlobal(point));
    QApplication::sendEvent(champ, &clic);
    QStringList captions;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                captions << action->text();
        menu->close();
    }
    return captions;
}

// Whether any caption is the field's own undo or redo, in whatever language
// the field speaks.
inline bool OffreAnnulation(const QStringList& captions)
{
    for (const QString& caption : captions)
        if (caption.startsWith(QLineEdit::tr("&Undo")) || caption.startsWith(QLineEdit::tr("&Redo")))
            return true;
    return false;
}
