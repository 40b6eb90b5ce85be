/*
 * Keeps a table from type code to a factory and an optional copier. It is seeded with the text and
 * number cells on first use and extended through Enregistrer. Creer builds a cell and runs its
 * Constructor. A Lot keeps the first cell it builds for each code and returns copies of it for
 * later requests.
 */
#include "model/RegistreCellules.h"

#include "model/CCelNum.h"
#include "model/CCelText.h"

#include <map>

namespace RegistreCellules {
namespace {

struct Classe {
    Fabrique fabrique;
    Copieur copieur;
};

template <class C>
Classe De()
{
    return {[] { return std::make_shared<C>(); },
            [](const CCellule& modele) { return std::make_shared<C>(static_cast<const C&>(modele)); }};
}

std::map<int64_t, Classe>& Table()
{
    static std::map<int64_t, Classe> table = {
        {kCelText, De<CCelText>()},
        {kCelNum, De<CCelNum>()},
    };
    return table;
}

} // namespace

void Enregistrer(int64_t type, Fabrique fabrique, Copieur copieur)
{
    // Replaces any earlier entry for that code, the built-in ones included.
    Table()[type] = Classe{std::move(fabrique), std::move(copieur)};
}

bool Connu(int64_t type)
{
    return Table().count(type) != 0;
}

std::shared_ptr<CCellule> Creer(int64_t type)
{
    const auto found = Table().find(type);
    if (found == Table().end())
        return nullptr;
    std::shared_ptr<CCellule> cellule = found->second.fabrique();
    cellule->Constructor();
    return cellule;
}

std::shared_ptr<CCellule> Lot::Creer(int64_t type)
{
    for (const Modele& m : m_Modeles) {
        if (m.type != type)
            continue;
        // An unknown code is remembered with a null cell, so later requests skip the table.
        if (!m.cellule)
            return nullptr;
        return m.copieur ? m.copieur(*m.cellule) : RegistreCellules::Creer(type);
    }
    std::shared_ptr<CCellule> cellule = RegistreCellules::Creer(type);
    const auto found = Table().find(type);
    // The model stays untouched: the first cell of the code is a copy too.
    if (cellule && found->second.copieur) {
        // Its copies share these forms for every default text they keep.
        for (int64_t i = 0; i < cellule->NbVal; ++i)
            cellule->Formule(i);
        m_Modeles.push_back({type, cellule, found->second.copieur});
        return found->second.copieur(*cellule);
    }
    m_Modeles.push_back({type, cellule, nullptr});
    return cellule;
}

} // namespace RegistreCellules
