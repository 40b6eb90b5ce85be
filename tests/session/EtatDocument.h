#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CTableau;

// What a document holds as the user sees it and as its file keeps it: the
// grid's sizes and options, and each cell's kind, name, entered texts and
// computed values. Taken from a window's grid or from a grid read from a file.
struct EtatDocument {
    struct Cellule {
        int64_t rangee = 0;
        int64_t colonne = 0;
        int64_t type = 0;
        std::string nom;
        std::vector<std::string> textes;
        std::vector<double> valeurs;
    };

    int64_t nbRangees = 0;
    int64_t nbColonnes = 0;
    int64_t hautRangees = 0;
    int64_t largColonnes = 0;
    int64_t options[5] = {};   // reading directions, outline, surface, grey surface
    std::vector<Cellule> cellules;   // row by row, empty slots left out

    static EtatDocument De(const CTableau& tableau);
    // The document file's reading of the bytes; false when it was not read whole.
    static bool DeOctets(const std::string& octets, EtatDocument& etat);

    // The first difference, told for a person; empty when there is none. The
    // computed values count only with valeurs: a document opened again is
    // recalculated, one just saved is not.
    std::string Difference(const EtatDocument& autre, bool valeurs) const;
};
