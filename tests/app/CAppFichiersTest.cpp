// The application and the file system: what is not a regular file is refused
// without blocking, and a name that is not UTF-8 is opened and saved again
// under its own bytes.
#include "app/CApp.h"

#include "commun/CheminOctets.h"
#include "commun/Geometrie.h"
#include "dialogs/DialAbout.h"
#include "dialogs/ErreurWindow.h"
#include "model/CCellule.h"
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/RegistreCellules.h"
#include "model/TextesNommes.h"
#include "tests/support/AutreUtilisateur.h"
#include "tests/support/BailEcriture.h"
#include "tests/support/DocumentsOuverts.h"
#include "tests/support/GardeTube.h"
#include "tests/support/Octets.h"
#include "window/Fenetre1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Erreur()
{
    return ErreurWindow::Instance()->STerreur->text();
}

class CAppFichiersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dossier.isValid());
        App().ChoixFichierOuvrir = [this] { return choix; };
        choixEnregistrer = Fenetre1::ChoixFichierEnregistrer;
    }
    void TearDown() override
    {
        Fenetre1::ChoixFichierEnregistrer = choixEnregistrer;
        // QTemporaryDir reaches names through QString and could not remove these.
        for (const QByteArray& chemin : nonUtf8)
            ::unlink(chemin.constData());
        App().ZoneDocuments()->closeAllSubWindows();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<DialAbout*>(w))
                w->close();
        ErreurWindow::Instance()->hide();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QByteArray Natif(const QString& nom) const { return QFile::encodeName(dossier.filePath(nom)); }

    // A document of one number cell whose name is not UTF-8, opened from the
    // command line.
    Fenetre1* OuvreNonUtf8(const QByteArray& chemin)
    {
        nonUtf8.push_back(chemin);
        std::ofstream(chemin.toStdString(), std::ios::binary) << Octets().Entete(1, 1).Nombre("7", 0).Options(1, 1, 1, 1, 1).s;
        char programme[] = "tridalo";
        std::string argument = chemin.toStdString();
        char* argv[] = {programme, argument.data(), nullptr};
        App().Demarre(CheminOctets::Arguments(2, argv));
        EXPECT_EQ(Documents().size(), 1u) << Erreur().toStdString();
        return Documents().empty() ? nullptr : Documents().front();
    }
    // Puts a text cell named nom in A1 and marks the document modified.
    static void Change(Fenetre1& f, const std::string& nom)
    {
        auto texte = RegistreCellules::Creer(kCelText);
        texte->SetNom(nom);
        f.Tableau().SetData(0, 0, texte);
        f.Tableau().Modif = true;
    }
    // The name of the text cell in A1 of the document in that file.
    static std::string NomA1(const std::string& chemin)
    {
        std::string octets;
        EXPECT_TRUE(DocumentFichier::LireFichier(chemin, octets)) << chemin;
        CTableau relu;
        EXPECT_EQ(relu.ReadTableau(octets), CTableau::Lecture::Complete);
        return relu.Data(0, 0) ? relu.Data(0, 0)->GetNom() : std::string();
    }
    std::vector<std::string> Entrees() const
    {
        std::vector<std::string> entrees;
        DIR* flux = ::opendir(QFile::encodeName(dossier.path()).constData());
        EXPECT_NE(flux, nullptr);
        while (const dirent* e = flux ? ::readdir(flux) : nullptr)
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                entrees.push_back(e->d_name);
        if (flux)
            ::closedir(flux);
        std::sort(entrees.begin(), entrees.end());
        return entrees;
    }

    QTemporaryDir dossier;
    QString choix;
    std::function<QString(const QString&, const QString&)> choixEnregistrer;
    std::vector<QByteArray> nonUtf8;
};

enum class Genre { Tube, Dossier, Peripherique };

struct CasPasFichier {
    const char* name;
    Genre genre;
    bool ligneDeCommande;   // else chosen in File > Open
};

class CAppPasFichierTest : public CAppFichiersTest, public ::testing::WithParamInterface<CasPasFichier> {};

} // namespace

// A FIFO nobody writes used to block the program in open() for good.
TEST_P(CAppPasFichierTest, RefusedWithoutBlockingAndLeavesNoWindow)
{
    const CasPasFichier& c = GetParam();
    QString chemin = dossier.filePath("doc.trd");
    switch (c.genre) {
    case Genre::Tube:
        ASSERT_EQ(::mkfifo(Natif("doc.trd").constData(), 0644), 0);
        break;
    case Genre::Dossier:
        ASSERT_TRUE(QDir(dossier.path()).mkdir("doc.trd"));
        break;
    case Genre::Peripherique:
        chemin = "/dev/zero";
        break;
    }
    GardeTube garde({Natif("doc.trd").toStdString()});
    if (c.ligneDeCommande) {
        App().Demarre({chemin});
    } else {
        choix = chemin;
        App()._FichierOuvrir_Action();
    }
    EXPECT_FALSE(garde.Arrete()) << "blocked on a FIFO nobody writes";
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(ErreurWindow::Instance()->isVisible());
    EXPECT_TRUE(Erreur().contains(QFileInfo(chemin).fileName())) << Erreur().toStdString();
    EXPECT_TRUE(Erreur().contains("pas un fichier ordinaire")) << Erreur().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Chemins, CAppPasFichierTest,
                         ::testing::Values(CasPasFichier{"FifoOnTheCommandLine", Genre::Tube, true},
                                           CasPasFichier{"FifoChosenInOpen", Genre::Tube, false},
                                           CasPasFichier{"FolderChosenInOpen", Genre::Dossier, false},
                                           CasPasFichier{"EndlessDeviceOnTheCommandLine", Genre::Peripherique, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A document its owner held a write lease on froze the program for the
// system's lease break time, 45 s, before it opened: it is refused at once,
// and the user reads why in French.
TEST_F(CAppFichiersTest, FileUnderItsOwnersWriteLeaseIsRefusedAtOnceInFrench)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the file to its owner needs root";
    choix = dossier.filePath("bail.trd");
    std::ofstream(Natif("bail.trd").toStdString(), std::ios::binary)
        << Octets().Entete(1, 1).Nombre("7", 0).Options(1, 1, 1, 1, 1).s;
    ASSERT_EQ(::chmod(QFile::encodeName(dossier.path()).constData(), 0711), 0);
    ASSERT_EQ(::chown(Natif("bail.trd").constData(), kAlice, kAlice), 0);
    BailEcriture bail(Natif("bail.trd").toStdString(), kAlice);
    ASSERT_TRUE(bail.Tenu());

    QElapsedTimer duree;
    duree.start();
    App()._FichierOuvrir_Action();
    EXPECT_LT(duree.elapsed(), 5000);
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(ErreurWindow::Instance()->isVisible());
    EXPECT_EQ(Erreur().toStdString(),
              "Impossible d'ouvrir le fichier « bail.trd » : le fichier n'est pas disponible pour le moment");
}

// The program could not start with a FIFO as its preferences file, and
// replaced it with a file when it quit.
TEST_F(CAppFichiersTest, PreferencesFifoGivesTheDefaultsAndIsNotReplaced)
{
    const QString prefs = CApp::CheminPreferences();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(prefs).absolutePath()));
    QFile::remove(prefs);
    ASSERT_EQ(::mkfifo(QFile::encodeName(prefs).constData(), 0644), 0);
    Geometries().FenetreLeft = 12345;

    GardeTube garde({QFile::encodeName(prefs).toStdString()});
    App().ReadPrefs();
    const Geometrie lues = Geometries();
    App().savePrefs();
    EXPECT_FALSE(garde.Arrete()) << "blocked on a FIFO nobody writes";

    EXPECT_EQ(lues, Geometrie{});
    struct stat etat {};
    EXPECT_EQ(::stat(QFile::encodeName(prefs).constData(), &etat), 0);
    EXPECT_TRUE(S_ISFIFO(etat.st_mode));
    QFile::remove(prefs);
    Geometries() = Geometrie{};
}

// The name's bytes go from the command line to the file system and back to
// it when the document is saved; the user reads them as U+FFFD.
TEST_F(CAppFichiersTest, NameThatIsNotUtf8OpensAndSavesToTheSameBytes)
{
    const QByteArray nom = "octets-\xff\xfe.trd";
    const QByteArray chemin = QFile::encodeName(dossier.path()) + "/" + nom;
    Fenetre1* f = OuvreNonUtf8(chemin);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->Tableau().Data(0, 0), nullptr);
    EXPECT_EQ(f->Tableau().Data(0, 0)->GetValNum(0), 7.0);
    EXPECT_EQ(CheminOctets::EnOctets(f->myFolderItem), chemin);
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(nom));

    Change(*f, "changé");
    f->Enregistre();
    EXPECT_FALSE(f->Tableau().Modif);
    EXPECT_EQ(NomA1(chemin.toStdString()), "changé");
    EXPECT_EQ(Entrees(), std::vector<std::string>{nom.toStdString()});
}

// Save As suggests the name as the user reads it; accepted as it stands, it
// is the document's own file, not a new one named with U+FFFD.
TEST_F(CAppFichiersTest, SaveAsAcceptedUnchangedKeepsTheNamesBytes)
{
    const QByteArray nom = "octets-\xff\xfe.trd";
    const QByteArray chemin = QFile::encodeName(dossier.path()) + "/" + nom;
    Fenetre1* f = OuvreNonUtf8(chemin);
    ASSERT_NE(f, nullptr);
    QString suggestion;
    Fenetre1::ChoixFichierEnregistrer = [&suggestion](const QString&, const QString& propose) {
        suggestion = propose;
        return propose;
    };

    Change(*f, "sous");
    f->EnregistreSous();
    EXPECT_EQ(CheminOctets::NomAffiche(suggestion), QString::fromUtf8(nom));
    EXPECT_FALSE(f->Tableau().Modif);
    EXPECT_EQ(NomA1(chemin.toStdString()), "sous");
    EXPECT_EQ(Entrees(), std::vector<std::string>{nom.toStdString()});
    EXPECT_EQ(CheminOctets::EnOctets(f->myFolderItem), chemin);
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(nom));
}

// "lien/.." is the parent of the link's target for the kernel, not the folder
// that holds the link: the document saved is the one that was opened.
TEST_F(CAppFichiersTest, LinkThenDotDotOpensAndSavesTheFileTheKernelNames)
{
    const QDir racine(dossier.path());
    ASSERT_TRUE(racine.mkpath("a/b"));
    ASSERT_TRUE(QFile::link(racine.filePath("a/b"), racine.filePath("lien")));
    const std::string dessous = Octets().Entete(4, 4).Nombre("4", 4).s + std::string(15 * 4, '\0')
        + Octets().Options(1, 1, 1, 1, 1).s;
    const std::string dessus = Octets().Entete(1, 1).Nombre("1", 1).Options(1, 1, 1, 1, 1).s;
    std::ofstream(QFile::encodeName(racine.filePath("a/doc.trd")).toStdString(), std::ios::binary) << dessous;
    std::ofstream(QFile::encodeName(racine.filePath("doc.trd")).toStdString(), std::ios::binary) << dessus;

    // Named as on a command line typed in the folder.
    const QString ici = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(racine.path()));
    Fenetre1* f = App().Event_DocumentOpened("lien/../doc.trd");
    QDir::setCurrent(ici);
    ASSERT_NE(f, nullptr) << Erreur().toStdString();
    EXPECT_EQ(f->Tableau().NbRangees, 4);
    EXPECT_EQ(f->myFolderItem, QFileInfo(racine.filePath("a/doc.trd")).canonicalFilePath());
    EXPECT_EQ(f->windowTitle(), "doc.trd");

    Change(*f, "enregistré");
    f->Enregistre();
    EXPECT_FALSE(f->Tableau().Modif);
    EXPECT_EQ(NomA1(QFile::encodeName(racine.filePath("a/doc.trd")).toStdString()), "enregistré");
    std::string octets;
    ASSERT_TRUE(DocumentFichier::LireFichier(QFile::encodeName(racine.filePath("doc.trd")).toStdString(), octets));
    EXPECT_EQ(octets, dessus);
}

// A document whose file was replaced by a link since it was opened is not
// saved through the link: the error window says the save failed and the file
// the link names is left as it was.
TEST_F(CAppFichiersTest, DocumentSwappedForALinkSinceItWasOpenedIsNotSavedThroughIt)
{
    const QDir racine(dossier.path());
    const std::string document = Octets().Entete(1, 1).Nombre("1", 1).Options(1, 1, 1, 1, 1).s;
    std::ofstream(QFile::encodeName(racine.filePath("plan.trd")).toStdString(), std::ios::binary) << document;
    std::ofstream(QFile::encodeName(racine.filePath("these.txt")).toStdString()) << "these";
    Fenetre1* f = App().Event_DocumentOpened(racine.filePath("plan.trd"));
    ASSERT_NE(f, nullptr);

    ASSERT_TRUE(QFile::remove(racine.filePath("plan.trd")));
    ASSERT_TRUE(QFile::link(racine.filePath("these.txt"), racine.filePath("plan.trd")));
    Change(*f, "perdu");
    f->Enregistre();
    EXPECT_TRUE(f->Tableau().Modif);
    EXPECT_TRUE(ErreurWindow::Instance()->isVisible());
    EXPECT_EQ(Erreur().toStdString(), Module1::Erreur04());
    std::string octets;
    ASSERT_TRUE(DocumentFichier::LireFichier(QFile::encodeName(racine.filePath("these.txt")).toStdString(), octets));
    EXPECT_EQ(octets, "these");
    EXPECT_TRUE(QFileInfo(racine.filePath("plan.trd")).isSymLink());
}
