#pragma once

// Bounding values of the scene, widened by each shape's ScanMinMax.
struct ValeursMinMax {
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    double zMin = 0.0;
    double zMax = 0.0;
};
