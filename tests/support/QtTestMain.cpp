// Entry point of the widget and OpenGL tests: they need a QApplication.
#include <QApplication>
#include <gtest/gtest.h>

#include "shapes/Formes.h"

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    EnregistrerFormes();
    return RUN_ALL_TESTS();
}
