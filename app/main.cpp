#include "app/TextesQt.h"
#include "dialogs/ErreurWindow.h"
#include "model/Module1.h"
#include "shapes/Formes.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tridalo");
    InstallerTextesQt(application);
    ErreurWindow::Installer();
    EnregistrerFormes();

    Module1::InitTypesFichiers();
    Module1::DeclareTypeDocument();

    QMainWindow frame;
    frame.setWindowTitle("Tridalo PC");
    frame.setCentralWidget(new QMdiArea(&frame));
    frame.showMaximized();
    return application.exec();
}
