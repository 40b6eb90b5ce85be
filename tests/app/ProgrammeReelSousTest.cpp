// Sauvegarder Sous... in the real program, started as root and as a plain
// user, to the document's own file once another user made its folder again.
#include "dialogs/ErreurWindow.h"
#include "model/Module1.h"
#include "model/TextesNommes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/AutreUtilisateur.h"
#include "tests/support/ImagesEgales.h"
#include "tests/support/Octets.h"
#include "tests/support/ProgrammeReel.h"

namespace {

struct CasSousReel {
    const char* nom;
    uid_t utilisateur;   // runs the program and owns the document: root or Alice
    uid_t refait;        // made the document's folder "a" again: Bernard, or the owner herself
    const char* chemin;  // typed into the chooser, which opens in "a"; {D} is the folder that holds "a"
    bool ecrit;          // the save goes into the folder made again
    bool sonLien = false;   // he puts his link to a folder of his own, that anyone may write, in the place of "a"
};
void PrintTo(const CasSousReel& c, std::ostream* os) { *os << c.nom; }

// A document with 7 in B1, and what it holds once 42 is entered in A1.
const std::string kAvant = Octets().Entete(1, 2).Int32(0).Nombre("7", 7).Options(1, 1, 1, 1, 1).s;
const std::string kApres = Octets().Entete(1, 2).Nombre("42", 42).Nombre("7", 7).Options(1, 1, 1, 1, 1).s;

std::string Lu(const QString& chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return "<absent>";
    return fichier.readAll().toStdString();
}

// What a folder holds, hidden files too.
std::string Noms(const QString& dossier)
{
    return QDir(dossier)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .join(' ')
        .toStdString();
}

bool Ecrit(const QString& chemin, const std::string& octets)
{
    std::ofstream fichier(QFile::encodeName(chemin).toStdString(), std::ios::binary);
    fichier << octets;
    return fichier.good();
}

bool Donne(const QString& chemin, uid_t uid, mode_t mode)
{
    const QByteArray c = QFile::encodeName(chemin);
    return ::chown(c.constData(), uid, uid) == 0 && ::chmod(c.constData(), mode) == 0;
}

// How long a window or a file may take to show: a bound for a slow build on a
// busy machine, that a passing run never waits out.
constexpr int kAttente = 20000;

// The error window's message as this build shows it.
QImage MessageMontre(const std::string& message)
{
    ErreurWindow* fenetre = ErreurWindow::Instance();
    fenetre->Initialisation(QString::fromStdString(message));
    return fenetre->grab(fenetre->STerreur->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// A folder D that the users share (anyone may make and remove folders in it)
// holds the owner's folder "a" with her document and her link "lien" to it.
// The program opens D/a/doc.trd in a process of its own, as its owner, with a
// home folder of her own; no window manager runs.
class ProgrammeReelSous : public ::testing::TestWithParam<CasSousReel> {
protected:
    // The program the users run: a copy of the built one in a folder anyone
    // may enter, made once for every case.
    static void SetUpTestSuite()
    {
        installe = std::make_unique<QTemporaryDir>();
        if (installe->isValid() && ::chmod(QFile::encodeName(installe->path()).constData(), 0755) == 0)
            copie = CopieDuProgramme(QStringLiteral(TRIDALO_PROGRAMME), installe->path());
    }
    static void TearDownTestSuite()
    {
        installe.reset();
        copie.clear();
    }

    void SetUp() override
    {
        const CasSousReel& c = GetParam();
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as other users needs root";
        ASSERT_FALSE(copie.isEmpty()) << "the program could not be copied where its users may run it";
        ASSERT_EQ(CommandeDe(c.utilisateur, {}, "test -x " + QFile::encodeName(copie).toStdString()), 0)
            << copie.toStdString() << " cannot be run by user " << c.utilisateur;
        ASSERT_TRUE(dossier.isValid());
        ASSERT_TRUE(maison.isValid());
        ASSERT_TRUE(Donne(dossier.path(), 0, 0777));
        ASSERT_TRUE(QDir(dossier.path()).mkdir("a"));
        ASSERT_TRUE(Donne(Chemin("a"), c.utilisateur, 0755));
        ASSERT_TRUE(Ecrit(Chemin("a/doc.trd"), kAvant));
        ASSERT_TRUE(Donne(Chemin("a/doc.trd"), c.utilisateur, 0644));
        ASSERT_TRUE(QFile::link("a", Chemin("lien")));
        ASSERT_EQ(::lchown(QFile::encodeName(Chemin("lien")).constData(), c.utilisateur, c.utilisateur), 0);

        QProcessEnvironment environnement = EnvironnementDe(maison.path());
        ASSERT_TRUE(QDir(maison.path()).mkdir("run"));
        for (const QString& sien : {maison.path(), maison.filePath("run")})
            ASSERT_TRUE(Donne(sien, c.utilisateur, 0700));
        environnement.insert("XDG_RUNTIME_DIR", maison.filePath("run"));
        QString commande = copie;
        QStringList arguments{Chemin("a/doc.trd")};
        if (c.utilisateur != 0) {
            // The X server's cookie, which xvfb-run keeps where only root
            // reads it, copied as the user's own.
            const QString cookie = qEnvironmentVariable("XAUTHORITY", QDir::home().filePath(".Xauthority"));
            if (QFile::exists(cookie)) {
                const QString sien = maison.filePath(".Xauthority");
                ASSERT_TRUE(QFile::copy(cookie, sien));
                ASSERT_TRUE(Donne(sien, c.utilisateur, 0600));
                environnement.insert("XAUTHORITY", sien);
            }
            const QString uid = QString::number(c.utilisateur);
            arguments = QStringList{"--reuid=" + uid, "--regid=" + uid, "--clear-groups", "--", commande} + arguments;
            commande = QStringLiteral("setpriv");
        }

        ASSERT_TRUE(x);
        ASSERT_TRUE(Demarre(programme, environnement, commande, arguments));
        cadre = AttendFenetre(x.get(), programme.processId(), "Tridalo PC", 20000);
        ASSERT_TRUE(cadre) << "no frame shown";
        ASSERT_EQ(QFileInfo(QString("/proc/%1").arg(programme.processId())).ownerId(), c.utilisateur)
            << "the program does not run as its user";
        FermeFenetresDuDemarrage(x.get(), programme.processId(), 10000);
        XSetInputFocus(x.get(), cadre, RevertToParent, CurrentTime);
        XFlush(x.get());
        QTest::qWait(200);
    }

    void TearDown() override
    {
        // A refused save leaves the document modified, and closing it would
        // ask whether to save: the program is stopped instead.
        if (programme.state() != QProcess::NotRunning) {
            programme.kill();
            programme.waitForFinished();
        }
    }

    QString Chemin(const QString& nom) const { return dossier.filePath(nom); }

    static inline std::unique_ptr<QTemporaryDir> installe;
    static inline QString copie;
    QTemporaryDir dossier;
    QTemporaryDir maison;
    Affichage x{XOpenDisplay(nullptr), XCloseDisplay};
    QProcess programme;
    Window cadre = 0;
};

// The user enters 42 in the document, chooses Sauvegarder Sous... from the
// Fichier menu by the keys and types a path to its own file, spelt otherwise.
// In a folder another user made again, the save is refused with the error
// window and nothing goes into his folder; where its owner made it again,
// the document is saved there.
TEST_P(ProgrammeReelSous, SavesTheDocumentsOwnFileOnlyInAFolderItsOwnerMadeAgain)
{
    const CasSousReel& c = GetParam();
    const std::string refaire = "cd " + QFile::encodeName(dossier.path()).toStdString()
        + " && mv a a.old"
        + (c.sonLien ? " && mkdir -m 2777 bx && ln -s \"$PWD/bx\" a"
                     : " && mkdir a" + std::string(c.refait == c.utilisateur ? "" : " && chmod 0777 a"));
    ASSERT_EQ(CommandeDe(c.refait, {}, refaire), 0);
    const qint64 pid = programme.processId();

    ASSERT_TRUE(Tape(x.get(), "42"));
    Frappe(x.get(), XK_Return);
    // Alt alone hands the keys to the menu bar, Down opens Fichier on its
    // first item, and Up goes round to its last but one.
    Frappe(x.get(), XK_Alt_L);
    QTest::qWait(100);
    Frappe(x.get(), XK_Down);
    Frappe(x.get(), XK_Up);
    Frappe(x.get(), XK_Up);
    Frappe(x.get(), XK_Return);
    const Window dialogue = AttendFenetre(x.get(), pid, "Sauvegarder Sous...", kAttente);
    ASSERT_TRUE(dialogue) << "no chooser shown";
    ASSERT_TRUE(AttendClavier(x.get(), dialogue, kAttente)) << "the chooser does not take the keys";
    // The file name field has the keys, its proposed name selected.
    const std::string chemin = QString::fromLatin1(c.chemin).replace("{D}", dossier.path()).toStdString();
    ASSERT_TRUE(Tape(x.get(), chemin)) << chemin;
    Frappe(x.get(), XK_Return);

    const QString fait = Chemin("a/doc.trd");
    if (c.ecrit) {
        QElapsedTimer attente;
        attente.start();
        while (Lu(fait) != kApres && attente.elapsed() < kAttente)
            QTest::qWait(50);
        EXPECT_EQ(Lu(fait), kApres);
        EXPECT_EQ(FenetreDe(x.get(), DefaultRootWindow(x.get()), pid, "Tridalo"), Window(0));
    } else {
        const Window erreur = AttendFenetre(x.get(), pid, "Tridalo", kAttente);
        EXPECT_TRUE(erreur) << "no error window shown";
        if (erreur) {
            const QImage attendu = MessageMontre(Module1::Erreur04());
            ASSERT_NE(attendu, MessageMontre(Module1::Erreur05()));
            const QRect boite = ErreurWindow::Instance()->STerreur->geometry();
            QImage montre;
            QElapsedTimer attente;
            attente.start();
            // Found again each time: the window may be made anew as it is
            // set up, the first one found then gone.
            do {
                QTest::qWait(50);
                montre = ImageDe(x.get(), FenetreDe(x.get(), DefaultRootWindow(x.get()), pid, "Tridalo"), boite);
            } while (montre != attendu && attente.elapsed() < kAttente);
            EXPECT_TRUE(ImagesEgales(montre, attendu)) << "the error window does not show the failed save's message";
        }
        EXPECT_EQ(Noms(Chemin("a")), "") << "written into the folder another user made";
    }
    EXPECT_EQ(Lu(Chemin("a.old/doc.trd")), kAvant);
}

INSTANTIATE_TEST_SUITE_P(Chemins, ProgrammeReelSous, ::testing::Values(
    CasSousReel{"RootThroughDotDot", 0, kBernard, "{D}/a/../a/doc.trd", false},
    CasSousReel{"RootThroughDotAndDotDot", 0, kBernard, "{D}/a/./../a//doc.trd", false},
    CasSousReel{"RootRelativeThroughTheParent", 0, kBernard, "../a/doc.trd", false},
    CasSousReel{"RootThroughHisLink", 0, kBernard, "{D}/lien/doc.trd", false},
    CasSousReel{"RootFolderMadeAgainByHimself", 0, 0, "{D}/lien/../a/doc.trd", true},
    CasSousReel{"PlainUserThroughDotDot", kAlice, kBernard, "{D}/a/../a/doc.trd", false},
    CasSousReel{"PlainUserThroughDotAndDotDot", kAlice, kBernard, "{D}/a/./../a//doc.trd", false},
    CasSousReel{"PlainUserRelativeThroughTheParent", kAlice, kBernard, "../a/doc.trd", false},
    CasSousReel{"PlainUserThroughHerLink", kAlice, kBernard, "{D}/lien/doc.trd", false},
    CasSousReel{"PlainUserFolderMadeAgainByHerself", kAlice, kAlice, "{D}/lien/../a/doc.trd", true},
    // Spellings that reach his link in the place of "a" otherwise than "a"
    // does: still the document's own file, that Save refuses.
    CasSousReel{"RootThroughTheMovedFolderToHisLink", 0, kBernard, "{D}/a.old/../a/doc.trd", false, true},
    CasSousReel{"RootThroughHerLinkToHisLink", 0, kBernard, "{D}/lien/doc.trd", false, true},
    CasSousReel{"PlainUserThroughTheMovedFolderToHisLink", kAlice, kBernard, "{D}/a.old/../a/doc.trd", false, true},
    CasSousReel{"PlainUserThroughHerLinkToHisLink", kAlice, kBernard, "{D}/lien/doc.trd", false, true}),
    [](const auto& info) { return std::string(info.param.nom); });
