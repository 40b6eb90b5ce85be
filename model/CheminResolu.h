#pragma once
#include "model/Naissance.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/types.h>

// Where a path leads, found as the kernel finds it, one component at a time:
// "lien/.." is the parent of the link's target, not the folder that holds
// the link, and every link on the way is followed, up to a name in a folder
// that is not a link. Opening and saving a document both go through it, so
// that they name the same file.
//
// A link in a sticky folder that anyone may write is followed only when it
// belongs to the one who follows it or to the folder's owner, as the
// kernel's protection of such links has it, whatever this system's setting:
// another user's link there, at the end of the path or on the way, must not
// steer a save onto someone's file.
class CheminResolu {
public:
    // Where a resolution ended: the folder's path with every link and ".."
    // resolved, its owner, the name in it, and which folder it was. When the
    // system cannot name the working folder, a path walked from it is kept
    // relative to it, ".." left only where the walk climbs above it (".",
    // "./sous", "../frere"): the working folder reached again from above,
    // "../p", is then not the same path as ".".
    struct Emplacement {
        std::string Dossier;
        uid_t Proprietaire = 0;
        uint64_t Peripherique = 0;
        uint64_t Inode = 0;
        // A folder removed and made again often gets the same inode number
        // back; it is born anew, where the file system keeps a birth time.
        Naissance Ne;
        std::string Nom;   // empty: not known

        bool Connu() const { return !Nom.empty(); }
        // The same folder path and name, whoever's folder it now is.
        bool MemeChemin(const Emplacement& avant) const { return Dossier == avant.Dossier && Nom == avant.Nom; }
        // The same path, in a folder of the same owner: a place that a folder
        // made again at the path by its owner still is.
        bool MemeEndroit(const Emplacement& avant) const
        {
            return MemeChemin(avant) && Proprietaire == avant.Proprietaire;
        }
        // The very folder found before, and the same name in it.
        bool MemePlace(const Emplacement& avant) const { return MemeDossier(avant) && Nom == avant.Nom; }
        // The very folder found before, not one made again or moved there.
        // One made again within the same tick of the clock, or on a file
        // system that keeps no birth time, is not told apart.
        bool MemeDossier(const Emplacement& avant) const
        {
            return Peripherique == avant.Peripherique && Inode == avant.Inode && Ne.Meme(avant.Ne);
        }
    };

    // What the walks made with it found at each folder and name: each link
    // is read and each folder opened once for them all, so that two paths
    // that pass through the same folder and name go on alike, whatever is
    // swapped or renamed while they are walked. What stands at a name is the
    // folder's own entry, whichever mount reached the folder: it is read
    // once for every mount of it. The folders stay open while it lives, so
    // that none is taken for one made since.
    class Memoire {
    public:
        Memoire() = default;
        ~Memoire();
        Memoire(const Memoire&) = delete;
        Memoire& operator=(const Memoire&) = delete;

    private:
        friend class CheminResolu;

        // What stands at a name in a folder.
        struct Reponse {
            enum class Sorte { Absent, Dossier, Lien, Autre };
            Sorte sorte = Sorte::Absent;
            int erreur = 0;        // Absent: why; Lien: why it may not be followed, or 0
            size_t dossier = 0;    // Dossier: which, in m_Tenus
            bool monte = false;    // Dossier: the root of a mount over the name
            std::string cible;     // Lien: where it leads
        };
        // Where a walk starts: the root, or the working folder and its path.
        struct Depart {
            bool lu = false;
            int erreur = 0;
            size_t dossier = 0;
            std::string chemin;
        };
        // A folder by its device and inode, whichever mount it was reached
        // through.
        using Noeud = std::tuple<uint32_t, uint32_t, uint64_t>;
        // A folder held open, and which it is.
        struct Tenu {
            int fd = -1;
            bool connu = false;     // false where the system could not say which
            Noeud noeud;
            uint64_t montage = 0;   // its mount; 0 where the system does not say (before Linux 5.8)
        };

        const Reponse& Cherche(size_t dossier, const std::string& nom);
        Reponse Entree(size_t dossier, const std::string& nom);
        Reponse Lit(size_t dossier, const std::string& nom);
        // The folder open on fd, found at a name in dossier, which it takes.
        Reponse DossierTrouve(size_t dossier, int fd);
        const Depart& Racine();
        const Depart& Ici();
        // The folder fd is open on, which it takes: one already open keeps
        // its place.
        size_t Garde(int fd);
        int Fd(size_t dossier) const { return m_Tenus[dossier].fd; }
        // The same folder, through whichever mounts.
        bool MemeNoeud(size_t a, size_t b) const { return m_Tenus[a].noeud == m_Tenus[b].noeud; }
        // The folder sous, found at a name in dossier, is the root of a mount
        // over that name.
        bool AutreMontage(size_t dossier, size_t sous) const;

        std::vector<Tenu> m_Tenus;
        // Each folder held, by its mount, device and inode.
        std::map<std::tuple<uint64_t, uint32_t, uint32_t, uint64_t>, size_t> m_Connus;
        // What stands at each name, read once by its folder's device and
        // inode, whichever mount it was read through.
        std::map<std::pair<Noeud, std::string>, Reponse> m_Entrees;
        // What a walk goes on with, by the folder held, in its mount: the
        // entry above with a folder found at the name entered through that
        // mount, and ".." of that folder, which is read apart for each mount
        // since it leaves a mount's root for the folder it is mounted on.
        std::map<std::pair<size_t, std::string>, Reponse> m_Reponses;
        Depart m_Racine, m_Ici;
    };

    // The kernel's own bound on the links one path may go through.
    static constexpr int kSautsNoyau = 40;
    // For a walk that must tell where a path would lead however many links
    // that takes, each read once: far more than any path goes through, and
    // a loop still ends it.
    static constexpr int kSautsTous = kSautsNoyau * kSautsNoyau;

    explicit CheminResolu(const std::string& chemin);
    // Walked with others in memoire, which must outlive the walk only,
    // through sautsMax links at most.
    CheminResolu(const std::string& chemin, Memoire& memoire, int sautsMax = kSautsNoyau);
    ~CheminResolu();
    CheminResolu(const CheminResolu&) = delete;
    CheminResolu& operator=(const CheminResolu&) = delete;

    // False when a folder cannot be reached, a link leads nowhere or may not
    // be followed, the path goes through more links than sautsMax (ELOOP),
    // or a folder was moved while the walk was in it (EAGAIN): Erreur()
    // tells why.
    bool Ok() const { return m_Dossier >= 0; }
    int Erreur() const { return m_Erreur; }

    // The folder, open for the *at() calls only (O_PATH), and the name in
    // it; that name is not a link and may not exist yet. "." when the path
    // names a folder by ending with "/", "." or "..".
    int Dossier() const { return m_Dossier; }
    const std::string& Nom() const { return m_Nom; }
    Emplacement Lieu() const;

    // False when the folder is sticky and anyone may write it, and what of
    // that owner stands in it belongs neither to the one who acts nor to the
    // folder's owner: the kernel's protection of such links and files, held
    // whatever this system's setting.
    static bool PermisDansDossier(int dossier, uid_t proprietaire);

private:
    int Resout(const std::string& chemin, Memoire& memoire, int sautsMax);
    // Makes the folder dossier of memoire, reached by chemin, the one walked.
    void Entre(size_t dossier, std::string chemin);
    int Retient(const Memoire& memoire);

    size_t m_Courant = 0;
    int m_Dossier = -1;
    int m_Erreur = 0;
    std::string m_Chemin;   // m_Courant's path, resolved
    std::string m_Nom;
};
