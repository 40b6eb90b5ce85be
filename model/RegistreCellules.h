#pragma once
#include <cstdint>
#include <functional>
#include <memory>

class CCellule;

// Creates a cell from its type code. The text and number cells are known
// here; the shape library adds its classes at start-up, so that the model
// never depends on it.
namespace RegistreCellules {

using Fabrique = std::function<std::shared_ptr<CCellule>()>;

void Enregistrer(int64_t type, Fabrique fabrique);
bool Connu(int64_t type);
// A new cell of that class with its Constructor run, or null for an unknown code.
std::shared_ptr<CCellule> Creer(int64_t type);

} // namespace RegistreCellules
