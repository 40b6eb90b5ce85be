#pragma once
// The real program in a process of its own: its windows found on the X
// display, the user's keys and buttons sent through the X server. Include it
// after every Qt header: Xlib's macros (None, Bool, Status) break theirs.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStringList>
#include <QTest>

#include "tests/support/ImagesEgales.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>

using Affichage = std::unique_ptr<Display, int (*)(Display*)>;

// The environment the program starts in: a home folder of its own, where it
// keeps its preferences file.
inline QProcessEnvironment EnvironnementDe(const QString& maison)
{
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert("HOME", maison);
    environnement.remove("XDG_CONFIG_HOME");
    return environnement;
}

// Starts commande, the program or what runs it as another user; false when
// it could not start.
inline bool Demarre(QProcess& programme, const QProcessEnvironment& environnement, const QString& commande,
                    const QStringList& arguments)
{
    programme.setProcessEnvironment(environnement);
    programme.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programme.start(commande, arguments);
    return programme.waitForStarted();
}

// The program and the folders it reads beside it (its pictures, its
// translations) copied into dossier, for another user to run: the build tree
// may lie where only root enters, in root's 0700 home folder. The copy's
// path, readable and runnable by anyone who may enter dossier; empty when
// it could not be made.
inline QString CopieDuProgramme(const QString& programme, const QString& dossier)
{
    const QFileInfo source(programme);
    const QString copie = QDir(dossier).filePath(source.fileName());
    const QFileDevice::Permissions lisible = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions executable = lisible | QFileDevice::ExeOwner | QFileDevice::ExeGroup
        | QFileDevice::ExeOther;
    if (!QFile::copy(programme, copie) || !QFile::setPermissions(copie, executable))
        return {};
    for (const QString& aCote : {QStringLiteral("resources"), QStringLiteral("translations")}) {
        const QDir origine(source.dir().filePath(aCote));
        if (!origine.exists())
            continue;
        const QString cible = QDir(dossier).filePath(aCote);
        if (!QDir().mkpath(cible) || !QFile::setPermissions(cible, executable))
            return {};
        QDirIterator fichiers(origine.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                              QDirIterator::Subdirectories);
        while (fichiers.hasNext()) {
            const QFileInfo f(fichiers.next());
            const QString chemin = QDir(cible).filePath(origine.relativeFilePath(f.filePath()));
            const bool copiee = f.isDir() ? QDir().mkpath(chemin) && QFile::setPermissions(chemin, executable)
                                          : QDir().mkpath(QFileInfo(chemin).path())
                        && QFile::copy(f.filePath(), chemin) && QFile::setPermissions(chemin, lisible);
            if (!copiee)
                return {};
        }
    }
    return copie;
}

// The process that made window w, as its _NET_WM_PID says; 0 when it says none.
inline qint64 PidDe(Display* x, Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long nombre = 0, reste = 0;
    unsigned char* valeur = nullptr;
    const Atom netWmPid = XInternAtom(x, "_NET_WM_PID", False);
    qint64 pid = 0;
    if (XGetWindowProperty(x, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &nombre, &reste, &valeur)
            == Success
        && valeur) {
        if (nombre == 1)
            pid = static_cast<qint64>(*reinterpret_cast<unsigned long*>(valeur));
        XFree(valeur);
    }
    return pid;
}

// The title of window w that window managers show, in UTF-8: Qt leaves the
// older WM_NAME empty for a window without a title of its own, and names it
// after the application only here.
inline std::string TitreDe(Display* x, Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long nombre = 0, reste = 0;
    unsigned char* valeur = nullptr;
    const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
    std::string titre;
    if (XGetWindowProperty(x, w, XInternAtom(x, "_NET_WM_NAME", False), 0, 1024, False, utf8, &type, &format,
                           &nombre, &reste, &valeur)
            == Success
        && valeur) {
        if (type == utf8 && format == 8)
            titre.assign(reinterpret_cast<const char*>(valeur), nombre);
        XFree(valeur);
    }
    return titre;
}

// The window of process pid titled titre, shown on screen, other than sauf;
// none yet otherwise. A popup (a menu, the list a chooser's completer shows
// as a path is typed) is none: Qt titles it after the application, as it
// does the error window.
inline Window FenetreDe(Display* x, Window w, qint64 pid, const char* titre, Window sauf = 0)
{
    if (w != sauf && PidDe(x, w) == pid && TitreDe(x, w) == titre) {
        XWindowAttributes attributs{};
        if (XGetWindowAttributes(x, w, &attributs) && attributs.map_state == IsViewable
            && !attributs.override_redirect)
            return w;
    }
    Window racine = 0, parent = 0;
    Window* enfants = nullptr;
    unsigned int nbEnfants = 0;
    Window trouvee = 0;
    if (XQueryTree(x, w, &racine, &parent, &enfants, &nbEnfants)) {
        for (unsigned int i = 0; i < nbEnfants && !trouvee; ++i)
            trouvee = FenetreDe(x, enfants[i], pid, titre, sauf);
        if (enfants)
            XFree(enfants);
    }
    return trouvee;
}

// The same, waited for up to ms; 0 when it did not show by then.
inline Window AttendFenetre(Display* x, qint64 pid, const char* titre, int ms, Window sauf = 0)
{
    Window w = 0;
    QElapsedTimer attente;
    attente.start();
    while (!w && attente.elapsed() < ms) {
        QTest::qWait(50);
        w = FenetreDe(x, DefaultRootWindow(x), pid, titre, sauf);
    }
    return w;
}

// Whether window w is still on screen as a window of process pid titled
// titre, where at most one other has that title (a chooser and its
// question): found from the root, since asking a window that is gone about
// itself is an error that ends the program asking.
inline bool Montree(Display* x, Window w, qint64 pid, const char* titre)
{
    const Window racine = DefaultRootWindow(x);
    const Window premiere = FenetreDe(x, racine, pid, titre);
    return premiere == w || (premiere && FenetreDe(x, racine, pid, titre, premiere) == w);
}

// The window that holds w; 0 for a top window, or where the server cannot
// say.
inline Window ParentDe(Display* x, Window w)
{
    Window racine = 0, parent = 0;
    Window* enfants = nullptr;
    unsigned int nombre = 0;
    if (!XQueryTree(x, w, &racine, &parent, &enfants, &nombre))
        return 0;
    if (enfants)
        XFree(enfants);
    return parent == racine ? 0 : parent;
}

// True once window w, or one inside it, has the keyboard, within ms: a window
// shows before it takes the keys, and keys sent meanwhile go elsewhere.
inline bool AttendClavier(Display* x, Window w, int ms)
{
    QElapsedTimer attente;
    attente.start();
    do {
        Window focus = 0;
        int etat = 0;
        XGetInputFocus(x, &focus, &etat);
        for (Window f = focus; f && f != PointerRoot; f = ParentDe(x, f)) {
            if (f == w)
                return true;
        }
        QTest::qWait(20);
    } while (attente.elapsed() < ms);
    return false;
}

// True once process pid waits for events in its event loop, at two looks a
// fifth of a second apart, within ms: it has then handled what the X server
// sent it before. A program busy, waiting to be run or stuck elsewhere shows
// another state, or another place where its main thread waits.
inline bool Oisif(qint64 pid, int ms)
{
    const auto attendEvenements = [pid] {
        QFile ou(QStringLiteral("/proc/%1/wchan").arg(pid));
        if (!ou.open(QIODevice::ReadOnly))
            return false;
        const QByteArray attente = ou.readAll();
        if (attente.contains("poll"))
            return true;
        // A kernel that does not tell where its tasks wait says 0: asleep
        // is then all that can be known.
        QFile etat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (attente != "0" || !etat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray ligne = etat.readAll();
        const qsizetype fin = ligne.lastIndexOf(')');
        return fin >= 0 && ligne.mid(fin + 2, 1) == "S";
    };
    QElapsedTimer attente;
    attente.start();
    do {
        if (attendEvenements()) {
            QTest::qWait(200);
            if (attendEvenements())
                return true;
        }
        QTest::qWait(20);
    } while (attente.elapsed() < ms);
    return false;
}

// As the window manager's close box does.
inline void DemandeFermeture(Display* x, Window w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, w, False, NoEventMask, &e);
    XFlush(x);
}

// The about box, the splash and the characteristics window that the program
// shows as it starts are closed, within ms, so that the keys reach the frame.
inline void FermeFenetresDuDemarrage(Display* x, qint64 pid, int ms)
{
    QElapsedTimer attente;
    attente.start();
    for (int absentes = 0; absentes < 5 && attente.elapsed() < ms; QTest::qWait(100)) {
        bool une = false;
        for (const char* titre : {"A propos", "Caracteristiques"})
            if (Window w = FenetreDe(x, DefaultRootWindow(x), pid, titre)) {
                DemandeFermeture(x, w);
                une = true;
            }
        absentes = une ? 0 : absentes + 1;
    }
}

// A popup menu or completion list of process pid on screen: Qt shows one as
// a window of its own that the window manager does not frame.
inline bool MenuOuvert(Display* x, qint64 pid)
{
    Window racine = 0, parent = 0;
    Window* enfants = nullptr;
    unsigned int nbEnfants = 0;
    bool ouvert = false;
    if (XQueryTree(x, DefaultRootWindow(x), &racine, &parent, &enfants, &nbEnfants)) {
        for (unsigned int i = 0; i < nbEnfants && !ouvert; ++i) {
            XWindowAttributes attributs{};
            ouvert = XGetWindowAttributes(x, enfants[i], &attributs) && attributs.override_redirect
                && attributs.map_state == IsViewable && PidDe(x, enfants[i]) == pid;
        }
        if (enfants)
            XFree(enfants);
    }
    return ouvert;
}

// The pixels of a rectangle of window w, as the screen shows them, on a
// true-colour screen of 24 or 32 bits a pixel; a null image otherwise.
inline QImage ImageDe(Display* x, Window w, const QRect& r)
{
    XImage* image = XGetImage(x, w, r.x(), r.y(), static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()),
                              AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage copie;
    if (image->bits_per_pixel == 32 && image->depth >= 24)
        copie = QImage(reinterpret_cast<const uchar*>(image->data), r.width(), r.height(), image->bytes_per_line,
                       QImage::Format_RGB32)
                    .copy();
    XDestroyImage(image);
    return copie;
}

// What the screen shows of process pid, for a failure to tell: its windows
// on screen with their titles (popups, which Qt titles after the
// application, marked), which window has the keys, whether the process still
// runs, and where a picture of the whole screen was written.
inline std::string EcranDe(Display* x, qint64 pid)
{
    const Window racine = DefaultRootWindow(x);
    std::string texte = "windows of the program on screen:";
    std::function<void(Window)> parcours = [&](Window w) {
        XWindowAttributes attributs{};
        if (w != racine && PidDe(x, w) == pid && XGetWindowAttributes(x, w, &attributs)
            && attributs.map_state == IsViewable)
            texte += " \"" + TitreDe(x, w) + "\"" + (attributs.override_redirect ? " (popup)" : "") + " "
                + std::to_string(attributs.width) + "x" + std::to_string(attributs.height) + ";";
        Window r = 0, parent = 0;
        Window* enfants = nullptr;
        unsigned int nombre = 0;
        if (XQueryTree(x, w, &r, &parent, &enfants, &nombre)) {
            for (unsigned int i = 0; i < nombre; ++i)
                parcours(enfants[i]);
            if (enfants)
                XFree(enfants);
        }
    };
    parcours(racine);
    Window focus = 0;
    int etat = 0;
    XGetInputFocus(x, &focus, &etat);
    // The focus may lie on a window inside a titled one: its first titled
    // ancestor names it.
    std::string titre;
    for (Window f = focus; f && f != PointerRoot && titre.empty(); f = ParentDe(x, f))
        titre = TitreDe(x, f);
    texte += " keys to: " + (focus == PointerRoot ? std::string("the window under the pointer")
                             : focus ? "\"" + titre + "\" (process " + std::to_string(PidDe(x, focus)) + ")"
                                     : std::string("none"));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    texte += stat.open(QIODevice::ReadOnly) ? "; process state: " + stat.readAll().simplified().toStdString()
                                            : std::string("; the process has ended");
    XWindowAttributes ecran{};
    XGetWindowAttributes(x, racine, &ecran);
    texte += "; screen: " + EcritImage(ImageDe(x, racine, QRect(0, 0, ecran.width, ecran.height)), "ecran");
    return texte;
}

// Keys and buttons go through the X server as the user's own: XTest.
inline void Touche(Display* x, KeySym touche, bool enfoncee)
{
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, touche), enfoncee ? True : False, CurrentTime);
    XFlush(x);
}

inline void Frappe(Display* x, KeySym touche)
{
    Touche(x, touche, true);
    Touche(x, touche, false);
}

inline void Bouton(Display* x, unsigned int bouton)
{
    XTestFakeButtonEvent(x, bouton, True, CurrentTime);
    XTestFakeButtonEvent(x, bouton, False, CurrentTime);
    XFlush(x);
}

// Printable ASCII typed key by key, with Shift for a character on a key's
// upper level; false, before any key, when the keyboard has no key for one.
inline bool Tape(Display* x, const std::string& texte)
{
    for (const char c : texte)
        if (c < ' ' || c > '~' || !XKeysymToKeycode(x, static_cast<KeySym>(c)))
            return false;
    for (const char c : texte) {
        // Printable ASCII characters are their own keysyms.
        const auto touche = static_cast<KeySym>(c);
        const bool majuscule = XkbKeycodeToKeysym(x, XKeysymToKeycode(x, touche), 0, 0) != touche;
        if (majuscule)
            Touche(x, XK_Shift_L, true);
        Frappe(x, touche);
        if (majuscule)
            Touche(x, XK_Shift_L, false);
    }
    return true;
}
