/*
 * Tests Preferences, which turns a Geometrie of twelve 64-bit window values into text and back and
 * stores that text in a file. Texte writes a -200 marker line followed by the twelve values. Lire
 * also accepts an older layout of twelve values with no marker, falls back to a field's default on
 * a missing or malformed line, and replaces a value below its field's lower limit. Tables built
 * from kBase feed one parameterized Lire test. LireFichier and EcrireFichier are then checked in a
 * temporary folder, including paths that are a folder, a FIFO or a link to one; these must neither
 * block nor be replaced.
 */
#include "commun/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/GardeTube.h"

#include <array>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <cstdio>

#include <sys/stat.h>

// Lets gtest print a Geometrie in failure messages, in the same field order that Vers and the file
// use.
void PrintTo(const Geometrie& g, std::ostream* os)
{
    *os << '{' << g.FenetreLeft << ' ' << g.FenetreTop << ' ' << g.FenetreHeight << ' ' << g.FenetreWidth << " | "
        << g.GraphLeft << ' ' << g.GraphTop << ' ' << g.GraphHeight << ' ' << g.GraphWidth << " | " << g.CaractLeft
        << ' ' << g.CaractTop << ' ' << g.CaractHeight << ' ' << g.CaractWidth << '}';
}

namespace {

using Valeurs = std::array<int64_t, 12>;

// Valid values, every one above its lower limit and unlike its default.
constexpr Valeurs kBase = {100, 110, 500, 510, 200, 120, 450, 520, 300, 130, 460, 400};

Geometrie Vers(const Valeurs& v)
{
    return Geometrie{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
}

// Ends every line with fin, the last one included, so a joined text always ends with a line end
// unless it is cut.
std::string Joindre(const std::vector<std::string>& lignes, const char* fin = "\n")
{
    std::string texte;
    for (const std::string& ligne : lignes)
        texte += ligne + fin;
    return texte;
}

std::vector<std::string> LignesDe(const Valeurs& v)
{
    std::vector<std::string> lignes;
    for (int64_t x : v)
        lignes.push_back(std::to_string(x));
    return lignes;
}

// A marker file of kBase whose value `champ` (0 = FenetreLeft) is written as
// `ligne`.
std::string AvecLigne(size_t champ, const std::string& ligne)
{
    std::vector<std::string> lignes = LignesDe(kBase);
    lignes[champ] = ligne;
    // The marker is inserted after the replacement, so champ counts values, not file lines.
    lignes.insert(lignes.begin(), "-200");
    return Joindre(lignes);
}

// The expected Geometrie is kBase with only that one field changed, so a wrong limit on one field
// cannot hide in another.
Geometrie AvecValeur(size_t champ, int64_t valeur)
{
    Valeurs v = kBase;
    v[champ] = valeur;
    return Vers(v);
}

// FenetreTop is the probe for parsing: its default (60) differs from what a
// value below its limit becomes (50), so a line wrongly read as a small number
// shows as 50, a line wrongly read as 70 shows as 70, and a rejected one as 60.
constexpr size_t kTop = 1;

struct LectureCase {
    const char* nom;
    std::string texte;
    Geometrie attendu;
};

std::vector<LectureCase> Couches()
{
    std::vector<std::string> ancienne = LignesDe(kBase);
    ancienne[0] = "100";
    std::vector<std::string> marqueur = LignesDe(kBase);
    marqueur.insert(marqueur.begin(), "-200");
    // Puts any first line before kBase's twelve lines. Read as a marker, the values land in place;
    // read as an old FenetreLeft, every value shifts one field down.
    auto premiere = [&](const std::string& ligne) {
        std::vector<std::string> l = LignesDe(kBase);
        l.insert(l.begin(), ligne);
        return Joindre(l);
    };
    // kBase one line down: the older layout, its values under the limits raised.
    const Valeurs decale = {20, 100, 418, 500, 510, 200, 380, 459, 520, 300, 418, 460};
    // -200, -101 and INT64_MIN count as the marker, while -100, -1 and lines that are not a whole
    // number count as an old FenetreLeft. Traced for -100: FenetreLeft -100 becomes 20, 110 as
    // FenetreHeight becomes 418, 120 as GraphHeight becomes 380, 450 as GraphWidth becomes 459,
    // 130 as CaractHeight becomes 418, and the thirteenth line, 400, is dropped.
    return {
        {"MarkerFile", Joindre(marqueur), Vers(kBase)},
        {"OlderLayoutFirstLine100", Joindre(ancienne), Vers(kBase)},
        {"MarkerMinus101", premiere("-101"), Vers(kBase)},
        {"MarkerInt64Min", premiere("-9223372036854775808"), Vers(kBase)},
        // Not a marker: the first line is an older file's FenetreLeft, below 0.
        {"Minus100IsOldLeft", premiere("-100"), Vers(decale)},
        {"Minus1IsOldLeft", premiere("-1"), Vers(decale)},
        {"GarbageFirstLineIsOldLeft", premiere("-200x"), Vers(decale)},
        {"OverflowFirstLineIsOldLeft", premiere("-9223372036854775809"), Vers(decale)},
        {"LinesAfterThirteenIgnored", Joindre(marqueur) + "1\n2\nabc\n", Vers(kBase)},
        {"CrLf", Joindre(marqueur, "\r\n"), Vers(kBase)},
        {"NoFinalLineEnd", Joindre(marqueur).substr(0, Joindre(marqueur).size() - 1), Vers(kBase)},
    };
}

std::vector<LectureCase> Limites()
{
    struct Bord { const char* nom; size_t champ; int64_t lu; int64_t attendu; };
    // Each edge gives the value read at field champ and what it must become. Lefts below 0 take
    // 20, 80 and 440, and CaractWidth below 0 takes 300. Tops below 60 become 50. The other
    // Heights and Widths below their minimum become that minimum, as 417 becomes 418. 0 and
    // INT64_MAX pass unchanged.
    const Bord bords[] = {
        {"FenetreLeftMinus1", 0, -1, 20},     {"FenetreLeft0", 0, 0, 0},
        {"FenetreTop59", 1, 59, 50},          {"FenetreTop60", 1, 60, 60},
        {"FenetreTop0", 1, 0, 50},            {"FenetreHeight300", 2, 300, 418},
        {"FenetreHeight418", 2, 418, 418},    {"FenetreWidth417", 3, 417, 418},
        {"GraphLeftMinus1", 4, -1, 80},       {"GraphLeft0", 4, 0, 0},
        {"GraphTop59", 5, 59, 50},            {"GraphTop60", 5, 60, 60},
        {"GraphHeight379", 6, 379, 380},      {"GraphWidth458", 7, 458, 459},
        {"GraphWidth459", 7, 459, 459},       {"CaractLeftMinus1", 8, -1, 440},
        {"CaractLeft0", 8, 0, 0},             {"CaractTop59", 9, 59, 50},
        {"CaractTop0", 9, 0, 50},             {"CaractHeight417", 10, 417, 418},
        {"CaractWidthMinus1", 11, -1, 300},   {"CaractWidth0", 11, 0, 0},
        {"CaractWidth250", 11, 250, 250},
        {"FenetreLeftInt64Min", 0, std::numeric_limits<int64_t>::min(), 20},
        {"GraphWidthInt64Max", 7, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()},
    };
    std::vector<LectureCase> cas;
    for (const Bord& b : bords)
        cas.push_back({b.nom, AvecLigne(b.champ, std::to_string(b.lu)), AvecValeur(b.champ, b.attendu)});
    return cas;
}

std::vector<LectureCase> LignesInvalides()
{
    struct Ligne { const char* nom; const char* texte; };
    // Each would read as 70, or as a small number, under a lenient parser.
    const Ligne lignes[] = {
        {"Empty", ""}, {"Letters", "abc"}, {"TrailingLetters", "70abc"}, {"Fraction", "70.5"},
        {"Exponent", "7e1"}, {"Hex", "0x70"}, {"Plus", "+70"}, {"LeadingBlank", " 70"},
        {"TrailingBlank", "70 "}, {"MinusAlone", "-"}, {"DoubleMinus", "--70"}, {"CrInside", "7\r0"},
        {"Overflow", "9223372036854775808"}, {"NegativeOverflow", "-9223372036854775809"},
    };
    std::vector<LectureCase> cas;
    for (const Ligne& l : lignes)
        cas.push_back({l.nom, AvecLigne(kTop, l.texte), AvecValeur(kTop, 60)});
    // Only a trailing CR at the line end is dropped, so 70\r reads as 70 while 7\r0 is rejected.
    cas.push_back({"CrLfLine", AvecLigne(kTop, "70\r"), AvecValeur(kTop, 70)});
    return cas;
}

std::vector<LectureCase> Courts()
{
    // Missing values take the defaults that Geometrie{} holds. Blank lines are neither a marker
    // nor valid values, so they give all defaults. In the marker text, 1 and 70 both pass their
    // limits.
    return {
        {"Empty", "", Geometrie{}},
        {"MarkerOnly", "-200\n", Geometrie{}},
        {"MarkerAndTwo", "-200\n1\n70\n", Geometrie{1, 70}},
        {"BlankLines", "\n\n\n", Geometrie{}},
        // An older file cut short: its missing values take their defaults.
        {"OldLayoutFive", "5\n70\n500\n510\n1", Geometrie{5, 70, 500, 510, 1}},
    };
}

class LireTest : public ::testing::TestWithParam<LectureCase> {};

TEST_P(LireTest, GivesValuesDefaultsAndLimits)
{
    EXPECT_EQ(Preferences::Lire(GetParam().texte), GetParam().attendu);
}

// Shared by the four suites below. Their prefixes keep repeated case names, such as Empty,
// distinct.
auto Nom = [](const ::testing::TestParamInfo<LectureCase>& info) { return std::string(info.param.nom); };

INSTANTIATE_TEST_SUITE_P(Couches, LireTest, ::testing::ValuesIn(Couches()), Nom);
INSTANTIATE_TEST_SUITE_P(Limites, LireTest, ::testing::ValuesIn(Limites()), Nom);
INSTANTIATE_TEST_SUITE_P(LignesInvalides, LireTest, ::testing::ValuesIn(LignesInvalides()), Nom);
INSTANTIATE_TEST_SUITE_P(Courts, LireTest, ::testing::ValuesIn(Courts()), Nom);

TEST(TexteTest, DefaultsGiveTheThirteenLines)
{
    // The marker comes first, then the twelve defaults, with every line ended, the last one
    // included.
    EXPECT_EQ(Preferences::Texte(Geometrie{}), "-200\n20\n60\n418\n418\n80\n60\n380\n459\n440\n60\n418\n360\n");
}

// No limit on writing: values below the limits go out as they are.
TEST(TexteTest, WritesEveryValueUnchangedInOrder)
{
    const Geometrie g{-5, 0, 1, 2, std::numeric_limits<int64_t>::min(), 3, 4, 5, 6, 7, 8,
                      std::numeric_limits<int64_t>::max()};
    EXPECT_EQ(Preferences::Texte(g),
              "-200\n-5\n0\n1\n2\n-9223372036854775808\n3\n4\n5\n6\n7\n8\n9223372036854775807\n");
}

TEST(TexteTest, ReadsBackWhatItWrites)
{
    const Geometrie grand{1000000, 2000000, 3000000, 4000000, 5000000, 6000000, 7000000, 8000000,
                          9000000, 10000000, 11000000, std::numeric_limits<int64_t>::max()};
    // Lire(Texte(g)) must give g back for the defaults, for kBase and for values far above the
    // limits, up to INT64_MAX.
    for (const Geometrie& g : {Geometrie{}, Vers(kBase), grand})
        EXPECT_EQ(Preferences::Lire(Preferences::Texte(g)), g);
}

class FichierPrefsTest : public ::testing::Test {
protected:
    QString Chemin(const QString& relatif) const { return dossier.filePath(relatif); }
    static QByteArray Contenu(const QString& chemin)
    {
        QFile f(chemin);
        // Gives an empty array when the path cannot be opened, rather than failing the test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Ecrit(const QString& chemin, const QByteArray& octets)
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(octets), octets.size());
    }
    // Removed with its contents when the fixture is destroyed, so each test starts in an empty
    // folder.
    QTemporaryDir dossier;
};

TEST_F(FichierPrefsTest, NoFileGivesTheDefaults)
{
    ASSERT_TRUE(dossier.isValid());
    EXPECT_EQ(Preferences::LireFichier(Chemin("Tridalo prefs")), Geometrie{});
}

TEST_F(FichierPrefsTest, WrittenFileHoldsTheTextAndReadsBack)
{
    const QString chemin = Chemin("Tridalo prefs");
    ASSERT_TRUE(Preferences::EcrireFichier(chemin, Vers(kBase)));
    EXPECT_EQ(Contenu(chemin).toStdString(), Preferences::Texte(Vers(kBase)));
    EXPECT_EQ(Preferences::LireFichier(chemin), Vers(kBase));
}

// A longer old file must not leave its tail behind the new text.
TEST_F(FichierPrefsTest, WritingReplacesTheWholeFile)
{
    const QString chemin = Chemin("Tridalo prefs");
    // 4000 bytes is longer than any Texte, so a write that does not truncate would leave 9s after
    // the new text.
    Ecrit(chemin, QByteArray(4000, '9'));
    ASSERT_TRUE(Preferences::EcrireFichier(chemin, Geometrie{}));
    EXPECT_EQ(Contenu(chemin).toStdString(), Preferences::Texte(Geometrie{}));
}

TEST_F(FichierPrefsTest, WritingCreatesAMissingFolder)
{
    // Neither of these two folders exists yet under the temporary one.
    const QString chemin = Chemin("config/tridalo/Tridalo prefs");
    ASSERT_TRUE(Preferences::EcrireFichier(chemin, Vers(kBase)));
    EXPECT_EQ(Preferences::LireFichier(chemin), Vers(kBase));
}

TEST_F(FichierPrefsTest, WritingUnderARegularFileFailsAndLeavesNothing)
{
    Ecrit(Chemin("fichier"), "x");
    EXPECT_FALSE(Preferences::EcrireFichier(Chemin("fichier/Tridalo prefs"), Vers(kBase)));
    EXPECT_FALSE(Preferences::EcrireFichier(Chemin("fichier/sous/Tridalo prefs"), Vers(kBase)));
    // Neither attempt may leave a folder, a temporary file or any other entry; hidden entries are
    // listed too.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"fichier"});
    EXPECT_EQ(Contenu(Chemin("fichier")), "x");
}

// A file that is there but cannot be read (here a folder of that name) gives
// usable values, not zeros.
TEST_F(FichierPrefsTest, UnreadableFileGivesTheDefaults)
{
    ASSERT_TRUE(QDir(dossier.path()).mkdir("Tridalo prefs"));
    EXPECT_EQ(Preferences::LireFichier(Chemin("Tridalo prefs")), Geometrie{});
}

// Something other than a file where the preferences go is neither read (a
// FIFO nobody writes would keep the program from starting) nor replaced.
enum class AutreQueFichier { Dossier, Tube, LienVersTube };

std::string NomAutre(AutreQueFichier autre)
{
    switch (autre) {
    case AutreQueFichier::Dossier:
        return "Folder";
    case AutreQueFichier::Tube:
        return "Fifo";
    case AutreQueFichier::LienVersTube:
        return "LinkToFifo";
    }
    return {};
}

class PrefsPasFichierTest : public FichierPrefsTest, public ::testing::WithParamInterface<AutreQueFichier> {};

TEST_P(PrefsPasFichierTest, GivesTheDefaultsWithoutBlockingAndIsLeftAlone)
{
    const QString chemin = Chemin("Tridalo prefs");
    const QString tube = Chemin("tube");
    // The FIFO is made first in every case. For Dossier it stays unused beside the prefs folder,
    // for Tube it is renamed onto the prefs path, and for LienVersTube the prefs path links to it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0644), 0);
    switch (GetParam()) {
    case AutreQueFichier::Dossier:
        ASSERT_TRUE(QDir(dossier.path()).mkdir("Tridalo prefs"));
        break;
    case AutreQueFichier::Tube:
        ASSERT_EQ(::rename(QFile::encodeName(tube).constData(), QFile::encodeName(chemin).constData()), 0);
        break;
    case AutreQueFichier::LienVersTube:
        ASSERT_TRUE(QFile::link(tube, chemin));
        break;
    }
    const QFileInfo avant(chemin);
    // System is needed for QDir to list the FIFO and the link. The listing taken here must match
    // the one taken after both calls.
    const QStringList entrees = QDir(dossier.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                               | QDir::NoDotAndDotDot);

    // The guard watches the FIFO under its current name, and Arrete returning true is taken as the
    // sign that a call blocked on it.
    GardeTube garde({QFile::encodeName(GetParam() == AutreQueFichier::Tube ? chemin : tube).toStdString()});
    EXPECT_EQ(Preferences::LireFichier(chemin), Geometrie{});
    EXPECT_FALSE(Preferences::EcrireFichier(chemin, Vers(kBase)));
    EXPECT_FALSE(garde.Arrete()) << "blocked on a FIFO nobody writes";

    const QFileInfo apres(chemin);
    EXPECT_EQ(apres.isDir(), avant.isDir());
    EXPECT_EQ(apres.isSymLink(), avant.isSymLink());
    // Whatever the case, EcrireFichier must not have put a regular file in its place.
    EXPECT_EQ(apres.isFile(), false);
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              entrees);
}

INSTANTIATE_TEST_SUITE_P(Chemins, PrefsPasFichierTest,
                         ::testing::Values(AutreQueFichier::Dossier, AutreQueFichier::Tube,
                                           AutreQueFichier::LienVersTube),
                         [](const auto& info) { return NomAutre(info.param); });

TEST_F(FichierPrefsTest, HugeFileReadsItsFirstLines)
{
    const QString chemin = Chemin("Tridalo prefs");
    // 8 << 20 is 8 MiB of 7s after the full text. The text's final line end makes them a
    // fourteenth line, which is ignored.
    Ecrit(chemin, QByteArray::fromStdString(Preferences::Texte(Vers(kBase))) + QByteArray(8 << 20, '7'));
    EXPECT_EQ(Preferences::LireFichier(chemin), Vers(kBase));
}

// A value line cut off by the size read counts as missing, not as the digits
// that happened to fit.
TEST_F(FichierPrefsTest, LineCutByTheSizeReadIsMissing)
{
    const QString chemin = Chemin("Tridalo prefs");
    // The FenetreTop line is 1 << 20 zeros followed by 70. Read whole, it would be 70; cut by the
    // read, its digits would be zeros and so give 50. Counted as missing, it gives 60, while
    // FenetreLeft still reads as 5.
    Ecrit(chemin, "-200\n5\n" + QByteArray(1 << 20, '0') + "70\n");
    EXPECT_EQ(Preferences::LireFichier(chemin), (Geometrie{5, 60}));
}

} // namespace
