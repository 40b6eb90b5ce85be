#include "model/CCelNum.h"

#include "model/Graphics.h"
#include "model/Services.h"
#include "model/TextesNommes.h"

#include <algorithm>
#include <cmath>
#include <charconv>

namespace {

// Between a cell's text and its edges, where the selection frame lies.
constexpr int64_t kMarge = 3;

// What a number too wide for its cell shows: as many "#" as the place holds,
// one at least so that the cell does not look empty, never more than the
// number had characters.
std::string MarqueTropLarge(Graphics& g, int64_t place, size_t plafond)
{
    const double largeur = g.StringWidth("#");
    const double max = static_cast<double>(std::max<size_t>(plafond, 1));
    const double tient = largeur > 0 ? std::floor(static_cast<double>(place) / largeur) : max;
    std::string marque(static_cast<size_t>(std::clamp(tient, 1.0, max)), '#');
    // Kerning may make the row a little wider than its marks one by one.
    while (marque.size() > 1 && static_cast<int64_t>(g.StringWidth(marque)) > place)
        marque.pop_back();
    return marque;
}

} // namespace

void CCelNum::Constructor()
{
    bCalcul = false;
    bError = false;
    SetType(kCelNum);
    NbVal = 1;
}

void CCelNum::Draw(Graphics& g, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    const double baseline = static_cast<double>(top) + 0.75 * static_cast<double>(bottom - top);
    if (bError) {
        g.DrawString(Module1::kErreur(), static_cast<double>(left + kMarge), baseline);
        return;
    }
    std::string text = FormatNombre(GetValNum(0));
    auto width = static_cast<int64_t>(g.StringWidth(text));
    // Past the left margin the number would run under the cell on its left
    // or the grid's border and read as another number.
    const int64_t place = (right - left) - 2 * kMarge;
    if (width > place) {
        text = MarqueTropLarge(g, place, text.size());
        width = static_cast<int64_t>(g.StringWidth(text));
    }
    g.DrawString(text, static_cast<double>(left + ((right - left) - width - kMarge)), baseline);
}

std::string FormatNombre(double value)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "\u221E" : "-\u221E";
    char buffer[400];
    // Rounds the exact binary value and, unlike printf, ignores LC_NUMERIC.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::fixed, 3);
    const std::string digits(buffer, result.ptr);
    const auto point = digits.find('.');
    std::string integer = digits.substr(0, point);
    const std::string decimals = digits.substr(point + 1);
    if (integer == "0")
        integer.clear();
    const bool zero = integer.empty() && decimals == "000";
    std::string text = (value < 0 && !zero) ? "-" : "";
    return text + integer + Services::MarqueDecimale() + decimals;
}
