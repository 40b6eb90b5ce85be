// Any bytes as a cell clipboard record. A record that makes a cell must make
// a cell whose own record pastes back to the same cell, and the texts pasted
// must be what a cell keeps of entered text: valid UTF-8 that fits a
// document record.
#include "model/Module1.h"
#include "model/PressePapier.h"
#include "shapes/Formes.h"
#include "tests/fuzz/Verifie.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

void ExigeTexteDeCellule(const std::string& texte)
{
    Exige(Module1::TexteCellule(texte) == texte, "a pasted text is kept as entered text is");
    Exige(texte.find('\r') == std::string::npos, "a pasted text holds no line end");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    EnregistrerFormes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view record(reinterpret_cast<const char*>(data), size);
    const std::shared_ptr<CCellule> cellule = PressePapier::Lecture(record);
    if (!cellule)
        return 0;
    ExigeTexteDeCellule(cellule->GetNom());
    for (int64_t i = 0; i < cellule->NbVal; ++i)
        ExigeTexteDeCellule(cellule->GetTexte(i));

    const std::string copie = PressePapier::Enregistrement(*cellule);
    Exige(PressePapier::CodeType(copie) == cellule->GetType(), "the record's code is the cell's");
    const std::shared_ptr<CCellule> collee = PressePapier::Lecture(copie);
    Exige(collee != nullptr, "a copied cell pastes");
    ExigeMemeCellule(*cellule, *collee, "a copied cell pastes back the same");
    Exige(PressePapier::Enregistrement(*collee) == copie, "copy, paste, copy gives the same record");
    return 0;
}
