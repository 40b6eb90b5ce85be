/*
 * Tests that a grid (CTableau) is written to and read back from its document byte for byte, and
 * that saving to a file can fail without harm. SaveTableau writes a header, one slot per cell row
 * by row, then five options. ReadTableau reads that layout back and reports whether it read
 * everything, stopped partway or refused the file, and it stores the first value in
 * Module1::VersionFichier. DocumentFichier wraps this for files, saving under a temporary name
 * that is then renamed over the document. Tests that change process-wide state (limits, user,
 * working folder, refused calls) do so in a forked child, so that the state never reaches the
 * other tests.
 */
#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/Module1.h"
#include "model/RegistreCellules.h"
#include "model/Services.h"
#include "model/TextesNommes.h"

#include "tests/support/DossierSauvegarde.h"
#include "tests/support/ErreursEnregistrees.h"
#include "tests/support/Octets.h"
#include "tests/support/RefusAppel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <cstring>
#include <sys/resource.h>
#include <fstream>
#include <new>
#include <sstream>
#include <streambuf>
#include <thread>
#include <typeinfo>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Set when built with AddressSanitizer, as GCC reports it here and Clang through __has_feature
// below; it lets the address-space-bound test skip itself.
#define TRIDALO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRIDALO_ASAN 1
#endif
#endif

namespace {

// Saves into memory and returns whatever was written. A failed save is reported by EXPECT_TRUE but
// still returns its partial bytes, so it also shows up as a byte mismatch in the caller.
std::string Enregistrer(CTableau& tableau)
{
    std::ostringstream out;
    EXPECT_TRUE(tableau.SaveTableau(out));
    return out.str();
}

// Builds a cell of the given type code through the registry and sets its name, its text at index 0
// and its value at index 0, the only slot these tests use.
std::shared_ptr<CCellule> Cellule(int32_t type, const std::string& nom, const std::string& texte, double valeur)
{
    auto cellule = RegistreCellules::Creer(type);
    cellule->SetNom(nom);
    cellule->SetTexte(texte, 0);
    cellule->SetValNum(valeur, 0);
    return cellule;
}

using DocumentFileTest = ErreursEnregistrees;

} // namespace

// Header of five Int32 values (20 bytes) plus five options (20 bytes) leaves 24 bytes for the
// single number cell with its text "=2" and value 2.0: 20 + 24 + 20 = 64. A successful save clears
// Modif.
TEST_F(DocumentFileTest, OneNumberCellDocumentIs64ExactBytes)
{
    CTableau tableau;
    tableau.InitTableau(1, 1, 20, 80);
    tableau.SetData(0, 0, Cellule(kCelNum, "", "=2", 2.0));
    tableau.Modif = true;

    const std::string expected =
        Octets().Int32(-210).Int32(1).Int32(1).Int32(20).Int32(80).Nombre("=2", 2.0).Options(1, 1, 1, 1, 1).s;
    const std::string bytes = Enregistrer(tableau);
    EXPECT_EQ(bytes.size(), 64u);
    EXPECT_EQ(bytes, expected);
    EXPECT_FALSE(tableau.Modif);
}

// 500 × 50 = 25000 empty slots of four zero bytes each make 100000 bytes, between the 20-byte
// header and the 20 bytes of options. Every option defaults to 1.
TEST_F(DocumentFileTest, EmptyDefaultDocumentIs100040Bytes)
{
    CTableau tableau;
    tableau.InitTableau(500, 50, 20, 80);
    const std::string bytes = Enregistrer(tableau);
    ASSERT_EQ(bytes.size(), 100040u);
    EXPECT_EQ(bytes.substr(0, 20), Octets().Int32(-210).Int32(500).Int32(50).Int32(20).Int32(80).s);
    EXPECT_EQ(bytes.substr(20, 100000), std::string(100000, '\0'));
    EXPECT_EQ(bytes.substr(100020), Octets().Options(1, 1, 1, 1, 1).s);
}

// Round trip with distinct values for each option, a non-default size, an accented name and a text
// holding a 0xFF byte.
TEST_F(DocumentFileTest, SaveThenReadGivesBackCellsSizesAndOptions)
{
    CTableau source;
    source.InitTableau(3, 4, 27, 115);
    source.SetData(0, 0, Cellule(kCelText, "Équipe à côté", "", 0.0));
    source.SetData(0, 3, Cellule(kCelNum, "", "=B3*2", -41.5));
    source.SetData(2, 1, Cellule(kCelNum, "", std::string("1\xFF" "2"), 12.0));
    source.SetData(2, 3, Cellule(kCelText, "", "", 0.0));
    source.SensLectHori = -1;
    source.SensLectVerti = 1;
    source.AffContour = 1;
    source.AffSurface = 0;
    source.AffSurfGris = 0;
    source.Modif = true;
    const std::string bytes = Enregistrer(source);
    EXPECT_FALSE(source.Modif);

    // The target starts larger, modified and with its cursor elsewhere. Reading must replace the
    // size, clear Modif and put the cursor back at column 1, row 1.
    CTableau lu;
    lu.InitTableau(500, 50, 20, 80);
    lu.Modif = true;
    lu.xCell = 7;
    ASSERT_EQ(lu.ReadTableau(bytes), CTableau::Lecture::Complete);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Module1::VersionFichier, -210);
    EXPECT_EQ(lu.NbRangees, 3);
    EXPECT_EQ(lu.NbColonnes, 4);
    EXPECT_EQ(lu.HautRangees, 27);
    EXPECT_EQ(lu.LargColonnes, 115);
    EXPECT_EQ(lu.SensLectHori, -1);
    EXPECT_EQ(lu.SensLectVerti, 1);
    EXPECT_EQ(lu.AffContour, 1);
    EXPECT_EQ(lu.AffSurface, 0);
    EXPECT_EQ(lu.AffSurfGris, 0);
    EXPECT_FALSE(lu.Modif);
    EXPECT_EQ(lu.xCell, 1);
    EXPECT_EQ(lu.yCell, 1);

    // Empty slots must stay empty. typeid checks that the registry rebuilt the same cell subclass,
    // not just a cell with the same fields.
    for (int64_t r = 0; r < 3; ++r) {
        for (int64_t c = 0; c < 4; ++c) {
            const auto attendu = source.Data(r, c);
            const auto cellule = lu.Data(r, c);
            ASSERT_EQ(attendu == nullptr, cellule == nullptr) << r << "," << c;
            if (!cellule)
                continue;
            const CCellule& a = *attendu;
            const CCellule& b = *cellule;
            EXPECT_EQ(typeid(b), typeid(a));
            EXPECT_EQ(cellule->Type, attendu->Type);
            EXPECT_EQ(cellule->NbVal, attendu->NbVal);
            EXPECT_EQ(cellule->Nom, attendu->Nom);
            EXPECT_EQ(cellule->Texte, attendu->Texte);
            EXPECT_EQ(cellule->ValNum, attendu->ValNum);
            EXPECT_FALSE(cellule->bCalcul);
            EXPECT_FALSE(cellule->bError);
        }
    }
    // The 0xFF byte comes back unchanged, with no conversion of the text.
    EXPECT_EQ(lu.Data(2, 1)->Texte[0], std::string("1\xFF" "2"));

    // Saved again, the document is byte for byte the same.
    EXPECT_EQ(Enregistrer(lu), bytes);
}

// Three read-and-save rounds. If any round dropped a zero option back to its default of 1, the
// last 20 bytes would differ from (1, 1, 1, 0, 0).
TEST_F(DocumentFileTest, SurfacesTurnedOffStayOffOverRepeatedSaves)
{
    CTableau tableau;
    tableau.InitTableau(2, 2, 20, 80);
    tableau.AffSurface = 0;
    tableau.AffSurfGris = 0;
    std::string bytes = Enregistrer(tableau);
    for (int i = 0; i < 3; ++i) {
        CTableau lu;
        ASSERT_EQ(lu.ReadTableau(bytes), CTableau::Lecture::Complete);
        EXPECT_EQ(lu.AffContour, 1);
        EXPECT_EQ(lu.AffSurface, 0);
        EXPECT_EQ(lu.AffSurfGris, 0);
        bytes = Enregistrer(lu);
    }
    EXPECT_EQ(bytes.substr(bytes.size() - 20), Octets().Options(1, 1, 1, 0, 0).s);
}

// The first value decides the layout; -300 and below belong to a newer program.
struct VersionCase {
    const char* name;
    // The file's first Int32. Below 1 it is a version and the row count follows; from 1 up it is
    // itself the row count and no version is written.
    int64_t premier;
    CTableau::Lecture statut;
};

class DocumentVersionTest : public DocumentFileTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(DocumentVersionTest, FirstValueDecidesHowTheFileIsRead)
{
    const VersionCase& c = GetParam();
    // Two rows of three columns, one number cell in the last slot.
    Octets fichier;
    // Headerless case, for example first value 500: there is no second Int32, rows = 500, and the
    // file holds 1499 empty slots before the number cell. For a version like -210, rows is written
    // as 2, giving 5 empty slots.
    fichier.Int32(c.premier);
    if (c.premier < 1)
        fichier.Int32(2);
    const int64_t rows = c.premier >= 1 ? c.premier : 2;
    fichier.Int32(3).Int32(22).Int32(90);
    for (int64_t i = 0; i < rows * 3 - 1; ++i)
        fichier.Int32(kCelVide);
    // Options chosen apart from the defaults so that a complete read is visible on the grid.
    fichier.Nombre("=7", 7.0).Options(-1, -1, 0, 0, 0);

    CTableau tableau;
    tableau.InitTableau(500, 50, 20, 80);
    // An existing cell and Modif flag show what a refused read keeps and what a complete read
    // replaces.
    const auto avant = Cellule(kCelNum, "", "1", 1.0);
    tableau.SetData(0, 0, avant);
    tableau.Modif = true;

    EXPECT_EQ(tableau.ReadTableau(fichier.s), c.statut);
    // The first value is recorded even when the file is then refused.
    EXPECT_EQ(Module1::VersionFichier, c.premier);
    // Refused (-300 and below): one Erreur01 message, and the grid keeps its size, its cell and
    // its Modif exactly as before the read.
    if (c.statut == CTableau::Lecture::Refusee) {
        EXPECT_EQ(messages, std::vector<std::string>{Module1::Erreur01()});
        EXPECT_EQ(tableau.NbRangees, 500);
        EXPECT_EQ(tableau.NbColonnes, 50);
        EXPECT_EQ(tableau.DataRangees(), 501);
        EXPECT_EQ(tableau.Data(0, 0), avant);
        EXPECT_TRUE(tableau.Modif);
        return;
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(tableau.NbRangees, rows);
    EXPECT_EQ(tableau.NbColonnes, 3);
    EXPECT_EQ(tableau.HautRangees, 22);
    EXPECT_EQ(tableau.LargColonnes, 90);
    // A complete read clears every slot the file leaves empty, including the one that held the old
    // cell.
    EXPECT_EQ(tableau.Data(0, 0), nullptr);
    const auto dernier = tableau.Data(rows - 1, 2);
    ASSERT_NE(dernier, nullptr);
    EXPECT_EQ(dernier->Texte[0], "=7");
    EXPECT_EQ(tableau.SensLectHori, -1);
    EXPECT_EQ(tableau.AffSurface, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, DocumentVersionTest,
    ::testing::Values(VersionCase{"Lowest", INT32_MIN, CTableau::Lecture::Refusee},
                      VersionCase{"Minus300", -300, CTableau::Lecture::Refusee},
                      VersionCase{"Minus299", -299, CTableau::Lecture::Complete},
                      VersionCase{"Current", -210, CTableau::Lecture::Complete},
                      VersionCase{"Minus209", -209, CTableau::Lecture::Complete},
                      VersionCase{"Zero", 0, CTableau::Lecture::Complete},
                      VersionCase{"HeaderlessOneRow", 1, CTableau::Lecture::Complete},
                      VersionCase{"Headerless500Rows", 500, CTableau::Lecture::Complete}),
    [](const auto& info) { return std::string(info.param.name); });

// Stored values outside 0/1 map to a direction or an option.
struct OptionsCase {
    // The five options in file order: horizontal direction, vertical direction, contour, surface,
    // grey surface. lu is what each must read as.
    int64_t stocke[5];
    int64_t lu[5];
};

class DocumentOptionsTest : public DocumentFileTest, public ::testing::WithParamInterface<OptionsCase> {};

TEST_P(DocumentOptionsTest, StoredValuesMapToDirectionsAndFlags)
{
    const OptionsCase& c = GetParam();
    const std::string fichier = Octets()
                                    .Int32(-210)
                                    .Int32(1)
                                    .Int32(1)
                                    .Int32(20)
                                    .Int32(80)
                                    .Int32(kCelVide)
                                    .Options(c.stocke[0], c.stocke[1], c.stocke[2], c.stocke[3], c.stocke[4])
                                    .s;
    CTableau tableau;
    ASSERT_EQ(tableau.ReadTableau(fichier), CTableau::Lecture::Complete);
    EXPECT_EQ(tableau.SensLectHori, c.lu[0]);
    EXPECT_EQ(tableau.SensLectVerti, c.lu[1]);
    EXPECT_EQ(tableau.AffContour, c.lu[2]);
    EXPECT_EQ(tableau.AffSurface, c.lu[3]);
    EXPECT_EQ(tableau.AffSurfGris, c.lu[4]);
}

// As these cases show, a direction stored as 0 or 1 reads as 1 and any other value as -1 (7,
// INT32_MIN and INT32_MAX give -1). An option reads as 1 only when stored as 1, so 2, -1 and 7
// read as 0.
INSTANTIATE_TEST_SUITE_P(Options, DocumentOptionsTest,
                         ::testing::Values(OptionsCase{{0, 7, 2, 1, 0}, {1, -1, 0, 1, 0}},
                                           OptionsCase{{1, -1, 1, 0, 1}, {1, -1, 1, 0, 1}},
                                           OptionsCase{{-1, 0, -1, 2, 7}, {-1, 1, 0, 0, 0}},
                                           OptionsCase{{INT32_MIN, INT32_MAX, 0, -1, 1},
                                                       {-1, -1, 0, 0, 1}}));

// The code 3 in the third slot is not a known cell type. Reading stops there with Arretee and one
// Erreur05 message. The header's 2 × 3 size is kept, as are the two cells before the unknown code.
// Every later slot is empty, even the one whose bytes look like a valid number cell, and the old
// cells at (0, 2) and (1, 1) are gone. The options keep their defaults of 1 because reading never
// reached them.
TEST_F(DocumentFileTest, UnknownSlotCodeStopsWithCellsBeforeKept)
{
    // Slots 1 and 2 hold cells, slot 3 an unknown code, then valid-looking data.
    const std::string fichier = Octets()
                                    .Int32(-210)
                                    .Int32(2)
                                    .Int32(3)
                                    .Int32(20)
                                    .Int32(80)
                                    .Nombre("=1", 1.0)
                                    .Nombre("=2", 2.0)
                                    .Int32(3)
                                    .Int32(kCelVide)
                                    .Nombre("=5", 5.0)
                                    .Int32(kCelVide)
                                    .Options(-1, -1, 0, 0, 0)
                                    .s;
    CTableau tableau;
    tableau.InitTableau(500, 50, 20, 80);
    tableau.SetData(0, 2, Cellule(kCelNum, "", "old", 0.0));
    tableau.SetData(1, 1, Cellule(kCelNum, "", "old", 0.0));

    EXPECT_EQ(tableau.ReadTableau(fichier), CTableau::Lecture::Arretee);
    EXPECT_EQ(messages, std::vector<std::string>{Module1::Erreur05()});
    EXPECT_EQ(tableau.NbRangees, 2);
    EXPECT_EQ(tableau.NbColonnes, 3);
    ASSERT_NE(tableau.Data(0, 0), nullptr);
    ASSERT_NE(tableau.Data(0, 1), nullptr);
    EXPECT_EQ(tableau.Data(0, 1)->Texte[0], "=2");
    for (int64_t c = 0; c < 3; ++c)
        EXPECT_EQ(tableau.Data(1, c), nullptr) << c;
    EXPECT_EQ(tableau.Data(0, 2), nullptr);
    EXPECT_EQ(tableau.SensLectHori, 1);
    EXPECT_EQ(tableau.SensLectVerti, 1);
    EXPECT_EQ(tableau.AffContour, 1);
    EXPECT_EQ(tableau.AffSurface, 1);
    EXPECT_EQ(tableau.AffSurfGris, 1);
}

namespace {

// Accepts the first `limite` bytes, then refuses every write.
class TamponLimite : public std::streambuf {
public:
    // limite is how many bytes in all the buffer takes before refusing.
    explicit TamponLimite(std::streamsize limite) : m_Reste(limite) {}

protected:
    // Takes as much of the block as the remaining budget allows. A short count makes the ostream
    // set badbit, which is how SaveTableau sees the failure.
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        const std::streamsize pris = std::min(n, m_Reste);
        m_Reste -= pris;
        return pris;
    }
    // Single-character writes fail once the budget is spent; eof is refused as well.
    int_type overflow(int_type c) override
    {
        if (m_Reste == 0 || traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::eof();
        --m_Reste;
        return c;
    }

private:
    // Bytes still accepted, never negative: each write takes at most this many.
    std::streamsize m_Reste;
};

} // namespace

class DocumentSaveFailureTest : public DocumentFileTest, public ::testing::WithParamInterface<std::streamsize> {};

// A 500 × 50 grid with one number cell in the last slot is 20 + 24999 × 4 + 24 + 20 = 100060
// bytes. Cutting it anywhere before the end must return false and leave Modif set.
TEST_P(DocumentSaveFailureTest, FailedWriteReturnsFalseAndKeepsModif)
{
    CTableau tableau;
    tableau.InitTableau(500, 50, 20, 80);
    tableau.SetData(499, 49, Cellule(kCelNum, "", "=2", 2.0));
    tableau.Modif = true;
    TamponLimite tampon(GetParam());
    std::ostream out(&tampon);
    EXPECT_FALSE(tableau.SaveTableau(out));
    EXPECT_TRUE(tableau.Modif);
}

// Nothing, part of the header, part of the slots, all but the last byte of
// the 100,060-byte document.
INSTANTIATE_TEST_SUITE_P(Limites, DocumentSaveFailureTest, ::testing::Values(0, 6, 50000, 100059));

// A budget of exactly 100060 bytes is enough: the save succeeds and clears Modif.
TEST_F(DocumentFileTest, SaveThatJustFitsTheStreamSucceeds)
{
    CTableau tableau;
    tableau.InitTableau(500, 50, 20, 80);
    tableau.SetData(499, 49, Cellule(kCelNum, "", "=2", 2.0));
    tableau.Modif = true;
    TamponLimite tampon(100060);
    std::ostream out(&tampon);
    EXPECT_TRUE(tableau.SaveTableau(out));
    EXPECT_FALSE(tableau.Modif);
}

// A stream that is already bad receives no byte, and the grid stays modified.
TEST_F(DocumentFileTest, SaveOnStreamAlreadyFailedReturnsFalse)
{
    CTableau tableau;
    tableau.InitTableau(1, 1, 20, 80);
    tableau.Modif = true;
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(tableau.SaveTableau(out));
    EXPECT_TRUE(tableau.Modif);
    EXPECT_TRUE(out.str().empty());
}

// After the file is removed, a failed read must also empty the output string, not leave the
// previous bytes in it.
TEST_F(DocumentFileTest, FileHelpersWriteAndReadBack)
{
    const std::string chemin = ::testing::TempDir() + "tridalo_document_test.trd";
    CTableau source;
    source.InitTableau(4, 2, 20, 80);
    source.SetData(3, 1, Cellule(kCelText, "fin", "", 0.0));
    source.Modif = true;
    ASSERT_TRUE(DocumentFichier::EcrireFichier(chemin, source));
    EXPECT_FALSE(source.Modif);

    std::string bytes;
    ASSERT_TRUE(DocumentFichier::LireFichier(chemin, bytes));
    EXPECT_EQ(bytes, Enregistrer(source));
    std::remove(chemin.c_str());

    EXPECT_FALSE(DocumentFichier::LireFichier(chemin, bytes));
    EXPECT_TRUE(bytes.empty());
}

// A file far larger than any document, sparse so that it costs no disk, is
// refused before a byte is read rather than filling the memory.
TEST_F(DocumentFileTest, FileHelperRefusesAFileLargerThanADocument)
{
    // 100 GiB, and one byte over the document limit. ftruncate makes each file without writing
    // data. The output starts as "avant" to prove that a refusal empties it.
    const std::string chemin = ::testing::TempDir() + "tridalo_creux.trd";
    for (const off_t taille : {off_t{100} << 30, static_cast<off_t>(DocumentFichier::kTailleMax) + 1}) {
        const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, taille), 0);
        ::close(fd);
        std::string bytes = "avant";
        EXPECT_FALSE(DocumentFichier::LireFichier(chemin, bytes)) << taille;
        EXPECT_TRUE(bytes.empty());
    }
    std::remove(chemin.c_str());
}

// The same with a quarter of the file's size left to the process: the size
// alone refuses the file, before any room is made for it.
TEST_F(DocumentFileTest, FileLargerThanADocumentIsRefusedWithLittleMemoryLeft)
{
#ifdef TRIDALO_ASAN
    // Skipped under AddressSanitizer: the bound set below would leave it no room to run.
    GTEST_SKIP() << "AddressSanitizer's shadow memory takes far more address space than any bound leaves";
#endif
    const std::string chemin = ::testing::TempDir() + "tridalo_creux_borne.trd";
    const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(DocumentFichier::kTailleMax) + 1), 0);
    ::close(fd);

    // Forked so that the address-space bound applies only to the child. _exit ends the child
    // without running the test program's exit handlers.
    const pid_t enfant = ::fork();
    ASSERT_NE(enfant, -1);
    if (enfant == 0) {
        // VmSize is in kB and is converted to bytes: the address space the child already uses.
        std::ifstream statut("/proc/self/status");
        std::string ligne;
        rlim_t occupe = 0;
        while (std::getline(statut, ligne)) {
            if (ligne.rfind("VmSize:", 0) == 0)
                occupe = std::strtoull(ligne.c_str() + 7, nullptr, 10) * 1024;
        }
        // The bound gives only a quarter of kTailleMax beyond current use, so allocating room for
        // the whole file would fail with bad_alloc. Only a refusal by size returns TropGrand,
        // giving exit 0.
        const rlimit borne{occupe + DocumentFichier::kTailleMax / 4, occupe + DocumentFichier::kTailleMax / 4};
        if (occupe == 0 || ::setrlimit(RLIMIT_AS, &borne) != 0)
            ::_exit(3);
        // bad_alloc means room was sought before the size check and exits with 2; exit 3 means no
        // bound could be set.
        try {
            std::string bytes;
            ::_exit(DocumentFichier::Lit(chemin, bytes).etat == DocumentFichier::Lecture::Etat::TropGrand ? 0 : 1);
        } catch (const std::bad_alloc&) {
            ::_exit(2);
        }
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    std::remove(chemin.c_str());
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0) << "1: not refused as too large, 2: out of memory, 3: no bound set";
}

// The missing folder makes the save fail, and Modif stays set so the change is not lost.
TEST_F(DocumentFileTest, FileHelperKeepsModifWhenTheFileCannotBeWritten)
{
    CTableau tableau;
    tableau.InitTableau(500, 50, 20, 80);
    tableau.Modif = true;
    EXPECT_FALSE(DocumentFichier::EcrireFichier(::testing::TempDir() + "no/such/folder/x.trd", tableau));
    EXPECT_TRUE(tableau.Modif);

}

// The link stays a link and the file it names gets the new bytes, so the save follows the link
// rather than replacing it with a plain file.
TEST_F(DocumentFileTest, SaveThroughALinkReplacesTheFileItNames)
{
    namespace fs = std::filesystem;
    const fs::path dossier = fs::path(::testing::TempDir()) / "tridalo-lien";
    fs::remove_all(dossier);
    fs::create_directories(dossier);
    const fs::path vrai = dossier / "vrai.trd";
    const fs::path lien = dossier / "lien.trd";
    std::ofstream(vrai) << "ancien";
    fs::create_symlink(vrai, lien);

    CTableau tableau;
    tableau.InitTableau(1, 1, 20, 80);
    ASSERT_TRUE(DocumentFichier::EcrireFichier(lien.string(), tableau));
    EXPECT_TRUE(fs::is_symlink(lien));
    std::string bytes;
    ASSERT_TRUE(DocumentFichier::LireFichier(vrai.string(), bytes));
    EXPECT_EQ(bytes, Enregistrer(tableau));
    fs::remove_all(dossier);
}

// A working folder whose path is longer than PATH_MAX: the system cannot
// name it in a buffer of that size, but a relative path still leads from it,
// as it does for any program. The child walks down and back up by relative
// names, where no whole path can reach.
TEST_F(DossierSauvegarde, RelativePathsOpenAndSaveInAWorkingFolderDeeperThanPathMax)
{
    // Each level adds 250 bytes (249-byte name plus "/"). With a PATH_MAX of 4096 that is 4096 /
    // 250 + 2 = 18 levels, 4500 bytes, beyond PATH_MAX.
    const std::string nom(249, 'p');
    const int niveaux = PATH_MAX / 250 + 2;
    const pid_t enfant = ::fork();
    ASSERT_NE(enfant, -1);
    if (enfant == 0) {
        if (::chdir(dossier.c_str()) != 0)
            ::_exit(9);
        for (int i = 0; i < niveaux; ++i) {
            if (::mkdir(nom.c_str(), 0700) != 0 || ::chdir(nom.c_str()) != 0)
                ::_exit(9);
        }
        CTableau tableau;
        tableau.InitTableau(1, 1, 20, 80);
        // Each failed step sets its own bit in the exit status, as the parent's message decodes.
        int rate = 0;
        std::string bytes;
        // The origin returned by Lit is passed to the next save of the same file.
        DocumentFichier::Origine origine;
        if (!DocumentFichier::EcrireFichier("doc.trd", tableau))
            rate |= 1;
        const DocumentFichier::Lecture lecture = DocumentFichier::Lit("doc.trd", bytes);
        if (lecture.etat != DocumentFichier::Lecture::Etat::Lu || bytes != Enregistrer(tableau))
            rate |= 2;
        origine = lecture.origine;
        if (!DocumentFichier::EcrireFichier("./doc.trd", tableau, &origine))
            rate |= 4;
        // Goes up one level and back down into the same folder, so doc2.trd lands beside doc.trd
        // and the unlink below finds it.
        if (!DocumentFichier::EcrireFichier("../" + nom + "/doc2.trd", tableau))
            rate |= 8;
        ::unlink("doc.trd");
        ::unlink("doc2.trd");
        // Climbs back one level at a time and removes each folder, so nothing deeper than PATH_MAX
        // is left for the fixture to remove.
        for (int i = 0; i < niveaux; ++i) {
            if (::chdir("..") != 0 || ::rmdir(nom.c_str()) != 0)
                rate |= 16;
        }
        ::_exit(rate);
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0) << "1: new file, 2: read, 4: saved again, 8: saved beside, 16: not removed";
}

namespace {

namespace fs = std::filesystem;

// A grid whose document does not fit in 4 KB, unlike the one already saved.
void Grand(CTableau& tableau)
{
    // 500 × 50 with one number cell is 100060 bytes, far over the 4096-byte file-size limit of the
    // DisquePlein case.
    tableau.InitTableau(500, 50, 20, 80);
    tableau.SetData(7, 3, Cellule(kCelNum, "", "=7", 7.0));
    tableau.Modif = true;
}

// Root may write anything, so the permission cases mean nothing there.
enum class Refus {
    // The document is made read-only (owner read only).
    FichierLectureSeule,
    DossierLectureSeule,
    DossierEstUnFichier,
    // The target path names an existing folder.
    CibleEstUnDossier,
    // Simulated by capping the file size the process may write.
    DisquePlein,
    // fsync is made to fail with EIO in the saving child.
    SynchroRefusee,
};

struct RefusCase {
    const char* name;
    Refus refus;
    // True where the refusal comes only from permission bits, which root ignores.
    bool permissions;  // meaningless for root, who writes regardless
};

void PrintTo(const RefusCase& c, std::ostream* os) { *os << c.name; }

// The save in a child process, once prepare has changed what the system
// lets it do. Modif comes back in the exit status.
bool EcrireDansEnfant(const fs::path& chemin, CTableau& tableau, bool (*prepare)())
{
    // The child saves and reports in its exit status: bit 1 if saved, bit 2 if Modif is still set,
    // and 9 if prepare failed. The parent copies Modif back because the child's change to the grid
    // stays in the child.
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        if (!prepare())
            ::_exit(9);
        const bool ecrit = DocumentFichier::EcrireFichier(chemin.string(), tableau);
        ::_exit((ecrit ? 1 : 0) | (tableau.Modif ? 2 : 0));
    }
    int statut = 0;
    EXPECT_EQ(::waitpid(enfant, &statut, 0), enfant);
    EXPECT_TRUE(WIFEXITED(statut));
    EXPECT_NE(WEXITSTATUS(statut), 9) << "the child could not be prepared";
    tableau.Modif = (WEXITSTATUS(statut) & 2) != 0;
    return (WEXITSTATUS(statut) & 1) != 0;
}

constexpr uid_t kPersonne = 65534;

// Root writes whatever the permissions say: the save then runs as an
// ordinary user who owns the folder.
bool EcrireCommeUtilisateur(const fs::path& dossier, const fs::path& chemin, CTableau& tableau)
{
    // lchown changes planted links themselves, not what they point to, so the ordinary user owns
    // every entry and only the permission bits refuse.
    for (const auto& entree : fs::recursive_directory_iterator(dossier))
        EXPECT_EQ(::lchown(entree.path().c_str(), kPersonne, kPersonne), 0);
    EXPECT_EQ(::chown(dossier.c_str(), kPersonne, kPersonne), 0);
    // setgid must come first: once setuid drops root, the group can no longer be changed.
    return EcrireDansEnfant(chemin, tableau, [] { return ::setgid(kPersonne) == 0 && ::setuid(kPersonne) == 0; });
}

class DocumentSaveRefusedTest : public DossierSauvegarde, public ::testing::WithParamInterface<RefusCase> {};

} // namespace

TEST_P(DocumentSaveRefusedTest, RefusedSaveKeepsOldFileAndModifAndLeavesNothing)
{
    const RefusCase& c = GetParam();

    // A first, small document is saved so there is an old file whose bytes and folder listing must
    // survive a refused save.
    fs::path chemin = dossier / "doc.trd";
    CTableau ancien;
    ancien.InitTableau(1, 1, 20, 80);
    ancien.SetData(0, 0, Cellule(kCelNum, "", "=2", 2.0));
    ASSERT_TRUE(DocumentFichier::EcrireFichier(chemin.string(), ancien));
    const std::string avant = Lu(chemin);
    const auto entrees = Contenu();

    // The current file-size limit, to be restored right after the DiskFull save.
    rlimit limite{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limite), 0);
    auto signal = SIG_DFL;
    switch (c.refus) {
    case Refus::FichierLectureSeule:
        fs::permissions(chemin, fs::perms::owner_read);
        break;
    case Refus::DossierLectureSeule:
        fs::permissions(dossier, fs::perms::owner_read | fs::perms::owner_exec);
        break;
    case Refus::DossierEstUnFichier:
        // The path now goes through doc.trd, a file, as if it were a folder.
        chemin = chemin / "x.trd";
        break;
    case Refus::CibleEstUnDossier:
        chemin = dossier / "sous";
        fs::create_directory(chemin);
        break;
    case Refus::DisquePlein: {
        // Files may not grow past 4 KB; the failed write must not kill us.
        signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit petite = limite;
        petite.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &petite), 0);
        break;
    }
    case Refus::SynchroRefusee:
        // Refused to the child that saves, below.
        break;
    }
    // Taken after preparing, so the "sous" folder made for TargetIsAFolder counts as expected
    // content.
    const auto entreesAvant = Contenu();

    CTableau grand;
    Grand(grand);
    bool ecrit = false;
    // The refused fsync is set up in a child, so the test process keeps a working fsync.
    if (c.refus == Refus::SynchroRefusee) {
        // A disk that cannot keep what was written: renamed, the file could
        // be lost or cut by a crash.
        ecrit = EcrireDansEnfant(chemin, grand, [] { return RefuseAppel(__NR_fsync, EIO); });
    } else if (c.permissions && ::geteuid() == 0) {
        ecrit = EcrireCommeUtilisateur(dossier, chemin, grand);
    } else {
        ecrit = DocumentFichier::EcrireFichier(chemin.string(), grand);
    }
    // Restored at once, so the checks below and later tests write without the cap.
    if (c.refus == Refus::DisquePlein) {
        setrlimit(RLIMIT_FSIZE, &limite);
        std::signal(SIGXFSZ, signal);
    }

    EXPECT_FALSE(ecrit);
    EXPECT_TRUE(grand.Modif);
    // Always the original doc.trd, whatever chemin was changed to: its old bytes must be intact.
    EXPECT_EQ(Lu(dossier / "doc.trd"), avant);
    // No temporary file is left behind after the failure.
    EXPECT_EQ(Contenu(), entreesAvant);
    if (c.refus == Refus::FichierLectureSeule) {
        EXPECT_EQ(fs::status(chemin).permissions(), fs::perms::owner_read);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refus, DocumentSaveRefusedTest,
    ::testing::Values(RefusCase{"ReadOnlyFile", Refus::FichierLectureSeule, true},
                      RefusCase{"ReadOnlyFolder", Refus::DossierLectureSeule, true},
                      RefusCase{"FolderIsAFile", Refus::DossierEstUnFichier, false},
                      RefusCase{"TargetIsAFolder", Refus::CibleEstUnDossier, false},
                      RefusCase{"DiskFull", Refus::DisquePlein, false},
                      RefusCase{"SyncRefused", Refus::SynchroRefusee, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The temporary name is a fresh one: a link planted where a fixed name would
// be is neither followed nor replaced.
TEST_F(DossierSauvegarde, SaveLeavesOnlyTheDocumentKeepsItsModeAndFollowsNoPlantedLink)
{
    // A link sits at the name doc.trd.enregistrement~, pointing at a victim file. The old document
    // is longer than the new one, so any tail it left behind would show, and its mode is owner
    // read-write plus group read.
    const fs::path chemin = dossier / "doc.trd";
    const fs::path victime = dossier / "victime";
    std::ofstream(victime) << "intact";
    fs::create_symlink(victime, dossier / "doc.trd.enregistrement~");
    std::ofstream(chemin) << "ancien document plus long que le nouveau ne le sera jamais, ou presque";
    fs::permissions(chemin, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    CTableau tableau;
    tableau.InitTableau(2, 2, 20, 80);
    tableau.SetData(1, 1, Cellule(kCelText, "fin", "", 0.0));
    tableau.Modif = true;
    ASSERT_TRUE(DocumentFichier::EcrireFichier(chemin.string(), tableau));
    EXPECT_FALSE(tableau.Modif);

    // Exactly the new bytes, with no tail of the longer old content, and the mode carried over to
    // the new file.
    EXPECT_EQ(Lu(chemin), Enregistrer(tableau));
    EXPECT_EQ(fs::status(chemin).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Lu(victime), "intact");
    // The planted link is still listed, untouched, beside the document and the victim.
    EXPECT_EQ(Contenu(), (std::vector<std::string>{"doc.trd", "doc.trd.enregistrement~", "victime"}));
}

// Each save replaces the file whole: whichever rename comes last, the file
// is one of the two documents, never parts of both.
TEST_F(DossierSauvegarde, TwoSavesAtOnceLeaveOneWholeDocument)
{
    const fs::path chemin = dossier / "doc.trd";
    CTableau un, deux;
    Grand(un);
    Grand(deux);
    // Re-initialised to 300 × 60 so its bytes differ from the first document's in size as well as
    // in content.
    deux.InitTableau(300, 60, 22, 90);
    deux.SetData(299, 59, Cellule(kCelText, "deux", "", 0.0));
    const std::string octetsUn = Enregistrer(un);
    const std::string octetsDeux = Enregistrer(deux);

    // Twenty rounds of two threads saving to the same path at once. Each must succeed, and the
    // file must equal one whole document, never a mix of both.
    for (int tour = 0; tour < 20; ++tour) {
        un.Modif = deux.Modif = true;
        bool okUn = false, okDeux = false;
        std::thread a([&] { okUn = DocumentFichier::EcrireFichier(chemin.string(), un); });
        std::thread b([&] { okDeux = DocumentFichier::EcrireFichier(chemin.string(), deux); });
        a.join();
        b.join();
        ASSERT_TRUE(okUn && okDeux) << tour;
        const std::string bytes = Lu(chemin);
        ASSERT_TRUE(bytes == octetsUn || bytes == octetsDeux) << tour << ": " << bytes.size() << " bytes";
    }
    // No temporary file from either save is left in the folder.
    EXPECT_EQ(Contenu(), std::vector<std::string>{"doc.trd"});
}

TEST(DocumentTypeTest, DeclaredOnceAsTheOnlyFileType)
{
    // Starts from an empty list of file types, so the single declaration below can be counted.
    Module1::InitTypesFichiers();
    EXPECT_TRUE(Module1::TypesFichiers().empty());
    // Declaring the document type adds exactly one entry, which TypeDocument then returns with its
    // extension, identifiers and conformance.
    Module1::DeclareTypeDocument();
    const Module1::TypeFichier* type = Module1::TypeDocument();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->Name, "document");
    EXPECT_EQ(type->Extensions, std::vector<std::string>{".trd"});
    EXPECT_EQ(type->MacType, "KVt1");
    EXPECT_EQ(type->MacCreator, "KVtx");
    EXPECT_EQ(type->MimeType, "");
    EXPECT_FALSE(type->Imported);
    EXPECT_EQ(type->ConformsTo, "public.data");
    EXPECT_EQ(type->UTI, "fr.tridalo.document");
    ASSERT_EQ(Module1::TypesFichiers().size(), 1u);
    EXPECT_EQ(Module1::TypesFichiers()[0].Name, "document");
    EXPECT_EQ(Module1::TypesFichiers()[0].UTI, "fr.tridalo.document");
}
