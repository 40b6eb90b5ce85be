// A path walked one component at a time reaches the very file or folder the
// kernel reaches, or fails as the kernel fails, whichever paths the same
// memory walked before it: ".." after links and across mounts, and a folder
// seen through two mounts of which only one has another file system on it.
#include "model/CheminResolu.h"

#include "tests/support/AutreUtilisateur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Ligne {
    const char* nom;
    const char* chemin;   // from the fixture's folder; {F} is that folder's path without its first "/"
    bool montage;         // needs the fixture's mounts
};

// The fixture's folder holds:
//   a/b/c/doc, a/lrel -> b/c, a/labs -> <fixture>/a/b, a/lr -> /,
//   a/boucle -> boucle, a/nulle -> rien;
//   m, a tmpfs holding x; n, a bind of a/b;
//   G/p/sub/f, and B, a bind of G made before a tmpfs holding another f was
//   mounted on G/p/sub: B/p/sub/f is still the first f.
const Ligne kLignes[] = {
    {"TwoParentsInARow", "a/b/../../a/b/c/doc", false},
    {"ThreeParentsInARow", "a/b/c/../../../a/b/c/doc", false},
    // The parent of the link's target, b/c, not of the link.
    {"ParentAfterRelativeLink", "a/lrel/../c/doc", false},
    // Read as text, this would be a/b/c/doc, which exists.
    {"ParentAfterRelativeLinkIsNotTextual", "a/lrel/../b/c/doc", false},
    {"ParentAfterRelativeLinkAtTheEnd", "a/lrel/..", false},
    {"ParentAfterAbsoluteLink", "a/labs/../b/c/doc", false},
    // "/.." is "/": the path goes on from the root.
    {"ParentAfterLinkToRoot", "a/lr/../{F}/a/b/c/doc", false},
    {"ParentsAfterLinkToRoot", "a/lr/../../../{F}/a/b/c/doc", false},
    {"RootAfterLinkToRoot", "a/lr/../..", false},
    {"ParentOfAFile", "a/b/c/doc/..", false},
    {"LinkToItself", "a/boucle/doc", false},
    {"LinkToNothing", "a/nulle", false},
    {"OutOfATmpfs", "m/x/../../a/b/c/doc", true},
    {"ParentOfATmpfs", "m/..", true},
    // n/c is a/b/c in another mount: its "../.." is the fixture, not a.
    {"OutOfABindMount", "n/c/../../a/b/c/doc", true},
    {"IntoABindMount", "n/c/doc", true},
    // One folder through two mounts, another file system on its sub in one
    // of them only: whichever is walked first, the other leads where the
    // kernel goes, to the tmpfs's f or to the f beneath it.
    {"MountedOnInOneMount", "G/p/sub/f", true},
    {"NotMountedOnInTheOther", "B/p/sub/f", true},
    {"MountedOnInOneMountFromTheOther", "B/../G/p/sub/f", true},
    {"NotMountedOnInTheOtherFromTheFirst", "G/../B/p/sub/f", true},
};

// Where a path led: a file or folder, or why none.
struct Lieu {
    int erreur = 0;
    dev_t dev = 0;
    ino_t ino = 0;

    static Lieu De(int resultat, const struct stat& etat)
    {
        return resultat == 0 ? Lieu{0, etat.st_dev, etat.st_ino} : Lieu{errno, 0, 0};
    }
    bool operator==(const Lieu& autre) const
    {
        return erreur == autre.erreur && dev == autre.dev && ino == autre.ino;
    }
};

// What the fixture's places are called, to read a failure by.
std::map<std::pair<dev_t, ino_t>, std::string> gNoms;

std::ostream& operator<<(std::ostream& os, const Lieu& lieu)
{
    if (lieu.erreur)
        return os << strerrorname_np(lieu.erreur) << " (" << std::strerror(lieu.erreur) << ")";
    const auto nom = gNoms.find({lieu.dev, lieu.ino});
    os << "dev " << lieu.dev << " ino " << lieu.ino;
    return nom == gNoms.end() ? os : os << " (" << nom->second << ")";
}

Lieu Noyau(const std::string& chemin)
{
    struct stat etat {};
    return Lieu::De(::stat(chemin.c_str(), &etat), etat);
}

Lieu Marche(const CheminResolu& resolu)
{
    if (!resolu.Ok())
        return Lieu{resolu.Erreur(), 0, 0};
    struct stat etat {};
    return Lieu::De(::fstatat(resolu.Dossier(), resolu.Nom().c_str(), &etat, AT_SYMLINK_NOFOLLOW), etat);
}

enum class Ordre { Seul, Aller, Retour };

class CheminNoyauTest : public ::testing::TestWithParam<size_t> {
protected:
    static void SetUpTestSuite()
    {
        std::string modele = ::testing::TempDir() + "tridalo-chemin-XXXXXX";
        if (!::mkdtemp(modele.data())) {
            sPanne = modele + ": " + std::strerror(errno);
            return;
        }
        sDossier = modele;
        std::error_code e;
        fs::create_directories(sDossier / "a/b/c", e);
        std::ofstream(sDossier / "a/b/c/doc") << "doc\n";
        for (const auto& [lien, cible] : std::vector<std::pair<const char*, std::string>>{
                 {"lrel", "b/c"}, {"labs", (sDossier / "a/b").string()}, {"lr", "/"}, {"boucle", "boucle"},
                 {"nulle", "rien"}})
            fs::create_symlink(cible, sDossier / "a" / lien, e);
        for (const char* d : {"m", "n", "G/p/sub", "B"})
            fs::create_directories(sDossier / d, e);
        std::ofstream(sDossier / "G/p/sub/f") << "beneath\n";
        Nomme("G/p/sub/f", "G/p/sub/f beneath the tmpfs");
        if (e) {
            sPanne = e.message();
            return;
        }
        if (::geteuid() != 0)
            sSansMontage = "mounting needs root";
        else if (!ComptesInstalles())
            sSansMontage = PourquoiSansComptes();
        else
            sSansMontage = Monte();
        for (const char* nom : {"", "a", "a/b", "a/b/c", "a/b/c/doc", "m", "m/x"})
            Nomme(nom, *nom ? nom : "the fixture's folder");
        Nomme("/", "/");
        if (sSansMontage.empty())
            Nomme("G/p/sub/f", "G/p/sub/f on the tmpfs");
    }

    // The bind of G first, so that the tmpfs mounted on G/p/sub after it is
    // not in B; the program's mount namespace is its own, and private.
    static std::string Monte()
    {
        struct Montage {
            const char* source;   // a folder of the fixture, or nothing: a tmpfs
            const char* cible;
            const char* dedans;   // made in it once mounted: a file, or a folder ending with "/"
        };
        for (const Montage& m : {Montage{"G", "B", nullptr}, Montage{nullptr, "G/p/sub", "f"},
                                 Montage{nullptr, "m", "x/"}, Montage{"a/b", "n", nullptr}}) {
            const fs::path cible = sDossier / m.cible;
            const bool lie = m.source != nullptr;
            const std::string source = lie ? (sDossier / m.source).string() : "tmpfs";
            if (::mount(source.c_str(), cible.c_str(), lie ? nullptr : "tmpfs", lie ? MS_BIND : 0,
                        lie ? nullptr : "mode=0755")
                != 0)
                return std::string("cannot mount on ") + m.cible + ": " + std::strerror(errno);
            sMontes.push_back(cible);
            std::error_code e;
            if (m.dedans && std::string(m.dedans).back() == '/')
                fs::create_directory(cible / m.dedans, e);
            else if (m.dedans)
                std::ofstream(cible / m.dedans) << "on the tmpfs\n";
        }
        return {};
    }

    static void Nomme(const char* chemin, const char* nom)
    {
        struct stat etat {};
        if (::lstat(*chemin == '/' ? chemin : (sDossier / chemin).c_str(), &etat) == 0)
            gNoms[{etat.st_dev, etat.st_ino}] = nom;
    }

    static void TearDownTestSuite()
    {
        for (auto monte = sMontes.rbegin(); monte != sMontes.rend(); ++monte)
            ::umount2(monte->c_str(), MNT_DETACH);
        std::error_code e;
        if (!sDossier.empty())
            fs::remove_all(sDossier, e);
    }

    void SetUp() override
    {
        ASSERT_TRUE(sPanne.empty()) << sPanne;
        if (kLignes[GetParam()].montage && !sSansMontage.empty())
            GTEST_SKIP() << sSansMontage;
    }

    static bool Marchable(size_t i) { return !kLignes[i].montage || sSansMontage.empty(); }

    static std::string Chemin(size_t i, bool relatif)
    {
        std::string chemin = kLignes[i].chemin;
        if (const size_t f = chemin.find("{F}"); f != std::string::npos)
            chemin.replace(f, 3, sDossier.relative_path().string());
        return relatif ? chemin : (sDossier / chemin).string();
    }

    // Where row i leads when walked with one memory alone, after the rows
    // above it, or after the rows below it.
    static Lieu MarcheDans(Ordre ordre, size_t i, bool relatif)
    {
        std::vector<size_t> lignes;
        for (size_t j = 0; j < std::size(kLignes); ++j)
            if (Marchable(j) && (ordre != Ordre::Seul || j == i))
                lignes.push_back(j);
        if (ordre == Ordre::Retour)
            std::reverse(lignes.begin(), lignes.end());
        CheminResolu::Memoire memoire;
        Lieu lieu;
        for (const size_t j : lignes) {
            const CheminResolu resolu(Chemin(j, relatif), memoire);
            if (j == i)
                lieu = Marche(resolu);
        }
        return lieu;
    }

    static void Compare(size_t i, bool relatif)
    {
        const std::string chemin = Chemin(i, relatif);
        const Lieu noyau = Noyau(chemin);
        for (const auto& [ordre, comment] : {std::pair{Ordre::Seul, "alone"},
                                             std::pair{Ordre::Aller, "after the rows above it"},
                                             std::pair{Ordre::Retour, "after the rows below it"}}) {
            const Lieu marche = MarcheDans(ordre, i, relatif);
            if (!(marche == noyau))
                ADD_FAILURE() << chemin << (relatif ? " (from the fixture's folder)" : "") << ", walked " << comment
                              << ":\n  kernel: " << noyau << "\n  walk:   " << marche;
        }
    }

    static inline fs::path sDossier;
    static inline std::string sPanne, sSansMontage;
    static inline std::vector<fs::path> sMontes;
};

// Back to the working folder it was, whatever fails while in another.
struct DansDossier {
    explicit DansDossier(const fs::path& dossier) : avant(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_GE(avant, 0) << std::strerror(errno);
        entre = ::chdir(dossier.c_str()) == 0;
        EXPECT_TRUE(entre) << dossier << ": " << std::strerror(errno);
    }
    ~DansDossier()
    {
        if (avant >= 0) {
            EXPECT_EQ(::fchdir(avant), 0) << std::strerror(errno);
            ::close(avant);
        }
    }
    int avant;
    bool entre = false;
};

} // namespace

TEST_P(CheminNoyauTest, WalkReachesWhatTheKernelReaches)
{
    Compare(GetParam(), false);
    // From the fixture's folder as the working folder.
    const DansDossier ici(sDossier);
    if (ici.entre)
        Compare(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Chemins, CheminNoyauTest, ::testing::Range(size_t{0}, std::size(kLignes)),
                         [](const auto& info) { return std::string(kLignes[info.param].nom); });
