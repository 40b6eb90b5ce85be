#include "app/CApp.h"

#include "app/Menu.h"
#include "app/RaisonSysteme.h"
#include "app/TextesQt.h"
#include "commun/CadreFenetre.h"
#include "commun/CheminOctets.h"
#include "commun/Geometrie.h"
#include "commun/Pictures.h"
#include "commun/Preferences.h"
#include "dialogs/DialAbout.h"
#include "dialogs/ErreurWindow.h"
#include "dialogs/caracteristics.h"
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/Module1.h"
#include "model/Services.h"
#include "shapes/Formes.h"
#include "window/CTableauVue.h"
#include "window/Fenetre1.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QWindow>

const char* const CApp::kLongVersion = "Tridalo 2.1.1";
const char* const CApp::kShortVersion = "2.1.1";

namespace {

// Long enough for a window manager to map the frame on a loaded machine.
constexpr qint64 kAttenteCadreMs = 3000;

void InstalleTypesFichiers()
{
    Module1::InitTypesFichiers();
    Module1::DeclareTypeDocument();
}

QString ChoixParDialogue()
{
    const Module1::TypeFichier* type = Module1::TypeDocument();
    QString filtre;
    if (type) {
        QStringList motifs;
        for (const std::string& extension : type->Extensions)
            motifs << "*" + QString::fromStdString(extension);
        filtre = QString::fromStdString(type->Name) + " (" + motifs.join(' ') + ")";
    }
    return QFileDialog::getOpenFileName(nullptr, QString(), QString(), filtre);
}

// The document's bytes and where its path led, or an empty result with the
// reason told to the user. Only a regular file is opened: a FIFO nobody
// writes would hang the program.
bool LitDocument(const QString& chemin, std::string& bytes, DocumentFichier::Origine& origine)
{
    const DocumentFichier::Lecture lecture = DocumentFichier::Lit(CheminOctets::EnOctets(chemin).toStdString(), bytes);
    QString raison;
    switch (lecture.etat) {
    case DocumentFichier::Lecture::Etat::Lu:
        origine = lecture.origine;
        return true;
    case DocumentFichier::Lecture::Etat::Erreur:
        raison = RaisonSysteme(lecture.erreur);
        break;
    case DocumentFichier::Lecture::Etat::PasOrdinaire:
        raison = QStringLiteral("ce n'est pas un fichier ordinaire");
        break;
    case DocumentFichier::Lecture::Etat::TropGrand:
        raison = QStringLiteral("le fichier est trop volumineux pour être un document");
        break;
    }
    Module1::AfficheErreur(QStringLiteral("Impossible d'ouvrir le fichier « %1 » : %2")
                               .arg(CheminOctets::NomAffiche(chemin), raison)
                               .toStdString());
    return false;
}

bool ContientCellule(const CTableau& tableau)
{
    for (int64_t r = 0; r < tableau.DataRangees(); ++r) {
        for (int64_t c = 0; c < tableau.DataColonnes(); ++c) {
            if (tableau.DataBrute(r, c))
                return true;
        }
    }
    return false;
}

} // namespace

CApp& App()
{
    return *static_cast<CApp*>(QCoreApplication::instance());
}

CApp::CApp(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName("Tridalo");
    setApplicationVersion(kShortVersion);
    InstallerTextesQt(*this);
    ErreurWindow::Installer();
    caracteristics::Installer();
    EnregistrerFormes();
    InstalleTypesFichiers();

    // The frame and its menu bar.
    m_Frame = new QMainWindow;
    m_Zone = new QMdiArea(m_Frame);
    m_Frame->setCentralWidget(m_Zone);
    CadreFenetre::DefinirZoneDocuments(m_Zone);
    if (const QPixmap* icone = IconeApplication128x128())
        m_Frame->setWindowIcon(QIcon(*icone));
    m_Menu = new Menu(m_Frame->menuBar());
    m_Menu->AvantUsage = [this] { CycleActivation(); };
    m_Menu->Choisi = [this](const std::string& nom) { Dispatch(nom); };
    AddMenuHandlers();

    // Items enabled by the window that was active would otherwise stay so
    // for a shortcut pressed where nothing has the focus.
    connect(m_Zone, &QMdiArea::subWindowActivated, this, [this] { CycleActivation(); });

    ChoixFichierOuvrir = ChoixParDialogue;
    // A shortcut is matched against the items as the cycle leaves them.
    installEventFilter(this);
}

CApp::~CApp()
{
    // No event of the frame's own destruction reaches the filter.
    removeEventFilter(this);
    disconnect(m_Zone, nullptr, this, nullptr);
    CadreFenetre::DefinirZoneDocuments(nullptr);
    delete m_Frame;
}

QMainWindow* CApp::Frame() const { return m_Frame; }
QMdiArea* CApp::ZoneDocuments() const { return m_Zone; }
Menu& CApp::MenuBar() const { return *m_Menu; }

void CApp::AddMenuHandlers()
{
    AjouteMenuHandler("FichierOuvrir", [this] { return _FichierOuvrir_Action(); });
    AjouteMenuHandler("AppleAproposdePentamure", [this] { return _AppleAproposdePentamure_Action(); });
    AjouteMenuHandler("FichierNouveau", [this] { return _FichierNouveau_Action(); });
}

void CApp::Demarre(const QStringList& fichiers)
{
    // After the frame shows, so that the about window stands above it.
    Event_Opening();
    OuvreFenetreDefaut();
    if (!fichiers.isEmpty())
        AttendCadre();
    for (const QString& fichier : fichiers)
        Event_DocumentOpened(fichier);
}

// The window manager gives the maximised frame its size only once it shows
// it; the documents' windows are kept within that size, not the one before.
void CApp::AttendCadre()
{
    QWindow* fenetre = m_Frame->windowHandle();
    QElapsedTimer attente;
    attente.start();
    while (fenetre && !fenetre->isExposed() && attente.elapsed() < kAttenteCadreMs)
        processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void CApp::OuvreFenetreDefaut()
{
    auto* apropos = new DialAbout;
    apropos->show();
}

void CApp::Event_Opening()
{
    auto* splash = new DialAbout;
    splash->Temporisation = true;
    splash->show();
    m_Frame->setWindowTitle("Tridalo PC");
    m_Frame->showMaximized();
    // The frame shown after it would hide it.
    splash->raise();
    ReadPrefs();
}

void CApp::Event_Closing()
{
    savePrefs();
}

void CApp::Event_MenuBarSelected()
{
    Services::Active(Services::FichierOuvrir());
    Services::Active(Services::AppleAproposdePentamure());
    Services::Active(Services::FichierNouveau());
}

Fenetre1* CApp::Event_DocumentCreated()
{
    auto* fenetre = new Fenetre1;
    MontreCaracteristiques();
    fenetre->SelCellule(fenetre->Tableau().xCell, fenetre->Tableau().yCell);
    return fenetre;
}

// The file is read before a window is made, so a file that cannot be read
// leaves none behind; nor does one of which not a cell was read, the error
// window telling why. A document that was refused or read only in part stays
// untitled: no save can then overwrite the file it came from.
Fenetre1* CApp::Event_DocumentOpened(const QString& fichier)
{
    if (fichier.isEmpty())
        return nullptr;
    std::string bytes;
    DocumentFichier::Origine origine;
    if (!LitDocument(fichier, bytes, origine))
        return nullptr;
    const QPointer<QMdiSubWindow> devant = m_Zone->activeSubWindow();
    auto* fenetre = new Fenetre1;
    CTableau& tableau = fenetre->Tableau();
    const CTableau::Lecture lecture = tableau.ReadTableau(bytes);
    if (lecture == CTableau::Lecture::Refusee || (lecture == CTableau::Lecture::Arretee && !ContientCellule(tableau))) {
        // The document in front comes back before the new window goes: the
        // window took the focus as it showed, and deleting it would hand the
        // focus, and with it the next entry and save, to whichever window
        // follows in the focus chain.
        if (devant)
            m_Zone->setActiveSubWindow(devant);
        // Not closed: its closing would store its place and empty the
        // characteristics window, as if the user had closed a document.
        delete CadreFenetre::Cadre(fenetre);
        return nullptr;
    }
    if (lecture == CTableau::Lecture::Complete) {
        fenetre->myFolderItem = CheminOctets::Absolu(fichier);
        fenetre->OrigineDocument = origine;
        fenetre->setWindowTitle(CheminOctets::NomAffiche(fichier));
    }
    fenetre->AjusteAuTableau();
    tableau.Calcul();
    fenetre->SelCellule(tableau.xCell, tableau.yCell);
    return fenetre;
}

bool CApp::_FichierOuvrir_Action()
{
    Event_DocumentOpened(ChoixFichierOuvrir ? ChoixFichierOuvrir() : QString());
    return false;
}

bool CApp::_AppleAproposdePentamure_Action()
{
    auto* apropos = new DialAbout;
    apropos->Temporisation = false;
    apropos->show();
    return false;
}

bool CApp::_FichierNouveau_Action()
{
    Event_DocumentCreated();
    return false;
}

void CApp::MontreCaracteristiques()
{
    caracteristics::Instance()->show();
}

QString CApp::CheminPreferences()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("Tridalo prefs");
}

void CApp::ReadPrefs()
{
    Geometries() = Preferences::LireFichier(CheminPreferences());
}

void CApp::savePrefs()
{
    // Nothing to tell the user: the next start takes the defaults.
    Preferences::EcrireFichier(CheminPreferences(), Geometries());
}

void CApp::CycleActivation()
{
    m_Menu->DesactiveTout();
    Event_MenuBarSelected();
    if (MenuCible* cible = CibleActive())
        cible->Event_MenuBarSelected();
    if (auto* grille = qobject_cast<CTableauVue*>(FocusTravail()))
        grille->Tableau()->Event_MenuBarSelected();
}

// The menu bar takes the focus when it is reached by the keyboard, or when
// the pointer moves from one open menu to the next; the menus then work for
// the widget that had it before.
QWidget* CApp::FocusTravail() const
{
    QWidget* focus = focusWidget();
    if (!qobject_cast<QMenuBar*>(focus) && !qobject_cast<QMenu*>(focus))
        return focus;
    return m_FocusTravail && m_FocusTravail->isVisible() ? m_FocusTravail.data() : nullptr;
}

MenuCible* CApp::CibleActive() const
{
    // A floating window above the frame counts as active while it holds the
    // keyboard, though Qt may still name the frame.
    QWidget* focus = FocusTravail();
    QWidget* active = focus ? focus->window() : activeWindow();
    if (active && active != m_Frame)
        return dynamic_cast<MenuCible*>(active);
    // The frame may not be active yet when no other window is.
    QMdiSubWindow* sousFenetre = m_Zone->currentSubWindow();
    return sousFenetre ? dynamic_cast<MenuCible*>(sousFenetre->widget()) : nullptr;
}

void CApp::Dispatch(const std::string& item)
{
    CycleActivation();
    QAction* action = m_Menu->Item(item);
    if (!action || !action->isEnabled())
        return;
    if (item == "FileQuit") {
        Quitte();
        return;
    }
    MenuCible* cible = CibleActive();
    if (cible && cible->AMenuHandler(item))
        cible->MenuAction(item);
    else
        MenuAction(item);
}

bool CApp::Quitte()
{
    for (QMdiSubWindow* sousFenetre : m_Zone->subWindowList(QMdiArea::CreationOrder))
        if (!sousFenetre->close())
            return false;
    for (QWidget* fenetre : topLevelWidgets())
        if (fenetre != m_Frame && fenetre->isVisible() && !fenetre->close())
            return false;
    // Every window has stored where it was.
    Event_Closing();
    // Qt's quit closes the top-level windows again, the frame among them,
    // which must then close rather than ask to quit once more.
    m_Quitte = true;
    quit();
    return true;
}

bool CApp::eventFilter(QObject* objet, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        CycleActivation();
    } else if (event->type() == QEvent::FocusIn && objet->isWidgetType() && !qobject_cast<QMenuBar*>(objet)
               && !qobject_cast<QMenu*>(objet)) {
        m_FocusTravail = static_cast<QWidget*>(objet);
    } else if (objet == m_Frame && event->type() == QEvent::Close && !m_Quitte) {
        // The frame's close box quits as the menu does; the frame itself
        // stays until the application ends.
        event->ignore();
        Quitte();
        return true;
    }
    return QApplication::eventFilter(objet, event);
}
