#include "model/DocumentFichier.h"

#include "model/CTableau.h"
#include "model/FichierOrdinaire.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <ostream>
#include <random>
#include <streambuf>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace DocumentFichier {

namespace {

// A temporary is named "." + the document's name + "." + 16 hex digits + "~",
// the name cut to this length so that the added 19 characters keep it
// within NAME_MAX.
constexpr size_t kLongueurNomTemporaire = 200;
constexpr size_t kChiffresTemporaire = 16;

// A new file of a name nobody else holds, beside the document, that only its
// maker may open until it is given its rights. O_EXCL refuses whatever
// already stands there, a link included, so nothing is overwritten or
// followed. Each name comes from the system's random source: a generator
// kept in the process would be copied into a forked one, whose names would
// all be taken.
int CreeTemporaire(int dossier, const std::string& nom, std::string& temporaire)
{
    std::random_device hasard;
    for (int essai = 0; essai < 100; ++essai) {
        const unsigned long long nombre = (static_cast<unsigned long long>(hasard()) << 32) | hasard();
        char suffixe[24];
        std::snprintf(suffixe, sizeof suffixe, ".%016llx~", nombre);
        temporaire = "." + nom.substr(0, kLongueurNomTemporaire) + suffixe;
        const int fd = ::openat(dossier, temporaire.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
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

constexpr char kAclAcces[] = "system.posix_acl_access";
constexpr char kAclDefaut[] = "system.posix_acl_default";

// An ACL as the system stores it: a 4-byte version, then 8-byte entries of a
// tag and rights (16 bits each) and an id (32 bits), little-endian.
constexpr unsigned kAclProprietaire = 0x01;
constexpr unsigned kAclGroupe = 0x04;
constexpr unsigned kAclMasque = 0x10;
constexpr unsigned kAclAutres = 0x20;

unsigned MotAcl(const std::string& acl, size_t i)
{
    return static_cast<unsigned>(static_cast<unsigned char>(acl[i]))
        | static_cast<unsigned>(static_cast<unsigned char>(acl[i + 1])) << 8;
}

// The rights of the entry of that tag; -1 when there is none.
int DroitsAcl(const std::string& acl, unsigned tag)
{
    for (size_t i = 4; i + 8 <= acl.size(); i += 8) {
        if (MotAcl(acl, i) == tag)
            return static_cast<int>(MotAcl(acl, i + 2) & 07);
    }
    return -1;
}

void RetireDroitsAcl(std::string& acl, unsigned tag)
{
    for (size_t i = 4; i + 8 <= acl.size(); i += 8) {
        if (MotAcl(acl, i) == tag)
            acl[i + 2] = acl[i + 3] = 0;
    }
}

enum class Attribut { Absent, Present, Inconnu };

// An extended attribute read by path: the system reads none through a
// descriptor opened with O_PATH, but reaches its file by /proc.
Attribut LitAttribut(const std::string& chemin, const char* nom, std::string& valeur)
{
    for (int essai = 0; essai < 4; ++essai) {
        const ssize_t taille = ::getxattr(chemin.c_str(), nom, nullptr, 0);
        if (taille < 0)
            return errno == ENODATA || errno == ENOTSUP ? Attribut::Absent : Attribut::Inconnu;
        valeur.resize(static_cast<size_t>(taille));
        const ssize_t n = ::getxattr(chemin.c_str(), nom, valeur.data(), valeur.size());
        if (n >= 0) {
            valeur.resize(static_cast<size_t>(n));
            return Attribut::Present;
        }
        // It grew in between: asked again.
        if (errno != ERANGE)
            return Attribut::Inconnu;
    }
    return Attribut::Inconnu;
}

// Read where the system shows it: setting the umask to read it back would
// change it meanwhile for the program's other threads.
mode_t Umask()
{
    std::ifstream statut("/proc/self/status");
    std::string ligne;
    while (std::getline(statut, ligne)) {
        if (ligne.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(ligne.c_str() + 6, nullptr, 8)) & 0777;
    }
    const mode_t masque = ::umask(022);
    ::umask(masque);
    return masque;
}

// The mode open(O_CREAT) with 0666 gives a new file in the folder: less the
// umask or, where the folder has a default ACL, that ACL's rights for each
// class, the umask then playing no part. Owner only when neither is known.
mode_t ModeNouveau(int dossier)
{
    std::string acl;
    switch (LitAttribut(CheminResolu::CheminDescripteur(dossier), kAclDefaut, acl)) {
    case Attribut::Absent:
        return 0666 & ~Umask();
    case Attribut::Present: {
        const auto Classe = [](int droits) { return static_cast<mode_t>(std::max(droits, 0)); };
        const int masque = DroitsAcl(acl, kAclMasque);
        const int groupe = masque >= 0 ? masque : DroitsAcl(acl, kAclGroupe);
        return (Classe(DroitsAcl(acl, kAclProprietaire)) << 6 | Classe(groupe) << 3 | Classe(DroitsAcl(acl, kAclAutres)))
            & 0666;
    }
    case Attribut::Inconnu:
        break;
    }
    return 0600;
}

// What the new file takes of the one it replaces.
struct Ancien {
    struct stat etat {};
    Attribut aclEtat = Attribut::Absent;
    std::string acl;
};

// The temporary, made 0600, takes its owner, then its rights: at no moment
// may anyone open it whom the old file (or, for a new one, the umask) keeps
// out, for a descriptor opened then reads the document once written.
//
// The old file's owner and group are kept, as a file written in place keeps
// them: a group-shared document saved by another member of the group stays
// the group's, a user's document saved by root stays the user's. Only root
// may give a file away, but anyone may give it a group they belong to, so
// the group alone is tried next. A group that cannot be kept would hand its
// rights to the saver's own group: it gets none.
bool DonneDroits(int fd, int dossier, const Ancien* ancien)
{
    if (!ancien)
        return ::fchmod(fd, ModeNouveau(dossier)) == 0;
    const bool groupeGarde = ::fchown(fd, ancien->etat.st_uid, ancien->etat.st_gid) == 0
        || ::fchown(fd, static_cast<uid_t>(-1), ancien->etat.st_gid) == 0;
    // Set-id bits have no business on a document.
    mode_t mode = ancien->etat.st_mode & 0777;
    if (!groupeGarde)
        mode &= ~static_cast<mode_t>(070);
    if (ancien->aclEtat == Attribut::Present) {
        std::string acl = ancien->acl;
        if (!groupeGarde)
            RetireDroitsAcl(acl, kAclGroupe);
        if (::fsetxattr(fd, kAclAcces, acl.data(), acl.size(), 0) == 0)
            return true;
        // Without its ACL the group's bits stand for what was the mask, which
        // may be wider than what the group itself had.
        const int masque = DroitsAcl(acl, kAclMasque);
        const int groupe = std::max(DroitsAcl(acl, kAclGroupe), 0) & (masque >= 0 ? masque : 07);
        mode = (mode & ~static_cast<mode_t>(070)) | static_cast<mode_t>(groupe) << 3;
    } else if (ancien->aclEtat == Attribut::Inconnu) {
        // Those bits may stand for a mask as well.
        mode &= ~static_cast<mode_t>(070);
    }
    // An ACL the temporary took from the folder's default would grant its
    // named users what the old file did not.
    if (::fremovexattr(fd, kAclAcces) != 0 && errno != ENODATA && errno != ENOTSUP)
        return false;
    return ::fchmod(fd, mode) == 0;
}

// The file the save replaces, asked through a descriptor of its own so that
// its owner, mode and ACL all come from that very file. False when it is
// not a regular file, or cannot be asked; existe tells whether there is one.
bool LitAncien(const CheminResolu& resolu, Ancien& ancien, bool& existe)
{
    const int fd = ::openat(resolu.Dossier(), resolu.Nom().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    existe = fd >= 0;
    if (!existe)
        return errno == ENOENT;
    const bool ok = ::fstat(fd, &ancien.etat) == 0 && S_ISREG(ancien.etat.st_mode);
    if (ok)
        ancien.aclEtat = LitAttribut(CheminResolu::CheminDescripteur(fd), kAclAcces, ancien.acl);
    ::close(fd);
    return ok;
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

// Removes the temporaries of the document nom that killed saves of the
// same user left behind in the folder (fd, open for reading, taken): regular
// files of exactly the name CreeTemporaire gives, old enough. A link, a
// folder, another user's file or any other name is left alone.
void RetireTemporairesAbandonnes(int fd, const std::string& nom)
{
    DIR* flux = ::fdopendir(fd);
    if (!flux) {
        ::close(fd);
        return;
    }
    // A name of the cut length or longer starts the temporaries of every
    // document that shares its first characters: those cannot be told apart.
    if (nom.size() < kLongueurNomTemporaire) {
        const std::string prefixe = "." + nom + ".";
        const time_t limite = ::time(nullptr) - kAgeAbandon;
        while (const dirent* entree = ::readdir(flux)) {
            if (!EstTemporaireDe(entree->d_name, prefixe))
                continue;
            struct stat etat {};
            if (::fstatat(fd, entree->d_name, &etat, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(etat.st_mode)
                || etat.st_uid != ::geteuid() || etat.st_mtime > limite)
                continue;
            ::unlinkat(fd, entree->d_name, 0);
        }
    }
    ::closedir(flux);
}

} // namespace

Lecture Lit(const std::string& chemin, std::string& bytes)
{
    bytes.clear();
    Lecture lecture;
    FichierOrdinaire fichier(chemin);
    if (fichier.Statut() != FichierOrdinaire::Etat::Ouvert) {
        lecture.etat = fichier.Statut() == FichierOrdinaire::Etat::PasOrdinaire ? Lecture::Etat::PasOrdinaire
                                                                                 : Lecture::Etat::Erreur;
        lecture.erreur = fichier.Erreur();
        return lecture;
    }
    // One byte more than allowed tells a file too large, also one whose size
    // the system does not know; a sparse file of any size costs nothing more.
    if (static_cast<uint64_t>(fichier.Taille()) > kTailleMax)
        lecture.etat = Lecture::Etat::TropGrand;
    else if (!fichier.Lit(kTailleMax + 1, bytes))
        lecture.erreur = fichier.Erreur();
    else if (bytes.size() > kTailleMax)
        lecture.etat = Lecture::Etat::TropGrand;
    else
        lecture.etat = Lecture::Etat::Lu;
    if (lecture.etat == Lecture::Etat::Lu) {
        lecture.lieu = fichier.Lieu();
    } else {
        bytes.clear();
        bytes.shrink_to_fit();
    }
    return lecture;
}

bool LireFichier(const std::string& chemin, std::string& bytes)
{
    return Lit(chemin, bytes).etat == Lecture::Etat::Lu;
}

// The document goes to a new file beside the old one and replaces it by a
// rename, only once written and synced: a save that fails (a full disk, a
// crash) leaves the old file whole, and two saves at once leave one of the
// two documents, never a mix. Everything is done in the folder the path led
// to, through its descriptor: a name swapped meanwhile for a link is
// replaced itself, never followed.
bool EcrireFichier(const std::string& chemin, CTableau& tableau, CheminResolu::Emplacement* lieu)
{
    const CheminResolu resolu(chemin);
    // "." is a path that names a folder.
    if (!resolu.Ok() || resolu.Nom() == ".")
        return false;
    const CheminResolu::Emplacement ici = resolu.Lieu();
    if (lieu && lieu->Connu() && ici != *lieu)
        return false;
    const int dossier = resolu.Dossier();
    const char* nom = resolu.Nom().c_str();
    Ancien ancien;
    bool existe = false;
    if (!LitAncien(resolu, ancien, existe))
        return false;
    // The rename would replace a file the user may not write, and the
    // folder's permission is what lets a rename happen at all: both are asked
    // first, so that a read-only document stays read-only.
    if ((existe && ::faccessat(dossier, nom, W_OK, 0) != 0) || ::faccessat(dossier, ".", W_OK | X_OK, 0) != 0)
        return false;

    // SaveTableau clears Modif, which must stay set unless the file is replaced.
    const bool modif = tableau.Modif;
    TamponTexte tampon;
    std::ostream flux(&tampon);
    if (!tableau.SaveTableau(flux)) {
        tableau.Modif = modif;
        return false;
    }

    std::string temporaire;
    const int fd = CreeTemporaire(dossier, resolu.Nom(), temporaire);
    if (fd < 0) {
        tableau.Modif = modif;
        return false;
    }
    bool ok = DonneDroits(fd, dossier, existe ? &ancien : nullptr);
    ok = ok && EcritTout(fd, tampon.octets) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::renameat(dossier, temporaire.c_str(), dossier, nom) == 0;
    if (!ok) {
        ::unlinkat(dossier, temporaire.c_str(), 0);
        tableau.Modif = modif;
        return false;
    }
    if (lieu)
        *lieu = ici;
    // The rename itself reaches the disk only with its folder.
    const int lecture = ::openat(dossier, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lecture >= 0) {
        ::fsync(lecture);
        RetireTemporairesAbandonnes(lecture, resolu.Nom());
    }
    return true;
}

} // namespace DocumentFichier
