// The grid control: painting, presses, moves of the selection, hand-over of
// the selected shape and the scene's bounding values.
#include "model/CTableau.h"

#include "model/Graphics.h"
#include "model/Services.h"
#include "model/ValeursMinMax.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// A column width or row height from a damaged file may be 0 or negative: the
// press and the paint take it as 1. The upper bound keeps every coordinate
// of a visible slot within 64 bits (no screen comes near it).
constexpr int64_t kTailleMax = int64_t{1} << 62;
int64_t TailleUtile(int64_t taille) { return std::clamp<int64_t>(taille, 1, kTailleMax); }

// Quotient rounded down and the remainder that goes with it, 0 <= reste < diviseur.
struct Division {
    int64_t quotient;
    int64_t reste;
};
Division DiviseVersLeBas(int64_t dividende, int64_t diviseur)
{
    int64_t quotient = dividende / diviseur;
    int64_t reste = dividende % diviseur;
    if (reste < 0) {
        quotient -= 1;
        reste += diviseur;
    }
    return {quotient, reste};
}

int64_t SommeBornee(int64_t a, int64_t b)
{
    if (b > 0 && a > kMax - b)
        return kMax;
    return a + b;
}

// Slots of one direction that show in a window of `fenetre` pixels scrolled
// by `pos`: slot i (from 0) spans [i * taille - pos, (i + 1) * taille - pos)
// and shows when its end is past 0 and its start before `fenetre` (both
// strict). Found by division, so a paint costs the visible slots only.
struct Plage {
    int64_t premier = 0;   // index of the first visible slot
    int64_t dernier = -1;  // index of the last, below premier when none shows
    int64_t reste = 0;     // how far slot `premier` starts left of (above) 0
};
Plage SlotsVisibles(int64_t nombre, int64_t taille, int64_t pos, int64_t fenetre)
{
    Plage plage;
    if (nombre <= 0)
        return plage;
    // pos = q * taille + r: slot q + d starts at d * taille - r, so it ends
    // past 0 exactly when d >= 0, and starts before fenetre while d * taille < fenetre + r.
    const Division p = DiviseVersLeBas(pos, taille);
    if (fenetre <= -p.reste)
        return plage;
    // Largest d with d * taille <= fenetre - 1 + r, without forming that sum.
    const Division f = DiviseVersLeBas(fenetre - 1, taille);
    const int64_t dMax = f.quotient + (f.reste >= taille - p.reste ? 1 : 0);
    if (p.quotient >= 0) {
        plage.premier = p.quotient;
        plage.reste = p.reste;
    } else {
        // Slot 0 starts right of (below) 0: its start is -pos.
        if (p.quotient < -dMax)
            return plage;
        plage.premier = 0;
        plage.reste = pos;
    }
    plage.dernier = std::min(nombre - 1, SommeBornee(p.quotient, dMax));
    return plage;
}

} // namespace

void CTableau::Event_Paint(Graphics& g, int64_t width, int64_t height)
{
    // Capped so that a visible slot's far edge stays within 64 bits.
    const int64_t W = std::min(width, kTailleMax);
    const int64_t H = std::min(height, kTailleMax);
    const int64_t largeur = TailleUtile(LargColonnes);
    const int64_t hauteur = TailleUtile(HautRangees);
    const double droite = static_cast<double>(width) - 1.0;
    const double bas = static_cast<double>(height) - 1.0;

    DessineCadre(g, width, height);

    const Plage colonnes = SlotsVisibles(NbColonnes, largeur, Xpos, W);
    const Plage rangees = SlotsVisibles(NbRangees, hauteur, Ypos, H);

    // The line of a column is its right edge; the spare column beyond the
    // last has none.
    for (int64_t c = colonnes.premier; c <= colonnes.dernier; ++c) {
        const int64_t x = (c - colonnes.premier + 1) * largeur - colonnes.reste;
        if (x >= W)
            break;
        g.DrawLine(static_cast<double>(x), 0, static_cast<double>(x), bas);
    }
    for (int64_t r = rangees.premier; r <= rangees.dernier; ++r) {
        const int64_t y = (r - rangees.premier + 1) * hauteur - rangees.reste;
        if (y >= H)
            break;
        g.DrawLine(0, static_cast<double>(y), droite, static_cast<double>(y));
    }

    // The frame is drawn wherever it falls, even out of sight.
    if (xCell >= 1 && yCell >= 1) {
        g.SetPenSize(3);
        g.DrawRect((static_cast<double>(xCell) - 1.0) * static_cast<double>(largeur) - static_cast<double>(Xpos),
                   (static_cast<double>(yCell) - 1.0) * static_cast<double>(hauteur) - static_cast<double>(Ypos),
                   static_cast<double>(largeur), static_cast<double>(hauteur));
    }
    g.SetPenSize(1);

    // Cells last, so that their texts and pictograms lie over the lines.
    const int64_t derniereRangee = std::min(rangees.dernier, DataRangees() - 1);
    const int64_t derniereColonne = std::min(colonnes.dernier, DataColonnes() - 1);
    for (int64_t r = rangees.premier; r <= derniereRangee; ++r) {
        const int64_t top = (r - rangees.premier) * hauteur - rangees.reste;
        for (int64_t c = colonnes.premier; c <= derniereColonne; ++c) {
            const std::shared_ptr<CCellule> cellule = Data(r, c);
            if (!cellule)
                continue;
            const int64_t left = (c - colonnes.premier) * largeur - colonnes.reste;
            cellule->Draw(g, left, top, left + largeur, top + hauteur);
        }
    }
}

bool CTableau::Event_MouseDown(int64_t x, int64_t y)
{
    // Within the array: a press past the last column or row selects the
    // spare, empty slot next to it, never further.
    const auto Position = [](int64_t point, int64_t pos, int64_t taille, int64_t limite) {
        const double v = (static_cast<double>(point) + static_cast<double>(pos))
                             / static_cast<double>(TailleUtile(taille)) + 1.0;
        limite = std::max<int64_t>(limite, 1);
        if (!(v >= 1.0))
            return int64_t{1};
        if (v >= static_cast<double>(limite))
            return limite;
        return static_cast<int64_t>(v);
    };
    xCell = Position(x, Xpos, LargColonnes, std::min(SommeBornee(NbColonnes, 1), DataColonnes()));
    yCell = Position(y, Ypos, HautRangees, std::min(SommeBornee(NbRangees, 1), DataRangees()));
    Redessiner();
    if (ClickCell)
        ClickCell(xCell, yCell);
    return false;
}

void CTableau::Event_MenuBarSelected()
{
    // Whatever the slot or the clipboard holds: paste reports a bad content.
    for (Services::MenuItem* item : {Services::EditCopy(), Services::EditCut(), Services::EditPaste()})
        if (item)
            item->SetEnabled(true);
}

void CTableau::NextColonne()
{
    if (xCell < NbColonnes) {
        xCell += 1;
    } else {
        xCell = 1;
        NextRangee();
    }
}

void CTableau::NextRangee()
{
    if (yCell < NbRangees)
        yCell += 1;
    else
        yCell = 1;
}

void CTableau::PrecColonne()
{
    if (xCell > 1)
        xCell -= 1;
}

void CTableau::PrecRangee()
{
    if (yCell > 1)
        yCell -= 1;
}

void CTableau::EditCell(int64_t column, int64_t row)
{
    std::shared_ptr<CCellule> forme;
    if (column >= 1 && row >= 1) {
        forme = Data(row - 1, column - 1);   // null outside the array
        if (forme && forme->GetType() < kCelFormeMin)
            forme.reset();
    }
    Services::CaracteristiquesGetCell(forme, weak_from_this().lock());
}

void CTableau::ScanMinMax()
{
    // Starts at zero, so the bounds always hold the origin.
    ValeursMinMax v;
    const int64_t rangees = std::min(NbRangees, DataRangees());
    const int64_t colonnes = std::min(NbColonnes, DataColonnes());
    for (int64_t r = 0; r < rangees; ++r)
        for (int64_t c = 0; c < colonnes; ++c)
            if (const std::shared_ptr<CCellule> cellule = Data(r, c))
                cellule->ScanMinMax(v);
    Xmini = v.xMin;
    Ymini = v.yMin;
    Zmini = v.zMin;
    Xmaxi = v.xMax;
    Ymaxi = v.yMax;
    Zmaxi = v.zMax;
}
