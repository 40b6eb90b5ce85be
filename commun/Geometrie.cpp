/*
 * Compares two geometries through one tuple of references to their fields, and keeps the program's
 * single instance.
 */
#include "commun/Geometrie.h"

#include <tuple>

namespace {

auto Champs(const Geometrie& g)
{
    // A field left out here would be ignored by ==.
    return std::tie(g.FenetreLeft, g.FenetreTop, g.FenetreHeight, g.FenetreWidth, g.GraphLeft, g.GraphTop,
                    g.GraphHeight, g.GraphWidth, g.CaractLeft, g.CaractTop, g.CaractHeight, g.CaractWidth);
}

} // namespace

bool Geometrie::operator==(const Geometrie& autre) const { return Champs(*this) == Champs(autre); }

Geometrie& Geometries()
{
    static Geometrie valeurs;
    return valeurs;
}
