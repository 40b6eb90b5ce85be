// The cell record of the document file and of nothing else.
#include "model/CCellule.h"

#include "model/FluxBinaire.h"

void CCellule::Write(CFluxEcriture& flux) const
{
    flux.WriteInt32(Type);
    flux.WriteInt32(NbVal);
    flux.WriteTexteCourt(Nom);
    for (int64_t i = 0; i < NbVal; ++i) {
        flux.WriteTexteCourt(GetTexte(i));
        flux.WriteDouble(GetValNum(i));
    }
}

bool CCellule::Read(CFluxLecture& flux)
{
    int64_t type = 0;
    int64_t count = 0;
    std::string nom;
    if (!flux.ReadInt32(type) || !flux.ReadInt32(count) || !flux.ReadTexteCourt(nom))
        return false;
    if (count < 0 || count > Capacite()) {
        flux.MarqueEchec();
        return false;
    }
    Type = static_cast<int32_t>(type);
    NbVal = static_cast<int32_t>(count);
    Nom = nom;
    for (int64_t i = 0; i < count; ++i) {
        std::string texte;
        double value = 0.0;
        if (!flux.ReadTexteCourt(texte) || !flux.ReadDouble(value))
            return false;
        Texte[static_cast<size_t>(i)] = texte;
        ValNum[static_cast<size_t>(i)] = value;
    }
    OublieFormules();
    bCalcul = false;
    bError = false;
    return true;
}
