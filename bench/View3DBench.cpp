// One frame of the 3D window on a default-size grid whose first 2,500 slots
// hold a cylinder each, drawn in immediate mode and from the kept vertex
// arrays. With default parameters every cylinder stands at the origin, each
// covering much of the view; spread out on a 12-unit lattice they are small
// and the frame costs what feeding OpenGL costs. Run under a virtual X
// server; the renderer is the display's OpenGL (Mesa's software one under
// xvfb-run).
#include "model/CTableau.h"
#include "model/RegistreCellules.h"
#include "shapes/Formes.h"
#include "view3d/Surface3D.h"
#include "view3d/WindGraph3D.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <benchmark/benchmark.h>
#include <qopengl.h>

#include <memory>
#include <string>

namespace {

constexpr int64_t kRangees = 500;
constexpr int64_t kColonnes = 50;
constexpr int64_t kCylindres = 2500;

std::shared_ptr<CTableau> GrilleCylindres(bool etales)
{
    auto grille = std::make_shared<CTableau>();
    grille->InitTableau(kRangees, kColonnes, 20, 80);
    for (int64_t i = 0; i < kCylindres; ++i) {
        const int64_t r = i / kColonnes, c = i % kColonnes;
        auto cylindre = RegistreCellules::Creer(kCelCyl);
        if (etales) {
            cylindre->SetTexte(std::to_string(12 * c), 0);
            cylindre->SetTexte(std::to_string(-12 * r), 2);
        }
        grille->SetData(r, c, cylindre);
        grille->CalculCell(r + 1, c + 1);
    }
    return grille;
}

// The window as Graphique opens it, on screen with its context made.
QPointer<WindGraph3D> Fenetre(const std::shared_ptr<CTableau>& grille)
{
    QPointer<WindGraph3D> fenetre = new WindGraph3D();
    fenetre->oTableau = grille;
    QElapsedTimer attente;
    attente.start();
    while (!(fenetre->Surface->isValid() && fenetre->Surface->isVisible()) && attente.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    fenetre->Event_Activated();
    return fenetre;
}

void BM_Image3D(benchmark::State& state)
{
    const auto grille = GrilleCylindres(state.range(1) != 0);
    QPointer<WindGraph3D> fenetre = Fenetre(grille);
    Surface3D& surface = *fenetre->Surface;
    if (!surface.isValid()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    fenetre->SommetsGardes = state.range(0) != 0;
    // The first frame records the arrays; the timed ones only replay them.
    surface.RenderMaintenant();
    surface.makeCurrent();
    glFinish();
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    for (auto _ : state) {
        surface.RenderMaintenant();
        glFinish();
    }
    // One recording for the whole run, or the arrays were not kept.
    state.counters["enregistrements"] = static_cast<double>(fenetre->NbEnregistrements());
    QApplication::processEvents();
    delete fenetre.data();
}
BENCHMARK(BM_Image3D)->ArgNames({"sommets", "etales"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    EnregistrerFormes();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
