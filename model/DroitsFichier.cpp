#include "model/DroitsFichier.h"

#include "model/CheminResolu.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr char kAclAcces[] = "system.posix_acl_access";
constexpr char kAclDefaut[] = "system.posix_acl_default";

// An ACL as the system stores it: a 4-byte version, then 8-byte entries of a
// tag and rights (16 bits each) and an id (32 bits), little-endian, ordered
// by tag, then id.
constexpr uint32_t kVersionAcl = 2;
constexpr unsigned kProprietaire = 0x01;
constexpr unsigned kUtilisateur = 0x02;
constexpr unsigned kGroupe = 0x04;
constexpr unsigned kGroupeNomme = 0x08;
constexpr unsigned kMasque = 0x10;
constexpr unsigned kAutres = 0x20;

struct Entree {
    unsigned tag = 0;
    unsigned droits = 0;
    uint32_t id = 0xFFFFFFFF;
};

uint32_t Mot(const std::string& octets, size_t i, int taille)
{
    uint32_t mot = 0;
    for (int k = taille - 1; k >= 0; --k)
        mot = mot << 8 | static_cast<unsigned char>(octets[i + static_cast<size_t>(k)]);
    return mot;
}

std::vector<Entree> Entrees(const std::string& acl)
{
    std::vector<Entree> entrees;
    for (size_t i = 4; i + 8 <= acl.size(); i += 8)
        entrees.push_back({Mot(acl, i, 2), Mot(acl, i + 2, 2) & 07, Mot(acl, i + 4, 4)});
    return entrees;
}

std::string Octets(std::vector<Entree> entrees)
{
    std::sort(entrees.begin(), entrees.end(),
              [](const Entree& a, const Entree& b) { return std::tie(a.tag, a.id) < std::tie(b.tag, b.id); });
    std::string acl;
    const auto Ajoute = [&acl](uint32_t mot, int taille) {
        for (int k = 0; k < taille; ++k)
            acl += static_cast<char>((mot >> (8 * k)) & 0xFF);
    };
    Ajoute(kVersionAcl, 4);
    for (const Entree& e : entrees) {
        Ajoute(e.tag, 2);
        Ajoute(e.droits, 2);
        Ajoute(e.id, 4);
    }
    return acl;
}

// The rights of the first entry of that tag; -1 when there is none.
int Droits(const std::vector<Entree>& entrees, unsigned tag)
{
    for (const Entree& e : entrees) {
        if (e.tag == tag)
            return static_cast<int>(e.droits);
    }
    return -1;
}

// The entry the group class of the mode stands for: the mask, or without
// one the owning group's.
unsigned TagClasseGroupe(const std::vector<Entree>& entrees)
{
    return Droits(entrees, kMasque) >= 0 ? kMasque : kGroupe;
}

// The mode that gives no one more than the ACL gave: the group's bits no
// more than the owning group and each named user had (a named user may be
// of the group), the others' no more than any named user or group had.
mode_t ModeSansAcl(const std::vector<Entree>& entrees)
{
    const int masque = Droits(entrees, kMasque);
    const unsigned borne = masque >= 0 ? static_cast<unsigned>(masque) : 07;
    unsigned utilisateurs = 07, groupesNommes = 07;
    for (const Entree& e : entrees) {
        if (e.tag == kUtilisateur)
            utilisateurs &= e.droits & borne;
        else if (e.tag == kGroupeNomme)
            groupesNommes &= e.droits & borne;
    }
    const auto Classe = [&](unsigned tag) { return static_cast<unsigned>(std::max(Droits(entrees, tag), 0)); };
    const unsigned groupe = Classe(kGroupe) & borne & utilisateurs;
    const unsigned autres = Classe(kAutres) & utilisateurs & groupesNommes;
    return static_cast<mode_t>(Classe(kProprietaire) << 6 | groupe << 3 | autres);
}

// The entries a mode stands for, as an ACL without named entries.
std::vector<Entree> EntreesDuMode(mode_t mode)
{
    return {{kProprietaire, (mode >> 6) & 07u}, {kGroupe, (mode >> 3) & 07u}, {kAutres, mode & 07u}};
}

// A named entry giving uid the rights droits. The mask must let them
// through: every other entry it limits first takes what it let through, so
// that a wider mask gives no one else more.
void AjouteUtilisateur(std::vector<Entree>& entrees, uid_t uid, unsigned droits)
{
    int masque = Droits(entrees, kMasque);
    if (masque < 0) {
        masque = std::max(Droits(entrees, kGroupe), 0);
        entrees.push_back({kMasque, static_cast<unsigned>(masque)});
    }
    for (Entree& e : entrees) {
        if (e.tag == kUtilisateur || e.tag == kGroupe || e.tag == kGroupeNomme)
            e.droits &= static_cast<unsigned>(masque);
    }
    entrees.erase(std::remove_if(entrees.begin(), entrees.end(),
                                 [uid](const Entree& e) { return e.tag == kUtilisateur && e.id == uid; }),
                  entrees.end());
    entrees.push_back({kUtilisateur, droits, static_cast<uint32_t>(uid)});
    for (Entree& e : entrees) {
        if (e.tag == kMasque)
            e.droits |= droits;
    }
}

// An extended attribute of the file a descriptor is open on. An O_PATH one
// reads none itself, but reaches its file through /proc.
DroitsFichier::Acl LitAttribut(int fd, const char* nom, std::string& valeur)
{
    const int drapeaux = ::fcntl(fd, F_GETFL);
    if (drapeaux < 0)
        return DroitsFichier::Acl::Inconnue;
    const std::string chemin = CheminResolu::CheminDescripteur(fd);
    const auto Lit = [&](void* tampon, size_t taille) {
        return (drapeaux & O_PATH) ? ::getxattr(chemin.c_str(), nom, tampon, taille)
                                   : ::fgetxattr(fd, nom, tampon, taille);
    };
    for (int essai = 0; essai < 4; ++essai) {
        const ssize_t taille = Lit(nullptr, 0);
        if (taille < 0)
            return errno == ENODATA || errno == ENOTSUP ? DroitsFichier::Acl::Absente : DroitsFichier::Acl::Inconnue;
        valeur.resize(static_cast<size_t>(taille));
        const ssize_t n = Lit(valeur.data(), valeur.size());
        if (n >= 0) {
            valeur.resize(static_cast<size_t>(n));
            return DroitsFichier::Acl::Presente;
        }
        // It grew in between: asked again.
        if (errno != ERANGE)
            return DroitsFichier::Acl::Inconnue;
    }
    return DroitsFichier::Acl::Inconnue;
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

} // namespace

DroitsFichier DroitsFichier::De(int fd)
{
    DroitsFichier droits;
    struct stat etat {};
    if (::fstat(fd, &etat) != 0)
        return droits;
    droits.Connu = true;
    droits.Peripherique = static_cast<uint64_t>(etat.st_dev);
    droits.Inode = static_cast<uint64_t>(etat.st_ino);
    droits.Proprietaire = etat.st_uid;
    droits.Groupe = etat.st_gid;
    droits.Mode = etat.st_mode & 0777;
    droits.EtatAcl = LitAttribut(fd, kAclAcces, droits.OctetsAcl);
    if (droits.EtatAcl != Acl::Presente)
        droits.OctetsAcl.clear();
    return droits;
}

DroitsFichier DroitsFichier::Bornes(mode_t mode) const
{
    DroitsFichier bornes = *this;
    bornes.Mode &= mode & 0777;
    if (EtatAcl == Acl::Presente) {
        std::vector<Entree> entrees = Entrees(OctetsAcl);
        const unsigned groupe = TagClasseGroupe(entrees);
        for (Entree& e : entrees) {
            if (e.tag == kProprietaire)
                e.droits &= (mode >> 6) & 07u;
            else if (e.tag == groupe)
                e.droits &= (mode >> 3) & 07u;
            else if (e.tag == kAutres)
                e.droits &= mode & 07u;
        }
        bornes.OctetsAcl = Octets(entrees);
    }
    return bornes;
}

// The temporary, made 0600, takes its owner, then its rights: at no moment
// may anyone open it whom the old file keeps out.
//
// The old file's owner and group are kept, as a file written in place keeps
// them: a group-shared document saved by another member of the group stays
// the group's, a user's document saved by root stays the user's. Only root
// may give a file away, but anyone may give it a group they belong to, so
// the group alone is tried next. A group that cannot be kept would hand its
// rights to the saver's own group: it gets none.
bool DroitsFichier::Donne(int fd) const
{
    const bool proprietaireGarde = ::fchown(fd, Proprietaire, Groupe) == 0;
    const bool groupeGarde = proprietaireGarde || ::fchown(fd, static_cast<uid_t>(-1), Groupe) == 0;
    // Set-id bits have no business on a document.
    mode_t mode = Mode & 0777;
    if (EtatAcl == Acl::Inconnue)
        mode &= 0700;
    if (!groupeGarde)
        mode &= ~static_cast<mode_t>(070);
    std::vector<Entree> entrees;
    bool acl = EtatAcl == Acl::Presente;
    if (acl) {
        entrees = Entrees(OctetsAcl);
        for (Entree& e : entrees) {
            if (e.tag == kGroupe && !groupeGarde)
                e.droits = 0;
        }
    }
    // Whoever saves a document the ACL lets him write becomes its owner:
    // the owner it had keeps her rights by name.
    struct stat etat {};
    if (::fstat(fd, &etat) != 0)
        return false;
    const bool proprietairePerdu = etat.st_uid != Proprietaire;
    if (proprietairePerdu) {
        if (!acl)
            entrees = EntreesDuMode(mode);
        AjouteUtilisateur(entrees, Proprietaire, static_cast<unsigned>(std::max(Droits(entrees, kProprietaire), 0)));
        acl = true;
    }
    if (acl) {
        const std::string octets = Octets(entrees);
        if (::fsetxattr(fd, kAclAcces, octets.data(), octets.size(), 0) == 0)
            return true;
        // Without a named entry the owner would lose her own document.
        if (proprietairePerdu)
            return false;
        mode = ModeSansAcl(entrees);
    }
    // An ACL the temporary took from the folder's default would grant its
    // named users what the old file did not.
    if (::fremovexattr(fd, kAclAcces) != 0 && errno != ENODATA && errno != ENOTSUP)
        return false;
    return ::fchmod(fd, mode) == 0;
}

// Less the umask or, where the folder has a default ACL, that ACL's rights
// for each class, the umask then playing no part. Owner only when neither is
// known.
mode_t DroitsFichier::ModeNouveau(int dossier)
{
    std::string acl;
    switch (LitAttribut(dossier, kAclDefaut, acl)) {
    case Acl::Absente:
        return 0666 & ~Umask();
    case Acl::Presente: {
        const std::vector<Entree> entrees = Entrees(acl);
        const auto Classe = [&](unsigned tag) { return static_cast<mode_t>(std::max(Droits(entrees, tag), 0)); };
        return (Classe(kProprietaire) << 6 | Classe(TagClasseGroupe(entrees)) << 3 | Classe(kAutres)) & 0666;
    }
    case Acl::Inconnue:
        break;
    }
    return 0600;
}
