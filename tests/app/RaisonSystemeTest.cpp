// The system's reasons, worded in French: the English of strerror() used to
// stand in the middle of the French message that tells why a file would not
// open.
#include "app/RaisonSysteme.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include <locale.h>

namespace {

struct CasRaison {
    const char* name;
    int erreur;
    const char* texte;
};

void PrintTo(const CasRaison& c, std::ostream* os) { *os << c.name; }

class RaisonSystemeTest : public ::testing::TestWithParam<CasRaison> {};

} // namespace

TEST_P(RaisonSystemeTest, ReasonsAnOpeningMeetsAreWordedInFrench)
{
    const CasRaison& c = GetParam();
    EXPECT_EQ(RaisonSysteme(c.erreur).toStdString(), c.texte);
}

INSTANTIATE_TEST_SUITE_P(
    Erreurs, RaisonSystemeTest,
    ::testing::Values(CasRaison{"Missing", ENOENT, "aucun fichier ou dossier de ce nom"},
                      CasRaison{"NotAllowed", EACCES, "permission refusée"},
                      CasRaison{"Folder", EISDIR, "c'est un dossier"},
                      CasRaison{"TooManyLinks", ELOOP, "trop de liens symboliques à suivre"},
                      CasRaison{"NameTooLong", ENAMETOOLONG, "le nom est trop long"},
                      CasRaison{"NotAFolderOnTheWay", ENOTDIR, "un élément du chemin n'est pas un dossier"},
                      CasRaison{"WouldWait", EWOULDBLOCK,
                                "le fichier n'est pas disponible pour le moment"},
                      CasRaison{"TryAgain", EAGAIN,
                                "le fichier n'est pas disponible pour le moment"},
                      CasRaison{"InputOutput", EIO, "erreur d'entrée-sortie sur le support"},
                      CasRaison{"OutOfMemory", ENOMEM, "mémoire insuffisante"},
                      CasRaison{"UnknownKeepsItsNumber", 4321, "erreur du système n° 4321"},
                      CasRaison{"NoErrorKeepsItsNumber", 0, "erreur du système n° 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever the system may say, the user never reads its English text, and a
// reason the program does not word still tells its number.
TEST(RaisonSysteme, NoErrnoGivesTheSystemsEnglishText)
{
    const locale_t anglais = ::newlocale(LC_ALL_MASK, "C", nullptr);
    ASSERT_NE(anglais, locale_t{});
    for (int erreur = 1; erreur < 200; ++erreur) {
        const std::string texte = RaisonSysteme(erreur).toStdString();
        const std::string systeme = ::strerror_l(erreur, anglais);
        EXPECT_FALSE(texte.empty()) << erreur;
        EXPECT_EQ(texte.find(systeme), std::string::npos) << erreur << ": " << texte;
        if (texte.rfind("erreur du système", 0) == 0) {
            EXPECT_NE(texte.find(std::to_string(erreur)), std::string::npos) << texte;
        }
    }
    ::freelocale(anglais);
}
