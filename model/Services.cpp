/*
 * Holds the hooks from the model to the layers above, each a std::function in a function-local
 * static. Each call goes to its hook when one is set and otherwise falls back: the default text,
 * no error window, "." as the decimal mark, to_chars for numbers and null for menu items. The menu
 * accessors are generated from the header's list, and each looks up its item under its own name.
 */
#include "model/Services.h"

#include <charconv>

namespace Services {
namespace {

TexteLookup& Lookup()
{
    static TexteLookup lookup;
    return lookup;
}

AfficheurErreur& Afficheur()
{
    static AfficheurErreur afficheur;
    return afficheur;
}

std::string& Marque()
{
    static std::string marque = ".";
    return marque;
}

NombreEnTexteFn& Conversion()
{
    static NombreEnTexteFn conversion;
    return conversion;
}

ChercheMenuItem& Cherche()
{
    static ChercheMenuItem cherche;
    return cherche;
}

GetCellFn& GetCell()
{
    static GetCellFn getCell;
    return getCell;
}

MenuItem* Item(const char* nom)
{
    // Null both when no menu bar is set and when the lookup finds no item.
    return Cherche() ? Cherche()(nom) : nullptr;
}

} // namespace

void DefinirTexteLookup(TexteLookup lookup) { Lookup() = std::move(lookup); }

std::string TexteNomme(const std::string& nom, const std::string& defaut, const std::string& argument)
{
    if (Lookup())
        return Lookup()(nom, defaut, argument);
    return defaut;
}

void DefinirAfficheurErreur(AfficheurErreur afficheur) { Afficheur() = std::move(afficheur); }

void AfficherErreur(const std::string& message)
{
    if (Afficheur())
        Afficheur()(message);
}

void DefinirMarqueDecimale(std::string marque) { Marque() = std::move(marque); }

const std::string& MarqueDecimale() { return Marque(); }

void DefinirNombreEnTexte(NombreEnTexteFn conversion) { Conversion() = std::move(conversion); }

std::string NombreEnTexte(double value)
{
    if (Conversion())
        return Conversion()(value);
    char buffer[64];
    // to_chars with no format gives the shortest text that reads back exactly, which fits well
    // within 64 bytes.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void DefinirMenuBar(ChercheMenuItem cherche) { Cherche() = std::move(cherche); }
MenuItem* MenuItemNomme(const std::string& nom) { return Item(nom.c_str()); }

#define TRIDALO_DEFINIT_ACCESSEUR(nom) MenuItem* nom() { return Item(#nom); }
// Expands to one definition per listed item: FichierNouveau() looks up "FichierNouveau".
TRIDALO_MENU_ACCESSEURS(TRIDALO_DEFINIT_ACCESSEUR)
#undef TRIDALO_DEFINIT_ACCESSEUR

void Active(MenuItem* item)
{
    if (item)
        item->SetEnabled(true);
}

void DefinirCaracteristiques(GetCellFn getCell) { GetCell() = std::move(getCell); }

void CaracteristiquesGetCell(const std::shared_ptr<CCellule>& cellule, const std::shared_ptr<CTableau>& tableau)
{
    if (GetCell())
        GetCell()(cellule, tableau);
}

} // namespace Services
