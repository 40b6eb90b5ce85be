#pragma once
#include "model/CCellule.h"

#include <cstdint>
#include <cstring>
#include <string>

// Document bytes built by hand, little-endian, independently of the writer,
// so a test compares the writer and feeds the reader exact files.
struct Octets {
    std::string s;

    Octets& Int32(int64_t v)
    {
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((u >> (8 * i)) & 0xFF);
        return *this;
    }
    Octets& Double(double v)
    {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        for (int i = 0; i < 8; ++i)
            s += static_cast<char>((u >> (8 * i)) & 0xFF);
        return *this;
    }
    Octets& Texte(const std::string& t)
    {
        s += static_cast<char>(static_cast<unsigned char>(t.size()));
        s += t;
        return *this;
    }
    // One parameter of a cell record: entered text, then computed value.
    Octets& Pair(const std::string& t, double v) { return Texte(t).Double(v); }
    // Slot code and record of a number cell with an empty name.
    Octets& Nombre(const std::string& texte, double valeur)
    {
        return Int32(kCelNum).Int32(kCelNum).Int32(1).Texte("").Pair(texte, valeur);
    }
    // Header of the current format.
    Octets& Entete(int64_t rows, int64_t columns, int64_t rowHeight = 20, int64_t columnWidth = 80)
    {
        return Int32(-210).Int32(rows).Int32(columns).Int32(rowHeight).Int32(columnWidth);
    }
    Octets& Options(int64_t h, int64_t v, int64_t contour, int64_t surface, int64_t gris)
    {
        return Int32(h).Int32(v).Int32(contour).Int32(surface).Int32(gris);
    }
};
