#include "view3d/WindGraph3D.h"

#include "commun/CadreFenetre.h"
#include "commun/FiltreTouches.h"
#include "commun/Geometrie.h"
#include "commun/Pictures.h"
#include "model/CCellule.h"
#include "model/CTableau.h"
#include "model/Services.h"
#include "model/TextesNommes.h"
#include "view3d/GLSinkOpenGL.h"
#include "view3d/Surface3D.h"
#include "view3d/X3CoreGL.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QToolButton>
#include <qopengl.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int kLargeurOutils = 46;
// The surface stops short of the window's bottom edge by this much.
constexpr int kMargeBas = 3;

// Half the vertical field of view, from pi written with 9 decimals rather
// than M_PI / 6: 1 / tan of it is 1.7320508072954062, the factor documents
// have always been framed with.
constexpr double kDemiChamp = 0.5235987756666667;

const QString kGauche(QChar(28));
const QString kDroite(QChar(29));
const QString kHaut(QChar(30));
const QString kBas(QChar(31));

// The ten tool buttons in the order they are made: place in the strip,
// square size, picture and handler.
struct BoutonOutil {
    QToolButton* WindGraph3D::*bouton;
    const char* nom;
    const QPixmap* (*image)();
    int x, y, taille;
    void (WindGraph3D::*handler)();
};
const BoutonOutil kBoutons[] = {
    {&WindGraph3D::gauche, "gauche", FlecheG, 0, 93, 22, &WindGraph3D::gauche_Pressed},
    {&WindGraph3D::droite, "droite", FlecheD, 23, 93, 22, &WindGraph3D::droite_Pressed},
    {&WindGraph3D::haut, "haut", FlecheH, 11, 70, 22, &WindGraph3D::haut_Pressed},
    {&WindGraph3D::bas, "bas", FlecheB, 11, 116, 22, &WindGraph3D::bas_Pressed},
    {&WindGraph3D::RotXmoins, "RotXmoins", RotationX, 1, 49, 20, &WindGraph3D::RotXmoins_Pressed},
    {&WindGraph3D::rotXplus, "rotXplus", RotationX1, 23, 49, 20, &WindGraph3D::rotXplus_Pressed},
    {&WindGraph3D::rotYmoins, "rotYmoins", RotationY, 1, 28, 20, &WindGraph3D::rotYmoins_Pressed},
    {&WindGraph3D::rotYplus, "rotYplus", RotationY1, 1, 7, 20, &WindGraph3D::rotYplus_Pressed},
    {&WindGraph3D::loupeplus, "loupeplus", Loupe, 23, 7, 20, &WindGraph3D::loupeplus_Pressed},
    {&WindGraph3D::loupemoins, "loupemoins", Loupe1, 23, 28, 20, &WindGraph3D::loupemoins_Pressed},
};

bool AvecAlt(Qt::KeyboardModifiers modifiers)
{
    return modifiers.testFlag(Qt::AltModifier);
}

QEvent::Type EvenementScenePerimee()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

WindGraph3D::WindGraph3D(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(TextFenetre::Graphique()));
    resize(485, 377);
    setMinimumSize(140, 140);
    setMaximumSize(32000, 32000);
    setFocusPolicy(Qt::StrongFocus);
    QPalette fond = palette();
    fond.setColor(QPalette::Window, Qt::white);
    setPalette(fond);
    setAutoFillBackground(true);

    Rectangle1 = new QWidget(this);
    Rectangle1->setObjectName("Rectangle1");
    Rectangle1->setGeometry(0, 0, kLargeurOutils, 377);
    QPalette bande = Rectangle1->palette();
    bande.setColor(QPalette::Window, QColor(193, 193, 204));
    Rectangle1->setPalette(bande);
    Rectangle1->setAutoFillBackground(true);

    for (const BoutonOutil& b : kBoutons) {
        QToolButton* bouton = BoutonImage(b.image(), b.x, b.y, b.taille);
        bouton->setObjectName(b.nom);
        connect(bouton, &QToolButton::clicked, this, b.handler);
        this->*b.bouton = bouton;
    }

    Surface = new Surface3D(this);
    Surface->setObjectName("Surface");
    Surface->setGeometry(kLargeurOutils, 0, 439, 374);
    Surface->Opening = [this] { Surface_Opening(); };
    Surface->Resized = [this] { Surface_Resized(); };
    Surface->Render = [this] { return Surface_Render(); };
    Surface->MouseDown = [this](int64_t x, int64_t y) { return Surface_MouseDown(x, y); };
    Surface->MouseDrag = [this](int64_t x, int64_t y) { Surface_MouseDrag(x, y); };
    Surface->MouseWheel = [this](int64_t x, int64_t y, double dx, double dy, Qt::KeyboardModifiers m) {
        return Surface_MouseWheel(x, y, dx, dy, m);
    };

    AddMenuHandlers();
    // The first frame already shows the fitted view.
    m_AjustementEnAttente = true;
    CadreFenetre::InsereDansZone(this);
    // Qt tells a sub-window, not its content, that it became active.
    if (auto* sousFenetre = qobject_cast<QMdiSubWindow*>(CadreFenetre::Cadre(this)))
        connect(sousFenetre, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates avant, Qt::WindowStates apres) {
                    if (apres.testFlag(Qt::WindowActive) && !avant.testFlag(Qt::WindowActive)) {
                        // Its keys turn and move the view.
                        setFocus();
                        // Once the event loop runs again: the opener attaches
                        // the grid right after the window is made, which is
                        // when the area first activates it. A paint that comes
                        // first fits the view itself, so that the frame is
                        // drawn once, already fitted.
                        m_AjustementEnAttente = true;
                        QMetaObject::invokeMethod(
                            this, [this] { if (m_AjustementEnAttente) Event_Activated(); }, Qt::QueuedConnection);
                    }
                });
    Event_Opening();
    CadreFenetre::Cadre(this)->show();
}

void WindGraph3D::AddMenuHandlers()
{
    AjouteMenuHandler("FichierFermer", [this] { return _FichierFermer_Action(); });
}

WindGraph3D::~WindGraph3D() = default;

// The windows on a grid are found, not registered: they come from the
// document window and from the characteristics window, which keep none or
// only the last one. A window whose last frame was drawn from what the grid
// now holds keeps it: an entry of the value already there costs no frame.
void WindGraph3D::TableauChange(CTableau& grille)
{
    grille.Calcul();
    std::optional<ReleveScene> releve;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* fenetre = qobject_cast<WindGraph3D*>(w);
        if (!fenetre || fenetre->oTableau.get() != &grille)
            continue;
        if (!releve)
            releve.emplace(grille);
        if (fenetre->m_ReleveImage != *releve)
            fenetre->ScenePerimeeApresGrille();
    }
}

QToolButton* WindGraph3D::BoutonImage(const QPixmap* image, int x, int y, int size)
{
    auto* bouton = new QToolButton(Rectangle1);
    bouton->setGeometry(x, y, size, size);
    bouton->setFocusPolicy(Qt::NoFocus);
    bouton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A picture that did not load leaves a blank button that still works.
    if (image) {
        bouton->setIcon(QIcon(*image));
        bouton->setIconSize(image->size());
    }
    return bouton;
}

void WindGraph3D::gauche_Pressed()
{
    if (oTableau)
        X0_recentrage = X0_recentrage - 0.1 * (oTableau->Xmaxi - oTableau->Xmini);
    ScenePerimee();
}

void WindGraph3D::droite_Pressed()
{
    if (oTableau)
        X0_recentrage = 0.1 * (oTableau->Xmaxi - oTableau->Xmini) + X0_recentrage;
    ScenePerimee();
}

void WindGraph3D::haut_Pressed()
{
    if (oTableau)
        Y0_recentrage = 0.1 * (oTableau->Ymaxi - oTableau->Ymini) + Y0_recentrage;
    ScenePerimee();
}

void WindGraph3D::bas_Pressed()
{
    if (oTableau)
        Y0_recentrage = Y0_recentrage - 0.1 * (oTableau->Ymaxi - oTableau->Ymini);
    ScenePerimee();
}

void WindGraph3D::RotXmoins_Pressed()
{
    Rotation.Pitch(-10);
    ScenePerimee();
}

void WindGraph3D::rotXplus_Pressed()
{
    Rotation.Pitch(10);
    ScenePerimee();
}

void WindGraph3D::rotYmoins_Pressed()
{
    Rotation.Yaw(-10);
    ScenePerimee();
}

void WindGraph3D::rotYplus_Pressed()
{
    Rotation.Yaw(10);
    ScenePerimee();
}

// The zooms add or take a tenth of the distance itself: multiplying by 0.9 or
// 1.1 can differ in the last bit.
void WindGraph3D::loupeplus_Pressed()
{
    Z0_recentrage = Z0_recentrage - 0.1 * Z0_recentrage;
    ScenePerimee();
}

void WindGraph3D::loupemoins_Pressed()
{
    Z0_recentrage = Z0_recentrage + 0.1 * Z0_recentrage;
    ScenePerimee();
}

bool WindGraph3D::Surface_MouseWheel(int64_t, int64_t, double deltaX, double deltaY,
                                     Qt::KeyboardModifiers modifiers)
{
    if (AvecAlt(modifiers)) {
        const double f = 0.01 * deltaY;
        Z0_recentrage = Z0_recentrage - f * Z0_recentrage;
    } else if (oTableau) {
        const double dX = oTableau->Xmaxi - oTableau->Xmini;
        const double dY = oTableau->Ymaxi - oTableau->Ymini;
        X0_recentrage = X0_recentrage - dX * (0.01 * deltaX);
        Y0_recentrage = dY * (0.01 * deltaY) + Y0_recentrage;
    }
    ScenePerimee();
    return false;
}

bool WindGraph3D::Surface_MouseDown(int64_t x, int64_t y)
{
    MousePrevX = x;
    MousePrevY = y;
    return true;
}

// One degree per pixel: vertical moves turn about X, then horizontal ones about Y.
void WindGraph3D::Surface_MouseDrag(int64_t x, int64_t y)
{
    Rotation.Pitch(static_cast<double>(y - MousePrevY));
    Rotation.Yaw(static_cast<double>(x - MousePrevX));
    ScenePerimee();
    MousePrevX = x;
    MousePrevY = y;
}

bool WindGraph3D::Surface_Render()
{
    if (oTableau)
        m_ReleveImage.Refait(*oTableau);
    else
        m_ReleveImage = ReleveScene();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    glTranslated(X0_recentrage, Y0_recentrage, Z0_recentrage);
    X3Core::X3RotateByQuaternion(Rotation);
    RenderTableau();
    glPopMatrix();
    return false;
}

void WindGraph3D::Surface_Resized()
{
    X3Core::X3SetProjection(*Surface, 60, 1, 1000000);
}

// The light is given while the model-view matrix is still the identity, so
// it stays fixed to the viewer and does not turn with the scene.
void WindGraph3D::Surface_Opening()
{
    X3Core::X3EnableDefaults();
    X3Core::X3ApplyLight(GL_LIGHT0, X3Core::X3Light(0, 1000, 1000));
}

bool WindGraph3D::Event_KeyDown(const QString& key, Qt::KeyboardModifiers modifiers)
{
    const double dX = oTableau ? oTableau->Xmaxi - oTableau->Xmini : 0.0;
    const double dY = oTableau ? oTableau->Ymaxi - oTableau->Ymini : 0.0;
    const double dZ = oTableau ? oTableau->Zmaxi - oTableau->Zmini : 0.0;
    if (key == kGauche) {
        if (AvecAlt(modifiers))
            Rotation.Yaw(-10);
        else
            X0_recentrage = X0_recentrage - 0.1 * dX;
    } else if (key == kDroite) {
        if (AvecAlt(modifiers))
            Rotation.Yaw(10);
        else
            X0_recentrage = 0.1 * dX + X0_recentrage;
    } else if (key == kHaut) {
        if (AvecAlt(modifiers))
            Rotation.Pitch(-10);
        else
            Y0_recentrage = 0.1 * dY + Y0_recentrage;
    } else if (key == kBas) {
        if (AvecAlt(modifiers))
            Rotation.Pitch(10);
        else
            Y0_recentrage = Y0_recentrage - 0.1 * dY;
    } else if (key == QLatin1String("+")) {
        Z0_recentrage = 0.1 * dZ + Z0_recentrage;
    } else if (key == QLatin1String("-")) {
        Z0_recentrage = Z0_recentrage - 0.1 * dZ;
    } else {
        Surface->update();
        return false;
    }
    ScenePerimee();
    return true;
}

// A paint draws no frame of its own: the surface draws one when its picture
// is stale, and shows the one it has otherwise. A document window's grid
// repaints at every entry, under whichever 3D windows stand above it.
void WindGraph3D::Event_Paint()
{
    if (m_AjustementEnAttente && Ajuste())
        ScenePerimee();
}

void WindGraph3D::Event_Opening()
{
    Rotation = X3Core::X3Quaternion();
    const Geometrie& g = Geometries();
    CadreFenetre::Place(this, g.GraphLeft, g.GraphTop, g.GraphHeight, g.GraphWidth);
    setCursor(Qt::ArrowCursor);
    // The first view looks a little from above.
    Rotation.Pitch(20);
}

bool WindGraph3D::Event_CancelClosing(bool)
{
    StockeGeometrie();
    return false;
}

void WindGraph3D::Event_Closing()
{
    StockeGeometrie();
}

void WindGraph3D::StockeGeometrie()
{
    Geometrie& g = Geometries();
    CadreFenetre::Mesure(this, g.GraphLeft, g.GraphTop, g.GraphHeight, g.GraphWidth);
}

void WindGraph3D::Event_MenuBarSelected()
{
    Services::Active(Services::FichierFermer());
}

// Fits the translation to the grid's bounds: the larger of the X and Y
// extents spans half the view's height at the depth of the box's centre.
void WindGraph3D::Event_Activated()
{
    // A large scene takes long to draw: not again for the same view.
    if (Ajuste())
        ScenePerimee();
}

// Keys and wheel steps may come faster than frames: drawing each in its
// handler would make the user wait for pictures the screen never shows. The
// surface is asked itself: Qt repaints no opaque child with its parent.
void WindGraph3D::ScenePerimee()
{
    Surface->ImagePerimee();
    Surface->update();
}

// Qt posts its paint requests at low priority, and posted events of one
// priority keep their order: the grid's paint, asked for by the
// recalculation, reaches the screen before this window is marked stale. A
// paint in between, of the grid under this window, shows the old frame whole.
void WindGraph3D::ScenePerimeeApresGrille()
{
    if (m_ScenePerimeeEnAttente)
        return;
    m_ScenePerimeeEnAttente = true;
    QCoreApplication::postEvent(this, new QEvent(EvenementScenePerimee()), Qt::LowEventPriority);
}

bool WindGraph3D::Ajuste()
{
    m_AjustementEnAttente = false;
    if (!oTableau)
        return false;
    CTableau& t = *oTableau;
    t.ScanMinMax();
    const double x0 = X0_recentrage, y0 = Y0_recentrage, z0 = Z0_recentrage;
    X0_recentrage = -(t.Xmini + t.Xmaxi) / 2;
    Y0_recentrage = -(t.Ymini + t.Ymaxi) / 2;
    const double E = (t.Xmaxi - t.Xmini > t.Ymaxi - t.Ymini) ? t.Xmaxi - t.Xmini : t.Ymaxi - t.Ymini;
    Z0_recentrage = (-E) / std::tan(kDemiChamp) - (t.Zmini + t.Zmaxi) / 2;
    return !(X0_recentrage == x0 && Y0_recentrage == y0 && Z0_recentrage == z0);
}

bool WindGraph3D::_FichierFermer_Action()
{
    CadreFenetre::Ferme(this);
    return false;
}

void WindGraph3D::RenderTableau()
{
    if (!oTableau)
        return;
    const CTableau& t = *oTableau;
    GLSinkOpenGL gl;
    for (int64_t r = 1; r <= t.NbRangees; ++r)
        for (int64_t c = 1; c <= t.NbColonnes; ++c)
            if (const std::shared_ptr<CCellule> cellule = t.Data(r - 1, c - 1))
                cellule->Draw3D(gl, t.AffContour, t.AffSurface);
}

bool WindGraph3D::event(QEvent* event)
{
    if (event->type() == EvenementScenePerimee()) {
        m_ScenePerimeeEnAttente = false;
        ScenePerimee();
        return true;
    }
    // Qt tells every sub-window's content that the frame became active; only
    // the active sub-window's 3D window is activated by it.
    if (event->type() == QEvent::WindowActivate) {
        auto* sousFenetre = qobject_cast<QMdiSubWindow*>(CadreFenetre::Cadre(this));
        if (!sousFenetre || sousFenetre->mdiArea()->activeSubWindow() == sousFenetre)
            Event_Activated();
    }
    return QWidget::event(event);
}

void WindGraph3D::keyPressEvent(QKeyEvent* event)
{
    QString texte;
    switch (event->key()) {
    // Main keyboard or numeric pad alike, whatever else is held.
    case Qt::Key_Plus: texte = QStringLiteral("+"); break;
    case Qt::Key_Minus: texte = QStringLiteral("-"); break;
    default: texte = FiltreTouches::Texte(*event); break;
    }
    if (Event_KeyDown(texte, event->modifiers()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// Qt raises one closing event whether the user or the application closes the
// window; both handlers store the same geometry.
void WindGraph3D::closeEvent(QCloseEvent* event)
{
    if (Event_CancelClosing(false)) {
        event->ignore();
        return;
    }
    Event_Closing();
    event->accept();
}

// Nothing in the window shows the focus: gaining or losing it repaints
// nothing, and draws no new frame.
void WindGraph3D::focusInEvent(QFocusEvent*) {}
void WindGraph3D::focusOutEvent(QFocusEvent*) {}

void WindGraph3D::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    Event_Paint();
}

void WindGraph3D::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Rectangle1->setGeometry(0, 0, kLargeurOutils, height());
    Surface->setGeometry(kLargeurOutils, 0, std::max(0, width() - kLargeurOutils),
                         std::max(0, height() - kMargeBas));
}
