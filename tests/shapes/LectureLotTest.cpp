// A document reading creates its cells as copies of one constructed cell per
// code: each must still be what a cell constructed and read alone would be,
// under the named texts and number texts in force at that reading.
#include "model/CTableau.h"
#include "model/FluxBinaire.h"
#include "model/RegistreCellules.h"
#include "model/Services.h"

#include "tests/support/ErreursEnregistrees.h"
#include "tests/support/Octets.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

namespace {

const int32_t kTypes[] = {kCelText, kCelNum, kCelPt, kCelLigne, kCelPlanX, kCelPlanY, kCelPlanZ, kCelCube, kCelCyl};

class LectureLotTest : public ErreursEnregistrees {
protected:
    void SetUp() override
    {
        ErreursEnregistrees::SetUp();
        Services::DefinirTexteLookup([this](const std::string&, const std::string& defaut, const std::string&) {
            ++lookups;
            return traduction + defaut;
        });
        Services::DefinirNombreEnTexte([this](double v) { return traduction + std::to_string(v); });
    }
    void TearDown() override
    {
        Services::DefinirTexteLookup(nullptr);
        Services::DefinirNombreEnTexte(nullptr);
        ErreursEnregistrees::TearDown();
    }

    // One record of type carrying count parameters.
    static std::string Record(int32_t type, int32_t count, int rang)
    {
        Octets o;
        o.Int32(type).Int32(count).Texte("n" + std::to_string(rang));
        for (int32_t i = 0; i < count; ++i)
            o.Pair("=" + std::to_string(rang + i), rang + i);
        return o.s;
    }

    // Every kind twice in a row: with no parameter, then with one, so that
    // most texts are the constructor's defaults.
    struct Document {
        std::string octets;
        std::vector<std::string> records;
    };
    static Document Tous(int64_t version)
    {
        Document d;
        const int64_t n = 2 * static_cast<int64_t>(std::size(kTypes));
        Octets o;
        o.Int32(version).Int32(1).Int32(n).Int32(20).Int32(80);
        for (int64_t c = 0; c < n; ++c) {
            const int32_t type = kTypes[c / 2];
            const int32_t count = type == kCelText ? 0 : static_cast<int32_t>(c % 2);
            d.records.push_back(Record(type, count, static_cast<int>(c)));
            o.Int32(type);
            o.s += d.records.back();
        }
        o.Options(1, 1, 1, 1, 1);
        d.octets = o.s;
        return d;
    }

    static void ExpectMemeCellule(const CCellule& lue, const CCellule& seule, int64_t c)
    {
        EXPECT_EQ(typeid(lue), typeid(seule)) << c;
        EXPECT_EQ(lue.Type, seule.Type) << c;
        EXPECT_EQ(lue.NbVal, seule.NbVal) << c;
        EXPECT_EQ(lue.Nom, seule.Nom) << c;
        EXPECT_EQ(lue.Texte, seule.Texte) << c;
        EXPECT_EQ(lue.ValNum, seule.ValNum) << c;
        EXPECT_EQ(lue.Commentaire, seule.Commentaire) << c;
        EXPECT_EQ(lue.bCalcul, seule.bCalcul) << c;
        EXPECT_EQ(lue.bError, seule.bError) << c;
        EXPECT_EQ(lue.bAffTrait, seule.bAffTrait) << c;
    }

    std::string traduction = "A:";
    int lookups = 0;
};

class LectureLotVersionTest : public LectureLotTest, public ::testing::WithParamInterface<int64_t> {};

TEST_P(LectureLotVersionTest, EachCellIsTheCellConstructedAndReadAlone)
{
    const Document d = Tous(GetParam());
    CTableau tableau;
    ASSERT_EQ(tableau.ReadTableau(d.octets), CTableau::Lecture::Complete);
    for (size_t c = 0; c < d.records.size(); ++c) {
        const int32_t type = kTypes[c / 2];
        auto seule = RegistreCellules::Creer(type);
        CFluxLecture flux(d.records[c]);
        ASSERT_TRUE(seule->Read(flux));
        const auto lue = tableau.Data(0, static_cast<int64_t>(c));
        ASSERT_NE(lue, nullptr) << c;
        ExpectMemeCellule(*lue, *seule, static_cast<int64_t>(c));
    }
}

// The current format, and an older one whose shapes get their defaults again.
INSTANTIATE_TEST_SUITE_P(Versions, LectureLotVersionTest, ::testing::Values(-210, -209));

// The copies share their model's compiled forms: a text the record changes
// must be evaluated as read, a default text as the default.
TEST_F(LectureLotTest, RecalculationEvaluatesTheTextsRead)
{
    Services::DefinirNombreEnTexte(nullptr);
    const int32_t kFormes[] = {kCelPt, kCelCube, kCelCyl};
    Octets o;
    o.Entete(1, 6);
    for (int c = 0; c < 6; ++c) {
        const int32_t type = kFormes[c / 2];
        auto neuve = RegistreCellules::Creer(type);
        // Every slot carries the default texts; the second of each pair changes its first.
        if (c % 2 == 1)
            neuve->SetTexte("=" + std::to_string(c), 0);
        o.Int32(type).Int32(type).Int32(neuve->NbVal).Texte("");
        for (int64_t i = 0; i < neuve->NbVal; ++i)
            o.Pair(neuve->GetTexte(i), 0.0);
    }
    o.Options(1, 1, 1, 1, 1);
    CTableau tableau;
    ASSERT_EQ(tableau.ReadTableau(o.s), CTableau::Lecture::Complete);
    tableau.Calcul();
    for (int c = 0; c < 6; ++c) {
        const auto cellule = tableau.Data(0, c);
        EXPECT_TRUE(cellule->bCalcul) << c;
        EXPECT_EQ(cellule->GetValNum(0), c % 2 == 1 ? static_cast<double>(c) : 0.0) << c;
        EXPECT_EQ(cellule->GetValNum(cellule->NbVal - 3), cellule->kRed) << c;
        EXPECT_EQ(cellule->GetValNum(cellule->NbVal - 1), cellule->kBlue) << c;
    }
}

TEST_F(LectureLotTest, CellsOfOneReadingShareNothing)
{
    const Document d = Tous(-210);
    CTableau tableau;
    ASSERT_EQ(tableau.ReadTableau(d.octets), CTableau::Lecture::Complete);
    // Slots 14 and 15 are both boxes.
    const auto premiere = tableau.Data(0, 14);
    const auto seconde = tableau.Data(0, 15);
    ASSERT_EQ(premiere->Type, kCelCube);
    const auto commentaires = seconde->Commentaire;
    const auto textes = seconde->Texte;
    premiere->Commentaire[0] = "change";
    premiere->Texte[8] = "change";
    EXPECT_EQ(seconde->Commentaire, commentaires);
    EXPECT_EQ(seconde->Texte, textes);
}

TEST_F(LectureLotTest, NextReadingTakesTheTranslationLoadedSince)
{
    const Document d = Tous(-210);
    for (int32_t type : kTypes)
        RegistreCellules::Creer(type);
    const int parClasse = lookups;
    lookups = 0;
    CTableau avant;
    ASSERT_EQ(avant.ReadTableau(d.octets), CTableau::Lecture::Complete);
    // Two cells of each class, the labels looked up for one.
    EXPECT_EQ(lookups, parClasse);
    traduction = "B:";
    CTableau apres;
    ASSERT_EQ(apres.ReadTableau(d.octets), CTableau::Lecture::Complete);
    for (int64_t c = 0; c < static_cast<int64_t>(d.records.size()); ++c) {
        const auto cellule = apres.Data(0, c);
        auto neuve = RegistreCellules::Creer(cellule->Type);
        EXPECT_EQ(cellule->Commentaire, neuve->Commentaire) << c;
        for (int64_t i = 1; i < cellule->NbVal; ++i)
            EXPECT_EQ(cellule->GetTexte(i), neuve->GetTexte(i)) << c << " " << i;
    }
    // The box's first label and its red default text, as the translation gives them.
    EXPECT_EQ(apres.Data(0, 15)->Commentaire[0].substr(0, 2), "B:");
    EXPECT_EQ(apres.Data(0, 15)->GetTexte(9).substr(0, 2), "B:");
    EXPECT_EQ(avant.Data(0, 15)->Commentaire[0].substr(0, 2), "A:");
}

} // namespace
