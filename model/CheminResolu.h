#pragma once
#include "model/Naissance.h"

#include <cstdint>
#include <string>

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
        // The very folder found before, not one made again or moved there.
        // One made again within the same tick of the clock, or on a file
        // system that keeps no birth time, is not told apart.
        bool MemeDossier(const Emplacement& avant) const
        {
            return Peripherique == avant.Peripherique && Inode == avant.Inode && Ne.Meme(avant.Ne);
        }
    };

    explicit CheminResolu(const std::string& chemin);
    ~CheminResolu();
    CheminResolu(const CheminResolu&) = delete;
    CheminResolu& operator=(const CheminResolu&) = delete;

    // False when a folder cannot be reached, a link leads nowhere or may not
    // be followed, or there are too many links: Erreur() tells why.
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
    int Resout(const std::string& chemin);
    int Depart(const std::string& chemin);
    int Remonte();
    int SuitLien(int lien, uid_t proprietaire, std::string& cible);
    // Makes fd, open on the folder reached by chemin, the folder walked.
    void Entre(int fd, std::string chemin);

    int m_Dossier = -1;
    int m_Erreur = 0;
    std::string m_Chemin;   // m_Dossier's path, resolved
    std::string m_Nom;
};
