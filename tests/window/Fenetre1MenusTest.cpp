/*
 * Drives the document window's menu commands through the fixture's recorders: the enabling cycle
 * is read back from the recorded items, and command results from the window, its grid and the
 * recorded characteristics calls. The selection is 1-based, column then row, while Data and
 * SetData take a 0-based row then column, so Selectionne(2, 3) names Data(2, 1). Column 51 maps to
 * index 50, the spare column, where the tests expect a new shape to leave no cell.
 */
#include "Fenetre1Fixture.h"

#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/Module1.h"
#include "window/CTableauVue.h"
#include "window/SaisieTextField.h"

namespace {

// Items the enabling cycle must switch on in every case of the activation table, whatever the
// document or the selection holds.
const char* const kToujoursActives[] = {
    "FichierFermer", "EditPaste", "CellulesNouveauPoint", "CellulesNouvelleLigne", "CellulesNouveauPlan",
    "NouveauPlanenX", "NouveauPlanenY", "NouveauPlanenZ", "CellulesNouveauCube", "CellulesNouveauCylindre",
    "OptionsGraphique", "OptionsCalcul", "OptionsOptions"};

// One enabling case. Etat::Intact in an expectation means the cycle never called SetEnabled on
// that item.
struct CasActivation {
    const char* nom;
    bool modif;
    bool cellule;   // a text cell in the selected slot
    bool horsGrille;   // the selection lies in the spare column
    Etat enregistrer;
    Etat couperCopierEffacer;
};

class Fenetre1Activation : public Fenetre1Fixture, public ::testing::WithParamInterface<CasActivation> {};

TEST_P(Fenetre1Activation, EnablesItemsForDocumentAndSelectedSlot)
{
    const CasActivation& c = GetParam();
    T().Modif = c.modif;
    // Selectionne(4, 6) names slot Data(5, 3); column 51 names index 50, in the spare column.
    Selectionne(c.horsGrille ? 51 : 4, 6);
    if (c.cellule)
        T().SetData(5, T().xCell - 1, Fait<CCelText>());
    // Every item the cycle names gets its recorder from the fixture's map, so reading items[...]
    // afterwards yields Intact for any item it skipped.
    fenetre->Event_MenuBarSelected();
    EXPECT_EQ(items["FichierEnregistrer"].etat, c.enregistrer);
    EXPECT_EQ(items["FichierEnregistrerSous"].etat, c.enregistrer);
    for (const char* nom : {"EditCut", "EditCopy", "EditClear"})
        EXPECT_EQ(items[nom].etat, c.couperCopierEffacer) << nom;
    for (const char* nom : kToujoursActives)
        EXPECT_EQ(items[nom].etat, Etat::Active) << nom;
    // Undo and New must be left alone by the cycle, not switched off.
    EXPECT_EQ(items["EditUndo"].etat, Etat::Intact);
    EXPECT_EQ(items["FichierNouveau"].etat, Etat::Intact);
}

// In these four cases the save items follow Modif alone. Cut, copy and clear are switched on only
// when a cell sits in a selected slot inside the grid; otherwise they are left untouched.
INSTANTIATE_TEST_SUITE_P(
    Cas, Fenetre1Activation,
    ::testing::Values(CasActivation{"DocumentPropreSlotVide", false, false, false, Etat::Desactive, Etat::Intact},
                      CasActivation{"DocumentModifie", true, false, false, Etat::Active, Etat::Intact},
                      CasActivation{"CelluleSelectionnee", false, true, false, Etat::Desactive, Etat::Active},
                      CasActivation{"CelluleHorsGrille", false, true, true, Etat::Desactive, Etat::Intact}),
    [](const auto& info) { return std::string(info.param.nom); });

// CellulesNouveauPlan is enabled by the cycle, yet it must have no handler, just like the items
// the window never handles.
TEST_F(Fenetre1Fixture, RegistersTheSeventeenHandlersOnly)
{
    for (const char* nom : {"FichierEnregistrer", "FichierEnregistrerSous", "OptionsGraphique",
                            "CellulesNouveauPoint", "OptionsCalcul", "CellulesNouvelleLigne", "NouveauPlanenX",
                            "NouveauPlanenY", "NouveauPlanenZ", "CellulesNouveauCube", "FichierFermer",
                            "OptionsOptions", "CellulesNouveauCylindre", "EditCopy", "EditPaste", "EditCut",
                            "EditClear"})
        EXPECT_TRUE(fenetre->AMenuHandler(nom)) << nom;
    for (const char* nom : {"CellulesNouveauPlan", "EditUndo", "FichierNouveau", "FichierOuvrir", "FileQuit"})
        EXPECT_FALSE(fenetre->AMenuHandler(nom)) << nom;
}

// The save commands find the fixture's file chooser returning an empty name, so they run without
// waiting on a modal dialog.
TEST_F(Fenetre1Fixture, HandlerResultsAreConstant)
{
    const std::pair<const char*, bool> resultats[] = {
        {"FichierEnregistrer", false}, {"FichierEnregistrerSous", false}, {"OptionsCalcul", true},
        {"OptionsOptions", true},      {"EditCopy", true},                {"EditPaste", true},
        {"EditCut", true},             {"EditClear", true}};
    for (const auto& [nom, resultat] : resultats)
        EXPECT_EQ(fenetre->MenuAction(nom), resultat) << nom;
}

// A2 holds =A1*3 with A1 at 2, so the recalculation must give 2 * 3 = 6.
TEST_F(Fenetre1Fixture, CalculRecalculatesTheWholeGrid)
{
    auto a1 = Fait<CCelNum>();
    a1->SetTexte("2", 0);
    auto a2 = Fait<CCelNum>();
    a2->SetTexte("=A1*3", 0);
    T().SetData(0, 0, a1);
    T().SetData(1, 0, a2);
    EXPECT_TRUE(fenetre->MenuAction("OptionsCalcul"));
    EXPECT_EQ(a2->GetValNum(0), 6.0);
}

// The fixture's save prompt answers NoSave, so closing does not block. The window goes through
// deferred deletion: flushing DeferredDelete events is what empties the QPointer.
TEST_F(Fenetre1Fixture, FermerClosesTheWindow)
{
    EXPECT_FALSE(fenetre->MenuAction("FichierFermer"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fenetre);
}

// Each Graphique command opens a new 3D window and points oWindGraph3D at it. Earlier windows stay
// shown, and every one of them reads the same shared grid.
TEST_F(Fenetre1Fixture, GraphiqueOpensA3DWindowOnTheSameGrid)
{
    EXPECT_TRUE(fenetre->MenuAction("OptionsGraphique"));
    QPointer<WindGraph3D> premiere = fenetre->oWindGraph3D;
    ASSERT_TRUE(premiere);
    EXPECT_TRUE(premiere->isVisible());
    EXPECT_EQ(premiere->oTableau, fenetre->TableauPartage());
    EXPECT_TRUE(fenetre->MenuAction("OptionsGraphique"));
    ASSERT_TRUE(fenetre->oWindGraph3D);
    EXPECT_NE(fenetre->oWindGraph3D, premiere);
    EXPECT_EQ(fenetre->oWindGraph3D->oTableau, fenetre->TableauPartage());
    EXPECT_TRUE(premiere->isVisible());
}

// type is the expected GetType code of the new cell and nbVal its number of values.
struct CasForme {
    const char* item;
    int32_t type;
    int32_t nbVal;
};

class Fenetre1NouvelleForme : public Fenetre1Fixture, public ::testing::WithParamInterface<CasForme> {};

// A number cell sits in the slot beforehand, with Modif and bCalcul cleared and text left in the
// entry, so each change the command makes can be seen. caract is emptied so its last call must
// come from the command.
TEST_P(Fenetre1NouvelleForme, ReplacesSelectedSlotWithComputedDefaults)
{
    const CasForme& c = GetParam();
    Selectionne(2, 3);
    auto ancienne = Fait<CCelNum>();
    ancienne->SetTexte("7", 0);
    T().SetData(2, 1, ancienne);
    T().Modif = false;
    T().bCalcul = false;
    fenetre->Saisie()->setText("reste");
    caract.clear();

    EXPECT_FALSE(fenetre->MenuAction(c.item));

    const auto forme = T().Data(2, 1);
    ASSERT_TRUE(forme);
    EXPECT_NE(forme, ancienne);
    EXPECT_EQ(forme->GetType(), c.type);
    EXPECT_EQ(forme->NbVal, c.nbVal);
    EXPECT_TRUE(forme->bCalcul);
    EXPECT_FALSE(forme->bError);
    // Each default value must equal the number its own text parses to, so values and texts agree
    // from the start.
    for (int32_t i = 0; i < c.nbVal; ++i)
        EXPECT_DOUBLE_EQ(forme->GetValNum(i), Module1::TexteEnDouble(forme->GetTexte(i))) << i;
    // The command must leave the selection on the slot it filled.
    EXPECT_EQ(T().xCell, 2);
    EXPECT_EQ(T().yCell, 3);
    EXPECT_TRUE(T().Modif);
    // The whole grid was recalculated and settled.
    EXPECT_TRUE(T().bCalcul);
    EXPECT_TRUE(fenetre->Saisie()->text().isEmpty());
    // The characteristics window is handed the new cell.
    ASSERT_FALSE(caract.empty());
    EXPECT_EQ(caract.back().cellule, forme);
}

// With no slot named, nothing is written and the document stays unmodified.
TEST_P(Fenetre1NouvelleForme, SelectionOutsideTheGridDropsTheCell)
{
    Selectionne(51, 3);
    T().Modif = false;
    EXPECT_FALSE(fenetre->MenuAction(GetParam().item));
    EXPECT_FALSE(T().Data(2, 50));
    EXPECT_FALSE(T().Modif);
}

// Expected value counts: 7 for a point, 10 for a line, 11 for each plane, 12 for a cube or a
// cylinder.
INSTANTIATE_TEST_SUITE_P(Formes, Fenetre1NouvelleForme,
                         ::testing::Values(CasForme{"CellulesNouveauPoint", kCelPt, 7},
                                           CasForme{"CellulesNouvelleLigne", kCelLigne, 10},
                                           CasForme{"NouveauPlanenX", kCelPlanX, 11},
                                           CasForme{"NouveauPlanenY", kCelPlanY, 11},
                                           CasForme{"NouveauPlanenZ", kCelPlanZ, 11},
                                           CasForme{"CellulesNouveauCube", kCelCube, 12},
                                           CasForme{"CellulesNouveauCylindre", kCelCyl, 12}),
                         [](const auto& info) { return std::string(info.param.item); });

// With the selection the window opens with, the point lands in Data(0, 0) and myCellule holds that
// same cell.
TEST_F(Fenetre1Fixture, NewPointIsKeptAsTheLastPoint)
{
    fenetre->_CellulesNouveauPoint_Action();
    EXPECT_EQ(fenetre->myCellule, T().Data(0, 0));
    // Kept also when the selection names no slot.
    Selectionne(51, 1);
    // Column 51 names no slot: the new point is still made and kept in myCellule, but it is not
    // the cell at Data(0, 0).
    fenetre->_CellulesNouveauPoint_Action();
    EXPECT_NE(fenetre->myCellule, T().Data(0, 0));
    ASSERT_TRUE(fenetre->myCellule);
    EXPECT_EQ(fenetre->myCellule->GetType(), kCelPt);
}

} // namespace
