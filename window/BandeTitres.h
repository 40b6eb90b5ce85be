#pragma once
#include <algorithm>
#include <cstdint>

class Graphics;

// The run of header cells a strip shows: the indices k of [premier, dernier]
// for which k * pas lies strictly between bas and haut. Worked out on 128 bits
// so that the counts, sizes and offsets of a damaged file, however large or
// negative, neither overflow nor make a strip walk billions of cells.
struct PlageVisible {
    using Entier = __int128;

    int64_t debut = 0;
    int64_t fin = -1;   // empty when fin < debut

    bool Vide() const { return fin < debut; }

    static PlageVisible De(int64_t premier, int64_t dernier, int64_t pas, Entier bas, Entier haut)
    {
        Entier debutK = premier, finK = dernier;
        if (pas > 0) {
            debutK = std::max(debutK, DivBas(bas, pas) + 1);
            finK = std::min(finK, DivHaut(haut, pas) - 1);
        } else if (pas < 0) {
            // Dividing by a negative step turns the bounds round.
            debutK = std::max(debutK, DivBas(haut, pas) + 1);
            finK = std::min(finK, DivHaut(bas, pas) - 1);
        } else if (!(bas < 0 && 0 < haut)) {
            return {};
        }
        if (finK < debutK)
            return {};
        return {static_cast<int64_t>(debutK), static_cast<int64_t>(finK)};
    }

private:
    static Entier DivBas(Entier a, Entier b)
    {
        const Entier q = a / b;
        return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
    }
    static Entier DivHaut(Entier a, Entier b)
    {
        const Entier q = a / b;
        return (a % b != 0 && (a < 0) == (b < 0)) ? q + 1 : q;
    }
};

// Zero-sized columns or rows all fall on one spot: past this many, drawing
// more of them changes nothing the user can read, and only freezes the window.
constexpr int64_t kMaxTraces = 16384;

// What both header strips draw before their labels: the frame of the W x H
// strip, then a separator across it at each boundary k * taille - decalage
// (k = 1 ... nombre) strictly inside its length, along x for the column
// strip and along y for the row strip.
void DessineCadreEtTraits(Graphics& g, int64_t W, int64_t H, int64_t nombre, int64_t taille, int64_t decalage,
                          bool colonnes);

// The cells j = 0 ... nombre - 1 whose label a strip `etendue` long shows:
// those that start before its end and end past its first pixel, a cell half
// scrolled out keeping its label.
PlageVisible CellulesVisibles(int64_t nombre, int64_t taille, int64_t decalage, int64_t etendue);

