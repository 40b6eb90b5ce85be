#pragma once
#include "model/CCellule.h"
#include "model/CTableau.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>

#include <unistd.h>

// A property of a fuzz target that failed: libFuzzer keeps the input that
// made the process abort, so the message only says which property it was.
[[noreturn]] inline void Echoue(const char* propriete, const std::string& detail = std::string())
{
    std::fprintf(stderr, "property failed: %s %s\n", propriete, detail.c_str());
    std::abort();
}

inline void Exige(bool condition, const char* propriete, const std::string& detail = std::string())
{
    if (!condition)
        Echoue(propriete, detail);
}

// Doubles compared by their bits: a NaN must come back as the same NaN, a -0 as -0.
inline bool MemesBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// What a record or a save keeps of a cell: its class, type code, name, and
// every parameter's entered text and value; with drapeaux, the two flags too.
inline void ExigeMemeCellule(const CCellule& a, const CCellule& b, const char* propriete)
{
    Exige(typeid(a) == typeid(b), propriete, "class");
    Exige(a.Type == b.Type, propriete, "Type " + std::to_string(a.Type) + " " + std::to_string(b.Type));
    Exige(a.NbVal == b.NbVal, propriete, "NbVal");
    Exige(a.Nom == b.Nom, propriete, "Nom");
    for (int64_t i = 0; i < a.NbVal; ++i) {
        Exige(a.GetTexte(i) == b.GetTexte(i), propriete, "Texte " + std::to_string(i));
        Exige(MemesBits(a.GetValNum(i), b.GetValNum(i)), propriete, "ValNum " + std::to_string(i));
    }
    Exige(a.bCalcul == b.bCalcul, propriete, "bCalcul");
    Exige(a.bError == b.bError, propriete, "bError");
}

// Every slot of two grids of the same size: both empty, or the same cell.
inline void ExigeMemesCases(const CTableau& a, const CTableau& b, const char* propriete)
{
    for (int64_t r = 0; r < a.NbRangees; ++r) {
        for (int64_t c = 0; c < a.NbColonnes; ++c) {
            const CCellule* ca = a.DataBrute(r, c);
            const CCellule* cb = b.DataBrute(r, c);
            Exige((ca == nullptr) == (cb == nullptr), propriete, "empty slot");
            if (ca)
                ExigeMemeCellule(*ca, *cb, propriete);
        }
    }
}

// A file of this process in /tmp, removed at exit. Kept in a plain array: a
// string would be destroyed before the removal that reads it.
inline const char* FichierTemporaire(const char* nom)
{
    static char chemin[256];
    if (chemin[0] == '\0') {
        std::snprintf(chemin, sizeof chemin, "/tmp/tridalo-fuzz-%s-%d", nom, static_cast<int>(::getpid()));
        std::atexit([] { std::remove(chemin); });
    }
    return chemin;
}
