#include "commun/Pictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

// Every picture is found beside the program by its exact file name, at the
// size its control draws it, and loaded once: a second call gives the same
// object.
struct PictureCase {
    const char* nom;
    const QPixmap* (*accesseur)();
    QSize taille;
};

class PictureAccessorTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureAccessorTest, FoundAtItsSizeAndLoadedOnce)
{
    const PictureCase& c = GetParam();
    const QPixmap* image = c.accesseur();
    ASSERT_NE(image, nullptr) << c.nom;
    EXPECT_EQ(image->size(), c.taille) << c.nom;
    EXPECT_EQ(c.accesseur(), image) << c.nom;
}

INSTANTIATE_TEST_SUITE_P(Accesseurs, PictureAccessorTest, ::testing::Values(
    PictureCase{"ImageErreur", ImageErreur, QSize(80, 80)},
    PictureCase{"FlecheB", FlecheB, QSize(22, 22)},
    PictureCase{"FlecheD", FlecheD, QSize(22, 22)},
    PictureCase{"FlecheG", FlecheG, QSize(22, 22)},
    PictureCase{"FlecheH", FlecheH, QSize(22, 22)},
    PictureCase{"IconeValidation", IconeValidation, QSize(20, 20)},
    PictureCase{"Loupe", Loupe, QSize(20, 20)},
    PictureCase{"Loupe1", Loupe1, QSize(20, 20)},
    PictureCase{"RotationX", RotationX, QSize(20, 20)},
    PictureCase{"RotationX1", RotationX1, QSize(20, 20)},
    PictureCase{"RotationY", RotationY, QSize(20, 20)},
    PictureCase{"RotationY1", RotationY1, QSize(20, 20)},
    PictureCase{"IconeApplication128x128", IconeApplication128x128, QSize(128, 128)}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.nom); });

// The error sign is drawn over its window's background: its corners must let
// that background through.
TEST(PicturesTest, ErrorSignIsTransparentAroundTheSign)
{
    const QPixmap* image = ImageErreur();
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->hasAlphaChannel());
    EXPECT_EQ(image->toImage().pixelColor(0, 0).alpha(), 0);
}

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
