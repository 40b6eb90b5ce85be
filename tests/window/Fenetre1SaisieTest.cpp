/*
 * Tests how the document window moves an entry between its grid and its entry field. ValidEdit
 * turns the field's text into an empty slot, a text cell or a number cell, and SelCellule shows a
 * slot's entered text; the keyboard, mouse and input-method paths then start, store and move an
 * entry. Contenu and Stocke build and read back the four slot kinds, and the Fenetre1Saisie
 * fixture addresses slots by 1-based column and row. Most checks follow the focus: a key typed on
 * the grid starts an entry in the field, and Return or Tab in the field stores it and hands the
 * focus back to the grid. Arrow keys on the grid move the selection without storing anything.
 */
#include "Fenetre1Fixture.h"

#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "shapes/CCelPt.h"
#include "window/CTableauVue.h"
#include "window/SaisieTextField.h"
#include "tests/support/MenuContextuel.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>

namespace {

// The four kinds of slot content a case can start from.
enum class Slot { Vide, Texte, Nombre, Forme };

// Text goes in the name, a number in entry text 0, and a point shape gets no texts at all; Vide
// yields no cell.
std::shared_ptr<CCellule> Contenu(Slot slot)
{
    switch (slot) {
    case Slot::Vide: return nullptr;
    case Slot::Texte: {
        auto c = Fait<CCelText>();
        c->SetNom("abc");
        return c;
    }
    case Slot::Nombre: {
        auto c = Fait<CCelNum>();
        c->SetTexte("12", 0);
        return c;
    }
    case Slot::Forme: return Fait<CCelPt>();
    }
    return nullptr;
}

// Stored text of a text or number cell.
std::string Stocke(const std::shared_ptr<CCellule>& c)
{
    if (!c)
        return "";
    // Text cells keep what was typed as their name and number cells as entry text 0, so this reads
    // each one where it lives; an empty slot reads as "".
    return c->GetType() == kCelText ? c->GetNom() : c->GetTexte(0);
}

struct CasSaisie {
    const char* tape;
    Slot slot;
    int32_t type;   // kCelVide: the slot ends empty
    const char* stocke;
    bool modif;
    bool bCalcul;   // the grid's flag, true before
    bool memeCellule;   // the slot keeps the object it held
};

class ValidEditTest : public Fenetre1Fixture, public ::testing::WithParamInterface<CasSaisie> {};

TEST_P(ValidEditTest, SlotKindAndFlagsAfterEntry)
{
    const CasSaisie& c = GetParam();
    const auto avant = Contenu(c.slot);
    Selectionne(2, 3);
    // Selectionne uses 1-based column 2, row 3, while SetData takes 0-based row 2, column 1: both
    // name the same slot.
    T().SetData(2, 1, avant);
    T().Modif = false;
    // bCalcul starts true so a case can see whether the entry cleared it. The cases expect it
    // cleared whenever the entry reads as a number, including blanks only, or whenever a number
    // cell is removed.
    T().bCalcul = true;
    fenetre->Saisie()->setText(QString::fromUtf8(c.tape));
    fenetre->ValidEdit();
    const auto apres = T().Data(2, 1);
    // An empty slot is compared as kCelVide, so one assertion covers both the cell kind and its
    // absence.
    ASSERT_EQ(apres ? apres->GetType() : kCelVide, c.type) << '"' << c.tape << '"';
    if (c.type == kCelText || c.type == kCelNum) {
        EXPECT_EQ(Stocke(apres), c.stocke) << '"' << c.tape << '"';
    }
    EXPECT_EQ(T().Modif, c.modif) << '"' << c.tape << '"';
    EXPECT_EQ(T().bCalcul, c.bCalcul) << '"' << c.tape << '"';
    // Checked only when both objects exist. A number over a number and a text over a text keep the
    // object, and so does an empty entry over a shape; every other change installs a new object.
    if (avant && apres) {
        EXPECT_EQ(apres == avant, c.memeCellule) << '"' << c.tape << '"';
    }
    EXPECT_EQ(T().xCell, 2);
    EXPECT_EQ(T().yCell, 3);
}

// A decimal point is stored as a comma, so "3.5" becomes "3,5". An empty entry empties a text or
// number slot but leaves a shape in place and the document unmarked.
INSTANTIATE_TEST_SUITE_P(
    ParSlot, ValidEditTest,
    ::testing::Values(
        CasSaisie{"", Slot::Vide, kCelVide, "", false, true, false},
        CasSaisie{"", Slot::Texte, kCelVide, "", true, true, false},
        CasSaisie{"", Slot::Nombre, kCelVide, "", true, false, false},
        CasSaisie{"", Slot::Forme, kCelPt, "", false, true, true},
        CasSaisie{"=A1*2", Slot::Vide, kCelNum, "=A1*2", true, false, false},
        CasSaisie{"=A1*2", Slot::Texte, kCelNum, "=A1*2", true, false, false},
        CasSaisie{"=A1*2", Slot::Nombre, kCelNum, "=A1*2", true, false, true},
        CasSaisie{"=A1*2", Slot::Forme, kCelNum, "=A1*2", true, false, false},
        CasSaisie{"3.5", Slot::Vide, kCelNum, "3,5", true, false, false},
        CasSaisie{"3.5", Slot::Texte, kCelNum, "3,5", true, false, false},
        CasSaisie{"3.5", Slot::Nombre, kCelNum, "3,5", true, false, true},
        CasSaisie{"3.5", Slot::Forme, kCelNum, "3,5", true, false, false},
        CasSaisie{"bonjour", Slot::Vide, kCelText, "bonjour", true, true, false},
        CasSaisie{"bonjour", Slot::Texte, kCelText, "bonjour", true, true, true},
        CasSaisie{"bonjour", Slot::Nombre, kCelText, "bonjour", true, false, false},
        CasSaisie{"bonjour", Slot::Forme, kCelText, "bonjour", true, true, false},
        // The same text again still marks the document.
        CasSaisie{"abc", Slot::Texte, kCelText, "abc", true, true, true},
        // Blanks only are a number whose text is empty: only an empty slot
        // ends empty again.
        CasSaisie{"   ", Slot::Texte, kCelNum, "", true, false, false}));

// "1 234" loses its blank and becomes 1234. "-7", "++7" and "+-7" are numbers, but "-+7", "--7",
// "7-", "1.2.3", "1e5" and a formula after a blank are text. A lone "=", sign, point or comma is a
// number.
INSTANTIATE_TEST_SUITE_P(
    SurSlotVide, ValidEditTest,
    ::testing::Values(CasSaisie{"=", Slot::Vide, kCelNum, "=", true, false, false},
                      CasSaisie{"3,5", Slot::Vide, kCelNum, "3,5", true, false, false},
                      CasSaisie{"1 234", Slot::Vide, kCelNum, "1234", true, false, false},
                      CasSaisie{"-7", Slot::Vide, kCelNum, "-7", true, false, false},
                      CasSaisie{"++7", Slot::Vide, kCelNum, "++7", true, false, false},
                      CasSaisie{"+-7", Slot::Vide, kCelNum, "+-7", true, false, false},
                      CasSaisie{"-+7", Slot::Vide, kCelText, "-+7", true, true, false},
                      CasSaisie{"--7", Slot::Vide, kCelText, "--7", true, true, false},
                      CasSaisie{"7-", Slot::Vide, kCelText, "7-", true, true, false},
                      CasSaisie{"1.2.3", Slot::Vide, kCelText, "1.2.3", true, true, false},
                      CasSaisie{"1e5", Slot::Vide, kCelText, "1e5", true, true, false},
                      CasSaisie{" =A1", Slot::Vide, kCelText, " =A1", true, true, false},
                      CasSaisie{"-", Slot::Vide, kCelNum, "-", true, false, false},
                      CasSaisie{"+", Slot::Vide, kCelNum, "+", true, false, false},
                      CasSaisie{".", Slot::Vide, kCelNum, ",", true, false, false},
                      CasSaisie{",", Slot::Vide, kCelNum, ",", true, false, false},
                      CasSaisie{"été", Slot::Vide, kCelText, "été", true, true, false},
                      CasSaisie{"   ", Slot::Vide, kCelVide, "", true, false, false}));

class Fenetre1Saisie : public Fenetre1Fixture {
protected:
    // Columns and rows are 1-based here and are shifted to the table's 0-based, row-first indices.
    void Met(int64_t colonne, int64_t rangee, Slot slot) { T().SetData(rangee - 1, colonne - 1, Contenu(slot)); }
    void MetNombre(int64_t colonne, int64_t rangee, const char* texte)
    {
        auto c = Fait<CCelNum>();
        c->SetTexte(texte, 0);
        T().SetData(rangee - 1, colonne - 1, c);
    }
    SaisieTextField* Champ() { return fenetre->Saisie(); }
    QWidget* Grille() { return fenetre->TableauVue(); }
};

TEST_F(Fenetre1Saisie, SelectionOutsideTheGridChangesNothing)
{
    // The array's spare column and row lie past the grid.
    for (auto [colonne, rangee] : {std::pair<int64_t, int64_t>{51, 1}, {1, 501}, {0, 1}}) {
        // Each selection is off the grid, so ValidEdit must store nothing there and leave the
        // document unmarked.
        Selectionne(colonne, rangee);
        T().Modif = false;
        Champ()->setText("5");
        fenetre->ValidEdit();
        EXPECT_FALSE(T().Modif) << colonne << "," << rangee;
        EXPECT_FALSE(T().Data(rangee - 1, colonne - 1)) << colonne << "," << rangee;
    }
}

struct CasSel {
    Slot slot;
    const char* montre;
    bool formeAuxCaract;
};

class SelCelluleTest : public Fenetre1Saisie, public ::testing::WithParamInterface<CasSel> {};

TEST_P(SelCelluleTest, FieldShowsEnteredTextAndGridTakesFocus)
{
    Active();
    Met(3, 4, GetParam().slot);
    // The field starts with other text and holds the focus, so the test proves SelCellule replaces
    // the text and moves the focus to the grid.
    Champ()->setText("reste");
    Champ()->setFocus();
    caract.clear();
    fenetre->SelCellule(3, 4);
    EXPECT_EQ(Champ()->text().toStdString(), GetParam().montre);
    EXPECT_TRUE(Grille()->hasFocus());
    // SelCellule reports exactly one entry to caract; it names the shared table, and it names the
    // cell only for a shape.
    ASSERT_EQ(caract.size(), 1u);
    EXPECT_EQ(caract[0].cellule != nullptr, GetParam().formeAuxCaract);
    EXPECT_EQ(caract[0].tableau, fenetre->TableauPartage());
}

// A shape has no entered text to show, so the field ends empty, as it does for an empty slot.
INSTANTIATE_TEST_SUITE_P(ParSlot, SelCelluleTest,
                         ::testing::Values(CasSel{Slot::Vide, "", false}, CasSel{Slot::Texte, "abc", false},
                                           CasSel{Slot::Nombre, "12", false}, CasSel{Slot::Forme, "", true}));

TEST_F(Fenetre1Saisie, SelCelluleShowsFormulaNotValue)
{
    MetNombre(1, 1, "2");
    MetNombre(1, 2, "=A1*3");
    T().Calcul();
    // After Calcul, A2 holds 6, yet the field shows the formula as typed and not its value.
    fenetre->SelCellule(1, 2);
    EXPECT_EQ(Champ()->text(), QString("=A1*3"));
}

TEST_F(Fenetre1Saisie, SelCelluleOutsideTheGridShowsNothing)
{
    auto c = Fait<CCelText>();
    c->SetNom("cache");
    // Row 0, column 50 is the spare column, and selecting its 1-based column 51 must show nothing.
    T().SetData(0, 50, c);   // the spare column
    fenetre->SelCellule(51, 1);
    EXPECT_TRUE(Champ()->text().isEmpty());
}

TEST_F(Fenetre1Saisie, ClickShowsCellWithoutValidatingAndSelectsText)
{
    Active();
    Met(2, 2, Slot::Texte);
    Champ()->setText("perdu");
    // With cells 80 wide and 20 high, the point (90, 25) falls in column 2, row 2.
    QTest::mouseClick(Grille(), Qt::LeftButton, Qt::NoModifier, QPoint(80 + 10, 20 + 5));
    EXPECT_EQ(T().xCell, 2);
    EXPECT_EQ(T().yCell, 2);
    EXPECT_EQ(Champ()->text(), QString("abc"));
    EXPECT_EQ(Champ()->selectedText(), QString("abc"));
    // "perdu" is not stored, so A1 stays empty and the document stays unmarked: a click only shows
    // the new cell with its whole text selected.
    EXPECT_FALSE(T().Data(0, 0));
    EXPECT_FALSE(T().Modif);
}

TEST_F(Fenetre1Saisie, ValidationButtonValidatesOnPressAndRecalculates)
{
    MetNombre(1, 1, "2");
    Selectionne(1, 2);
    Champ()->setText("=A1*3");
    // Only the press is sent before the checks. The button acts on press: it stores the formula
    // and recalculates it to 2 × 3 = 6, with the selection still on row 2.
    QTest::mousePress(fenetre->Validation(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    const auto c = T().Data(1, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetValNum(0), 6.0);
    EXPECT_EQ(T().yCell, 2);
    EXPECT_EQ(Champ()->text(), QString("=A1*3"));
    // The release is sent afterwards, to complete the click.
    QTest::mouseRelease(fenetre->Validation(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}

struct CasTouche {
    const char* nom;
    int64_t colonne, rangee;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int64_t colonneApres, rangeeApres;
};

class Fenetre1ToucheGrille : public Fenetre1Saisie, public ::testing::WithParamInterface<CasTouche> {};

TEST_P(Fenetre1ToucheGrille, MovesSelectionAndShowsCellWithoutStoring)
{
    const CasTouche& c = GetParam();
    Active();
    // The destination holds the number 12, so the field must show 12 and not the stale 9.
    Met(c.colonneApres, c.rangeeApres, Slot::Nombre);
    Selectionne(c.colonne, c.rangee);
    Grille()->setFocus();
    Champ()->setText("9");
    T().Modif = false;
    QTest::keyClick(Grille(), c.key, c.modifiers);
    EXPECT_EQ(T().xCell, c.colonneApres);
    EXPECT_EQ(T().yCell, c.rangeeApres);
    EXPECT_EQ(Champ()->text(), QString("12"));
    EXPECT_TRUE(Grille()->hasFocus());
    EXPECT_FALSE(T().Modif);
    // Xpos and Ypos stay 0: no case scrolls the view, not even the move to row 61.
    EXPECT_EQ(T().Xpos, 0);
    EXPECT_EQ(T().Ypos, 0);
}

// Return and Down wrap from row 500 to row 1 of the same column. Tab wraps from column 50 to
// column 1 of the next row, and from the last slot to A1. Left, Up and Shift+Tab stop at the first
// column or row.
INSTANTIATE_TEST_SUITE_P(
    Touches, Fenetre1ToucheGrille,
    ::testing::Values(CasTouche{"Return", 1, 1, Qt::Key_Return, Qt::NoModifier, 1, 2},
                      CasTouche{"Enter", 1, 1, Qt::Key_Enter, Qt::KeypadModifier, 1, 2},
                      CasTouche{"ReturnDerniereRangee", 3, 500, Qt::Key_Return, Qt::NoModifier, 3, 1},
                      CasTouche{"Tab", 1, 1, Qt::Key_Tab, Qt::NoModifier, 2, 1},
                      CasTouche{"TabDerniereColonne", 50, 7, Qt::Key_Tab, Qt::NoModifier, 1, 8},
                      CasTouche{"TabDernierSlot", 50, 500, Qt::Key_Tab, Qt::NoModifier, 1, 1},
                      CasTouche{"ShiftTab", 3, 2, Qt::Key_Backtab, Qt::ShiftModifier, 2, 2},
                      CasTouche{"ShiftTabColonne1", 1, 2, Qt::Key_Backtab, Qt::ShiftModifier, 1, 2},
                      CasTouche{"Gauche", 2, 5, Qt::Key_Left, Qt::NoModifier, 1, 5},
                      CasTouche{"GaucheColonne1", 1, 5, Qt::Key_Left, Qt::NoModifier, 1, 5},
                      CasTouche{"Droite", 2, 2, Qt::Key_Right, Qt::NoModifier, 3, 2},
                      CasTouche{"Haut", 2, 3, Qt::Key_Up, Qt::NoModifier, 2, 2},
                      CasTouche{"HautRangee1", 2, 1, Qt::Key_Up, Qt::NoModifier, 2, 1},
                      CasTouche{"Bas", 2, 2, Qt::Key_Down, Qt::NoModifier, 2, 3},
                      CasTouche{"BasDerniereRangee", 2, 500, Qt::Key_Down, Qt::NoModifier, 2, 1},
                      // Far past the view: the view stays.
                      CasTouche{"HorsDeVue", 4, 60, Qt::Key_Down, Qt::NoModifier, 4, 61}),
    [](const auto& info) { return std::string(info.param.nom); });

// One key on the grid while the field holds the selected cell's 12: what the
// key types is appended and the field takes the focus; a control character or
// a command leaves both alone.
struct CasCaractere {
    const char* nom;
    Qt::Key key;
    const char* texte;   // the key event's text, UTF-8
    Qt::KeyboardModifiers modifiers;
    const char* champApres;
    bool focusAuChamp;
};
void PrintTo(const CasCaractere& c, std::ostream* os) { *os << c.nom; }

class Fenetre1CaractereGrille : public Fenetre1Saisie, public ::testing::WithParamInterface<CasCaractere> {};

TEST_P(Fenetre1CaractereGrille, WhatTheKeyTypesStartsAnEntry)
{
    const CasCaractere& c = GetParam();
    Active();
    Met(1, 1, Slot::Nombre);
    fenetre->SelCellule(1, 1);
    // sendKeyEvent carries an explicit text, so the grid sees the character a layout would
    // produce, including characters that have no key code.
    QTest::sendKeyEvent(QTest::Click, Grille(), c.key, QString::fromUtf8(c.texte), c.modifiers);
    EXPECT_EQ(Champ()->text().toStdString(), c.champApres);
    EXPECT_EQ(Champ()->hasFocus(), c.focusAuChamp);
    EXPECT_EQ(Grille()->hasFocus(), !c.focusAuChamp);
    if (c.focusAuChamp) {
        // The appended character leaves the caret after it with nothing selected, so further
        // typing continues at the end.
        EXPECT_EQ(Champ()->cursorPosition(), Champ()->text().size());
        EXPECT_FALSE(Champ()->hasSelectedText());
    }
    EXPECT_EQ(T().xCell, 1);
    EXPECT_EQ(T().yCell, 1);
    // The slot still holds 12: starting an entry stores nothing.
    EXPECT_EQ(T().Data(0, 0)->GetTexte(0), "12");
}

// The control characters from Backspace, Escape and Delete are refused, and so are Ctrl and
// Ctrl+Shift letters; Ctrl+Alt carrying a character counts as typing.
INSTANTIATE_TEST_SUITE_P(
    Caracteres, Fenetre1CaractereGrille,
    ::testing::Values(CasCaractere{"Chiffre", Qt::Key_7, "7", Qt::NoModifier, "127", true},
                      CasCaractere{"Lettre", Qt::Key_B, "b", Qt::NoModifier, "12b", true},
                      CasCaractere{"Egal", Qt::Key_Equal, "=", Qt::NoModifier, "12=", true},
                      CasCaractere{"Moins", Qt::Key_Minus, "-", Qt::NoModifier, "12-", true},
                      CasCaractere{"Plus", Qt::Key_Plus, "+", Qt::ShiftModifier, "12+", true},
                      CasCaractere{"Point", Qt::Key_Period, ".", Qt::NoModifier, "12.", true},
                      CasCaractere{"Virgule", Qt::Key_Comma, ",", Qt::NoModifier, "12,", true},
                      CasCaractere{"Espace", Qt::Key_Space, " ", Qt::NoModifier, "12 ", true},
                      CasCaractere{"PaveNumerique", Qt::Key_5, "5", Qt::KeypadModifier, "125", true},
                      CasCaractere{"Accent", Qt::Key_Eacute, "é", Qt::NoModifier, "12é", true},
                      CasCaractere{"Cyrillique", Qt::Key_unknown, "ж", Qt::NoModifier, "12ж", true},
                      CasCaractere{"HorsPlanDeBase", Qt::Key_unknown, "𝑥", Qt::NoModifier, "12𝑥", true},
                      // AltGr where the system reports it as Ctrl+Alt.
                      CasCaractere{"AltGr", Qt::Key_At, "@", Qt::ControlModifier | Qt::AltModifier, "12@", true},
                      CasCaractere{"RetourArriere", Qt::Key_Backspace, "\b", Qt::NoModifier, "12", false},
                      CasCaractere{"Echap", Qt::Key_Escape, "\x1b", Qt::NoModifier, "12", false},
                      CasCaractere{"Suppr", Qt::Key_Delete, "\x7f", Qt::NoModifier, "12", false},
                      CasCaractere{"CtrlB", Qt::Key_B, "b", Qt::ControlModifier, "12", false},
                      CasCaractere{"CtrlMajB", Qt::Key_B, "B", Qt::ControlModifier | Qt::ShiftModifier, "12", false}),
    [](const auto& info) { return std::string(info.param.nom); });

// As a person types on the grid: each key goes where the focus is, so all
// but the first reach the field; Return then stores the entry.
struct CasFrappe {
    const char* tape;
    int32_t type;
    const char* stocke;
};
void PrintTo(const CasFrappe& c, std::ostream* os) { *os << c.tape; }

class Fenetre1FrappeGrille : public Fenetre1Saisie, public ::testing::WithParamInterface<CasFrappe> {};

TEST_P(Fenetre1FrappeGrille, EveryTypedCharacterReachesTheCell)
{
    const CasFrappe& c = GetParam();
    Active();
    Selectionne(2, 2);
    fenetre->SelCellule(2, 2);
    // toUcs4 splits the text by code point, so a character outside the basic plane is sent as one
    // key and not as two halves.
    for (const char32_t code : QString::fromUtf8(c.tape).toUcs4()) {
        const QString caractere = QString::fromUcs4(&code, 1);
        // Each key goes to whatever holds the focus: the first reaches the grid, which passes the
        // focus to the field for the rest.
        QWidget* cible = QApplication::focusWidget();
        ASSERT_TRUE(cible);
        // ASCII characters go through keyClick with their own key; the others are sent as
        // Key_unknown with their text.
        if (code < 128)
            QTest::keyClick(cible, static_cast<char>(code));
        else
            QTest::sendKeyEvent(QTest::Click, cible, Qt::Key_unknown, caractere, Qt::NoModifier);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const auto cellule = T().Data(1, 1);
    ASSERT_TRUE(cellule) << c.tape;
    EXPECT_EQ(cellule->GetType(), c.type) << c.tape;
    EXPECT_EQ(Stocke(cellule), c.stocke);
    // Return stores the entry in B2, moves down to row 3 and gives the focus back to the grid.
    EXPECT_EQ(T().yCell, 3);
    EXPECT_TRUE(Grille()->hasFocus());
}

// A leading point becomes a comma, as in ValidEdit, and a leading blank keeps " mot" as text.
INSTANTIATE_TEST_SUITE_P(Textes, Fenetre1FrappeGrille,
                         ::testing::Values(CasFrappe{"-5", kCelNum, "-5"}, CasFrappe{"+3", kCelNum, "+3"},
                                           CasFrappe{".5", kCelNum, ",5"}, CasFrappe{",25", kCelNum, ",25"},
                                           CasFrappe{"=A1*2", kCelNum, "=A1*2"}, CasFrappe{"été", kCelText, "été"},
                                           CasFrappe{" mot", kCelText, " mot"}, CasFrappe{"Ωmega", kCelText, "Ωmega"}),
                         [](const auto& info) { return "Cas" + std::to_string(info.index); });

// An input method composes out of sight and commits its text at once: the
// whole of it starts the entry.
TEST_F(Fenetre1Saisie, TextCommittedByAnInputMethodStartsAnEntry)
{
    Active();
    Met(1, 1, Slot::Nombre);
    fenetre->SelCellule(1, 1);
    // What the platform asks before it sends composed text to the grid.
    QInputMethodQueryEvent question(Qt::ImEnabled);
    QApplication::sendEvent(Grille(), &question);
    EXPECT_TRUE(question.value(Qt::ImEnabled).toBool());

    // A composing event with only a preedit string and no commit must leave the field and the
    // focus untouched.
    QInputMethodEvent composition(QStringLiteral("ni"), {});
    QApplication::sendEvent(Grille(), &composition);
    EXPECT_EQ(Champ()->text(), QString("12"));
    EXPECT_TRUE(Grille()->hasFocus());

    // Only the commit string is appended to the 12, and it moves the focus to the field.
    QInputMethodEvent validation;
    validation.setCommitString(QStringLiteral("你好"));
    QApplication::sendEvent(Grille(), &validation);
    EXPECT_EQ(Champ()->text(), QString("12你好"));
    ASSERT_TRUE(Champ()->hasFocus());
    QTest::keyClick(Champ(), Qt::Key_Return);
    ASSERT_TRUE(T().Data(0, 0));
    EXPECT_EQ(Stocke(T().Data(0, 0)), "12你好");
}

TEST_F(Fenetre1Saisie, GridKeyResultsSayWhetherConsumed)
{
    // False means the key was left for others: an empty text, a control character alone, or a text
    // that contains one.
    for (const char* k : {"", "\b", "\x1b", "\x7f", "\x01", "a\x01"})
        EXPECT_FALSE(fenetre->Tableau_KeyDown(QString::fromUtf8(k), false)) << k;
    // True means the text started an entry, whether it is one character, several, or one outside
    // the basic plane.
    for (const char* k : {"=", "-", "+", ".", ",", " ", "x", "é", "日本", "𝑥"})
        EXPECT_TRUE(fenetre->Tableau_KeyDown(QString::fromUtf8(k), false)) << k;
    EXPECT_TRUE(fenetre->Tableau_KeyDown(QString(QChar(30)), false));
}

TEST_F(Fenetre1Saisie, TypingThenReturnValidatesMovesAndRecalculates)
{
    Active();
    fenetre->SelCellule(1, 1);
    // The first key goes to the grid and starts the entry; Return must then go to the field, which
    // now holds the focus.
    QTest::keyClick(Grille(), Qt::Key_2);
    QTest::keyClick(Champ(), Qt::Key_Return);
    ASSERT_TRUE(T().Data(0, 0));
    EXPECT_EQ(T().Data(0, 0)->GetTexte(0), "2");
    EXPECT_EQ(T().yCell, 2);
    EXPECT_TRUE(Grille()->hasFocus());

    // Or typed in the field itself, after a click.
    QTest::mouseClick(Champ(), Qt::LeftButton);
    ASSERT_TRUE(Champ()->hasFocus());
    QTest::keyClicks(Champ(), "=A1*3");
    QTest::keyClick(Champ(), Qt::Key_Return);
    const auto a2 = T().Data(1, 0);
    ASSERT_TRUE(a2);
    EXPECT_EQ(a2->GetTexte(0), "=A1*3");
    // A1 holds 2 from the first entry, so A2 = A1*3 is 6 right after Return.
    EXPECT_EQ(a2->GetValNum(0), 6.0);
    EXPECT_EQ(T().yCell, 3);
    // The field now shows A3, which is empty.
    EXPECT_TRUE(Champ()->text().isEmpty());
    EXPECT_TRUE(Grille()->hasFocus());
    EXPECT_TRUE(T().Modif);
}

struct CasToucheChamp {
    const char* nom;
    int64_t colonne, rangee;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int64_t colonneApres, rangeeApres;
};

class Fenetre1ToucheChamp : public Fenetre1Saisie, public ::testing::WithParamInterface<CasToucheChamp> {};

TEST_P(Fenetre1ToucheChamp, StoresEntryThenMovesAndShowsNewCell)
{
    const CasToucheChamp& c = GetParam();
    Active();
    // The destination holds the text abc, so after a move the field must show it.
    Met(c.colonneApres, c.rangeeApres, Slot::Texte);
    Selectionne(c.colonne, c.rangee);
    Champ()->setFocus();
    Champ()->setText("5");
    QTest::keyClick(Champ(), c.key, c.modifiers);
    // The entry is stored in the starting slot before the selection moves.
    const auto stocke = T().Data(c.rangee - 1, c.colonne - 1);
    ASSERT_TRUE(stocke);
    EXPECT_EQ(stocke->GetTexte(0), "5");
    EXPECT_EQ(T().xCell, c.colonneApres);
    EXPECT_EQ(T().yCell, c.rangeeApres);
    // When the selection cannot move, as with Shift+Tab in column 1, the field is not checked.
    if (c.colonneApres != c.colonne || c.rangeeApres != c.rangee) {
        EXPECT_EQ(Champ()->text(), QString("abc"));
    }
    EXPECT_TRUE(Grille()->hasFocus());
}

// Tab from column 50 wraps to column 1 of the next row, and Shift+Tab stops at column 1.
INSTANTIATE_TEST_SUITE_P(
    Touches, Fenetre1ToucheChamp,
    ::testing::Values(CasToucheChamp{"Return", 2, 2, Qt::Key_Return, Qt::NoModifier, 2, 3},
                      CasToucheChamp{"Enter", 2, 2, Qt::Key_Enter, Qt::KeypadModifier, 2, 3},
                      CasToucheChamp{"Tab", 2, 2, Qt::Key_Tab, Qt::NoModifier, 3, 2},
                      CasToucheChamp{"TabDerniereColonne", 50, 2, Qt::Key_Tab, Qt::NoModifier, 1, 3},
                      CasToucheChamp{"ShiftTab", 2, 2, Qt::Key_Backtab, Qt::ShiftModifier, 1, 2},
                      CasToucheChamp{"ShiftTabColonne1", 1, 2, Qt::Key_Backtab, Qt::ShiftModifier, 1, 2}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Fenetre1Saisie, OtherKeysEditTheFieldAndCtrlMIsNotReturn)
{
    Active();
    Champ()->setFocus();
    Champ()->setText("ab");
    QTest::keyClick(Champ(), Qt::Key_Left);
    // Left puts the caret between a and b, so X is inserted there.
    QTest::keyClick(Champ(), Qt::Key_X);
    EXPECT_EQ(Champ()->text(), QString("axb"));
    // Ctrl+M carries a carriage return as its text but is not Return: nothing is stored, the
    // selection stays on row 1 and the field keeps the focus.
    QTest::sendKeyEvent(QTest::Click, Champ(), Qt::Key_M, QStringLiteral("\r"), Qt::ControlModifier);
    EXPECT_FALSE(T().Data(0, 0));
    EXPECT_EQ(T().yCell, 1);
    EXPECT_TRUE(Champ()->hasFocus());
}

// The field has no undo of its own: the program has none.
TEST_F(Fenetre1Saisie, NoUndoOrRedoByKeyOrContextMenu)
{
    Active();
    Champ()->setFocus();
    QTest::keyClicks(Champ(), "123");
    QTest::keyClick(Champ(), Qt::Key_Backspace);
    // Ctrl+Z must leave the backspace in place.
    QTest::keyClick(Champ(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Champ()->text(), QString("12"));
    // Calling undo directly does restore 123, which proves there was an edit to undo and that only
    // the key was ignored.
    Champ()->undo();
    ASSERT_EQ(Champ()->text(), QString("123"));
    // Ctrl+Shift+Z must not redo the backspace either.
    QTest::keyClick(Champ(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Champ()->text(), QString("123"));
    // OffreAnnulation reports whether the field's context menu offers undo.
    EXPECT_FALSE(OffreAnnulation(MenuContextuel(Champ())));
}

TEST_F(Fenetre1Saisie, ClickIntoFieldPutsCaretAtEndWithNothingSelected)
{
    Active();
    Champ()->setText("bonjour");
    Champ()->selectAll();
    fenetre->TableauVue()->setFocus();
    // The click lands near the left edge, yet the caret goes to the end, position 7 for "bonjour",
    // and the earlier selection is dropped.
    QTest::mouseClick(Champ(), Qt::LeftButton, Qt::NoModifier, QPoint(8, Champ()->height() / 2));
    EXPECT_TRUE(Champ()->hasFocus());
    EXPECT_EQ(Champ()->cursorPosition(), 7);
    EXPECT_FALSE(Champ()->hasSelectedText());
}

TEST_F(Fenetre1Saisie, MenuShortcutInFieldGoesToTheMenuBar)
{
    // Only Ctrl+V counts as a menu shortcut for this test.
    DefinirRaccourcisMenu([](const QKeyEvent& e) {
        return e.modifiers() == Qt::ControlModifier && e.key() == Qt::Key_V;
    });
    int declenchee = 0;
    auto* coller = new QAction(fenetre);
    coller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    fenetre->addAction(coller);
    // Counts how often the window's Ctrl+V action fires.
    QObject::connect(coller, &QAction::triggered, [&] { ++declenchee; });
    Active();
    Champ()->setFocus();
    Champ()->setText("ab");
    QTest::keyClick(Champ(), Qt::Key_V, Qt::ControlModifier);
    // Reset so later tests see no menu shortcut declared here.
    DefinirRaccourcisMenu(nullptr);
    EXPECT_EQ(declenchee, 1);
    // The field did not paste: the key went to the action once and nowhere else.
    EXPECT_EQ(Champ()->text(), QString("ab"));
}

} // namespace

// The limit is on typing: a longer text from a file shows whole, and
// validating it unchanged stores it unchanged.
TEST_F(Fenetre1Saisie, LongTextShowsWholeAndTypingStopsAtTheLimit)
{
    auto texte = Fait<CCelText>();
    texte->SetNom(std::string(150, 'a'));
    T().SetData(0, 0, texte);
    // A 150-character text set directly, as when read from a file, is shown whole even though it
    // is longer than the typing limit.
    fenetre->SelCellule(1, 1);
    EXPECT_EQ(fenetre->Saisie()->text().size(), 150);
    fenetre->Saisie()->setFocus();
    // Typing into a field already past the limit adds nothing.
    QTest::keyClicks(fenetre->Saisie(), "bc");
    EXPECT_EQ(fenetre->Saisie()->text().size(), 150);
    QTest::keyClick(fenetre->Saisie(), Qt::Key_Return);
    // Return with the text unchanged stores the same 150 characters, not a shortened text.
    EXPECT_EQ(texte->GetNom(), std::string(150, 'a'));

    fenetre->Saisie()->clear();
    // Typing 120 characters into an empty field stops at kLongueurSaisie.
    QTest::keyClicks(fenetre->Saisie(), QString(120, 'x'));
    EXPECT_EQ(fenetre->Saisie()->text().size(), SaisieTextField::kLongueurSaisie);
}
