#pragma once
#include <cstdint>
#include <vector>

// The shapes of a grid as recorded once: vertices in scene coordinates with
// their normal and colour, and the steps that replay them in order with the
// point and line state the shapes set between them.
class SceneSommets {
public:
    struct Sommet {
        float position[3];
        float normale[3];
        float couleur[3];
    };
    // Every primitive the shapes issue becomes points, lines or triangles, so
    // that neighbouring ones of a kind go out in one draw.
    enum class Trace { Points, Lignes, Triangles };
    enum class Action { Dessin, TaillePoint, LargeurLigne, LissePoints };
    struct Etape {
        Action action;
        Trace trace = Trace::Points;   // Dessin
        int64_t premier = 0;           // Dessin: first vertex and count
        int64_t nombre = 0;
        float valeur = 0;              // TaillePoint, LargeurLigne
    };

    std::vector<Sommet> sommets;
    std::vector<Etape> etapes;
    // The current normal and colour once every shape has run, left current
    // after a replay as immediate mode would leave them.
    float normaleFinale[3] = {0, 0, 1};
    float couleurFinale[3] = {1, 1, 1};

    void Vide();
    // Replays the steps in the context current at the call, under its
    // model-view matrix.
    void Dessine() const;
};
