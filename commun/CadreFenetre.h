#pragma once
#include <cstdint>

class QMdiArea;
class QWidget;

// Document and 3D windows live in sub-windows of the application's frame;
// the characteristics window and the dialogs are top-level. These helpers
// place, measure and close a window by its outer frame, whichever it has.
namespace CadreFenetre {

// The frame's area for document and 3D windows; none in tests that make
// windows without a frame, where those windows are top-level.
void DefinirZoneDocuments(QMdiArea* zone);
QMdiArea* ZoneDocuments();
// The frame window that holds the area, parent of the floating windows and
// dialogs so that they stay above it; none without an area.
QWidget* Principale();
// Brings the shown dialogs of the frame (error, about, options) above every
// other window of the program: a floating window shown or clicked after them
// must not hide them.
void RemonteDialogues();

// Puts w, not yet shown, into a new sub-window of the area when there is one.
void InsereDansZone(QWidget* w);
// The sub-window that holds w, else w itself.
QWidget* Cadre(QWidget* w);
const QWidget* Cadre(const QWidget* w);

// Moves and sizes the outer frame, with the values brought within what a
// window can take.
void Place(QWidget* w, int64_t left, int64_t top, int64_t height, int64_t width);
// Reads back what Place set.
void Mesure(const QWidget* w, int64_t& left, int64_t& top, int64_t& height, int64_t& width);
// Asks the outer frame to close, which runs w's own closing.
void Ferme(QWidget* w);

} // namespace CadreFenetre
