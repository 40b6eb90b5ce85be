#include "model/CCellule.h"

#include "model/FluxBinaire.h"

#include <algorithm>

namespace {

bool DansTableau(int64_t index, size_t size)
{
    return index >= 0 && static_cast<uint64_t>(index) < size;
}

} // namespace

void CCellule::Draw(Graphics&, int64_t, int64_t, int64_t, int64_t) {}

std::string CCellule::GetNom() const { return Nom; }

void CCellule::SetNom(const std::string& nom) { Nom = nom; }

void CCellule::SetTexte(const std::string& texte, int64_t index)
{
    if (DansTableau(index, Texte.size()))
        Texte[static_cast<size_t>(index)] = texte;
    bCalcul = false;
    bError = false;
}

std::string CCellule::GetTexte(int64_t index) const
{
    return DansTableau(index, Texte.size()) ? Texte[static_cast<size_t>(index)] : std::string();
}

double CCellule::GetValNum(int64_t index) const
{
    return DansTableau(index, ValNum.size()) ? ValNum[static_cast<size_t>(index)] : 0.0;
}

void CCellule::SetValNum(double value, int64_t index)
{
    if (DansTableau(index, ValNum.size()))
        ValNum[static_cast<size_t>(index)] = value;
}

void CCellule::Draw3D(GLSink&, int64_t, int64_t) {}

void CCellule::SetType(int64_t type) { Type = static_cast<int32_t>(type); }

int64_t CCellule::GetType() const { return Type; }

void CCellule::GetCaract() {}

void CCellule::ScanMinMax(ValeursMinMax&) {}

int64_t CCellule::Capacite() const
{
    return static_cast<int64_t>(std::min({Texte.size(), ValNum.size(), Commentaire.size()}));
}
