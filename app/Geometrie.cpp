/*
 * Gives the shared window geometry globals their starting values.
 */
#include "app/Geometrie.h"

int64_t GraphLeft = 80;
int64_t GraphTop = 60;
int64_t GraphHeight = 380;
int64_t GraphWidth = 459;
