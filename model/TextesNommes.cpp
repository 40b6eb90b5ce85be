/*
 * Expands the header's list into one function per named text, which asks the lookup under
 * "group.name" with its default, and into a table of every key and default.
 */
#include "model/TextesNommes.h"

#include "model/Services.h"

#define TRIDALO_DEFINE_TEXTE(groupe, nom, defaut) \
    std::string groupe::nom(const std::string& argument) \
    { \
        return Services::TexteNomme(#groupe "." #nom, defaut, argument); \
    }
TRIDALO_TEXTES_NOMMES(TRIDALO_DEFINE_TEXTE)
#undef TRIDALO_DEFINE_TEXTE

#define TRIDALO_LIGNE_TEXTE(groupe, nom, defaut) {#groupe "." #nom, defaut},
const TexteNomme kTextesNommes[] = {TRIDALO_TEXTES_NOMMES(TRIDALO_LIGNE_TEXTE)};
#undef TRIDALO_LIGNE_TEXTE

// Counted from the array's size, so it always matches the list.
const int kNbTextesNommes = static_cast<int>(sizeof kTextesNommes / sizeof kTextesNommes[0]);
