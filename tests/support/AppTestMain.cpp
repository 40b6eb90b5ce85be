// Entry point of the application's tests: they run inside a CApp, with the
// preferences in Qt's test folder rather than the user's.
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "app/CApp.h"
#include "dialogs/SaveChanges.h"
#include "window/Fenetre1.h"

int main(int argc, char* argv[])
{
    ::testing::InitGoogleTest(&argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    CApp application(argc, argv);
    // Documents left modified close without a prompt or a chooser waiting
    // for a user.
    SaveChanges::Demande = [] { return QStringLiteral("NoSave"); };
    Fenetre1::ChoixFichierEnregistrer = [](const QString&, const QString&) { return QString(); };
    return RUN_ALL_TESTS();
}
