#pragma once
#include <cstdint>

// Where the three kinds of window open: the document windows, the 3D windows
// and the characteristics window, each by its outer frame. Every window of a
// kind opens where the one closed last was; the preferences file keeps them
// between runs. Until that file is read these are its defaults.
struct Geometrie {
    int64_t FenetreLeft = 20;
    int64_t FenetreTop = 60;
    int64_t FenetreHeight = 418;
    int64_t FenetreWidth = 418;
    int64_t GraphLeft = 80;
    int64_t GraphTop = 60;
    int64_t GraphHeight = 380;
    int64_t GraphWidth = 459;
    int64_t CaractLeft = 440;
    int64_t CaractTop = 60;
    int64_t CaractHeight = 418;
    int64_t CaractWidth = 360;

    bool operator==(const Geometrie& autre) const;
    bool operator!=(const Geometrie& autre) const { return !(*this == autre); }
};

// The application's values, the one place every window reads and stores.
Geometrie& Geometries();
