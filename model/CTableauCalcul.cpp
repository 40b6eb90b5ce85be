// Recalculation of one cell and of the whole grid.
#include "model/CTableau.h"

bool CTableau::CalculCell(int64_t, int64_t) { return false; }
double CTableau::LectureCellule(int64_t, int64_t, bool& error) { error = true; return 0.0; }
void CTableau::Calcul() {}
