// Only regular files are read: a FIFO, a device, a socket or a folder is
// refused without blocking, also when it replaces the file while it is
// being opened.
#include "model/DocumentFichier.h"
#include "model/FichierOrdinaire.h"

#include "tests/support/AutreUtilisateur.h"
#include "tests/support/BailEcriture.h"
#include "tests/support/DossierSauvegarde.h"
#include "tests/support/GardeTube.h"
#include "tests/support/SansProc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The bytes hold 0xff and an embedded NUL, so the string is built with an explicit length (the
// array size minus its terminator); reads must return every byte, including those after the NUL.
const char kOctets[] = "contenu\n\xff\0 du fichier";
const std::string kContenu(kOctets, sizeof kOctets - 1);

enum class Genre { Fichier, Absent, Dossier, Tube, Peripherique, Prise, LienVersFichier, LienVersTube };

// erreur is compared only when etat is Etat::Erreur.
struct CasChemin {
    const char* name;
    Genre genre;
    FichierOrdinaire::Etat etat;
    int erreur;   // errno expected with Etat::Erreur
};

void PrintTo(const CasChemin& c, std::ostream* os) { *os << c.name; }

class FichierOrdinaireTest : public DossierSauvegarde, public ::testing::WithParamInterface<CasChemin> {
protected:
    std::string Tube() const { return (dossier / "tube").string(); }

    // The regular file and the FIFO are made in every case, so the guard always has a FIFO to
    // watch; the path returned then leads to the kind asked for.
    std::string Prepare(Genre genre)
    {
        const fs::path fichier = dossier / "fichier";
        std::ofstream(fichier, std::ios::binary) << kContenu;
        EXPECT_EQ(::mkfifo(Tube().c_str(), 0644), 0);
        const fs::path chemin = dossier / "chemin";
        switch (genre) {
        case Genre::Fichier:
            return fichier.string();
        case Genre::Absent:
            return chemin.string();
        case Genre::Dossier:
            fs::create_directory(chemin);
            return chemin.string();
        case Genre::Tube:
            return Tube();
        case Genre::Peripherique:
            return "/dev/null";
        case Genre::Prise: {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un adresse{};
            adresse.sun_family = AF_UNIX;
            const std::string nom = chemin.string();
            // The path must fit in sun_path with its terminator; copy leaves the last byte at zero
            // from the value initialisation.
            EXPECT_LT(nom.size(), sizeof adresse.sun_path);
            nom.copy(adresse.sun_path, sizeof adresse.sun_path - 1);
            EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse), 0);
            ::close(fd);
            return nom;
        }
        case Genre::LienVersFichier:
            fs::create_symlink(fichier, chemin);
            return chemin.string();
        case Genre::LienVersTube:
            fs::create_symlink(Tube(), chemin);
            return chemin.string();
        }
        return {};
    }
};

} // namespace

TEST_P(FichierOrdinaireTest, ReadsRegularFilesOnlyAndNeverBlocks)
{
    const CasChemin& c = GetParam();
    const std::string chemin = Prepare(c.genre);

    // Arrete tells whether the guard had to free a reader left blocked on the FIFO, so a test that
    // blocks ends with a failure instead of hanging.
    GardeTube garde({Tube()});
    FichierOrdinaire fichier(chemin);
    std::string lu;
    // SIZE_MAX asks for the whole file.
    const bool litOk = fichier.Lit(SIZE_MAX, lu);
    std::string document;
    const bool documentOk = DocumentFichier::LireFichier(chemin, document);
    EXPECT_FALSE(garde.Arrete()) << "blocked on a FIFO nobody writes";

    EXPECT_EQ(fichier.Statut(), c.etat);
    if (c.etat == FichierOrdinaire::Etat::Ouvert) {
        EXPECT_TRUE(litOk);
        EXPECT_EQ(lu, kContenu);
        EXPECT_EQ(fichier.Taille(), static_cast<int64_t>(kContenu.size()));
        EXPECT_TRUE(documentOk);
        EXPECT_EQ(document, kContenu);
        return;
    }
    // A refusal fails both readers and leaves both output strings empty.
    EXPECT_FALSE(litOk);
    EXPECT_TRUE(lu.empty());
    EXPECT_FALSE(documentOk);
    EXPECT_TRUE(document.empty());
    if (c.etat == FichierOrdinaire::Etat::Erreur) {
        EXPECT_EQ(fichier.Erreur(), c.erreur);
    }
}

// A symbolic link is followed: to a regular file it is read, to a FIFO it is refused like the FIFO
// itself.
INSTANTIATE_TEST_SUITE_P(
    Chemins, FichierOrdinaireTest,
    ::testing::Values(CasChemin{"RegularFile", Genre::Fichier, FichierOrdinaire::Etat::Ouvert, 0},
                      CasChemin{"LinkToRegularFile", Genre::LienVersFichier, FichierOrdinaire::Etat::Ouvert, 0},
                      CasChemin{"Missing", Genre::Absent, FichierOrdinaire::Etat::Erreur, ENOENT},
                      CasChemin{"Folder", Genre::Dossier, FichierOrdinaire::Etat::PasOrdinaire, 0},
                      CasChemin{"FifoWithoutWriter", Genre::Tube, FichierOrdinaire::Etat::PasOrdinaire, 0},
                      CasChemin{"LinkToFifo", Genre::LienVersTube, FichierOrdinaire::Etat::PasOrdinaire, 0},
                      CasChemin{"CharacterDevice", Genre::Peripherique, FichierOrdinaire::Etat::PasOrdinaire, 0},
                      CasChemin{"Socket", Genre::Prise, FichierOrdinaire::Etat::PasOrdinaire, 0}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// How the name is made to lead to one file or the other.
struct CasBascule {
    const char* name;
    // Makes nom lead to cible, by a hard link or a symbolic link.
    void (*lier)(const fs::path& cible, const fs::path& nom);
};

void PrintTo(const CasBascule& c, std::ostream* os) { *os << c.name; }

class BasculeTest : public DossierSauvegarde, public ::testing::WithParamInterface<CasBascule> {};

} // namespace

// A name that flips between a file and a FIFO while it is opened again and
// again: each open reads the whole file or refuses, never blocks, and never
// gets the FIFO opened, as the FIFO's own open events tell.
TEST_P(BasculeTest, NameFlippedBetweenAFileAndAFifoNeverOpensTheFifo)
{
    const fs::path modele = dossier / "modele";
    const fs::path tube = dossier / "tube";
    const fs::path chemin = dossier / "doc";
    std::ofstream(modele, std::ios::binary) << kContenu;
    ASSERT_EQ(::mkfifo(tube.c_str(), 0644), 0);
    GetParam().lier(modele, chemin);
    // IN_OPEN on the FIFO queues an event for any open of it by anyone; the watch is non-blocking,
    // so the final read returns at once when none came.
    const int veille = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(veille, 0);
    ASSERT_GE(::inotify_add_watch(veille, tube.c_str(), IN_OPEN), 0);

    std::atomic<bool> fini{false};
    // A fresh name is linked to the other target and renamed over chemin; since rename replaces
    // the name in one step, chemin never goes missing.
    std::thread echange([&] {
        const fs::path prochain = dossier / "prochain";
        for (bool versTube = true; !fini; versTube = !versTube) {
            GetParam().lier(versTube ? tube : modele, prochain);
            fs::rename(prochain, chemin);
        }
    });
    GardeTube garde({tube.string()});
    int fichiers = 0;
    int refus = 0;
    int autres = 0;   // a name that is never missing: rename replaces it at once
    const auto debut = std::chrono::steady_clock::now();
    // The loop runs at least 2 s and then until both a refusal and a full read have been seen,
    // giving up at 10 s.
    for (auto ecoule = std::chrono::seconds(0);
         ecoule < std::chrono::seconds(10) && (ecoule < std::chrono::seconds(2) || refus == 0 || fichiers == 0);
         ecoule = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - debut)) {
        FichierOrdinaire fichier(chemin.string());
        std::string lu;
        if (fichier.Statut() == FichierOrdinaire::Etat::PasOrdinaire)
            ++refus;
        else if (fichier.Statut() == FichierOrdinaire::Etat::Ouvert && fichier.Lit(SIZE_MAX, lu) && lu == kContenu)
            ++fichiers;
        else
            ++autres;
    }
    fini = true;
    echange.join();
    EXPECT_FALSE(garde.Arrete()) << "blocked on a FIFO nobody writes";
    EXPECT_EQ(autres, 0);
    EXPECT_GT(fichiers, 0);
    EXPECT_GT(refus, 0);
    char evenements[4096];
    const ssize_t n = ::read(veille, evenements, sizeof evenements);
    ::close(veille);
    // read returns -1 when no event is queued, so any positive count means the FIFO was opened.
    EXPECT_LE(n, 0) << "the FIFO was opened";
}

INSTANTIATE_TEST_SUITE_P(
    Noms, BasculeTest,
    ::testing::Values(CasBascule{"HardLink", [](const fs::path& cible, const fs::path& nom) { fs::create_hard_link(cible, nom); }},
                      CasBascule{"SymbolicLink",
                                 [](const fs::path& cible, const fs::path& nom) { fs::create_symlink(cible, nom); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Without /proc the file found is opened again by its name: what took its
// place in between, a FIFO here, is then opened, without blocking, and
// refused unread. The FIFO's open events tell when that happened.
TEST_F(DossierSauvegarde, WithoutProcWhatTookTheFilesPlaceIsRefusedUnread)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "taking /proc away needs root";
    if (const std::string raison = PourquoiProcReste(); !raison.empty())
        GTEST_SKIP() << raison;
    const fs::path modele = dossier / "modele";
    const fs::path tube = dossier / "tube";
    const fs::path chemin = dossier / "doc";
    std::ofstream(modele, std::ios::binary) << kContenu;
    ASSERT_EQ(::mkfifo(tube.c_str(), 0644), 0);
    fs::create_hard_link(modele, chemin);

    enum : int { kAutres = 1, kJamaisRemplace = 2, kJamaisLu = 4, kBloque = 8, kAvecProc = 16 };
    // Everything after the fork runs in the child, which reports only through the bits of its
    // _exit status, decoded in the parent's message.
    const pid_t enfant = ::fork();
    ASSERT_NE(enfant, -1);
    if (enfant == 0) {
        if (!RetireProc())
            ::_exit(kAvecProc);
        const int veille = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (veille < 0 || ::inotify_add_watch(veille, tube.c_str(), IN_OPEN) < 0)
            ::_exit(kAvecProc);
        std::atomic<bool> fini{false};
        std::thread echange([&] {
            const fs::path prochain = dossier / "prochain";
            for (bool versTube = true; !fini; versTube = !versTube) {
                fs::create_hard_link(versTube ? tube : modele, prochain);
                fs::rename(prochain, chemin);
            }
        });
        // The guard frees a reader only once the loop is well past its own
        // end: a busy machine slows the loop down, only a fault blocks it.
        constexpr auto kDuree = std::chrono::seconds(10);
        GardeTube garde({tube.string()}, 2 * kDuree);
        int fichiers = 0, autres = 0, ouvertures = 0;
        const auto fin = std::chrono::steady_clock::now() + kDuree;
        // Here an open of the FIFO is expected, since the file is opened again by name; the loop
        // waits for at least one such open and one full read, up to kDuree.
        while ((ouvertures == 0 || fichiers == 0) && std::chrono::steady_clock::now() < fin) {
            FichierOrdinaire fichier(chemin.string());
            std::string lu;
            // A refusal counts as neither a read nor a fault; anything else that is not the whole
            // content goes into autres.
            if (fichier.Statut() == FichierOrdinaire::Etat::Ouvert && fichier.Lit(SIZE_MAX, lu) && lu == kContenu)
                ++fichiers;
            else if (fichier.Statut() != FichierOrdinaire::Etat::PasOrdinaire)
                ++autres;
            char evenements[4096];
            if (::read(veille, evenements, sizeof evenements) > 0)
                ++ouvertures;
        }
        fini = true;
        echange.join();
        ::_exit((autres ? kAutres : 0) | (ouvertures ? 0 : kJamaisRemplace) | (fichiers ? 0 : kJamaisLu)
                | (garde.Arrete() ? kBloque : 0));
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(enfant, &statut, 0), enfant);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0) << "1: what took its place was read, 2: the FIFO never took the file's place"
                                         " in time, 4: the file was never read, 8: blocked, 16: /proc stayed";
}

// Reading stops at the count asked and the next read goes on from there.
TEST_F(DossierSauvegarde, ReadStopsAtTheCountAskedAndGoesOn)
{
    const fs::path chemin = dossier / "fichier";
    std::ofstream(chemin, std::ios::binary) << kContenu;
    // The first Lit gives the first 4 bytes. Since the second must leave lu equal to the whole
    // content, each Lit appends to lu from where the last one stopped: the remaining 17 of the 21
    // bytes.
    FichierOrdinaire fichier(chemin.string());
    std::string lu;
    ASSERT_TRUE(fichier.Lit(4, lu));
    EXPECT_EQ(lu, kContenu.substr(0, 4));
    ASSERT_TRUE(fichier.Lit(SIZE_MAX, lu));
    EXPECT_EQ(lu, kContenu);
}

// A write lease its owner held on the file made the open wait for the
// system's lease break time, 45 s, the program frozen: the file is refused
// at once instead, and the document with it.
TEST_F(DossierSauvegarde, FileUnderItsOwnersWriteLeaseIsRefusedAtOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the file to its owner needs root";
    const fs::path chemin = dossier / "fichier";
    std::ofstream(chemin, std::ios::binary) << kContenu;
    // Others get execute on the folder so Alice can reach the file; the file is then given to her,
    // and BailEcriture holds a write lease on it as Alice.
    fs::permissions(dossier, fs::perms::others_exec, fs::perm_options::add);
    ASSERT_EQ(::chown(chemin.c_str(), kAlice, kAlice), 0);
    BailEcriture bail(chemin.string(), kAlice);
    ASSERT_TRUE(bail.Tenu());

    const auto debut = std::chrono::steady_clock::now();
    FichierOrdinaire fichier(chemin.string());
    std::string lu;
    const bool litOk = fichier.Lit(SIZE_MAX, lu);
    std::string document;
    const DocumentFichier::Lecture lecture = DocumentFichier::Lit(chemin.string(), document);
    // Both opens together must finish well under the lease break wait.
    EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::seconds(5));

    // The open fails at once with EWOULDBLOCK, and DocumentFichier::Lit reports the same errno
    // with an empty document.
    EXPECT_EQ(fichier.Statut(), FichierOrdinaire::Etat::Erreur);
    EXPECT_EQ(fichier.Erreur(), EWOULDBLOCK);
    EXPECT_FALSE(litOk);
    EXPECT_EQ(lecture.etat, DocumentFichier::Lecture::Etat::Erreur);
    EXPECT_EQ(lecture.erreur, EWOULDBLOCK);
    EXPECT_TRUE(document.empty());
}
