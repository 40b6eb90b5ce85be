#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCellule;

// Creates a cell from its type code. The text and number cells are known
// here; the shape library adds its classes at start-up, so that the model
// never depends on it.
namespace RegistreCellules {

using Fabrique = std::function<std::shared_ptr<CCellule>()>;
// A new cell of the class that is a copy of modele, which is of that class.
using Copieur = std::function<std::shared_ptr<CCellule>(const CCellule& modele)>;

// Without a copieur, a Lot constructs every cell of that code.
void Enregistrer(int64_t type, Fabrique fabrique, Copieur copieur = nullptr);
bool Connu(int64_t type);
// A new cell of that class with its Constructor run, or null for an unknown code.
std::shared_ptr<CCellule> Creer(int64_t type);

// Creates the many cells of one document reading. The first cell of each code
// is constructed, the others copy it: the same texts and labels, without a
// named-text lookup per cell, and the compiled forms of its default texts.
// Lives no longer than the reading, so that a translation loaded later
// applies to the next one.
class Lot {
public:
    // As RegistreCellules::Creer.
    std::shared_ptr<CCellule> Creer(int64_t type);

private:
    struct Modele {
        int64_t type;
        std::shared_ptr<const CCellule> cellule;   // null for an unknown code
        Copieur copieur;
    };
    std::vector<Modele> m_Modeles;   // a handful of codes: a scan beats a map
};

} // namespace RegistreCellules
