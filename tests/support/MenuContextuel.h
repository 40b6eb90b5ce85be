#pragma once
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTest>

// The menu a right click on the field opens, or null when none opened.
inline QMenu* OuvreMenuContextuel(QLineEdit* champ)
{
    const QPoint point(4, champ->height() / 2);
    QContextMenuEvent clic(QContextMenuEvent::Mouse, point, champ->mapToGlobal(point));
    QApplication::sendEvent(champ, &clic);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The captions of the menu a right click on the field opens, the menu closed
// again; empty when none opened.
inline QStringList MenuContextuel(QLineEdit* champ)
{
    QStringList captions;
    if (QMenu* menu = OuvreMenuContextuel(champ)) {
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                captions << action->text();
        menu->close();
    }
    return captions;
}

// Right-clicks the field and clicks, as the user does, the entry whose caption
// starts with `caption` (the field's own, QLineEdit::tr("&Copy") for one): the
// menu closes, the focus comes back to the field, and only then does the entry
// act. False, the menu closed again, when no such usable entry stands there.
inline bool ChoisitDansMenuContextuel(QLineEdit* champ, const QString& caption)
{
    QMenu* menu = OuvreMenuContextuel(champ);
    if (!menu || !QTest::qWaitForWindowExposed(menu))
        return false;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && action->isEnabled() && action->text().startsWith(caption)) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            QApplication::processEvents();
            return true;
        }
    }
    menu->close();
    return false;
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
