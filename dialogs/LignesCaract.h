#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CCellule;

// The rows that the characteristics window lists for one cell: each
// parameter of a shape, preceded by a heading row when its label reads
// "heading,label". Also where editing moves from a row, so the window only
// shows and edits them.
class LignesCaract {
public:
    // The hidden index of a heading row.
    static constexpr int64_t kIndexRubrique = -1;
    static constexpr char kSeparateurRubrique = ',';

    struct Ligne {
        std::string Libelle;   // bold on a heading row
        std::string Texte;     // the entered text; empty on a heading row
        int64_t Index = kIndexRubrique;
        bool EstRubrique() const { return Index < 0; }
    };

    LignesCaract() = default;
    // No rows for no cell or a cell that is no shape.
    explicit LignesCaract(const CCellule* cellule);

    const std::vector<Ligne>& Lignes() const { return m_Lignes; }
    int64_t Count() const { return static_cast<int64_t>(m_Lignes.size()); }
    bool EstRubrique(int64_t row) const;

    // Where editing goes from row with Return or Tab, and with Shift+Tab:
    // past a heading row, wrapping to row 1 and to the last row. Row 0 is a
    // heading for every shape, so row 1 is its first parameter row.
    int64_t Suivante(int64_t row) const;
    int64_t Precedente(int64_t row) const;

private:
    std::vector<Ligne> m_Lignes;
};
