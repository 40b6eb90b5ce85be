/*
 * Loads named picture files from a list of folders and keeps each one that loads in a cache keyed
 * by file name, so later calls return the same pixmap pointer. A file found nowhere gives nullptr
 * and is not cached, so it is searched for again on every call. Each named accessor wraps one
 * file.
 */
#include "app/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <map>
#include <string>

namespace {

// Where the pictures may lie: beside the program, in the installed share
// folder, or in the source tree the program was built from.
QStringList DossiersImages()
{
    QStringList dossiers;
    // The program's folder needs an application object, so before one exists only the two built-in
    // paths are searched.
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        dossiers << app + "/resources" << app + "/../share/tridalo/resources";
    }
    // Searched after the program's folders, in this order; the first file that loads wins.
    dossiers << QStringLiteral(TRIDALO_RESOURCES_INSTALL) << QStringLiteral(TRIDALO_RESOURCES_BUILD);
    return dossiers;
}

} // namespace

const QPixmap* ChargeImage(const char* nomFichier)
{
    static std::map<std::string, QPixmap> cache;
    const auto found = cache.find(nomFichier);
    if (found != cache.end())
        return &found->second;
    for (const QString& dossier : DossiersImages()) {
        const QString chemin = QDir(dossier).filePath(QString::fromUtf8(nomFichier));
        if (!QFileInfo::exists(chemin))
            continue;
        QPixmap image(chemin);
        if (!image.isNull())
            return &cache.emplace(nomFichier, image).first->second;
    }
    return nullptr;
}

const QPixmap* FlecheB() { return ChargeImage("FlecheB.bmp"); }
const QPixmap* FlecheD() { return ChargeImage("FlecheD.bmp"); }
const QPixmap* FlecheG() { return ChargeImage("FlecheG.bmp"); }
const QPixmap* FlecheH() { return ChargeImage("FlecheH.bmp"); }
const QPixmap* Loupe() { return ChargeImage("Loupe.bmp"); }
const QPixmap* Loupe1() { return ChargeImage("Loupe1.bmp"); }
const QPixmap* RotationX() { return ChargeImage("RotationX.bmp"); }
const QPixmap* RotationX1() { return ChargeImage("RotationX1.bmp"); }
const QPixmap* RotationY() { return ChargeImage("RotationY.bmp"); }
const QPixmap* RotationY1() { return ChargeImage("RotationY1.bmp"); }
