#pragma once
#include "model/CCellule.h"

// A text shown as it was entered; its text is Nom. Never evaluated.
class CCelText : public CCellule {
public:
    void Draw(Graphics& g, int64_t left, int64_t top, int64_t right, int64_t bottom) override;
    void Constructor() override;
};
