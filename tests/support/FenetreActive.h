#pragma once
// A window made the active one, that is the one the keys go to.
#include <QTest>
#include <QWidget>

// True once fenetre is the active window, within ms. The X server gives the
// keyboard to one window of the whole display, the last one that asked, and
// ignores a request older than the last change: a window of another program
// on the same display that asks after this one keeps it, and one request then
// waits in vain. The window asks again at each turn of the event loop, with
// the time of the last event Qt read, until it has it; a request that finds
// it active asks nothing.
inline bool RendActive(QWidget* fenetre, int ms = 10000)
{
    return QTest::qWaitFor(
        [fenetre] {
            fenetre->activateWindow();
            return fenetre->isActiveWindow();
        },
        ms);
}
