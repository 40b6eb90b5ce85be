#include "window/CTitreRangees.h"

#include "model/Graphics.h"
#include "window/GraphicsQPainter.h"
#include "window/PlageVisible.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Zero-high rows all fall on one spot: past this many, drawing more of
// them changes nothing the user can read, and only freezes the window.
constexpr int64_t kMaxTraces = 16384;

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
    using Entier = PlageVisible::Entier;
    const double droite = static_cast<double>(W) - 1;
    const double bas = static_cast<double>(H) - 1;
    g.DrawLine(0, 0, droite, 0);
    g.DrawLine(droite, 0, droite, bas);
    g.DrawLine(droite, bas, 0, bas);
    g.DrawLine(0, bas, 0, 0);

    if (NbRangees <= 0)
        return;
    const Entier hauteur = HautRangees;
    const Entier decalage = Ypos;

    // Row boundaries k = 1 ... NbRangees strictly inside the strip.
    const PlageVisible traits = PlageVisible::De(1, NbRangees, HautRangees, decalage, decalage + H);
    if (!traits.Vide()) {
        const int64_t n = std::min(traits.fin - traits.debut, kMaxTraces - 1);
        for (int64_t i = 0; i <= n; ++i) {
            const double y = static_cast<double>((traits.debut + i) * hauteur - decalage);
            g.DrawLine(0, y, droite, y);
        }
    }

    // Rows j whose top lies above the bottom edge and whose bottom lies
    // below y = 1; a half-hidden row keeps its centred label.
    const PlageVisible rangees =
        PlageVisible::De(0, NbRangees - 1, HautRangees, 1 + decalage - hauteur, decalage + H);
    if (rangees.Vide())
        return;
    const double th = g.TextHeight();
    const int64_t n = std::min(rangees.fin - rangees.debut, kMaxTraces - 1);
    // Row j is numbered j + 1, the label the strip reaches by stepping from "0".
    std::string label = std::to_string(rangees.debut + 1);
    for (int64_t i = 0; i <= n; ++i) {
        const int64_t j = rangees.debut + i;
        const double tw = std::trunc(g.StringWidth(label));
        const double x = (static_cast<double>(W) - tw) / 2;
        // top - Ypos taken first so that huge offsets cancel before they
        // become reals.
        const double y = th / 2 + static_cast<double>(HautRangees) / 2 + static_cast<double>(j * hauteur - decalage);
        g.DrawString(label, x, y);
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
