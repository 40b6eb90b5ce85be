#pragma once
#include <functional>
#include <memory>
#include <string>

class CCellule;
class CTableau;

// What the model needs from the layers above it. The application, the
// dialogs and the windows fill these hooks at start-up; until then each has a
// harmless default, so the model runs headless in tests and benchmarks.
namespace Services {

// Named-text lookup: qualified name, default text, argument. The default
// returns the default text.
using TexteLookup = std::function<std::string(const std::string& nom, const std::string& defaut,
                                              const std::string& argument)>;
void DefinirTexteLookup(TexteLookup lookup);
std::string TexteNomme(const std::string& nom, const std::string& defaut, const std::string& argument);

// Shows a message in the application's error window. The default does nothing.
using AfficheurErreur = std::function<void(const std::string& message)>;
void DefinirAfficheurErreur(AfficheurErreur afficheur);
void AfficherErreur(const std::string& message);

// What the user reads of numbers: the decimal mark and the locale's text of a
// double. The defaults are "." and the shortest text that reads back exactly.
void DefinirMarqueDecimale(std::string marque);
const std::string& MarqueDecimale();
using NombreEnTexteFn = std::function<std::string(double)>;
void DefinirNombreEnTexte(NombreEnTexteFn conversion);
std::string NombreEnTexte(double value);

// A menu item of the application's menu bar, found by name.
class MenuItem {
public:
    virtual ~MenuItem() = default;
    virtual void SetEnabled(bool enabled) = 0;
};
using ChercheMenuItem = std::function<MenuItem*(const std::string& nom)>;
void DefinirMenuBar(ChercheMenuItem cherche);
MenuItem* MenuItemNomme(const std::string& nom);

// One accessor per item that an enabling event turns on, named as its item.
#define TRIDALO_MENU_ACCESSEURS(X) \
    X(FichierNouveau) X(FichierOuvrir) X(FichierFermer) X(FichierEnregistrer) X(FichierEnregistrerSous) \
    X(EditCut) X(EditCopy) X(EditPaste) X(EditClear) \
    X(CellulesNouveauPoint) X(CellulesNouvelleLigne) X(CellulesNouveauPlan) \
    X(NouveauPlanenX) X(NouveauPlanenY) X(NouveauPlanenZ) X(CellulesNouveauCube) X(CellulesNouveauCylindre) \
    X(OptionsCalcul) X(OptionsGraphique) X(OptionsOptions) X(AppleAproposdePentamure)
#define TRIDALO_DECLARE_ACCESSEUR(nom) MenuItem* nom();
TRIDALO_MENU_ACCESSEURS(TRIDALO_DECLARE_ACCESSEUR)
#undef TRIDALO_DECLARE_ACCESSEUR
// Enables the item, when the menu bar has it.
void Active(MenuItem* item);

// Hands a shape cell, or nothing, to the characteristics window.
using GetCellFn = std::function<void(const std::shared_ptr<CCellule>& cellule,
                                     const std::shared_ptr<CTableau>& tableau)>;
void DefinirCaracteristiques(GetCellFn getCell);
void CaracteristiquesGetCell(const std::shared_ptr<CCellule>& cellule, const std::shared_ptr<CTableau>& tableau);

} // namespace Services
