#pragma once
#include <cstdint>
#include <vector>

class CCellule;

// What the recalculation saw of each slot at the end of the last Calcul, and
// which slots read which: a pass then evaluates only the cells whose inputs
// changed since their last evaluation. Indexed as the grid's cell array.
struct SuiviCalcul {
    struct Vue {
        const CCellule* cellule = nullptr;
        uint64_t generation = 0;   // the cell's compiled forms when seen
        int64_t type = 0;
        int32_t nbVal = 0;
        bool connue = false;       // false: never seen, every input counts as changed
        bool bCalcul = false;
        bool bError = false;
        uint64_t valeur0 = 0;      // bits of what a reference reads
        std::vector<uint64_t> valeurs;   // bits of each parameter's value
    };

    // The sizes the tables were built for; any other size rebuilds them.
    int64_t rangees = -1;
    int64_t colonnes = -1;
    int64_t dataRangees = -1;
    int64_t dataColonnes = -1;

    std::vector<Vue> vues;
    std::vector<std::vector<uint32_t>> lues;       // slots each cell's formulas read
    std::vector<std::vector<uint32_t>> lecteurs;   // cells whose formulas read each slot
    std::vector<uint64_t> sales;       // to evaluate in the current pass, one bit a slot
    std::vector<uint64_t> suivantes;   // to evaluate in the next pass
    std::vector<uint64_t> evaluees;    // evaluated by the Calcul in progress
};
