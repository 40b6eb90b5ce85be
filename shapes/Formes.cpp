/*
 * Registers the seven shape classes with the cell registry under their type codes. Each class gets
 * a factory for a new cell and a factory that copies an existing cell.
 */
#include "shapes/Formes.h"

#include "model/RegistreCellules.h"
#include "shapes/CCelCube.h"
#include "shapes/CCelCyl.h"
#include "shapes/CCelLigne.h"
#include "shapes/CCelPlanX.h"
#include "shapes/CCelPlanY.h"
#include "shapes/CCelPlanZ.h"
#include "shapes/CCelPt.h"

#include <memory>

namespace {

// The copy factory casts the model to Classe, so a model given under a type code must be of the
// class registered for it.
template <class Classe>
void Enregistrer(int32_t type)
{
    RegistreCellules::Enregistrer(
        type, [] { return std::make_shared<Classe>(); },
        [](const CCellule& modele) { return std::make_shared<Classe>(static_cast<const Classe&>(modele)); });
}

} // namespace

void EnregistrerFormes()
{
    Enregistrer<CCelPt>(kCelPt);
    Enregistrer<CCelLigne>(kCelLigne);
    Enregistrer<CCelPlanX>(kCelPlanX);
    Enregistrer<CCelPlanY>(kCelPlanY);
    Enregistrer<CCelPlanZ>(kCelPlanZ);
    Enregistrer<CCelCube>(kCelCube);
    Enregistrer<CCelCyl>(kCelCyl);
}
