#pragma once
#include "model/CCellule.h"

// A cylinder drawn as a right prism of n side facets around its own Y axis,
// centred on a point and turned by three angles.
class CCelCyl : public CCellule {
public:
    // Facet counts above this are drawn at it: a mistyped count would
    // otherwise exhaust memory or freeze the 3D view.
    static constexpr int64_t kFacettesMax = 100000;

    void Draw(Graphics& g, int64_t left, int64_t top, int64_t right, int64_t bottom) override;
    void Draw3D(GLSink& gl, int64_t contour, int64_t surface) override;
    bool Read(CFluxLecture& flux) override;
    void ScanMinMax(ValeursMinMax& v) override;
    void Constructor() override;

    // The facet count drawn for a computed value: truncated toward zero,
    // 0 for a value below 1, infinite or not a number, at most kFacettesMax.
    static int64_t NbFacettes(double valeur);
};
