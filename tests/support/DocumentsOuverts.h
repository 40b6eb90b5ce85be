/*
 * Lists the frame's document windows by walking its MDI subwindows in creation order and keeping
 * only those whose widget is a Fenetre1.
 */
#pragma once
#include "app/CApp.h"
#include "window/Fenetre1.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <vector>

// The document windows of the frame, oldest first.
inline std::vector<Fenetre1*> Documents()
{
    std::vector<Fenetre1*> documents;
    for (QMdiSubWindow* s : App().ZoneDocuments()->subWindowList(QMdiArea::CreationOrder))
        if (auto* f = qobject_cast<Fenetre1*>(s->widget()))
            documents.push_back(f);
    return documents;
}
