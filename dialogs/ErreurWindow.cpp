#include "dialogs/ErreurWindow.h"

#include "model/Services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

ErreurWindow::ErreurWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    STerreur = new QLabel("Erreur", this);
    STerreur->setWordWrap(true);
    STerreur->setMinimumWidth(300);
    PushButton1 = new QPushButton("OK", this);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &ErreurWindow::PushButton1_Pressed);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(PushButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(STerreur);
    layout->addLayout(boutons);
}

ErreurWindow* ErreurWindow::Instance()
{
    static QPointer<ErreurWindow> instance;
    if (!instance)
        instance = new ErreurWindow;
    return instance;
}

void ErreurWindow::Installer()
{
    Services::DefinirAfficheurErreur([](const std::string& message) {
        Instance()->Initialisation(QString::fromStdString(message));
        Instance()->show();
    });
}

void ErreurWindow::Initialisation(const QString& message)
{
    STerreur->setText(message);
}

void ErreurWindow::PushButton1_Pressed()
{
    hide();
}
