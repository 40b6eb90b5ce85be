#pragma once
#include <QPixmap>

// The project's pictures, loaded by file name from the resources folder at
// first use and kept. A picture that fails to load gives null and is tried
// again at the next call.
const QPixmap* ChargeImage(const char* nomFichier);

const QPixmap* ImageErreur();
const QPixmap* FlecheB();
const QPixmap* FlecheD();
const QPixmap* FlecheG();
const QPixmap* FlecheH();
const QPixmap* IconeValidation();
const QPixmap* Loupe();
const QPixmap* Loupe1();
const QPixmap* RotationX();
const QPixmap* RotationX1();
const QPixmap* RotationY();
const QPixmap* RotationY1();
const QPixmap* IconeApplication128x128();
