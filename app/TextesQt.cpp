/*
 * Installs the program's text and number services, then Qt's French translations and the program's
 * own. The text lookup tries, in order, an installed translation, the platform captions, then the
 * caller's default. Numbers are written with the system locale's decimal mark and without group
 * separators.
 */
#include "app/TextesQt.h"

#include "model/Services.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <map>
#include <string>

namespace {

// The captions the program leaves empty; the platform provides them.
const std::map<std::string, std::string>& TextesPlateforme()
{
    static const std::map<std::string, std::string> textes = {
        {"mMenu.mCellules", "Cellules"},
        {"mMenu.mNouveauPoint", "Nouveau point"},
        {"mMenu.mNouvelleLigne", "Nouvelle ligne"},
        {"mMenu.mNouveauPlan", "Nouveau plan"},
        {"mMenu.mEnX", "Perpendiculaire à X"},
        {"mMenu.mEnY", "Perpendiculaire à Y"},
        {"mMenu.mEnZ", "Perpendiculaire à Z"},
        {"mMenu.mNouveauPave", "Nouveau pavé"},
        {"mMenu.mNouveauCylindre", "Nouveau cylindre"},
        {"mMenu.mGraphique", "Graphique"},
    };
    return textes;
}

std::string ChercheTexte(const std::string& nom, const std::string& defaut, const std::string& argument)
{
    // Whenever an argument is given, the default comes back untranslated and no lookup is made.
    if (!argument.empty())
        return defaut;
    // A translator holds texts under the qualified name; without one, Qt gives
    // the key back.
    const QString traduit = QCoreApplication::translate("Tridalo", nom.c_str());
    // A translation that equals its key cannot be told from a missing one, so it falls through to
    // the platform table.
    if (traduit != QString::fromUtf8(nom.c_str()))
        return traduit.toStdString();
    const auto plateforme = TextesPlateforme().find(nom);
    if (plateforme != TextesPlateforme().end())
        return plateforme->second;
    return defaut;
}

} // namespace

void InstallerTextesQt(QCoreApplication& application)
{
    Services::DefinirTexteLookup(ChercheTexte);

    // The default QLocale follows the system's locale.
    const QLocale locale;
    Services::DefinirMarqueDecimale(locale.decimalPoint().toStdString());
    Services::DefinirNombreEnTexte([](double value) {
        QLocale user;
        user.setNumberOptions(QLocale::OmitGroupSeparator);
        // Shortest form that reads back to the same double; under a French locale 1234.5 gives
        // "1234,5", with no space between thousands.
        return user.toString(value, 'g', QLocale::FloatingPointShortest).toStdString();
    });

    // The interface is French, so Qt's own buttons and dialogs are too.
    auto* qtFrancais = new QTranslator(&application);
    // Each translator is parented to the application, so it is freed with it even when loading
    // fails and it is never installed.
    if (qtFrancais->load(QLocale(QLocale::French), "qtbase", "_",
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtFrancais);

    auto* programme = new QTranslator(&application);
    // Found in a translations folder beside the executable, under a name built from "tridalo" and
    // the locale's languages.
    if (programme->load(locale, "tridalo", "_", QCoreApplication::applicationDirPath() + "/translations"))
        QCoreApplication::installTranslator(programme);
}
