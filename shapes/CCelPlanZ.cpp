#include "shapes/CCelPlanZ.h"

#include "shapes/ReglesFormes.h"

void CCelPlanZ::Constructor()
{
    ConstruirePlan(kCelPlanZ);
}

void CCelPlanZ::Draw(Graphics& g, int64_t left, int64_t top, int64_t, int64_t)
{
    // The rectangle seen at an angle, then an arrow along the axis.
    ReglesFormes::DessinerTraits(g, left, top, {
        {2, 2, 2, 14}, {2, 14, 18, 14}, {18, 14, 18, 2}, {18, 2, 2, 2},
        {10, 8, 2, 18}, {2, 18, 7, 16}, {2, 18, 4, 13},
    });
    ReglesFormes::DessinerErreur(*this, g, left, top);
}

void CCelPlanZ::Draw3D(GLSink& gl, int64_t contour, int64_t surface)
{
    const double l = GetValNum(6) / 2;
    const double w = GetValNum(7) / 2;
    // Counter-clockwise seen from the side the normal points to.
    DessinerPlan3D(gl, contour, surface, {{{l, w, 0}, {-l, w, 0}, {-l, -w, 0}, {l, -w, 0}}}, {0, 0, 1});
}

bool CCelPlanZ::Read(CFluxLecture& flux)
{
    return LirePlan(flux);
}
