#pragma once
#include "shapes/CCelPlan.h"

// A rectangle perpendicular to the X axis of its own frame.
class CCelPlanX : public CCelPlan {
public:
    void Draw(Graphics& g, int64_t left, int64_t top, int64_t right, int64_t bottom) override;
    void Draw3D(GLSink& gl, int64_t contour, int64_t surface) override;
    bool Read(CFluxLecture& flux) override;
    void Constructor() override;
};
