#pragma once
#include <cstdint>
#include <vector>

class CCellule;
class FormuleCompilee;

// What the recalculation saw of each slot at the end of the last Calcul, and
// which slots read which: a pass then evaluates only the cells whose inputs
// changed since their last evaluation. Indexed as the grid's cell array, in
// flat tables: a pass over 25,000 cells should not chase a heap block per slot.
struct SuiviCalcul {
    struct Vue {
        const CCellule* cellule = nullptr;
        uint64_t generation = 0;   // the cell's compiled forms when seen
        const FormuleCompilee* premiere = nullptr;   // its first parameter's, once seen
        int32_t type = 0;
        int32_t nbVal = 0;
        uint32_t debutValeurs = 0;   // this slot's bits in valeurs
        uint32_t nbValeurs = 0;
        uint32_t placeValeurs = 0;   // room kept there
        bool connue = false;       // false: never seen, every input counts as changed
        bool bCalcul = false;
        bool bError = false;
    };

    // Cells whose formulas read one slot: most slots have few, kept in place;
    // past kEnPlace they all move to a list of debordements.
    static constexpr uint32_t kEnPlace = 3;
    struct Lecteurs {
        uint32_t nombre = 0;
        uint32_t premiers[kEnPlace] = {};   // or premiers[0]: the index of their list
    };

    // The sizes the tables were built for; any other size rebuilds them.
    int64_t rangees = -1;
    int64_t colonnes = -1;
    int64_t dataRangees = -1;
    int64_t dataColonnes = -1;

    std::vector<Vue> vues;
    std::vector<uint64_t> valeurs;   // bits of each parameter's value, what a reference reads first
    std::vector<std::vector<uint32_t>> lues;   // slots each cell's formulas read
    std::vector<Lecteurs> lecteurs;
    std::vector<std::vector<uint32_t>> debordements;
    std::vector<uint32_t> debordementsLibres;
    std::vector<uint64_t> sales;       // to evaluate in the current pass, one bit a slot
    std::vector<uint64_t> suivantes;   // to evaluate in the next pass

    const uint32_t* DebutLecteurs(const Lecteurs& l) const
    {
        return l.nombre <= kEnPlace ? l.premiers : debordements[l.premiers[0]].data();
    }

    void AjouteLecteur(uint32_t slot, uint32_t lecteur)
    {
        Lecteurs& l = lecteurs[slot];
        if (l.nombre < kEnPlace) {
            l.premiers[l.nombre++] = lecteur;
            return;
        }
        if (l.nombre == kEnPlace) {
            uint32_t liste = 0;
            if (debordementsLibres.empty()) {
                liste = static_cast<uint32_t>(debordements.size());
                debordements.emplace_back();
            } else {
                liste = debordementsLibres.back();
                debordementsLibres.pop_back();
            }
            debordements[liste].assign(l.premiers, l.premiers + kEnPlace);
            l.premiers[0] = liste;
        }
        debordements[l.premiers[0]].push_back(lecteur);
        ++l.nombre;
    }

    void RetireLecteur(uint32_t slot, uint32_t lecteur)
    {
        Lecteurs& l = lecteurs[slot];
        if (l.nombre <= kEnPlace) {
            for (uint32_t k = 0; k < l.nombre; ++k) {
                if (l.premiers[k] == lecteur) {
                    l.premiers[k] = l.premiers[--l.nombre];
                    return;
                }
            }
            return;
        }
        const uint32_t liste = l.premiers[0];
        std::vector<uint32_t>& d = debordements[liste];
        for (size_t k = 0; k < d.size(); ++k) {
            if (d[k] == lecteur) {
                d[k] = d.back();
                d.pop_back();
                break;
            }
        }
        l.nombre = static_cast<uint32_t>(d.size());
        if (l.nombre == kEnPlace) {
            // Back in place; the list is free for another slot.
            for (uint32_t k = 0; k < kEnPlace; ++k)
                l.premiers[k] = d[k];
            d.clear();
            debordementsLibres.push_back(liste);
        }
    }
};
