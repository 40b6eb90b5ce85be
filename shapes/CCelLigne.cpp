/*
 * Gives the scene a segment between the points in parameters 0 to 2 and 3 to 5. The line width is
 * parameter 6 and the colour is parameters 7 to 9. It has no centre or turns, so Draw3D uses scene
 * coordinates directly, without Placer, and ScanMinMax widens the bounds by both ends.
 */
#include "shapes/CCelLigne.h"

#include "model/GLSink.h"
#include "model/Graphics.h"
#include "model/TextesNommes.h"
#include "shapes/ReglesFormes.h"

namespace {

const ReglesFormes::Forme& FormeLigne()
{
    // An older record carries only the six coordinates; the upgrade gives the width its value 1
    // and the colour its defaults.
    static const ReglesFormes::Forme forme{kCelLigne, 6, false, {
        {&Module1::Comment05, "0", 0},
        {&Module1::Comment06, "0", 0},
        {&Module1::Comment07, "0", 0},
        {&Module1::Comment08, "0", 0},
        {&Module1::Comment09, "0", 0},
        {&Module1::Comment10, "0", 0},
        {&Module1::Comment26, "1", 1},
    }};
    return forme;
}

} // namespace

void CCelLigne::Constructor()
{
    ReglesFormes::Construire(*this, FormeLigne());
}

void CCelLigne::Draw(Graphics& g, int64_t left, int64_t top, int64_t, int64_t)
{
    ReglesFormes::DessinerTraits(g, left, top, {{2, 18, 18, 3}, {2, 17, 18, 2}});
    ReglesFormes::DessinerErreur(*this, g, left, top);
}

void CCelLigne::Draw3D(GLSink& gl, int64_t, int64_t)
{
    gl.PushMatrix();
    // The width is set before Begin and reset after End, so it covers this segment only.
    gl.LineWidth(ReglesFormes::EnFloat(GetValNum(6)));
    gl.Begin(GLSink::Primitive::Lines);
    // The colour is set before the first vertex, so both ends take it.
    ReglesFormes::Couleur(gl, *this, 7);
    // No normal: the segment is lit with whatever the shape before it left.
    gl.Vertex3d(GetValNum(0), GetValNum(1), GetValNum(2));
    gl.Vertex3d(GetValNum(3), GetValNum(4), GetValNum(5));
    gl.End();
    // Every other outline of the view is drawn 1 pixel wide.
    gl.LineWidth(1.0f);
    gl.PopMatrix();
}

bool CCelLigne::Read(CFluxLecture& flux)
{
    return ReglesFormes::Lire(*this, flux, FormeLigne());
}

void CCelLigne::ScanMinMax(ValeursMinMax& v)
{
    ReglesFormes::ElargirPoint(v, GetValNum(0), GetValNum(1), GetValNum(2));
    ReglesFormes::ElargirPoint(v, GetValNum(3), GetValNum(4), GetValNum(5));
}
