#include "model/RegistreCellules.h"

#include "model/CCelNum.h"
#include "model/CCelText.h"

#include <map>

namespace RegistreCellules {
namespace {

std::map<int64_t, Fabrique>& Table()
{
    static std::map<int64_t, Fabrique> table = {
        {kCelText, [] { return std::make_shared<CCelText>(); }},
        {kCelNum, [] { return std::make_shared<CCelNum>(); }},
    };
    return table;
}

} // namespace

void Enregistrer(int64_t type, Fabrique fabrique)
{
    Table()[type] = std::move(fabrique);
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
    std::shared_ptr<CCellule> cellule = found->second();
    cellule->Constructor();
    return cellule;
}

} // namespace RegistreCellules
