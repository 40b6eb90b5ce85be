#pragma once
#include <cstdint>
#include <string_view>

// Where a parenthesised part of a formula ends: the ")" that brings the depth
// from 1 to 0, or the end of the formula with the depth still open. The
// literal reading and the compiled one share it, so they agree on every text.
struct Fermeture {
    int64_t index;        // of that ")", or the formula's size
    int64_t profondeur;   // 0 when the ")" was found
};

inline Fermeture Ferme(std::string_view formula, int64_t debut, int64_t profondeur)
{
    const auto taille = static_cast<int64_t>(formula.size());
    int64_t i = debut;
    for (; i < taille; ++i) {
        const char c = formula[static_cast<size_t>(i)];
        if (c == '(')
            ++profondeur;
        else if (c == ')' && --profondeur == 0)
            break;
    }
    return {i, profondeur};
}
