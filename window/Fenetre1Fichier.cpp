// The document window's save commands.
#include "window/Fenetre1.h"

#include "commun/CheminOctets.h"
#include "model/CTableau.h"
#include "model/DocumentFichier.h"
#include "model/Module1.h"
#include "model/TextesNommes.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

QString ChoixParDialogue(const QString& titre, const QString& suggestion)
{
    return QFileDialog::getSaveFileName(nullptr, titre, suggestion, QStringLiteral("Document (*.trd)"));
}

// False, with the user told, when the file was not replaced; the document
// then keeps its Modif.
bool Ecrit(CTableau& tableau, const QString& chemin)
{
    if (DocumentFichier::EcrireFichier(CheminOctets::EnOctets(chemin).toStdString(), tableau))
        return true;
    Module1::AfficheErreur(Module1::Erreur04());
    return false;
}

} // namespace

std::function<QString(const QString& titre, const QString& suggestion)> Fenetre1::ChoixFichierEnregistrer =
    ChoixParDialogue;

void Fenetre1::Enregistre()
{
    if (myFolderItem.isEmpty()) {
        EnregistreSous();
        return;
    }
    Ecrit(Tableau(), myFolderItem);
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
    const QString chemin = ChoixFichierEnregistrer(QString::fromStdString(mMenu::mSauvegarderSous()), titre);
    if (chemin.isEmpty())
        return;
    if (!Ecrit(Tableau(), chemin))
        return;
    myFolderItem = chemin;
    setWindowTitle(QFileInfo(chemin).fileName());
}
