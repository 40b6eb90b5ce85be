#include "dialogs/DialAbout.h"

#include "commun/CadreFenetre.h"
#include "commun/Pictures.h"
#include "model/TextesNommes.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

namespace {

// The form is laid out in pixels, so its texts are sized in pixels too: a
// point size would grow with the screen's resolution and overflow the boxes.
QFont PoliceSysteme(int pixels)
{
    QFont police;
    police.setPixelSize(pixels);
    return police;
}

// The product's name and version are meant for "Chicago"; few systems have
// it, and letting the font matcher pick a substitute gives any face at all,
// so the system's own family stands in for it.
QFont PoliceTitre()
{
    const QString famille = QStringLiteral("Chicago");
    QFont police = PoliceSysteme(18);
    if (QFontDatabase::hasFamily(famille))
        police.setFamily(famille);
    return police;
}

// Every text of the box is black, on one line, and lets the mouse through: a
// press anywhere in the box, texts and picture included, closes it.
QLabel* Etiquette(QWidget* parent, const char* nom, const QString& texte, const QRect& boite, Qt::Alignment alignement,
                  const QFont& police)
{
    auto* label = new QLabel(texte, parent);
    label->setObjectName(QString::fromLatin1(nom));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignement | Qt::AlignVCenter);
    label->setFont(police);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setGeometry(boite);
    return label;
}

QString Texte(const std::string& texte)
{
    return QString::fromStdString(texte);
}

} // namespace

// A window of the frame, so that a click in the frame does not bury it.
DialAbout::DialAbout()
    : QWidget(CadreFenetre::Principale(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("A propos"));
    setFixedSize(463, 312);

    const QFont titre = PoliceTitre();
    const QFont texte = PoliceSysteme(12);
    LabelVersion = Etiquette(this, "LabelVersion", QStringLiteral("version"),
                             QRect(274, 56, 110, 34), Qt::AlignLeft, titre);
    StaticText2 = Etiquette(this, "StaticText2", Texte(Module1::AproposComment()),
                            QRect(33, 213, 397, 37), Qt::AlignHCenter, texte);
    StaticText3 = Etiquette(this, "StaticText3", Texte(Module1::AproposDescription()),
                            QRect(20, 162, 423, 39), Qt::AlignHCenter, texte);
    StaticText8 = Etiquette(this, "StaticText8", QStringLiteral("Site : www.tridalo.fr"),
                            QRect(33, 253, 410, 22), Qt::AlignHCenter, texte);
    StaticText9 = Etiquette(this, "StaticText9", QStringLiteral("Courriel : contact@tridalo.fr"),
                            QRect(33, 273, 410, 25), Qt::AlignHCenter, texte);

    Separator1 = new QFrame(this);
    Separator1->setObjectName(QStringLiteral("Separator1"));
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    Separator1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Separator1->setGeometry(20, 139, 433, 20);

    LabelNom = Etiquette(this, "LabelNom", QStringLiteral("Tridalo"),
                         QRect(165, 56, 97, 34), Qt::AlignRight, titre);

    Canvas1 = new QLabel(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Canvas1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Canvas1->setGeometry(11, 13, 128, 128);
    if (const QPixmap* image = IconeApplication128x128())
        Canvas1->setPixmap(*image);

    StaticText5 = Etiquette(this, "StaticText5", Texte(Module1::Aproposname()),
                            QRect(33, 203, 397, 16), Qt::AlignHCenter, texte);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &DialAbout::Timer1_Action);
    Timer1->start();

    if (const QScreen* ecran = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), size());
        place.moveCenter(ecran->availableGeometry().center());
        move(place.topLeft());
    }

    Event_Opening();
}

void DialAbout::Timer1_Action()
{
    if (Temporisation)
        close();
}

bool DialAbout::Event_MouseDown(int, int)
{
    close();
    return false;
}

// The short version ("2.1.1"), never the long one ("Tridalo 2.1.1"): the
// product's name already stands beside it.
void DialAbout::Event_Opening()
{
    LabelVersion->setText(QCoreApplication::applicationVersion());
}

void DialAbout::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    Event_MouseDown(position.x(), position.y());
    event->accept();
}

void DialAbout::closeEvent(QCloseEvent* event)
{
    // The window goes at the next turn of the event loop; its timer must not
    // fire in between.
    Timer1->stop();
    QWidget::closeEvent(event);
}
