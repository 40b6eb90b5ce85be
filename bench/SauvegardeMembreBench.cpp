// A member's save of another member's document in their team's folder, over a
// file whose ACL names 0, 10 or 100 users: what the save asks the system about
// the users the file names. Needs root, to install the accounts in a private
// copy of /etc and to give the document back to its owner between saves.
#include "bench/GrilleFormes.h"
#include "model/CTableau.h"
#include "model/DocumentFichier.h"

#include "tests/support/AclOctets.h"
#include "tests/support/AutreUtilisateur.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The named users have no account: each lookup goes through every source of
// accounts the system has, as it would for a user a directory no longer
// knows.
constexpr uid_t kPremierNomme = 20001;

// Alice's document, which the team reads and writes and each named user reads.
// Without named users the kernel keeps no ACL, only the mode 0660.
std::string AclNommant(int64_t nommes)
{
    Acl acl;
    acl.Proprietaire(6);
    for (int64_t i = 0; i < nommes; ++i)
        acl.Utilisateur(kPremierNomme + static_cast<uid_t>(i), 4);
    acl.Groupe(6);
    if (nommes > 0)
        acl.Masque(6);
    return acl.Autres(0).s;
}

// The calling thread alone changes who it is: the raw system calls change
// its own credentials, where glibc's wrappers would change every thread's.
// The real ids change too, as faccessat checks them; the saved ones stay
// root's, which lets the thread become root again.
bool DevientMembre(uid_t uid, gid_t gid, const std::vector<gid_t>& groupes)
{
    return ::syscall(SYS_setgroups, groupes.size(), groupes.data()) == 0
        && ::syscall(SYS_setresgid, gid, gid, static_cast<gid_t>(-1)) == 0
        && ::syscall(SYS_setresuid, uid, uid, static_cast<uid_t>(-1)) == 0;
}

bool RedevientRoot(const std::vector<gid_t>& groupes)
{
    return ::syscall(SYS_setresuid, 0, 0, static_cast<uid_t>(-1)) == 0
        && ::syscall(SYS_setresgid, 0, 0, static_cast<gid_t>(-1)) == 0
        && ::syscall(SYS_setgroups, groupes.size(), groupes.data()) == 0;
}

// The team's folder, root's, on a tmpfs of its own in the private mount
// namespace ComptesInstalles made, so that the disk hides nothing of what
// the save costs; in the temporary folder where no tmpfs may be mounted.
struct DossierEquipe {
    std::string racine;
    bool monte = false;
    std::filesystem::path partage;

    DossierEquipe()
    {
        std::string modele = ::testing::TempDir() + "tridalo-bench-XXXXXX";
        if (!::mkdtemp(modele.data()))
            return;
        racine = modele;
        monte = ::mount("tridalo", racine.c_str(), "tmpfs", 0, "mode=0755") == 0;
        const std::filesystem::path chemin = racine + "/partage";
        if (::mkdir(chemin.c_str(), 0755) == 0 && ::chown(chemin.c_str(), 0, kEquipe) == 0
            && ::chmod(chemin.c_str(), 02775) == 0)
            partage = chemin;
    }
    ~DossierEquipe()
    {
        if (racine.empty())
            return;
        if (monte)
            ::umount2(racine.c_str(), MNT_DETACH);
        std::error_code erreur;
        std::filesystem::remove_all(racine, erreur);
    }
};

void BM_SauvegardeMembre(benchmark::State& state)
{
    if (::geteuid() != 0) {
        state.SkipWithError("saving as another user needs root");
        return;
    }
    if (!ComptesInstalles()) {
        state.SkipWithError(PourquoiSansComptes().c_str());
        return;
    }
    const DossierEquipe equipe;
    if (equipe.partage.empty()) {
        state.SkipWithError("the team's folder could not be made");
        return;
    }
    const std::string chemin = (equipe.partage / "plan.trd").string();
    const std::string acl = AclNommant(state.range(0));
    auto grille = GrilleFormes();
    std::vector<gid_t> groupesRoot(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    groupesRoot.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(groupesRoot.size()), groupesRoot.data()), 0)));
    if (!DocumentFichier::EcrireFichier(chemin, *grille)) {
        state.SkipWithError("the document could not be made");
        return;
    }

    for (auto _ : state) {
        // Each save makes the file Bernard's: Alice gets it back, with its
        // ACL, and the reader's view of it is taken again, the same for root
        // as for Bernard.
        state.PauseTiming();
        std::string octets;
        DocumentFichier::Lecture lecture;
        const bool pret = RedevientRoot(groupesRoot) && ::chown(chemin.c_str(), kAlice, kEquipe) == 0
            && ::setxattr(chemin.c_str(), kAclAcces, acl.data(), acl.size(), 0) == 0
            && (lecture = DocumentFichier::Lit(chemin, octets)).etat == DocumentFichier::Lecture::Etat::Lu
            && DevientMembre(kBernard, kBernard, {kEquipe});
        if (!pret) {
            state.SkipWithError("the document could not be given back to Alice, with its ACL, and read");
            break;
        }
        state.ResumeTiming();
        if (!DocumentFichier::EcrireFichier(chemin, *grille, &lecture.origine)) {
            state.SkipWithError("Bernard's save failed");
            break;
        }
    }
    RedevientRoot(groupesRoot);
    state.counters["tmpfs"] = equipe.monte ? 1 : 0;
}
BENCHMARK(BM_SauvegardeMembre)->ArgName("nommes")->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace
