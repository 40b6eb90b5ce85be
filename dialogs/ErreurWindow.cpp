#include "dialogs/ErreurWindow.h"

#include "commun/CadreFenetre.h"
#include "commun/Pictures.h"
#include "model/Services.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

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

namespace {

// The message with a zero-width space between the characters of each word
// wider than largeur, so that the label may wrap it there.
QString MotsCoupables(const QString& message, const QFontMetrics& metriques, int largeur)
{
    static const QRegularExpression kMot(QStringLiteral("\\S+"));
    QString resultat;
    qsizetype fin = 0;
    for (QRegularExpressionMatchIterator it = kMot.globalMatch(message); it.hasNext();) {
        const QRegularExpressionMatch mot = it.next();
        resultat += message.mid(fin, mot.capturedStart() - fin);
        fin = mot.capturedEnd();
        const QString texte = mot.captured();
        if (metriques.horizontalAdvance(texte) <= largeur) {
            resultat += texte;
            continue;
        }
        // Between whole characters as the reader sees them, accents included.
        QTextBoundaryFinder caracteres(QTextBoundaryFinder::Grapheme, texte);
        qsizetype debut = 0;
        for (qsizetype limite = caracteres.toNextBoundary(); limite > 0; limite = caracteres.toNextBoundary()) {
            if (debut > 0)
                resultat += QChar(0x200B);
            resultat += texte.mid(debut, limite - debut);
            debut = limite;
        }
    }
    return resultat + message.mid(fin);
}

} // namespace

// A message too long for its box first grows the box, centred on it, into the
// free room above the button, beside the picture; what still does not fit is
// cut after the last whole line. A word wider than the box, such as a long
// file name, would stick out of it on both sides: it breaks between any two
// characters instead. The tooltip holds the whole message whenever what
// shows is not all of it in one piece.
void ErreurWindow::PlaceMessage()
{
    const QString message = STerreur->text();
    const int largeur = kBoiteMessage.right() + 1 - kGaucheMessageLong;
    const QString montre = MotsCoupables(message, STerreur->fontMetrics(), largeur);
    STerreur->setText(montre);
    QRect boite = kBoiteMessage;
    bool coupe = false;
    // A broken word fills its lines to the edge: clear of the picture too.
    if (montre != message || STerreur->heightForWidth(boite.width()) > boite.height()) {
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
    STerreur->setToolTip(coupe || montre != message ? message : QString());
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
