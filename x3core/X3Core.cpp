/*
 * Implements the 3D value types: setters that store their arguments, and conversions of vectors
 * and colours to four floats for OpenGL. Normalisation works in place and skips a zero or NaN
 * length. Quaternion turns are built from an axis and an angle and composed on the right.
 */
#include "x3core/X3Core.h"

#include <cmath>

namespace X3Core {

namespace {

// Degrees to radians with 15 decimals only, not pi/180 at full precision, so
// the turns match earlier versions to the bit.
constexpr double kDegresEnRadians = 0.017453292519943;

} // namespace

void X3Vector::Constructor(double x, double y, double z)
{
    X = x;
    Y = y;
    Z = z;
}

MemoryBlock X3Vector::GetMemoryBlock() const
{
    // A fourth value of 0 makes glLightfv read the vector as a direction rather than a point: (0,
    // 0, 1) gives {0, 0, 1, 0}.
    return {static_cast<float>(X), static_cast<float>(Y), static_cast<float>(Z), 0.0f};
}

void X3Vector::Normalize()
{
    const double len = std::sqrt(X * X + Y * Y + Z * Z);
    // Also false for a length that is not a number.
    if (len > 0) {
        X /= len;
        Y /= len;
        Z /= len;
    }
}

void X3Color::Constructor(double red, double green, double blue, double alpha)
{
    Red = red;
    Green = green;
    Blue = blue;
    Alpha = alpha;
}

MemoryBlock X3Color::GetMemoryBlock() const
{
    return {static_cast<float>(Red), static_cast<float>(Green), static_cast<float>(Blue),
            static_cast<float>(Alpha)};
}

void X3Light::Constructor(double x, double y, double z)
{
    Position = X3Vector(x, y, z);
    Ambient = X3Color(0.3, 0.3, 0.3, 1.0);
    Diffuse = X3Color(0.3, 0.3, 0.3, 1.0);
    Specular = X3Color(1.0, 1.0, 1.0, 1.0);
}

void X3Quaternion::Constructor()
{
    // The identity rotation: W = 1 with a zero vector part, so multiplying by it changes nothing.
    Constructor(1.0, 0.0, 0.0, 0.0);
}

void X3Quaternion::Constructor(double w, double x, double y, double z)
{
    W = w;
    X = x;
    Y = y;
    Z = z;
}

void X3Quaternion::Normalize()
{
    const double len = std::sqrt(X * X + Y * Y + Z * Z + W * W);
    if (len > 0) {
        W /= len;
        X /= len;
        Y /= len;
        Z /= len;
    }
}

void X3Quaternion::Multiply(const X3Quaternion& q)
{
    // All four from the old values: q may be this very object.
    const double w = W * q.W - X * q.X - Y * q.Y - Z * q.Z;
    const double x = W * q.X + X * q.W + Y * q.Z - Z * q.Y;
    const double y = W * q.Y - X * q.Z + Y * q.W + Z * q.X;
    const double z = W * q.Z + X * q.Y - Y * q.X + Z * q.W;
    W = w;
    X = x;
    Y = y;
    Z = z;
}

void X3Quaternion::FromEulerRotation(double x, double y, double z, double degrees)
{
    // A turn of θ is the quaternion (cos θ/2, sin θ/2 · axis), so for 180 degrees about X, h ≈
    // π/2, giving W ≈ 0 and X ≈ 1.
    const double h = (degrees * kDegresEnRadians) / 2;
    const double s = std::sin(h);
    X = s * x;
    Y = s * y;
    Z = s * z;
    W = std::cos(h);
}

void X3Quaternion::Pitch(double degrees)
{
    X3Quaternion r;
    r.FromEulerRotation(1, 0, 0, degrees);
    Multiply(r);
    // Renormalising after each product stops rounding from drifting the length over many small
    // turns.
    Normalize();
}

void X3Quaternion::Yaw(double degrees)
{
    X3Quaternion r;
    r.FromEulerRotation(0, 1, 0, degrees);
    Multiply(r);
    Normalize();
}

void X3Quaternion::Roll(double degrees)
{
    X3Quaternion r;
    r.FromEulerRotation(0, 0, 1, degrees);
    Multiply(r);
    Normalize();
}

void X3TriangleNormal(X3Vector& n, const X3Vector& p1, const X3Vector& p2, const X3Vector& p3)
{
    // These are the edges from p1; the cross product below is b × a. For p1 = origin, p2 = (1, 0,
    // 0) and p3 = (0, 1, 0), it gives n = (0, 0, -1).
    const double ax = p2.X - p1.X, ay = p2.Y - p1.Y, az = p2.Z - p1.Z;
    const double bx = p3.X - p1.X, by = p3.Y - p1.Y, bz = p3.Z - p1.Z;
    // Read everything before writing: n may be one of the points.
    const double nx = az * by - ay * bz;
    const double ny = ax * bz - az * bx;
    const double nz = ay * bx - ax * by;
    n.X = nx;
    n.Y = ny;
    n.Z = nz;
}

} // namespace X3Core
