/*
 * Tests the text helpers of Module1: whether ValideNombre and ValideEntier accept a text and what
 * each leaves in its argument, the ASCII bounds of EstLettre and EstChiffre, and how TexteEnDouble
 * reads comma-decimal text. Parameterized suites take their cases from tables of input, expected
 * answer and expected text.
 */
#include "model/Module1.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

struct Verification {
    const char* texte;
    bool valide;
    // The text expected in the argument after the call. Invalid entries expect it unchanged.
    const char* apres;
};

// Lets gtest print a failing case as its quoted input.
std::ostream& operator<<(std::ostream& os, const Verification& v)
{
    return os << '"' << v.texte << '"';
}

class ValideNombreTest : public ::testing::TestWithParam<Verification> {};

TEST_P(ValideNombreTest, AnswerAndCanonicalText)
{
    const Verification& v = GetParam();
    std::string texte = v.texte;
    EXPECT_EQ(Module1::ValideNombre(texte), v.valide);
    EXPECT_EQ(texte, v.apres);
}

// Valid texts lose every blank and get a comma for a point. A leading "+-" or "++" passes, but
// "-+" and "--" fail.
INSTANTIATE_TEST_SUITE_P(Textes, ValideNombreTest, ::testing::Values(
    Verification{" -1 234,5 ", true, "-1234,5"},
    Verification{"1.5", true, "1,5"},
    Verification{"+-5", true, "+-5"},
    Verification{"++5", true, "++5"},
    Verification{"- 5", true, "-5"},
    Verification{",", true, ","},
    Verification{"", true, ""},
    Verification{"5-", false, "5-"},
    Verification{"-+5", false, "-+5"},
    Verification{"--5", false, "--5"},
    Verification{",-5", false, ",-5"},
    Verification{"1,2,3", false, "1,2,3"},
    Verification{"1.2,3", false, "1.2,3"},
    Verification{"12a", false, "12a"},
    Verification{"1e3", false, "1e3"},
    Verification{"1\t2", false, "1\t2"}));

class ValideEntierTest : public ::testing::TestWithParam<Verification> {};

TEST_P(ValideEntierTest, AnswerAndTextWithoutBlanks)
{
    const Verification& v = GetParam();
    std::string texte = v.texte;
    EXPECT_EQ(Module1::ValideEntier(texte), v.valide);
    EXPECT_EQ(texte, v.apres);
}

// Only digits and blanks pass. A sign or a separator fails and leaves the text as given.
INSTANTIATE_TEST_SUITE_P(Textes, ValideEntierTest, ::testing::Values(
    Verification{" 80 ", true, "80"},
    Verification{"1 0", true, "10"},
    Verification{"", true, ""},
    Verification{"-80", false, "-80"},
    Verification{"+80", false, "+80"},
    Verification{"8.0", false, "8.0"},
    Verification{"8,0", false, "8,0"}));

TEST(Module1TextTest, LetterAndDigitBoundsAreInclusiveAndAsciiOnly)
{
    for (const char* lettre : {"a", "m", "z", "A", "Z"})
        EXPECT_TRUE(Module1::EstLettre(lettre)) << lettre;
    // The characters just outside each range, and a multibyte sequence, must be rejected.
    for (const char* autre : {"", "`", "{", "@", "[", "0", " ", "\xC3\xA9"})
        EXPECT_FALSE(Module1::EstLettre(autre)) << autre;
    for (const char* chiffre : {"0", "5", "9"})
        EXPECT_TRUE(Module1::EstChiffre(chiffre)) << chiffre;
    for (const char* autre : {"", "/", ":", "a", " ", "\xD9\xA3"})
        EXPECT_FALSE(Module1::EstChiffre(autre)) << autre;
}

struct Conversion {
    std::string texte;
    double valeur;
};

TEST(Module1TextTest, TexteEnDoubleReadsTheCanonicalForm)
{
    // An empty side of the comma reads as zero. Overflow gives HUGE_VAL and underflow gives 0.
    // Extra digits round to the nearest double, so 0,3000…1 equals 0.3.
    const Conversion cas[] = {
        {"1,5", 1.5},
        {"-1234,5", -1234.5},
        {"+-5", -5.0},
        {"0,1", 0.1},
        {"7,", 7.0},
        {",25", 0.25},
        {",", 0.0},
        {"", 0.0},
        {"1" + std::string(400, '0'), HUGE_VAL},
        {"0," + std::string(400, '0') + "1", 0.0},
        {"0,30000000000000000000000000000000001", 0.3},
    };
    for (const Conversion& c : cas)
        EXPECT_EQ(Module1::TexteEnDouble(c.texte), c.valeur) << c.texte;
}

TEST(Module1TextTest, TexteEnDoubleIgnoresTheProcessLocale)
{
    // The name is copied because a later setlocale call may overwrite the returned string. It is
    // restored at the end for the tests that follow.
    const std::string ancienne = std::setlocale(LC_ALL, nullptr);
    const char* locale = std::setlocale(LC_ALL, "fr_FR.UTF-8");
    // If neither locale exists, the checks run in the current one.
    if (!locale)
        locale = std::setlocale(LC_ALL, "C.UTF-8");
    EXPECT_EQ(Module1::TexteEnDouble("1,5"), 1.5) << (locale ? locale : "C");
    EXPECT_EQ(Module1::TexteEnDouble("-0,25"), -0.25);
    std::setlocale(LC_ALL, ancienne.c_str());
}

} // namespace
