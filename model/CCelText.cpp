/*
 * Initialises a text cell with no values, and draws its name left-aligned 3 pixels in, on a
 * baseline three quarters down the cell.
 */
#include "model/CCelText.h"

#include "model/Graphics.h"

void CCelText::Constructor()
{
    bCalcul = true;
    bError = false;
    SetType(kCelText);
    NbVal = 0;
}

void CCelText::Draw(Graphics& g, int64_t left, int64_t top, int64_t, int64_t bottom)
{
    // Top 100 and bottom 120 give a baseline at 115.
    const double baseline = static_cast<double>(top) + 0.75 * static_cast<double>(bottom - top);
    g.DrawString(GetNom(), static_cast<double>(left + 3), baseline);
}
