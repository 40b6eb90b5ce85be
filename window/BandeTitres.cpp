/*
 * Draws the frame and the separator lines that both header strips share, and picks which cells a
 * strip labels. Both work through PlageVisible's 128-bit bounds, and both stop at kMaxTraces
 * entries.
 */
#include "window/BandeTitres.h"

#include "model/Graphics.h"

void DessineCadreEtTraits(Graphics& g, int64_t W, int64_t H, int64_t nombre, int64_t taille, int64_t decalage,
                          bool colonnes)
{
    DessineCadre(g, W, H);
    const double droite = static_cast<double>(W) - 1;
    const double bas = static_cast<double>(H) - 1;
    if (nombre <= 0)
        return;

    const PlageVisible::Entier debut = decalage;
    const PlageVisible traits = PlageVisible::De(1, nombre, taille, debut, debut + (colonnes ? W : H));
    if (traits.Vide())
        return;
    const int64_t n = std::min(traits.fin - traits.debut, kMaxTraces - 1);
    for (int64_t i = 0; i <= n; ++i) {
        const double p = static_cast<double>((traits.debut + i) * PlageVisible::Entier{taille} - debut);
        if (colonnes)
            g.DrawLine(p, 0, p, bas);
        else
            g.DrawLine(0, p, droite, p);
    }
}

PlageVisible CellulesVisibles(int64_t nombre, int64_t taille, int64_t decalage, int64_t etendue)
{
    if (nombre <= 0)
        return {};
    const PlageVisible::Entier debut = decalage;
    // Cell j spans j * taille to (j + 1) * taille. With taille 20, decalage 30 and etendue 100,
    // the bounds are 11 and 130, which gives cells 1 to 6.
    PlageVisible plage = PlageVisible::De(0, nombre - 1, taille, 1 + debut - taille, debut + etendue);
    if (!plage.Vide())
        plage.fin = plage.debut + std::min(plage.fin - plage.debut, kMaxTraces - 1);
    return plage;
}
