#pragma once
#include "model/CCellule.h"

#include <string>

// One number or formula, shown as its value right-aligned, or as a row of
// "#" when the value is too wide for the cell.
class CCelNum : public CCellule {
public:
    void Draw(Graphics& g, int64_t left, int64_t top, int64_t right, int64_t bottom) override;
    void Constructor() override;
};

// value with the pattern "-#####.000": a minus for negative values only, no
// leading zero, the user's decimal mark and three decimals.
std::string FormatNombre(double value);
