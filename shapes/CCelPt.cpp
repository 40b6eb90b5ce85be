/*
 * Gives the scene a point: its position is parameters 0 to 2, its size parameter 3 and its colour
 * parameters 4 to 6. Draw3D emits one smoothed vertex in scene coordinates without Placer.
 * ScanMinMax widens the bounds by the position only, whatever the size.
 */
#include "shapes/CCelPt.h"

#include "model/GLSink.h"
#include "model/Graphics.h"
#include "model/TextesNommes.h"
#include "shapes/ReglesFormes.h"

namespace {

const ReglesFormes::Forme& FormePt()
{
    // An older record carries all four of these parameters, so the upgrade fills only the colour.
    static const ReglesFormes::Forme forme{kCelPt, 4, false, {
        {&Module1::Comment01, "0", 0},
        {&Module1::Comment02, "0", 0},
        {&Module1::Comment03, "0", 0},
        {&Module1::Comment04, "3", 0},
    }};
    return forme;
}

} // namespace

void CCelPt::Constructor()
{
    ReglesFormes::Construire(*this, FormePt());
}

void CCelPt::Draw(Graphics& g, int64_t left, int64_t top, int64_t, int64_t)
{
    ReglesFormes::DessinerTraits(g, left, top, {{10, 2, 10, 18}, {2, 10, 18, 10}});
    // A filled dot 10 pixels wide, centred on the crossing of the two strokes at (10, 10).
    g.FillOval(static_cast<double>(left + 5), static_cast<double>(top + 5), 10, 10);
    ReglesFormes::DessinerErreur(*this, g, left, top);
}

void CCelPt::Draw3D(GLSink& gl, int64_t, int64_t)
{
    gl.PushMatrix();
    // OpenGL's point size is a diameter; the radius parameter goes as it is.
    gl.PointSize(ReglesFormes::EnFloat(GetValNum(3)));
    gl.Enable(GLSink::Capability::PointSmooth);
    gl.Begin(GLSink::Primitive::Points);
    ReglesFormes::Couleur(gl, *this, 4);
    // The normal is set here rather than taken from whatever shape was drawn before.
    gl.Normal3d(0, 0, 1);
    gl.Vertex3d(GetValNum(0), GetValNum(1), GetValNum(2));
    gl.End();
    gl.PopMatrix();
}

bool CCelPt::Read(CFluxLecture& flux)
{
    return ReglesFormes::Lire(*this, flux, FormePt());
}

void CCelPt::ScanMinMax(ValeursMinMax& v)
{
    ReglesFormes::ElargirPoint(v, GetValNum(0), GetValNum(1), GetValNum(2));
}
