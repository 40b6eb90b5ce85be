/*
 * Runs a random session of gestures from a seed in a temporary directory, prints how many times
 * each gesture ran, and fails with the text Joue returns when that text is not empty. A failing
 * seed and step count can be replayed through the two environment variables.
 */
#include "tests/session/SessionAleatoire.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

int64_t Env(const char* nom, int64_t defaut)
{
    const char* valeur = std::getenv(nom);
    // An unset or empty variable gives the default. Otherwise strtoll reads a base-10 integer, and
    // text that does not start with digits reads as 0.
    return valeur && *valeur ? std::strtoll(valeur, nullptr, 10) : defaut;
}

} // namespace

// A short session by default; TRIDALO_SESSION_SEED and TRIDALO_SESSION_PAS
// replay a failure or run a long one.
TEST(SessionTest, RandomGesturesKeepSelectionScrollingModifiedFlagAndFilesTrue)
{
    const auto graine = static_cast<uint64_t>(Env("TRIDALO_SESSION_SEED", 20240611));
    const int64_t pas = Env("TRIDALO_SESSION_PAS", 2500);
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    SessionAleatoire session(graine, dossier.path());
    const std::string echec = session.Joue(pas);
    for (const auto& [geste, nombre] : session.Compteurs())
        std::cout << "  " << geste << " : " << nombre << "\n";
    EXPECT_TRUE(echec.empty()) << echec;
}
