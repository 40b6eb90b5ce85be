#pragma once
#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/CCellule.h"

#include <memory>
#include <string>

// A new cell of that class, made as the program makes one: created, then
// its Constructor run.
template <class Cellule>
std::shared_ptr<CCellule> Fait()
{
    auto c = std::make_shared<Cellule>();
    c->Constructor();
    return c;
}

inline std::shared_ptr<CCellule> FaitTexte(const std::string& nom)
{
    auto c = Fait<CCelText>();
    c->SetNom(nom);
    return c;
}

inline std::shared_ptr<CCellule> FaitNombre(const std::string& texte)
{
    auto c = Fait<CCelNum>();
    c->SetTexte(texte, 0);
    return c;
}
