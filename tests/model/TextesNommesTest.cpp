/*
 * Checks the table of named texts and the accessors built on it. One group checks the table
 * itself: its size, that its keys are distinct, how the keys split over three prefixes, and the
 * shape of its comment labels. Another checks that accessors fall back to their built-in defaults
 * with no lookup installed. Through the fixture's recording lookup, further tests show that each
 * accessor call asks once under its qualified key and that the optional argument reaches the
 * lookup. A last test sends error reports through an installed error display and checks their
 * order.
 */
#include "model/Module1.h"
#include "model/Services.h"
#include "model/TextesNommes.h"

#include <gtest/gtest.h>

#include <map>

#include <set>
#include <string>
#include <vector>

namespace {

// Installs a lookup that records its calls and answers from a small table.
class LookupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every call is recorded before it answers, so tests can check order and repeats. A
        // non-empty argument makes the lookup ignore the platform table and return the default,
        // which lets a test tell whether the argument got through.
        Services::DefinirTexteLookup([this](const std::string& nom, const std::string& defaut,
                                            const std::string& argument) {
            keys.push_back(nom);
            if (!argument.empty())
                return defaut;
            const auto found = platform.find(nom);
            return found != platform.end() ? found->second : defaut;
        });
    }
    // Clearing the lookup drops the captured fixture pointer before the fixture is destroyed, and
    // lets the tests without a fixture read plain defaults.
    void TearDown() override { Services::DefinirTexteLookup(nullptr); }

    std::vector<std::string> keys;
    // Keys missing from this map answer with the accessor's own default.
    std::map<std::string, std::string> platform;
};

} // namespace

TEST(TextesNommesTest, TableHoldsSeventyFiveDistinctKeysInThreeGroups)
{
    ASSERT_EQ(kNbTextesNommes, 75);
    std::set<std::string> keys;
    int module1 = 0, fenetre = 0, menu = 0, empty = 0;
    for (int i = 0; i < kNbTextesNommes; ++i) {
        const std::string key = kTextesNommes[i].nom;
        keys.insert(key);
        // rfind with start 0 only matches at position 0, so this is a prefix test; 37 + 12 + 26 =
        // 75 means every key carries exactly one of the three prefixes.
        module1 += key.rfind("Module1.", 0) == 0;
        fenetre += key.rfind("TextFenetre.", 0) == 0;
        menu += key.rfind("mMenu.", 0) == 0;
        // Ten entries have an empty default, such as the one behind mMenu::mCellules below.
        empty += std::string(kTextesNommes[i].defaut).empty();
    }
    EXPECT_EQ(keys.size(), 75u);
    EXPECT_EQ(module1, 37);
    EXPECT_EQ(fenetre, 12);
    EXPECT_EQ(menu, 26);
    EXPECT_EQ(empty, 10);
}

TEST(TextesNommesTest, DefaultsStandWithoutPlatformText)
{
    EXPECT_EQ(mMenu::mFichier(), "Fichier");
    EXPECT_EQ(mMenu::mCellules(), "");
    EXPECT_EQ(Module1::kErreur(), "erreur");
    EXPECT_EQ(TextFenetre::HauteurRangees(), "Hauteur des rangées");
    EXPECT_EQ(TextFenetre::Colorisees(), "Colorisées");
    EXPECT_EQ(Module1::Erreur05(), "Une erreur s'est produite.");
}

TEST(TextesNommesTest, LabelsHoldAtMostOneCommaWithNonEmptyParts)
{
    for (int i = 0; i < kNbTextesNommes; ++i) {
        const std::string key = kTextesNommes[i].nom;
        // Only comment labels are checked, whichever case their key uses for the word.
        if (key.find(".Comment") == std::string::npos && key.find(".comment") == std::string::npos)
            continue;
        const std::string text = kTextesNommes[i].defaut;
        const auto comma = text.find(',');
        if (comma == std::string::npos)
            continue;
        // The comma must be the only one, and there must be text on both sides: "a,b" passes
        // (comma at 1, 1 > 0 and 2 < 3), while "a," fails because 2 is not below 2.
        EXPECT_EQ(text.find(',', comma + 1), std::string::npos) << key;
        EXPECT_GT(comma, 0u) << key;
        EXPECT_LT(comma + 1, text.size()) << key;
    }
}

TEST_F(LookupFixture, EachReadAsksTheLookupWithItsQualifiedName)
{
    // Reading the same text twice asks the lookup twice, so no accessor caches its answer.
    Module1::comment12();
    Module1::comment12();
    mMenu::mEnX();
    EXPECT_EQ(keys, (std::vector<std::string>{"Module1.comment12", "Module1.comment12", "mMenu.mEnX"}));
}

TEST_F(LookupFixture, EqualDefaultsStaySeparateKeys)
{
    // Only TextFenetre.Annuler is overridden; bAnnuler and mAnnuler share its default "Annuler"
    // but are separate keys, so they keep that default.
    platform["TextFenetre.Annuler"] = "Cancel";
    platform["Module1.Comment09"] = "Y end";
    EXPECT_EQ(TextFenetre::Annuler(), "Cancel");
    EXPECT_EQ(Module1::bAnnuler(), "Annuler");
    EXPECT_EQ(mMenu::mAnnuler(), "Annuler");
    EXPECT_EQ(Module1::Comment09(), "Y end");
    EXPECT_EQ(Module1::Comment06(), "y");
}

TEST_F(LookupFixture, ArgumentReachesTheLookupUnchanged)
{
    platform["mMenu.mFichier"] = "File";
    EXPECT_EQ(mMenu::mFichier(), "File");
    // The platform text exists, yet the fixture's lookup returns the default once it sees a
    // non-empty argument, which proves "x" arrived unchanged.
    EXPECT_EQ(mMenu::mFichier("x"), "Fichier");
}

TEST(AfficheErreurTest, ReportsGoToTheInstalledErrorWindowInOrder)
{
    std::vector<std::string> shown;
    // The display captures shown by reference, so it is removed at 116 before shown goes out of
    // scope.
    Services::DefinirAfficheurErreur([&](const std::string& message) { shown.push_back(message); });
    Module1::AfficheErreur(Module1::Erreur01());
    Module1::AfficheErreur(Module1::Erreur05());
    Services::DefinirAfficheurErreur(nullptr);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "La version de Tridalo en votre possession est trop ancienne pour lire ce fichier",
                         "Une erreur s'est produite."}));
    Module1::AfficheErreur("nobody listens");   // no window installed: nothing happens
}
