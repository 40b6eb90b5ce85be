// Entry point of the application's tests: they run inside a CApp, with the
// preferences in Qt's test folder rather than the user's.
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "app/CApp.h"

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    CApp application(argc, argv);
    return RUN_ALL_TESTS();
}
