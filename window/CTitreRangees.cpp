#include "window/CTitreRangees.h"

#include "model/Graphics.h"
#include "window/GraphicsQPainter.h"
#include "window/BandeTitres.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

bool Chiffre(char c) { return c >= '0' && c <= '9'; }

// Decimal digits without leading zeros, plus or minus one, done on the text
// so that no label is too long to step.
std::string PlusUn(std::string n)
{
    auto i = n.size();
    while (i > 0 && n[i - 1] == '9')
        n[--i] = '0';
    if (i == 0)
        return "1" + n;
    ++n[i - 1];
    return n;
}

std::string MoinsUn(std::string n)   // n >= 1
{
    auto i = n.size();
    while (n[i - 1] == '0')
        n[--i] = '9';
    --n[i - 1];
    if (n.size() > 1 && n[0] == '0')
        n.erase(0, 1);
    return n;
}

} // namespace

CTitreRangees::CTitreRangees(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void CTitreRangees::InitTitreRangees(int64_t count, int64_t height)
{
    NbRangees = count;
    HautRangees = height;
    Ypos = 0;
}

std::string CTitreRangees::TitreRangeePlus(const std::string& label)
{
    // The label's leading number: an optional minus sign, digits and a
    // fraction ("12abc" reads 12, "2.5" reads 2.5); anything else reads 0.
    std::size_t i = 0;
    const bool negatif = i < label.size() && label[i] == '-';
    if (negatif)
        ++i;
    const std::size_t debutEntier = i;
    while (i < label.size() && Chiffre(label[i]))
        ++i;
    std::string entier = label.substr(debutEntier, i - debutEntier);
    bool chiffres = !entier.empty();
    bool fraction = false;   // a fraction other than zero
    if (i < label.size() && label[i] == '.')
        for (++i; i < label.size() && Chiffre(label[i]); ++i) {
            chiffres = true;
            fraction = fraction || label[i] != '0';
        }
    if (!chiffres)
        return "1";
    entier.erase(0, std::min(entier.find_first_not_of('0'), entier.size()));

    // value + 1 truncated towards zero: n.f + 1 gives n + 1; -n.f + 1 gives
    // 1 - n, except that -0.f gives 0 when f is not zero.
    if (!negatif)
        return entier.empty() ? "1" : PlusUn(entier);
    if (entier.empty())
        return fraction ? "0" : "1";
    const std::string moins = MoinsUn(entier);
    return moins == "0" ? moins : "-" + moins;
}

void CTitreRangees::Event_Paint(Graphics& g, int64_t W, int64_t H) const
{
    DessineCadreEtTraits(g, W, H, NbRangees, HautRangees, Ypos, false);
    const PlageVisible rangees = CellulesVisibles(NbRangees, HautRangees, Ypos, H);
    if (rangees.Vide())
        return;
    const double th = g.TextHeight();
    // Row j is numbered j + 1, the label the strip reaches by stepping from "0".
    std::string label = std::to_string(rangees.debut + 1);
    for (int64_t j = rangees.debut; j <= rangees.fin; ++j) {
        const double tw = std::trunc(g.StringWidth(label));
        // top - Ypos taken first so that huge offsets cancel before they
        // become reals.
        const double haut = static_cast<double>(j * PlageVisible::Entier{HautRangees} - Ypos);
        g.DrawString(label, (static_cast<double>(W) - tw) / 2, th / 2 + static_cast<double>(HautRangees) / 2 + haut);
        label = TitreRangeePlus(label);
    }
}

void CTitreRangees::paintEvent(QPaintEvent*)
{
    // No background: the window shows through, and the painter's default
    // pen and the widget's font draw the lines and labels.
    QPainter painter(this);
    GraphicsQPainter g(painter);
    Event_Paint(g, width(), height());
}
