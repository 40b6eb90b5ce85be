#pragma once
#include "model/CCellule.h"

// Stand-in for a shape in model tests: a cell whose code is a shape's and
// that has three parameters.
class CelluleForme : public CCellule {
public:
    void Constructor() override
    {
        SetType(kCelCube);
        NbVal = 3;
        Texte.resize(3);
        ValNum.resize(3, 0.0);
        Commentaire.resize(3);
    }
};
