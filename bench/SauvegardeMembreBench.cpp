// A member's save of another member's document in their team's folder, over a
// file whose ACL names 0, 10 or 100 users: what the save asks the system about
// the users the file names. Then saves where the file at the name is no longer
// the one read, whose rights bound the new file's, with files naming 100 users
// and up to 300 groups: what working out that bound costs. Needs root, to
// install the accounts in a private copy of /etc and to give the document
// back to its owner between saves.
#include "bench/GrilleFormes.h"
#include "model/CTableau.h"
#include "model/DocumentFichier.h"

#include "tests/support/AclOctets.h"
#include "tests/support/AutreUtilisateur.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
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
// Nor have the named groups an entry in /etc/group.
constexpr gid_t kPremierGroupeNomme = 30001;

// A third member of the team, whose save replaced the file after Bernard read
// it, leaving it hers with the same ACL. No account of hers is installed.
constexpr uid_t kAutreMembre = 1004;

// Alice's document, which the team reads and writes, each named user as
// droits says and each named group reads. Without named entries the kernel
// keeps no ACL, only the mode 0660. A folder's default ACL has the same form.
std::string AclNommant(int64_t nommes, int64_t groupes = 0, unsigned droits = 4)
{
    Acl acl;
    acl.Proprietaire(6);
    for (int64_t i = 0; i < nommes; ++i)
        acl.Utilisateur(kPremierNomme + static_cast<uid_t>(i), droits);
    acl.Groupe(6);
    for (int64_t i = 0; i < groupes; ++i)
        acl.GroupeNomme(kPremierGroupeNomme + static_cast<gid_t>(i), 4);
    if (nommes > 0 || groupes > 0)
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

// What every save here starts from: root, the accounts, Alice's document in
// the team's folder, and root's own groups to come back to. Skips the
// benchmark with the reason when any is missing. The folder is made only
// once the accounts have given the program its mount namespace.
struct DocumentEquipe {
    std::optional<DossierEquipe> equipe;
    std::string chemin;
    std::shared_ptr<CTableau> grille = GrilleFormes();
    std::vector<gid_t> groupesRoot;

    bool Pret(benchmark::State& state)
    {
        if (::geteuid() != 0) {
            state.SkipWithError("saving as another user needs root");
            return false;
        }
        if (!ComptesInstalles()) {
            state.SkipWithError(PourquoiSansComptes().c_str());
            return false;
        }
        equipe.emplace();
        if (equipe->partage.empty()) {
            state.SkipWithError("the team's folder could not be made");
            return false;
        }
        chemin = (equipe->partage / "plan.trd").string();
        groupesRoot.resize(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
        groupesRoot.resize(static_cast<size_t>(std::max(::getgroups(static_cast<int>(groupesRoot.size()), groupesRoot.data()), 0)));
        if (!DocumentFichier::EcrireFichier(chemin, *grille)) {
            state.SkipWithError("the document could not be made");
            return false;
        }
        return true;
    }

    // Each save makes the file Bernard's: Alice gets it back, with that ACL,
    // and the reader's view of it is taken again, the same for root as for
    // Bernard.
    bool RendAAlice(const std::string& acl, std::string& octets, DocumentFichier::Lecture& lecture)
    {
        return RedevientRoot(groupesRoot) && ::chown(chemin.c_str(), kAlice, kEquipe) == 0
            && ::setxattr(chemin.c_str(), kAclAcces, acl.data(), acl.size(), 0) == 0
            && (lecture = DocumentFichier::Lit(chemin, octets)).etat == DocumentFichier::Lecture::Etat::Lu;
    }

    // Another file with the same bytes, of that owner, in the team's group,
    // with that ACL, renamed over the document.
    bool Remplace(const std::string& octets, uid_t proprietaire, const std::string& acl) const
    {
        const std::string copie = (equipe->partage / ".plan.trd.copie").string();
        const int fd = ::open(copie.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        bool ok = ::write(fd, octets.data(), octets.size()) == static_cast<ssize_t>(octets.size())
            && ::fchown(fd, proprietaire, kEquipe) == 0
            && ::fsetxattr(fd, kAclAcces, acl.data(), acl.size(), 0) == 0;
        ok = ::close(fd) == 0 && ok;
        ok = ok && ::rename(copie.c_str(), chemin.c_str()) == 0;
        if (!ok)
            ::unlink(copie.c_str());
        return ok;
    }

    // Bernard's saves, the timed part: each of the document Alice got back
    // with the ACL lu and he read, once entre, given its bytes, changed what
    // stands at the name.
    void SauvegardesDeBernard(benchmark::State& state, const std::string& lu,
                              const std::function<bool(const std::string& octets)>& entre)
    {
        for (auto _ : state) {
            state.PauseTiming();
            std::string octets;
            DocumentFichier::Lecture lecture;
            if (!RendAAlice(lu, octets, lecture) || !entre(octets) || !DevientMembre(kBernard, kBernard, {kEquipe})) {
                state.SkipWithError("the document could not be given back to Alice and read, then replaced or removed");
                break;
            }
            state.ResumeTiming();
            if (!DocumentFichier::EcrireFichier(chemin, *grille, &lecture.origine)) {
                state.SkipWithError("Bernard's save failed");
                break;
            }
        }
        RedevientRoot(groupesRoot);
        state.counters["tmpfs"] = equipe->monte ? 1 : 0;
    }
};

void BM_SauvegardeMembre(benchmark::State& state)
{
    DocumentEquipe document;
    if (document.Pret(state))
        document.SauvegardesDeBernard(state, AclNommant(state.range(0)), [](const std::string&) { return true; });
}
BENCHMARK(BM_SauvegardeMembre)->ArgName("nommes")->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// What happened at the name between Bernard's reading and his save.
enum class Depuis {
    Copie,         // Alice put a copy there, naming 100 users and the groups
    AutreMembre,   // a third member saved the file, which names them both
    Retire,        // it was removed, in a folder whose default ACL names them
};

// Bernard's save where the file at the name is not the one he read: the new
// file gets no more than both give, worked out over the 100 users and the
// groups the files name. Users named to read would get more through the
// team's group, which one membership shows; users named to read and write,
// as the team may, get no more through any, which takes weighing them all.
void BM_SauvegardeMembreBornee(benchmark::State& state, Depuis depuis)
{
    DocumentEquipe document;
    if (!document.Pret(state))
        return;
    const std::string nommant = AclNommant(100, state.range(0), static_cast<unsigned>(state.range(1)));
    const std::string lu = depuis == Depuis::AutreMembre ? nommant : AclNommant(0);
    if (depuis == Depuis::Retire
        && ::setxattr(document.equipe->partage.c_str(), kAclDefaut, nommant.data(), nommant.size(), 0) != 0) {
        state.SkipWithError("the team's folder could not be given a default ACL");
        return;
    }

    document.SauvegardesDeBernard(state, lu, [&](const std::string& octets) {
        switch (depuis) {
        case Depuis::Copie:
            return document.Remplace(octets, kAlice, nommant);
        case Depuis::AutreMembre:
            return document.Remplace(octets, kAutreMembre, nommant);
        case Depuis::Retire:
            return ::unlink(document.chemin.c_str()) == 0;
        }
        return false;
    });
}
BENCHMARK_CAPTURE(BM_SauvegardeMembreBornee, copie, Depuis::Copie)
    ->ArgNames({"groupes", "droits"})->ArgsProduct({{0, 30, 100, 300}, {4, 6}})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SauvegardeMembreBornee, autreMembre, Depuis::AutreMembre)
    ->ArgNames({"groupes", "droits"})->ArgsProduct({{0, 30, 100, 300}, {4}})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SauvegardeMembreBornee, retire, Depuis::Retire)
    ->ArgNames({"groupes", "droits"})->ArgsProduct({{0, 100}, {4, 6}})->Unit(benchmark::kMillisecond);

} // namespace
