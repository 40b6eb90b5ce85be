#include "window/Fenetre1.h"

#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/CTableau.h"
#include "model/Module1.h"
#include "view3d/WindGraph3D.h"
#include "window/CTableauVue.h"
#include "window/SaisieTextField.h"

namespace {

const QChar kReturn(13);
const QChar kEnter(3);
const QChar kTab(9);
const QChar kGauche(28);
const QChar kDroite(29);
const QChar kHaut(30);
const QChar kBas(31);

// What a text field takes as typing: printable characters, as well as the
// invisible ones that shape a script (joiners, direction marks) and private
// use ones, but no control character.
bool EstTape(const QString& texte)
{
    if (texte.isEmpty())
        return false;
    for (const char32_t c : texte.toUcs4()) {
        const QChar::Category categorie = QChar::category(c);
        if (!QChar::isPrint(c) && categorie != QChar::Other_Format && categorie != QChar::Other_PrivateUse)
            return false;
    }
    return true;
}

enum class Entree { Vide, Formule, Nombre, Texte };

// A number comes back rewritten in its canonical form.
Entree Classe(std::string& s)
{
    if (s.empty())
        return Entree::Vide;
    if (s[0] == '=')
        return Entree::Formule;
    if (Module1::ValideNombre(s))
        return Entree::Nombre;
    return Entree::Texte;
}

std::shared_ptr<CCellule> NouveauNombre(const std::string& s)
{
    auto cellule = std::make_shared<CCelNum>();
    cellule->Constructor();
    cellule->SetTexte(s, 0);
    return cellule;
}

std::shared_ptr<CCellule> NouveauTexte(const std::string& s)
{
    auto cellule = std::make_shared<CCelText>();
    cellule->Constructor();
    cellule->SetNom(s);
    return cellule;
}

} // namespace

bool Fenetre1::SelectionDansGrille() const
{
    const CTableau& t = Tableau();
    return t.xCell >= 1 && t.xCell <= t.NbColonnes && t.yCell >= 1 && t.yCell <= t.NbRangees;
}

// The array has a spare row and column past the grid: they are no slot.
std::shared_ptr<CCellule> Fenetre1::Cellule(int64_t column, int64_t row) const
{
    const CTableau& t = Tableau();
    if (column < 1 || column > t.NbColonnes || row < 1 || row > t.NbRangees)
        return nullptr;
    return t.Data(row - 1, column - 1);
}

std::shared_ptr<CCellule> Fenetre1::CelluleSelectionnee() const
{
    return Cellule(Tableau().xCell, Tableau().yCell);
}

void Fenetre1::SelCellule(int64_t column, int64_t row)
{
    QString texte;
    if (const std::shared_ptr<CCellule> cellule = Cellule(column, row)) {
        if (cellule->GetType() == kCelText)
            texte = QString::fromStdString(cellule->GetNom());
        else if (cellule->GetType() == kCelNum)
            texte = QString::fromStdString(cellule->GetTexte(0));
    }
    m_Saisie->setText(texte);
    m_Tableau->setFocus(Qt::OtherFocusReason);
    Tableau().EditCell(column, row);
}

void Fenetre1::ValidEdit()
{
    // Cut to what a document record holds, before it is classified, so the
    // cell's kind matches the text it keeps.
    std::string s = Module1::TexteCellule(m_Saisie->text().toStdString());
    if (!SelectionDansGrille())
        return;
    CTableau& t = Tableau();
    const int64_t r = t.yCell - 1;
    const int64_t c = t.xCell - 1;
    std::shared_ptr<CCellule> cellule = t.Data(r, c);

    if (!cellule) {
        switch (Classe(s)) {
        case Entree::Vide:
            return;
        case Entree::Formule:
        case Entree::Nombre:
            cellule = NouveauNombre(s);
            t.bCalcul = false;
            break;
        case Entree::Texte:
            cellule = NouveauTexte(s);
            break;
        }
        t.SetData(r, c, cellule);
        t.Modif = true;
    }

    // Once more with the stored cell: this is what empties the slot again
    // after an entry of blanks only, a number whose canonical text is empty.
    const Entree entree = Classe(s);
    switch (cellule->GetType()) {
    case kCelText:
        if (entree == Entree::Vide) {
            t.SetData(r, c, nullptr);
        } else if (entree == Entree::Texte) {
            cellule->SetNom(s);
        } else {
            t.SetData(r, c, NouveauNombre(s));
            t.bCalcul = false;
        }
        t.Modif = true;
        break;
    case kCelNum:
        if (entree == Entree::Vide)
            t.SetData(r, c, nullptr);
        else if (entree == Entree::Texte)
            t.SetData(r, c, NouveauTexte(s));
        else
            cellule->SetTexte(s, 0);
        t.Modif = true;
        t.bCalcul = false;
        break;
    default:
        if (cellule->GetType() < kCelFormeMin || entree == Entree::Vide)
            break;
        if (entree == Entree::Texte) {
            t.SetData(r, c, NouveauTexte(s));
        } else {
            t.SetData(r, c, NouveauNombre(s));
            t.bCalcul = false;
        }
        t.Modif = true;
        break;
    }
}

void Fenetre1::Tableau_ClickCell(int64_t column, int64_t row)
{
    SelCellule(column, row);
    m_Saisie->selectAll();
}

bool Fenetre1::Validation_MouseDown(int64_t, int64_t)
{
    ValidEdit();
    WindGraph3D::TableauChange(Tableau());
    return false;
}

// Moving the selection never scrolls the view.
bool Fenetre1::Tableau_KeyDown(const QString& key, bool shift)
{
    CTableau& t = Tableau();
    if (key == kReturn || key == kEnter) {
        t.NextRangee();
    } else if (key == kTab) {
        if (shift)
            t.PrecColonne();
        else
            t.NextColonne();
    } else if (key == kGauche) {
        t.PrecColonne();
    } else if (key == kDroite) {
        t.NextColonne();
    } else if (key == kHaut) {
        t.PrecRangee();
    } else if (key == kBas) {
        t.NextRangee();
    } else {
        if (!EstTape(key))
            return false;
        // Appended, not replacing: the field may hold what was typed so far.
        m_Saisie->setText(m_Saisie->text() + key);
        m_Saisie->setFocus(Qt::OtherFocusReason);
        return true;
    }
    SelCellule(t.xCell, t.yCell);
    m_Tableau->update();
    return true;
}

bool Fenetre1::Saisie_KeyDown(const QString& key, bool shift)
{
    CTableau& t = Tableau();
    if (key == kReturn || key == kEnter) {
        ValidEdit();
        t.NextRangee();
    } else if (key == kTab) {
        ValidEdit();
        if (shift)
            t.PrecColonne();
        else
            t.NextColonne();
    } else {
        return false;
    }
    SelCellule(t.xCell, t.yCell);
    m_Tableau->setFocus(Qt::OtherFocusReason);
    WindGraph3D::TableauChange(t);
    return true;
}
