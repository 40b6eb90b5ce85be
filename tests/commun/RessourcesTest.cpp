// The desktop entry and the document type are read by the desktop, not by the
// program: a fault in them shows nowhere but in a missing menu entry or file
// association. The desktop's own checkers must accept them.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Sortie {
    int code = -1;
    QString texte;
};

Sortie Lance(const QString& programme, const QStringList& arguments)
{
    QProcess processus;
    processus.setProcessChannelMode(QProcess::MergedChannels);
    processus.start(programme, arguments);
    Sortie sortie;
    if (!processus.waitForStarted() || !processus.waitForFinished())
        return sortie;
    sortie.code = processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1;
    sortie.texte = QString::fromUtf8(processus.readAll());
    return sortie;
}

QString Ressource(const char* nom) { return QStringLiteral(TRIDALO_SOURCE_DIR "/resources/") + nom; }

} // namespace

// Hints and warnings too: the validator prints nothing for a clean entry.
TEST(RessourcesTest, DesktopEntryPassesTheValidator)
{
    const Sortie sortie = Lance("desktop-file-validate", {Ressource("tridalo.desktop")});
    EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    EXPECT_TRUE(sortie.texte.isEmpty()) << sortie.texte.toStdString();
}

TEST(RessourcesTest, DocumentTypeIsWellFormedXml)
{
    const Sortie sortie = Lance("xmllint", {"--noout", Ressource("tridalo-document.xml")});
    EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    EXPECT_TRUE(sortie.texte.isEmpty()) << sortie.texte.toStdString();
}

// The MIME database skips a package whose root is not mime-info in the
// freedesktop namespace.
TEST(RessourcesTest, DocumentTypeRootIsSharedMimeInfo)
{
    const Sortie sortie = Lance("xmllint", {"--xpath",
        "count(/*[local-name()='mime-info' and namespace-uri()='http://www.freedesktop.org/standards/shared-mime-info'])",
        Ressource("tridalo-document.xml")});
    EXPECT_EQ(sortie.code, 0) << sortie.texte.toStdString();
    EXPECT_EQ(sortie.texte.trimmed(), "1");
}
