#pragma once
#include "model/CCellule.h"

#include <array>

// Common base of the three rectangles perpendicular to an axis: their shared
// bounding values, and the constructor, reading and drawing that the three
// run with their own type code, corners and normal. Never created itself.
class CCelPlan : public CCellule {
public:
    void ScanMinMax(ValeursMinMax& v) override;

protected:
    using Point = std::array<double, 3>;

    void ConstruirePlan(int32_t type);
    bool LirePlan(CFluxLecture& flux);
    // The rectangle P1 P2 P3 P4 of the plane's own frame, placed and turned by
    // the parameters: filled when surface is 1, outlined in black when
    // contour is 1, both with normal n.
    void DessinerPlan3D(GLSink& gl, int64_t contour, int64_t surface, const std::array<Point, 4>& coins,
                        const Point& n);
};
