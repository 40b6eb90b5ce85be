#pragma once
#include <array>

// Value types of the 3D view: vector, colour, light and rotation quaternion,
// and the triangle normal. Plain values with no OpenGL, so the shapes can use
// them; the OpenGL functions that take them are in view3d/X3CoreGL.h.
namespace X3Core {

// Four single floats, as glLightfv takes them.
using MemoryBlock = std::array<float, 4>;

class X3Vector {
public:
    X3Vector() = default;
    X3Vector(double x, double y, double z) { Constructor(x, y, z); }

    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    void Constructor(double x, double y, double z);
    // X, Y, Z and 0.
    MemoryBlock GetMemoryBlock() const;
    // Scales to length 1; a zero vector is left as it is.
    void Normalize();
};

// RGBA colour, intensities from 0 to 1.
class X3Color {
public:
    X3Color() = default;
    X3Color(double red, double green, double blue, double alpha) { Constructor(red, green, blue, alpha); }

    double Red = 0.0;
    double Green = 0.0;
    double Blue = 0.0;
    double Alpha = 0.0;

    void Constructor(double red, double green, double blue, double alpha);
    MemoryBlock GetMemoryBlock() const;
};

// A directional light: grey ambient and diffuse, white specular.
class X3Light {
public:
    X3Light() = default;
    X3Light(double x, double y, double z) { Constructor(x, y, z); }

    X3Color Ambient;
    X3Color Diffuse;
    X3Vector Position;
    X3Color Specular;

    void Constructor(double x, double y, double z);
};

// Rotation quaternion, vector part X, Y, Z and scalar part W. A new one is
// the identity.
class X3Quaternion {
public:
    X3Quaternion() { Constructor(); }
    // The scalar part comes first.
    X3Quaternion(double w, double x, double y, double z) { Constructor(w, x, y, z); }

    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
    double W = 1.0;

    void Constructor();
    void Constructor(double w, double x, double y, double z);
    // Scales to length 1; a zero quaternion is left as it is.
    void Normalize();
    // this = this x q (Hamilton product): q acts first, in the frame this has turned.
    void Multiply(const X3Quaternion& q);
    // Overwrites this with the turn of degrees about the axis (x, y, z),
    // which is taken as given, not normalised.
    void FromEulerRotation(double x, double y, double z, double degrees);
    // Turns about this orientation's own X, Y or Z axis.
    void Pitch(double degrees);
    void Yaw(double degrees);
    void Roll(double degrees);
};

// n = (p3 - p1) x (p2 - p1), not normalised: for p1, p2, p3 counter-clockwise
// as seen by the viewer, n points away from the viewer.
void X3TriangleNormal(X3Vector& n, const X3Vector& p1, const X3Vector& p2, const X3Vector& p3);

} // namespace X3Core
