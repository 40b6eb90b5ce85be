#include "shapes/CCelPlanY.h"

#include "shapes/ReglesFormes.h"

void CCelPlanY::Constructor()
{
    ConstruirePlan(kCelPlanY);
}

void CCelPlanY::Draw(Graphics& g, int64_t left, int64_t top, int64_t, int64_t)
{
    // The rectangle seen at an angle, then an arrow along the axis.
    ReglesFormes::DessinerTraits(g, left, top, {
        {2, 18, 14, 18}, {14, 18, 18, 8}, {18, 8, 6, 8}, {6, 8, 2, 18},
        {10, 14, 10, 1}, {10, 1, 8, 6}, {10, 1, 12, 6},
    });
    ReglesFormes::DessinerErreur(*this, g, left, top);
}

void CCelPlanY::Draw3D(GLSink& gl, int64_t contour, int64_t surface)
{
    const double l = GetValNum(6) / 2;
    const double w = GetValNum(7) / 2;
    // Counter-clockwise seen from the side the normal points to.
    DessinerPlan3D(gl, contour, surface, {{{-l, 0, w}, {l, 0, w}, {l, 0, -w}, {-l, 0, -w}}}, {0, 1, 0});
}

bool CCelPlanY::Read(CFluxLecture& flux)
{
    return LirePlan(flux);
}
