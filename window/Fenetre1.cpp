/*
 * Runs a document window made of a grid view, two header strips, two scroll bars, an entry field
 * and a validation button, laid out from a 400 x 400 form by anchors that stretch or move each
 * control with the window. Each scroll offset lives in three copies: the grid, a strip and a
 * scroll bar. AjusteDefilement, the wheel and the bar handlers write all three together. A close
 * passes through closeEvent, where Event_CancelClosing may keep the window, and then through
 * Event_Closing.
 */
#include "window/Fenetre1.h"

#include "commun/CadreFenetre.h"
#include "commun/Geometrie.h"
#include "dialogs/SaveChanges.h"
#include "model/CTableau.h"
#include "model/Services.h"
#include "model/TextesNommes.h"
#include "view3d/WindGraph3D.h"
#include "window/CTableauVue.h"
#include "window/CTitreCol.h"
#include "window/CTitreRangees.h"
#include "window/SaisieTextField.h"
#include "window/ValidationBouton.h"

#include <QCloseEvent>
#include <QFont>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {

// The form the control rectangles are given for.
constexpr int kLargeurForme = 400;
constexpr int kHauteurForme = 400;

// Pixels moved by one arrow of a scroll bar.
constexpr int kPasLigne = 10;

// count x size pixels, within what a scroll bar holds.
int Etendue(int64_t nombre, int64_t taille)
{
    // An empty grid, or one with no size, spans nothing, so its scroll bar does not move.
    if (nombre <= 0 || taille <= 0)
        return 0;
    // The product must not overflow an int. For example, 1,000,000 columns of 3000 pixels would
    // make 3e9, so INT_MAX is returned instead.
    if (nombre > INT_MAX / taille)
        return INT_MAX;
    return static_cast<int>(nombre * taille);
}

} // namespace

Fenetre1::Fenetre1()
{
    // Closing deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(TextFenetre::SansTitre()));
    resize(kLargeurForme, kHauteurForme);
    setMinimumSize(300, 200);
    setMaximumSize(32000, 32000);

    // The controls must exist before Event_Opening, which sizes the grid, the strips and the bars.
    CreateControls();
    AddMenuHandlers();
    CadreFenetre::InsereDansZone(this);
    Event_Opening();
    CadreFenetre::Cadre(this)->show();
}

Fenetre1::~Fenetre1() = default;

CTableau& Fenetre1::Tableau() const
{
    // CreateControls always gives the view a grid, so this dereference has a target once
    // construction has passed that step.
    return *m_Tableau->Tableau();
}

const std::shared_ptr<CTableau>& Fenetre1::TableauPartage() const
{
    return m_Tableau->Tableau();
}

QWidget* Fenetre1::Validation() const
{
    return m_Validation;
}

// Built in tab order.
void Fenetre1::CreateControls()
{
    // The view shares ownership of the grid, so a 3D window that holds it can keep it alive after
    // this window is gone.
    m_Tableau = new CTableauVue(std::make_shared<CTableau>(), this);
    m_Tableau->setObjectName("Tableau");
    connect(m_Tableau, &CTableauVue::ClickCell, this,
            [this](qint64 column, qint64 row) { Tableau_ClickCell(column, row); });
    m_Tableau->MouseWheel = [this](int64_t x, int64_t y, int64_t deltaX, int64_t deltaY) {
        return Tableau_MouseWheel(x, y, deltaX, deltaY);
    };
    m_Tableau->KeyDown = [this](const QString& key, bool shift) { return Tableau_KeyDown(key, shift); };

    const auto barre = [this](Qt::Orientation sens, const char* nom) {
        auto* b = new QScrollBar(sens, this);
        b->setObjectName(nom);
        // AjusteDefilement replaces this range and the steps once the grid's sizes and the
        // control's size are known.
        b->setRange(0, 1);
        b->setSingleStep(1);
        b->setPageStep(10);
        // The view moves once the thumb is released.
        b->setTracking(false);
        // The bars take the focus, so the keyboard can scroll them.
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    m_ScrollBarHori = barre(Qt::Horizontal, "ScrollBarHori");
    connect(m_ScrollBarHori, &QScrollBar::valueChanged, this, [this] { ScrollBarHori_ValueChanged(); });
    m_ScrollBarVert = barre(Qt::Vertical, "ScrollBarVert");
    connect(m_ScrollBarVert, &QScrollBar::valueChanged, this, [this] { ScrollBarVert_ValueChanged(); });

    m_TitreCol = new CTitreCol(this);
    m_TitreCol->setObjectName("TitreCol");
    m_TitreCol->setFocusPolicy(Qt::NoFocus);
    m_TitreRangees = new CTitreRangees(this);
    m_TitreRangees->setObjectName("TitreRangees");
    m_TitreRangees->setFocusPolicy(Qt::NoFocus);

    m_Saisie = new SaisieTextField(this);
    m_Saisie->setObjectName("Saisie");
    QPalette couleurs = m_Saisie->palette();
    couleurs.setColor(QPalette::Base, Qt::white);
    couleurs.setColor(QPalette::Text, Qt::black);
    m_Saisie->setPalette(couleurs);
    QFont police = m_Saisie->font();
    police.setPointSize(12);
    m_Saisie->setFont(police);
    m_Saisie->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_Saisie->setToolTip(QStringLiteral("Champ pour l'édition du contenu d'une cellule texte ou numérique. "
                                        "Permet également de donner un nom à une entité graphique."));
    m_Saisie->KeyDown = [this](const QString& key, bool shift) { return Saisie_KeyDown(key, shift); };

    m_Validation = new ValidationBouton(this);
    m_Validation->setObjectName("Validation");
    m_Validation->MouseDown = [this](int64_t x, int64_t y) { return Validation_MouseDown(x, y); };

    // Each entry is a rectangle on the 400 x 400 form plus anchor flags; PlaceControles turns them
    // into real positions.
    m_Ancrages = {
        {m_Tableau, 40, 64, 345, 322, true, true, true, true},
        {m_ScrollBarHori, 40, 385, 347, 16, true, false, true, true},
        {m_ScrollBarVert, 385, 64, 16, 323, false, true, true, true},
        {m_TitreCol, 40, 44, 345, 20, true, true, true, false},
        {m_TitreRangees, 0, 64, 40, 322, true, true, false, true},
        {m_Saisie, 63, 12, 324, 21, true, true, true, false},
        {m_Validation, 40, 13, 20, 20, true, true, false, false},
    };
    // A window not yet shown gets no resize event, so the controls are placed here.
    PlaceControles();
}

void Fenetre1::PlaceControles()
{
    // Example: a 500 x 450 window gives dx 100 and dy 50. The grid view grows to 445 x 372, and
    // the vertical bar moves to x 485.
    const int dx = width() - kLargeurForme;
    const int dy = height() - kHauteurForme;
    for (const Ancrage& a : m_Ancrages) {
        int x = a.x, largeur = a.largeur, y = a.y, hauteur = a.hauteur;
        // A control anchored on both sides stretches; one anchored only on the far side moves; one
        // anchored only near the origin keeps its place.
        if (a.gauche && a.droite)
            largeur += dx;
        else if (a.droite)
            x += dx;
        if (a.haut && a.bas)
            hauteur += dy;
        else if (a.bas)
            y += dy;
        // A window narrower than the form must never give a negative size.
        a.controle->setGeometry(x, y, std::max(0, largeur), std::max(0, hauteur));
    }
}

void Fenetre1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Guards the time before CreateControls, when there is nothing to place.
    if (!m_Tableau)
        return;
    PlaceControles();
    AjusteDefilement();
}

void Fenetre1::Event_Opening()
{
    const Geometrie& g = Geometries();
    CadreFenetre::Place(this, g.FenetreLeft, g.FenetreTop, g.FenetreHeight, g.FenetreWidth);
    // A window not yet shown gets its resize event only when it shows.
    PlaceControles();
    // The grid comes first, because AjusteDefilement reads its counts, sizes and offsets.
    Tableau().InitTableau(kNbRangeesDefaut, kNbColonnesDefaut, kHautRangeesDefaut, kLargColonnesDefaut);
    m_TitreCol->InitTitreCol(kNbColonnesDefaut, kLargColonnesDefaut);
    m_TitreRangees->InitTitreRangees(kNbRangeesDefaut, kHautRangeesDefaut);
    AjusteDefilement();
    // An empty folder item marks a document never saved, and a Save then goes through
    // EnregistreSous.
    myFolderItem.clear();
    OrigineDocument = {};
}

void Fenetre1::AjusteAuTableau()
{
    const CTableau& t = Tableau();
    // InitTitreCol and InitTitreRangees reset the strips' offsets to 0. AjusteDefilement then
    // copies the grid's clamped offsets back into them.
    m_TitreCol->InitTitreCol(t.NbColonnes, t.LargColonnes);
    m_TitreRangees->InitTitreRangees(t.NbRangees, t.HautRangees);
    AjusteDefilement();
}

// As a resize does: the offsets stay within the new ranges, the three copies
// equal, and the grid and both strips redraw.
void Fenetre1::AppliqueTailles(int64_t largeur, int64_t hauteur)
{
    // The ranges that AjusteDefilement computes come from the grid's own LargColonnes and
    // HautRangees, not from these strip fields.
    m_TitreCol->LargColonnes = largeur;
    m_TitreRangees->HautRangees = hauteur;
    AjusteDefilement();
}

// The maxima let the last column and row be scrolled into view; a grid
// smaller than its control does not scroll at all.
void Fenetre1::AjusteDefilement()
{
    CTableau& t = Tableau();
    // Read first: a new range makes the bars report their own clamped values.
    const int64_t xpos = t.Xpos;
    const int64_t ypos = t.Ypos;
    const int largeur = m_Tableau->width();
    const int hauteur = m_Tableau->height();
    // Example: 26 columns of 80 pixels span 2080, so with a view 345 wide the maximum is 1735.
    // With a view 3000 wide the maximum is 0, and nothing scrolls.
    const int maxH = std::max(0, Etendue(t.NbColonnes, t.LargColonnes) - largeur);
    const int maxV = std::max(0, Etendue(t.NbRangees, t.HautRangees) - hauteur);
    m_ScrollBarHori->setRange(0, maxH);
    m_ScrollBarHori->setPageStep(std::max(1, largeur));
    m_ScrollBarHori->setSingleStep(kPasLigne);
    m_ScrollBarVert->setRange(0, maxV);
    m_ScrollBarVert->setPageStep(std::max(1, hauteur));
    m_ScrollBarVert->setSingleStep(kPasLigne);

    // An offset left past a shrunk range is pulled back, so an Xpos of 2000 becomes 1735 in the
    // example above.
    const int64_t h = std::clamp<int64_t>(xpos, 0, maxH);
    const int64_t v = std::clamp<int64_t>(ypos, 0, maxV);
    t.Xpos = h;
    m_TitreCol->Xpos = h;
    // setValue triggers ScrollBarHori_ValueChanged, which writes the same value again. The int
    // cast is exact because h is at most maxH.
    m_ScrollBarHori->setValue(static_cast<int>(h));
    t.Ypos = v;
    m_TitreRangees->Ypos = v;
    m_ScrollBarVert->setValue(static_cast<int>(v));
    m_Tableau->update();
    m_TitreCol->update();
    m_TitreRangees->update();
}

bool Fenetre1::Tableau_MouseWheel(int64_t, int64_t, int64_t deltaX, int64_t deltaY)
{
    CTableau& t = Tableau();
    // Vertical steps move by whole rows, horizontal steps by single pixels. With rows 20 high,
    // Ypos 100 and deltaY 3, the offset becomes 160 if the bar's maximum allows it.
    const int64_t v = std::clamp<int64_t>(t.Ypos + deltaY * t.HautRangees, 0, m_ScrollBarVert->maximum());
    const int64_t h = std::clamp<int64_t>(t.Xpos + deltaX, 0, m_ScrollBarHori->maximum());
    t.Ypos = v;
    m_TitreRangees->Ypos = v;
    m_ScrollBarVert->setValue(static_cast<int>(v));
    t.Xpos = h;
    m_TitreCol->Xpos = h;
    m_ScrollBarHori->setValue(static_cast<int>(h));
    m_Tableau->update();
    m_TitreRangees->update();
    // The wheel is always reported as consumed.
    return true;
}

void Fenetre1::ScrollBarHori_ValueChanged()
{
    // With tracking off, this runs when the thumb is released, on arrow and page steps, and on
    // each setValue.
    Tableau().Xpos = m_ScrollBarHori->value();
    m_TitreCol->Xpos = m_ScrollBarHori->value();
    m_Tableau->update();
    m_TitreCol->update();
}

void Fenetre1::ScrollBarVert_ValueChanged()
{
    Tableau().Ypos = m_ScrollBarVert->value();
    m_TitreRangees->Ypos = m_ScrollBarVert->value();
    m_Tableau->update();
    m_TitreRangees->update();
}

void Fenetre1::StockeGeometrie()
{
    Geometrie& g = Geometries();
    // The shared geometry is what Event_Opening reads to place the next window.
    CadreFenetre::Mesure(this, g.FenetreLeft, g.FenetreTop, g.FenetreHeight, g.FenetreWidth);
}

bool Fenetre1::Event_CancelClosing(bool)
{
    // The geometry is stored even when the close is then cancelled.
    StockeGeometrie();
    // An unmodified grid closes without a question; false lets the close go ahead.
    if (!Tableau().Modif)
        return false;
    // Quitting closes every document in turn: the user sees the one asked about.
    if (auto* sousFenetre = qobject_cast<QMdiSubWindow*>(CadreFenetre::Cadre(this)))
        sousFenetre->mdiArea()->setActiveSubWindow(sousFenetre);
    const QString reponse = SaveChanges::Demande();
    // Any answer other than Cancel or Save lets the window close without saving.
    if (reponse == QLatin1String("Cancel"))
        return true;
    if (reponse == QLatin1String("Save")) {
        // A document that has no file yet needs the chooser.
        if (myFolderItem.isEmpty())
            EnregistreSous();
        else
            Enregistre();
        // A save that did not happen (the chooser cancelled, the write
        // failed) must not lose the changes with the window.
        return Tableau().Modif;
    }
    return false;
}

void Fenetre1::Event_Closing()
{
    // Runs only after Event_CancelClosing has let the close go ahead.
    StockeGeometrie();
    // Only the 3D window opened last goes with the document; earlier ones
    // keep the grid alive and stay.
    if (oWindGraph3D && CadreFenetre::Cadre(oWindGraph3D)->isVisible())
        CadreFenetre::Ferme(oWindGraph3D);
    Services::CaracteristiquesGetCell(nullptr, nullptr);
}

// Qt raises one closing event whether the user, the Fermer command or the
// application closes the window.
void Fenetre1::closeEvent(QCloseEvent* event)
{
    // An ignored event keeps the window open; an accepted one closes it, and WA_DeleteOnClose then
    // deletes it.
    if (Event_CancelClosing(false)) {
        event->ignore();
        return;
    }
    Event_Closing();
    event->accept();
}
