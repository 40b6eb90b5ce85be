/*
 * Replays a recorded SceneSommets through OpenGL's client-side vertex arrays. Vide empties the
 * scene and resets the final normal to (0,0,1) and the final colour to white. Dessine points the
 * position, normal and colour arrays into the interleaved vertices once. It then runs the steps in
 * order, drawing each Dessin's range with one glDrawArrays, and leaves the final normal and colour
 * current.
 */
#include "view3d/SceneSommets.h"

#include <qopengl.h>

#include <cstddef>

namespace {

GLenum ModeGL(SceneSommets::Trace trace)
{
    switch (trace) {
    case SceneSommets::Trace::Points: return GL_POINTS;
    case SceneSommets::Trace::Lignes: return GL_LINES;
    case SceneSommets::Trace::Triangles: return GL_TRIANGLES;
    }
    // Reached only for a value outside the three enumerators, which then draws as points.
    return GL_POINTS;
}

} // namespace

void SceneSommets::Vide()
{
    sommets.clear();
    etapes.clear();
    normaleFinale[0] = normaleFinale[1] = 0;
    normaleFinale[2] = 1;
    couleurFinale[0] = couleurFinale[1] = couleurFinale[2] = 1;
}

void SceneSommets::Dessine() const
{
    if (!sommets.empty()) {
        // The stride is one whole Sommet, so each array pointer steps over the other two
        // attributes.
        constexpr GLsizei pas = sizeof(Sommet);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, pas, sommets.front().position);
        glNormalPointer(GL_FLOAT, pas, sommets.front().normale);
        glColorPointer(3, GL_FLOAT, pas, sommets.front().couleur);
    }
    for (const Etape& e : etapes) {
        switch (e.action) {
        case Action::Dessin:
            glDrawArrays(ModeGL(e.trace), static_cast<GLint>(e.premier), static_cast<GLsizei>(e.nombre));
            break;
        case Action::TaillePoint: glPointSize(e.valeur); break;
        case Action::LargeurLigne: glLineWidth(e.valeur); break;
        case Action::LissePoints: glEnable(GL_POINT_SMOOTH); break;
        }
    }
    if (!sommets.empty()) {
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
    }
    // After a draw from a colour or normal array the current values are
    // undefined; immediate mode would have left the last ones given.
    glNormal3fv(normaleFinale);
    glColor3fv(couleurFinale);
}
