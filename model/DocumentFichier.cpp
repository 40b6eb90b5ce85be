#include "model/DocumentFichier.h"

#include "model/CTableau.h"
#include "model/FichierOrdinaire.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <ostream>
#include <streambuf>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DocumentFichier {

namespace {

namespace fs = std::filesystem;

// A save through a link replaces the file the link names, so that the link
// stays a link. Empty when the link leads nowhere.
fs::path Cible(const std::string& chemin)
{
    std::error_code erreur;
    const fs::path brut(chemin);
    if (!fs::is_symlink(fs::symlink_status(brut, erreur)))
        return brut;
    const fs::path cible = fs::canonical(brut, erreur);
    return erreur ? fs::path() : cible;
}

// The rename would replace a file the user may not write, and the folder's
// permission is what lets a rename happen at all: both are asked first, so
// that a read-only document stays read-only.
bool PeutEcrire(const fs::path& cible, const fs::path& dossier)
{
    struct stat etat {};
    if (::stat(cible.c_str(), &etat) == 0) {
        if (!S_ISREG(etat.st_mode) || ::access(cible.c_str(), W_OK) != 0)
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    return ::access(dossier.c_str(), W_OK | X_OK) == 0;
}

// A temporary is named "." + the document's name + "." + 16 hex digits + "~",
// the name cut to this length so that the added 19 characters keep it
// within NAME_MAX.
constexpr size_t kLongueurNomTemporaire = 200;
constexpr size_t kChiffresTemporaire = 16;

// A new file of a name nobody else holds, beside the target. O_EXCL refuses
// whatever already stands there, a link included, so nothing is overwritten
// or followed; the mode leaves the user's umask to apply as for any new file.
// Each name comes from the system's random source: a generator kept in the
// process would be copied into a forked one, whose names would all be taken.
int CreeTemporaire(const fs::path& cible, fs::path& temporaire)
{
    std::random_device hasard;
    for (int essai = 0; essai < 100; ++essai) {
        const unsigned long long nombre = (static_cast<unsigned long long>(hasard()) << 32) | hasard();
        char suffixe[24];
        std::snprintf(suffixe, sizeof suffixe, ".%016llx~", nombre);
        temporaire = cible.parent_path() / ("." + cible.filename().string().substr(0, kLongueurNomTemporaire) + suffixe);
        const int fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The document builds up in memory in a text that is written out as it is,
// where a string stream would copy the whole file once more to hand it over.
class TamponTexte : public std::streambuf {
public:
    std::string octets;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        octets.append(s, static_cast<size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        octets.push_back(traits_type::to_char_type(c));
        return c;
    }
};

bool EcritTout(int fd, const std::string& octets)
{
    const char* p = octets.data();
    size_t reste = octets.size();
    while (reste > 0) {
        const ssize_t n = ::write(fd, p, reste);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        reste -= static_cast<size_t>(n);
    }
    return true;
}

// The new file takes the old one's owner and group, as a file written in
// place keeps them: a group-shared document saved by another member of the
// group stays the group's, a user's document saved by root stays the user's.
// Only root may give a file away, but anyone may give it a group they belong
// to, so the group alone is tried next; a save that can do neither still
// goes on, its file owned by whoever saves.
void GardeProprietaire(int fd, const struct stat& ancien)
{
    if (::fchown(fd, ancien.st_uid, ancien.st_gid) == 0)
        return;
    (void)::fchown(fd, static_cast<uid_t>(-1), ancien.st_gid);
}

bool EstTemporaireDe(std::string_view nom, std::string_view prefixe)
{
    if (nom.size() != prefixe.size() + kChiffresTemporaire + 1 || nom.substr(0, prefixe.size()) != prefixe
        || nom.back() != '~')
        return false;
    for (const char c : nom.substr(prefixe.size(), kChiffresTemporaire)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// A save writes its whole document, syncs it and renames it at once: even
// the largest document on a slow medium takes minutes at most. A temporary
// of the document untouched for an hour was left by a save that was killed;
// a younger one may belong to a save still running.
constexpr time_t kAgeAbandon = 60 * 60;

// Removes the temporaries of the document at cible that killed saves left
// behind: regular files of exactly the name CreeTemporaire gives, old enough.
// A link, a folder or any other name is left alone.
void RetireTemporairesAbandonnes(const fs::path& cible, const fs::path& dossier)
{
    const std::string nom = cible.filename().string();
    // A cut name starts the temporaries of every document that shares its
    // first characters: those cannot be told apart.
    if (nom.size() > kLongueurNomTemporaire)
        return;
    const std::string prefixe = "." + nom + ".";
    DIR* flux = ::opendir(dossier.c_str());
    if (!flux)
        return;
    const int fd = ::dirfd(flux);
    const time_t limite = ::time(nullptr) - kAgeAbandon;
    while (const dirent* entree = ::readdir(flux)) {
        if (!EstTemporaireDe(entree->d_name, prefixe))
            continue;
        struct stat etat {};
        if (::fstatat(fd, entree->d_name, &etat, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(etat.st_mode)
            || etat.st_mtime > limite)
            continue;
        ::unlinkat(fd, entree->d_name, 0);
    }
    ::closedir(flux);
}

// The rename itself reaches the disk only with its folder.
void SynchroniseDossier(const fs::path& dossier)
{
    const int fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool LireFichier(const std::string& chemin, std::string& bytes)
{
    bytes.clear();
    FichierOrdinaire fichier(chemin);
    if (!fichier.Lit(SIZE_MAX, bytes)) {
        bytes.clear();
        return false;
    }
    return true;
}

// The document goes to a new file beside the old one and replaces it by a
// rename, only once written and synced: a save that fails (a full disk, a
// crash) leaves the old file whole, and two saves at once leave one of the
// two documents, never a mix.
bool EcrireFichier(const std::string& chemin, CTableau& tableau)
{
    fs::path cible = Cible(chemin);
    if (cible.empty() || cible.filename().empty())
        return false;
    if (!cible.has_parent_path())
        cible = fs::path(".") / cible;
    const fs::path dossier = cible.parent_path();
    if (!PeutEcrire(cible, dossier))
        return false;

    // SaveTableau clears Modif, which must stay set unless the file is replaced.
    const bool modif = tableau.Modif;
    TamponTexte tampon;
    std::ostream flux(&tampon);
    if (!tableau.SaveTableau(flux)) {
        tableau.Modif = modif;
        return false;
    }

    fs::path temporaire;
    const int fd = CreeTemporaire(cible, temporaire);
    if (fd < 0) {
        tableau.Modif = modif;
        return false;
    }
    bool ok = true;
    struct stat ancien {};
    if (::stat(cible.c_str(), &ancien) == 0) {
        // Before the mode: a change of owner clears the set-id bits.
        GardeProprietaire(fd, ancien);
        ok = ::fchmod(fd, ancien.st_mode & 07777) == 0;
    }
    ok = ok && EcritTout(fd, tampon.octets) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporaire.c_str(), cible.c_str()) == 0;
    if (!ok) {
        ::unlink(temporaire.c_str());
        tableau.Modif = modif;
        return false;
    }
    SynchroniseDossier(dossier);
    RetireTemporairesAbandonnes(cible, dossier);
    return true;
}

} // namespace DocumentFichier
