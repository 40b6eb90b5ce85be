#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/Module1.h"
#include "model/PressePapier.h"
#include "tests/support/FaitCellule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

const std::string kRemplacement = "\xEF\xBF\xBD";   // U+FFFD

std::string Repete(const std::string& morceau, size_t fois)
{
    std::string s;
    s.reserve(morceau.size() * fois);
    for (size_t i = 0; i < fois; ++i)
        s += morceau;
    return s;
}

// A shape as the record sees one: a code of its own and entered texts only.
class FormeEssai : public CCellule {
public:
    void Constructor() override
    {
        Type = 30;
        NbVal = 3;
        Texte = {"1", "=A1*2", ""};
        Commentaire = {"Dimensions,Longueur", "Largeur", "Hauteur"};
        ValNum = {1.0, 84.0, 0.0};
        Nom = "ignoré";
    }
};

// A number whose stored value differs from what its text gives: a copy
// carries the text alone.
std::shared_ptr<CCellule> Nombre(const std::string& texte)
{
    auto c = FaitNombre(texte);
    c->SetValNum(99.0, 0);
    return c;
}

struct CasCopie {
    const char* nom;
    std::shared_ptr<CCellule> cellule;
    std::string octets;
};

class EnregistrementTest : public ::testing::TestWithParam<CasCopie> {};

// No name of a number or shape, no value, no label: entered texts only.
TEST_P(EnregistrementTest, BytesPerCellKind)
{
    EXPECT_EQ(PressePapier::Enregistrement(*GetParam().cellule), GetParam().octets);
}

INSTANTIATE_TEST_SUITE_P(
    ParGenre, EnregistrementTest,
    ::testing::Values(CasCopie{"Texte", FaitTexte("abc"), std::string("01\rabc\r")},
                      CasCopie{"TexteVide", FaitTexte(""), std::string("01\r\r")},
                      CasCopie{"TexteUtf8", FaitTexte("Hauteur rangée"), std::string("01\rHauteur rang\xC3\xA9" "e\r")},
                      CasCopie{"Formule", Nombre("=A1*2"), std::string("02\r=A1*2\r")},
                      CasCopie{"NombreReecrit", Nombre("3,5"), std::string("02\r3,5\r")},
                      CasCopie{"Forme", Fait<FormeEssai>(), std::string("30\r1\r=A1*2\r\r")}),
    [](const ::testing::TestParamInfo<CasCopie>& info) { return info.param.nom; });

struct CasCode {
    const char* tete;
    int64_t code;
};

class CodeTypeTest : public ::testing::TestWithParam<CasCode> {};

TEST_P(CodeTypeTest, FirstTwoCharactersReadAsANumber)
{
    EXPECT_EQ(PressePapier::CodeType(GetParam().tete), GetParam().code) << '"' << GetParam().tete << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Tetes, CodeTypeTest,
    ::testing::Values(CasCode{"01\r", 1}, CasCode{"02\r", 2}, CasCode{"40\r", 40}, CasCode{"99\r", 99},
                      // Only two characters count.
                      CasCode{"010\r", 1}, CasCode{"1\rabc", 1}, CasCode{"1a", 1}, CasCode{"123", 12},
                      // The way a number is read: blanks and a sign may come first.
                      CasCode{" 2\r", 2}, CasCode{"+1\r", 1}, CasCode{"-1\r", -1},
                      // No number: 0, which names no cell.
                      CasCode{"ab\r", 0}, CasCode{"a1\r", 0}, CasCode{".5", 0}, CasCode{"\r01", 0},
                      CasCode{"", 0}));

struct CasLecture {
    const char* nom;
    std::string record;
    int32_t type;   // kCelVide: no cell
    std::string texte;   // the name of a text cell, parameter 0 of a number
};

class LectureTest : public ::testing::TestWithParam<CasLecture> {};

TEST_P(LectureTest, CellKindAndText)
{
    const CasLecture& c = GetParam();
    const auto cellule = PressePapier::Lecture(c.record);
    ASSERT_EQ(cellule ? cellule->GetType() : kCelVide, c.type);
    if (c.type == kCelText) {
        EXPECT_EQ(cellule->GetNom(), c.texte);
    } else if (c.type == kCelNum) {
        EXPECT_EQ(cellule->GetTexte(0), c.texte);
        EXPECT_EQ(cellule->NbVal, 1);
        // Values come from the recalculation that follows the paste.
        EXPECT_FALSE(cellule->bCalcul);
        EXPECT_FALSE(cellule->bError);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, LectureTest,
    ::testing::Values(
        CasLecture{"Texte", "01\rabc\r", kCelText, "abc"},
        CasLecture{"Formule", "02\r=A1*2\r", kCelNum, "=A1*2"},
        // The text is taken as it stands: no number check, no rewriting.
        CasLecture{"NombreTelQuel", "02\r3.5 x\r", kCelNum, "3.5 x"},
        CasLecture{"CodeSurUnChiffre", "1\rabc\r", kCelText, "abc"},
        CasLecture{"SansDerniereFin", "01\rabc", kCelText, "abc"},
        CasLecture{"LigneManquante", "02\r", kCelNum, ""},
        CasLecture{"CodeSeul", "01", kCelText, ""},
        CasLecture{"LignesEnTrop", "01\rab\rcd\r02\r", kCelText, "ab"},
        CasLecture{"SautDeLigneGarde", "01\rab\ncd\r", kCelText, "ab\ncd"},
        CasLecture{"OctetsInvalides", "01\r\xFF" "a\xC3\r", kCelText, kRemplacement + "a" + kRemplacement},
        CasLecture{"TexteTropLong", "01\r" + std::string(300, 'x') + "\r", kCelText, std::string(255, 'x')},
        CasLecture{"CoupeEntreCaracteres", "02\r" + Repete("\xC3\xA9", 200) + "\r", kCelNum,
                   Repete("\xC3\xA9", 127)},
        CasLecture{"CodeInconnu", "99\rx\r", kCelVide, ""},
        CasLecture{"CodeZero", "00\rx\r", kCelVide, ""},
        CasLecture{"Lettres", "ab\rx\r", kCelVide, ""},
        CasLecture{"CodeNegatif", "-1\rx\r", kCelVide, ""},
        CasLecture{"Vide", "", kCelVide, ""}),
    [](const ::testing::TestParamInfo<CasLecture>& info) { return info.param.nom; });

// A record of megabytes, in lines or in one line, is read in the time
// of a short one: only the lines the cell needs are looked at.
TEST(LectureEnorme, OnlyTheNeededLinesAreRead)
{
    const size_t taille = 16u << 20;
    const std::string lignes = "02\r=B2\r" + std::string(taille, '\r');
    const std::string uneLigne = "01\r" + Repete("\xE2\x82\xAC", taille / 3);

    const auto debut = std::chrono::steady_clock::now();
    const auto nombre = PressePapier::Lecture(lignes);
    const auto texte = PressePapier::Lecture(uneLigne);
    const auto duree = std::chrono::steady_clock::now() - debut;

    ASSERT_TRUE(nombre && texte);
    EXPECT_EQ(nombre->GetTexte(0), "=B2");
    EXPECT_EQ(texte->GetNom(), Repete("\xE2\x82\xAC", 85));
    EXPECT_LT(duree, std::chrono::seconds(1));
}

struct CasTexte {
    const char* nom;
    std::string entre;
    std::string garde;
};

class TexteCelluleTest : public ::testing::TestWithParam<CasTexte> {};

TEST_P(TexteCelluleTest, ValidUtf8WithinARecord)
{
    const std::string garde = Module1::TexteCellule(GetParam().entre);
    EXPECT_EQ(garde, GetParam().garde);
    EXPECT_LE(garde.size(), Module1::kLongueurTexteCellule);
}

INSTANTIATE_TEST_SUITE_P(
    Textes, TexteCelluleTest,
    ::testing::Values(
        CasTexte{"Court", "=A1*2", "=A1*2"},
        CasTexte{"Vide", "", ""},
        CasTexte{"NulGarde", std::string("a\0b", 3), std::string("a\0b", 3)},
        CasTexte{"Juste255", std::string(255, 'a'), std::string(255, 'a')},
        CasTexte{"Ascii256", std::string(256, 'a'), std::string(255, 'a')},
        // A two-byte character across the limit goes whole.
        CasTexte{"DeuxOctets", Repete("\xC3\xA9", 128), Repete("\xC3\xA9", 127)},
        CasTexte{"QuatreOctets", std::string(253, 'a') + "\xF0\x9F\x98\x80", std::string(253, 'a')},
        CasTexte{"QuatreOctetsJuste", std::string(251, 'a') + "\xF0\x9F\x98\x80" + "b",
                 std::string(251, 'a') + "\xF0\x9F\x98\x80"},
        // One replacement for each ill-formed start.
        CasTexte{"OctetIsole", "a\xFF" "b", "a" + kRemplacement + "b"},
        CasTexte{"SuiteIsolee", "\x80\x80", kRemplacement + kRemplacement},
        CasTexte{"Tronque", "\xF0\x9F\x98" "a", kRemplacement + "a"},
        CasTexte{"TronqueEnFin", "a\xE2\x82", "a" + kRemplacement},
        CasTexte{"TropLong", "\xC0\xAF", kRemplacement + kRemplacement},
        CasTexte{"Surrogat", "\xED\xA0\x80", kRemplacement + kRemplacement + kRemplacement},
        CasTexte{"AuDelaUnicode", "\xF4\x90\x80\x80", Repete(kRemplacement, 4)},
        CasTexte{"DernierPoint", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        // A replacement that would not fit is left out, as a character would be.
        CasTexte{"RemplacementAuBord", std::string(253, 'a') + "\xFF", std::string(253, 'a')}),
    [](const ::testing::TestParamInfo<CasTexte>& info) { return info.param.nom; });

} // namespace
