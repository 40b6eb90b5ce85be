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
#include "tests/support/DocumentsOuverts.h"
#include "tests/support/GardeTube.h"
#include "tests/support/Octets.h"
#include "window/Fenetre1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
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
    }
    void TearDown() override
    {
        App().ZoneDocuments()->closeAllSubWindows();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<DialAbout*>(w))
                w->close();
        ErreurWindow::Instance()->hide();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QByteArray Natif(const QString& nom) const { return QFile::encodeName(dossier.filePath(nom)); }

    QTemporaryDir dossier;
    QString choix;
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
    // QTemporaryDir reaches names through QString and could not remove it.
    struct Efface {
        QByteArray chemin;
        ~Efface() { ::unlink(chemin.constData()); }
    } efface{chemin};
    {
        std::ofstream fichier(chemin.toStdString(), std::ios::binary);
        fichier << Octets().Entete(1, 1).Nombre("7", 0).Options(1, 1, 1, 1, 1).s;
    }
    char programme[] = "tridalo";
    std::string argument = chemin.toStdString();
    char* argv[] = {programme, argument.data(), nullptr};
    App().Demarre(CheminOctets::Arguments(2, argv));

    ASSERT_EQ(Documents().size(), 1u) << Erreur().toStdString();
    Fenetre1* f = Documents().front();
    ASSERT_NE(f->Tableau().Data(0, 0), nullptr);
    EXPECT_EQ(f->Tableau().Data(0, 0)->GetValNum(0), 7.0);
    EXPECT_EQ(CheminOctets::EnOctets(f->myFolderItem), chemin);
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(nom));

    auto texte = RegistreCellules::Creer(kCelText);
    texte->SetNom("changé");
    f->Tableau().SetData(0, 0, texte);
    f->Tableau().Modif = true;
    f->Enregistre();
    EXPECT_FALSE(f->Tableau().Modif);

    std::string octets;
    ASSERT_TRUE(DocumentFichier::LireFichier(chemin.toStdString(), octets));
    CTableau relu;
    ASSERT_EQ(relu.ReadTableau(octets), CTableau::Lecture::Complete);
    ASSERT_NE(relu.Data(0, 0), nullptr);
    EXPECT_EQ(relu.Data(0, 0)->GetNom(), "changé");

    std::vector<std::string> entrees;
    DIR* flux = ::opendir(QFile::encodeName(dossier.path()).constData());
    ASSERT_NE(flux, nullptr);
    while (const dirent* e = ::readdir(flux))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            entrees.push_back(e->d_name);
    ::closedir(flux);
    EXPECT_EQ(entrees, std::vector<std::string>{nom.toStdString()});
}
