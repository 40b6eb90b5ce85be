#pragma once
#include <cstdint>
#include <string>

// Where a path leads, found as the kernel finds it: its folder opened through
// the kernel (so "lien/.." is the parent of the link's target, not the folder
// that holds the link), then the links that end the path followed one by
// one, until a name in a folder that is not a link. Opening and saving a
// document both go through it, so that they name the same file.
//
// A link in a sticky folder that anyone may write is followed only when it
// belongs to the one who follows it or to the folder's owner, as the
// kernel's protection of such links has it, whatever this system's setting:
// another user's link there must not steer a save onto someone's file.
class CheminResolu {
public:
    // Where a resolution ended, comparable with a later one: the folder's
    // device and inode, and the name in it.
    struct Emplacement {
        uint64_t Peripherique = 0;
        uint64_t Inode = 0;
        std::string Nom;   // empty: not known

        bool Connu() const { return !Nom.empty(); }
        bool operator==(const Emplacement& autre) const
        {
            return Peripherique == autre.Peripherique && Inode == autre.Inode && Nom == autre.Nom;
        }
        bool operator!=(const Emplacement& autre) const { return !(*this == autre); }
    };

    explicit CheminResolu(const std::string& chemin);
    ~CheminResolu();
    CheminResolu(const CheminResolu&) = delete;
    CheminResolu& operator=(const CheminResolu&) = delete;

    // False when the folder cannot be reached, a link leads nowhere or may
    // not be followed, or there are too many links: Erreur() tells why.
    bool Ok() const { return m_Dossier >= 0; }
    int Erreur() const { return m_Erreur; }

    // The folder, open for the *at() calls only (O_PATH), and the name in
    // it; that name is not a link and may not exist yet.
    int Dossier() const { return m_Dossier; }
    const std::string& Nom() const { return m_Nom; }
    Emplacement Lieu() const;

    // The path through which the system reaches what the descriptor is open
    // on, for the calls that take no descriptor.
    static std::string CheminDescripteur(int fd);

private:
    bool OuvreDossier(int depuis, const std::string& chemin);
    int SuitLiens();
    bool PeutSuivre(const struct stat& lien) const;

    int m_Dossier = -1;
    int m_Erreur = 0;
    std::string m_Nom;
};
