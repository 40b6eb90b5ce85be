#include "shapes/CCelPlanX.h"

#include "shapes/ReglesFormes.h"

void CCelPlanX::Constructor()
{
    ConstruirePlan(kCelPlanX);
}

void CCelPlanX::Draw(Graphics& g, int64_t left, int64_t top, int64_t, int64_t)
{
    // The rectangle seen at an angle, then an arrow along the axis.
    ReglesFormes::DessinerTraits(g, left, top, {
        {2, 6, 2, 18}, {2, 18, 10, 14}, {10, 14, 10, 2}, {10, 2, 2, 6},
        {6, 10, 17, 10}, {17, 10, 12, 8}, {17, 10, 12, 12},
    });
    ReglesFormes::DessinerErreur(*this, g, left, top);
}

void CCelPlanX::Draw3D(GLSink& gl, int64_t contour, int64_t surface)
{
    const double l = GetValNum(6) / 2;
    const double w = GetValNum(7) / 2;
    // Counter-clockwise seen from the side the normal points to.
    DessinerPlan3D(gl, contour, surface, {{{0, w, l}, {0, -w, l}, {0, -w, -l}, {0, w, -l}}}, {1, 0, 0});
}

bool CCelPlanX::Read(CFluxLecture& flux)
{
    return LirePlan(flux);
}
