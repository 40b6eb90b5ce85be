// The document window's save commands.
#include "window/Fenetre1.h"

#include "commun/CheminOctets.h"
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/Module1.h"
#include "model/TextesNommes.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Tells the user when the file was not replaced (enregistre false); the
// document then keeps its Modif.
bool Signale(bool enregistre)
{
    if (!enregistre)
        Module1::AfficheErreur(Module1::Erreur04());
    return enregistre;
}

} // namespace

QString Fenetre1::ChoixParDialogue(const QString& titre, const QString& suggestion)
{
    const QFileInfo fichier(suggestion);
    QFileDialog dialogue(nullptr, titre, fichier.isAbsolute() ? fichier.path() : QString(),
                         QStringLiteral("Document (*.trd)"));
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog adds the extension before it asks about replacing a
    // file, so that the question names the file that will be written; a
    // native one asks about the name as typed and has it added afterwards.
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setDefaultSuffix(QString::fromLatin1(Module1::kExtensionDocument).mid(1));
    dialogue.selectFile(fichier.fileName());
    if (dialogue.exec() != QDialog::Accepted)
        return QString();
    return dialogue.selectedFiles().value(0);
}

std::function<QString(const QString& titre, const QString& suggestion)> Fenetre1::ChoixFichierEnregistrer =
    Fenetre1::ChoixParDialogue;

void Fenetre1::Enregistre()
{
    if (myFolderItem.isEmpty()) {
        EnregistreSous();
        return;
    }
    Signale(DocumentFichier::EcrireFichier(CheminOctets::EnOctets(myFolderItem).toStdString(), Tableau(),
                                           &OrigineDocument));
}

// The window takes the chosen file only once the document is in it: after a
// failed save it keeps the file it had, and the next Save does not go to a
// file that holds nothing of the document.
void Fenetre1::EnregistreSous()
{
    const QString extension = QString::fromLatin1(Module1::kExtensionDocument);
    QString titre = windowTitle();
    // Shown at once, and kept even when the user cancels.
    if (titre.right(extension.size()).compare(extension, Qt::CaseInsensitive) != 0) {
        titre += extension;
        setWindowTitle(titre);
    }
    // Beside the document's own file when it has one, so that Return saves
    // it there rather than in the working folder.
    const QString suggestion = myFolderItem.isEmpty() ? titre : QFileInfo(myFolderItem).dir().filePath(titre);
    QString chemin = ChoixFichierEnregistrer(QString::fromStdString(mMenu::mSauvegarderSous()), suggestion);
    if (chemin.isEmpty())
        return;
    // A name that is not UTF-8 reaches the chooser as the user reads it;
    // accepted as it was shown, it names the document's own file.
    if (!myFolderItem.isEmpty() && CheminOctets::Affiche(chemin) == CheminOctets::Affiche(myFolderItem))
        chemin = myFolderItem;
    // The document's own file must still be where it was; another one is
    // where the user just chose.
    DocumentFichier::Origine origine = OrigineDocument;
    if (!Signale(DocumentFichier::EcrireFichierSous(CheminOctets::EnOctets(chemin).toStdString(),
                                                    CheminOctets::EnOctets(myFolderItem).toStdString(), Tableau(),
                                                    origine)))
        return;
    myFolderItem = chemin;
    OrigineDocument = origine;
    setWindowTitle(CheminOctets::NomAffiche(chemin));
}
