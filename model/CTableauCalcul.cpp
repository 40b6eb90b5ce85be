// Recalculation of one cell and of the whole grid. There is no dependency
// graph: slots are evaluated in row-major order, and a reference to a later
// slot reads what the previous pass left there.
#include "model/CTableau.h"

#include "model/FormuleCompilee.h"

#include <cmath>

namespace {

// Passes stop after this many even when values keep changing (cells that
// feed each other and grow); a chain of references settles one link a pass.
constexpr int64_t kPassesMax = 1000;

// NaN against NaN is no change, or a 0/0 would keep the passes running; NaN
// against a number is one, or a value turning into NaN would not propagate.
bool Different(double ancienne, double nouvelle)
{
    const bool ancienneNaN = std::isnan(ancienne);
    const bool nouvelleNaN = std::isnan(nouvelle);
    if (ancienneNaN || nouvelleNaN)
        return ancienneNaN != nouvelleNaN;
    return ancienne != nouvelle;
}

} // namespace

bool CTableau::CalculCell(int64_t row, int64_t column)
{
    const std::shared_ptr<CCellule> cellule = Data(row - 1, column - 1);
    if (!cellule || cellule->GetType() == kCelText)
        return false;

    bool change = false;
    bool enErreur = false;
    for (int64_t i = 0; i < cellule->NbVal; ++i) {
        const double ancienne = cellule->GetValNum(i);
        bool erreur = false;
        double nouvelle = 0.0;
        if (EvaluationLitterale) {
            std::string texte = cellule->GetTexte(i);
            if (!texte.empty() && texte[0] == '=')
                texte.erase(0, 1);
            nouvelle = EvalExpNum(texte, erreur);
        } else {
            nouvelle = cellule->Formule(i).Evalue(*this, erreur);
        }
        if (erreur)
            nouvelle = 0.0;
        if (Different(ancienne, nouvelle))
            change = true;
        cellule->SetValNum(nouvelle, i);
        if (erreur)
            enErreur = true;
    }

    // A cell that turns from uncalculated to calculated (or back) with the
    // same value still changes what the formulas reading it get.
    if (cellule->bCalcul == enErreur || cellule->bError != enErreur)
        change = true;
    cellule->bCalcul = !enErreur;
    cellule->bError = enErreur;
    return change;
}

double CTableau::LectureCellule(int64_t row, int64_t column, bool& error)
{
    if (row < 1 || row > NbRangees || column < 1 || column > NbColonnes) {
        error = true;
        return 0.0;
    }
    const std::shared_ptr<CCellule> cellule = Data(row - 1, column - 1);
    if (!cellule || cellule->GetType() != kCelNum) {
        error = false;
        return 0.0;
    }
    if (!cellule->bCalcul) {
        error = true;
        return 0.0;
    }
    error = false;
    return cellule->GetValNum(0);
}

void CTableau::Calcul()
{
    int64_t passes = 0;
    bool change = false;
    do {
        ++passes;
        change = false;
        for (int64_t row = 1; row <= NbRangees; ++row) {
            for (int64_t column = 1; column <= NbColonnes; ++column) {
                if (CalculCell(row, column))
                    change = true;
            }
        }
    } while (passes <= kPassesMax && change);
    m_NbPasses = passes;
    bCalcul = !change;
    Redessiner();
}
