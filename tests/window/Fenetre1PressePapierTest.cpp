/*
 * Drives the document window's copy, cut, paste and clear commands through the system clipboard
 * and checks the record they exchange: a two-character type code line, then the cell's texts, each
 * line ended by a carriage return. The record sits under a private MIME type and is never offered
 * as plain text. Pose and Lu write and read that record directly. The fixture sends the error
 * display into a vector, so a failed paste can be checked without a dialog. Parameterised suites
 * cover copying each listed cell kind, pasting good and malformed records, the effect on a
 * dependent formula, out-of-grid selections and the byte limit on an entry.
 */
#include "Fenetre1Fixture.h"

#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/RegistreCellules.h"
#include "window/SaisieTextField.h"
#include "tests/support/GraphicsRecorder.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The record's clipboard format, as the README gives it to other programs.
const QString kTypeKVt1 = QStringLiteral("application/x-tridalo-kvt1");
// The only message the redirected error display may receive, after a paste of a record that cannot
// be read.
const char* const kErreur02 = "Cas non prevu par le programmeur";

// Writes raw bytes under the given MIME type and replaces whatever the clipboard held; the
// clipboard takes ownership of the QMimeData, so it is not deleted here.
void Pose(const std::string& record, const QString& type = kTypeKVt1)
{
    auto donnees = new QMimeData;
    donnees->setData(type, QByteArray(record.data(), static_cast<qsizetype>(record.size())));
    QGuiApplication::clipboard()->setMimeData(donnees);
}

// The record on the clipboard, or "<rien>" when it holds none.
std::string Lu()
{
    const QMimeData* donnees = QGuiApplication::clipboard()->mimeData();
    // A clipboard with no data, or with other formats only such as plain text, reads as "<rien>",
    // so a test can tell it apart from an empty record.
    if (!donnees || !donnees->hasFormat(kTypeKVt1))
        return "<rien>";
    return donnees->data(kTypeKVt1).toStdString();
}


// The texts a record carries: a text cell's name, else the entered texts.
std::vector<std::string> Textes(const CCellule& c)
{
    // Text cells keep their content as the name, while numbers and shapes keep NbVal indexed
    // texts; comparing this one vector covers both.
    if (c.GetType() == kCelText)
        return {c.GetNom()};
    std::vector<std::string> textes;
    for (int64_t i = 0; i < c.NbVal; ++i)
        textes.push_back(c.GetTexte(i));
    return textes;
}

class PressePapierFenetre : public Fenetre1Fixture {
protected:
    void SetUp() override
    {
        Fenetre1Fixture::SetUp();
        // Errors go to erreurs instead of a dialog, and the clipboard is emptied so no record from
        // an earlier test gets pasted.
        Services::DefinirAfficheurErreur([this](const std::string& m) { erreurs.push_back(m); });
        QGuiApplication::clipboard()->clear();
    }

    void TearDown() override
    {
        // The QPointer turns null if the second window was already destroyed, so only a live
        // window is closed.
        if (autre)
            autre->close();
        // The display hook is reset and the clipboard emptied again, so neither leaks into the
        // next test.
        Services::DefinirAfficheurErreur(nullptr);
        QGuiApplication::clipboard()->clear();
        Fenetre1Fixture::TearDown();
    }

    // Tests name slots by 1-based column then row, as the selection does, while the table takes a
    // 0-based row first: Slot(4, 2) reads Data(1, 3).
    std::shared_ptr<CCellule> Slot(int64_t colonne, int64_t rangee) { return T().Data(rangee - 1, colonne - 1); }
    void Met(int64_t colonne, int64_t rangee, std::shared_ptr<CCellule> c) { T().SetData(rangee - 1, colonne - 1, c); }

    std::vector<std::string> erreurs;
    QPointer<Fenetre1> autre;   // a second document window
};

// One shape kind, with the code its record must start with.
struct CasForme {
    int32_t type;
    const char* code;
    int lignes;   // in the whole record
};

class CopieForme : public PressePapierFenetre, public ::testing::WithParamInterface<CasForme> {};

// Entered texts only, in index order, one line each; no plain text besides.
TEST_P(CopieForme, RecordHoldsCodeThenEveryEnteredText)
{
    const CasForme& c = GetParam();
    auto forme = RegistreCellules::Creer(c.type);
    ASSERT_TRUE(forme);
    // For kCelPt with 8 lines, the expected record is "10\r" followed by "=p0\r" through "=p6\r":
    // seven texts, each distinct, so a wrong index order shows.
    std::string attendu = std::string(c.code) + "\r";
    for (int i = 0; i < c.lignes - 1; ++i) {
        forme->SetTexte("=p" + std::to_string(i), i);
        attendu += "=p" + std::to_string(i) + "\r";
    }
    Selectionne(4, 2);
    Met(4, 2, forme);
    // Cleared so the check below proves that copying does not mark the document.
    T().Modif = false;

    fenetre->CopieCellule();

    EXPECT_EQ(Lu(), attendu);
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasText());
    EXPECT_FALSE(T().Modif);
    // The slot keeps the very object that was copied; a copy neither moves nor replaces it.
    EXPECT_EQ(Slot(4, 2), forme);
}

INSTANTIATE_TEST_SUITE_P(Formes, CopieForme,
                         ::testing::Values(CasForme{kCelPt, "10", 8}, CasForme{kCelLigne, "11", 11},
                                           CasForme{kCelPlanX, "20", 12}, CasForme{kCelPlanY, "21", 12},
                                           CasForme{kCelPlanZ, "22", 12}, CasForme{kCelCube, "30", 13},
                                           CasForme{kCelCyl, "40", 13}));

TEST_F(PressePapierFenetre, CopyTextAndNumberCellsAsTwoLines)
{
    Met(1, 1, FaitTexte("abc"));
    Met(2, 1, FaitNombre("=A1*2"));
    Selectionne(1, 1);
    fenetre->CopieCellule();
    EXPECT_EQ(Lu(), "01\rabc\r");
    Selectionne(2, 1);
    fenetre->CopieCellule();
    EXPECT_EQ(Lu(), "02\r=A1*2\r");
}

struct CasColle {
    const char* nom;
    std::string record;
    int32_t type;   // of the slot afterwards
    std::vector<std::string> textes;
    const char* saisie;   // the entry field afterwards
    bool colle;   // the cell was replaced, the document marked, no error
};

class ColleGrille : public PressePapierFenetre, public ::testing::WithParamInterface<CasColle> {};

TEST_P(ColleGrille, SlotEntryFieldFlagsAndError)
{
    const CasColle& c = GetParam();
    // Every case starts from the number 12 in C5, shown in the entry field, so a rejected paste
    // must leave 12 both in the slot and in the field.
    const auto avant = FaitNombre("12");
    Selectionne(3, 5);
    Met(3, 5, avant);
    fenetre->SelCellule(3, 5);
    T().Modif = false;
    // Cleared so only the entries the paste itself adds to caract are checked below.
    caract.clear();
    Pose(c.record);

    fenetre->ColleCellule();

    const auto apres = Slot(3, 5);
    ASSERT_TRUE(apres);
    EXPECT_EQ(apres->GetType(), c.type);
    EXPECT_EQ(Textes(*apres), c.textes);
    EXPECT_EQ(fenetre->Saisie()->text().toStdString(), c.saisie);
    EXPECT_EQ(T().Modif, c.colle);
    // A successful paste installs a new cell object, and a rejected one keeps the old object.
    EXPECT_EQ(apres != avant, c.colle);
    EXPECT_EQ(erreurs, c.colle ? std::vector<std::string>{} : std::vector<std::string>{kErreur02});
    EXPECT_EQ(T().xCell, 3);
    EXPECT_EQ(T().yCell, 5);
    // The record stays for another paste.
    EXPECT_EQ(Lu(), c.record);
    // A pasted shape must be the last cell reported to caract.
    if (c.colle && c.type >= kCelFormeMin) {
        ASSERT_FALSE(caract.empty());
        EXPECT_EQ(caract.back().cellule, apres);
    }
}

// Lines beyond a kind's count are dropped: the cylinder record carries 13 values after its code
// but keeps only 12 texts, just as LignesEnTrop keeps only "ab". Invalid UTF-8 bytes become the
// replacement character. An unknown code, a code made of letters, or an empty record is refused
// with the error.
INSTANTIATE_TEST_SUITE_P(
    Records, ColleGrille,
    ::testing::Values(
        CasColle{"Texte", "01\rabc\r", kCelText, {"abc"}, "abc", true},
        CasColle{"FormuleNonDecalee", "02\r=A1*2\r", kCelNum, {"=A1*2"}, "=A1*2", true},
        CasColle{"LignesEnTrop", "01\rab\rcd\r", kCelText, {"ab"}, "ab", true},
        CasColle{"NombreSansLigne", "02", kCelNum, {""}, "", true},
        // Missing lines, the colour's too, are empty texts.
        CasColle{"PointCourt", "10\r1\r=2*3\r", kCelPt, {"1", "=2*3", "", "", "", "", ""}, "", true},
        CasColle{"Cylindre", "40\r1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12\r13\r", kCelCyl,
                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, "", true},
        CasColle{"OctetsInvalides", "01\ra\xFF\r", kCelText, {"a\xEF\xBF\xBD"}, "a\xEF\xBF\xBD", true},
        CasColle{"CodeInconnu", "99\rabc\r", kCelNum, {"12"}, "12", false},
        CasColle{"Lettres", "ab\rabc\r", kCelNum, {"12"}, "12", false},
        CasColle{"RecordVide", "", kCelNum, {"12"}, "12", false}),
    [](const ::testing::TestParamInfo<CasColle>& info) { return info.param.nom; });

struct CasLecteur {
    const char* nom;
    const char* item;   // the command, on A1
    double b1;          // what B1, =A1*10, holds afterwards
    const char* montre;   // and shows, where 20 showed as "20.000"
};
// Makes gtest print the case's name instead of its raw bytes in failure messages.
void PrintTo(const CasLecteur& c, std::ostream* os) { *os << c.nom; }

class LecteurDuSlot : public PressePapierFenetre, public ::testing::WithParamInterface<CasLecteur> {};

// A1 = 2 and B1 = A1*10: a command that puts something else in A1 changes
// what B1 shows and what a save writes for it at once, not at the next
// Calcul. A number or a shape over A1, and an empty A1, read as what they
// are: 5, or 0.
TEST_P(LecteurDuSlot, ShowsAndSavesTheNewValue)
{
    const CasLecteur& c = GetParam();
    Met(1, 1, FaitNombre("2"));
    Met(2, 1, FaitNombre("=A1*10"));
    // Calcul first gives B1 its value of 20, so each case shows the command changed B1 without any
    // later Calcul.
    T().Calcul();
    ASSERT_EQ(Slot(2, 1)->GetValNum(0), 20.0);
    // Only EditPaste uses this record: A1 becomes 5, so B1 becomes 50; the other commands leave A1
    // empty or a shape, which reads as 0.
    Pose("02\r5\r");
    Selectionne(1, 1);
    fenetre->SelCellule(1, 1);
    T().Modif = false;

    fenetre->MenuAction(c.item);

    EXPECT_EQ(Slot(2, 1)->GetValNum(0), c.b1);
    EXPECT_TRUE(Slot(2, 1)->bCalcul);
    EXPECT_TRUE(T().bCalcul);
    EXPECT_TRUE(T().Modif);
    EXPECT_EQ(T().xCell, 1);
    EXPECT_EQ(T().yCell, 1);

    // The grid paints B1 (x 80 to 160, y 0 to 20) with its value.
    GraphicsRecorder peinture;
    T().Event_Paint(peinture, 400, 100);
    // Only strings drawn inside B1's rectangle are collected, so exactly one string must land
    // there.
    std::vector<std::string> dansB1;
    for (const GraphicsRecorder::Call& appel : peinture.Of(GraphicsRecorder::Kind::String))
        if (appel.a >= 80 && appel.a < 160 && appel.b < 20)
            dansB1.push_back(appel.text);
    EXPECT_EQ(dansB1, std::vector<std::string>{c.montre});

    // Saving and then reading back into a fresh table shows that the new B1 value is what gets
    // written, not the stale 20.
    std::ostringstream sauve;
    ASSERT_TRUE(T().SaveTableau(sauve));
    auto relu = std::make_shared<CTableau>();
    ASSERT_EQ(relu->ReadTableau(sauve.str()), CTableau::Lecture::Complete);
    ASSERT_TRUE(relu->Data(0, 1));
    EXPECT_EQ(relu->Data(0, 1)->GetValNum(0), c.b1);
}

// An A1 of 0 makes B1 show ".000", three decimals with no leading zero.
INSTANTIATE_TEST_SUITE_P(Commandes, LecteurDuSlot,
                         ::testing::Values(CasLecteur{"Couper", "EditCut", 0, ".000"},
                                           CasLecteur{"Effacer", "EditClear", 0, ".000"},
                                           CasLecteur{"Coller", "EditPaste", 50, "50.000"},
                                           CasLecteur{"NouvelleForme", "CellulesNouveauPoint", 0, ".000"}),
                         [](const auto& info) { return std::string(info.param.nom); });

// Plain text, even one that looks like a record, is not pasted.
TEST_F(PressePapierFenetre, PasteWithoutARecordChangesNothing)
{
    // setText puts only plain text on the clipboard, with no record format.
    QGuiApplication::clipboard()->setText("01\rabc\r");
    const auto avant = FaitTexte("x");
    Met(1, 1, avant);
    T().Modif = false;
    fenetre->ColleCellule();
    EXPECT_EQ(Slot(1, 1), avant);
    EXPECT_FALSE(T().Modif);
    EXPECT_TRUE(erreurs.empty());
}

TEST_F(PressePapierFenetre, CopiedInOneWindowPastedInAnotherAsNewCells)
{
    autre = new Fenetre1();
    const auto source = FaitNombre("=A1*2");
    Met(2, 2, source);
    Selectionne(2, 2);
    fenetre->CopieCellule();

    // Setting xCell and yCell directly selects column 5, row 7, so the first paste lands at
    // Data(6, 4); moving to column 6 sends the second one to Data(6, 5).
    autre->Tableau().xCell = 5;
    autre->Tableau().yCell = 7;
    autre->ColleCellule();
    const auto premiere = autre->Tableau().Data(6, 4);
    autre->Tableau().xCell = 6;
    autre->ColleCellule();
    const auto seconde = autre->Tableau().Data(6, 5);

    ASSERT_TRUE(premiere && seconde);
    // The formula is pasted as written, not shifted to its new position.
    EXPECT_EQ(premiere->GetTexte(0), "=A1*2");
    EXPECT_EQ(seconde->GetTexte(0), "=A1*2");
    // Each paste makes a cell of its own.
    EXPECT_NE(premiere, source);
    EXPECT_NE(premiere, seconde);
    // Editing the source after the paste must leave the pasted copy unchanged.
    source->SetTexte("=9", 0);
    EXPECT_EQ(premiere->GetTexte(0), "=A1*2");
    EXPECT_TRUE(autre->Tableau().Modif);
}

TEST_F(PressePapierFenetre, CutCopiesThenClearsAndKeepsTheSelection)
{
    Met(2, 3, FaitTexte("abc"));
    Selectionne(2, 3);
    fenetre->SelCellule(2, 3);
    T().Modif = false;
    // Cut copies the record first, then empties the slot and the entry field, while the selection
    // stays on B3.
    fenetre->_EditCut_Action();
    EXPECT_EQ(Lu(), "01\rabc\r");
    EXPECT_FALSE(Slot(2, 3));
    EXPECT_TRUE(T().Modif);
    EXPECT_TRUE(fenetre->Saisie()->text().isEmpty());
    EXPECT_EQ(T().xCell, 2);
    EXPECT_EQ(T().yCell, 3);
}

// An empty slot: the clipboard keeps its record, the document is marked all
// the same.
TEST_F(PressePapierFenetre, EmptySlotKeepsTheClipboardAndMarksTheDocument)
{
    Pose("01\rancien\r");
    Selectionne(4, 4);
    // Copying an empty slot puts nothing on the clipboard and leaves the document unmarked.
    fenetre->CopieCellule();
    EXPECT_EQ(Lu(), "01\rancien\r");
    EXPECT_FALSE(T().Modif);

    // Cut and clear on the empty slot still mark the document.
    fenetre->_EditCut_Action();
    EXPECT_EQ(Lu(), "01\rancien\r");
    EXPECT_TRUE(T().Modif);

    T().Modif = false;
    fenetre->EffaceCellule();
    EXPECT_TRUE(T().Modif);
    EXPECT_FALSE(Slot(4, 4));
}

struct CasHors {
    int64_t colonne;
    int64_t rangee;
};

class HorsGrille : public PressePapierFenetre, public ::testing::WithParamInterface<CasHors> {};

// The array's spare row and column past the grid are no slot either.
TEST_P(HorsGrille, EveryOperationDoesNothing)
{
    const CasHors& c = GetParam();
    const auto cachee = FaitTexte("cachée");
    // A cell placed in the spare slot at index (NbRangees, NbColonnes), outside the grid; no
    // command may read, copy or erase it.
    T().SetData(T().NbRangees, T().NbColonnes, cachee);
    Pose("01\rabc\r");
    T().Modif = false;
    Selectionne(c.colonne, c.rangee);

    // All four commands run on the same out-of-grid selection, and none may touch the clipboard,
    // the document flag, the error display or the selection.
    fenetre->CopieCellule();
    fenetre->ColleCellule();
    fenetre->_EditCut_Action();
    fenetre->EffaceCellule();

    EXPECT_EQ(Lu(), "01\rabc\r");
    EXPECT_FALSE(T().Modif);
    EXPECT_TRUE(erreurs.empty());
    EXPECT_EQ(T().Data(T().NbRangees, T().NbColonnes), cachee);
    EXPECT_EQ(T().xCell, c.colonne);
    EXPECT_EQ(T().yCell, c.rangee);
}

// Column 0 and rows 0 and -1 lie before the grid; column 51 and row 501 are the spare column and
// row past it.
INSTANTIATE_TEST_SUITE_P(Selections, HorsGrille,
                         ::testing::Values(CasHors{0, 1}, CasHors{1, 0}, CasHors{51, 1}, CasHors{1, 501},
                                           CasHors{51, 501}, CasHors{-1, -1}));

// Concatenates morceau fois times, to build long UTF-8 entries.
std::string Repete(const std::string& morceau, int fois)
{
    std::string s;
    for (int i = 0; i < fois; ++i)
        s += morceau;
    return s;
}

// An entry typed in the field, the kind of cell it must become, and the text that cell must keep.
struct CasLongueur {
    const char* nom;
    std::string tape;
    int32_t type;
    std::string garde;
};

class SaisieLongue : public PressePapierFenetre, public ::testing::WithParamInterface<CasLongueur> {};

// What the cell keeps fits a document record, cut between characters.
TEST_P(SaisieLongue, EntryKeptWithin255Bytes)
{
    const CasLongueur& c = GetParam();
    Selectionne(1, 1);
    fenetre->Saisie()->setText(QString::fromStdString(c.tape));
    // This assertion first proves the field accepts the whole entry when it is set in code, so any
    // cut happens in ValidEdit.
    ASSERT_EQ(fenetre->Saisie()->text().toStdString(), c.tape);
    fenetre->ValidEdit();
    const auto cellule = Slot(1, 1);
    ASSERT_TRUE(cellule);
    EXPECT_EQ(cellule->GetType(), c.type);
    EXPECT_EQ(Textes(*cellule), std::vector<std::string>{c.garde});
}

// 100 two-byte characters take 200 bytes and are kept whole, while 100 three-byte characters take
// 300 bytes and are cut to 85, which is 255 bytes. After "ab", 84 of them make 254 bytes and an
// 85th would make 257; after "=", 84 make 253 bytes and an 85th would make 256.
INSTANTIATE_TEST_SUITE_P(
    Textes, SaisieLongue,
    ::testing::Values(CasLongueur{"DeuxOctets", Repete("\xC3\xA9", 100), kCelText, Repete("\xC3\xA9", 100)},
                      CasLongueur{"TroisOctets", Repete("\xE2\x82\xAC", 100), kCelText, Repete("\xE2\x82\xAC", 85)},
                      CasLongueur{"AuBord", "ab" + Repete("\xE2\x82\xAC", 98), kCelText,
                                  "ab" + Repete("\xE2\x82\xAC", 84)},
                      CasLongueur{"Formule", "=" + Repete("\xE2\x82\xAC", 99), kCelNum,
                                  "=" + Repete("\xE2\x82\xAC", 84)}),
    [](const ::testing::TestParamInfo<CasLongueur>& info) { return info.param.nom; });

} // namespace
