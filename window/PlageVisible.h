#pragma once
#include <algorithm>
#include <cstdint>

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
