#pragma once
#include <cstdint>
#include <vector>

class CTableau;

// What a frame of a grid's shapes is drawn from: the outline and surface
// options and, slot by slot in drawing order, each cell's type and values,
// which are all a cell's drawing reads. A frame drawn from a record equal to
// the grid's present one is the picture a new frame would draw.
class ReleveScene {
public:
    // Drawn from nothing: equal to no grid's record.
    ReleveScene() = default;
    explicit ReleveScene(const CTableau& grille);
    // The same record made again, of the grid as it now stands.
    void Refait(const CTableau& grille);

    // Bit for bit: a value turned from 0 to -0 is a change, NaN to the same NaN is none.
    bool operator==(const ReleveScene& autre) const { return m_Mots == autre.m_Mots; }
    bool operator!=(const ReleveScene& autre) const { return !(*this == autre); }

private:
    std::vector<uint64_t> m_Mots;
};
