#include "commun/Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <map>
#include <string>

namespace {

// The pictures travel beside the program: in a "resources" folder next to it
// in the build tree, under share/tridalo once installed. Both are found from
// the program's own folder, so an installed copy may be moved and never reads
// the tree it was built from.
QStringList DossiersImages()
{
    const QString programme = QCoreApplication::applicationDirPath();
    return {programme + "/resources", programme + "/../share/tridalo/resources"};
}

} // namespace

const QPixmap* ChargeImage(const char* nomFichier)
{
    static std::map<std::string, QPixmap> cache;
    const auto found = cache.find(nomFichier);
    if (found != cache.end())
        return &found->second;
    // A QPixmap may only be made inside a GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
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

const QPixmap* ImageErreur() { return ChargeImage("erreur.png"); }
const QPixmap* FlecheB() { return ChargeImage("FlecheB.bmp"); }
const QPixmap* FlecheD() { return ChargeImage("FlecheD.bmp"); }
const QPixmap* FlecheG() { return ChargeImage("FlecheG.bmp"); }
const QPixmap* FlecheH() { return ChargeImage("FlecheH.bmp"); }
const QPixmap* IconeValidation() { return ChargeImage("IconeValidation.bmp"); }
const QPixmap* Loupe() { return ChargeImage("Loupe.bmp"); }
const QPixmap* Loupe1() { return ChargeImage("Loupe1.bmp"); }
const QPixmap* RotationX() { return ChargeImage("RotationX.bmp"); }
const QPixmap* RotationX1() { return ChargeImage("RotationX1.bmp"); }
const QPixmap* RotationY() { return ChargeImage("RotationY.bmp"); }
const QPixmap* RotationY1() { return ChargeImage("RotationY1.bmp"); }
const QPixmap* IconeApplication128x128() { return ChargeImage("IconeApplication 128x128.png"); }
