/*
 * Checks that GraphicsQPainter, built on a QPainter, puts lines, filled ovals, rectangle outlines
 * and text on the pixels its callers expect. Lines cover both end points, an outline of any pen
 * width stays inside its box, text sits on its baseline, and TextHeight spans a line's ink. Each
 * test draws through the fixture's painter, calls Fin to end painting, and then samples the image
 * with the Noir and Blanc thresholds.
 */
#include "window/GraphicsQPainter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Paints on a white 120 x 120 image with a black one-pixel pen, as the grid does.
class GraphicsQPainterTest : public ::testing::Test {
protected:
    GraphicsQPainterTest() : image(120, 120, QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.setPen(QPen(Qt::black, 1));
    }

    // Painting must end before the image is read, because QPainter::end completes the drawing and
    // releases the device; each test calls this once, before sampling.
    QImage Fin()
    {
        painter.end();
        return image;
    }

    // Gray below 64 counts as ink and above 192 as background, so antialiased pixels in between
    // pass neither check and are left unjudged.
    static bool Noir(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 64; }
    static bool Blanc(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) > 192; }

    QImage image;
    QPainter painter;
};

TEST_F(GraphicsQPainterTest, LineCoversItsPixelsOnly)
{
    GraphicsQPainter g(painter);
    g.DrawLine(10, 5, 10, 50);
    g.DrawLine(0, 60, 119, 60);
    const QImage result = Fin();
    EXPECT_TRUE(Noir(result, 10, 5));
    EXPECT_TRUE(Noir(result, 10, 30));
    EXPECT_TRUE(Noir(result, 10, 50));
    EXPECT_TRUE(Blanc(result, 9, 30));
    EXPECT_TRUE(Blanc(result, 11, 30));
    EXPECT_TRUE(Blanc(result, 10, 52));
    EXPECT_TRUE(Noir(result, 0, 60));
    EXPECT_TRUE(Noir(result, 119, 60));
    EXPECT_TRUE(Blanc(result, 50, 59));
    EXPECT_TRUE(Blanc(result, 50, 61));
}

TEST_F(GraphicsQPainterTest, FilledOvalTakesThePenColourWithinItsBox)
{
    painter.setPen(QPen(Qt::red, 1));
    GraphicsQPainter g(painter);
    g.FillOval(40, 40, 20, 20);
    const QImage result = Fin();
    EXPECT_EQ(result.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(41, 50), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(58, 50), QColor(Qt::red));
    // (41, 41) is inside the 40..59 box, but about 12.7 pixels from the centre (50, 50), outside
    // the radius of 10.
    EXPECT_TRUE(Blanc(result, 41, 41));   // corner of the box, outside the circle
    EXPECT_TRUE(Blanc(result, 38, 50));
    EXPECT_TRUE(Blanc(result, 61, 50));
}

TEST_F(GraphicsQPainterTest, RectangleOutlineStaysInsideItsBoxWhateverThePen)
{
    GraphicsQPainter g(painter);
    g.DrawRect(10, 10, 30, 20);   // pixels 10 ... 39 by 10 ... 29
    g.SetPenSize(3);
    g.DrawRect(60, 10, 30, 20);   // pixels 60 ... 89, a frame three pixels thick
    const QImage result = Fin();
    EXPECT_TRUE(Noir(result, 10, 20));
    EXPECT_TRUE(Noir(result, 39, 20));
    EXPECT_TRUE(Blanc(result, 40, 20));
    EXPECT_TRUE(Noir(result, 25, 29));
    EXPECT_TRUE(Blanc(result, 25, 30));
    EXPECT_TRUE(Blanc(result, 25, 20));   // outline only

    // With pen size 3, the frame covers 60..62 and 87..89, and 64 and 85 stay white, so a thicker
    // pen grows the frame inward and never past 59 or 90.
    for (int x : {60, 61, 62, 87, 88, 89})
        EXPECT_TRUE(Noir(result, x, 20)) << x;
    for (int x : {59, 64, 85, 90})
        EXPECT_TRUE(Blanc(result, x, 20)) << x;
    EXPECT_TRUE(Noir(result, 75, 27));
    EXPECT_TRUE(Noir(result, 75, 29));
    EXPECT_TRUE(Blanc(result, 75, 30));
}

TEST_F(GraphicsQPainterTest, TextStandsOnItsBaselineAndHasAWidth)
{
    GraphicsQPainter g(painter);
    EXPECT_GT(g.StringWidth("-1234,500"), 10.0);
    EXPECT_GT(g.StringWidth("-1234,500"), g.StringWidth("1"));
    EXPECT_EQ(g.StringWidth(""), 0.0);
    g.DrawString("HHHH", 20, 80);
    const QImage result = Fin();
    int dessus = 0, dessous = 0;
    // Every non-white pixel from row 60 down is counted as on or above the baseline (y <= 80) or
    // below it; capitals have no descender, so none may fall below.
    for (int y = 60; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (!Blanc(result, x, y))
                (y <= 80 ? dessus : dessous) += 1;
    EXPECT_GT(dessus, 20);   // capitals sit above the baseline
    EXPECT_EQ(dessous, 0);
}

TEST_F(GraphicsQPainterTest, TextHeightHoldsTheInkOfALine)
{
    GraphicsQPainter g(painter);
    const double hauteur = g.TextHeight();
    g.DrawString("Hg", 20, 80);
    const QImage result = Fin();
    int haut = 120, bas = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            if (!Blanc(result, x, y)) {
                haut = std::min(haut, y);
                bas = std::max(bas, y);
            }
    ASSERT_GE(bas, haut);
    // The ink of "Hg" runs from the cap top to the descender. TextHeight must exceed 60% of it and
    // may fall short of it by at most two pixels of antialiased edge.
    EXPECT_GT(hauteur, 0.6 * (bas - haut + 1));   // a line height, not a fraction of one
    EXPECT_LE(bas - haut + 1, hauteur + 2);   // antialiased edges
}

} // namespace
