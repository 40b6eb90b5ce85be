#pragma once
#include "model/CCellule.h"
#include "model/RegistreCellules.h"
#include "shapes/Formes.h"

#include <memory>
#include <string>
#include <vector>

// A new shape of that code, made as the document reader and the paste make it.
inline std::shared_ptr<CCellule> NouvelleForme(int64_t type)
{
    static const bool enregistre = (EnregistrerFormes(), true);
    (void)enregistre;
    return RegistreCellules::Creer(type);
}

// Gives the cell these computed values, from parameter 0 on.
inline void DonnerValeurs(CCellule& cellule, const std::vector<double>& valeurs)
{
    for (size_t i = 0; i < valeurs.size(); ++i)
        cellule.SetValNum(valeurs[i], static_cast<int64_t>(i));
}

// The shape with its default texts taken as its computed values.
inline std::shared_ptr<CCellule> FormeCalculee(int64_t type)
{
    auto cellule = NouvelleForme(type);
    for (int64_t i = 0; i < cellule->NbVal; ++i)
        cellule->SetValNum(std::stod(cellule->GetTexte(i)), i);
    return cellule;
}
