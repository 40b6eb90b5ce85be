#pragma once
// Two pictures compared whole. GoogleTest prints a QImage as its bytes in
// memory, which tell a person nothing: a difference is told by the sizes,
// the pixels that differ and where both pictures were written to be seen.
#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

inline std::string TailleDe(const QImage& image)
{
    return image.isNull() ? "no picture" : std::to_string(image.width()) + "x" + std::to_string(image.height());
}

// Writes image as PNG beside the others of this test, in a folder of the
// test's temporary folder that stays once the test ends; its path, or why
// it could not be written.
inline std::string EcritImage(const QImage& image, const char* nom)
{
    static std::string dossier = [] {
        std::string modele = ::testing::TempDir() + "tridalo-images-XXXXXX";
        return ::mkdtemp(modele.data()) ? modele : std::string();
    }();
    if (dossier.empty())
        return "(no folder to write it in)";
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string fichier = test ? std::string(test->test_suite_name()) + "." + test->name() + "-" : "";
    for (char& c : fichier)
        if (c == '/')
            c = '_';
    const std::string chemin = dossier + "/" + fichier + nom + ".png";
    if (image.isNull())
        return "(no picture to write)";
    return image.save(QString::fromStdString(chemin), "PNG") ? chemin : "(" + chemin + " could not be written)";
}

inline ::testing::AssertionResult ImagesEgales(const QImage& montre, const QImage& attendu)
{
    if (montre == attendu)
        return ::testing::AssertionSuccess();
    auto echec = ::testing::AssertionFailure();
    echec << "shown " << TailleDe(montre) << ", expected " << TailleDe(attendu);
    if (!montre.isNull() && montre.size() == attendu.size()) {
        const QImage a = montre.convertToFormat(QImage::Format_ARGB32);
        const QImage b = attendu.convertToFormat(QImage::Format_ARGB32);
        int64_t differents = 0;
        int premierX = -1, premierY = -1;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && differents++ == 0) {
                    premierX = x;
                    premierY = y;
                }
        echec << "; " << differents << " of " << int64_t(a.width()) * a.height() << " pixels differ";
        if (differents > 0)
            echec << ", the first at (" << premierX << ", " << premierY << "): shown "
                  << QColor(a.pixel(premierX, premierY)).name(QColor::HexArgb).toStdString() << ", expected "
                  << QColor(b.pixel(premierX, premierY)).name(QColor::HexArgb).toStdString();
        else
            echec << " (the pictures differ in format only: " << montre.format() << " and " << attendu.format()
                  << ")";
    }
    echec << "\n  shown:    " << EcritImage(montre, "montre") << "\n  expected: " << EcritImage(attendu, "attendu");
    return echec;
}
