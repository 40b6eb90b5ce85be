#include "window/CTitreCol.h"

#include "model/Graphics.h"
#include "window/GraphicsQPainter.h"
#include "window/PlageVisible.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Zero-wide columns all fall on one spot: past this many, drawing more of
// them changes nothing the user can read, and only freezes the window.
constexpr int64_t kMaxTraces = 16384;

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
    using Entier = PlageVisible::Entier;
    const double droite = static_cast<double>(W) - 1;
    const double bas = static_cast<double>(H) - 1;
    g.DrawLine(0, 0, droite, 0);
    g.DrawLine(droite, 0, droite, bas);
    g.DrawLine(droite, bas, 0, bas);
    g.DrawLine(0, bas, 0, 0);

    if (NbColonnes <= 0)
        return;
    const Entier largeur = LargColonnes;
    const Entier decalage = Xpos;

    // Column boundaries k = 1 ... NbColonnes strictly inside the strip.
    const PlageVisible traits = PlageVisible::De(1, NbColonnes, LargColonnes, decalage, decalage + W);
    if (!traits.Vide()) {
        const int64_t n = std::min(traits.fin - traits.debut, kMaxTraces - 1);
        for (int64_t i = 0; i <= n; ++i) {
            const double x = static_cast<double>((traits.debut + i) * largeur - decalage);
            g.DrawLine(x, 0, x, bas);
        }
    }

    // Columns j whose left end lies before the right edge and whose right
    // end lies past x = 1; a half-hidden column keeps its centred label.
    const PlageVisible colonnes =
        PlageVisible::De(0, NbColonnes - 1, LargColonnes, 1 + decalage - largeur, decalage + W);
    if (colonnes.Vide())
        return;
    const double y = static_cast<double>(H) / 2 + g.TextHeight() / 2;
    const int64_t n = std::min(colonnes.fin - colonnes.debut, kMaxTraces - 1);
    std::string label = NomColonne(colonnes.debut);
    for (int64_t i = 0; i <= n; ++i) {
        const int64_t j = colonnes.debut + i;
        const double tw = std::trunc(g.StringWidth(label));
        // (left + right) / 2 - Xpos, taken as (left - Xpos) + width / 2 so
        // that huge offsets cancel before they become reals.
        const double x = static_cast<double>(j * largeur - decalage) + static_cast<double>(LargColonnes) / 2 - tw / 2;
        g.DrawString(label, x, y);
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
