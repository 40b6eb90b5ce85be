// The document window's save commands.
#include "window/Fenetre1.h"

void Fenetre1::Enregistre() {}

void Fenetre1::EnregistreSous() {}
