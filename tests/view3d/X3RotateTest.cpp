/*
 * Checks the X3RotateByQuaternion overload that writes to a GLSink, with GLSinkRecorder capturing
 * each call in place of a GL context. The tests cover the angle and axis that are handed over,
 * whether recorded vertices match Tourne applied to the same quaternion, and quaternions whose
 * vector part is zero, cancels out, or whose scalar exceeds 1.
 */
#include "view3d/X3CoreGL.h"
#include "x3core/X3Core.h"

#include "tests/support/GLSinkRecorder.h"
#include "tests/support/Tourne.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using X3Core::X3Quaternion;

// The rotation handed to OpenGL, read through a recording sink.
TEST(X3RotateByQuaternionTest, AngleAndNormalisedAxis)
{
    X3Quaternion q;
    q.Pitch(90);
    GLSinkRecorder gl;
    X3Core::X3RotateByQuaternion(gl, q);
    ASSERT_EQ(gl.calls.size(), 1u);
    EXPECT_EQ(gl.calls[0].op, GLSinkRecorder::Op::Rotate);
    EXPECT_NEAR(gl.calls[0].angle, 90, 1e-9);
    EXPECT_EQ(gl.calls[0].v, (GLSinkRecorder::Vec{1, 0, 0}));

    // A quaternion that is not unit length: the axis is normalised, the angle read from W.
    GLSinkRecorder gl2;
    // The first argument is W: the angle is 2·acos(0.5) = 120°, and the axis (0, 0, 3) normalises
    // to (0, 0, 1).
    X3Core::X3RotateByQuaternion(gl2, X3Quaternion(0.5, 0, 0, 3));
    ASSERT_EQ(gl2.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(gl2.calls[0].angle, 120);
    EXPECT_EQ(gl2.calls[0].v, (GLSinkRecorder::Vec{0, 0, 1}));
}

TEST(X3RotateByQuaternionTest, MatrixMatchesQuaternionRotation)
{
    X3Quaternion q;
    // Three turns are composed so that the axis is not a coordinate axis.
    q.Pitch(-5);
    q.Yaw(10);
    q.Pitch(20);
    GLSinkRecorder gl;
    X3Core::X3RotateByQuaternion(gl, q);
    // The recorder is expected to store each vertex after applying the rotation it recorded, so
    // the positions can be compared with Tourne.
    gl.Begin(GLSink::Primitive::Points);
    const std::array<double, 3> points[] = {{1, 0, 0}, {0, 1, 0}, {0.3, -2, 5}};
    for (const auto& p : points)
        gl.Vertex3d(p[0], p[1], p[2]);
    gl.End();
    ASSERT_EQ(gl.primitives.size(), 1u);
    for (size_t i = 0; i < 3; ++i) {
        const auto expected = Tourne(q, points[i]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(gl.primitives[0].vertices[i].position[k], expected[k], 1e-9) << i << "," << k;
    }
}

// name becomes the parameterised test's suffix through the lambda passed to
// INSTANTIATE_TEST_SUITE_P.
struct SansAxeCase {
    const char* name;
    X3Quaternion q;
};
class RotateWithoutAxisTest : public ::testing::TestWithParam<SansAxeCase> {};

// No axis means no turn: no glRotated about (0, 0, 0), whose effect is undefined.
TEST_P(RotateWithoutAxisTest, IssuesNoRotation)
{
    GLSinkRecorder gl;
    X3Core::X3RotateByQuaternion(gl, GetParam().q);
    EXPECT_TRUE(gl.calls.empty());
}

// All three cases have a zero vector part: W = 1 is no turn, W = -1 gives 2·acos(-1) = 360°, and
// all zeros has no axis.
INSTANTIATE_TEST_SUITE_P(
    NoAxis, RotateWithoutAxisTest,
    ::testing::Values(SansAxeCase{"Identity", X3Quaternion()}, SansAxeCase{"FullTurn", X3Quaternion(-1, 0, 0, 0)},
                      SansAxeCase{"Zero", X3Quaternion(0, 0, 0, 0)}),
    [](const auto& info) { return info.param.name; });

// After the turns cancel, rounding can leave a tiny vector part, so either no call or one with a
// finite angle near 0 and a nonzero axis is accepted.
TEST(X3RotateByQuaternionTest, TurnsThatCancelGiveNoRotationOrATinyOne)
{
    X3Quaternion q;
    q.Pitch(10);
    q.Yaw(37);
    q.Yaw(-37);
    q.Pitch(-10);
    GLSinkRecorder gl;
    X3Core::X3RotateByQuaternion(gl, q);
    for (const auto& call : gl.calls) {
        EXPECT_TRUE(std::isfinite(call.angle));
        EXPECT_NEAR(call.angle, 0, 1e-5);
        EXPECT_NE(call.v, (GLSinkRecorder::Vec{0, 0, 0}));
    }
}

TEST(X3RotateByQuaternionTest, ScalarJustOverOneGivesNoTurnNotNaN)
{
    GLSinkRecorder gl;
    // W just above 1 would make acos return NaN; the test expects angle 0 about (1, 0, 0), the
    // direction of the 1e-9 x part.
    X3Core::X3RotateByQuaternion(gl, X3Quaternion(std::nextafter(1.0, 2.0), 1e-9, 0, 0));
    ASSERT_EQ(gl.calls.size(), 1u);
    EXPECT_EQ(gl.calls[0].angle, 0);
    EXPECT_EQ(gl.calls[0].v, (GLSinkRecorder::Vec{1, 0, 0}));
}
