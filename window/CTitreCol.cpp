#include "window/CTitreCol.h"

#include "model/Graphics.h"
#include "window/GraphicsQPainter.h"
#include "window/BandeTitres.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The label of column j counted from 0, the one the strip reaches by
// stepping from "A" j times: j + 1 in base 26 with digits A to Z and no zero.
std::string NomColonne(int64_t j)
{
    std::string nom;
    for (uint64_t n = static_cast<uint64_t>(j) + 1; n > 0; n = (n - 1) / 26)
        nom.insert(nom.begin(), static_cast<char>('A' + (n - 1) % 26));
    return nom;
}

} // namespace

CTitreCol::CTitreCol(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void CTitreCol::InitTitreCol(int64_t count, int64_t width)
{
    NbColonnes = count;
    LargColonnes = width;
    Xpos = 0;
}

std::string CTitreCol::TitreColPlus(const std::string& label)
{
    std::string result = label;
    // From the last letter: a "Z" turns to "A" and carries, any other
    // character takes the next code and ends the carry.
    for (auto i = result.size(); i-- > 0;) {
        const auto c = static_cast<unsigned char>(result[i]);
        if (c != 'Z') {
            result[i] = static_cast<char>(static_cast<unsigned char>(c + 1));
            return result;
        }
        result[i] = 'A';
    }
    return "A" + result;
}

void CTitreCol::Event_Paint(Graphics& g, int64_t W, int64_t H) const
{
    DessineCadreEtTraits(g, W, H, NbColonnes, LargColonnes, Xpos, true);
    const PlageVisible colonnes = CellulesVisibles(NbColonnes, LargColonnes, Xpos, W);
    if (colonnes.Vide())
        return;
    const double y = static_cast<double>(H) / 2 + g.TextHeight() / 2;
    std::string label = NomColonne(colonnes.debut);
    for (int64_t j = colonnes.debut; j <= colonnes.fin; ++j) {
        const double tw = std::trunc(g.StringWidth(label));
        // (left + right) / 2 - Xpos, taken as (left - Xpos) + width / 2 so
        // that huge offsets cancel before they become reals.
        const double gauche = static_cast<double>(j * PlageVisible::Entier{LargColonnes} - Xpos);
        g.DrawString(label, gauche + static_cast<double>(LargColonnes) / 2 - tw / 2, y);
        label = TitreColPlus(label);
    }
}

void CTitreCol::paintEvent(QPaintEvent*)
{
    // No background: the window shows through, and the painter's default
    // pen and the widget's font draw the lines and labels.
    QPainter painter(this);
    GraphicsQPainter g(painter);
    Event_Paint(g, width(), height());
}
