#include "app/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

// A picture that is missing gives nothing and is looked for again at the next
// call; once loaded it is kept, even if its file goes away.
TEST(PicturesTest, MissingPictureIsTriedAgainThenKept)
{
    const char* nom = "EssaiChargement.bmp";
    ASSERT_EQ(ChargeImage(nom), nullptr);

    // The folder beside the program is one of those searched.
    QDir dossier(QCoreApplication::applicationDirPath());
    const bool creeDossier = !dossier.exists("resources");
    ASSERT_TRUE(dossier.mkpath("resources"));
    const QString chemin = dossier.filePath(QString("resources/") + nom);
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(chemin, "BMP"));

    const QPixmap* charge = ChargeImage(nom);
    QFile::remove(chemin);
    if (creeDossier)
        dossier.rmdir("resources");
    ASSERT_NE(charge, nullptr);
    EXPECT_EQ(charge->size(), QSize(4, 3));
    EXPECT_EQ(ChargeImage(nom), charge);
}
