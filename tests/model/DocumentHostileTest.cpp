// Damaged and hostile document files: each is refused before the grid
// changes or stopped part-way, never crashes, never reads past the bytes
// and never allocates more than the file can describe.
#include "model/CTableau.h"
#include "model/Module1.h"
#include "model/RegistreCellules.h"
#include "model/Services.h"
#include "model/TextesNommes.h"

#include "tests/support/ErreursEnregistrees.h"
#include "tests/support/Octets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TRIDALO_COMPTE_ALLOCATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRIDALO_COMPTE_ALLOCATIONS 1
#endif
#endif

#ifdef TRIDALO_COMPTE_ALLOCATIONS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

// Bytes requested from the allocator while armed; counted only under
// AddressSanitizer, whose allocator offers hooks.
std::atomic<bool> g_Arme{false};
std::atomic<size_t> g_Alloue{0};

#ifdef TRIDALO_COMPTE_ALLOCATIONS
void CompteMalloc(const volatile void*, size_t size)
{
    if (g_Arme.load(std::memory_order_relaxed))
        g_Alloue.fetch_add(size, std::memory_order_relaxed);
}
void IgnoreFree(const volatile void*) {}
const bool g_Hooks = __sanitizer_install_malloc_and_free_hooks(CompteMalloc, IgnoreFree) != 0;
#endif

enum class Attendu { Refusee, Arretee };

struct Hostile {
    const char* name;
    std::string fichier;
    Attendu statut;
    int64_t rows;   // sizes the grid takes when the reading stops
    int64_t columns;
};

// A number cell's slot and record with n as its parameter count.
std::string NombreCompte(int64_t n)
{
    return Octets().Int32(kCelNum).Int32(kCelNum).Int32(n).Texte("").Texte("=1").Double(1.0).s;
}

const int64_t kMax32 = INT32_MAX;

} // namespace

// A grid in a state no file would give, so that any change shows.
class DocumentHostileTest : public ErreursEnregistrees {
protected:
    void SetUp() override
    {
        ErreursEnregistrees::SetUp();
        Preparer();
    }

    void Preparer()
    {
        messages.clear();
        tableau.InitTableau(500, 50, 20, 80);
        avant = RegistreCellules::Creer(kCelNum);
        tableau.SetData(0, 0, avant);
        tableau.Modif = true;
        tableau.Xpos = 40;
        tableau.xCell = 3;
        tableau.AffSurface = 0;
    }

    CTableau::Lecture Lire(const std::string& fichier)
    {
        g_Alloue = 0;
        g_Arme = true;
        const CTableau::Lecture statut = tableau.ReadTableau(fichier);
        g_Arme = false;
#ifdef TRIDALO_COMPTE_ALLOCATIONS
        EXPECT_TRUE(g_Hooks);
        // The grid's array and the cells stay within a small multiple of the file.
        EXPECT_LE(g_Alloue.load(), 64 * fichier.size() + 65536) << "bytes allocated";
#endif
        return statut;
    }

    void AttendreIntact()
    {
        EXPECT_EQ(tableau.NbRangees, 500);
        EXPECT_EQ(tableau.NbColonnes, 50);
        EXPECT_EQ(tableau.HautRangees, 20);
        EXPECT_EQ(tableau.LargColonnes, 80);
        EXPECT_EQ(tableau.DataRangees(), 501);
        EXPECT_EQ(tableau.DataColonnes(), 51);
        EXPECT_EQ(tableau.Data(0, 0), avant);
        EXPECT_TRUE(tableau.Modif);
        EXPECT_EQ(tableau.Xpos, 40);
        EXPECT_EQ(tableau.xCell, 3);
        EXPECT_EQ(tableau.AffSurface, 0);
    }

    void AttendreOptionsInitiales()
    {
        EXPECT_EQ(tableau.SensLectHori, 1);
        EXPECT_EQ(tableau.SensLectVerti, 1);
        EXPECT_EQ(tableau.AffContour, 1);
        EXPECT_EQ(tableau.AffSurface, 1);
        EXPECT_EQ(tableau.AffSurfGris, 1);
    }

    CTableau tableau;
    std::shared_ptr<CCellule> avant;
};

class DocumentHostileCasTest : public DocumentHostileTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(DocumentHostileCasTest, RefusedOrStoppedCleanly)
{
    const Hostile& c = GetParam();
    const CTableau::Lecture statut = Lire(c.fichier);
    EXPECT_EQ(messages, std::vector<std::string>{Module1::Erreur05()});
    if (c.statut == Attendu::Refusee) {
        EXPECT_EQ(statut, CTableau::Lecture::Refusee);
        AttendreIntact();
        return;
    }
    EXPECT_EQ(statut, CTableau::Lecture::Arretee);
    EXPECT_EQ(tableau.NbRangees, c.rows);
    EXPECT_EQ(tableau.NbColonnes, c.columns);
    EXPECT_EQ(tableau.Data(0, 0), nullptr);
    AttendreOptionsInitiales();
}

INSTANTIATE_TEST_SUITE_P(
    Fichiers, DocumentHostileCasTest,
    ::testing::Values(
        Hostile{"EmptyFile", "", Attendu::Refusee, 0, 0},
        Hostile{"VersionOnly", Octets().Int32(-210).s, Attendu::Refusee, 0, 0},
        Hostile{"HeaderCutInWidth", Octets().Int32(-210).Int32(1).Int32(1).Int32(20).s + "\x50", Attendu::Refusee,
                0, 0},
        Hostile{"MaxRowsIn20Bytes", Octets().Entete(kMax32, 1).s, Attendu::Refusee, 0, 0},
        Hostile{"MaxRowsAndColumns", Octets().Entete(kMax32, kMax32).Options(0, 7, 0, 0, 0).s, Attendu::Refusee, 0, 0},
        Hostile{"HeaderlessMaxRows", Octets().Int32(kMax32).Int32(1).Int32(20).Int32(80).s, Attendu::Refusee,
                0, 0},
        // 65536 x 65536 slots wrap to 0 bytes in 32-bit arithmetic.
        Hostile{"ProductWrapsIn32Bits", Octets().Entete(65536, 65536).Options(0, 7, 0, 0, 0).s, Attendu::Refusee, 0, 0},
        Hostile{"NegativeRows", Octets().Entete(-5, 1).Int32(0).Options(0, 7, 0, 0, 0).s, Attendu::Refusee, 0, 0},
        Hostile{"NegativeColumns", Octets().Entete(1, INT32_MIN).Int32(0).Options(0, 7, 0, 0, 0).s, Attendu::Refusee, 0, 0},
        Hostile{"ZeroRows", Octets().Entete(0, 1).Int32(0).Options(0, 7, 0, 0, 0).s, Attendu::Refusee, 0, 0},
        Hostile{"ZeroColumns", Octets().Entete(1, 0).Int32(0).Options(0, 7, 0, 0, 0).s, Attendu::Refusee, 0, 0},
        Hostile{"ZeroRowHeight", Octets().Entete(1, 1, 0, 80).Int32(0).Options(0, 7, 0, 0, 0).s, Attendu::Refusee, 0, 0},
        Hostile{"ZeroColumnWidth", Octets().Entete(1, 1, 20, 0).Int32(0).Options(0, 7, 0, 0, 0).s, Attendu::Refusee, 0, 0},
        Hostile{"NegativeColumnWidth", Octets().Entete(1, 1, 20, -80).Int32(0).Options(0, 7, 0, 0, 0).s, Attendu::Refusee, 0,
                0},
        // Three slots need 12 bytes; 11 are left.
        Hostile{"OneSlotTooMany", Octets().Entete(1, 3).Int32(0).Int32(0).s + std::string(3, '\0'),
                Attendu::Refusee, 0, 0},
        // Exactly enough bytes for the slots, none for the options.
        Hostile{"OptionsMissing", Octets().Entete(1, 3).Int32(0).Int32(0).Int32(0).s, Attendu::Arretee, 1, 3},
        Hostile{"OptionsCutAfterThree", Octets().Entete(1, 1).Int32(0).Int32(0).Int32(7).Int32(0).s,
                Attendu::Arretee, 1, 1},
        Hostile{"ParameterCount1000", Octets().Entete(1, 2).s + NombreCompte(1000) + Octets().Options(0, 7, 0, 0, 0).s,
                Attendu::Arretee, 1, 2},
        Hostile{"NegativeParameterCount", Octets().Entete(1, 2).s + NombreCompte(-1) + Octets().Options(0, 7, 0, 0, 0).s,
                Attendu::Arretee, 1, 2},
        Hostile{"MinParameterCount", Octets().Entete(1, 2).s + NombreCompte(INT32_MIN) + Octets().Options(0, 7, 0, 0, 0).s,
                Attendu::Arretee, 1, 2},
        // A record of type 0 would be saved as an empty slot followed by its bytes.
        Hostile{"RecordTypeDiffersFromSlot",
                Octets().Entete(1, 2).Int32(kCelNum).Int32(0).Int32(0).Texte("").Int32(0).Options(0, 7, 0, 0, 0).s,
                Attendu::Arretee, 1, 2},
        Hostile{"NameLongerThanFile", Octets().Entete(1, 1).Int32(kCelText).Int32(kCelText).Int32(0).s + "\xFF",
                Attendu::Arretee, 1, 1},
        Hostile{"NegativeSlotCode", Octets().Entete(1, 1).Int32(-2).Options(0, 7, 0, 0, 0).s, Attendu::Arretee, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A small valid document cut at every byte: a cut in the header or in the
// bytes the slots need refuses it; a later cut keeps every slot read whole.
TEST_F(DocumentHostileTest, TruncatedAtEveryByte)
{
    Octets doc;
    doc.Entete(2, 2, 25, 60);
    std::vector<size_t> finSlot;
    doc.Int32(kCelText).Int32(kCelText).Int32(0).Texte("Hélène");
    finSlot.push_back(doc.s.size());
    doc.Int32(kCelNum).Int32(kCelNum).Int32(1).Texte("").Texte("=2").Double(2.0);
    finSlot.push_back(doc.s.size());
    doc.Int32(kCelVide);
    finSlot.push_back(doc.s.size());
    doc.Int32(kCelNum).Int32(kCelNum).Int32(2).Texte("n").Texte("1").Double(1.0).Texte("2").Double(2.0);
    finSlot.push_back(doc.s.size());
    doc.Options(0, 7, 0, 0, 0);
    const std::string complet = doc.s;

    CTableau reference;
    ASSERT_EQ(reference.ReadTableau(complet), CTableau::Lecture::Complete);
    messages.clear();

    for (size_t longueur = 0; longueur < complet.size(); ++longueur) {
        SCOPED_TRACE(longueur);
        Preparer();
        const CTableau::Lecture statut = Lire(complet.substr(0, longueur));
        EXPECT_EQ(messages, std::vector<std::string>{Module1::Erreur05()});
        // Four slots need at least 16 bytes after the 20 of the header.
        if (longueur < 36) {
            EXPECT_EQ(statut, CTableau::Lecture::Refusee);
            AttendreIntact();
            continue;
        }
        EXPECT_EQ(statut, CTableau::Lecture::Arretee);
        EXPECT_EQ(tableau.NbRangees, 2);
        EXPECT_EQ(tableau.HautRangees, 25);
        AttendreOptionsInitiales();
        for (size_t slot = 0; slot < 4; ++slot) {
            const auto cellule = tableau.Data(static_cast<int64_t>(slot / 2), static_cast<int64_t>(slot % 2));
            const auto attendu = reference.Data(static_cast<int64_t>(slot / 2), static_cast<int64_t>(slot % 2));
            if (finSlot[slot] <= longueur && attendu) {
                ASSERT_NE(cellule, nullptr) << slot;
                EXPECT_EQ(cellule->Nom, attendu->Nom);
                EXPECT_EQ(cellule->Texte, attendu->Texte);
                EXPECT_EQ(cellule->ValNum, attendu->ValNum);
            } else {
                EXPECT_EQ(cellule, nullptr) << slot;
            }
        }
    }
}

// The largest grid a file can describe is allocated; one slot more is refused.
TEST_F(DocumentHostileTest, SlotCountBoundIsTheBytesLeft)
{
    const int64_t colonnes = 20000;
    Octets fichier;
    fichier.Entete(1, colonnes);
    fichier.s.append(static_cast<size_t>(colonnes) * 4, '\0');
    fichier.Options(0, 7, 0, 0, 0);
    EXPECT_EQ(Lire(fichier.s), CTableau::Lecture::Complete);
    EXPECT_EQ(tableau.NbColonnes, colonnes);
    EXPECT_TRUE(messages.empty());

    Preparer();
    // The options' 20 bytes count as room for 5 more slots.
    Octets trop;
    trop.Entete(1, colonnes + 6);
    trop.s.append(static_cast<size_t>(colonnes) * 4, '\0');
    trop.Options(0, 7, 0, 0, 0);
    EXPECT_EQ(Lire(trop.s), CTableau::Lecture::Refusee);
    AttendreIntact();
}

// A grid of more slots than the reader holds is refused with its own message
// before anything is allocated for it, however many bytes the file has; up
// to the bound, a grid of empty slots reads.
struct CasCases {
    const char* name;
    int64_t rows;
    int64_t columns;
    bool lu;
};

class DocumentCasesTest : public DocumentHostileTest, public ::testing::WithParamInterface<CasCases> {};

TEST_P(DocumentCasesTest, GridBeyondTheSlotBoundIsRefusedWithItsOwnMessage)
{
    const CasCases& c = GetParam();
    Octets fichier;
    fichier.Entete(c.rows, c.columns);
    fichier.s.append(static_cast<size_t>(c.rows * c.columns) * 4, '\0');
    fichier.Options(0, 7, 0, 0, 0);
    const CTableau::Lecture statut = Lire(fichier.s);
    if (c.lu) {
        EXPECT_EQ(statut, CTableau::Lecture::Complete);
        EXPECT_EQ(tableau.NbRangees, c.rows);
        EXPECT_EQ(tableau.NbColonnes, c.columns);
        EXPECT_TRUE(messages.empty());
        return;
    }
    EXPECT_EQ(statut, CTableau::Lecture::Refusee);
    AttendreIntact();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("trop de cases"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(std::to_string(c.rows * c.columns) + " cases"), std::string::npos) << messages[0];
}

INSTANTIATE_TEST_SUITE_P(Bornes, DocumentCasesTest,
                         ::testing::Values(CasCases{"Square", 1000, 1000, true},
                                           CasCases{"OneRow", 1, CTableau::kNbCasesMax, true},
                                           CasCases{"OneColumnTooMany", 1000, 1001, false},
                                           CasCases{"OneRowTooLong", 1, CTableau::kNbCasesMax + 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });
