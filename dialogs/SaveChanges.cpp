#include "dialogs/SaveChanges.h"

#include "model/TextesNommes.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

QPointer<SaveChanges> gInstance;

// The form is laid out in pixels, so its texts are sized in pixels too.
QFont PoliceSysteme(int pixels)
{
    QFont police;
    police.setPixelSize(pixels);
    return police;
}

// Draws the system's caution icon at its top-left corner on every repaint.
class IconeAttention : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Some styles ask for more than the canvas holds: cut, the icon
        // would lose its lower right part.
        const int taille = std::min({style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this),
                                     width(), height()});
        QPainter peintre(this);
        peintre.drawPixmap(0, 0, style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this)
                                     .pixmap(QSize(taille, taille), devicePixelRatioF()));
    }
};

QPushButton* Bouton(const std::string& texte, const char* nom, const QRect& place, QWidget* parent)
{
    auto* bouton = new QPushButton(QString::fromStdString(texte), parent);
    bouton->setObjectName(QString::fromLatin1(nom));
    bouton->setGeometry(place);
    // Return answers "Save" wherever the focus is: no button but the default
    // one takes it for itself.
    bouton->setAutoDefault(false);
    return bouton;
}

} // namespace

std::function<QString()> SaveChanges::Demande = SaveChanges::DemandeParDialogue;

SaveChanges::SaveChanges()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint)
{
    setWindowTitle(QStringLiteral("Sans titre"));
    setFixedSize(341, 110);
    setFont(PoliceSysteme(12));

    // Built in this order; the tab order below is the form's.
    StaticText1 = new QLabel(QString::fromStdString(Module1::efEnregistrerModif()), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(70, 20, 257, 48);
    StaticText1->setWordWrap(true);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText1->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette noir = StaticText1->palette();
    noir.setColor(QPalette::WindowText, Qt::black);
    StaticText1->setPalette(noir);

    Save = Bouton(Module1::bEnregistrer(), "Save", QRect(234, 80, 80, 20), this);
    Save->setDefault(true);
    connect(Save, &QPushButton::clicked, this, &SaveChanges::Save_Pressed);
    Cancel = Bouton(Module1::bAnnuler(), "Cancel", QRect(154, 80, 71, 20), this);
    connect(Cancel, &QPushButton::clicked, this, &SaveChanges::Cancel_Pressed);

    Canvas1 = new IconeAttention(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setGeometry(13, 13, 46, 46);
    Canvas1->setFocusPolicy(Qt::NoFocus);

    NoSave = Bouton(Module1::bNePasEnregistrer(), "NoSave", QRect(13, 80, 135, 20), this);
    connect(NoSave, &QPushButton::clicked, this, &SaveChanges::NoSave_Pressed);

    setTabOrder(Save, Cancel);
    setTabOrder(Cancel, NoSave);
}

SaveChanges* SaveChanges::Instance()
{
    if (!gInstance)
        gInstance = new SaveChanges;
    return gInstance;
}

QString SaveChanges::DemandeParDialogue()
{
    return Instance()->Pose();
}

QString SaveChanges::Pose()
{
    // An answer left from an earlier prompt must not stand for this one.
    ButtonPressed.clear();
    Save->setFocus();
    exec();
    if (ButtonPressed.isEmpty())
        ButtonPressed = QStringLiteral("Cancel");
    return ButtonPressed;
}

void SaveChanges::Repond(const char* mot)
{
    ButtonPressed = QString::fromLatin1(mot);
    // Hidden, never closed: the next prompt shows the same window. Hiding
    // ends the modal show.
    hide();
}

void SaveChanges::Save_Pressed() { Repond("Save"); }
void SaveChanges::Cancel_Pressed() { Repond("Cancel"); }
void SaveChanges::NoSave_Pressed() { Repond("NoSave"); }

void SaveChanges::reject()
{
    Cancel_Pressed();
}
