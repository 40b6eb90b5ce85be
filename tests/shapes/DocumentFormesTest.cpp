// Documents holding shapes: every cell kind through a save and a reading, and
// the upgrade of older shape records decided by the document's version.
#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/CTableau.h"
#include "model/Module1.h"
#include "model/RegistreCellules.h"
#include "model/Services.h"
#include "shapes/CCelCube.h"
#include "shapes/CCelCyl.h"
#include "shapes/CCelLigne.h"
#include "shapes/CCelPlanX.h"
#include "shapes/CCelPlanY.h"
#include "shapes/CCelPlanZ.h"
#include "shapes/CCelPt.h"
#include "shapes/Formes.h"

#include "tests/support/ErreursEnregistrees.h"
#include "tests/support/Octets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <typeinfo>
#include <vector>

namespace {

// The static initialiser runs EnregistrerFormes once, on the first call, so the shape kinds are
// registered before the registry is asked to build one.
std::shared_ptr<CCellule> Creer(int64_t type)
{
    static const bool enregistre = (EnregistrerFormes(), true);
    (void)enregistre;
    return RegistreCellules::Creer(type);
}

using DocumentFormesTest = ErreursEnregistrees;

// These are the nine cell kinds tested: text and number cells, then the seven shapes.
const int32_t kTousLesTypes[9] = {kCelText, kCelNum, kCelPt, kCelLigne, kCelPlanX,
                                  kCelPlanY, kCelPlanZ, kCelCube, kCelCyl};

// Maps each type code to the class the registry should build. Any code not listed falls to
// CCelCyl, so only the nine codes above give a meaningful answer.
const std::type_info& Classe(int32_t type)
{
    switch (type) {
    case kCelText: return typeid(CCelText);
    case kCelNum: return typeid(CCelNum);
    case kCelPt: return typeid(CCelPt);
    case kCelLigne: return typeid(CCelLigne);
    case kCelPlanX: return typeid(CCelPlanX);
    case kCelPlanY: return typeid(CCelPlanY);
    case kCelPlanZ: return typeid(CCelPlanZ);
    case kCelCube: return typeid(CCelCube);
    default: return typeid(CCelCyl);
    }
}

} // namespace

TEST_F(DocumentFormesTest, NewPointIsWrittenAsItsPlainRecord)
{
    CTableau tableau;
    tableau.InitTableau(1, 1, 20, 80);
    tableau.SetData(0, 0, Creer(kCelPt));
    std::ostringstream out;
    ASSERT_TRUE(tableau.SaveTableau(out));

    // The record starts with version -210, then the four sizes given to InitTableau, then the type
    // twice. After that come the value count 7 (four point values plus three colour values), the
    // empty name, one text/value pair per slot, and the options.
    const std::string expected = Octets()
                                     .Int32(-210)
                                     .Int32(1)
                                     .Int32(1)
                                     .Int32(20)
                                     .Int32(80)
                                     .Int32(kCelPt)
                                     .Int32(kCelPt)
                                     .Int32(7)
                                     .Texte("")
                                     .Pair("0", 0)
                                     .Pair("0", 0)
                                     .Pair("0", 0)
                                     .Pair("3", 0)
                                     .Pair(Services::NombreEnTexte(0.98), 0)
                                     .Pair(Services::NombreEnTexte(0.97), 0)
                                     .Pair(Services::NombreEnTexte(0.72), 0)
                                     .Options(1, 1, 1, 1, 1)
                                     .s;
    EXPECT_EQ(out.str(), expected);
}

TEST_F(DocumentFormesTest, EveryCellKindSavesAndReadsBack)
{
    CTableau source;
    source.InitTableau(3, 3, 20, 80);
    for (int k = 0; k < 9; ++k) {
        auto cellule = Creer(kTousLesTypes[k]);
        ASSERT_NE(cellule, nullptr) << kTousLesTypes[k];
        // Shapes get a numbered name, and the text and number cells get a fixed text, so each
        // cell's name can be told apart after reading.
        cellule->SetNom(cellule->EstForme() ? "forme n°" + std::to_string(k) : "Texte à lire");
        for (int64_t i = 0; i < cellule->NbVal; ++i) {
            cellule->SetTexte("=A" + std::to_string(k + 1) + "+" + std::to_string(i), i);
            // Each value is unique to its cell and slot: for k = 3, slot i holds 300 + i + 0.25. A
            // value read into the wrong cell or slot therefore shows.
            cellule->SetValNum(k * 100.0 + static_cast<double>(i) + 0.25, i);
        }
        // bCalcul is set before saving so the test can show it is not carried through the file:
        // the reader leaves it false.
        cellule->bCalcul = true;
        source.SetData(k / 3, k % 3, cellule);
    }
    source.Modif = true;
    std::ostringstream out;
    ASSERT_TRUE(source.SaveTableau(out));
    // A successful save clears the modified flag.
    EXPECT_FALSE(source.Modif);

    CTableau lu;
    ASSERT_EQ(lu.ReadTableau(out.str()), CTableau::Lecture::Complete);
    // messages comes from the ErreursEnregistrees fixture; it must stay empty, so reading reports
    // nothing.
    EXPECT_TRUE(messages.empty());
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(kTousLesTypes[k]);
        const auto attendu = source.Data(k / 3, k % 3);
        const auto cellule = lu.Data(k / 3, k % 3);
        ASSERT_NE(cellule, nullptr);
        const CCellule& c = *cellule;
        // typeid of the reference gives the dynamic class, so this checks that the registry built
        // the concrete kind, not merely a CCellule.
        EXPECT_EQ(typeid(c), Classe(kTousLesTypes[k]));
        EXPECT_EQ(cellule->Type, kTousLesTypes[k]);
        EXPECT_EQ(cellule->NbVal, attendu->NbVal);
        EXPECT_EQ(cellule->Nom, attendu->Nom);
        EXPECT_EQ(cellule->Texte, attendu->Texte);
        EXPECT_EQ(cellule->ValNum, attendu->ValNum);
        // Labels are not stored: they come from the constructor.
        EXPECT_EQ(cellule->Commentaire, Creer(kTousLesTypes[k])->Commentaire);
        EXPECT_FALSE(cellule->bCalcul);
        EXPECT_FALSE(cellule->bError);
    }

    std::ostringstream encore;
    ASSERT_TRUE(lu.SaveTableau(encore));
    // Saving what was read produces exactly the same bytes, so a save/read round trip loses or
    // changes nothing.
    EXPECT_EQ(encore.str(), out.str());
}

namespace {

// A shape class with its older-format count and the values the upgrade adds
// before the colour.
struct FormeAncienne {
    const char* nom;
    int32_t type;
    int32_t nbAncien;
    std::vector<double> ajoutees;
};

struct VersionFormes {
    const char* nom;
    int64_t premier;   // first value of the file; a positive one is the row count
    // True when reading must grow the record to the current count.
    bool miseAJour;
};

class DocumentFormesUpgradeTest
    : public DocumentFormesTest,
      public ::testing::WithParamInterface<std::tuple<FormeAncienne, VersionFormes>> {};

// The current count is nbAncien plus the added values plus three colour values. For example, the
// line has 6 + 1 + 3 = 10 and the cylinder 8 + 1 + 3 = 12. The added 1 and 12 are the
// constructor's defaults, shown with no conversion.
const FormeAncienne kFormesAnciennes[] = {
    {"Point", kCelPt, 4, {}},          {"Line", kCelLigne, 6, {1}},  {"PlaneX", kCelPlanX, 8, {}},
    {"PlaneY", kCelPlanY, 8, {}},     {"PlaneZ", kCelPlanZ, 8, {}}, {"Box", kCelCube, 9, {}},
    {"Cylinder", kCelCyl, 8, {12}},
};

// Versions -299 and -210 are read as written. Version -209, zero, and a headerless file are
// upgraded.
const VersionFormes kVersionsFormes[] = {
    {"Minus299", -299, false}, {"Current", -210, false}, {"Minus209", -209, true},
    {"Zero", 0, true},         {"Headerless3Rows", 3, true},
};

} // namespace

// The shape in the last slot of a 3 x 2 document carries only the parameters
// of the older format.
TEST_P(DocumentFormesUpgradeTest, OlderVersionsUpgradeShortRecords)
{
    const auto& [forme, version] = GetParam();
    Octets fichier;
    fichier.Int32(version.premier);
    // A first value below 1 is a version, so the row count 3 follows it. A positive first value is
    // already the row count.
    if (version.premier < 1)
        fichier.Int32(3);
    // Next come the 2 columns and the two further sizes, which are always 20 and 80.
    fichier.Int32(2).Int32(20).Int32(80);
    // Five empty cells fill the slots before the last one of the 3 x 2 grid.
    for (int i = 0; i < 5; ++i)
        fichier.Int32(kCelVide);
    fichier.Int32(forme.type).Int32(forme.type).Int32(forme.nbAncien).Texte("ancien");
    for (int32_t i = 0; i < forme.nbAncien; ++i)
        fichier.Pair("=" + std::to_string(i), 50.0 + i);
    fichier.Options(1, 1, 1, 1, 1);

    CTableau tableau;
    ASSERT_EQ(tableau.ReadTableau(fichier.s), CTableau::Lecture::Complete);
    EXPECT_TRUE(messages.empty());
    // The version global holds the first value as read, so a headerless file leaves its row count,
    // 3, there.
    EXPECT_EQ(Module1::VersionFichier, version.premier);
    // Row 2, column 1 is the last slot of the 3 x 2 grid.
    const auto cellule = tableau.Data(2, 1);
    ASSERT_NE(cellule, nullptr);
    const auto neuve = Creer(forme.type);

    EXPECT_EQ(cellule->Type, forme.type);
    EXPECT_EQ(cellule->Nom, "ancien");
    EXPECT_EQ(cellule->NbVal, version.miseAJour ? neuve->NbVal : forme.nbAncien);
    for (int32_t i = 0; i < forme.nbAncien; ++i) {
        EXPECT_EQ(cellule->GetTexte(i), "=" + std::to_string(i)) << i;
        EXPECT_EQ(cellule->GetValNum(i), 50.0 + i) << i;
    }
    // From the older count on: the defaults when upgraded, the constructor's
    // texts with no value otherwise.
    std::vector<double> valeurs = forme.ajoutees;
    valeurs.insert(valeurs.end(), {neuve->kRed, neuve->kGreen, neuve->kBlue});
    for (int32_t i = forme.nbAncien; i < neuve->NbVal; ++i) {
        const size_t j = static_cast<size_t>(i - forme.nbAncien);
        EXPECT_EQ(cellule->GetTexte(i), neuve->GetTexte(i)) << i;
        // For an upgraded cylinder, slot 8 gets 12 and slots 9 to 11 get the default colour.
        // Without the upgrade, every slot past the old count holds 0.
        EXPECT_EQ(cellule->GetValNum(i), version.miseAJour ? valeurs[j] : 0.0) << i;
    }
    EXPECT_EQ(cellule->Commentaire, neuve->Commentaire);
}

INSTANTIATE_TEST_SUITE_P(Versions, DocumentFormesUpgradeTest,
                         ::testing::Combine(::testing::ValuesIn(kFormesAnciennes),
                                            ::testing::ValuesIn(kVersionsFormes)),
                         [](const auto& info) {
                             // Names join the shape and the version, for example CylinderMinus209.
                             return std::string(std::get<0>(info.param).nom) + std::get<1>(info.param).nom;
                         });
