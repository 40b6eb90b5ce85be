// The document window's save commands.
#include "window/Fenetre1.h"

#include "commun/CheminOctets.h"
#include "model/CheminResolu.h"
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/Module1.h"
#include "model/TextesNommes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// False, with the user told, when the file was not replaced; the document
// then keeps its Modif.
bool Ecrit(CTableau& tableau, const QString& chemin, DocumentFichier::Origine& origine)
{
    if (DocumentFichier::EcrireFichier(CheminOctets::EnOctets(chemin).toStdString(), tableau, &origine))
        return true;
    Module1::AfficheErreur(Module1::Erreur04());
    return false;
}

// The path without the "//" and "/./" that change nothing of where it leads.
QByteArray SansRedites(const QByteArray& chemin)
{
    QByteArray propre = chemin.startsWith('/') ? "/" : "";
    for (const QByteArray& composant : chemin.split('/')) {
        if (composant.isEmpty() || composant == ".")
            continue;
        if (!propre.isEmpty() && !propre.endsWith('/'))
            propre += '/';
        propre += composant;
    }
    return propre;
}

// The same folder and name, both found now.
bool MemeLieu(const CheminResolu::Emplacement& un, const CheminResolu::Emplacement& autre)
{
    return un.Connu() && (un.MemeChemin(autre) || (un.MemeDossier(autre) && un.Nom == autre.Nom));
}

// The document's own file, however chemin spells it: the same spelling, or
// the folder and name it leads to now are those the document's path led to,
// or those the document's path leads to now. A save there must then pass the
// checks of a save to the document's path.
bool EstLeDocument(const QString& chemin, const QString& document, const CheminResolu::Emplacement& lieu)
{
    if (document.isEmpty())
        return false;
    const QByteArray octets = CheminOctets::EnOctets(chemin);
    if (SansRedites(octets) == SansRedites(CheminOctets::EnOctets(document)))
        return true;
    const CheminResolu::Emplacement ici = CheminResolu(octets.toStdString()).Lieu();
    if (lieu.Connu() && ici.MemeChemin(lieu))
        return true;
    // Someone who put his link in the place of the document's folder, or of
    // the document, must not get it through a spelling that reaches the link
    // another way ("p.old/../p", a link of the user's own): Save would refuse.
    return MemeLieu(ici, CheminResolu(CheminOctets::EnOctets(document).toStdString()).Lieu());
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
    Ecrit(Tableau(), myFolderItem, OrigineDocument);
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
    DocumentFichier::Origine origine = EstLeDocument(chemin, myFolderItem, OrigineDocument.lieu)
        ? OrigineDocument
        : DocumentFichier::Origine();
    if (!Ecrit(Tableau(), chemin, origine))
        return;
    myFolderItem = chemin;
    OrigineDocument = origine;
    setWindowTitle(CheminOctets::NomAffiche(chemin));
}
