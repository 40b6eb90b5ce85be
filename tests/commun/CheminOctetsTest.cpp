// File names are bytes: whatever they hold comes back byte for byte, and
// what is valid UTF-8 reads as the text it is.
#include "commun/CheminOctets.h"

#include <QDir>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct CasOctets {
    const char* name;
    std::string octets;
    bool utf8;   // decodes as UTF-8 does
};
// Printing only the name keeps gtest from dumping the raw, possibly invalid bytes when a case
// fails.
void PrintTo(const CasOctets& c, std::ostream* os) { *os << c.name; }

class CheminOctetsTest : public ::testing::TestWithParam<CasOctets> {};

} // namespace

TEST_P(CheminOctetsTest, BytesComeBackAndValidUtf8ReadsAsText)
{
    const QByteArray octets = QByteArray::fromStdString(GetParam().octets);
    const QString texte = CheminOctets::EnTexte(octets);
    // Every case, valid or not, must survive EnTexte followed by EnOctets unchanged.
    EXPECT_EQ(CheminOctets::EnOctets(texte), octets);
    if (GetParam().utf8) {
        EXPECT_EQ(texte, QString::fromUtf8(octets));
    } else {
        // Plain UTF-8 would turn these bytes into replacement characters, so this check proves the
        // case really needs the byte-keeping path. Affiche must then show the same replacement
        // characters that plain decoding gives.
        EXPECT_NE(CheminOctets::EnOctets(QString::fromUtf8(octets)), octets) << "the case should lose bytes in UTF-8";
        EXPECT_EQ(CheminOctets::Affiche(texte), QString::fromUtf8(octets));
    }
}

// Three valid names come first, then one case for each way bytes can fail to decode, including a
// sequence cut at the end of the name.
INSTANTIATE_TEST_SUITE_P(
    Noms, CheminOctetsTest,
    ::testing::Values(CasOctets{"Ascii", "/tmp/doc.trd", true},
                      CasOctets{"Accents", "/tmp/\xc3\xa9t\xc3\xa9.trd", true},
                      CasOctets{"FourByteCharacter", "\xf0\x9f\x98\x80.trd", true},
                      CasOctets{"InvalidBytes", "octets-\xff\xfe.trd", false},
                      CasOctets{"Latin1Accent", "caf\xe9.trd", false},
                      CasOctets{"EncodedSurrogate", "\xed\xa0\x80.trd", false},
                      CasOctets{"Overlong", "\xc0\xaf.trd", false},
                      CasOctets{"BeyondUnicode", "\xf4\x90\x80\x80.trd", false},
                      CasOctets{"CutSequence", "fin\xe2\x82", false},
                      CasOctets{"LoneContinuation", "\x80\xbf", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A lone surrogate that no decoding gave is no byte: it is written as U+FFFD.
TEST(CheminOctetsTexteTest, OtherLoneSurrogatesWriteAsReplacement)
{
    const QString texte = QString(QChar(0xD800)) + "a" + QChar(0xDC41);
    // Each lone surrogate becomes the three bytes of U+FFFD on its own, and the a between them is
    // kept.
    EXPECT_EQ(CheminOctets::EnOctets(texte), QByteArray("\xef\xbf\xbd" "a" "\xef\xbf\xbd"));
}

TEST(CheminOctetsTexteTest, ArgumentsAfterTheProgramKeepTheirBytes)
{
    char programme[] = "tridalo";
    char premier[] = "octets-\xff\xfe.trd";
    char second[] = "\xc3\xa9t\xc3\xa9.trd";
    char* argv[] = {programme, premier, second, nullptr};
    // argc is 3 with argv[0] the program, so only the two arguments after it come back, in order.
    const QStringList arguments = CheminOctets::Arguments(3, argv);
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(CheminOctets::EnOctets(arguments[0]), QByteArray(premier));
    EXPECT_EQ(arguments[1], QString::fromUtf8(second));
}

TEST(CheminOctetsTexteTest, AbsolutePathKeepsTheBytesAndShowsItsName)
{
    const QString relatif = CheminOctets::EnTexte("sous/./autre/../octets-\xff\xfe.trd");
    const QString absolu = CheminOctets::Absolu(relatif);
    // Absolu resolves . and .. against the current folder, so sous/./autre/../name becomes the
    // current folder + /sous/name, with the two undecodable bytes still in place.
    EXPECT_EQ(CheminOctets::EnOctets(absolu), QFile::encodeName(QDir::currentPath()) + "/sous/octets-\xff\xfe.trd");
    // NomAffiche keeps only the last component and shows each of the two invalid bytes as one
    // U+FFFD.
    EXPECT_EQ(CheminOctets::NomAffiche(absolu), QString::fromUtf8("octets-\xef\xbf\xbd\xef\xbf\xbd.trd"));
}
