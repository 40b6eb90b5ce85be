/*
 * Builds one cell's rows, turning a label with a single comma into a heading row followed by its
 * parameter row, and works out where editing moves, skipping heading rows and wrapping around.
 */
#include "dialogs/LignesCaract.h"

#include "model/CCellule.h"

#include <algorithm>

LignesCaract::LignesCaract(const CCellule* cellule)
{
    if (!cellule || cellule->GetType() < kCelFormeMin)
        return;
    for (int64_t j = 0; j < cellule->NbVal; ++j) {
        const size_t i = static_cast<size_t>(j);
        // A parameter beyond the stored labels gets an empty label.
        const std::string libelle = i < cellule->Commentaire.size() ? cellule->Commentaire[i] : std::string();
        // Exactly one comma splits a label; with two or more it is shown
        // whole, blanks around the comma kept as they are.
        const size_t virgule = libelle.find(kSeparateurRubrique);
        const bool rubrique = virgule != std::string::npos
                              && std::count(libelle.begin(), libelle.end(), kSeparateurRubrique) == 1;
        if (rubrique)
            m_Lignes.push_back({libelle.substr(0, virgule), std::string(), kIndexRubrique});
        m_Lignes.push_back({rubrique ? libelle.substr(virgule + 1) : libelle, cellule->GetTexte(j), j});
    }
}

bool LignesCaract::EstRubrique(int64_t row) const
{
    return row >= 0 && row < Count() && m_Lignes[static_cast<size_t>(row)].EstRubrique();
}

int64_t LignesCaract::Suivante(int64_t row) const
{
    if (row >= Count() - 1)
        return 1;
    // With rows heading, a, heading, b: from row 1 the next row 2 is a heading, so this gives 3.
    return EstRubrique(row + 1) ? row + 2 : row + 1;
}

int64_t LignesCaract::Precedente(int64_t row) const
{
    int64_t cible = EstRubrique(row - 1) ? row - 2 : row - 1;
    // From row 1 the target is 0, below 1, so it wraps to the last row.
    if (cible < 1)
        cible = Count() - 1;
    return cible;
}
