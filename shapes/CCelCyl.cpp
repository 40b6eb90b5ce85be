#include "shapes/CCelCyl.h"

#include "model/GLSink.h"
#include "model/Graphics.h"
#include "model/TextesNommes.h"
#include "shapes/ReglesFormes.h"
#include "x3core/X3Core.h"

#include <cmath>
#include <vector>

namespace {

const ReglesFormes::Forme& FormeCyl()
{
    static const ReglesFormes::Forme forme{kCelCyl, 8, true, ReglesFormes::CentreOrientation({
        {&Module1::Comment19, "10", 0},
        {&Module1::Comment20, "5", 0},
        {&Module1::Comment21, "12", 12},
    })};
    return forme;
}

void Sommet(GLSink& gl, const X3Core::X3Vector& p)
{
    gl.Vertex3d(p.X, p.Y, p.Z);
}

} // namespace

void CCelCyl::Constructor()
{
    ReglesFormes::Construire(*this, FormeCyl());
}

void CCelCyl::Draw(Graphics& g, int64_t left, int64_t top, int64_t, int64_t)
{
    // The top rim, the flattened bottom rim, the two sides.
    g.DrawOval(static_cast<double>(left + 3), static_cast<double>(top + 2), 13, 6);
    ReglesFormes::DessinerTraits(g, left, top, {
        {3, 15, 6, 18}, {6, 18, 12, 18}, {12, 18, 15, 15},
        {3, 5, 3, 15}, {15, 5, 15, 15},
    });
    ReglesFormes::DessinerErreur(*this, g, left, top);
}

int64_t CCelCyl::NbFacettes(double valeur)
{
    // The comparisons come before the conversion, which a value such as 1e300
    // would overflow; "not >= 1" also catches a count that is not a number.
    if (!(valeur >= 1) || std::isinf(valeur))
        return 0;
    if (valeur >= static_cast<double>(kFacettesMax))
        return kFacettesMax;
    return static_cast<int64_t>(valeur);
}

void CCelCyl::Draw3D(GLSink& gl, int64_t contour, int64_t surface)
{
    using X3Core::X3Vector;
    const int64_t n = NbFacettes(GetValNum(8));
    const double demi = GetValNum(6) / 2;
    const double rayon = GetValNum(7);

    std::vector<X3Vector> haut(static_cast<size_t>(n));
    std::vector<X3Vector> bas(static_cast<size_t>(n));
    for (int64_t k = 0; k < n; ++k) {
        // 6.28232 rather than 2 pi: the rings stop a hair short of a full
        // turn and the closing facet is that much wider. Every saved document
        // has always been drawn this way; keep it.
        const double a = 6.28232 * static_cast<double>(k) / static_cast<double>(n);
        haut[static_cast<size_t>(k)].Constructor(rayon * std::cos(a), demi, rayon * std::sin(a));
        bas[static_cast<size_t>(k)].Constructor(rayon * std::cos(a), -demi, rayon * std::sin(a));
    }

    ReglesFormes::Placer(gl, *this);
    // With no facet there is no ring to draw from.
    if (n > 0 && surface == 1) {
        ReglesFormes::Couleur(gl, *this, 9);
        // The top cap runs backwards so that it turns counter-clockwise seen from above.
        gl.Begin(GLSink::Primitive::Polygon);
        gl.Normal3d(0, 1, 0);
        for (auto p = haut.rbegin(); p != haut.rend(); ++p)
            Sommet(gl, *p);
        gl.End();
        gl.Begin(GLSink::Primitive::Polygon);
        gl.Normal3d(0, -1, 0);
        for (const X3Vector& p : bas)
            Sommet(gl, p);
        gl.End();

        // One quad strip per facet, from the last point back to the first, so
        // that each runs counter-clockwise seen from outside.
        X3Vector precHaut = haut.front();
        X3Vector precBas = bas.front();
        X3Vector normale;
        for (int64_t k = n - 1; k >= 0; --k) {
            const X3Vector& courHaut = haut[static_cast<size_t>(k)];
            const X3Vector& courBas = bas[static_cast<size_t>(k)];
            gl.Begin(GLSink::Primitive::QuadStrip);
            X3Core::X3TriangleNormal(normale, precHaut, courHaut, precBas);
            normale.Normalize();
            gl.Normal3d(normale.X, normale.Y, normale.Z);
            Sommet(gl, precHaut);
            Sommet(gl, precBas);
            Sommet(gl, courHaut);
            Sommet(gl, courBas);
            precHaut = courHaut;
            precBas = courBas;
            gl.End();
        }
    }
    if (n > 0 && contour == 1) {
        // The two rims only, in white, closed on their first point.
        gl.Color3d(1, 1, 1);
        for (const std::vector<X3Vector>* anneau : {&haut, &bas}) {
            gl.Begin(GLSink::Primitive::LineStrip);
            for (const X3Vector& p : *anneau)
                Sommet(gl, p);
            Sommet(gl, anneau->front());
            gl.End();
        }
    }
    gl.PopMatrix();
}

bool CCelCyl::Read(CFluxLecture& flux)
{
    return ReglesFormes::Lire(*this, flux, FormeCyl());
}

void CCelCyl::ScanMinMax(ValeursMinMax& v)
{
    // The larger of the radius and half the length on every axis: not the
    // rims' true reach, but enough for the camera to frame the cylinder.
    const double rayon = GetValNum(7);
    const double demi = GetValNum(6) / 2;
    const double h = rayon > demi ? rayon : demi;
    ReglesFormes::ElargirCube(v, GetValNum(0), GetValNum(1), GetValNum(2), h);
}
