#include "shapes/Formes.h"

void EnregistrerFormes() {}
