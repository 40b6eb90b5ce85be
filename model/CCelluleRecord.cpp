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
    std::string_view nom;
    if (!flux.ReadInt32(type) || !flux.ReadInt32(count) || !flux.ReadTexteCourt(nom))
        return false;
    if (count < 0 || count > Capacite()) {
        flux.MarqueEchec();
        return false;
    }
    Type = static_cast<int32_t>(type);
    NbVal = static_cast<int32_t>(count);
    Nom.assign(nom.data(), nom.size());
    for (int64_t i = 0; i < count; ++i) {
        std::string_view texte;
        double value = 0.0;
        if (!flux.ReadTexteCourt(texte) || !flux.ReadDouble(value))
            return false;
        Texte[static_cast<size_t>(i)].assign(texte.data(), texte.size());
        ValNum[static_cast<size_t>(i)] = value;
    }
    // A form is built again when its text differs from the one it was built
    // from, so the forms a copied cell shares with its model stay for the
    // texts the record leaves unchanged: a document of default shapes is
    // compiled once per class, not once per cell. OublieFormules still runs
    // for the change it signals to the recalculation.
    auto formes = std::move(m_Formules);
    OublieFormules();
    m_Formules = std::move(formes);
    bCalcul = false;
    bError = false;
    return true;
}
