#pragma once
// What a 3D window shows the user: the frame its surface painted last, which
// stays on screen until something asks the window for another.
#include "view3d/Surface3D.h"
#include "view3d/WindGraph3D.h"

#include <QImage>
#include <QTest>

#include <cstdint>

// True once the window drew, from the event loop, a frame past the first
// imagesAvant: one it was asked for, not one a reading below drew.
inline bool AttendImage(const WindGraph3D& fenetre, int64_t imagesAvant)
{
    return QTest::qWaitFor([&] { return fenetre.Surface->NbImages() > imagesAvant; }, 3000);
}

// The surface as it paints: a frame still up to date is shown again, not
// drawn anew.
inline QImage ImageMontree(WindGraph3D& fenetre)
{
    return fenetre.Surface->grab().toImage();
}

struct PixelsMontres {
    int64_t blancs = 0;
    int64_t noirs = 0;
    int64_t couleurs = 0;   // neither white nor black: a lit face or a point
};

inline PixelsMontres Compte(const QImage& image)
{
    PixelsMontres p;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245)
                ++p.blancs;
            else if (qRed(c) < 10 && qGreen(c) < 10 && qBlue(c) < 10)
                ++p.noirs;
            else
                ++p.couleurs;
        }
    return p;
}
