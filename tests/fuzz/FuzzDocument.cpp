// Any bytes as a document file. A document the reader takes, whole or up to
// where it stopped, must save and read back to the same bytes and the same
// cells: whatever the reader keeps, the writer must write so that it reads
// back unchanged. What it holds must then paint, bound and draw in 3D as the
// windows would, however odd its sizes and parameter counts.
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/Graphics.h"
#include "model/Module1.h"
#include "shapes/Formes.h"
#include "tests/fuzz/GLSinkVerifie.h"
#include "tests/fuzz/Verifie.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace {

std::string Sauve(CTableau& tableau)
{
    std::ostringstream out;
    Exige(tableau.SaveTableau(out), "a save to memory succeeds");
    return out.str();
}

void ExigeMemeTableau(const CTableau& a, const CTableau& b)
{
    const char* p = "a saved document reads back the same";
    Exige(a.NbRangees == b.NbRangees && a.NbColonnes == b.NbColonnes, p, "sizes");
    Exige(a.HautRangees == b.HautRangees && a.LargColonnes == b.LargColonnes, p, "pixels");
    Exige(a.SensLectHori == b.SensLectHori && a.SensLectVerti == b.SensLectVerti, p, "directions");
    Exige(a.AffContour == b.AffContour && a.AffSurface == b.AffSurface && a.AffSurfGris == b.AffSurfGris, p,
          "options");
    ExigeMemesCases(a, b, p);
}

// A paint surface that draws nothing, with the metrics of a fixed-width font.
class GraphicsMuet : public Graphics {
public:
    void DrawLine(double, double, double, double) override {}
    void DrawRect(double, double, double, double) override {}
    void DrawOval(double, double, double, double) override {}
    void FillOval(double, double, double, double) override {}
    void DrawString(const std::string&, double, double) override {}
    double StringWidth(const std::string& text) override { return 7.0 * static_cast<double>(text.size()); }
    double TextHeight() override { return 14.0; }
    void SetPenSize(int64_t) override {}
};

void Montre(CTableau& tableau)
{
    GraphicsMuet g;
    tableau.Event_Paint(g, 800, 600);
    tableau.ScanMinMax();
    for (double v : {tableau.Xmini, tableau.Xmaxi, tableau.Ymini, tableau.Ymaxi, tableau.Zmini, tableau.Zmaxi})
        Exige(std::isfinite(v), "finite bounds");
    for (int64_t r = 0; r < tableau.NbRangees; ++r)
        for (int64_t c = 0; c < tableau.NbColonnes; ++c)
            if (const std::shared_ptr<CCellule> cellule = tableau.Data(r, c)) {
                GLSinkVerifie gl;
                cellule->Draw3D(gl, 1, 1);
                gl.Termine();
            }
}

// The save to disk writes the same bytes as the save to memory, and the
// file reads back as them.
void ExigeMemeFichier(CTableau& tableau, const std::string& octets)
{
    Exige(DocumentFichier::EcrireFichier(FichierTemporaire("document.trd"), tableau), "a document saves to a file");
    std::string relus;
    Exige(DocumentFichier::LireFichier(FichierTemporaire("document.trd"), relus), "a saved file reads");
    Exige(relus == octets, "a saved file holds the document's bytes");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnregistrerFormes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view octets(reinterpret_cast<const char*>(data), size);
    const auto lu = std::make_shared<CTableau>();
    const CTableau::Lecture lecture = lu->ReadTableau(octets);
    if (lecture == CTableau::Lecture::Refusee)
        return 0;
    const int64_t version = Module1::VersionFichier;

    const std::string premiere = Sauve(*lu);
    // Without an upgrade, the header's sizes and every slot are written back
    // as they were read; only the version and the five options may differ.
    if (version <= Module1::kVersionFichierCourante && lecture == CTableau::Lecture::Complete) {
        const size_t options = 5 * 4;
        Exige(premiere.size() <= octets.size(), "a document saves no longer than it was read");
        Exige(premiere.compare(4, premiere.size() - 4 - options, octets, 4, premiere.size() - 4 - options) == 0,
              "a document's sizes and cells save as they were read");
    }
    const auto relu = std::make_shared<CTableau>();
    Exige(relu->ReadTableau(premiere) == CTableau::Lecture::Complete, "a saved document reads whole");
    ExigeMemeTableau(*lu, *relu);
    Exige(Sauve(*relu) == premiere, "save, read, save gives the same bytes");
    Montre(*lu);
    // Through a file now and then only: a file per run would slow the rest.
    if (size % 16 == 0)
        ExigeMemeFichier(*lu, premiere);
    return 0;
}
