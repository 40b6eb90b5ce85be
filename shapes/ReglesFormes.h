#pragma once
#include "model/CCellule.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// What every shape cell shares: its parameter table with the colour as the
// last three parameters, the constructor, the upgrade of older records, the
// widening of the bounding values and the common parts of the drawing.
namespace ReglesFormes {

using Libelle = std::string (*)(const std::string& argument);

// One parameter before the colour: its label, its default text and the value
// that the upgrade of an older record gives it.
struct Parametre {
    Libelle libelle;
    const char* texte;
    double valeur;
};

struct Forme {
    int32_t type;
    // Parameters a record of an older format carries; the upgrade fills the rest.
    int32_t nbAncien;
    // Set by the planes, the box and the cylinder; nothing reads it.
    bool affTrait;
    std::vector<Parametre> propres;   // the colour follows them

    int32_t NbVal() const { return static_cast<int32_t>(propres.size()) + 3; }
};

// The centre (parameters 0 to 2) and the three turns (3 to 5) with which the
// planes, the box and the cylinder open, followed by their dimensions.
std::vector<Parametre> CentreOrientation(std::initializer_list<Parametre> dimensions);

// Sets up a new cell with the shape's default texts and labels; values stay 0.
void Construire(CCellule& cellule, const Forme& forme);

// Base record reading, then, for a document older than the current format,
// the defaults of every parameter from the older count on. Returns the base
// reading's result.
bool Lire(CCellule& cellule, CFluxLecture& flux, const Forme& forme);

// Lowers a minimum or raises a maximum to take in (x, y, z). A coordinate
// that is infinite or not a number is left out, so that one shape with 1/0 in
// a formula cannot blow up the bounds of the whole scene.
void ElargirPoint(ValeursMinMax& v, double x, double y, double z);
// The one-sided widening of the solids: each minimum is compared with the
// centre minus h only, each maximum with the centre plus h only.
void ElargirCube(ValeursMinMax& v, double x, double y, double z, double h);

// A pictogram stroke, as offsets from the cell's top-left corner.
struct Trait {
    int dx1, dy1, dx2, dy2;
};
void DessinerTraits(Graphics& g, int64_t left, int64_t top, const std::vector<Trait>& traits);
// The error word to the right of the 20 x 20 pictogram, when the cell is in error.
void DessinerErreur(const CCellule& cellule, Graphics& g, int64_t left, int64_t top);

// Pushes the matrix, then moves to the centre (parameters 0 to 2) and turns by
// the angles (parameters 3 to 5, degrees) about X, then Y, then Z.
void Placer(GLSink& gl, const CCellule& cellule);
// Parameters first, first + 1 and first + 2 as the current colour.
void Couleur(GLSink& gl, const CCellule& cellule, int64_t first);

// A double as OpenGL's single-precision size; beyond the float range it
// becomes an infinity instead of an undefined conversion.
float EnFloat(double value);

} // namespace ReglesFormes
