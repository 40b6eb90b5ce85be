#pragma once
#include "commun/MenuCible.h"

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class Fenetre1;
class Menu;
class QMainWindow;
class QMdiArea;

// The running program: the frame window with its area of document and 3D
// windows, the menu bar, the application's own menu handlers and the
// preferences. One instance, reached through App().
class CApp : public QApplication, public MenuCible {
    Q_OBJECT

public:
    CApp(int& argc, char** argv);
    ~CApp() override;

    // Version data.
    static constexpr int kMajorVersion = 2;
    static constexpr int kMinorVersion = 1;
    static constexpr int kBugVersion = 1;
    static constexpr int kNonReleaseVersion = 0;
    static constexpr int kStageCode = 3;
    static const char* const kLongVersion;
    static const char* const kShortVersion;

    QMainWindow* Frame() const;
    QMdiArea* ZoneDocuments() const;
    Menu& MenuBar() const;

    // What the program does once the application object exists: the
    // application's opening, the about window that stays, then the documents
    // named on the command line, each opened as File > Open would.
    void Demarre(const QStringList& fichiers);
    void OuvreFenetreDefaut();

    // Application events.
    void Event_Opening();
    void Event_Closing();
    void Event_MenuBarSelected() override;
    Fenetre1* Event_DocumentCreated();
    Fenetre1* Event_DocumentOpened(const QString& fichier);

    // Menu handlers.
    bool _FichierOuvrir_Action();
    bool _AppleAproposdePentamure_Action();
    bool _FichierNouveau_Action();

    // The preferences file: its path, then reading and writing it.
    static QString CheminPreferences();
    void ReadPrefs();
    void savePrefs();

    // Asks the user for a document to open; empty when cancelled. Tests put
    // their own answer here.
    std::function<QString()> ChoixFichierOuvrir;

    // The enabling cycle: every item that is not always enabled is disabled,
    // then the application, the active window and the focused grid enable
    // theirs.
    void CycleActivation();
    // Runs the handler of the active window for item, else the
    // application's; nothing when the item is disabled.
    void Dispatch(const std::string& item);
    // The owner of handlers that is active now: the active top-level window
    // when it is one, else the frame's active sub-window; none otherwise.
    MenuCible* CibleActive() const;

    // Closes every window, then writes the preferences and quits. Stops, with
    // every window that is left as it was, when a document keeps its window.
    bool Quitte();

    // Shows the characteristics window, floating above the frame.
    void MontreCaracteristiques();

protected:
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    void AddMenuHandlers();
    // Lets the frame reach the screen, so that it has its size.
    void AttendCadre();

    QMainWindow* m_Frame = nullptr;   // owned
    QMdiArea* m_Zone = nullptr;
    Menu* m_Menu = nullptr;
    bool m_Quitte = false;
    QPointer<QWidget> m_FocusTravail;   // the last widget but a menu to take the focus

    // The widget the menus work for: the focus widget, or the one that had
    // the focus before a menu took it.
    QWidget* FocusTravail() const;
};

CApp& App();
