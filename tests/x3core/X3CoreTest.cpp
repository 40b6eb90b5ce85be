/*
 * Checks the X3Core maths types against worked values: quaternion construction and reset, the
 * Hamilton product with the receiver on the left, turns given in degrees through a 15-decimal
 * degrees-to-radians factor, normalisation, triangle normals, the four-float memory blocks and a
 * light's fixed colours. Quaternion results go through ExpectQuaternion. Tourne shows where a
 * turned quaternion sends a vector. The parameterised suites take each test's name from its case's
 * name field.
 */
#include "x3core/X3Core.h"
#include "tests/support/Tourne.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using X3Core::X3Color;
using X3Core::X3Light;
using X3Core::X3Quaternion;
using X3Core::X3Vector;

namespace {

// The 15-decimal degrees-to-radians factor the turns use.
constexpr double kFacteur = 0.017453292519943;

// With the default tol of 0, EXPECT_NEAR demands exact equality, so callers pass a tolerance only
// where values come from sin, cos or sqrt.
void ExpectQuaternion(const X3Quaternion& q, double w, double x, double y, double z, double tol = 0)
{
    EXPECT_NEAR(q.W, w, tol);
    EXPECT_NEAR(q.X, x, tol);
    EXPECT_NEAR(q.Y, y, tol);
    EXPECT_NEAR(q.Z, z, tol);
}


} // namespace

TEST(X3QuaternionTest, NewIsIdentityAndScalarComesFirst)
{
    ExpectQuaternion(X3Quaternion(), 1, 0, 0, 0);
    // The constructor takes W first, then X, Y, Z.
    ExpectQuaternion(X3Quaternion(4, 1, 2, 3), 4, 1, 2, 3);
    X3Quaternion q(4, 1, 2, 3);
    // Constructor() resets an existing quaternion to the identity and drops its old values.
    q.Constructor();
    ExpectQuaternion(q, 1, 0, 0, 0);
}

struct ProduitCase {
    const char* name;
    X3Quaternion a, b, expected;
};
class MultiplyTest : public ::testing::TestWithParam<ProduitCase> {};

TEST_P(MultiplyTest, HamiltonProductReceiverOnTheLeft)
{
    const ProduitCase& c = GetParam();
    X3Quaternion a = c.a;
    const X3Quaternion b = c.b;
    a.Multiply(b);
    ExpectQuaternion(a, c.expected.W, c.expected.X, c.expected.Y, c.expected.Z);
    ExpectQuaternion(b, c.b.W, c.b.X, c.b.Y, c.b.Z);   // argument untouched
}

// Worked General case, (1,2,3,4)(5,6,7,8): W = 5-12-21-32 = -60, X = 6+10+24-28 = 12, Y =
// 7-16+15+24 = 30, Z = 8+14-18+20 = 24. IJ giving K but JI giving -K shows that the order matters.
INSTANTIATE_TEST_SUITE_P(
    Products, MultiplyTest,
    ::testing::Values(
        ProduitCase{"IdentityLeft", X3Quaternion(), X3Quaternion(0.5, 0.1, -0.2, 0.3), X3Quaternion(0.5, 0.1, -0.2, 0.3)},
        ProduitCase{"IdentityRight", X3Quaternion(0.5, 0.1, -0.2, 0.3), X3Quaternion(), X3Quaternion(0.5, 0.1, -0.2, 0.3)},
        ProduitCase{"IJ", X3Quaternion(0, 1, 0, 0), X3Quaternion(0, 0, 1, 0), X3Quaternion(0, 0, 0, 1)},
        ProduitCase{"JI", X3Quaternion(0, 0, 1, 0), X3Quaternion(0, 1, 0, 0), X3Quaternion(0, 0, 0, -1)},
        ProduitCase{"JK", X3Quaternion(0, 0, 1, 0), X3Quaternion(0, 0, 0, 1), X3Quaternion(0, 1, 0, 0)},
        ProduitCase{"KI", X3Quaternion(0, 0, 0, 1), X3Quaternion(0, 1, 0, 0), X3Quaternion(0, 0, 1, 0)},
        ProduitCase{"II", X3Quaternion(0, 1, 0, 0), X3Quaternion(0, 1, 0, 0), X3Quaternion(-1, 0, 0, 0)},
        ProduitCase{"General", X3Quaternion(1, 2, 3, 4), X3Quaternion(5, 6, 7, 8), X3Quaternion(-60, 12, 30, 24)}),
    [](const auto& info) { return info.param.name; });

TEST(X3QuaternionTest, MultiplyBySelfUsesOldValues)
{
    X3Quaternion q(1, 2, 3, 4);
    // Squaring gives W = 1-4-9-16 = -28 and a vector part of 2·1 times the old one, so 4, 6, 8. If
    // Multiply wrote W before reading it back, these would come out wrong.
    q.Multiply(q);
    ExpectQuaternion(q, 1 - 4 - 9 - 16, 4, 6, 8);
}

TEST(X3QuaternionTest, PitchNinetyUsesFifteenDecimalFactor)
{
    X3Quaternion q;
    q.Pitch(90);
    // Pitch turns about X, so a 90-degree turn has a half angle near 45 degrees, with W and X both
    // near √½.
    EXPECT_NEAR(q.X, 0.70710678, 5e-9);
    EXPECT_NEAR(q.W, 0.70710678, 5e-9);
    EXPECT_EQ(q.Y, 0);
    EXPECT_EQ(q.Z, 0);
    // The short factor makes the half angle a little under 45 degrees.
    EXPECT_NEAR(q.W - q.X, 1.9e-14, 0.2e-14);
}

TEST(X3QuaternionTest, FromEulerRotationHalfTurnLeavesTinyW)
{
    X3Quaternion q(0.3, 0.4, 0.5, 0.6);
    // The axis comes first and the angle last, and the earlier 0.3 to 0.6 values are replaced
    // outright.
    q.FromEulerRotation(0, 1, 0, 180);
    EXPECT_EQ(q.X, 0);
    EXPECT_EQ(q.Y, std::sin(180 * kFacteur / 2));
    EXPECT_NEAR(q.Y, 1, 1e-15);
    EXPECT_EQ(q.Z, 0);
    EXPECT_EQ(q.W, std::cos(180 * kFacteur / 2));
    EXPECT_NEAR(q.W, 2.65e-14, 0.01e-14);
}

TEST(X3QuaternionTest, FromEulerRotationKeepsAxisUnnormalised)
{
    X3Quaternion q;
    // The axis (0,0,2) is not made unit length, so Z comes out as 2·sin(about 30°), near 1, and
    // the quaternion is not unit length.
    q.FromEulerRotation(0, 0, 2, 60);
    EXPECT_DOUBLE_EQ(q.Z, 2 * std::sin(60 * kFacteur / 2));
    EXPECT_DOUBLE_EQ(q.W, std::cos(60 * kFacteur / 2));
}

TEST(X3QuaternionTest, YawAndRollTurnAboutTheirAxes)
{
    X3Quaternion yaw;
    yaw.Yaw(90);
    // Yaw turns about Y and Roll about Z. A negative angle gives a negative component, and the
    // 1e-12 tolerance absorbs the short factor.
    ExpectQuaternion(yaw, std::sqrt(0.5), 0, std::sqrt(0.5), 0, 1e-12);
    X3Quaternion roll;
    roll.Roll(-90);
    ExpectQuaternion(roll, std::sqrt(0.5), 0, 0, -std::sqrt(0.5), 1e-12);
}

TEST(X3QuaternionTest, TurnsDoNotCommute)
{
    X3Quaternion a, b;
    a.Pitch(10);
    a.Yaw(10);
    b.Yaw(10);
    b.Pitch(10);
    // Pitch then yaw and yaw then pitch must differ in Z by more than 1e-3.
    EXPECT_GT(std::fabs(a.Z - b.Z), 1e-3);
    // A later turn is about the axis as already turned: pitch 90 brings the
    // own Y axis onto the scene's Z axis, so a yaw then turns X towards Y.
    X3Quaternion c;
    c.Pitch(90);
    c.Yaw(90);
    const auto x = Tourne(c, {1, 0, 0});
    EXPECT_NEAR(x[0], 0, 1e-9);
    EXPECT_NEAR(x[1], 1, 1e-9);
    EXPECT_NEAR(x[2], 0, 1e-9);
}

TEST(X3QuaternionTest, TurnsStayUnitLength)
{
    X3Quaternion q;
    // 2000 compounded turns in all.
    for (int i = 0; i < 1000; ++i) {
        q.Pitch(7);
        q.Yaw(-13);
    }
    // The squared length must still be within 1e-12 of 1 after every turn has been compounded.
    EXPECT_NEAR(q.W * q.W + q.X * q.X + q.Y * q.Y + q.Z * q.Z, 1, 1e-12);
}

TEST(X3NormalizeTest, VectorAndQuaternion)
{
    X3Vector v(3, 0, 4);
    v.Normalize();
    EXPECT_DOUBLE_EQ(v.X, 0.6);
    EXPECT_EQ(v.Y, 0);
    EXPECT_DOUBLE_EQ(v.Z, 0.8);

    X3Vector zero;
    // A zero vector stays zero rather than being divided by its zero length.
    zero.Normalize();
    EXPECT_EQ(zero.X, 0);
    EXPECT_EQ(zero.Y, 0);
    EXPECT_EQ(zero.Z, 0);

    X3Quaternion q(0, 0, 0, 0);
    q.Normalize();
    ExpectQuaternion(q, 0, 0, 0, 0);

    X3Quaternion r(2, 0, 0, 0);
    r.Normalize();
    ExpectQuaternion(r, 1, 0, 0, 0);
    // (1,1,1,1) has length 2, so each component becomes 0.5.
    X3Quaternion s(1, 1, 1, 1);
    s.Normalize();
    ExpectQuaternion(s, 0.5, 0.5, 0.5, 0.5);
}

struct NormaleCase {
    const char* name;
    X3Vector p1, p2, p3, expected;
};
class TriangleNormalTest : public ::testing::TestWithParam<NormaleCase> {};

TEST_P(TriangleNormalTest, PointsAwayFromViewerOfCounterClockwise)
{
    const NormaleCase& c = GetParam();
    // Starting n at 9s proves that every component gets overwritten.
    X3Vector n(9, 9, 9);
    X3Core::X3TriangleNormal(n, c.p1, c.p2, c.p3);
    EXPECT_DOUBLE_EQ(n.X, c.expected.X);
    EXPECT_DOUBLE_EQ(n.Y, c.expected.Y);
    EXPECT_DOUBLE_EQ(n.Z, c.expected.Z);
}

// The result is the negated cross product of p2-p1 and p3-p1, with no normalisation. For
// NotNormalised, (2,0,0)×(0,3,0) = (0,0,6) becomes (0,0,-6). Points on one line give zero.
INSTANTIATE_TEST_SUITE_P(
    Triangles, TriangleNormalTest,
    ::testing::Values(
        NormaleCase{"UnitXY", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        NormaleCase{"Clockwise", {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        NormaleCase{"NotNormalised", {1, 1, 1}, {3, 1, 1}, {1, 4, 1}, {0, 0, -6}},
        NormaleCase{"OnOneLine", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},
        NormaleCase{"YZ", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(X3TriangleNormalTest, ResultMayBeOneOfThePoints)
{
    X3Vector p1(0, 0, 0), p2(1, 0, 0), p3(0, 1, 0);
    // The output aliases p1, so every input must be read before the first write.
    X3Core::X3TriangleNormal(p1, p1, p2, p3);
    EXPECT_EQ(p1.Z, -1);
    EXPECT_EQ(p1.X, 0);
    EXPECT_EQ(p1.Y, 0);
}

TEST(X3MemoryBlockTest, SinglesInOrder)
{
    const X3Core::MemoryBlock vecteur = X3Vector(0, 1000, 1000).GetMemoryBlock();
    // A vector's fourth float is 0. A colour keeps its red, green, blue, alpha order.
    EXPECT_EQ(vecteur, (X3Core::MemoryBlock{0.0f, 1000.0f, 1000.0f, 0.0f}));
    const X3Core::MemoryBlock couleur = X3Color(0.3, 0.3, 0.3, 1.0).GetMemoryBlock();
    EXPECT_EQ(couleur, (X3Core::MemoryBlock{0.3f, 0.3f, 0.3f, 1.0f}));
    const X3Core::MemoryBlock ordre = X3Color(0.1, 0.2, 0.4, 0.8).GetMemoryBlock();
    EXPECT_EQ(ordre, (X3Core::MemoryBlock{0.1f, 0.2f, 0.4f, 0.8f}));
    static_assert(sizeof(X3Core::MemoryBlock) == 16);
}

TEST(X3LightTest, PositionAndFixedColours)
{
    // Only the position is given. Ambient and diffuse are fixed 0.3 grey and specular is white,
    // all with alpha 1, and the position's fourth float is 0.
    const X3Light light(0, 1000, 1000);
    EXPECT_EQ(light.Position.GetMemoryBlock(), (X3Core::MemoryBlock{0, 1000, 1000, 0}));
    EXPECT_EQ(light.Ambient.GetMemoryBlock(), (X3Core::MemoryBlock{0.3f, 0.3f, 0.3f, 1}));
    EXPECT_EQ(light.Diffuse.GetMemoryBlock(), (X3Core::MemoryBlock{0.3f, 0.3f, 0.3f, 1}));
    EXPECT_EQ(light.Specular.GetMemoryBlock(), (X3Core::MemoryBlock{1, 1, 1, 1}));
}
