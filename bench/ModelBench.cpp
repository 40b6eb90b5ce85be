// Recalculation of full default-size grids (500 x 50) and of the formula evaluator.
#include "bench/GrilleFormes.h"
#include "model/CTableau.h"
#include "model/CheminResolu.h"
#include "model/DocumentFichier.h"
#include "model/FormuleCompilee.h"
#include "model/RegistreCellules.h"
#include "shapes/Formes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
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

std::shared_ptr<CTableau> GrilleFormes()
{
    static const bool enregistre = (EnregistrerFormes(), true);
    (void)enregistre;
    const int32_t kTypes[] = {kCelPt, kCelLigne, kCelPlanX, kCelPlanY, kCelPlanZ, kCelCube, kCelCyl};
    auto grille = std::make_shared<CTableau>();
    grille->InitTableau(kRangees, kColonnes, 20, 80);
    for (int64_t i = 0; i < kRangees * kColonnes; ++i)
        grille->SetData(i / kColonnes, i % kColonnes, RegistreCellules::Creer(kTypes[i % 7]));
    return grille;
}

// Opening and saving that document.
namespace {

std::string OctetsFormes()
{
    std::ostringstream out;
    GrilleFormes()->SaveTableau(out);
    return out.str();
}

void BM_OuvrirFormes(benchmark::State& state)
{
    const std::string octets = OctetsFormes();
    std::unique_ptr<CTableau> grille;
    for (auto _ : state) {
        // The previous grid's release is not part of the opening.
        state.PauseTiming();
        grille = std::make_unique<CTableau>();
        state.ResumeTiming();
        grille->ReadTableau(octets);
        grille->Calcul();
        benchmark::DoNotOptimize(grille->NbPasses());
    }
    state.counters["octets"] = static_cast<double>(octets.size());
}
BENCHMARK(BM_OuvrirFormes)->Unit(benchmark::kMillisecond);

// The reading alone, without the first recalculation.
void BM_LireFormes(benchmark::State& state)
{
    const std::string octets = OctetsFormes();
    std::unique_ptr<CTableau> grille;
    for (auto _ : state) {
        state.PauseTiming();
        grille = std::make_unique<CTableau>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(grille->ReadTableau(octets));
    }
}
BENCHMARK(BM_LireFormes)->Unit(benchmark::kMillisecond);

void BM_SaveTableauFormes(benchmark::State& state)
{
    auto grille = GrilleFormes();
    for (auto _ : state) {
        std::ostringstream out;
        grille->SaveTableau(out);
        benchmark::DoNotOptimize(out.tellp());
    }
}
BENCHMARK(BM_SaveTableauFormes)->Unit(benchmark::kMillisecond);

void BM_EcrireFichierFormes(benchmark::State& state)
{
    auto grille = GrilleFormes();
    const auto dossier = std::filesystem::temp_directory_path() / "tridalo_bench_fichier";
    std::filesystem::create_directories(dossier);
    const std::string chemin = (dossier / "formes.tri").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentFichier::EcrireFichier(chemin, *grille));
    std::filesystem::remove_all(dossier);
}
BENCHMARK(BM_EcrireFichierFormes)->Unit(benchmark::kMillisecond);

// A small document reached through three links and "..", as a person who
// keeps links to the team's folder opens it: the path's walk is most of
// what opening or saving it costs.
class DocumentParLiens {
public:
    DocumentParLiens()
    {
        namespace fs = std::filesystem;
        fs::remove_all(m_Dossier);
        fs::create_directories(m_Dossier / "G" / "p");
        fs::create_directory_symlink(m_Dossier / "G", m_Dossier / "g");
        fs::create_directory_symlink("g", m_Dossier / "l2");
        fs::create_directory_symlink("l2", m_Dossier / "l1");
        CTableau tableau;
        tableau.InitTableau(2, 2, 20, 80);
        DocumentFichier::EcrireFichier(Chemin("G/p/doc.trd"), tableau);
    }
    ~DocumentParLiens() { std::filesystem::remove_all(m_Dossier); }
    std::string Chemin(const char* nom) const { return (m_Dossier / nom).string(); }
    std::string Document() const { return Chemin("l1/p/../p/doc.trd"); }

private:
    std::filesystem::path m_Dossier = std::filesystem::temp_directory_path() / "tridalo_bench_liens";
};

void BM_CheminParLiens(benchmark::State& state)
{
    const DocumentParLiens document;
    const std::string chemin = document.Document();
    for (auto _ : state)
        benchmark::DoNotOptimize(CheminResolu(chemin).Ok());
}
BENCHMARK(BM_CheminParLiens)->Unit(benchmark::kMicrosecond);

void BM_LitParLiens(benchmark::State& state)
{
    const DocumentParLiens document;
    const std::string chemin = document.Document();
    std::string octets;
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentFichier::LireFichier(chemin, octets));
}
BENCHMARK(BM_LitParLiens)->Unit(benchmark::kMicrosecond);

// Sauvegarder Sous... to another file of the same folder: both paths walked.
void BM_EcrireSousParLiens(benchmark::State& state)
{
    const DocumentParLiens document;
    std::string octets;
    const DocumentFichier::Lecture lecture = DocumentFichier::Lit(document.Document(), octets);
    CTableau tableau;
    tableau.InitTableau(2, 2, 20, 80);
    const std::string autre = document.Chemin("l1/p/autre.trd");
    for (auto _ : state) {
        DocumentFichier::Origine origine = lecture.origine;
        benchmark::DoNotOptimize(DocumentFichier::EcrireFichierSous(autre, document.Document(), tableau, origine));
    }
}
BENCHMARK(BM_EcrireSousParLiens)->Unit(benchmark::kMicrosecond);

} // namespace

// Passes that evaluate only the cells whose inputs changed, against passes
// over every cell (the second argument).
namespace {

// Each cell reads the next one: one link settles a pass, until the limit.
void ChaineInverse(benchmark::State& state, bool completes)
{
    auto grille = Grille([](int64_t i) {
        return i + 1 < kRangees * kColonnes ? "=" + Reference(i + 1) : std::string("1");
    });
    grille->PassesCompletes = completes;
    MesureDepuisLecture(state, *grille);
}
void BM_ChaineInverseSuivie(benchmark::State& state) { ChaineInverse(state, false); }
void BM_ChaineInverseComplete(benchmark::State& state) { ChaineInverse(state, true); }
BENCHMARK(BM_ChaineInverseSuivie)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChaineInverseComplete)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every value changes in every pass: the first cell adds 1 to itself, each
// other one to the slot before it; all start calculated.
void ToutChange(benchmark::State& state, bool completes)
{
    auto grille = Grille([](int64_t i) { return "=" + Reference(i == 0 ? 0 : i - 1) + "+1"; });
    grille->PassesCompletes = completes;
    for (int64_t i = 0; i < kRangees * kColonnes; ++i)
        grille->Data(i / kColonnes, i % kColonnes)->bCalcul = true;
    for (auto _ : state)
        grille->Calcul();
    state.counters["passes"] = static_cast<double>(grille->NbPasses());
}
void BM_ToutChangeSuivi(benchmark::State& state) { ToutChange(state, false); }
void BM_ToutChangeComplet(benchmark::State& state) { ToutChange(state, true); }
BENCHMARK(BM_ToutChangeSuivi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToutChangeComplet)->Unit(benchmark::kMillisecond);

// One entry in a settled grid of 25,000 formulas, each reading the cell above
// it: the edited cell and the 250 below it change.
void UnRetour(benchmark::State& state, bool completes)
{
    auto grille = Grille([](int64_t i) { return i < kColonnes ? std::string("1") : "=" + Reference(i - kColonnes) + "+1"; });
    grille->PassesCompletes = completes;
    grille->Calcul();
    const auto cellule = grille->Data(kRangees / 2, kColonnes / 2);
    const std::string textes[] = {"=" + Reference((kRangees / 2 - 1) * kColonnes + kColonnes / 2) + "+2",
                                  cellule->GetTexte(0)};
    int64_t n = 0;
    for (auto _ : state) {
        cellule->SetTexte(textes[n++ % 2], 0);
        grille->Calcul();
    }
    state.counters["passes"] = static_cast<double>(grille->NbPasses());
}
void BM_UnRetourSuivi(benchmark::State& state) { UnRetour(state, false); }
void BM_UnRetourComplet(benchmark::State& state) { UnRetour(state, true); }
BENCHMARK(BM_UnRetourSuivi)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnRetourComplet)->Unit(benchmark::kMicrosecond);

// CalculAvant with every pass over every cell, between the two above.
void BM_CalculAvantComplet(benchmark::State& state)
{
    auto grille = Grille([](int64_t i) { return i == 0 ? std::string("1") : "=" + Reference(i - 1) + "+1"; });
    grille->PassesCompletes = true;
    grille->Calcul();
    MesureDepuisLecture(state, *grille);
}
BENCHMARK(BM_CalculAvantComplet)->Unit(benchmark::kMillisecond);

} // namespace
