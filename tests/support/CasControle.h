#pragma once
#include <QRect>

#include <ostream>

// A control of a window's form, by name, and where it sits.
struct CasControle {
    const char* nom;
    QRect boite;
};
inline void PrintTo(const CasControle& cas, std::ostream* os) { *os << cas.nom; }
