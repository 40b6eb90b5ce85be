// The real program, started in a process of its own as a user starts it.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace {

using Affichage = std::unique_ptr<Display, int (*)(Display*)>;

// The window of process pid titled titre, shown on screen; none yet otherwise.
Window FenetreDe(Display* x, Window w, qint64 pid, const char* titre)
{
    Atom type = None;
    int format = 0;
    unsigned long nombre = 0, reste = 0;
    unsigned char* valeur = nullptr;
    const Atom netWmPid = XInternAtom(x, "_NET_WM_PID", False);
    if (XGetWindowProperty(x, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &nombre, &reste, &valeur)
            == Success
        && valeur) {
        const bool sien = nombre == 1 && static_cast<qint64>(*reinterpret_cast<unsigned long*>(valeur)) == pid;
        XFree(valeur);
        char* nom = nullptr;
        XWindowAttributes attributs{};
        if (sien && XFetchName(x, w, &nom) && nom) {
            const bool titreVoulu = std::strcmp(nom, titre) == 0;
            XFree(nom);
            if (titreVoulu && XGetWindowAttributes(x, w, &attributs) && attributs.map_state == IsViewable)
                return w;
        }
    }
    Window racine = 0, parent = 0;
    Window* enfants = nullptr;
    unsigned int nbEnfants = 0;
    Window trouvee = 0;
    if (XQueryTree(x, w, &racine, &parent, &enfants, &nbEnfants)) {
        for (unsigned int i = 0; i < nbEnfants && !trouvee; ++i)
            trouvee = FenetreDe(x, enfants[i], pid, titre);
        if (enfants)
            XFree(enfants);
    }
    return trouvee;
}

// As the window manager's close box does.
void DemandeFermeture(Display* x, Window w)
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

bool EstTube(const QString& chemin)
{
    struct stat etat {};
    return ::lstat(QFile::encodeName(chemin).constData(), &etat) == 0 && S_ISFIFO(etat.st_mode);
}

} // namespace

// A FIFO that nobody writes, named on the command line and standing where the
// preferences file goes, must not keep the program from showing its frame, nor
// from quitting; the FIFO stays as it was.
TEST(ProgrammeReel, StartsAndQuitsWithFifosForItsDocumentAndItsPreferences)
{
    QTemporaryDir maison;
    ASSERT_TRUE(maison.isValid());
    ASSERT_TRUE(QDir(maison.path()).mkpath(".config"));
    const QString preferences = maison.filePath(".config/Tridalo prefs");
    const QString document = maison.filePath("tube.trd");
    for (const QString& tube : {preferences, document})
        ASSERT_EQ(::mkfifo(QFile::encodeName(tube).constData(), 0600), 0);

    Affichage x(XOpenDisplay(nullptr), XCloseDisplay);
    ASSERT_TRUE(x);
    QProcess programme;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert("HOME", maison.path());
    environnement.remove("XDG_CONFIG_HOME");
    programme.setProcessEnvironment(environnement);
    programme.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programme.start(QStringLiteral(TRIDALO_PROGRAMME), {document});
    ASSERT_TRUE(programme.waitForStarted());

    Window cadre = 0;
    QElapsedTimer attente;
    attente.start();
    while (!cadre && attente.elapsed() < 20000) {
        QTest::qWait(100);
        cadre = FenetreDe(x.get(), DefaultRootWindow(x.get()), programme.processId(), "Tridalo PC");
    }
    ASSERT_TRUE(cadre) << "no frame shown: the program is stuck";
    // Its error about the document stands beside it by now; the frame's close
    // box quits the program, which writes its preferences on the way.
    QTest::qWait(500);
    DemandeFermeture(x.get(), cadre);
    EXPECT_TRUE(programme.waitForFinished(20000)) << "the program did not quit";
    EXPECT_EQ(programme.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(programme.exitCode(), 0);
    EXPECT_TRUE(EstTube(preferences));
    EXPECT_TRUE(EstTube(document));
}
