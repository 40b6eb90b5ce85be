#include "model/DocumentFichier.h"

#include "model/CTableau.h"
#include "model/FichierOrdinaire.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <ostream>
#include <random>
#include <streambuf>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

// The file the save replaces, asked through a descriptor of its own so that
// its owner, mode and ACL all come from that very file. False when it is
// not a regular file, or cannot be asked; existe tells whether there is one.
bool LitAncien(const CheminResolu& resolu, DroitsFichier& ancien, bool& existe)
{
    const int fd = ::openat(resolu.Dossier(), resolu.Nom().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    existe = fd >= 0;
    if (!existe)
        return errno == ENOENT;
    struct stat etat {};
    const bool ok = ::fstat(fd, &etat) == 0 && S_ISREG(etat.st_mode);
    if (ok)
        ancien = DroitsFichier::De(fd);
    ::close(fd);
    return ok && ancien.Connu;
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
        lecture.origine = {fichier.Lieu(), fichier.Droits()};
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

namespace {

// The document goes to a new file beside the old one and replaces it by a
// rename, only once written and synced: a save that fails (a full disk, a
// crash) leaves the old file whole, and two saves at once leave one of the
// two documents, never a mix. Everything is done in the folder the walk led
// to, through its descriptor: a name swapped meanwhile for a link is
// replaced itself, never followed.
// trouve is where resolu led, resolu.Lieu(). juge is the place held to the
// rules of a save to the document's path: its folder path and name must be
// origine's, in a folder of the same owner. It is trouve itself for a save
// to a path that names the document (Sauvegarder, or Sauvegarder Sous... to
// the path the document's path led to), where the document's path leads now
// when trouve is that very folder reached another way, and null where the
// walk already ended in the very folder of origine, at its name, or for
// another file, whose origine is not known.
bool Ecrit(const CheminResolu& resolu, const CheminResolu::Emplacement& trouve, CTableau& tableau,
           Origine* origine, const CheminResolu::Emplacement* juge)
{
    // "." is a path that names a folder.
    if (!resolu.Ok() || resolu.Nom() == ".")
        return false;
    Origine ici{trouve, {}};
    const bool connue = origine && origine->Connue();
    if (connue && juge && !juge->MemeEndroit(origine->lieu))
        return false;
    const int dossier = resolu.Dossier();
    const char* nom = resolu.Nom().c_str();
    DroitsFichier ancien;
    bool existe = false;
    // Another user's file put first in a sticky folder would otherwise
    // choose who reads the document.
    if (!LitAncien(resolu, ancien, existe) || (existe && !CheminResolu::PermisDansDossier(dossier, ancien.Proprietaire)))
        return false;
    // A folder put in the place of the document's own (moved there by
    // someone who may write its parent) holds other documents: only the
    // document itself is replaced there, or a name that holds nothing yet.
    const DroitsFichier avant = connue ? origine->fichier : DroitsFichier();
    if (connue && existe && !ici.lieu.MemeDossier(origine->lieu) && !avant.MemeFichier(ancien))
        return false;
    // The rename would replace a file the user may not write, and the
    // folder's permission is what lets a rename happen at all: both are asked
    // first, so that a read-only document stays read-only.
    if ((existe && ::faccessat(dossier, nom, W_OK, 0) != 0) || ::faccessat(dossier, ".", W_OK | X_OK, 0) != 0)
        return false;

    // The new file grants what the file at the name grants. When that is no
    // longer the file read or last saved, someone else may have put it
    // there: it may take rights away, never add any.
    ComptesLus comptes;
    DroitsFichier droits = ancien;
    const bool remplace = connue && avant.Connu && !avant.MemeFichier(ancien);
    if (remplace)
        droits = avant.Bornes(existe ? ancien : DroitsFichier::Nouveau(dossier, avant.Proprietaire, avant.Groupe),
                              comptes);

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
    // Written while its maker alone may open it: whoever the rights then let
    // in reads what the renamed file will show him anyway.
    bool ok = EcritTout(fd, tampon.octets);
    ok = ok && (existe || remplace ? droits.Donne(fd, comptes) : ::fchmod(fd, DroitsFichier::ModeNouveau(dossier)) == 0);
    ok = ok && ::fsync(fd) == 0;
    if (ok)
        ici.fichier = DroitsFichier::De(fd);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::renameat(dossier, temporaire.c_str(), dossier, nom) == 0;
    if (!ok) {
        ::unlinkat(dossier, temporaire.c_str(), 0);
        tableau.Modif = modif;
        return false;
    }
    if (origine)
        *origine = ici;
    // The rename itself reaches the disk only with its folder.
    const int lecture = ::openat(dossier, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lecture >= 0) {
        ::fsync(lecture);
        RetireTemporairesAbandonnes(lecture, resolu.Nom());
    }
    return true;
}

} // namespace

bool EcrireFichier(const std::string& chemin, CTableau& tableau, Origine* origine)
{
    const CheminResolu resolu(chemin);
    const CheminResolu::Emplacement ici = resolu.Lieu();
    return Ecrit(resolu, ici, tableau, origine, &ici);
}

bool EcrireFichierSous(const std::string& chemin, const std::string& document, CTableau& tableau, Origine& origine)
{
    CheminResolu::Memoire memoire;
    const CheminResolu resolu(chemin, memoire);
    const CheminResolu::Emplacement ici = resolu.Lieu();
    if (!document.empty() && origine.Connue() && ici.Connu()) {
        const CheminResolu::Emplacement& avant = origine.lieu;
        // The very folder the document was read or last saved in, of the
        // same owner, at its name: nothing is exposed by saving the
        // document's own file there, whichever way the path led (another
        // mount of it, a link that another user put in the place of its
        // folder). This comes first: where he renamed her folder and put his
        // link to it in its place, a save to the document's path, which now
        // leads elsewhere, is refused, and this saves.
        if (ici.MemePlace(avant) && ici.Proprietaire == avant.Proprietaire)
            return Ecrit(resolu, ici, tableau, &origine, nullptr);
        // The folder path and name the document's path led to.
        if (ici.MemeChemin(avant))
            return Ecrit(resolu, ici, tableau, &origine, &ici);
        // Where the document's own path leads now, walked with the path
        // chosen so that both read each link once: someone who put his link
        // in the place of the document's folder, or of the document, must
        // not get it through a spelling that reaches the link another way
        // ("p.old/../p", a link of the user's own, another mount of the
        // folder), as Save would refuse, nor by swapping his link between
        // the two walks. The folders are compared, not their paths, which
        // differ from one mount to another: the save is then held to the
        // rules of a save to the document's path, which led there. The
        // document's path is followed through as many links as it takes,
        // each read once: his chain of links, which the path chosen goes
        // through within the kernel's bound and the document's path, through
        // links of her own, beyond it, must not make her document's own
        // file pass for another.
        const CheminResolu sien(document, memoire, CheminResolu::kSautsTous);
        // A folder on the document's path was moved while it was walked:
        // where that path leads cannot be told.
        if (!sien.Ok() && sien.Erreur() == EAGAIN)
            return false;
        const CheminResolu::Emplacement la = sien.Lieu();
        if (la.Connu() && ici.MemePlace(la))
            return Ecrit(resolu, ici, tableau, &origine, &la);
        // The document's path spelt out, leading to another folder: one
        // walked from a working folder that was moved meanwhile.
        if (la.Connu() && ici.MemeChemin(la))
            return false;
    }
    // Another file.
    Origine autre;
    if (!Ecrit(resolu, ici, tableau, &autre, nullptr))
        return false;
    origine = autre;
    return true;
}

} // namespace DocumentFichier
