// Entry point of the shape tests: the document reader creates shapes through
// the registry, as it does in the program.
#include <gtest/gtest.h>

#include "shapes/Formes.h"

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    EnregistrerFormes();
    return RUN_ALL_TESTS();
}
