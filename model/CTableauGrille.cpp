// The grid control: painting, presses, moves of the selection, hand-over of
// the selected shape and the scene's bounding values.
#include "model/CTableau.h"

void CTableau::Event_Paint(Graphics&, int64_t, int64_t) {}
bool CTableau::Event_MouseDown(int64_t, int64_t) { return false; }
void CTableau::Event_MenuBarSelected() {}
void CTableau::NextColonne() {}
void CTableau::NextRangee() {}
void CTableau::PrecColonne() {}
void CTableau::PrecRangee() {}
void CTableau::EditCell(int64_t, int64_t) {}
void CTableau::ScanMinMax() {}
