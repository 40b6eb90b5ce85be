#include "dialogs/OptionDoc.h"

#include "commun/CadreFenetre.h"
#include "commun/FiltreTouches.h"
#include "model/CTableau.h"
#include "model/Module1.h"
#include "model/TextesNommes.h"
#include "view3d/WindGraph3D.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <charconv>
#include <limits>
#include <string>

namespace {

QPointer<OptionDoc> gInstance;
std::function<void()> gBip;

void Bip()
{
    if (gBip)
        gBip();
    else
        QApplication::beep();
}

QString Texte(const std::string& texte)
{
    return QString::fromStdString(texte);
}

// The form is laid out in pixels, so its texts are sized in pixels too.
QFont PoliceSysteme(int pixels)
{
    QFont police;
    police.setPixelSize(pixels);
    return police;
}

// The form's rectangles were drawn for another system font: a control that
// shows a text keeps its place and grows to show it whole.
QRect AuMoinsLeTexte(const QWidget* controle, QRect rect)
{
    rect.setSize(rect.size().expandedTo(controle->sizeHint()));
    return rect;
}

// A size the user typed, or the default with a beep when the text is not a
// whole number within [min, max]. Blanks alone read as 0, hence out of range.
int64_t TailleSaisie(const QString& saisie, int64_t min, int64_t max, int64_t defaut)
{
    std::string texte = saisie.toStdString();
    if (Module1::ValideEntier(texte)) {
        int64_t valeur = 0;
        const std::from_chars_result lu = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
        // Too many digits for 64 bits: larger than any size, so out of range.
        if (lu.ec == std::errc::result_out_of_range)
            valeur = std::numeric_limits<int64_t>::max();
        if (valeur >= min && valeur <= max)
            return valeur;
    }
    Bip();
    return defaut;
}

} // namespace

// A window of the frame, so that a click in the frame does not bury it.
OptionDoc::OptionDoc()
    : QDialog(CadreFenetre::Principale(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowMinimizeButtonHint)
{
    setWindowTitle(Texte(TextFenetre::OptionsDocument()));
    setFixedSize(363, 250);
    setFont(PoliceSysteme(12));

    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(226, 215, 71, 20);
    // Return presses OK wherever the focus is, Annuler included.
    ButtonOK->setAutoDefault(false);
    ButtonOK->setDefault(true);
    connect(ButtonOK, &QPushButton::clicked, this, &OptionDoc::ButtonOK_Pressed);

    ButtonAnnuler = new QPushButton(Texte(TextFenetre::Annuler()), this);
    ButtonAnnuler->setObjectName(QStringLiteral("ButtonAnnuler"));
    ButtonAnnuler->setGeometry(60, 215, 71, 20);
    ButtonAnnuler->setAutoDefault(false);
    connect(ButtonAnnuler, &QPushButton::clicked, this, &OptionDoc::ButtonAnnuler_Pressed);

    TabPanel1 = new QTabWidget(this);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    TabPanel1->setGeometry(6, 8, 348, 193);
    auto* tableur = new QWidget;
    auto* graphique = new QWidget;
    TabPanel1->addTab(tableur, Texte(TextFenetre::Tableur()));
    TabPanel1->addTab(graphique, Texte(TextFenetre::Graphique()));
    TabPanel1->setCurrentIndex(0);

    QPalette noir = palette();
    noir.setColor(QPalette::WindowText, Qt::black);
    const auto etiquette = [&](const std::string& texte, const char* nom) {
        auto* label = new QLabel(Texte(texte), tableur);
        label->setObjectName(QLatin1String(nom));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setPalette(noir);
        label->setFont(QApplication::font());
        return label;
    };
    QPalette blanc = palette();
    blanc.setColor(QPalette::Base, Qt::white);
    blanc.setColor(QPalette::Text, Qt::black);
    const auto champ = [&](const char* nom) {
        auto* field = new QLineEdit(tableur);
        field->setObjectName(QLatin1String(nom));
        FiltreTouches::Installe(field);
        field->setPalette(blanc);
        field->setFont(QApplication::font());
        return field;
    };
    Label1 = etiquette(TextFenetre::LargeurColonnes(), "Label1");
    tfLargColonnes = champ("tfLargColonnes");
    Label2 = etiquette(TextFenetre::HauteurRangees(), "Label2");
    tfHautRangees = champ("tfHautRangees");

    AffContour = new QCheckBox(Texte(TextFenetre::AffContSurf()), graphique);
    AffContour->setObjectName(QStringLiteral("AffContour"));
    GroupBox3 = new QGroupBox(Texte(TextFenetre::Surfaces()), graphique);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    // Children of one group box: selecting one clears the other.
    SurfRien = new QRadioButton(Texte(TextFenetre::Rien()), GroupBox3);
    SurfRien->setObjectName(QStringLiteral("SurfRien"));
    SurfRien->setGeometry(AuMoinsLeTexte(SurfRien, QRect(35 - 25, 126 - 102, 80, 20)));
    SurfBlanches = new QRadioButton(Texte(TextFenetre::Colorisees()), GroupBox3);
    SurfBlanches->setObjectName(QStringLiteral("SurfBlanches"));
    SurfBlanches->setGeometry(AuMoinsLeTexte(SurfBlanches, QRect(202 - 25, 126 - 102, 80, 20)));

    m_DansOnglets = {
        {Label1, AuMoinsLeTexte(Label1, QRect(43, 67, 164, 20))},
        {tfLargColonnes, QRect(219, 66, 80, 22)},
        {Label2, AuMoinsLeTexte(Label2, QRect(43, 114, 164, 20))},
        {tfHautRangees, QRect(219, 113, 80, 22)},
        {AffContour, AuMoinsLeTexte(AffContour, QRect(37, 59, 282, 20))},
        {GroupBox3, QRect(25, 102, 314, 56)},
    };
    PlaceOnglets();

    setTabOrder(ButtonOK, ButtonAnnuler);
    setTabOrder(ButtonAnnuler, TabPanel1);
    setTabOrder(tfLargColonnes, tfHautRangees);
    setTabOrder(AffContour, SurfRien);
    setTabOrder(SurfRien, SurfBlanches);
}

OptionDoc* OptionDoc::Instance()
{
    if (!gInstance) {
        gInstance = new OptionDoc;
        gInstance->show();
    }
    return gInstance;
}

void OptionDoc::DefinirBip(std::function<void()> bip)
{
    gBip = std::move(bip);
}

CibleOptions* OptionDoc::oFenetre() const
{
    return m_Fenetre ? m_Cible : nullptr;
}

void OptionDoc::Init(CibleOptions& fenetre)
{
    m_Cible = &fenetre;
    m_Fenetre = fenetre.FenetreCible();
    const CTableau& t = fenetre.Tableau();
    tfLargColonnes->setText(QString::number(t.LargColonnes));
    tfHautRangees->setText(QString::number(t.HautRangees));
    AffContour->setChecked(t.AffContour > 0);
    if (t.AffSurface > 0)
        SurfBlanches->setChecked(true);
    else
        SurfRien->setChecked(true);
}

void OptionDoc::SetOptions(int64_t width, int64_t height, int64_t contour, int64_t surface, int64_t grey)
{
    CibleOptions* cible = oFenetre();
    if (!cible)
        return;
    CTableau& t = cible->Tableau();
    t.LargColonnes = width;
    t.HautRangees = height;
    t.AffContour = contour;
    t.AffSurface = surface;
    t.AffSurfGris = grey;
    cible->AppliqueTailles(width, height);
    t.Modif = true;
    // The outline and surface options change what the 3D windows draw.
    WindGraph3D::TableauChange(t);
}

void OptionDoc::ButtonOK_Pressed()
{
    // The document closed since Init: nothing left to write to.
    if (oFenetre()) {
        const int64_t width =
            TailleSaisie(tfLargColonnes->text(), kLargColonnesMin, kLargColonnesMax, kLargColonnesDefaut);
        const int64_t height =
            TailleSaisie(tfHautRangees->text(), kHautRangeesMin, kHautRangeesMax, kHautRangeesDefaut);
        const int64_t contour = AffContour->isChecked() ? 1 : 0;
        const int64_t surface = SurfRien->isChecked() ? 0 : 1;
        SetOptions(width, height, contour, surface, surface);
    }
    hide();
}

void OptionDoc::ButtonAnnuler_Pressed()
{
    hide();
}

void OptionDoc::keyPressEvent(QKeyEvent* event)
{
    // Annuler is not the cancel button: Escape leaves the dialog as it is.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OptionDoc::showEvent(QShowEvent* event)
{
    // The tab panel has laid out its pages by now.
    PlaceOnglets();
    QDialog::showEvent(event);
}

// The tabs' controls are given in window pixels; their parents are the pages,
// whose place inside the panel depends on the style.
void OptionDoc::PlaceOnglets()
{
    // Only the showing page is laid out; the other shares its rectangle.
    const QPoint origine = TabPanel1->currentWidget()->mapTo(this, QPoint(0, 0));
    for (const auto& [controle, rect] : m_DansOnglets)
        controle->setGeometry(rect.translated(-origine));
}
