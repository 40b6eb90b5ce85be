#include "window/CTableauVue.h"

#include "model/CCelNum.h"
#include "model/CTableau.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class CTableauVueTest : public ::testing::Test {
protected:
    CTableauVueTest() : grille(std::make_shared<CTableau>())
    {
        grille->InitTableau(500, 50, 20, 80);
        vue = std::make_unique<CTableauVue>(grille);
        vue->resize(400, 300);
        vue->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(vue.get()));
    }

    static bool Noir(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 64; }
    static bool Blanc(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) > 192; }

    std::shared_ptr<CTableau> grille;
    std::unique_ptr<CTableauVue> vue;
};

TEST_F(CTableauVueTest, ClickSelectsTheCellAndSignalsColumnThenRow)
{
    QSignalSpy spy(vue.get(), &CTableauVue::ClickCell);
    QTest::mouseClick(vue.get(), Qt::LeftButton, Qt::NoModifier, QPoint(170, 45));
    EXPECT_EQ(grille->xCell, 3);
    EXPECT_EQ(grille->yCell, 3);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<qint64>(), 3);
    EXPECT_EQ(spy.at(0).at(1).value<qint64>(), 3);

    grille->Xpos = 45;
    QTest::mouseClick(vue.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 19));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<qint64>(), 2);
    EXPECT_EQ(spy.at(1).at(1).value<qint64>(), 1);
}

TEST_F(CTableauVueTest, PaintShowsBlackGridLinesOnWhiteAndTheFrame)
{
    QTest::mouseClick(vue.get(), Qt::LeftButton, Qt::NoModifier, QPoint(170, 45));
    const QImage image = vue->grab().toImage();
    ASSERT_EQ(image.width(), 400);   // one pixel per device pixel under xvfb
    for (int x : {80, 160, 240, 320})
        EXPECT_TRUE(Noir(image, x, 110)) << x;
    for (int x : {79, 81, 200, 399 - 1})
        EXPECT_TRUE(Blanc(image, x, 110)) << x;
    for (int y : {20, 40, 100, 280})
        EXPECT_TRUE(Noir(image, 200, y)) << y;
    EXPECT_TRUE(Noir(image, 0, 110));     // border
    EXPECT_TRUE(Noir(image, 399, 110));
    EXPECT_TRUE(Noir(image, 200, 299));
    // The frame around C3 (160, 40, 80 x 20) is three pixels thick.
    EXPECT_TRUE(Noir(image, 162, 50));
    EXPECT_TRUE(Blanc(image, 163, 50));
    EXPECT_TRUE(Noir(image, 200, 42));
}

TEST_F(CTableauVueTest, NumberIsDrawnAtTheRightOfItsCell)
{
    auto nombre = std::make_shared<CCelNum>();
    nombre->Constructor();
    nombre->SetValNum(1.5, 0);
    grille->SetData(3, 1, nombre);   // B4: x 80 ... 160, y 60 ... 80
    const QImage image = vue->grab().toImage();
    int gauche = 0, droite = 0;
    for (int y = 62; y < 79; ++y) {
        for (int x = 82; x < 110; ++x)
            gauche += Blanc(image, x, y) ? 0 : 1;
        for (int x = 120; x < 158; ++x)
            droite += Blanc(image, x, y) ? 0 : 1;
    }
    EXPECT_EQ(gauche, 0);
    EXPECT_GT(droite, 10);
}

TEST_F(CTableauVueTest, GridOutlivesTheWidgetWithoutItsHooks)
{
    vue.reset();
    EXPECT_FALSE(grille->Invalider);
    EXPECT_FALSE(grille->ClickCell);
    EXPECT_FALSE(grille->Event_MouseDown(100, 50));
    EXPECT_EQ(grille->xCell, 2);
}

} // namespace
