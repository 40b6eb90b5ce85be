#pragma once
#include <QString>

class QKeyEvent;

// The key of a key event as the window's key handlers read it: a one-character
// text, with Return 13, keypad Enter 3, Tab and Backtab 9, and the arrows 28
// (left) to 31 (down); otherwise the event's text. A control character typed
// with Ctrl (Ctrl+M gives a carriage return) gives the empty text, so that it
// never acts as Return or Tab.
QString TexteTouche(const QKeyEvent& event);

// Shift held for this key; Backtab counts as Shift+Tab.
bool AvecShift(const QKeyEvent& event);
