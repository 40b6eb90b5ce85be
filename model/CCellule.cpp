/*
 * Implements a cell's bounds-checked access to its parameter arrays and its cache of compiled
 * formulas, one per parameter. SetTexte forgets every compiled form when a text really changes.
 * Formule rebuilds a slot's form whenever the text it was built from differs from the current one.
 * Each rebuild or forget draws a fresh number from one process-wide counter, and the recalculation
 * compares that number to detect that a cell changed.
 */
#include "model/CCellule.h"

#include "model/FluxBinaire.h"
#include "model/FormuleCompilee.h"

#include <algorithm>
#include <atomic>

namespace {

bool DansTableau(int64_t index, size_t size)
{
    // The sign test comes before the cast, so -1 is refused instead of wrapping to a huge unsigned
    // index.
    return index >= 0 && static_cast<uint64_t>(index) < size;
}

} // namespace

void CCellule::Draw(Graphics&, int64_t, int64_t, int64_t, int64_t) {}

std::string CCellule::GetNom() const { return Nom; }

void CCellule::SetNom(const std::string& nom) { Nom = nom; }

void CCellule::SetTexte(const std::string& texte, int64_t index)
{
    // Writing the same text keeps the compiled forms; only a real change discards them.
    if (DansTableau(index, Texte.size()) && Texte[static_cast<size_t>(index)] != texte) {
        Texte[static_cast<size_t>(index)] = texte;
        OublieFormules();
    }
    // Both flags are cleared even when the index was refused or the text was unchanged.
    bCalcul = false;
    bError = false;
}

std::string CCellule::GetTexte(int64_t index) const
{
    return DansTableau(index, Texte.size()) ? Texte[static_cast<size_t>(index)] : std::string();
}

double CCellule::GetValNum(int64_t index) const
{
    return DansTableau(index, ValNum.size()) ? ValNum[static_cast<size_t>(index)] : 0.0;
}

void CCellule::SetValNum(double value, int64_t index)
{
    if (DansTableau(index, ValNum.size()))
        ValNum[static_cast<size_t>(index)] = value;
}

void CCellule::Draw3D(GLSink&, int64_t, int64_t) {}

void CCellule::SetType(int64_t type) { Type = static_cast<int32_t>(type); }

int64_t CCellule::GetType() const { return Type; }

void CCellule::GetCaract() {}

void CCellule::ScanMinMax(ValeursMinMax&) {}

int64_t CCellule::Capacite() const
{
    // Read refuses parameter counts above this; with the default arrays of two each it is 2.
    return static_cast<int64_t>(std::min({Texte.size(), ValNum.size(), Commentaire.size()}));
}

const FormuleCompilee& CCellule::Formule(int64_t index) const
{
    // Every index outside the array reads the empty text, kept in one slot past the others.
    static const std::string kVide;
    const bool dedans = DansTableau(index, Texte.size());
    const std::string& texte = dedans ? Texte[static_cast<size_t>(index)] : kVide;
    // With two texts, index 5 maps to slot 2 and reads the empty text.
    const size_t i = dedans ? static_cast<size_t>(index) : Texte.size();
    if (m_Formules.size() <= i)
        m_Formules.resize(i + 1);
    std::shared_ptr<const FormuleMemorisee>& m = m_Formules[i];
    // Built when the slot is empty or its source text is stale; "=A1+1" compiles "A1+1".
    if (!m || m->source != texte) {
        std::string_view formule = texte;
        if (!formule.empty() && formule[0] == '=')
            formule.remove_prefix(1);
        m = std::make_shared<const FormuleMemorisee>(texte, formule);
        m_Generation = NouvelleGeneration();
    }
    return m->forme;
}

void CCellule::SynchroniseParametres() const
{
    // Parameters past the text array all read the empty formula, one slot past the others.
    const size_t textes = Texte.size();
    // With NbVal 5 and two texts, slots 0 and 1 and the shared empty slot 2 are brought up to
    // date.
    const auto lues = static_cast<size_t>(std::clamp<int64_t>(NbVal, 0, static_cast<int64_t>(textes) + 1));
    for (size_t i = 0; i < lues; ++i) {
        if (i < m_Formules.size()) {
            const std::shared_ptr<const FormuleMemorisee>& m = m_Formules[i];
            // The extra slot only ever compiles the empty text, so its existence is enough.
            if (m && (i == textes || MemeTexte(m->source, Texte[i])))
                continue;
        }
        Formule(static_cast<int64_t>(i));
    }
}

void CCellule::OublieFormules() const
{
    m_Formules.clear();
    // A new number makes the recalculation treat the cell as changed.
    m_Generation = NouvelleGeneration();
}

uint64_t CCellule::NouvelleGeneration()
{
    static std::atomic<uint64_t> derniere{0};
    // Returning the incremented value starts at 1, so a cell never shares the 0 used for an empty
    // slot.
    return derniere.fetch_add(1, std::memory_order_relaxed) + 1;
}
