// Sauvegarder Sous... in the real program, started as root and as a plain
// user, to the document's own file once another user made its folder again.
#include "dialogs/ErreurWindow.h"
#include "model/Module1.h"
#include "model/TextesNommes.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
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
#include <functional>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/AutreUtilisateur.h"
#include "tests/support/Echangeur.h"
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
class ProgrammeReelOuvert : public ::testing::Test {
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

    // The program started as utilisateur, who owns the document.
    void Ouvre(uid_t utilisateur)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "acting as other users needs root";
        ASSERT_FALSE(copie.isEmpty()) << "the program could not be copied where its users may run it";
        ASSERT_EQ(CommandeDe(utilisateur, {}, "test -x " + QFile::encodeName(copie).toStdString()), 0)
            << copie.toStdString() << " cannot be run by user " << utilisateur;
        ASSERT_TRUE(dossier.isValid());
        ASSERT_TRUE(maison.isValid());
        ASSERT_TRUE(Donne(dossier.path(), 0, 0777));
        ASSERT_TRUE(QDir(dossier.path()).mkdir("a"));
        ASSERT_TRUE(Donne(Chemin("a"), utilisateur, 0755));
        ASSERT_TRUE(Ecrit(Chemin("a/doc.trd"), kAvant));
        ASSERT_TRUE(Donne(Chemin("a/doc.trd"), utilisateur, 0644));
        ASSERT_TRUE(QFile::link("a", Chemin("lien")));
        ASSERT_EQ(::lchown(QFile::encodeName(Chemin("lien")).constData(), utilisateur, utilisateur), 0);

        QProcessEnvironment environnement = EnvironnementDe(maison.path());
        ASSERT_TRUE(QDir(maison.path()).mkdir("run"));
        for (const QString& sien : {maison.path(), maison.filePath("run")})
            ASSERT_TRUE(Donne(sien, utilisateur, 0700));
        environnement.insert("XDG_RUNTIME_DIR", maison.filePath("run"));
        QString commande = copie;
        QStringList arguments{Chemin("a/doc.trd")};
        if (utilisateur != 0) {
            // The X server's cookie, which xvfb-run keeps where only root
            // reads it, copied as the user's own.
            const QString cookie = qEnvironmentVariable("XAUTHORITY", QDir::home().filePath(".Xauthority"));
            if (QFile::exists(cookie)) {
                const QString sien = maison.filePath(".Xauthority");
                ASSERT_TRUE(QFile::copy(cookie, sien));
                ASSERT_TRUE(Donne(sien, utilisateur, 0600));
                environnement.insert("XAUTHORITY", sien);
            }
            const QString uid = QString::number(utilisateur);
            arguments = QStringList{"--reuid=" + uid, "--regid=" + uid, "--clear-groups", "--", commande} + arguments;
            commande = QStringLiteral("setpriv");
        }

        ASSERT_TRUE(x);
        ASSERT_TRUE(Demarre(programme, environnement, commande, arguments));
        cadre = AttendFenetre(x.get(), programme.processId(), "Tridalo PC", 20000);
        ASSERT_TRUE(cadre) << "no frame shown";
        ASSERT_EQ(QFileInfo(QString("/proc/%1").arg(programme.processId())).ownerId(), utilisateur)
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
        // Before the folders go, lest D be emptied through B.
        ::umount2(QFile::encodeName(ailleurs.path()).constData(), MNT_DETACH);
    }

    QString Chemin(const QString& nom) const { return dossier.filePath(nom); }

    // Root binds D at B, another folder that anyone may enter.
    void LieAilleurs()
    {
        ASSERT_TRUE(ailleurs.isValid());
        ASSERT_TRUE(Donne(ailleurs.path(), 0, 0755));
        ASSERT_EQ(::mount(QFile::encodeName(dossier.path()).constData(), QFile::encodeName(ailleurs.path()).constData(),
                          nullptr, MS_BIND, nullptr),
                  0);
    }

    // The user chooses Sauvegarder Sous... from the Fichier menu by the keys,
    // types chemin ({D} the folder that holds "a", {B} the same bound at B)
    // into the chooser, shown in *dialogue, and presses Return.
    void SauvegarderSous(const char* chemin, Window* dialogue = nullptr)
    {
        // Alt alone hands the keys to the menu bar, Down opens Fichier on its
        // first item, and Up goes round to its last but one.
        Frappe(x.get(), XK_Alt_L);
        QTest::qWait(100);
        Frappe(x.get(), XK_Down);
        Frappe(x.get(), XK_Up);
        Frappe(x.get(), XK_Up);
        Frappe(x.get(), XK_Return);
        const Window choix = AttendFenetre(x.get(), programme.processId(), "Sauvegarder Sous...", kAttente);
        ASSERT_TRUE(choix) << "no chooser shown";
        if (dialogue)
            *dialogue = choix;
        ASSERT_TRUE(AttendClavier(x.get(), choix, kAttente)) << "the chooser does not take the keys";
        // The file name field has the keys, its proposed name selected.
        const std::string tape =
            QString::fromLatin1(chemin).replace("{D}", dossier.path()).replace("{B}", ailleurs.path()).toStdString();
        ASSERT_TRUE(Tape(x.get(), tape)) << tape;
        Frappe(x.get(), XK_Return);
    }

    static inline std::unique_ptr<QTemporaryDir> installe;
    static inline QString copie;
    QTemporaryDir dossier;
    QTemporaryDir maison;
    QTemporaryDir ailleurs;
    Affichage x{XOpenDisplay(nullptr), XCloseDisplay};
    QProcess programme;
    Window cadre = 0;
};

class ProgrammeReelSous : public ProgrammeReelOuvert, public ::testing::WithParamInterface<CasSousReel> {
protected:
    void SetUp() override { Ouvre(GetParam().utilisateur); }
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
    ASSERT_NO_FATAL_FAILURE(SauvegarderSous(c.chemin));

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

namespace {

// Where he keeps exchanging his link with another of his.
enum class SonLien {
    Dossier,   // in the place of "a": a -> bx1 and a2 -> bx2, folders that anyone may write
    Fichier,   // in the place of the document: a/doc.trd -> bx/lien1, and bx/lien1 -> sien1.trd exchanged with bx/lien2 -> sien2.trd
};

struct CasEchange {
    const char* nom;
    uid_t utilisateur;   // runs the program and owns the document: root or Alice
    SonLien lien;
    const char* chemin;  // typed into the chooser; {D} is the folder that holds "a", {B} the same bound at B
};
void PrintTo(const CasEchange& c, std::ostream* os) { *os << c.nom; }

// Saves tried in a row, and the time after which no other begins: enough for
// the race to show, within half a minute a row.
constexpr int kEssais = 15;
constexpr int kDureeEssais = 25000;

} // namespace

class ProgrammeReelSousEchange : public ProgrammeReelOuvert, public ::testing::WithParamInterface<CasEchange> {
protected:
    void SetUp() override { Ouvre(GetParam().utilisateur); }

    // The user closes the error window, and the frame takes the keys again.
    void FermeErreur(Window erreur)
    {
        DemandeFermeture(x.get(), erreur);
        QElapsedTimer attente;
        attente.start();
        while (FenetreDe(x.get(), DefaultRootWindow(x.get()), programme.processId(), "Tridalo")
               && attente.elapsed() < kAttente)
            QTest::qWait(20);
        XSetInputFocus(x.get(), cadre, RevertToParent, CurrentTime);
        XFlush(x.get());
        ASSERT_TRUE(AttendClavier(x.get(), cadre, kAttente)) << "the frame does not take the keys again";
    }
};

// Bernard keeps exchanging his link, put where the document's folder or the
// document stood, with another of his. The user's Sauvegarder Sous... to the
// document's own file, spelt otherwise, must decide and write on one walk of
// the path: a decision taken on walks of its own, that he made disagree,
// writes the document where he reads it. Each try is refused with the error
// window, which the user closes before the next.
TEST_P(ProgrammeReelSousEchange, SavesNothingWhereHeReadsWhileHeSwapsHisLink)
{
    const CasEchange& c = GetParam();
    if (std::string(c.chemin).find("{B}") != std::string::npos) {
        ASSERT_NO_FATAL_FAILURE(LieAilleurs());
    }
    const std::string d = QFile::encodeName(dossier.path()).toStdString();
    std::function<std::string()> echappee;   // what the save left where he reads; empty while nothing
    std::unique_ptr<Echangeur> echangeur;
    if (c.lien == SonLien::Dossier) {
        ASSERT_EQ(CommandeDe(kBernard, {},
                             "cd " + d + " && mv a a.old && mkdir -m 2777 bx1 bx2"
                                 + " && ln -s \"$PWD/bx1\" a && ln -s \"$PWD/bx2\" a2"),
                  0);
        echappee = [this] {
            const std::string bx1 = Noms(Chemin("bx1")), bx2 = Noms(Chemin("bx2"));
            return bx1.empty() && bx2.empty() ? std::string() : "bx1: " + bx1 + " bx2: " + bx2;
        };
        echangeur = std::make_unique<Echangeur>(kBernard, std::vector<gid_t>{}, d, "a", "a2");
    } else {
        // She lets the others write in her folder.
        ASSERT_TRUE(Donne(Chemin("a"), c.utilisateur, 0777));
        // His link in the document's place leads through a link of his
        // that he exchanges in his own folder: the chooser, open in hers,
        // sees nothing change there, which would have it select the names
        // anew over what the user types. The first link is relative, so
        // that a path through another mount reaches his folder through that
        // mount too.
        ASSERT_EQ(CommandeDe(kBernard, {},
                             "cd " + d + " && mkdir -m 0777 bx && printf sien > bx/sien1.trd"
                                 + " && printf sien > bx/sien2.trd && chmod 0666 bx/sien1.trd bx/sien2.trd"
                                 + " && ln -s \"$PWD/bx/sien1.trd\" bx/lien1 && ln -s \"$PWD/bx/sien2.trd\" bx/lien2"
                                 + " && mv a/doc.trd a/doc.old && ln -s ../bx/lien1 a/doc.trd"),
                  0);
        echappee = [this] {
            std::string changes;
            for (const char* sien : {"sien1.trd", "sien2.trd"})
                if (Lu(Chemin("bx/") + sien) != "sien")
                    changes += std::string(" ") + sien + " changed";
            const std::string noms = Noms(Chemin("bx"));
            return noms == "lien1 lien2 sien1.trd sien2.trd" && changes.empty() ? std::string()
                                                                               : "bx: " + noms + changes;
        };
        echangeur = std::make_unique<Echangeur>(kBernard, std::vector<gid_t>{}, d + "/bx", "lien1", "lien2");
    }
    QTest::qWait(50);
    ASSERT_TRUE(echangeur->Tourne()) << "his process does not exchange his links";
    const qint64 pid = programme.processId();
    const Window racine = DefaultRootWindow(x.get());

    ASSERT_TRUE(Tape(x.get(), "42"));
    Frappe(x.get(), XK_Return);
    int essais = 0, echappees = 0;
    std::string laissee;
    QElapsedTimer duree;
    duree.start();
    // A save that got through moved the document where he reads: the tries
    // end there.
    while (essais < kEssais && duree.elapsed() < kDureeEssais) {
        ++essais;
        SCOPED_TRACE("try " + std::to_string(essais));
        Window dialogue = 0;
        ASSERT_NO_FATAL_FAILURE(SauvegarderSous(c.chemin, &dialogue));
        // The refusal's error window, or what the save left where he reads.
        // Where a file stands at the name, the chooser first asks whether to
        // replace it, and she answers Oui.
        Window erreur = 0;
        bool repondu = false;
        QElapsedTimer attente;
        attente.start();
        while (!(erreur = FenetreDe(x.get(), racine, pid, "Tridalo")) && (laissee = echappee()).empty()
               && attente.elapsed() < kAttente) {
            const Window question = repondu ? 0 : FenetreDe(x.get(), racine, pid, "Sauvegarder Sous...", dialogue);
            if (question) {
                ASSERT_TRUE(AttendClavier(x.get(), question, kAttente)) << "the question does not take the keys";
                Frappe(x.get(), XK_o);
                repondu = true;
            }
            QTest::qWait(20);
        }
        if (!(laissee = echappee()).empty()) {
            ++echappees;
            break;
        }
        ASSERT_TRUE(erreur) << "neither refused nor written";
        ASSERT_NO_FATAL_FAILURE(FermeErreur(erreur));
    }
    EXPECT_TRUE(echangeur->Tourne()) << "his process stopped exchanging his links";
    echangeur->Arrete();
    std::cout << "[          ] " << essais << " tries, " << echappees << " wrote where he reads\n";
    EXPECT_EQ(echappees, 0) << "try " << essais << " wrote where he reads: " << laissee;
    if (echappees == 0) {
        EXPECT_GE(essais, 5) << "too few tries for the race to show";
    }
    EXPECT_EQ(Lu(Chemin(c.lien == SonLien::Dossier ? "a.old/doc.trd" : "a/doc.old")), kAvant);
}

INSTANTIATE_TEST_SUITE_P(Echanges, ProgrammeReelSousEchange, ::testing::Values(
    CasEchange{"RootThroughTheMovedFolderToHisSwappedFolderLink", 0, SonLien::Dossier, "{D}/a.old/../a/doc.trd"},
    CasEchange{"RootThroughHerLinkToHisSwappedFileLink", 0, SonLien::Fichier, "{D}/lien/doc.trd"},
    CasEchange{"PlainUserThroughTheMovedFolderToHisSwappedFolderLink", kAlice, SonLien::Dossier,
               "{D}/a.old/../a/doc.trd"},
    CasEchange{"PlainUserThroughHerLinkToHisSwappedFileLink", kAlice, SonLien::Fichier, "{D}/lien/doc.trd"},
    // The same folder through another mount of it: his link is the same.
    CasEchange{"RootThroughAnotherMountToHisSwappedFileLink", 0, SonLien::Fichier, "{B}/lien/doc.trd"},
    CasEchange{"PlainUserThroughAnotherMountToHisSwappedFolderLink", kAlice, SonLien::Dossier,
               "{B}/a.old/../a/doc.trd"}),
    [](const auto& info) { return std::string(info.param.nom); });
