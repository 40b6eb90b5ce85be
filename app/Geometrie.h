#pragma once
#include <cstdint>

// Positions and sizes of the windows, kept between runs in the preferences
// file. These are the values used until that file is read.
extern int64_t GraphLeft;
extern int64_t GraphTop;
extern int64_t GraphHeight;
extern int64_t GraphWidth;
