// Recalculation of one cell and of the whole grid. Slots are evaluated in
// row-major order, and a reference to a later slot reads what the previous
// pass left there; the passes skip the cells whose inputs did not change.
#include "model/CTableau.h"

#include "model/FormuleCompilee.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    bool lueChange = false;
    return cellule ? CalculCellule(*cellule, lueChange) : false;
}

bool CTableau::CalculCellule(CCellule& cellule, bool& lueChange)
{
    lueChange = false;
    if (cellule.GetType() == kCelText)
        return false;

    bool change = false;
    bool enErreur = false;
    for (int64_t i = 0; i < cellule.NbVal; ++i) {
        const double ancienne = cellule.GetValNum(i);
        bool erreur = false;
        double nouvelle = 0.0;
        if (EvaluationLitterale) {
            std::string texte = cellule.GetTexte(i);
            if (!texte.empty() && texte[0] == '=')
                texte.erase(0, 1);
            nouvelle = EvalExpNum(texte, erreur);
        } else {
            nouvelle = cellule.Formule(i).Evalue(*this, erreur);
        }
        if (erreur)
            nouvelle = 0.0;
        if (Different(ancienne, nouvelle))
            change = true;
        // Bit for bit: a -0 for a +0 is no change here but may be one to 1/x.
        if (i == 0 && std::memcmp(&ancienne, &nouvelle, sizeof nouvelle) != 0)
            lueChange = true;
        cellule.SetValNum(nouvelle, i);
        if (erreur)
            enErreur = true;
    }

    // A cell that turns from uncalculated to calculated (or back) with the
    // same value still changes what the formulas reading it get.
    if (cellule.bCalcul == enErreur || cellule.bError != enErreur)
        change = true;
    if (cellule.bCalcul == enErreur)
        lueChange = true;
    cellule.bCalcul = !enErreur;
    cellule.bError = enErreur;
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
    bool change = false;
    int64_t passes = 0;
    if (EvaluationLitterale || PassesCompletes || !SuiviPossible()) {
        passes = PassesCompletesCalcul(change);
    } else {
        PrepareSuivi();
        passes = PassesSuivies(change);
    }
    m_NbPasses = passes;
    bCalcul = !change;
    Redessiner();
}

int64_t CTableau::PassesCompletesCalcul(bool& change)
{
    int64_t passes = 0;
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
    return passes;
}

// The shorter passes rest on one rule: a cell none of whose inputs changed
// since its last evaluation would get again exactly the values and flags it
// holds, and so report no change. Its inputs are its own type, parameter
// count and texts, and, for each slot of the grid its formulas name, what a
// reference reads there (the cell, its type, bCalcul and first value); a
// reference outside the grid fails whatever the slots hold. So a pass
// evaluates, in reading order, only the cells marked since their last
// evaluation; a cell whose readable state changed marks its readers, for
// this pass when they come later, for the next one otherwise, exactly when
// the full pass would first see the change. Values are compared bit for bit
// here (a -0 for a +0 is no change to Calcul but may be one to 1/x).

bool CTableau::SuiviPossible() const
{
    // Every evaluated slot must be in the array, and an index fit in 32 bits.
    return NbRangees >= 0 && NbColonnes >= 0 && NbRangees <= m_DataRangees && NbColonnes <= m_DataColonnes
        && m_DataRangees * m_DataColonnes < (int64_t{1} << 31);
}

namespace {

uint64_t Bits(double valeur)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &valeur, sizeof bits);
    return bits;
}

void Marque(std::vector<uint64_t>& ensemble, uint32_t index)
{
    ensemble[index >> 6] |= uint64_t{1} << (index & 63);
}

// Parameters whose texts a cell's evaluation compiles: past its array, every
// index reads the same empty formula.
int64_t FormulesLues(const CCellule& cellule)
{
    return std::min<int64_t>(cellule.NbVal, static_cast<int64_t>(cellule.Texte.size()) + 1);
}

} // namespace

bool CTableau::VoitCellule(SuiviCalcul::Vue& vue, const CCellule* cellule)
{
    if (!cellule)
        return false;
    bool different = vue.bCalcul != cellule->bCalcul || vue.bError != cellule->bError;
    vue.bCalcul = cellule->bCalcul;
    vue.bError = cellule->bError;
    const uint64_t valeur0 = Bits(cellule->GetValNum(0));
    different = different || vue.valeur0 != valeur0;
    vue.valeur0 = valeur0;
    // Reads past the value array give 0 whatever happens.
    const auto n = static_cast<size_t>(std::clamp<int64_t>(cellule->NbVal, 0, static_cast<int64_t>(cellule->ValNum.size())));
    if (vue.valeurs.size() != n) {
        vue.valeurs.resize(n);
        different = true;
    }
    for (size_t i = 0; i < n; ++i) {
        const uint64_t bits = Bits(cellule->GetValNum(static_cast<int64_t>(i)));
        different = different || vue.valeurs[i] != bits;
        vue.valeurs[i] = bits;
    }
    return different;
}

void CTableau::RelieLectures(uint32_t index, const CCellule* cellule)
{
    std::vector<uint32_t>& lues = m_Suivi.lues[index];
    for (const uint32_t slot : lues) {
        std::vector<uint32_t>& lecteurs = m_Suivi.lecteurs[slot];
        const auto it = std::find(lecteurs.begin(), lecteurs.end(), index);
        if (it != lecteurs.end()) {
            *it = lecteurs.back();
            lecteurs.pop_back();
        }
    }
    lues.clear();
    if (!cellule || cellule->GetType() == kCelText)
        return;
    for (int64_t i = 0; i < FormulesLues(*cellule); ++i) {
        for (const FormuleCompilee::Operation& op : cellule->Formule(i).Programme()) {
            if (op.code != FormuleCompilee::Code::Cellule || op.rangee < 1 || op.rangee > NbRangees || op.colonne < 1
                || op.colonne > NbColonnes)
                continue;
            lues.push_back(static_cast<uint32_t>((op.rangee - 1) * m_DataColonnes + (op.colonne - 1)));
        }
    }
    std::sort(lues.begin(), lues.end());
    lues.erase(std::unique(lues.begin(), lues.end()), lues.end());
    for (const uint32_t slot : lues)
        m_Suivi.lecteurs[slot].push_back(index);
}

// Compares every slot with what the last Calcul left there: whatever changed
// in between (SetData, SetTexte, a direct write to a text, a value or a flag,
// a file read) is evaluated again, and wakes the cells that read it.
void CTableau::PrepareSuivi()
{
    SuiviCalcul& s = m_Suivi;
    if (s.rangees != NbRangees || s.colonnes != NbColonnes || s.dataRangees != m_DataRangees
        || s.dataColonnes != m_DataColonnes) {
        const auto taille = static_cast<size_t>(m_DataRangees * m_DataColonnes);
        s = SuiviCalcul();
        s.rangees = NbRangees;
        s.colonnes = NbColonnes;
        s.dataRangees = m_DataRangees;
        s.dataColonnes = m_DataColonnes;
        s.vues.resize(taille);
        s.lues.resize(taille);
        s.lecteurs.resize(taille);
        s.sales.assign((taille + 63) / 64, 0);
        s.suivantes.assign((taille + 63) / 64, 0);
        s.evaluees.assign((taille + 63) / 64, 0);
    }

    for (int64_t r = 0; r < NbRangees; ++r) {
        for (int64_t c = 0; c < NbColonnes; ++c) {
            const auto index = static_cast<uint32_t>(r * m_DataColonnes + c);
            const CCellule* cellule = m_Data[index].get();
            SuiviCalcul::Vue& vue = s.vues[index];
            int64_t type = kCelVide;
            int32_t nbVal = 0;
            uint64_t generation = 0;
            if (cellule) {
                type = cellule->GetType();
                nbVal = cellule->NbVal;
                // Brings the compiled forms up to the texts, however these were written.
                if (type != kCelText) {
                    for (int64_t i = 0; i < FormulesLues(*cellule); ++i)
                        cellule->Formule(i);
                }
                generation = cellule->GenerationFormules();
            }
            const bool autre = !vue.connue || vue.cellule != cellule || vue.type != type || vue.nbVal != nbVal
                || vue.generation != generation;
            if (autre) {
                RelieLectures(index, cellule);
                vue.connue = true;
                vue.cellule = cellule;
                vue.type = type;
                vue.nbVal = nbVal;
                vue.generation = generation;
            }
            if (VoitCellule(vue, cellule) || autre) {
                Marque(s.sales, index);
                for (const uint32_t lecteur : s.lecteurs[index])
                    Marque(s.sales, lecteur);
            }
        }
    }
}

int64_t CTableau::PassesSuivies(bool& change)
{
    SuiviCalcul& s = m_Suivi;
    int64_t passes = 0;
    do {
        ++passes;
        change = false;
        for (size_t mot = 0; mot < s.sales.size(); ++mot) {
            // Read again at each step: an evaluation may mark a later slot of this word.
            while (s.sales[mot] != 0) {
                const auto index = static_cast<uint32_t>(mot * 64 + static_cast<size_t>(__builtin_ctzll(s.sales[mot])));
                s.sales[mot] &= s.sales[mot] - 1;
                CCellule* cellule = m_Data[index].get();
                if (!cellule)
                    continue;
                Marque(s.evaluees, index);
                bool lueChange = false;
                if (CalculCellule(*cellule, lueChange))
                    change = true;
                if (!lueChange)
                    continue;
                for (const uint32_t lecteur : s.lecteurs[index])
                    Marque(lecteur > index ? s.sales : s.suivantes, lecteur);
            }
        }
        std::swap(s.sales, s.suivantes);
    } while (passes <= kPassesMax && change);

    // What the next Calcul compares the slots with, once for each cell evaluated.
    for (size_t mot = 0; mot < s.evaluees.size(); ++mot) {
        while (s.evaluees[mot] != 0) {
            const size_t index = mot * 64 + static_cast<size_t>(__builtin_ctzll(s.evaluees[mot]));
            s.evaluees[mot] &= s.evaluees[mot] - 1;
            VoitCellule(s.vues[index], m_Data[index].get());
        }
    }
    return passes;
}
