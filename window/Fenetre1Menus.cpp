/*
 * The document window's menu commands. AddMenuHandlers ties each menu item's name to its handler,
 * and Event_MenuBarSelected enables the items before the menu opens. The handlers pass saving,
 * cut, copy, paste and clear to the window's other operations, and open the options dialog or a 3D
 * window. Each shape command builds a new cell of its kind and hands it to NouvelleForme, which
 * puts it in the selected slot, marks the document modified and has the 3D windows follow the
 * grid.
 */
#include "window/Fenetre1.h"

#include "commun/CadreFenetre.h"
#include "dialogs/OptionDoc.h"
#include "model/CTableau.h"
#include "model/Services.h"
#include "shapes/CCelCube.h"
#include "shapes/CCelCyl.h"
#include "shapes/CCelLigne.h"
#include "shapes/CCelPlanX.h"
#include "shapes/CCelPlanY.h"
#include "shapes/CCelPlanZ.h"
#include "shapes/CCelPt.h"
#include "view3d/WindGraph3D.h"
#include "window/CTableauVue.h"

namespace {

template <class Forme>
std::shared_ptr<CCellule> NouvelleCellule()
{
    // Constructor is called after make_shared, so each shape is set up before it reaches the grid.
    auto cellule = std::make_shared<Forme>();
    cellule->Constructor();
    return cellule;
}

} // namespace

void Fenetre1::AddMenuHandlers()
{
    AjouteMenuHandler("FichierEnregistrer", [this] { return _FichierEnregistrer_Action(); });
    AjouteMenuHandler("FichierEnregistrerSous", [this] { return _FichierEnregistrerSous_Action(); });
    AjouteMenuHandler("OptionsGraphique", [this] { return _OptionsGraphique_Action(); });
    AjouteMenuHandler("CellulesNouveauPoint", [this] { return _CellulesNouveauPoint_Action(); });
    AjouteMenuHandler("OptionsCalcul", [this] { return _OptionsCalcul_Action(); });
    AjouteMenuHandler("CellulesNouvelleLigne", [this] { return _CellulesNouvelleLigne_Action(); });
    AjouteMenuHandler("NouveauPlanenX", [this] { return _NouveauPlanenX_Action(); });
    AjouteMenuHandler("NouveauPlanenY", [this] { return _NouveauPlanenY_Action(); });
    AjouteMenuHandler("NouveauPlanenZ", [this] { return _NouveauPlanenZ_Action(); });
    AjouteMenuHandler("CellulesNouveauCube", [this] { return _CellulesNouveauCube_Action(); });
    AjouteMenuHandler("FichierFermer", [this] { return _FichierFermer_Action(); });
    AjouteMenuHandler("OptionsOptions", [this] { return _OptionsOptions_Action(); });
    AjouteMenuHandler("CellulesNouveauCylindre", [this] { return _CellulesNouveauCylindre_Action(); });
    AjouteMenuHandler("EditCopy", [this] { return _EditCopy_Action(); });
    AjouteMenuHandler("EditPaste", [this] { return _EditPaste_Action(); });
    AjouteMenuHandler("EditCut", [this] { return _EditCut_Action(); });
    AjouteMenuHandler("EditClear", [this] { return _EditClear_Action(); });
}

void Fenetre1::Event_MenuBarSelected()
{
    // Save and Save As are enabled only while the grid has unsaved changes; a null item is
    // skipped.
    const bool modifie = Tableau().Modif;
    for (Services::MenuItem* item : {Services::FichierEnregistrer(), Services::FichierEnregistrerSous()})
        if (item)
            item->SetEnabled(modifie);
    Services::Active(Services::FichierFermer());
    // CelluleSelectionnee is empty for an empty slot or a selection outside the grid, so Cut, Copy
    // and Clear are enabled only when there is a cell to act on.
    if (CelluleSelectionnee()) {
        Services::Active(Services::EditCut());
        Services::Active(Services::EditCopy());
        Services::Active(Services::EditClear());
    }
    for (Services::MenuItem* item :
         {Services::EditPaste(), Services::CellulesNouveauPoint(), Services::CellulesNouvelleLigne(),
          Services::CellulesNouveauPlan(), Services::NouveauPlanenX(), Services::NouveauPlanenY(),
          Services::NouveauPlanenZ(), Services::CellulesNouveauCube(), Services::CellulesNouveauCylindre(),
          Services::OptionsGraphique(), Services::OptionsCalcul(), Services::OptionsOptions()})
        Services::Active(item);
}

bool Fenetre1::_FichierEnregistrer_Action()
{
    Enregistre();
    return false;
}

bool Fenetre1::_FichierEnregistrerSous_Action()
{
    EnregistreSous();
    return false;
}

bool Fenetre1::_OptionsGraphique_Action()
{
    // The grid's extremes are scanned before the 3D window is made.
    Tableau().ScanMinMax();
    auto* fenetre = new WindGraph3D();
    // Before the event loop runs: the window's first activation reads it.
    fenetre->oTableau = TableauPartage();
    // oWindGraph3D is a QPointer: it reads null once that window is deleted.
    oWindGraph3D = fenetre;
    return true;
}

bool Fenetre1::_CellulesNouveauPoint_Action()
{
    // Of the shape commands, only this one keeps its cell in myCellule.
    myCellule = NouvelleCellule<CCelPt>();
    NouvelleForme(myCellule);
    return false;
}

// A grid whose cells kept changing until the pass limit changes again: the
// 3D windows on it must show it as the grid does.
bool Fenetre1::_OptionsCalcul_Action()
{
    WindGraph3D::TableauChange(Tableau());
    return true;
}

bool Fenetre1::_CellulesNouvelleLigne_Action()
{
    NouvelleForme(NouvelleCellule<CCelLigne>());
    return false;
}

bool Fenetre1::_NouveauPlanenX_Action()
{
    NouvelleForme(NouvelleCellule<CCelPlanX>());
    return false;
}

bool Fenetre1::_NouveauPlanenY_Action()
{
    NouvelleForme(NouvelleCellule<CCelPlanY>());
    return false;
}

bool Fenetre1::_NouveauPlanenZ_Action()
{
    NouvelleForme(NouvelleCellule<CCelPlanZ>());
    return false;
}

bool Fenetre1::_CellulesNouveauCube_Action()
{
    NouvelleForme(NouvelleCellule<CCelCube>());
    return false;
}

bool Fenetre1::_FichierFermer_Action()
{
    CadreFenetre::Ferme(this);
    return false;
}

bool Fenetre1::_OptionsOptions_Action()
{
    // Shown without waiting; Init comes before the user can press OK.
    OptionDoc* dialogue = OptionDoc::Instance();
    dialogue->show();
    dialogue->raise();
    dialogue->activateWindow();
    // Init runs after show, so the dialog is already visible while it takes this window's
    // settings.
    dialogue->Init(*this);
    return true;
}

bool Fenetre1::_CellulesNouveauCylindre_Action()
{
    NouvelleForme(NouvelleCellule<CCelCyl>());
    return false;
}

bool Fenetre1::_EditCopy_Action()
{
    CopieCellule();
    return true;
}

bool Fenetre1::_EditPaste_Action()
{
    ColleCellule();
    return true;
}

bool Fenetre1::_EditCut_Action()
{
    // The copy must come first: once the slot is cleared, CopieCellule finds no cell and leaves
    // the clipboard as it was.
    CopieCellule();
    EffaceCellule();
    return true;
}

bool Fenetre1::_EditClear_Action()
{
    EffaceCellule();
    return true;
}



// The whole grid is recalculated, as after an entry: a number the shape
// replaced is read as 0 by the formulas that named it.
void Fenetre1::NouvelleForme(std::shared_ptr<CCellule> cellule)
{
    // With the selection outside the grid, the new cell is dropped and only the grid control is
    // repainted.
    if (!SelectionDansGrille()) {
        m_Tableau->update();
        return;
    }
    CTableau& t = Tableau();
    // xCell and yCell count from 1 while SetData takes a zero-based row then column: a selection
    // at column 3, row 5 goes to SetData(4, 2).
    t.SetData(t.yCell - 1, t.xCell - 1, std::move(cellule));
    t.Modif = true;
    // Reselecting empties the entry field: SelCellule only shows text for text and number cells,
    // and a shape is neither.
    SelCellule(t.xCell, t.yCell);
    WindGraph3D::TableauChange(t);
}
