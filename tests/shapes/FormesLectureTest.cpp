// Reading shape records, and the upgrade of records from older documents.
#include "FormesTest.h"
#include "model/FluxBinaire.h"
#include "model/Module1.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// One shape kind under test: its type code, how many parameters older documents carried for it
// (nbAncien), and what the upgrade must give to each parameter from nbAncien to NbVal()-1.
struct Classe {
    const char* nom;
    int64_t type;
    int32_t nbAncien;
    std::vector<std::string> textes;      // every default text
    // Indexed by i - nbAncien, so its size is NbVal() - nbAncien: for Point, 7 texts minus 4 gives
    // the 3 colour values.
    std::vector<double> valeursAjoutees;  // values the upgrade gives from nbAncien on
    std::vector<std::string> libellesAjoutes;

    int32_t NbVal() const { return static_cast<int32_t>(textes.size()); }
};

// GoogleTest uses this to print a parameter, so failure messages show the shape name.
void PrintTo(const Classe& c, std::ostream* os) { *os << c.nom; }

// The three colour parameters end every shape, so each upgrade adds at least these.
const std::vector<std::string> kCouleurTextes = {"0.98", "0.97", "0.72"};
const std::vector<double> kCouleurValeurs = {0.98, 0.97, 0.72};
const std::vector<std::string> kCouleurLibelles = {"Aspect,Composante Rouge", "Composante Verte", "Composante Bleu"};

// Takes debut by value and appends suite to that copy, so shared lists such as kCouleurTextes are
// never changed.
template <class T>
std::vector<T> Puis(std::vector<T> debut, const std::vector<T>& suite)
{
    debut.insert(debut.end(), suite.begin(), suite.end());
    return debut;
}

// The three planes share these 11 texts: 8 own parameters, then the colour.
const std::vector<std::string> kPlan = Puis<std::string>({"0", "0", "0", "0", "0", "0", "10", "5"}, kCouleurTextes);

const Classe kClasses[] = {
    {"Point", kCelPt, 4, Puis<std::string>({"0", "0", "0", "3"}, kCouleurTextes), kCouleurValeurs, kCouleurLibelles},
    {"Line", kCelLigne, 6, Puis<std::string>({"0", "0", "0", "0", "0", "0", "1"}, kCouleurTextes),
     Puis<double>({1}, kCouleurValeurs), Puis<std::string>({"Epaisseur du trait en Pixel"}, kCouleurLibelles)},
    {"PlaneX", kCelPlanX, 8, kPlan, kCouleurValeurs, kCouleurLibelles},
    {"PlaneY", kCelPlanY, 8, kPlan, kCouleurValeurs, kCouleurLibelles},
    {"PlaneZ", kCelPlanZ, 8, kPlan, kCouleurValeurs, kCouleurLibelles},
    {"Box", kCelCube, 9, Puis<std::string>({"0", "0", "0", "0", "0", "0", "10", "7", "4"}, kCouleurTextes),
     kCouleurValeurs, kCouleurLibelles},
    {"Cylinder", kCelCyl, 8, Puis<std::string>({"0", "0", "0", "0", "0", "0", "10", "5", "12"}, kCouleurTextes),
     Puis<double>({12}, kCouleurValeurs), Puis<std::string>({"Nb de facettes"}, kCouleurLibelles)},
};

// How many parameters the record carries.
enum class Longueur { Complet, Ancien, Court };

// Builds a record of nb parameters, each the text "=A<i+1>" with value 100+i; for nb = 2 it holds
// ("=A1", 100) and ("=A2", 101).
std::string Enregistrement(int64_t type, int32_t nb)
{
    std::ostringstream out;
    CFluxEcriture flux(out);
    flux.WriteInt32(type);
    flux.WriteInt32(nb);
    flux.WriteTexteCourt("nom");
    for (int32_t i = 0; i < nb; ++i) {
        flux.WriteTexteCourt("=A" + std::to_string(i + 1));
        flux.WriteDouble(100 + i);
    }
    return out.str();
}

// Saves the global file version when the fixture is built and restores it on destruction, so a
// test that sets it cannot affect later tests, even after an ASSERT ends it early.
class VersionFichierTest {
protected:
    int64_t m_Ancienne = Module1::VersionFichier;
    ~VersionFichierTest() { Module1::VersionFichier = m_Ancienne; }
};

class LectureTest : public ::testing::TestWithParam<std::tuple<Classe, int64_t, Longueur>>,
                    protected VersionFichierTest {};

TEST_P(LectureTest, OlderFormatGetsDefaultsFromTheOlderCountOn)
{
    const auto& [classe, version, longueur] = GetParam();
    const int32_t nbVal = classe.NbVal();
    // Complet writes every parameter, Ancien as many as older documents had, Court only two.
    const int32_t nb = longueur == Longueur::Complet ? nbVal : longueur == Longueur::Ancien ? classe.nbAncien : 2;
    // A version above the current one counts as an older format, which triggers the upgrade.
    const bool ancien = version > Module1::kVersionFichierCourante;

    auto cellule = NouvelleForme(classe.type);
    // Kept before the overwrite so that added labels can be checked against what the constructor
    // gave.
    const std::vector<std::string> libelles = cellule->Commentaire;
    // Labels are not in the record: only the upgrade writes them.
    for (std::string& libelle : cellule->Commentaire)
        libelle = "?";
    // Set so that a successful Read must be seen to clear it.
    cellule->bError = true;

    Module1::VersionFichier = version;
    const std::string octets = Enregistrement(classe.type, nb);
    CFluxLecture flux(octets);
    ASSERT_TRUE(cellule->Read(flux));
    EXPECT_EQ(flux.Restant(), 0u);
    EXPECT_EQ(cellule->GetType(), classe.type);
    EXPECT_EQ(cellule->GetNom(), "nom");
    EXPECT_FALSE(cellule->bError);
    EXPECT_FALSE(cellule->bCalcul);
    // After an upgrade the shape has its full count even if the record was short: an older Point
    // record of 2 parameters still gives NbVal 7.
    EXPECT_EQ(cellule->NbVal, ancien ? nbVal : nb);
    // Texte keeps NbVal+1 entries whatever the record's count.
    EXPECT_EQ(cellule->Texte.size(), static_cast<size_t>(nbVal + 1));

    for (int32_t i = 0; i < nbVal; ++i) {
        // An added parameter takes the default text, the upgrade value and the label, even when
        // the record carried it: an older Point in Full form expects "0.98" at parameter 4, not
        // "=A5".
        const bool ajoute = ancien && i >= classe.nbAncien;
        std::string texte = classe.textes[static_cast<size_t>(i)];
        double valeur = 0;
        std::string libelle = "?";
        if (ajoute) {
            valeur = classe.valeursAjoutees[static_cast<size_t>(i - classe.nbAncien)];
            libelle = classe.libellesAjoutes[static_cast<size_t>(i - classe.nbAncien)];
            EXPECT_EQ(libelle, libelles[static_cast<size_t>(i)]) << "the constructor's label";
        } else if (i < nb) {
            texte = "=A" + std::to_string(i + 1);
            valeur = 100 + i;
        }
        EXPECT_EQ(cellule->GetTexte(i), texte) << "parameter " << i;
        EXPECT_EQ(cellule->GetValNum(i), valeur) << "parameter " << i;
        EXPECT_EQ(cellule->Commentaire[static_cast<size_t>(i)], libelle) << "parameter " << i;
    }
}

// Builds names such as "PointVersionMinus210Full", spelling the sign as a word because a "-"
// cannot appear in a test name.
std::string NomCas(const ::testing::TestParamInfo<LectureTest::ParamType>& info)
{
    const int64_t version = std::get<1>(info.param);
    static const char* const kLongueurs[] = {"Full", "Older", "Short"};
    return std::string(std::get<0>(info.param).nom) + "Version" + (version < 0 ? "Minus" : "") +
           std::to_string(version < 0 ? -version : version) + kLongueurs[static_cast<int>(std::get<2>(info.param))];
}

// Seven classes, five versions and three lengths give 105 cases.
INSTANTIATE_TEST_SUITE_P(
    Formes, LectureTest,
    ::testing::Combine(::testing::ValuesIn(kClasses), ::testing::Values<int64_t>(-211, -210, -209, 0, 500),
                       ::testing::Values(Longueur::Complet, Longueur::Ancien, Longueur::Court)),
    NomCas);

class LectureRefuseeTest : public ::testing::TestWithParam<Classe>, protected VersionFichierTest {};

// The base reading's refusal reaches the document reader, upgrade or not,
// and nothing is stored past the arrays.
TEST_P(LectureRefuseeTest, RefusedOrCutRecordReturnsFalse)
{
    const Classe& classe = GetParam();
    for (int64_t version : {Module1::kVersionFichierCourante, int64_t{-100}}) {
        Module1::VersionFichier = version;
        auto cellule = NouvelleForme(classe.type);
        // Two more parameters than the shape holds must be refused, and the arrays must keep their
        // size.
        const std::string trop = Enregistrement(classe.type, classe.NbVal() + 2);
        CFluxLecture fluxTrop(trop);
        EXPECT_FALSE(cellule->Read(fluxTrop)) << version;
        EXPECT_EQ(cellule->Texte.size(), static_cast<size_t>(classe.NbVal() + 1));

        std::string coupe = Enregistrement(classe.type, classe.NbVal());
        // Dropping the last three bytes makes the stream end before the record does.
        coupe.resize(coupe.size() - 3);
        CFluxLecture fluxCoupe(coupe);
        EXPECT_FALSE(cellule->Read(fluxCoupe)) << version;
    }
}

INSTANTIATE_TEST_SUITE_P(Formes, LectureRefuseeTest, ::testing::ValuesIn(kClasses),
                         [](const auto& info) { return std::string(info.param.nom); });

// A shape written and read back in the current format is unchanged.
TEST(FormesEcritureTest, CurrentFormatRoundTripKeepsEveryParameter)
{
    const int64_t ancienne = Module1::VersionFichier;
    Module1::VersionFichier = Module1::kVersionFichierCourante;
    for (const Classe& classe : kClasses) {
        auto source = NouvelleForme(classe.type);
        // Parameter i gets the text "=B<i>" and the value 0.5*i, e.g. "=B3" and 1.5, so every slot
        // differs from its default.
        for (int64_t i = 0; i < source->NbVal; ++i) {
            source->SetTexte("=B" + std::to_string(i), i);
            source->SetValNum(0.5 * static_cast<double>(i), i);
        }
        std::ostringstream out;
        CFluxEcriture ecriture(out);
        source->Write(ecriture);
        auto lu = NouvelleForme(classe.type);
        const std::string octets = out.str();
        CFluxLecture lecture(octets);
        ASSERT_TRUE(lu->Read(lecture)) << classe.nom;
        EXPECT_EQ(lu->NbVal, source->NbVal);
        // Both arrays must come back exactly as written.
        EXPECT_EQ(lu->Texte, source->Texte) << classe.nom;
        EXPECT_EQ(lu->ValNum, source->ValNum) << classe.nom;
    }
    Module1::VersionFichier = ancienne;
}

} // namespace
