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
    return cellule ? CalculCellule(*cellule) : false;
}

bool CTableau::CalculCellule(CCellule& cellule)
{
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
        cellule.SetValNum(nouvelle, i);
        if (erreur)
            enErreur = true;
    }

    // A cell that turns from uncalculated to calculated (or back) with the
    // same value still changes what the formulas reading it get.
    if (cellule.bCalcul == enErreur || cellule.bError != enErreur)
        change = true;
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

// Values a reference or a formula may see changed behind the calculation's
// back: every parameter's, and the first one's even with no parameter.
uint32_t ValeursVues(const CCellule& cellule)
{
    return static_cast<uint32_t>(std::min<int64_t>(std::max<int64_t>(cellule.NbVal, 1),
                                                   static_cast<int64_t>(cellule.ValNum.size())));
}

} // namespace

// The recalculation reads a cell's Type, NbVal, Texte and ValNum and writes
// ValNum directly: every cell class keeps the base accessors, and a virtual
// call for each of them cost more than the evaluation itself.
inline bool CTableau::VoitCellule(SuiviCalcul::Vue& vue, const CCellule* cellule)
{
    if (!cellule)
        return false;
    SuiviCalcul& s = m_Suivi;
    bool different = vue.bCalcul != cellule->bCalcul || vue.bError != cellule->bError;
    vue.bCalcul = cellule->bCalcul;
    vue.bError = cellule->bError;
    const uint32_t n = ValeursVues(*cellule);
    if (n != vue.nbValeurs) {
        if (n > vue.placeValeurs) {
            // A slot's room only grows: the old one stays unused until the tables are rebuilt.
            vue.debutValeurs = static_cast<uint32_t>(s.valeurs.size());
            vue.placeValeurs = n;
            s.valeurs.resize(s.valeurs.size() + n);
        }
        vue.nbValeurs = n;
        different = true;
    }
    uint64_t* vues = s.valeurs.data() + vue.debutValeurs;
    const double* valeurs = cellule->ValNum.data();
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t bits = Bits(valeurs[i]);
        different = different || vues[i] != bits;
        vues[i] = bits;
    }
    return different;
}

void CTableau::RelieLectures(uint32_t index, const CCellule* cellule)
{
    std::vector<uint32_t>& lues = m_Suivi.lues[index];
    for (const uint32_t slot : lues)
        m_Suivi.RetireLecteur(slot, index);
    lues.clear();
    if (!cellule || cellule->Type == kCelText)
        return;
    for (int64_t i = 0; i < FormulesLues(*cellule); ++i) {
        for (const FormuleCompilee::Operation& op : cellule->FormulePreparee(i).Programme()) {
            if (op.code != FormuleCompilee::Code::Cellule || op.rangee < 1 || op.rangee > NbRangees || op.colonne < 1
                || op.colonne > NbColonnes)
                continue;
            lues.push_back(static_cast<uint32_t>((op.rangee - 1) * m_DataColonnes + (op.colonne - 1)));
        }
    }
    std::sort(lues.begin(), lues.end());
    lues.erase(std::unique(lues.begin(), lues.end()), lues.end());
    for (const uint32_t slot : lues)
        m_Suivi.AjouteLecteur(slot, index);
}

inline void CTableau::MarqueLecteurs(uint32_t slot, uint32_t depuis)
{
    SuiviCalcul& s = m_Suivi;
    const SuiviCalcul::Lecteurs& l = s.lecteurs[slot];
    const uint32_t* lecteurs = s.DebutLecteurs(l);
    for (uint32_t k = 0; k < l.nombre; ++k) {
        const uint32_t lecteur = lecteurs[k];
        Marque(lecteur > depuis ? s.sales : s.suivantes, lecteur);
    }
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
        // The values' block at its full size at once: grown by doubling, its
        // copies left holes that made the allocator give memory back to the
        // system and fault it in again at the next document.
        size_t valeurs = 0;
        for (int64_t r = 0; r < NbRangees; ++r) {
            for (int64_t c = 0; c < NbColonnes; ++c) {
                if (const CCellule* cellule = m_Data[static_cast<size_t>(r * m_DataColonnes + c)].get())
                    valeurs += ValeursVues(*cellule);
            }
        }
        s.valeurs.reserve(valeurs);
        s.sales.assign((taille + 63) / 64, 0);
        s.suivantes.assign((taille + 63) / 64, 0);
    }

    for (int64_t r = 0; r < NbRangees; ++r) {
        for (int64_t c = 0; c < NbColonnes; ++c) {
            const auto index = static_cast<uint32_t>(r * m_DataColonnes + c);
            const CCellule* cellule = m_Data[index].get();
            SuiviCalcul::Vue& vue = s.vues[index];
            int32_t type = kCelVide;
            int32_t nbVal = 0;
            uint64_t generation = 0;
            if (cellule) {
                type = cellule->Type;
                nbVal = cellule->NbVal;
                // Brings the compiled forms up to the texts, however these were written.
                if (type != kCelText)
                    cellule->SynchroniseFormules();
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
                vue.premiere = cellule && type != kCelText && nbVal > 0 ? &cellule->FormulePreparee(0) : nullptr;
            }
            if (VoitCellule(vue, cellule) || autre) {
                Marque(s.sales, index);
                // Earlier readers too: the first pass has not reached them yet.
                const SuiviCalcul::Lecteurs& l = s.lecteurs[index];
                const uint32_t* lecteurs = s.DebutLecteurs(l);
                for (uint32_t k = 0; k < l.nombre; ++k)
                    Marque(s.sales, lecteurs[k]);
            }
        }
    }
}

// CalculCellule for a slot of the passes: the compiled forms are in step with
// the texts since PrepareSuivi, and the slot's view follows each evaluation.
inline bool CTableau::CalculCelluleSuivie(CCellule& cellule, SuiviCalcul::Vue& vue, bool& lueChange)
{
    lueChange = false;
    if (cellule.Type == kCelText)
        return false;

    bool change = false;
    bool enErreur = false;
    const int64_t nbVal = cellule.NbVal;
    const auto taille = static_cast<int64_t>(cellule.ValNum.size());
    double* valeurs = cellule.ValNum.data();
    if (nbVal == 1 && taille >= 1 && vue.nbValeurs == 1) {
        // A number cell, most of a grid: the loop below, unrolled.
        const double ancienne = valeurs[0];
        double nouvelle = vue.premiere->Evalue(*this, enErreur);
        if (enErreur)
            nouvelle = 0.0;
        if (Bits(ancienne) != Bits(nouvelle)) {
            lueChange = true;
            change = Different(ancienne, nouvelle);
            valeurs[0] = nouvelle;
        }
        if (cellule.bCalcul == enErreur) {
            change = true;
            lueChange = true;
        } else if (cellule.bError != enErreur) {
            change = true;
        }
        cellule.bCalcul = !enErreur;
        cellule.bError = enErreur;
        vue.bCalcul = !enErreur;
        vue.bError = enErreur;
        m_Suivi.valeurs[vue.debutValeurs] = Bits(nouvelle);
        return change;
    }
    for (int64_t i = 0; i < nbVal; ++i) {
        const double ancienne = i < taille ? valeurs[i] : 0.0;
        bool erreur = false;
        const FormuleCompilee& forme = i == 0 ? *vue.premiere : cellule.FormulePreparee(i);
        double nouvelle = forme.Evalue(*this, erreur);
        if (erreur) {
            nouvelle = 0.0;
            enErreur = true;
        }
        // Equal bits are never a change; unequal ones are one to a reference.
        if (Bits(ancienne) != Bits(nouvelle)) {
            if (i == 0)
                lueChange = true;
            if (Different(ancienne, nouvelle))
                change = true;
            if (i < taille)
                valeurs[i] = nouvelle;
        }
    }

    if (cellule.bCalcul == enErreur || cellule.bError != enErreur)
        change = true;
    if (cellule.bCalcul == enErreur)
        lueChange = true;
    cellule.bCalcul = !enErreur;
    cellule.bError = enErreur;

    vue.bCalcul = cellule.bCalcul;
    vue.bError = enErreur;
    uint64_t* vues = m_Suivi.valeurs.data() + vue.debutValeurs;
    for (uint32_t i = 0; i < vue.nbValeurs; ++i)
        vues[i] = Bits(valeurs[i]);
    return change;
}

int64_t CTableau::PassesSuivies(bool& change)
{
    SuiviCalcul& s = m_Suivi;
    const size_t mots = s.sales.size();
    int64_t passes = 0;
    do {
        ++passes;
        change = false;
        // Marking readers writes through these pointers too; no table is resized during the passes.
        uint64_t* sales = s.sales.data();
        for (size_t mot = 0; mot < mots; ++mot) {
            // Read again at each step: an evaluation may mark a later slot of this word.
            while (sales[mot] != 0) {
                const uint64_t bits = sales[mot];
                const auto index = static_cast<uint32_t>(mot * 64 + static_cast<size_t>(__builtin_ctzll(bits)));
                sales[mot] = bits & (bits - 1);
                CCellule* cellule = m_Data[index].get();
                if (!cellule)
                    continue;
                bool lueChange = false;
                if (CalculCelluleSuivie(*cellule, s.vues[index], lueChange))
                    change = true;
                if (lueChange)
                    MarqueLecteurs(index, index);
            }
        }
        std::swap(s.sales, s.suivantes);
    } while (passes <= kPassesMax && change);
    return passes;
}
