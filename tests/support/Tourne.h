#pragma once
#include "x3core/X3Core.h"

#include <array>

// q v q*, the rotation a unit quaternion stands for.
inline std::array<double, 3> Tourne(const X3Core::X3Quaternion& q, const std::array<double, 3>& v)
{
    X3Core::X3Quaternion p(0, v[0], v[1], v[2]);
    X3Core::X3Quaternion r = q;
    r.Multiply(p);
    r.Multiply(X3Core::X3Quaternion(q.W, -q.X, -q.Y, -q.Z));
    return {r.X, r.Y, r.Z};
}
