// The document file: writer and reader.
#include "model/CTableau.h"

#include "model/FluxBinaire.h"
#include "model/Module1.h"
#include "model/RegistreCellules.h"
#include "model/TextesNommes.h"

namespace {

// Every slot takes at least its 4-byte code, so a grid whose slots cannot fit
// in the bytes left is refused before anything is allocated for it.
bool TaillesAcceptables(int64_t rows, int64_t columns, int64_t rowHeight, int64_t columnWidth,
                        size_t restant)
{
    if (rows < 1 || columns < 1 || rowHeight < 1 || columnWidth < 1)
        return false;
    // Both counts come from Int32 fields, so rows * columns cannot overflow.
    return static_cast<uint64_t>(rows) * static_cast<uint64_t>(columns) <= restant / 4;
}

// Reading direction: 0 and 1 read forwards, anything else backwards.
int64_t Sens(int64_t value)
{
    return (value == 0 || value == 1) ? 1 : -1;
}

int64_t Option(int64_t value)
{
    return value == 1 ? 1 : 0;
}

CTableau::Lecture Refuser()
{
    Module1::AfficheErreur(Module1::Erreur05());
    return CTableau::Lecture::Refusee;
}

CTableau::Lecture Arreter()
{
    Module1::AfficheErreur(Module1::Erreur05());
    return CTableau::Lecture::Arretee;
}

} // namespace

bool CTableau::SaveTableau(std::ostream& out)
{
    // The fields of a row go to the stream in one write: a write per field
    // costs more than the field. A stream that fails takes the same prefix.
    CFluxEcriture flux;
    const auto Livrer = [&] {
        const std::string_view octets = flux.Octets();
        out.write(octets.data(), static_cast<std::streamsize>(octets.size()));
        flux.Vide();
        return out.good();
    };
    flux.WriteInt32(Module1::kVersionFichierCourante);
    flux.WriteInt32(NbRangees);
    flux.WriteInt32(NbColonnes);
    flux.WriteInt32(HautRangees);
    flux.WriteInt32(LargColonnes);
    for (int64_t r = 0; r < NbRangees; ++r) {
        for (int64_t c = 0; c < NbColonnes; ++c) {
            const CCellule* cellule = DataBrute(r, c);
            if (!cellule) {
                flux.WriteInt32(kCelVide);
                continue;
            }
            flux.WriteInt32(cellule->Type);
            cellule->Write(flux);
        }
        if (!Livrer())
            return false;
    }
    flux.WriteInt32(SensLectHori);
    flux.WriteInt32(SensLectVerti);
    flux.WriteInt32(AffContour);
    flux.WriteInt32(AffSurface);
    flux.WriteInt32(AffSurfGris);
    if (!Livrer())
        return false;
    Modif = false;
    return true;
}

std::string CTableau::MessageTropDeCases(int64_t rows, int64_t columns)
{
    return "Le document a trop de cases pour être ouvert : " + std::to_string(rows) + " rangées sur "
        + std::to_string(columns) + " colonnes font " + std::to_string(rows * columns) + " cases, pour "
        + std::to_string(kNbCasesMax) + " au plus.";
}

CTableau::Lecture CTableau::ReadTableau(std::string_view bytes)
{
    CFluxLecture flux(bytes);
    int64_t version = 0;
    if (!flux.ReadInt32(version))
        return Refuser();
    // Set before any cell is read: the shapes upgrade records of older versions.
    Module1::VersionFichier = version;
    if (version <= Module1::kVersionFichierLimite) {
        Module1::AfficheErreur(Module1::Erreur01());
        return Lecture::Refusee;
    }

    // A positive first value is the row count of a file without a version.
    int64_t rows = version;
    if (version < 1 && !flux.ReadInt32(rows))
        return Refuser();
    int64_t columns = 0;
    int64_t rowHeight = 0;
    int64_t columnWidth = 0;
    if (!flux.ReadInt32(columns) || !flux.ReadInt32(rowHeight) || !flux.ReadInt32(columnWidth))
        return Refuser();
    if (!TaillesAcceptables(rows, columns, rowHeight, columnWidth, flux.Restant()))
        return Refuser();
    // Both counts are Int32 read as 64 bits: the product cannot overflow.
    if (rows * columns > kNbCasesMax) {
        Module1::AfficheErreur(MessageTropDeCases(rows, columns));
        return Lecture::Refusee;
    }

    InitTableau(rows, columns, rowHeight, columnWidth);
    RegistreCellules::Lot lot;
    for (int64_t r = 0; r < rows; ++r) {
        for (int64_t c = 0; c < columns; ++c) {
            int64_t code = 0;
            if (!flux.ReadInt32(code))
                return Arreter();
            if (code == kCelVide)
                continue;
            std::shared_ptr<CCellule> cellule = lot.Creer(code);
            if (!cellule || !cellule->Read(flux))
                return Arreter();
            // A record of another type would be saved under that code and
            // no longer read back as it was.
            if (cellule->Type != code)
                return Arreter();
            SetData(r, c, std::move(cellule));
        }
    }

    // All five or none: missing options keep InitTableau's values.
    int64_t options[5];
    for (int64_t& option : options) {
        if (!flux.ReadInt32(option))
            return Arreter();
    }
    SensLectHori = Sens(options[0]);
    SensLectVerti = Sens(options[1]);
    AffContour = Option(options[2]);
    AffSurface = Option(options[3]);
    AffSurfGris = Option(options[4]);
    return Lecture::Complete;
}
