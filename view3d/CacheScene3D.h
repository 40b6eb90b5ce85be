#pragma once
#include "view3d/SceneSommets.h"

#include <cstdint>
#include <vector>

class CTableau;
class GLSink;

// Keeps a grid's shapes as vertex arrays between frames: the shapes run again
// only when something they draw from changed (a cell, a value, a display
// option), which each frame checks by comparing a copy of all of it.
class CacheScene3D {
public:
    // Every non-empty cell of the grid, row by row, with the grid's options:
    // the one order in which shapes draw, into OpenGL or into a recording.
    static void DessineCellules(const CTableau& t, GLSink& gl);

    // Draws the grid's shapes in the current context, recording them first
    // when what they draw from changed since the last recording.
    void Dessine(const CTableau& t);
    int64_t NbEnregistrements() const { return m_NbEnregistrements; }
    const SceneSommets& Scene() const { return m_Scene; }

private:
    static void Cle(const CTableau& t, std::vector<uint64_t>& cle);

    SceneSommets m_Scene;
    std::vector<uint64_t> m_Cle;      // what the recording was made from
    std::vector<uint64_t> m_Courante;  // the same read this frame
    bool m_Valide = false;
    int64_t m_NbEnregistrements = 0;
};
