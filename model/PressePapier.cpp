/*
 * Builds and parses the clipboard record of one cell. Enregistrement writes the type code line and
 * then the cell's texts. Lecture takes the code from CodeType, gets a new cell from
 * RegistreCellules and fills it line by line through Lignes, passing each text through
 * TexteCellule.
 */
#include "model/PressePapier.h"

#include "model/CCellule.h"
#include "model/Module1.h"
#include "model/RegistreCellules.h"

namespace PressePapier {
namespace {

constexpr char kFinLigne = '\r';

// Walks the record's lines one at a time: a record of any size costs only
// the lines the cell needs.
class Lignes {
public:
    // Holds only a view, so the record must outlive the Lignes.
    explicit Lignes(std::string_view record) : m_Reste(record) {}

    // The next line; empty once past the last carriage return.
    std::string_view Suivante()
    {
        const size_t fin = m_Reste.find(kFinLigne);
        const std::string_view ligne = m_Reste.substr(0, fin);
        // With no carriage return left, the rest is the last line, and every later call returns
        // empty.
        m_Reste = fin == std::string_view::npos ? std::string_view() : m_Reste.substr(fin + 1);
        return ligne;
    }

private:
    std::string_view m_Reste;
};

} // namespace

std::string Enregistrement(const CCellule& cellule)
{
    std::string record;
    const auto ligne = [&record](const std::string& texte) {
        record += texte;
        record += kFinLigne;
    };
    switch (cellule.GetType()) {
    case kCelText:
        ligne("01");
        ligne(cellule.GetNom());
        break;
    case kCelNum:
        ligne("02");
        ligne(cellule.GetTexte(0));
        break;
    default:
        // Shapes write their numeric code, then their NbVal texts in index order.
        ligne(std::to_string(cellule.Type));
        for (int64_t i = 0; i < cellule.NbVal; ++i)
            ligne(cellule.GetTexte(i));
        break;
    }
    return record;
}

int64_t CodeType(std::string_view record)
{
    // Worked examples: "02" gives 2, "-5" gives -5 and " 7" gives 7, while "x1" gives 0.
    const std::string_view tete = record.substr(0, 2);
    size_t i = 0;
    while (i < tete.size() && (tete[i] == ' ' || tete[i] == '\t'))
        ++i;
    bool negatif = false;
    if (i < tete.size() && (tete[i] == '+' || tete[i] == '-')) {
        negatif = tete[i] == '-';
        ++i;
    }
    int64_t code = 0;
    for (; i < tete.size() && tete[i] >= '0' && tete[i] <= '9'; ++i)
        code = code * 10 + (tete[i] - '0');
    return negatif ? -code : code;
}

std::shared_ptr<CCellule> Lecture(std::string_view record)
{
    std::shared_ptr<CCellule> cellule = RegistreCellules::Creer(CodeType(record));
    if (!cellule)
        return nullptr;
    Lignes lignes(record);
    // Skipped unread, because the cell's type already came from CodeType.
    lignes.Suivante();   // the type code line
    if (cellule->GetType() == kCelText) {
        cellule->SetNom(Module1::TexteCellule(lignes.Suivante()));
    } else {
        for (int64_t i = 0; i < cellule->NbVal; ++i)
            cellule->SetTexte(Module1::TexteCellule(lignes.Suivante()), i);
    }
    return cellule;
}

} // namespace PressePapier
