/*
 * Gives the scene a rectangular box. FormeCube builds its parameter table once and shares it
 * between construction and reading: centre, three turns, three dimensions, then the colour. Draw3D
 * places the frame with Placer and computes eight corners from the half dimensions. It then emits
 * the faces of kFaces and the twelve edges, and pops the matrix Placer pushed. ScanMinMax widens
 * the scene bounds by a cube around the centre.
 */
#include "shapes/CCelCube.h"

#include "model/GLSink.h"
#include "model/TextesNommes.h"
#include "shapes/ReglesFormes.h"

#include <array>

namespace {

const ReglesFormes::Forme& FormeCube()
{
    // Twelve parameters in all: centre and turns 0 to 5, the dimensions 6 to 8 (defaults 10, 7 and
    // 4), then the colour 9 to 11. The upgrade starts at parameter 9, so only the colour of an
    // older record gets defaults.
    static const ReglesFormes::Forme forme{kCelCube, 9, true, ReglesFormes::CentreOrientation({
        {&Module1::Comment16, "10", 0},
        {&Module1::Comment17, "7", 0},
        {&Module1::Comment18, "4", 0},
    })};
    return forme;
}

struct Face {
    std::array<double, 3> normale;
    std::array<int, 4> coins;   // numbered from 1, counter-clockwise seen from outside
};

// Each face names four corners of the coin table in Draw3D, with its outward normal, for one Quads
// emission.
const std::array<Face, 6> kFaces = {{
    {{0, 0, 1}, {1, 3, 4, 2}},
    {{0, 0, -1}, {5, 7, 8, 6}},
    {{-1, 0, 0}, {1, 5, 6, 3}},
    {{1, 0, 0}, {2, 4, 8, 7}},
    {{0, -1, 0}, {3, 6, 8, 4}},
    {{0, 1, 0}, {1, 2, 7, 5}},
}};

} // namespace

void CCelCube::Constructor()
{
    ReglesFormes::Construire(*this, FormeCube());
}

void CCelCube::Draw(Graphics& g, int64_t left, int64_t top, int64_t, int64_t)
{
    // Front face, the rest of the top face, the rest of the right-hand face.
    ReglesFormes::DessinerTraits(g, left, top, {
        {2, 18, 14, 18}, {14, 18, 14, 8}, {14, 8, 2, 8}, {2, 8, 2, 18},
        {2, 8, 6, 2}, {6, 2, 18, 2}, {18, 2, 14, 8},
        {18, 2, 18, 14}, {18, 14, 14, 18},
    });
    ReglesFormes::DessinerErreur(*this, g, left, top);
}

void CCelCube::Draw3D(GLSink& gl, int64_t contour, int64_t surface)
{
    // Half of each dimension, so the box is centred on the origin Placer sets: a length of 10
    // gives x = 5 and corners at -5 and 5.
    const double x = GetValNum(6) / 2;
    const double y = GetValNum(7) / 2;
    const double z = GetValNum(8) / 2;
    // Index 0 unused, so that the corners keep their numbers 1 to 8.
    const std::array<std::array<double, 3>, 9> coin = {{
        {0, 0, 0},
        {-x, y, z}, {x, y, z}, {-x, -y, z}, {x, -y, z},
        {-x, y, -z}, {-x, -y, -z}, {x, y, -z}, {x, -y, -z},
    }};
    const auto sommet = [&](int i) { gl.Vertex3d(coin[i][0], coin[i][1], coin[i][2]); };

    ReglesFormes::Placer(gl, *this);
    // Faces are filled only when surface is exactly 1, in the colour of parameters 9 to 11; each
    // face sets its normal before its four corners.
    if (surface == 1) {
        ReglesFormes::Couleur(gl, *this, 9);
        gl.Begin(GLSink::Primitive::Quads);
        for (const Face& face : kFaces) {
            gl.Normal3d(face.normale[0], face.normale[1], face.normale[2]);
            for (int i : face.coins)
                sommet(i);
        }
        gl.End();
    }
    if (contour == 1) {
        gl.Color3d(0, 0, 0);
        gl.Begin(GLSink::Primitive::LineLoop);
        // The +Z face outline here and the -Z face outline next give eight edges; the Z edges
        // below complete the twelve.
        for (int i : {1, 3, 4, 2})
            sommet(i);
        gl.End();
        gl.Begin(GLSink::Primitive::LineLoop);
        for (int i : {5, 7, 8, 6})
            sommet(i);
        gl.End();
        // The four edges along Z.
        gl.Begin(GLSink::Primitive::Lines);
        // Lines joins the vertices two by two: 1-5, 7-2, 8-4 and 6-3, each pair differing only in
        // the sign of z.
        for (int i : {1, 5, 7, 2, 8, 4, 6, 3})
            sommet(i);
        gl.End();
    }
    // Balances the PushMatrix done in Placer, whichever parts were drawn.
    gl.PopMatrix();
}

bool CCelCube::Read(CFluxLecture& flux)
{
    return ReglesFormes::Lire(*this, flux, FormeCube());
}

void CCelCube::ScanMinMax(ValeursMinMax& v)
{
    // The largest half dimension on every axis, whatever the turns.
    const double longueur = GetValNum(6);
    const double largeur = GetValNum(7);
    // With the defaults 10, 7 and 4 the halves are 5, 3.5 and 2, so h is 5 and a box centred at
    // the origin widens every axis to -5 and 5.
    double h = largeur > longueur ? largeur / 2 : longueur / 2;
    if (GetValNum(8) / 2 > h)
        h = GetValNum(8) / 2;
    ReglesFormes::ElargirCube(v, GetValNum(0), GetValNum(1), GetValNum(2), h);
}
