// Recalculation of full default-size grids (500 x 50) and of the formula evaluator.
#include "model/CTableau.h"
#include "model/FormuleCompilee.h"
#include "model/RegistreCellules.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int64_t kRangees = 500;
constexpr int64_t kColonnes = 50;

std::string NomColonne(int64_t column)
{
    std::string nom;
    while (column > 0) {
        --column;
        nom.insert(nom.begin(), static_cast<char>('A' + column % 26));
        column /= 26;
    }
    return nom;
}

std::string Reference(int64_t index)
{
    return NomColonne(index % kColonnes + 1) + std::to_string(index / kColonnes + 1);
}

// A default-size grid whose slot i (row-major, from 0) holds texte(i), or
// stays empty when texte gives an empty text.
template <typename Texte>
std::shared_ptr<CTableau> Grille(Texte texte)
{
    auto grille = std::make_shared<CTableau>();
    grille->InitTableau(kRangees, kColonnes, 20, 80);
    for (int64_t i = 0; i < kRangees * kColonnes; ++i) {
        const std::string t = texte(i);
        if (t.empty())
            continue;
        auto cellule = RegistreCellules::Creer(kCelNum);
        cellule->SetTexte(t, 0);
        grille->SetData(i / kColonnes, i % kColonnes, cellule);
    }
    return grille;
}

// Back to the state the cell entry leaves: every cell uncalculated.
void Reinitialiser(CTableau& grille)
{
    for (int64_t r = 0; r < kRangees; ++r) {
        for (int64_t c = 0; c < kColonnes; ++c) {
            if (auto cellule = grille.Data(r, c))
                cellule->SetTexte(cellule->GetTexte(0), 0);
        }
    }
}

// Times Calcul on cells that are all uncalculated again at each iteration.
void MesureDepuisLecture(benchmark::State& state, CTableau& grille)
{
    for (auto _ : state) {
        state.PauseTiming();
        Reinitialiser(grille);
        state.ResumeTiming();
        grille.Calcul();
    }
    state.counters["passes"] = static_cast<double>(grille.NbPasses());
}

void BM_CalculNombres(benchmark::State& state)
{
    auto grille = Grille([](int64_t i) { return std::to_string(i) + ",5"; });
    grille->Calcul();
    for (auto _ : state)
        grille->Calcul();   // settled: one pass over 25,000 numbers
    state.counters["passes"] = static_cast<double>(grille->NbPasses());
}
BENCHMARK(BM_CalculNombres)->Unit(benchmark::kMillisecond);

void BM_CalculReferencesPrecedentes(benchmark::State& state)
{
    auto grille = Grille([](int64_t i) { return i == 0 ? std::string("1") : "=" + Reference(i - 1) + "+1"; });
    MesureDepuisLecture(state, *grille);
}
BENCHMARK(BM_CalculReferencesPrecedentes)->Unit(benchmark::kMillisecond);

void BM_CalculChaineSuivante(benchmark::State& state)
{
    constexpr int64_t kFormules = 2500;
    auto grille = Grille([](int64_t i) {
        if (i < kFormules)
            return "=" + Reference(i + 1) + "+1";
        return i == kFormules ? std::string("1") : std::string();
    });
    MesureDepuisLecture(state, *grille);
}
BENCHMARK(BM_CalculChaineSuivante)->Unit(benchmark::kMillisecond);

void BM_EvalExpNum(benchmark::State& state)
{
    auto grille = Grille([](int64_t i) { return i < 2 ? std::string("30") : std::string(); });
    grille->Calcul();
    const std::string formule = "sin(A1)*2+(B1-3)/4-sqr(16)";
    for (auto _ : state) {
        bool erreur = false;
        benchmark::DoNotOptimize(grille->EvalExpNum(formule, erreur));
    }
}
BENCHMARK(BM_EvalExpNum);

// One formula with two references and a function, read three ways.
std::shared_ptr<CTableau> GrilleA1B3()
{
    auto grille = Grille([](int64_t i) {
        if (i == 0)
            return std::string("7");
        return i == 2 * kColonnes + 1 ? std::string("30") : std::string();
    });
    grille->Calcul();
    return grille;
}
const char* const kFormuleSimple = "A1*2+sin(B3)/3";

void BM_FormuleLitterale(benchmark::State& state)
{
    auto grille = GrilleA1B3();
    const std::string formule = kFormuleSimple;
    for (auto _ : state) {
        bool erreur = false;
        benchmark::DoNotOptimize(grille->EvalExpNum(formule, erreur));
    }
}
BENCHMARK(BM_FormuleLitterale);

void BM_FormuleCompilee(benchmark::State& state)
{
    auto grille = GrilleA1B3();
    const FormuleCompilee formule(kFormuleSimple);
    for (auto _ : state) {
        bool erreur = false;
        benchmark::DoNotOptimize(formule.Evalue(*grille, erreur));
    }
}
BENCHMARK(BM_FormuleCompilee);

// The floor: the same reads, checks and operations written by hand.
void BM_FormuleEnCpp(benchmark::State& state)
{
    auto grille = GrilleA1B3();
    const auto Lit = [&](int64_t row, int64_t column, bool& erreur) {
        if (row > grille->NbRangees || column > grille->NbColonnes) {
            erreur = true;
            return 0.0;
        }
        const CCellule* c = grille->DataBrute(row - 1, column - 1);
        if (!c || c->GetType() != kCelNum)
            return 0.0;
        if (!c->bCalcul) {
            erreur = true;
            return 0.0;
        }
        return c->GetValNum(0);
    };
    for (auto _ : state) {
        bool erreur = false;
        const double a1 = Lit(1, 1, erreur);
        const double b3 = Lit(3, 2, erreur);
        const double v = erreur ? 0.0 : (a1 * 2 + 0.0) + std::sin(0.017453292519943 * b3) * (1.0 / 3);
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_FormuleEnCpp);

// 25,000 formulas each reading the slot before: two passes from the state
// the cell entry leaves, the compiled forms already built.
void CalculAvant(benchmark::State& state, bool litterale)
{
    auto grille = Grille([](int64_t i) { return i == 0 ? std::string("1") : "=" + Reference(i - 1) + "+1"; });
    grille->EvaluationLitterale = litterale;
    grille->Calcul();
    MesureDepuisLecture(state, *grille);
}
void BM_CalculAvantCompile(benchmark::State& state) { CalculAvant(state, false); }
void BM_CalculAvantLitteral(benchmark::State& state) { CalculAvant(state, true); }
BENCHMARK(BM_CalculAvantCompile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculAvantLitteral)->Unit(benchmark::kMillisecond);

} // namespace
