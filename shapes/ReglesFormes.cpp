/*
 * Implements the rules shared by the shape cells. Each shape describes its own parameters as a
 * Forme, and Construire and Lire turn that table into the cell's texts, values and labels. Both
 * append three colour parameters whose defaults come from the cell's kRed, kGreen and kBlue. The
 * widening helpers keep non-finite coordinates out of the scene bounds. The drawing helpers cover
 * pictogram strokes, the error word, placement and colour, and Placer pushes a matrix each caller
 * must pop.
 */
#include "shapes/ReglesFormes.h"

#include "model/GLSink.h"
#include "model/Graphics.h"
#include "model/Module1.h"
#include "model/Services.h"
#include "model/TextesNommes.h"
#include "model/ValeursMinMax.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace ReglesFormes {

// Centre and turns come first, so every solid keeps them at indices 0 to 5 and its dimensions
// start at 6. A cube passes three dimensions and gets nine parameters before the colour.
std::vector<Parametre> CentreOrientation(std::initializer_list<Parametre> dimensions)
{
    std::vector<Parametre> parametres = {
        {&Module1::Comment01, "0", 0},
        {&Module1::Comment02, "0", 0},
        {&Module1::Comment03, "0", 0},
        {&Module1::Comment11, "0", 0},
        {&Module1::comment12, "0", 0},
        {&Module1::Comment13, "0", 0},
    };
    parametres.insert(parametres.end(), dimensions);
    return parametres;
}

namespace {

// Default colour component i (0 red, 1 green, 2 blue). kBlue is declared
// before kGreen in the cell, so the order is spelled out here.
double ValeurCouleur(const CCellule& cellule, int i)
{
    switch (i) {
    case 0: return cellule.kRed;
    case 1: return cellule.kGreen;
    default: return cellule.kBlue;
    }
}

Libelle LibelleCouleur(int i)
{
    switch (i) {
    case 0: return &Module1::Comment22;
    case 1: return &Module1::Comment23;
    default: return &Module1::Comment24;
    }
}

size_t Taille(int64_t i) { return static_cast<size_t>(i); }

// An index past the shape's own parameters is a colour component: for the cube, with nine own
// parameters, i = 10 gives 1, green.
std::string TexteDefaut(const CCellule& cellule, const Forme& forme, int64_t i)
{
    const auto propres = static_cast<int64_t>(forme.propres.size());
    if (i < propres)
        return forme.propres[Taille(i)].texte;
    // The user's own decimal mark: the evaluator reads either back.
    return Services::NombreEnTexte(ValeurCouleur(cellule, static_cast<int>(i - propres)));
}

// The same split as TexteDefaut, giving the number the upgrade stores rather than its text.
double ValeurDefaut(const CCellule& cellule, const Forme& forme, int64_t i)
{
    const auto propres = static_cast<int64_t>(forme.propres.size());
    if (i < propres)
        return forme.propres[Taille(i)].valeur;
    return ValeurCouleur(cellule, static_cast<int>(i - propres));
}

std::string LibelleDefaut(const Forme& forme, int64_t i)
{
    const auto propres = static_cast<int64_t>(forme.propres.size());
    if (i < propres)
        return forme.propres[Taille(i)].libelle(std::string());
    // Labels come from named text functions, each called with an empty argument.
    return LibelleCouleur(static_cast<int>(i - propres))(std::string());
}

void Abaisser(double candidat, double& borne)
{
    // An infinity would pass the comparison, so it is tested for explicitly; a NaN fails both
    // tests.
    if (std::isfinite(candidat) && candidat < borne)
        borne = candidat;
}

void Elever(double candidat, double& borne)
{
    if (std::isfinite(candidat) && candidat > borne)
        borne = candidat;
}

} // namespace

void Construire(CCellule& cellule, const Forme& forme)
{
    cellule.bCalcul = false;
    cellule.bError = false;
    cellule.SetType(forme.type);
    const int32_t nbVal = forme.NbVal();
    cellule.NbVal = nbVal;
    // One spare element beyond the last parameter, as every reader expects.
    cellule.Texte.resize(Taille(nbVal) + 1);
    cellule.ValNum.resize(Taille(nbVal) + 1);
    cellule.Commentaire.resize(Taille(nbVal) + 1);
    for (int64_t i = 0; i < nbVal; ++i)
        cellule.Texte[Taille(i)] = TexteDefaut(cellule, forme, i);
    // The flag is only ever set here; a shape without affTrait leaves bAffTrait as it was.
    if (forme.affTrait)
        cellule.bAffTrait = true;
    for (int64_t i = 0; i < nbVal; ++i)
        cellule.Commentaire[Taille(i)] = LibelleDefaut(forme, i);
}

bool Lire(CCellule& cellule, CFluxLecture& flux, const Forme& forme)
{
    // The base record is read first in every case, and the defaults only overwrite what it filled.
    const bool lu = cellule.CCellule::Read(flux);
    // When VersionFichier is at most kVersionFichierCourante the cell stays as read; only a
    // greater version number goes on to the defaults.
    if (Module1::VersionFichier <= Module1::kVersionFichierCourante)
        return lu;
    // An older format: the version decides, not the record's count, so a
    // colour that an older record held is replaced by the defaults too.
    const int32_t nbVal = forme.NbVal();
    cellule.NbVal = nbVal;
    // The constructor sized the arrays; the guard only keeps a cell that was
    // never constructed from being written past its end.
    const int64_t fin = std::min<int64_t>(nbVal, cellule.Capacite());
    // For a cube, with nbAncien 9 and NbVal 12, indices 9 to 11, the colour, are reset; for a
    // line, with 6 and 10, the width and colour.
    for (int64_t i = forme.nbAncien; i < fin; ++i)
        cellule.Texte[Taille(i)] = TexteDefaut(cellule, forme, i);
    for (int64_t i = forme.nbAncien; i < fin; ++i)
        cellule.ValNum[Taille(i)] = ValeurDefaut(cellule, forme, i);
    for (int64_t i = forme.nbAncien; i < fin; ++i)
        cellule.Commentaire[Taille(i)] = LibelleDefaut(forme, i);
    return lu;
}

void ElargirPoint(ValeursMinMax& v, double x, double y, double z)
{
    Abaisser(x, v.xMin);
    Elever(x, v.xMax);
    Abaisser(y, v.yMin);
    Elever(y, v.yMax);
    Abaisser(z, v.zMin);
    Elever(z, v.zMax);
}

void ElargirCube(ValeursMinMax& v, double x, double y, double z, double h)
{
    // With centre x = 1 and h = 5, xMin can drop to -4 and xMax rise to 6.
    Abaisser(x - h, v.xMin);
    Elever(x + h, v.xMax);
    Abaisser(y - h, v.yMin);
    Elever(y + h, v.yMax);
    Abaisser(z - h, v.zMin);
    Elever(z + h, v.zMax);
}

void DessinerTraits(Graphics& g, int64_t left, int64_t top, const std::vector<Trait>& traits)
{
    // The offsets are added in int64_t, then converted to double for the call.
    for (const Trait& t : traits)
        g.DrawLine(static_cast<double>(left + t.dx1), static_cast<double>(top + t.dy1),
                   static_cast<double>(left + t.dx2), static_cast<double>(top + t.dy2));
}

void DessinerErreur(const CCellule& cellule, Graphics& g, int64_t left, int64_t top)
{
    // Construire clears bError, so a new cell shows no error word.
    if (cellule.bError)
        g.DrawString(Module1::kErreur(), static_cast<double>(left + 20), static_cast<double>(top + 15));
}

void Placer(GLSink& gl, const CCellule& cellule)
{
    gl.PushMatrix();
    // Translating before turning makes the turns act about the shape's centre rather than about
    // the scene origin.
    gl.Translated(cellule.GetValNum(0), cellule.GetValNum(1), cellule.GetValNum(2));
    gl.Rotated(cellule.GetValNum(3), 1, 0, 0);
    gl.Rotated(cellule.GetValNum(4), 0, 1, 0);
    gl.Rotated(cellule.GetValNum(5), 0, 0, 1);
}

void Couleur(GLSink& gl, const CCellule& cellule, int64_t first)
{
    // Callers pass the index of the colour, NbVal minus 3: 9 for the cube and cylinder, 8 for the
    // planes, 7 for the line, 4 for the point.
    gl.Color3d(cellule.GetValNum(first), cellule.GetValNum(first + 1), cellule.GetValNum(first + 2));
}

float EnFloat(double value)
{
    // 1e39 is above FLT_MAX, about 3.4e38, and becomes +infinity; 1e30 converts to the nearest
    // float.
    if (value > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (value < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace ReglesFormes
