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
#include <utility>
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

// What the one who remakes her place puts there once the program has opened
// her document.
enum class Refait {
    Dossier,           // "a" moved aside to "a.old", a folder made in its place
    SonLien,           // "a" moved aside, his link to his folder bx, that anyone may write, in its place
    SaChaine,          // "a" moved aside, his chain of kChaine links more to bx in its place
    SaChaineFichier,   // her document moved aside to "doc.old" in "a", which she lets others write, and
                       // his chain of kChaine links more to his file bx/sien.trd, that anyone may write, in its place
};

constexpr const char* kOuvert = "{D}/a/doc.trd";   // the path the program opens

struct CasSousReel {
    const char* nom;
    uid_t utilisateur;   // runs the program and owns the document: root or Alice
    uid_t refait;        // remade her place: Bernard, or the owner herself
    const char* chemin;  // typed into the chooser, which opens in the document's folder; {D} is the folder that
                         // holds "a"
    bool ecrit;          // the save is written at chemin
    Refait place = Refait::Dossier;
    // The document's path as the window keeps it, which she gave it by a
    // first save; {D}/l1 is D through her three links l1 -> l2 -> l3 -> D.
    const char* ouvert = kOuvert;
};
void PrintTo(const CasSousReel& c, std::ostream* os) { *os << c.nom; }

// His links after the first of his chain: the chain takes 39 of the 40 links
// the kernel follows in a path, so that the document's path, which spends
// three more of her own before it, leads nowhere (ELOOP) while D/a/doc.trd
// still reaches his folder.
constexpr int kChaine = 38;

// The shell commands that make his chain premier -> c1 -> ... -> cN -> cible,
// run in D, where premier names c1 as versC1.
std::string Chaine(const std::string& premier, const std::string& versC1, const std::string& cible)
{
    std::string commandes = " && ln -s " + versC1 + " " + premier;
    for (int i = 1; i < kChaine; ++i)
        commandes += " && ln -s c" + std::to_string(i + 1) + " c" + std::to_string(i);
    return commandes + " && ln -s " + cible + " c" + std::to_string(kChaine);
}

// A document with 7 in B1, and what it holds once a1 is entered in A1.
const std::string kAvant = Octets().Entete(1, 2).Int32(0).Nombre("7", 7).Options(1, 1, 1, 1, 1).s;
std::string Apres(const std::string& a1)
{
    // The number as the program reads the text entered.
    return Octets().Entete(1, 2).Nombre(a1, std::stod(a1)).Nombre("7", 7).Options(1, 1, 1, 1, 1).s;
}
const std::string kApres = Apres("42");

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

// A folder D that the users share (anyone may make and remove folders in it;
// not sticky, so that each follows the others' links) holds the owner's
// folder "a" with her document, her link "lien" to it and her links
// l1 -> l2 -> l3 -> D. The program opens D/a/doc.trd in a process of its own,
// as its owner, with a home folder of her own; no window manager runs.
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
        for (const auto& [nom, cible] : {std::pair<QString, QString>{"lien", "a"}, {"l1", "l2"}, {"l2", "l3"},
                                         {"l3", dossier.path()}}) {
            ASSERT_TRUE(QFile::link(cible, Chemin(nom)));
            ASSERT_EQ(::lchown(QFile::encodeName(Chemin(nom)).constData(), utilisateur, utilisateur), 0);
        }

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
        // The characteristics window shows with the document's window, once
        // the document is read: on a busy machine, well after the frame.
        ASSERT_TRUE(AttendFenetre(x.get(), programme.processId(), "Caracteristiques", kAttente))
            << "no document shown; " << EcranDe(x.get(), programme.processId());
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

    // The file at chemin, links followed; 0 where none stands. A save puts
    // a new file in the place of the old one.
    static ino_t Inode(const QString& chemin)
    {
        struct stat etat {};
        return ::stat(QFile::encodeName(chemin).constData(), &etat) == 0 ? etat.st_ino : 0;
    }

    // A path of a case, {D} the folder that holds "a", {B} the same bound at B.
    QString Developpe(const char* chemin) const
    {
        return QString::fromLatin1(chemin).replace("{D}", dossier.path()).replace("{B}", ailleurs.path());
    }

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
        ASSERT_TRUE(choix) << "no chooser shown; " << EcranDe(x.get(), programme.processId());
        if (dialogue)
            *dialogue = choix;
        ASSERT_TRUE(AttendClavier(x.get(), choix, kAttente))
            << "the chooser does not take the keys; " << EcranDe(x.get(), programme.processId());
        // It shows and takes the keys before it has selected its proposed
        // name in the file name field, over which the path is typed: typed
        // once the program waits for events again.
        ASSERT_TRUE(Oisif(programme.processId(), kAttente))
            << "the program does not wait for events; " << EcranDe(x.get(), programme.processId());
        tape = Developpe(chemin).toStdString();
        ASSERT_TRUE(Tape(x.get(), tape)) << tape;
        Frappe(x.get(), XK_Return);
    }

    // The frame takes the keys again, as the user would click it once a
    // window of the program went: without a window manager, no one gives them
    // back.
    void RendClavier()
    {
        XSetInputFocus(x.get(), cadre, RevertToParent, CurrentTime);
        XFlush(x.get());
        ASSERT_TRUE(AttendClavier(x.get(), cadre, kAttente))
            << "the frame does not take the keys again; " << EcranDe(x.get(), programme.processId());
    }

    // She enters 42 in A1 and saves her document to its own file spelt as
    // chemin, and the window keeps that spelling as the document's path:
    // opening keeps the folder's path with its links resolved. A1 is then
    // selected again: what she types next there follows the 42.
    void GardeSous(const char* chemin)
    {
        const QString document = Chemin("a/doc.trd");
        const ino_t lu = Inode(document);
        ASSERT_TRUE(Tape(x.get(), "42"));
        Frappe(x.get(), XK_Return);
        Frappe(x.get(), XK_Up);
        Window dialogue = 0, erreur = 0;
        ASSERT_NO_FATAL_FAILURE(SauvegarderSous(chemin, &dialogue));
        ASSERT_NO_FATAL_FAILURE(AttendIssue(dialogue, [&] { return Inode(document) != lu; }, &erreur));
        ASSERT_EQ(Lu(document), kApres) << "her document was not saved as " << chemin << "; "
                                         << EcranDe(x.get(), programme.processId());
        ASSERT_NO_FATAL_FAILURE(RendClavier());
    }

    // What follows the Return that closed the chooser dialogue, within
    // kAttente: the error window, set in *erreur, or fait() true. Where a
    // file stands at the name, the chooser first asks whether to replace it,
    // and she answers Oui.
    //
    // A chooser that handled every key sent to it and still stands lost some
    // of them on the way (the path or the Return): the path is typed again
    // over the whole field, and so is the answer to a question that stands.
    // Where its completion list still stands over it, that list took the
    // Return, which is pressed again.
    void AttendIssue(Window dialogue, const std::function<bool()>& fait, Window* erreur)
    {
        const qint64 pid = programme.processId();
        const Window racine = DefaultRootWindow(x.get());
        QElapsedTimer attente, frappe;
        attente.start();
        frappe.start();
        Window repondue = 0;
        while (!(*erreur = FenetreDe(x.get(), racine, pid, "Tridalo")) && !fait() && attente.elapsed() < kAttente) {
            const Window question = FenetreDe(x.get(), racine, pid, "Sauvegarder Sous...", dialogue);
            // Long enough after the last key for a button's animated click.
            const bool calme = frappe.elapsed() > 1000;
            if (question && (question != repondue || (calme && Oisif(pid, 1000)))) {
                if (question == repondue)
                    ++relances;
                ASSERT_TRUE(AttendClavier(x.get(), question, kAttente)) << "the question does not take the keys";
                Frappe(x.get(), XK_o);
                repondue = question;
                frappe.restart();
            } else if (!question && calme && relances < kRelances && MenuOuvert(x.get(), pid)
                       && Montree(x.get(), dialogue, pid, "Sauvegarder Sous...")) {
                // The chooser's completion list, shown over the file name
                // field as the path was typed, took the Return and closed
                // on it: the chooser never saw it. The user presses it again.
                ++relances;
                Frappe(x.get(), XK_Return);
                frappe.restart();
            } else if (!question && calme && relances < kRelances
                       && Montree(x.get(), dialogue, pid, "Sauvegarder Sous...") && Oisif(pid, 1000)
                       && Montree(x.get(), dialogue, pid, "Sauvegarder Sous...")
                       && !FenetreDe(x.get(), racine, pid, "Sauvegarder Sous...", dialogue)
                       && AttendClavier(x.get(), dialogue, 0)) {
                ++relances;
                Touche(x.get(), XK_Control_L, true);
                Frappe(x.get(), XK_a);
                Touche(x.get(), XK_Control_L, false);
                ASSERT_TRUE(Tape(x.get(), tape)) << tape;
                Frappe(x.get(), XK_Return);
                frappe.restart();
            }
            QTest::qWait(20);
        }
    }

    // Keys typed again where the program had handled them and did not act:
    // lost on the way.
    static constexpr int kRelances = 3;
    int relances = 0;
    std::string tape;   // the path typed into the chooser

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
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Ouvre(GetParam().utilisateur));
        if (std::string(GetParam().ouvert) != kOuvert) {
            ASSERT_NO_FATAL_FAILURE(GardeSous(GetParam().ouvert));
        }
    }

    // What stands where he reads, to be compared before and after the save.
    std::string ChezLui(Refait place) const
    {
        if (place == Refait::SaChaineFichier)
            return "bx: " + Noms(Chemin("bx")) + ", sien.trd: " + Lu(Chemin("bx/sien.trd"));
        // His folder, or the one remade, through whatever stands at "a".
        return "a: " + Noms(Chemin("a"));
    }
};

// The user enters 42 in the document, chooses Sauvegarder Sous... from the
// Fichier menu by the keys and types a path to its own file, spelt otherwise.
// In a folder another user made again, the save is refused with the error
// window and nothing goes into his folder; where its owner made it again,
// the document is saved there.
TEST_P(ProgrammeReelSous, SavesTheDocumentsOwnFileOnlyInAFolderItsOwnerMadeAgain)
{
    const CasSousReel& c = GetParam();
    std::string refaire = "cd " + QFile::encodeName(dossier.path()).toStdString();
    switch (c.place) {
    case Refait::Dossier:
        refaire += " && mv a a.old && mkdir a" + std::string(c.refait == c.utilisateur ? "" : " && chmod 0777 a");
        break;
    case Refait::SonLien:
        refaire += " && mv a a.old && mkdir -m 2777 bx && ln -s \"$PWD/bx\" a";
        break;
    case Refait::SaChaine:
        refaire += " && mv a a.old && mkdir -m 2777 bx" + Chaine("a", "c1", "\"$PWD/bx\"");
        break;
    case Refait::SaChaineFichier:
        // She lets the others write in her folder.
        ASSERT_TRUE(Donne(Chemin("a"), c.utilisateur, 0777));
        refaire += " && mkdir -m 0777 bx && printf sien > bx/sien.trd && chmod 0666 bx/sien.trd"
                   " && mv a/doc.trd a/doc.old"
            + Chaine("a/doc.trd", "../c1", "\"$PWD/bx/sien.trd\"");
        break;
    }
    ASSERT_EQ(CommandeDe(c.refait, {}, refaire), 0);
    const qint64 pid = programme.processId();
    const std::string chezLui = ChezLui(c.place);
    // Her document where it now stands, and what it holds.
    const QString sien = Chemin(c.place == Refait::SaChaineFichier ? "a/doc.old" : "a.old/doc.trd");
    const std::string sienAvant = Lu(sien);
    const QString fait = Developpe(c.chemin);
    const ino_t faitAvant = Inode(fait);

    ASSERT_TRUE(Tape(x.get(), "42"));
    Frappe(x.get(), XK_Return);
    Window dialogue = 0;
    ASSERT_NO_FATAL_FAILURE(SauvegarderSous(c.chemin, &dialogue));

    Window erreur = 0;
    if (c.ecrit) {
        ASSERT_NO_FATAL_FAILURE(AttendIssue(dialogue, [&] { return Inode(fait) != faitAvant; }, &erreur));
        EXPECT_NE(Inode(fait), faitAvant) << "not saved; " << EcranDe(x.get(), pid);
        // After the 42 of her first save, where she made one.
        EXPECT_EQ(Lu(fait), Apres(std::string(c.ouvert) == kOuvert ? "42" : "4242"));
        EXPECT_EQ(erreur, Window(0));
    } else {
        ASSERT_NO_FATAL_FAILURE(AttendIssue(dialogue, [&] { return ChezLui(c.place) != chezLui; }, &erreur));
        EXPECT_TRUE(erreur) << "no error window shown; " << EcranDe(x.get(), pid);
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
        EXPECT_EQ(ChezLui(c.place), chezLui) << "written where another user reads";
    }
    // Her document, where it now stands, unless the path typed leads to it.
    if (!c.ecrit || QFileInfo(fait).canonicalFilePath() != QFileInfo(sien).canonicalFilePath()) {
        EXPECT_EQ(Lu(sien), sienAvant);
    }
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
    CasSousReel{"RootThroughTheMovedFolderToHisLink", 0, kBernard, "{D}/a.old/../a/doc.trd", false, Refait::SonLien},
    CasSousReel{"RootThroughHerLinkToHisLink", 0, kBernard, "{D}/lien/doc.trd", false, Refait::SonLien},
    CasSousReel{"PlainUserThroughTheMovedFolderToHisLink", kAlice, kBernard, "{D}/a.old/../a/doc.trd", false,
                Refait::SonLien},
    CasSousReel{"PlainUserThroughHerLinkToHisLink", kAlice, kBernard, "{D}/lien/doc.trd", false, Refait::SonLien},
    // The document opened through her three links, where his chain in the
    // place of its folder or of itself takes the rest of what the kernel
    // follows: the document's path leads nowhere, while the path typed,
    // without her links, reaches his folder or his file. It is still the
    // document's own file, spelt otherwise; her folder where it now stands
    // is not on the document's path, and takes the save.
    CasSousReel{"RootHisChainPastTheLinksHerPathMayFollow", 0, kBernard, "{D}/a/doc.trd", false, Refait::SaChaine,
                "{D}/l1/a/doc.trd"},
    CasSousReel{"PlainUserHisChainPastTheLinksHerPathMayFollow", kAlice, kBernard, "{D}/a/doc.trd", false,
                Refait::SaChaine, "{D}/l1/a/doc.trd"},
    CasSousReel{"RootHisFileChainPastTheLinksHerPathMayFollow", 0, kBernard, "{D}/a/doc.trd", false,
                Refait::SaChaineFichier, "{D}/l1/a/doc.trd"},
    CasSousReel{"PlainUserHisFileChainPastTheLinksHerPathMayFollow", kAlice, kBernard, "{D}/a/doc.trd", false,
                Refait::SaChaineFichier, "{D}/l1/a/doc.trd"},
    CasSousReel{"RootHerMovedFolderBesideHisChain", 0, kBernard, "{D}/a.old/doc.trd", true, Refait::SaChaine,
                "{D}/l1/a/doc.trd"},
    CasSousReel{"PlainUserHerMovedFolderBesideHisChain", kAlice, kBernard, "{D}/a.old/doc.trd", true,
                Refait::SaChaine, "{D}/l1/a/doc.trd"}),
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
        ASSERT_NO_FATAL_FAILURE(RendClavier());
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
        Window erreur = 0;
        ASSERT_NO_FATAL_FAILURE(
            AttendIssue(dialogue, [&] { return !(laissee = echappee()).empty(); }, &erreur));
        if (!(laissee = echappee()).empty()) {
            ++echappees;
            break;
        }
        ASSERT_TRUE(erreur) << "neither refused nor written (" << relances << " keys typed again); "
                            << EcranDe(x.get(), pid);
        ASSERT_NO_FATAL_FAILURE(FermeErreur(erreur));
    }
    EXPECT_TRUE(echangeur->Tourne()) << "his process stopped exchanging his links";
    echangeur->Arrete();
    std::cout << "[          ] " << essais << " tries, " << echappees << " wrote where he reads, " << relances
              << " keys typed again\n";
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
