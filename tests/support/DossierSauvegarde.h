#pragma once
#include "model/CTableau.h"
#include "model/DocumentFichier.h"

#include "tests/support/AutreUtilisateur.h"
#include "tests/support/ErreursEnregistrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder of its own per test, so that a file left behind shows.
class DossierSauvegarde : public ErreursEnregistrees {
protected:
    void SetUp() override
    {
        ErreursEnregistrees::SetUp();
        std::string modele = ::testing::TempDir() + "tridalo-sauve-XXXXXX";
        ASSERT_NE(::mkdtemp(modele.data()), nullptr);
        dossier = modele;
    }
    void TearDown() override
    {
        std::error_code erreur;
        std::filesystem::permissions(dossier, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, erreur);
        std::filesystem::remove_all(dossier, erreur);
        ErreursEnregistrees::TearDown();
    }

    std::vector<std::string> Contenu() const
    {
        std::vector<std::string> noms;
        for (const auto& entree : std::filesystem::directory_iterator(dossier))
            noms.push_back(entree.path().filename().string());
        std::sort(noms.begin(), noms.end());
        return noms;
    }
    static std::string Lu(const std::filesystem::path& chemin)
    {
        std::string bytes;
        EXPECT_TRUE(DocumentFichier::LireFichier(chemin.string(), bytes)) << chemin;
        return bytes;
    }

    std::filesystem::path dossier;
};

// The same, for tests that act as other users on files in it: root's, and
// open to everyone.
class DossierPartage : public DossierSauvegarde {
protected:
    void SetUp() override
    {
        DossierSauvegarde::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as other users needs root";
        if (!ComptesInstalles())
            GTEST_SKIP() << "the test users cannot be installed: " << PourquoiSansComptes();
        ASSERT_EQ(::chmod(dossier.c_str(), 0755), 0);
    }

    // Saves tableau to chemin as uid, in those groups, from origine when
    // given (a copy: the child's save cannot hand it back); true when the
    // file was replaced.
    static bool SauveEnTantQue(uid_t uid, const std::vector<gid_t>& groupes, const std::filesystem::path& chemin,
                               CTableau& tableau, const DocumentFichier::Origine* origine)
    {
        const int statut = EnTantQue(uid, groupes, [&] {
            DocumentFichier::Origine copie = origine ? *origine : DocumentFichier::Origine();
            tableau.Modif = true;
            return DocumentFichier::EcrireFichier(chemin.string(), tableau, origine ? &copie : nullptr) ? 0 : 1;
        });
        EXPECT_NE(statut, kPasDevenu);
        return statut == 0;
    }
};
