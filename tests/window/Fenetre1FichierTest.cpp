#include "Fenetre1Fixture.h"

#include "commun/CadreFenetre.h"
#include "dialogs/SaveChanges.h"
#include "model/CCelNum.h"
#include "model/CCelText.h"
#include "model/DocumentFichier.h"
#include "model/Module1.h"
#include "model/TextesNommes.h"
#include "shapes/CCelCube.h"
#include "shapes/CCelCyl.h"
#include "shapes/CCelLigne.h"
#include "shapes/CCelPlanX.h"
#include "shapes/CCelPlanY.h"
#include "shapes/CCelPlanZ.h"
#include "shapes/CCelPt.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <map>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

#include "tests/support/AutreUtilisateur.h"

namespace {

std::string Octets(CTableau& tableau)
{
    const bool modif = tableau.Modif;
    std::ostringstream out;
    EXPECT_TRUE(tableau.SaveTableau(out));
    tableau.Modif = modif;
    return out.str();
}

// Files may not grow past 4 KB while it lives: an empty 500 x 50 document
// alone takes 100,040 bytes, so every save of a window's grid fails.
class DisquePlein {
public:
    DisquePlein()
    {
        getrlimit(RLIMIT_FSIZE, &m_Limite);
        m_Signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit petite = m_Limite;
        petite.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &petite);
    }
    ~DisquePlein()
    {
        setrlimit(RLIMIT_FSIZE, &m_Limite);
        std::signal(SIGXFSZ, m_Signal);
    }

private:
    rlimit m_Limite{};
    void (*m_Signal)(int) = SIG_DFL;
};

struct Choix {
    QString titre;
    QString suggestion;
};

// A document window whose chooser and error window are recorders, with a
// folder of its own for the files.
class Fenetre1FichierTest : public Fenetre1Fixture {
protected:
    void SetUp() override
    {
        Fenetre1Fixture::SetUp();
        ASSERT_TRUE(dossier.isValid());
        Services::DefinirAfficheurErreur([this](const std::string& m) { messages.push_back(m); });
        Fenetre1::ChoixFichierEnregistrer = [this](const QString& titre, const QString& suggestion) {
            choix.push_back({titre, suggestion});
            return reponse;
        };
    }
    void TearDown() override
    {
        Fenetre1Fixture::TearDown();
        Services::DefinirAfficheurErreur(nullptr);
    }

    QString Chemin(const QString& nom) const { return dossier.filePath(nom); }
    static QByteArray Lu(const QString& chemin)
    {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
    static void Ecrit(const QString& chemin, const QByteArray& octets)
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    QStringList Contenu() const
    {
        return QDir(dossier.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    void Modifie()
    {
        T().SetData(0, 0, Fait<CCelNum>());
        T().Data(0, 0)->SetTexte("=6*7", 0);
        T().Modif = true;
    }

    QTemporaryDir dossier;
    QString reponse;
    std::vector<Choix> choix;
    std::vector<std::string> messages;
};

} // namespace

// The file holds what SaveTableau writes for the grid, every kind of cell
// included, and reads back into a grid that writes the same bytes.
TEST_F(Fenetre1FichierTest, SaveAsWritesEveryCellKindByteForByte)
{
    const std::shared_ptr<CCellule> cellules[] = {
        Fait<CCelText>(), Fait<CCelNum>(), Fait<CCelPt>(), Fait<CCelLigne>(), Fait<CCelPlanX>(),
        Fait<CCelPlanY>(), Fait<CCelPlanZ>(), Fait<CCelCube>(), Fait<CCelCyl>()};
    int64_t colonne = 0;
    for (const auto& c : cellules) {
        c->SetNom("c" + std::to_string(colonne));
        if (c->NbVal > 0)
            c->SetTexte("=" + std::to_string(colonne + 1) + "*2", 0);
        T().SetData(colonne % 4, colonne, c);
        ++colonne;
    }
    T().Calcul();
    T().AffSurface = 0;
    T().Modif = true;
    const std::string attendu = Octets(T());

    reponse = Chemin("essai.trd");
    fenetre->EnregistreSous();

    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(T().Modif);
    std::string bytes;
    ASSERT_TRUE(DocumentFichier::LireFichier(QFile::encodeName(reponse).toStdString(), bytes));
    EXPECT_EQ(bytes, attendu);
    CTableau lu;
    ASSERT_EQ(lu.ReadTableau(bytes), CTableau::Lecture::Complete);
    for (int64_t c = 0; c < colonne; ++c) {
        ASSERT_TRUE(lu.Data(c % 4, c)) << c;
        EXPECT_EQ(lu.Data(c % 4, c)->Type, cellules[c]->Type) << c;
    }
    EXPECT_EQ(Octets(lu), bytes);
    EXPECT_EQ(Contenu(), QStringList{"essai.trd"});
}

// The title gets the extension before the chooser opens and keeps it when the
// user cancels; the window takes the chosen file's name only once saved.
struct CasSousTitre {
    const char* nom;
    const char* titre;
    const char* choisi;    // empty: the user cancels
    const char* suggestion;
    const char* titreApres;
    bool ecrit;
};
void PrintTo(const CasSousTitre& c, std::ostream* os) { *os << c.nom; }

class Fenetre1SousTitreTest : public Fenetre1FichierTest, public ::testing::WithParamInterface<CasSousTitre> {};

TEST_P(Fenetre1SousTitreTest, SuggestionTitleAndFileAfterSaveAs)
{
    const CasSousTitre& c = GetParam();
    fenetre->setWindowTitle(QString::fromUtf8(c.titre));
    Modifie();
    reponse = *c.choisi ? Chemin(QString::fromUtf8(c.choisi)) : QString();
    fenetre->EnregistreSous();

    ASSERT_EQ(choix.size(), 1u);
    EXPECT_EQ(choix[0].titre, QString("Sauvegarder Sous..."));
    EXPECT_EQ(choix[0].suggestion, QString::fromUtf8(c.suggestion));
    EXPECT_EQ(fenetre->windowTitle(), QString::fromUtf8(c.titreApres));
    EXPECT_EQ(fenetre->myFolderItem, c.ecrit ? reponse : QString());
    EXPECT_EQ(T().Modif, !c.ecrit);
    EXPECT_EQ(QFile::exists(reponse), c.ecrit);
    EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Titres, Fenetre1SousTitreTest, ::testing::Values(
    CasSousTitre{"NewDocumentCancelled", "Sans Titre", "", "Sans Titre.trd", "Sans Titre.trd", false},
    CasSousTitre{"UpperCaseExtensionKept", "plan.TRD", "", "plan.TRD", "plan.TRD", false},
    CasSousTitre{"ShortTitle", "ab", "x.trd", "ab.trd", "x.trd", true},
    CasSousTitre{"AlreadyTrd", "essai.trd", "autre.trd", "essai.trd", "autre.trd", true},
    CasSousTitre{"NameWithoutExtension", "Sans Titre", "brut", "Sans Titre.trd", "brut", true},
    CasSousTitre{"AccentedName", "Sans Titre", "été.trd", "Sans Titre.trd", "été.trd", true}),
    [](const auto& info) { return std::string(info.param.nom); });

// A document with a file is saved as beside it: Return in the chooser writes
// the same file again, not a copy in the working folder.
TEST_F(Fenetre1FichierTest, SaveAsStartsBesideTheDocumentsFile)
{
    const QString plan = Chemin("plan.trd");
    Ecrit(plan, "ancien");
    fenetre->myFolderItem = plan;
    fenetre->setWindowTitle("plan.trd");
    Modifie();
    const std::string attendu = Octets(T());
    // Return on what the chooser suggests; a bare name would land in the
    // working folder, which this test must not write into.
    Fenetre1::ChoixFichierEnregistrer = [this](const QString& titre, const QString& suggestion) {
        choix.push_back({titre, suggestion});
        return QFileInfo(suggestion).isAbsolute() ? suggestion : QString();
    };
    fenetre->EnregistreSous();
    ASSERT_EQ(choix.size(), 1u);
    EXPECT_EQ(choix[0].suggestion, plan);
    EXPECT_EQ(Lu(plan).toStdString(), attendu);
    EXPECT_EQ(Contenu(), QStringList{"plan.trd"});
    EXPECT_FALSE(T().Modif);
}

// The save dialog itself, answered as a person would: it starts in the
// suggested folder, gives ".trd" to a name typed without an extension, and
// asks before replacing the very file it will write.
struct CasDialogue {
    const char* nom;
    const char* tape;         // empty: Escape
    const char* existants;    // files already in the folder, comma separated
    const char* choisi;       // empty: cancelled
    const char* question;     // the file the replace question names; empty: none
};
void PrintTo(const CasDialogue& c, std::ostream* os) { *os << c.nom; }

class Fenetre1DialogueTest : public Fenetre1FichierTest, public ::testing::WithParamInterface<CasDialogue> {};

TEST_P(Fenetre1DialogueTest, NameGetsTheExtensionBeforeTheReplaceQuestion)
{
    const CasDialogue& c = GetParam();
    for (const QString& nom : QString::fromUtf8(c.existants).split(',', Qt::SkipEmptyParts))
        Ecrit(Chemin(nom), "ancien");
    QString dossierDialogue;
    QString proposee;
    QString question;
    bool repondu = false;
    QTimer minuterie;
    QElapsedTimer depuis;
    depuis.start();
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        QWidget* modale = QApplication::activeModalWidget();
        if (auto* boite = qobject_cast<QMessageBox*>(modale)) {
            question = boite->text();
            QTest::mouseClick(boite->button(QMessageBox::Yes), Qt::LeftButton);
        } else if (auto* dialogue = qobject_cast<QFileDialog*>(modale); dialogue && !repondu) {
            repondu = true;
            dossierDialogue = dialogue->directory().absolutePath();
            auto* nom = dialogue->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(nom, nullptr);
            proposee = nom->text();
            nom->setText(QString::fromUtf8(c.tape));
            // Once this timer's turn is over: the replace question waits in
            // the key's handler, and the timer answers it on its next turn.
            const Qt::Key touche = *c.tape ? Qt::Key_Return : Qt::Key_Escape;
            QMetaObject::invokeMethod(nom, [nom, touche] { QTest::keyClick(nom, touche); }, Qt::QueuedConnection);
        } else if (modale && depuis.elapsed() > 10000) {
            modale->close();
        }
    });
    minuterie.start(10);
    const QString chemin = Fenetre1::ChoixParDialogue("Sauvegarder Sous...", Chemin("Sans Titre.trd"));
    minuterie.stop();

    EXPECT_EQ(dossierDialogue, QDir(dossier.path()).absolutePath());
    EXPECT_EQ(proposee, QString("Sans Titre.trd"));
    EXPECT_EQ(chemin, *c.choisi ? Chemin(QString::fromUtf8(c.choisi)) : QString());
    if (*c.question)
        EXPECT_TRUE(question.contains(QString::fromUtf8(c.question))) << question.toStdString();
    else
        EXPECT_TRUE(question.isEmpty()) << question.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Noms, Fenetre1DialogueTest, ::testing::Values(
    CasDialogue{"SansExtension", "brut", "", "brut.trd", ""},
    CasDialogue{"SansExtensionRemplace", "brut", "brut.trd", "brut.trd", "brut.trd"},
    // The file named as typed is not the one written: nothing to ask.
    CasDialogue{"SansExtensionAutreFichier", "brut", "brut", "brut.trd", ""},
    CasDialogue{"AvecExtension", "essai.trd", "", "essai.trd", ""},
    CasDialogue{"AutreExtension", "notes.v2", "", "notes.v2", ""},
    CasDialogue{"Annule", "", "", "", ""}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Fenetre1FichierTest, SaveWithoutFileAsksThenSaveWritesThereWithoutAsking)
{
    Modifie();
    reponse = Chemin("essai.trd");
    fenetre->Enregistre();
    ASSERT_EQ(choix.size(), 1u);
    EXPECT_EQ(fenetre->myFolderItem, reponse);
    EXPECT_EQ(fenetre->windowTitle(), QString("essai.trd"));

    // A longer file before ends where the new document ends.
    Ecrit(reponse, QByteArray(300000, 'x'));
    fenetre->setWindowTitle("autre titre");
    Modifie();
    const std::string attendu = Octets(T());
    fenetre->Enregistre();
    EXPECT_EQ(choix.size(), 1u);
    EXPECT_FALSE(T().Modif);
    EXPECT_EQ(Lu(reponse).toStdString(), attendu);
    EXPECT_EQ(fenetre->windowTitle(), QString("autre titre"));
    EXPECT_EQ(fenetre->myFolderItem, reponse);
    EXPECT_TRUE(messages.empty());
}

// A save that cannot happen tells the user and changes nothing else: not the
// old file, not Modif, not the window's file, not the title past the added
// extension.
enum class Refus { DossierEstUnFichier, CibleEstUnDossier, DisquePlein, FichierLectureSeule, DossierLectureSeule };

struct CasRefus {
    const char* nom;
    Refus refus;
    bool sous;     // Save As, else Save to the window's file
    bool sansRoot; // root writes whatever the permissions say
};
void PrintTo(const CasRefus& c, std::ostream* os) { *os << c.nom; }

class Fenetre1RefusTest : public Fenetre1FichierTest, public ::testing::WithParamInterface<CasRefus> {};

TEST_P(Fenetre1RefusTest, FailedSaveShowsErreur04AndChangesNothing)
{
    const CasRefus& c = GetParam();
    if (c.sansRoot && ::geteuid() == 0) {
        GTEST_SKIP() << "root writes regardless of permissions";
    }
    const QString ancien = Chemin("ancien.trd");
    Ecrit(ancien, "ancien");
    fenetre->myFolderItem = ancien;
    fenetre->setWindowTitle("ancien.trd");
    Modifie();

    QString cible = ancien;
    switch (c.refus) {
    case Refus::DossierEstUnFichier: cible = ancien + "/x.trd"; break;
    case Refus::CibleEstUnDossier: cible = Chemin("sous"); QDir(dossier.path()).mkdir("sous"); break;
    case Refus::DisquePlein: break;
    case Refus::FichierLectureSeule: QFile::setPermissions(ancien, QFile::ReadOwner); break;
    case Refus::DossierLectureSeule:
        QFile::setPermissions(dossier.path(), QFile::ReadOwner | QFile::ExeOwner);
        break;
    }
    if (!c.sous)
        fenetre->myFolderItem = cible;
    const QString fichierAvant = fenetre->myFolderItem;
    const QStringList avant = Contenu();
    reponse = cible;
    {
        std::unique_ptr<DisquePlein> plein;
        if (c.refus == Refus::DisquePlein)
            plein = std::make_unique<DisquePlein>();
        if (c.sous)
            fenetre->EnregistreSous();
        else
            fenetre->Enregistre();
    }
    QFile::setPermissions(dossier.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(messages, std::vector<std::string>{Module1::Erreur04()});
    EXPECT_EQ(Module1::Erreur04(), "L'enregistrement du fichier n'a pu se realiser.");
    EXPECT_TRUE(T().Modif);
    EXPECT_EQ(fenetre->myFolderItem, fichierAvant);
    EXPECT_EQ(fenetre->windowTitle(), QString("ancien.trd"));
    EXPECT_EQ(choix.size(), c.sous ? 1u : 0u);
    EXPECT_EQ(Lu(ancien), QByteArray("ancien"));
    EXPECT_EQ(Contenu(), avant);
}

INSTANTIATE_TEST_SUITE_P(Refus, Fenetre1RefusTest, ::testing::Values(
    CasRefus{"SaveAsIntoAFile", Refus::DossierEstUnFichier, true, false},
    CasRefus{"SaveAsOverAFolder", Refus::CibleEstUnDossier, true, false},
    CasRefus{"SaveAsDiskFull", Refus::DisquePlein, true, false},
    CasRefus{"SaveDiskFull", Refus::DisquePlein, false, false},
    CasRefus{"SaveIntoAFile", Refus::DossierEstUnFichier, false, false},
    CasRefus{"SaveAsReadOnlyFile", Refus::FichierLectureSeule, true, true},
    CasRefus{"SaveReadOnlyFile", Refus::FichierLectureSeule, false, true},
    CasRefus{"SaveAsReadOnlyFolder", Refus::DossierLectureSeule, true, true}),
    [](const auto& info) { return std::string(info.param.nom); });

// Closing: modified or not, the prompt's answer, whether the document has a
// file, and how the save goes decide whether the window stays and what the
// file holds.
enum class Reponse { Aucune, Save, Cancel, NoSave, Fermee, Echap };
enum class Sauvegarde { SansObjet, Reussit, ChoixAnnule, Echoue };
enum class Fichier { Absent, Ancien, Nouveau };

struct CasFermeture {
    const char* nom;
    bool modif;
    Reponse reponse;
    bool aFichier;
    Sauvegarde sauvegarde;
    bool resteOuverte;
    Fichier fichier;
};
void PrintTo(const CasFermeture& c, std::ostream* os) { *os << c.nom; }

class Fenetre1FermetureTest : public Fenetre1FichierTest, public ::testing::WithParamInterface<CasFermeture> {
protected:
    // Dismisses the real prompt as soon as it shows, by the window manager's
    // close or by Escape.
    void CongediePrompt(bool echap)
    {
        auto* minuterie = new QTimer(fenetre);
        QObject::connect(minuterie, &QTimer::timeout, minuterie, [minuterie, echap] {
            SaveChanges* prompt = SaveChanges::Instance();
            if (!prompt->isVisible())
                return;
            if (echap)
                QTest::keyClick(prompt, Qt::Key_Escape);
            else
                prompt->close();
            minuterie->stop();
        });
        minuterie->start(10);
    }
};

TEST_P(Fenetre1FermetureTest, WindowStaysOnlyWhenTheChangesWouldBeLost)
{
    const CasFermeture& c = GetParam();
    const QString chemin = Chemin("doc.trd");
    if (c.aFichier) {
        Ecrit(chemin, "ancien");
        fenetre->myFolderItem = chemin;
    }
    if (c.modif)
        Modifie();
    int demandes = 0;
    switch (c.reponse) {
    case Reponse::Fermee:
    case Reponse::Echap:
        SaveChanges::Demande = [&demandes] { ++demandes; return SaveChanges::DemandeParDialogue(); };
        CongediePrompt(c.reponse == Reponse::Echap);
        break;
    default: {
        const QString mot = c.reponse == Reponse::Save     ? "Save"
                            : c.reponse == Reponse::Cancel ? "Cancel"
                                                           : "NoSave";
        SaveChanges::Demande = [&demandes, mot] { ++demandes; return mot; };
    }
    }
    reponse = c.sauvegarde == Sauvegarde::ChoixAnnule ? QString() : chemin;
    CadreFenetre::Place(fenetre, 55, 77, 333, 444);
    const std::shared_ptr<CTableau> grille = fenetre->TableauPartage();
    const std::string nouveau = Octets(*grille);

    bool fermee;
    {
        std::unique_ptr<DisquePlein> plein;
        if (c.sauvegarde == Sauvegarde::Echoue)
            plein = std::make_unique<DisquePlein>();
        fermee = fenetre->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(demandes, c.reponse == Reponse::Aucune ? 0 : 1);
    EXPECT_EQ(fermee, !c.resteOuverte);
    EXPECT_EQ(bool(fenetre), c.resteOuverte);
    EXPECT_EQ(Geometries().FenetreLeft, 55);
    EXPECT_EQ(Geometries().FenetreWidth, 444);
    if (c.resteOuverte) {
        EXPECT_TRUE(grille->Modif);
    }
    EXPECT_EQ(messages.size(), c.sauvegarde == Sauvegarde::Echoue ? 1u : 0u);
    switch (c.fichier) {
    case Fichier::Absent: EXPECT_FALSE(QFile::exists(chemin)); break;
    case Fichier::Ancien: EXPECT_EQ(Lu(chemin), QByteArray("ancien")); break;
    case Fichier::Nouveau: EXPECT_EQ(Lu(chemin).toStdString(), nouveau); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Fermeture, Fenetre1FermetureTest, ::testing::Values(
    CasFermeture{"CleanClosesWithoutAsking", false, Reponse::Aucune, true, Sauvegarde::SansObjet, false,
                 Fichier::Ancien},
    CasFermeture{"NoSaveCloses", true, Reponse::NoSave, true, Sauvegarde::SansObjet, false, Fichier::Ancien},
    CasFermeture{"CancelStays", true, Reponse::Cancel, true, Sauvegarde::SansObjet, true, Fichier::Ancien},
    CasFermeture{"PromptClosedStays", true, Reponse::Fermee, false, Sauvegarde::SansObjet, true, Fichier::Absent},
    CasFermeture{"PromptEscapeStays", true, Reponse::Echap, false, Sauvegarde::SansObjet, true, Fichier::Absent},
    CasFermeture{"SaveToFileCloses", true, Reponse::Save, true, Sauvegarde::Reussit, false, Fichier::Nouveau},
    CasFermeture{"SaveToFileFailsStays", true, Reponse::Save, true, Sauvegarde::Echoue, true, Fichier::Ancien},
    CasFermeture{"SaveAsCloses", true, Reponse::Save, false, Sauvegarde::Reussit, false, Fichier::Nouveau},
    CasFermeture{"SaveAsCancelledStays", true, Reponse::Save, false, Sauvegarde::ChoixAnnule, true, Fichier::Absent},
    CasFermeture{"SaveAsFailsStays", true, Reponse::Save, false, Sauvegarde::Echoue, true, Fichier::Absent}),
    [](const auto& info) { return std::string(info.param.nom); });

namespace {

// The document "a/doc.trd" of a group's folder, after its owner (root) or
// another member of the group (Bernard) moved things about in that folder:
// the owner's folder "a" made again, or another member's link put in the
// place of "a" or of the document. Her links "lien" to "a" and "ici" to the
// group's folder stand in the group's folder too.
struct CasDossierRefait {
    const char* nom;
    uid_t auteur;
    const char* commande;     // what he types in the group's folder
    const char* sous;         // Save As to that path in the test's folder, "{}" standing for the
                              // folder's own name; none: Save
    bool ecrit;               // else refused, with nothing anywhere changed
};
void PrintTo(const CasDossierRefait& c, std::ostream* os) { *os << c.nom; }

// The owner's folder made again, by whoever types it.
constexpr const char* kRefait = "mv a a.old && mkdir a";
// Another member's link to a folder of his own, that anyone may write, in
// the place of the owner's folder, and to a file of his that anyone may
// write, in the place of the document.
constexpr const char* kSonLienAuDossier = "mv a a.old && mkdir -m 2777 bx && ln -s \"$PWD/bx\" a";
constexpr const char* kSonLienAuDocument = "mkdir -m 2777 bx && echo sien > bx/sien.trd && chmod 0666 bx/sien.trd"
                                           " && mv a/doc.trd a/doc.old && ln -s \"$PWD/bx/sien.trd\" a/doc.trd";

class Fenetre1DossierRefaitTest : public Fenetre1FichierTest, public ::testing::WithParamInterface<CasDossierRefait> {
protected:
    // Every name under the test's folder, with a digest of a file's bytes or
    // a link's target: a refused save changes none of it.
    std::map<std::string, std::string> Arbre() const
    {
        std::map<std::string, std::string> arbre;
        QDirIterator it(dossier.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entree(it.next());
            QByteArray quoi = "<dossier>";
            if (entree.isSymLink())
                quoi = "-> " + QFile::encodeName(entree.symLinkTarget());
            else if (!entree.isDir())
                quoi = QCryptographicHash::hash(Lu(entree.filePath()), QCryptographicHash::Sha1).toHex();
            arbre[QFile::encodeName(entree.filePath()).toStdString()] = quoi.toStdString();
        }
        return arbre;
    }
};

} // namespace

TEST_P(Fenetre1DossierRefaitTest, SavesWhereTheOwnerMadeTheFolderAgainOnly)
{
    const CasDossierRefait& c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    if (!ComptesInstalles())
        GTEST_SKIP() << "the test users cannot be installed: " << PourquoiSansComptes();
    const QByteArray groupe = QFile::encodeName(dossier.path());
    ASSERT_EQ(::chown(groupe.constData(), 0, kEquipe), 0);
    ASSERT_EQ(::chmod(groupe.constData(), 02775), 0);
    QDir racine(dossier.path());
    ASSERT_TRUE(racine.mkdir("a"));
    ASSERT_EQ(::chmod(QFile::encodeName(Chemin("a")).constData(), 02775), 0);
    ASSERT_TRUE(QFile::link("a", Chemin("lien")));
    ASSERT_TRUE(QFile::link(dossier.path(), Chemin("ici")));
    reponse = Chemin("a/doc.trd");
    Modifie();
    fenetre->Enregistre();
    ASSERT_FALSE(T().Modif);

    ASSERT_EQ(CommandeDe(c.auteur, {kEquipe}, "cd " + groupe.toStdString() + " && " + c.commande), 0) << c.commande;
    Modifie();
    const std::string attendu = Octets(T());
    const auto avant = Arbre();
    if (c.sous) {
        reponse = Chemin(QString::fromLatin1(c.sous).replace("{}", QFileInfo(dossier.path()).fileName()));
        fenetre->EnregistreSous();
    } else {
        fenetre->Enregistre();
    }
    EXPECT_EQ(T().Modif, !c.ecrit);
    EXPECT_EQ(messages, c.ecrit ? std::vector<std::string>{} : std::vector<std::string>{Module1::Erreur04()});
    if (c.ecrit) {
        EXPECT_EQ(Lu(c.sous ? reponse : Chemin("a/doc.trd")).toStdString(), attendu);
    } else {
        EXPECT_EQ(Arbre(), avant);
    }
}

INSTANTIATE_TEST_SUITE_P(Dossiers, Fenetre1DossierRefaitTest, ::testing::Values(
    CasDossierRefait{"SaveByTheOwner", 0, kRefait, nullptr, true},
    CasDossierRefait{"SaveAsTheProposedNameByTheOwner", 0, kRefait, "a/doc.trd", true},
    CasDossierRefait{"SaveAsSpeltOtherwiseByTheOwner", 0, kRefait, "a//./doc.trd", true},
    CasDossierRefait{"SaveByAnotherUser", kBernard, kRefait, nullptr, false},
    CasDossierRefait{"SaveAsSpeltOtherwiseByAnotherUser", kBernard, kRefait, "./a//doc.trd", false},
    // Spellings that lead to the document's file only once resolved.
    CasDossierRefait{"SaveAsThroughDotDotByTheOwner", 0, kRefait, "a/../a/doc.trd", true},
    CasDossierRefait{"SaveAsThroughDotDotByAnotherUser", kBernard, kRefait, "a/../a/doc.trd", false},
    CasDossierRefait{"SaveAsThroughTheParentByAnotherUser", kBernard, kRefait, "../{}/a//./doc.trd", false},
    CasDossierRefait{"SaveAsThroughHerLinkByTheOwner", 0, kRefait, "lien/doc.trd", true},
    CasDossierRefait{"SaveAsThroughHerLinkByAnotherUser", kBernard, kRefait, "lien/doc.trd", false},
    // His link leads the document's path into his folder: every spelling
    // that reaches it now is the document's own file, refused as Save is.
    CasDossierRefait{"SaveWithHisLinkForTheFolder", kBernard, kSonLienAuDossier, nullptr, false},
    CasDossierRefait{"SaveAsThroughTheMovedFolderWithHisLinkForTheFolder", kBernard, kSonLienAuDossier,
                     "a.old/../a/doc.trd", false},
    CasDossierRefait{"SaveAsThroughTheParentWithHisLinkForTheFolder", kBernard, kSonLienAuDossier,
                     "../{}/a/doc.trd", false},
    CasDossierRefait{"SaveAsThroughHerLinkToTheGroupsFolderWithHisLinkForTheFolder", kBernard,
                     kSonLienAuDossier, "ici/a/doc.trd", false},
    CasDossierRefait{"SaveAsThroughHerLinkWithHisLinkForTheFolder", kBernard, kSonLienAuDossier,
                     "lien/doc.trd", false},
    CasDossierRefait{"SaveAsIntoHisFolderByNameWithHisLinkForTheFolder", kBernard, kSonLienAuDossier,
                     "bx/doc.trd", false},
    CasDossierRefait{"SaveAsToTheMovedFolderWithHisLinkForTheFolder", kBernard, kSonLienAuDossier,
                     "a.old/doc.trd", true},
    CasDossierRefait{"SaveWithHisLinkForTheDocument", kBernard, kSonLienAuDocument, nullptr, false},
    CasDossierRefait{"SaveAsThroughDotDotWithHisLinkForTheDocument", kBernard, kSonLienAuDocument,
                     "a/../a/doc.trd", false},
    CasDossierRefait{"SaveAsThroughTheParentWithHisLinkForTheDocument", kBernard, kSonLienAuDocument,
                     "../{}/a/doc.trd", false},
    CasDossierRefait{"SaveAsThroughHerLinkToTheGroupsFolderWithHisLinkForTheDocument", kBernard,
                     kSonLienAuDocument, "ici/a/doc.trd", false},
    CasDossierRefait{"SaveAsThroughHerLinkWithHisLinkForTheDocument", kBernard, kSonLienAuDocument,
                     "lien/doc.trd", false},
    CasDossierRefait{"SaveAsToTheMovedDocumentWithHisLinkForTheDocument", kBernard, kSonLienAuDocument,
                     "a/doc.old", true},
    // Her folder moved, and his link to it put in its place: her document in
    // her own folder, by its new name.
    CasDossierRefait{"SaveAsToTheMovedFolderWithHisLinkToIt", kBernard, "mv a b && ln -s b a", "b/doc.trd", true}),
    [](const auto& info) { return std::string(info.param.nom); });

namespace {

// The document's file, replaced since its last save by a link to another
// file in its folder, and where Save As is then told to write.
struct CasSousLien {
    const char* nom;
    const char* sous;   // after the test's folder
    bool ecrit;         // to that other file; else refused as a Save would be
};
void PrintTo(const CasSousLien& c, std::ostream* os) { *os << c.nom; }

class Fenetre1SousLienTest : public Fenetre1FichierTest, public ::testing::WithParamInterface<CasSousLien> {};

} // namespace

TEST_P(Fenetre1SousLienTest, OwnPathHoweverSpeltIsNotSavedThroughTheLink)
{
    const CasSousLien& c = GetParam();
    reponse = Chemin("doc.trd");
    Modifie();
    fenetre->Enregistre();
    ASSERT_FALSE(T().Modif);
    Ecrit(Chemin("these.txt"), "these");
    ASSERT_TRUE(QFile::remove(Chemin("doc.trd")));
    ASSERT_TRUE(QFile::link("these.txt", Chemin("doc.trd")));

    Modifie();
    const std::string attendu = Octets(T());
    reponse = dossier.path() + c.sous;
    fenetre->EnregistreSous();
    EXPECT_EQ(T().Modif, !c.ecrit);
    EXPECT_EQ(messages, c.ecrit ? std::vector<std::string>{} : std::vector<std::string>{Module1::Erreur04()});
    EXPECT_EQ(Lu(Chemin("these.txt")), QByteArray("these"));
    EXPECT_TRUE(QFileInfo(Chemin("doc.trd")).isSymLink());
    EXPECT_EQ(fenetre->myFolderItem, c.ecrit ? reponse : Chemin("doc.trd"));
    if (c.ecrit) {
        EXPECT_EQ(Lu(reponse).toStdString(), attendu);
    }
}

INSTANTIATE_TEST_SUITE_P(Chemins, Fenetre1SousLienTest, ::testing::Values(
    CasSousLien{"SpeltTheSame", "/doc.trd", false},
    CasSousLien{"WithADoubleSlash", "//doc.trd", false},
    CasSousLien{"WithADotFolder", "/./doc.trd", false},
    CasSousLien{"AnotherFile", "/copie.trd", true}),
    [](const auto& info) { return std::string(info.param.nom); });
