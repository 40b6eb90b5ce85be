/*
 * Checks the bytes CCellule::Write produces through CFluxEcriture and how Read through
 * CFluxLecture takes them back. A record holds the type code and parameter count as little-endian
 * 32-bit integers and the name as a length byte and its bytes, then for each parameter the entered
 * text the same way and the value as 8 bytes. Expected records come from the Octets helper rather
 * than from the writer. Refused records must fail the stream and leave the cell's arrays at their
 * capacity.
 */
#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/FluxBinaire.h"
#include "model/RegistreCellules.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Expected bytes built by hand, little-endian, independently of the writer.
struct Octets {
    std::string s;
    Octets& Int32(int32_t v)
    {
        // Through uint32_t the shifts are unsigned, so -1 gives four 0xFF bytes.
        const auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((u >> (8 * i)) & 0xFF);
        return *this;
    }
    Octets& Brut(const std::string& bytes)
    {
        s += bytes;
        return *this;
    }
    Octets& Texte(const std::string& t)
    {
        // Only texts of at most 255 bytes fit the length byte; the helpers here pass short ones.
        s += static_cast<char>(static_cast<unsigned char>(t.size()));
        s += t;
        return *this;
    }
};

std::string Ecrire(const CCellule& cellule)
{
    std::ostringstream out;
    CFluxEcriture flux(out);
    cellule.Write(flux);
    // A record only counts if Write left the stream without a failure.
    EXPECT_FALSE(flux.Echec());
    return out.str();
}

std::shared_ptr<CCellule> Nombre(const std::string& texte, double valeur, const std::string& nom = "")
{
    auto cellule = RegistreCellules::Creer(kCelNum);
    cellule->SetTexte(texte, 0);
    cellule->SetValNum(valeur, 0);
    cellule->SetNom(nom);
    return cellule;
}

std::string Repete(const std::string& s, size_t n)
{
    std::string r;
    for (size_t i = 0; i < n; ++i)
        r += s;
    return r;
}

// n pairs of the same entered text and a zero value.
std::string Paire(const std::string& texte, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += Octets().Texte(texte).Brut(std::string(8, '\0')).s;
    return s;
}

} // namespace

TEST(CelluleRecordTest, NumberCellIsTwentyExactBytes)
{
    const std::string record = Ecrire(*Nombre("=2", 2.0));
    // 2.0 is 0x4000000000000000.
    const std::string expected = Octets()
                                     .Int32(2)
                                     .Int32(1)
                                     .Texte("")
                                     .Texte("=2")
                                     .Brut(std::string("\0\0\0\0\0\0\0\x40", 8))
                                     .s;
    // 4 type + 4 count + 1 empty name + 3 for "=2" + 8 value = 20.
    EXPECT_EQ(record.size(), 20u);
    EXPECT_EQ(record, expected);
}

TEST(CelluleRecordTest, TextCellWritesNoParameters)
{
    auto text = RegistreCellules::Creer(kCelText);
    text->SetNom("Côté été");
    EXPECT_EQ(Ecrire(*text), Octets().Int32(1).Int32(0).Texte("Côté été").s);
}

TEST(CelluleRecordTest, ReadGivesBackRecordAndClearsFlags)
{
    // \xFF is not valid UTF-8, yet the reader must give back the entered text byte for byte.
    auto source = Nombre(std::string("=A1\xFF*2"), -3.25, "Œuvre à part");
    source->bCalcul = true;
    source->bError = true;
    const std::string record = Ecrire(*source);

    auto lu = RegistreCellules::Creer(kCelNum);
    // Commentaire is not part of the record, so the label set before Read must survive it, while
    // both flags set here must be cleared.
    lu->Commentaire[0] = "label from the constructor";
    lu->bCalcul = true;
    lu->bError = true;
    CFluxLecture flux(record);
    ASSERT_TRUE(lu->Read(flux));
    // Read used every byte of the record.
    EXPECT_EQ(flux.Restant(), 0u);
    EXPECT_EQ(lu->Type, kCelNum);
    EXPECT_EQ(lu->NbVal, 1);
    EXPECT_EQ(lu->Nom, "Œuvre à part");
    EXPECT_EQ(lu->Texte[0], std::string("=A1\xFF*2"));
    EXPECT_EQ(lu->ValNum[0], -3.25);
    EXPECT_EQ(lu->Commentaire[0], "label from the constructor");
    EXPECT_FALSE(lu->bCalcul);
    EXPECT_FALSE(lu->bError);
}

// A text that does not fit the length byte is cut before a whole UTF-8
// character, and the record around it stays readable.
struct TexteLong {
    const char* name;
    std::string texte;
    size_t longueurEcrite;
};

class CelluleTexteLongTest : public ::testing::TestWithParam<TexteLong> {};

TEST_P(CelluleTexteLongTest, CutAtCharacterBoundaryAndRecordReadsBack)
{
    const TexteLong& c = GetParam();
    auto source = Nombre(c.texte, 7.5, c.texte);
    const std::string record = Ecrire(*source);
    // Type, count, then the name's length byte.
    ASSERT_GT(record.size(), 8u);
    // Byte 8 comes right after the type and count integers.
    EXPECT_EQ(static_cast<unsigned char>(record[8]), c.longueurEcrite);
    // Name and text each take a length byte and the cut bytes, and the value 8: for 255 bytes, 8 +
    // 2 * 256 + 8 = 528.
    EXPECT_EQ(record.size(), 4 + 4 + 2 * (1 + c.longueurEcrite) + 8);

    auto lu = RegistreCellules::Creer(kCelNum);
    CFluxLecture flux(record);
    ASSERT_TRUE(lu->Read(flux));
    EXPECT_EQ(flux.Restant(), 0u);
    EXPECT_EQ(lu->Nom, c.texte.substr(0, c.longueurEcrite));
    EXPECT_EQ(lu->Texte[0], c.texte.substr(0, c.longueurEcrite));
    EXPECT_EQ(lu->ValNum[0], 7.5);
}

// A 4-byte character after 253 ASCII bytes would end at byte 257, so it is dropped whole and 253
// bytes are written; 300 ASCII bytes are cut at 255.
INSTANTIATE_TEST_SUITE_P(
    Longueurs, CelluleTexteLongTest,
    ::testing::Values(TexteLong{"Exactly255", std::string(255, 'a'), 255},
                      TexteLong{"Ascii300", std::string(300, 'b'), 255},
                      // 'é' is 2 bytes: byte 255 would split the 128th.
                      TexteLong{"TwoByteLetters", Repete("é", 130), 254},
                      // '€' is 3 bytes: 85 of them fill 255 exactly.
                      TexteLong{"ThreeByteSymbols", Repete("€", 90), 255},
                      TexteLong{"FourByteAfterAscii", std::string(253, 'c') + "😀", 253}),
    [](const auto& info) { return std::string(info.param.name); });

// Records the reader must refuse without storing past the cell's arrays.
struct RecordRefuse {
    const char* name;
    int32_t type;
    std::string record;
};

class CelluleRecordRefuseTest : public ::testing::TestWithParam<RecordRefuse> {};

TEST_P(CelluleRecordRefuseTest, ReadReturnsFalse)
{
    const RecordRefuse& c = GetParam();
    auto cellule = RegistreCellules::Creer(c.type);
    // The arrays' size before Read; a refused record must not have grown them.
    const size_t capacite = static_cast<size_t>(cellule->Capacite());
    CFluxLecture flux(c.record);
    EXPECT_FALSE(cellule->Read(flux));
    EXPECT_TRUE(flux.Echec());
    EXPECT_EQ(cellule->Texte.size(), capacite);
    EXPECT_EQ(cellule->ValNum.size(), capacite);
}

// The cases: counts of -1, 3 and 1000 beyond the two slots, no bytes, a count cut after two bytes,
// a name claiming 5 bytes with 3 left, a value with 7 of its 8 bytes, and a count of 2 with one
// pair.
INSTANTIATE_TEST_SUITE_P(
    Records, CelluleRecordRefuseTest,
    ::testing::Values(
        RecordRefuse{"NegativeCount", kCelNum, Octets().Int32(2).Int32(-1).Texte("").s},
        RecordRefuse{"CountBeyondArrays", kCelNum,
                     Octets().Int32(2).Int32(3).Texte("").Brut(Paire("1", 3)).s},
        RecordRefuse{"HugeCount", kCelText, Octets().Int32(1).Int32(1000).Texte("x").s},
        RecordRefuse{"Empty", kCelNum, ""},
        RecordRefuse{"EndsInCount", kCelNum, Octets().Int32(2).s + std::string("\1\0", 2)},
        RecordRefuse{"NameLongerThanFile", kCelText, Octets().Int32(1).Int32(0).s + "\x05" "abc"},
        RecordRefuse{"EndsInDouble", kCelNum,
                     Octets().Int32(2).Int32(1).Texte("").Texte("=2").s + std::string(7, '\0')},
        RecordRefuse{"MissingSecondPair", kCelNum,
                     Octets().Int32(2).Int32(2).Texte("").Brut(Paire("1", 1)).s}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CelluleRecordTest, CountUpToTheArraysIsAccepted)
{
    // Two parameters fit the two-element arrays of a text or number cell.
    const std::string record = Octets().Int32(1).Int32(2).Texte("t").Brut(Paire("z", 2)).s;
    auto cellule = RegistreCellules::Creer(kCelText);
    CFluxLecture flux(record);
    ASSERT_TRUE(cellule->Read(flux));
    // NbVal follows the record's count, even for a text cell, whose new cells have NbVal 0.
    EXPECT_EQ(cellule->NbVal, 2);
    EXPECT_EQ(cellule->Texte[1], "z");
}
