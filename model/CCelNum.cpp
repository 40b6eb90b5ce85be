#include "model/CCelNum.h"

#include "model/Graphics.h"
#include "model/Services.h"
#include "model/TextesNommes.h"

#include <cmath>
#include <charconv>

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
        g.DrawString(Module1::kErreur(), static_cast<double>(left + 3), baseline);
        return;
    }
    const std::string text = FormatNombre(GetValNum(0));
    const auto width = static_cast<int64_t>(g.StringWidth(text));
    g.DrawString(text, static_cast<double>(left + ((right - left) - width - 3)), baseline);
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
