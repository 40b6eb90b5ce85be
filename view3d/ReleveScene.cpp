#include "view3d/ReleveScene.h"

#include "model/CTableau.h"

#include <cstring>

namespace {

uint64_t Bits(double valeur)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &valeur, sizeof bits);
    return bits;
}

} // namespace

// The slots as the 3D window draws them: the grid's rows and columns only,
// not the spare ones of the array. Each cell's place is recorded, since the
// drawing order shows through blending and the state a shape leaves behind.
ReleveScene::ReleveScene(const CTableau& grille)
{
    Refait(grille);
}

// Into the words already there: a frame of a large scene records as many
// words as the one before it, with no allocation.
void ReleveScene::Refait(const CTableau& grille)
{
    m_Mots.assign({static_cast<uint64_t>(grille.AffContour), static_cast<uint64_t>(grille.AffSurface),
                   static_cast<uint64_t>(grille.NbRangees), static_cast<uint64_t>(grille.NbColonnes)});
    for (int64_t r = 0; r < grille.NbRangees; ++r)
        for (int64_t c = 0; c < grille.NbColonnes; ++c) {
            const CCellule* cellule = grille.DataBrute(r, c);
            if (!cellule)
                continue;
            m_Mots.push_back(static_cast<uint64_t>(r * grille.NbColonnes + c));
            m_Mots.push_back(static_cast<uint64_t>(static_cast<uint32_t>(cellule->Type))
                             | static_cast<uint64_t>(cellule->ValNum.size()) << 32);
            for (const double valeur : cellule->ValNum)
                m_Mots.push_back(Bits(valeur));
        }
}
