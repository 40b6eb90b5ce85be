#pragma once
#include "model/Module1.h"
#include "model/Services.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// Records what the error window would show, and restores the process-wide
// version of the document last read, which a reading test changes.
class ErreursEnregistrees : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Version = Module1::VersionFichier;
        Services::DefinirAfficheurErreur([this](const std::string& m) { messages.push_back(m); });
    }
    void TearDown() override
    {
        Services::DefinirAfficheurErreur(nullptr);
        Module1::VersionFichier = m_Version;
    }

    std::vector<std::string> messages;

private:
    int64_t m_Version = 0;
};
