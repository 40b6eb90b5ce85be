/*
 * Records a shape's immediate-mode drawing calls into a SceneSommets instead of sending them to
 * OpenGL. The constructor empties the scene and starts a matrix stack at identity, and Translated
 * and Rotated multiply onto its top. Vertex3d transforms each vertex and the current normal into a
 * pending primitive. End splits that primitive into points, segments or triangles and appends them
 * as drawing steps. Size, width and smoothing become state steps, added only on change. Termine
 * must come last: it closes an open primitive and fills in normals and colours for vertices given
 * before any were set, using the final values.
 */
#include "view3d/GLSinkSommets.h"

#include <cmath>

namespace {

using Matrice = std::array<double, 16>;

constexpr Matrice kIdentite{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Column-major: row l of column c sits at c*4+l. The result is a·b, so a matrix multiplied on the
// right acts on vertices first.
Matrice Produit(const Matrice& a, const Matrice& b)
{
    Matrice r{};
    for (int c = 0; c < 4; ++c)
        for (int l = 0; l < 4; ++l) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[k * 4 + l] * b[c * 4 + k];
            r[c * 4 + l] = s;
        }
    return r;
}

// The shapes only translate and rotate, so the matrix turns normals as it
// turns directions: no inverse transpose is needed.
void Applique(const Matrice& m, const double v[3], double w, float out[3])
{
    // w = 1 lets a position pick up the translation column. w = 0 drops it for a normal.
    for (int l = 0; l < 3; ++l)
        out[l] = static_cast<float>(m[l] * v[0] + m[4 + l] * v[1] + m[8 + l] * v[2] + m[12 + l] * w);
}

} // namespace

GLSinkSommets::GLSinkSommets(SceneSommets& scene) : m_Scene(scene)
{
    // Emptying the scene first makes each recorder replace the previous recording.
    m_Scene.Vide();
    m_Pile.push_back(kIdentite);
}

void GLSinkSommets::PushMatrix()
{
    // Copies the top, so PopMatrix later restores it.
    m_Pile.push_back(m_Pile.back());
}

void GLSinkSommets::PopMatrix()
{
    // OpenGL ignores a pop of the last matrix (with an error); so does the sink.
    if (m_Pile.size() > 1)
        m_Pile.pop_back();
}

void GLSinkSommets::Translated(double x, double y, double z)
{
    Matrice t = kIdentite;
    t[12] = x;
    t[13] = y;
    t[14] = z;
    // Multiplying on the right means a later call acts in the frame already moved.
    m_Pile.back() = Produit(m_Pile.back(), t);
}

// glRotate's matrix; an axis of no length leaves the matrix as it is.
void GLSinkSommets::Rotated(double degrees, double x, double y, double z)
{
    const double longueur = std::sqrt(x * x + y * y + z * z);
    // Written as !(> 0) so that a NaN length is skipped too.
    if (!(longueur > 0))
        return;
    x /= longueur;
    y /= longueur;
    z /= longueur;
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a), t = 1 - c;
    // Listed column by column, so the first four values are column 0.
    const Matrice r{x * x * t + c,     y * x * t + z * s, x * z * t - y * s, 0,
                    x * y * t - z * s, y * y * t + c,     y * z * t + x * s, 0,
                    x * z * t + y * s, y * z * t - x * s, z * z * t + c,     0,
                    0,                 0,                 0,                 1};
    m_Pile.back() = Produit(m_Pile.back(), r);
}

void GLSinkSommets::Color3d(double red, double green, double blue)
{
    m_Couleur[0] = static_cast<float>(red);
    m_Couleur[1] = static_cast<float>(green);
    m_Couleur[2] = static_cast<float>(blue);
    // Vertices given before this point are given the final colour in Termine.
    m_CouleurDonnee = true;
}

void GLSinkSommets::Normal3d(double x, double y, double z)
{
    // OpenGL keeps the current normal in single precision.
    m_Normale[0] = static_cast<float>(x);
    m_Normale[1] = static_cast<float>(y);
    m_Normale[2] = static_cast<float>(z);
    m_NormaleDonnee = true;
}

void GLSinkSommets::Vertex3d(double x, double y, double z)
{
    // Outside Begin and End OpenGL draws nothing.
    if (!m_Ouvert)
        return;
    const Matrice& m = m_Pile.back();
    const double p[3] = {x, y, z};
    Brut brut{};
    Applique(m, p, 1, brut.sommet.position);
    // The normal is turned by the current matrix at vertex time. If no normal has been set yet,
    // Termine redoes it from the matrix saved below.
    Applique(m, m_Normale, 0, brut.sommet.normale);
    for (int i = 0; i < 3; ++i)
        brut.sommet.couleur[i] = m_Couleur[i];
    // -1 marks a normal that needs no later fill-in.
    brut.rotation = -1;
    if (!m_NormaleDonnee) {
        brut.rotation = static_cast<int>(m_Rotations.size());
        m_Rotations.push_back(m);
    }
    brut.sansCouleur = !m_CouleurDonnee;
    m_Primitive.push_back(brut);
}

void GLSinkSommets::Begin(Primitive mode)
{
    m_Mode = mode;
    m_Ouvert = true;
    // A new Begin drops any pending vertices.
    m_Primitive.clear();
}

void GLSinkSommets::Emet(SceneSommets::Trace trace, std::initializer_list<size_t> indices)
{
    std::vector<SceneSommets::Etape>& etapes = m_Scene.etapes;
    std::vector<SceneSommets::Sommet>& sommets = m_Scene.sommets;
    // Runs of the same trace merge into one drawing step. A state step or a change of trace starts
    // a new step whose premier is the next vertex index.
    if (etapes.empty() || etapes.back().action != SceneSommets::Action::Dessin || etapes.back().trace != trace) {
        SceneSommets::Etape e{SceneSommets::Action::Dessin};
        e.trace = trace;
        e.premier = static_cast<int64_t>(sommets.size());
        etapes.push_back(e);
    }
    for (size_t i : indices) {
        const Brut& b = m_Primitive[i];
        // Remembers the scene index of a vertex whose normal or colour Termine must fill in.
        if (b.rotation >= 0 || b.sansCouleur)
            m_AFinir.push_back({sommets.size(), b.rotation, b.sansCouleur});
        sommets.push_back(b.sommet);
    }
    etapes.back().nombre += static_cast<int64_t>(indices.size());
}

// The triangles keep each primitive's winding, so culling keeps the same
// faces; their vertex order is the one Mesa's decomposition uses, so that the
// rasteriser meets the same edges in the same order.
void GLSinkSommets::End()
{
    // End without a Begin does nothing.
    if (!m_Ouvert)
        return;
    m_Ouvert = false;
    using T = SceneSommets::Trace;
    const size_t n = m_Primitive.size();
    switch (m_Mode) {
    case Primitive::Points:
        for (size_t i = 0; i < n; ++i)
            Emet(T::Points, {i});
        break;
    case Primitive::Lines:
        // An odd last vertex is dropped.
        for (size_t i = 0; i + 1 < n; i += 2)
            Emet(T::Lignes, {i, i + 1});
        break;
    case Primitive::LineStrip:
    case Primitive::LineLoop:
        for (size_t i = 0; i + 1 < n; ++i)
            Emet(T::Lignes, {i, i + 1});
        // A loop adds a closing segment from the last vertex back to the first.
        if (m_Mode == Primitive::LineLoop && n >= 2)
            Emet(T::Lignes, {n - 1, 0});
        break;
    case Primitive::Quads:
        for (size_t i = 0; i + 3 < n; i += 4) {
            // Quad 0,1,2,3 becomes triangles 0,1,3 and 1,2,3. Leftover vertices beyond a multiple
            // of 4 are dropped.
            Emet(T::Triangles, {i, i + 1, i + 3});
            Emet(T::Triangles, {i + 1, i + 2, i + 3});
        }
        break;
    case Primitive::QuadStrip:
        // Each step of 2 makes one quad. With n = 6, i is 0 and then 2, giving triangles (2,0,1),
        // (3,2,1), (4,2,3) and (5,4,3).
        for (size_t i = 0; i + 3 < n; i += 2) {
            Emet(T::Triangles, {i + 2, i, i + 1});
            Emet(T::Triangles, {i + 3, i + 2, i + 1});
        }
        break;
    case Primitive::Polygon:
        for (size_t i = 0; i + 2 < n; ++i)
            Emet(T::Triangles, {i + 1, i + 2, 0});
        break;
    }
    m_Primitive.clear();
}

void GLSinkSommets::Etat(SceneSommets::Action action, float valeur)
{
    SceneSommets::Etape e{action};
    e.valeur = valeur;
    m_Scene.etapes.push_back(e);
}

void GLSinkSommets::PointSize(float size)
{
    // Repeating the same size adds no step.
    if (m_TailleConnue && size == m_Taille)
        return;
    m_TailleConnue = true;
    m_Taille = size;
    Etat(SceneSommets::Action::TaillePoint, size);
}

void GLSinkSommets::LineWidth(float width)
{
    if (m_LargeurConnue && width == m_Largeur)
        return;
    m_LargeurConnue = true;
    m_Largeur = width;
    Etat(SceneSommets::Action::LargeurLigne, width);
}

void GLSinkSommets::Enable(Capability cap)
{
    switch (cap) {
    case Capability::PointSmooth:
        // Nothing turns it off again.
        if (!m_LisseConnu)
            Etat(SceneSommets::Action::LissePoints, 0);
        m_LisseConnu = true;
        break;
    }
}

void GLSinkSommets::Termine()
{
    // A primitive left open is closed first.
    if (m_Ouvert)
        End();
    for (int i = 0; i < 3; ++i) {
        m_Scene.normaleFinale[i] = static_cast<float>(m_Normale[i]);
        m_Scene.couleurFinale[i] = m_Couleur[i];
    }
    for (const AFinir& a : m_AFinir) {
        SceneSommets::Sommet& s = m_Scene.sommets[a.sommet];
        if (a.rotation >= 0)
            Applique(m_Rotations[static_cast<size_t>(a.rotation)], m_Normale, 0, s.normale);
        if (a.sansCouleur)
            for (int i = 0; i < 3; ++i)
                s.couleur[i] = m_Couleur[i];
    }
    // Clearing both lists makes a second Termine leave the vertices as they are.
    m_AFinir.clear();
    m_Rotations.clear();
}
