#pragma once
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

#include <sys/types.h>
#include <sys/xattr.h>

constexpr char kAclAcces[] = "system.posix_acl_access";
constexpr char kAclDefaut[] = "system.posix_acl_default";

// An ACL as the system stores it, built by hand: entries in the order the
// system keeps them (by tag, then id).
struct Acl {
    std::string s = std::string("\x02\0\0\0", 4);

    Acl& Entree(unsigned tag, unsigned droits, uint32_t id = 0xFFFFFFFF)
    {
        for (const unsigned mot : {tag, droits}) {
            s += static_cast<char>(mot & 0xFF);
            s += static_cast<char>(mot >> 8);
        }
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((id >> (8 * i)) & 0xFF);
        return *this;
    }
    Acl& Proprietaire(unsigned d) { return Entree(0x01, d); }
    Acl& Utilisateur(uid_t uid, unsigned d) { return Entree(0x02, d, uid); }
    Acl& Groupe(unsigned d) { return Entree(0x04, d); }
    Acl& GroupeNomme(gid_t gid, unsigned d) { return Entree(0x08, d, gid); }
    Acl& Masque(unsigned d) { return Entree(0x10, d); }
    Acl& Autres(unsigned d) { return Entree(0x20, d); }
};

// The attribute's bytes; empty when the file has none.
inline std::string Attribut(const std::filesystem::path& chemin, const char* nom)
{
    std::string valeur(4096, '\0');
    const ssize_t n = ::getxattr(chemin.c_str(), nom, valeur.data(), valeur.size());
    valeur.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return valeur;
}

inline void DonneAttribut(const std::filesystem::path& chemin, const char* nom, const std::string& valeur)
{
    ASSERT_EQ(::setxattr(chemin.c_str(), nom, valeur.data(), valeur.size(), 0), 0) << chemin << ": " << errno;
}
