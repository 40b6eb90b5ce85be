#include "shapes/CCelPlan.h"

#include "model/GLSink.h"
#include "model/TextesNommes.h"
#include "shapes/ReglesFormes.h"

namespace {

const ReglesFormes::Forme& FormePlan(int32_t type)
{
    static const std::vector<ReglesFormes::Parametre> propres = ReglesFormes::CentreOrientation({
        {&Module1::Comment14, "10", 0},
        {&Module1::Comment15, "5", 0},
    });
    static const ReglesFormes::Forme x{kCelPlanX, 8, true, propres};
    static const ReglesFormes::Forme y{kCelPlanY, 8, true, propres};
    static const ReglesFormes::Forme z{kCelPlanZ, 8, true, propres};
    return type == kCelPlanY ? y : type == kCelPlanZ ? z : x;
}

} // namespace

void CCelPlan::ConstruirePlan(int32_t type)
{
    ReglesFormes::Construire(*this, FormePlan(type));
}

bool CCelPlan::LirePlan(CFluxLecture& flux)
{
    // The three planes have the same parameters, so the upgrade does not
    // depend on the code the record holds.
    return ReglesFormes::Lire(*this, flux, FormePlan(kCelPlanX));
}

void CCelPlan::DessinerPlan3D(GLSink& gl, int64_t contour, int64_t surface, const std::array<Point, 4>& coins,
                              const Point& n)
{
    ReglesFormes::Placer(gl, *this);
    if (surface == 1) {
        ReglesFormes::Couleur(gl, *this, 8);
        gl.Begin(GLSink::Primitive::Quads);
        gl.Normal3d(n[0], n[1], n[2]);
        for (const Point& p : coins)
            gl.Vertex3d(p[0], p[1], p[2]);
        gl.End();
    }
    if (contour == 1) {
        gl.Color3d(0, 0, 0);
        gl.Begin(GLSink::Primitive::LineLoop);
        gl.Normal3d(n[0], n[1], n[2]);
        for (const Point& p : coins)
            gl.Vertex3d(p[0], p[1], p[2]);
        gl.End();
    }
    gl.PopMatrix();
}

void CCelPlan::ScanMinMax(ValeursMinMax& v)
{
    const double longueur = GetValNum(6);
    const double largeur = GetValNum(7);
    // A cube of side max(length, width) around the centre, whatever the
    // turns: cheap, and large enough for the camera to frame the plane.
    const double h = largeur > longueur ? largeur / 2 : longueur / 2;
    ReglesFormes::ElargirCube(v, GetValNum(0), GetValNum(1), GetValNum(2), h);
}
