// The document window's cell clipboard: copy, paste and clear.
#include "window/Fenetre1.h"

void Fenetre1::CopieCellule() {}

void Fenetre1::ColleCellule() {}

void Fenetre1::EffaceCellule() {}
