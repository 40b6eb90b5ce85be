#include "dialogs/ErreurWindow.h"

#include "commun/CadreFenetre.h"
#include "commun/Pictures.h"
#include "model/Services.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

QPointer<ErreurWindow> gInstance;

// The form is laid out in pixels, so its texts are sized in pixels too: a
// point size would grow with the screen's resolution and overflow the boxes.
QFont PoliceSysteme(int pixels)
{
    QFont police;
    police.setPixelSize(pixels);
    return police;
}

QPalette TexteNoir(QPalette palette)
{
    palette.setColor(QPalette::WindowText, Qt::black);
    return palette;
}

// The message's box, and how far it may grow for a long message: from near
// the window's top edge down to just above the OK button, and no longer over
// the picture, which it would then run into.
const QRect kBoiteMessage(74, 34, 354, 68);
constexpr int kHautMessageMin = 4;
constexpr int kBasMessageMax = 105;
constexpr int kGaucheMessageLong = 92;

} // namespace

// A window of the frame, so that a click in the frame does not bury it.
ErreurWindow::ErreurWindow()
    : QDialog(CadreFenetre::Principale(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowMinimizeButtonHint)
{
    setWindowTitle(QString());
    setFixedSize(502, 144);
    setFont(PoliceSysteme(12));
    // Closed only by the user's window manager (never by the program); the
    // next report then makes a new window.
    setAttribute(Qt::WA_DeleteOnClose);

    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(413, 109, 69, 20);
    PushButton1->setDefault(true);
    connect(PushButton1, &QPushButton::clicked, this, &ErreurWindow::PushButton1_Pressed);

    STerreur = new QLabel(QStringLiteral("Erreur"), this);
    STerreur->setObjectName(QStringLiteral("STerreur"));
    STerreur->setTextFormat(Qt::PlainText);
    STerreur->setWordWrap(true);
    STerreur->setAlignment(Qt::AlignCenter);
    STerreur->setPalette(TexteNoir(STerreur->palette()));
    STerreur->setGeometry(kBoiteMessage);

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(7, 12, 80, 80);
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (const QPixmap* image = ImageErreur())
        Canvas1->setPixmap(*image);

    PushButton1->setFocus();
}

ErreurWindow* ErreurWindow::Instance()
{
    if (!gInstance)
        gInstance = new ErreurWindow;
    return gInstance;
}

void ErreurWindow::Installer()
{
    Services::DefinirAfficheurErreur([](const std::string& message) {
        ErreurWindow* fenetre = Instance();
        fenetre->Initialisation(QString::fromStdString(message));
        fenetre->show();
        fenetre->raise();
    });
}

void ErreurWindow::Initialisation(const QString& message)
{
    STerreur->setText(message);
    PlaceMessage();
}

void ErreurWindow::PushButton1_Pressed()
{
    hide();
}

// A message too long for its box first grows the box, centred on it, into the
// free room above the button, beside the picture; what still does not fit is
// cut after the last whole line, and the tooltip then holds the whole message.
void ErreurWindow::PlaceMessage()
{
    QRect boite = kBoiteMessage;
    bool coupe = false;
    if (STerreur->heightForWidth(boite.width()) > boite.height()) {
        boite.setLeft(kGaucheMessageLong);
        const int besoin = STerreur->heightForWidth(boite.width());
        int hauteur = kBasMessageMax - kHautMessageMin;
        coupe = besoin > hauteur;
        if (coupe) {
            const int ligne = STerreur->fontMetrics().lineSpacing();
            hauteur = hauteur / ligne * ligne;
        } else {
            hauteur = besoin;
        }
        const int haut = std::clamp(kBoiteMessage.center().y() - hauteur / 2, kHautMessageMin,
                                    kBasMessageMax - hauteur);
        boite = QRect(boite.left(), haut, boite.width(), hauteur);
    }
    STerreur->setGeometry(boite);
    STerreur->setAlignment(coupe ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignCenter);
    STerreur->setToolTip(coupe ? STerreur->text() : QString());
}

void ErreurWindow::keyPressEvent(QKeyEvent* event)
{
    // The window has no cancel button: Escape must not hide it as it would
    // any other dialog; only OK acknowledges the message.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ErreurWindow::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    if (event->isAccepted() && gInstance == this)
        gInstance = nullptr;
}
