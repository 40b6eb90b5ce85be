// One cell record read into a cell of each class. The first byte picks the
// class, the second the version of the document being read (current, newer
// or older, which upgrades the shapes); the rest is the record. A record the
// cell takes must write back as the very bytes it was read from when nothing
// was upgraded, and always as a record that reads back to the same cell.
#include "model/FluxBinaire.h"
#include "model/Module1.h"
#include "model/RegistreCellules.h"
#include "shapes/Formes.h"
#include "tests/fuzz/Verifie.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int32_t kCodes[] = {kCelText, kCelNum, kCelPt, kCelLigne, kCelPlanX, kCelPlanY, kCelPlanZ, kCelCube, kCelCyl};
constexpr int64_t kVersions[] = {Module1::kVersionFichierCourante, -299, -211, -209, 0, 1, 500};

std::string Ecrit(const CCellule& cellule)
{
    CFluxEcriture flux;
    cellule.Write(flux);
    return std::string(flux.Octets());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnregistrerFormes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int32_t code = kCodes[data[0] % std::size(kCodes)];
    const int64_t version = kVersions[data[1] % std::size(kVersions)];
    const std::string_view record(reinterpret_cast<const char*>(data + 2), size - 2);

    Module1::VersionFichier = version;
    const std::shared_ptr<CCellule> cellule = RegistreCellules::Creer(code);
    CFluxLecture flux(record);
    const bool lu = cellule->Read(flux);
    Exige(lu != flux.Echec(), "Read's result tells the stream's failure");
    Exige(cellule->NbVal >= 0 && cellule->NbVal <= cellule->Capacite(), "NbVal within the arrays");
    if (!lu)
        return 0;
    Exige(!cellule->bCalcul && !cellule->bError, "a cell read is not evaluated");

    const std::string ecrit = Ecrit(*cellule);
    if (version <= Module1::kVersionFichierCourante)
        Exige(ecrit == record.substr(0, record.size() - flux.Restant()), "a record writes back as read");

    Module1::VersionFichier = Module1::kVersionFichierCourante;
    const std::shared_ptr<CCellule> relue = RegistreCellules::Creer(code);
    CFluxLecture relecture(ecrit);
    Exige(relue->Read(relecture) && relecture.Restant() == 0, "a written record reads whole");
    ExigeMemeCellule(*cellule, *relue, "a written record reads back the same");
    for (int64_t i = 0; i < cellule->Capacite(); ++i)
        Exige(cellule->Commentaire[static_cast<size_t>(i)] == relue->Commentaire[static_cast<size_t>(i)],
              "the labels come from the constructor");
    return 0;
}
