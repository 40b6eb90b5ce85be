/*
 * Tests that the program's named texts keep their French defaults with no translator, take another
 * language from an installed translator, and that number formatting follows the default locale.
 * Each test first calls InstallerTextesQt on the running application.
 */
#include "app/TextesQt.h"
#include "model/Services.h"
#include "model/TextesNommes.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// A translator of another language that knows one text of the program.
class TraducteurAnglais : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Answers only the "Tridalo" context with the source "mMenu.mFichier"; any other text gets
        // an empty result, so it keeps its French default.
        if (QByteArray(context) == "Tridalo" && QByteArray(source) == "mMenu.mFichier")
            return "File";
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(TextesQtTest, FrenchDefaultsStandWithoutATranslation)
{
    InstallerTextesQt(*QCoreApplication::instance());
    EXPECT_EQ(mMenu::mFichier(), "Fichier");
    EXPECT_EQ(TextFenetre::HauteurRangees(), "Hauteur des rangées");
    // The captions the program leaves empty come from the platform's own texts.
    EXPECT_EQ(mMenu::mCellules(), "Cellules");
}

TEST(TextesQtTest, AnInstalledTranslatorSuppliesAnotherLanguage)
{
    InstallerTextesQt(*QCoreApplication::instance());
    TraducteurAnglais traducteur;
    QCoreApplication::installTranslator(&traducteur);
    EXPECT_EQ(mMenu::mFichier(), "File");
    EXPECT_EQ(mMenu::mOuvrir(), "Ouvrir...");
    EXPECT_EQ(mMenu::mFichier("x"), "Fichier");
    QCoreApplication::removeTranslator(&traducteur);
    EXPECT_EQ(mMenu::mFichier(), "Fichier");
}

TEST(TextesQtTest, NumbersFollowTheUserLocale)
{
    // Kept so the default locale is restored at the end and later tests do not run under French.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Called again after each change of default locale, so the decimal mark checked next comes
    // from that locale.
    InstallerTextesQt(*QCoreApplication::instance());
    EXPECT_EQ(Services::MarqueDecimale(), ",");
    EXPECT_EQ(Services::NombreEnTexte(0.98), "0,98");
    QLocale::setDefault(QLocale::c());
    InstallerTextesQt(*QCoreApplication::instance());
    EXPECT_EQ(Services::MarqueDecimale(), ".");
    EXPECT_EQ(Services::NombreEnTexte(0.72), "0.72");
    QLocale::setDefault(before);
}
