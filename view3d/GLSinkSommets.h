#pragma once
#include "model/GLSink.h"
#include "view3d/SceneSommets.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

// Records what shapes draw into a SceneSommets instead of OpenGL: each vertex
// is placed by the sink's own matrix stack, so the scene replays under the
// camera alone. Quads, quad strips and polygons become triangles split as
// Mesa splits them, and line strips and loops become separate segments.
class GLSinkSommets : public GLSink {
public:
    explicit GLSinkSommets(SceneSommets& scene);

    void PushMatrix() override;
    void PopMatrix() override;
    void Translated(double x, double y, double z) override;
    void Rotated(double degrees, double x, double y, double z) override;
    void Color3d(double red, double green, double blue) override;
    void Normal3d(double x, double y, double z) override;
    void Vertex3d(double x, double y, double z) override;
    void Begin(Primitive mode) override;
    void End() override;
    void PointSize(float size) override;
    void LineWidth(float width) override;
    void Enable(Capability cap) override;

    // Ends the recording. Vertices given before any normal or colour take the
    // ones the scene ends with: in immediate mode, every frame after the first
    // starts with what the previous one left current.
    void Termine();

private:
    using Matrice = std::array<double, 16>;   // column-major, as OpenGL's
    struct Brut {
        SceneSommets::Sommet sommet;
        int rotation;   // index in m_Rotations when no normal was given yet, else -1
        bool sansCouleur;
    };

    void Emet(SceneSommets::Trace trace, std::initializer_list<size_t> indices);
    void Etat(SceneSommets::Action action, float valeur);

    SceneSommets& m_Scene;
    std::vector<Matrice> m_Pile;
    double m_Normale[3] = {0, 0, 1};
    float m_Couleur[3] = {1, 1, 1};
    bool m_NormaleDonnee = false;
    bool m_CouleurDonnee = false;
    bool m_Ouvert = false;
    Primitive m_Mode = Primitive::Points;
    std::vector<Brut> m_Primitive;
    std::vector<Matrice> m_Rotations;
    // Vertices to finish in Termine: index in the scene, index in m_Rotations or -1.
    struct AFinir {
        size_t sommet;
        int rotation;
        bool sansCouleur;
    };
    std::vector<AFinir> m_AFinir;
    // State last recorded, to leave out steps that change nothing; nothing is
    // known of the context's state before the first.
    bool m_TailleConnue = false, m_LargeurConnue = false, m_LisseConnu = false;
    float m_Taille = 0, m_Largeur = 0;
};
