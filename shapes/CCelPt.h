#pragma once
#include "model/CCellule.h"

// A point of the scene, drawn as a smoothed OpenGL point of a size in pixels.
class CCelPt : public CCellule {
public:
    void Draw(Graphics& g, int64_t left, int64_t top, int64_t right, int64_t bottom) override;
    void Draw3D(GLSink& gl, int64_t contour, int64_t surface) override;
    bool Read(CFluxLecture& flux) override;
    void ScanMinMax(ValeursMinMax& v) override;
    void Constructor() override;
};
