/*
 * Tests that the X3Core OpenGL helpers leave the expected fixed-function state in a live
 * compatibility-profile context, reading matrices, enabled capabilities and light parameters back
 * with glGet calls. Each test gets its own offscreen surface and context, made current in SetUp
 * and released in TearDown, so state starts from the OpenGL defaults. Lire and EstIdentite read a
 * 4x4 matrix back and compare it against the identity.
 */
#include "x3core/X3Core.h"
#include "view3d/X3CoreGL.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <qopengl.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

namespace {

using Matrice = std::array<GLdouble, 16>;

// Returns the 16 values in the column-major order glGetDoublev writes them.
Matrice Lire(GLenum quelle)
{
    Matrice m{};
    glGetDoublev(quelle, m.data());
    return m;
}

bool EstIdentite(const Matrice& m)
{
    // In a column-major 4x4, the diagonal sits at indices 0, 5, 10 and 15, which are exactly the
    // indices where i % 5 is 0; exact comparison is used because 0 and 1 are stored exactly.
    for (int i = 0; i < 16; ++i)
        if (m[i] != (i % 5 == 0 ? 1.0 : 0.0))
            return false;
    return true;
}

} // namespace

// The OpenGL functions, read back from a real compatibility context.
class X3CoreGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSurfaceFormat format;
        // The compatibility profile is required because glMatrixMode, glTranslated and lighting
        // are fixed-function calls that a core profile does not offer.
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setDepthBufferSize(24);
        m_Surface.setFormat(format);
        m_Surface.create();
        m_Contexte.setFormat(format);
        // ASSERT stops the test here, since every later gl call needs a current context.
        ASSERT_TRUE(m_Contexte.create());
        ASSERT_TRUE(m_Contexte.makeCurrent(&m_Surface));
    }
    void TearDown() override { m_Contexte.doneCurrent(); }

private:
    QOffscreenSurface m_Surface;
    QOpenGLContext m_Contexte;
};

TEST_F(X3CoreGLTest, ProjectionSetsViewportAspectAndIdentityModelView)
{
    // The modelview is translated first so the identity check below shows X3SetProjection reset
    // it.
    glMatrixMode(GL_MODELVIEW);
    glTranslated(1, 2, 3);
    glMatrixMode(GL_PROJECTION);
    X3Core::X3SetProjection(400, 200, 60, 1, 1000000);

    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 400, 200}));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(EstIdentite(Lire(GL_MODELVIEW_MATRIX)));

    // OpenGL keeps its matrices in single precision.
    const Matrice p = Lire(GL_PROJECTION_MATRIX);
    // f = 1 / tan(fovy / 2); for 60 degrees, tan(30°) ≈ 0.577, so f ≈ 1.732, and p[5] / p[0] is
    // the aspect ratio 400 / 200 = 2.
    const double f = 1 / std::tan(30 * M_PI / 180);
    EXPECT_NEAR(p[5], f, 1e-6);
    EXPECT_NEAR(p[5] / p[0], 2.0, 1e-6);
    // With near 1 and far 1e6: p[10] = -(1000001 / 999999) ≈ -1.000002, and p[14] ≈ -2.000002;
    // p[11] = -1 makes w equal -z for the perspective divide.
    EXPECT_NEAR(p[10], -(1000000.0 + 1) / (1000000.0 - 1), 1e-6);
    EXPECT_NEAR(p[14], -2 * 1000000.0 / (1000000.0 - 1), 1e-6);
    EXPECT_EQ(p[11], -1);
}

TEST_F(X3CoreGLTest, ZeroHeightLeavesProjectionAsItWas)
{
    X3Core::X3SetProjection(400, 200, 60, 1, 1000000);
    const Matrice avant = Lire(GL_PROJECTION_MATRIX);
    // The matrix mode is modelview at this point, as the first test expects, so this translation
    // lands in the modelview and must survive the zero-height call.
    glTranslated(5, 0, 0);
    // A height of 0 would make the aspect ratio divide by zero; the call is expected to change
    // neither the viewport nor the projection.
    X3Core::X3SetProjection(300, 0, 60, 1, 1000000);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 400, 200}));
    const Matrice apres = Lire(GL_PROJECTION_MATRIX);
    // The finiteness check comes before the equality check so that a NaN or infinity from the
    // division is reported plainly.
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(apres[i]));
    EXPECT_EQ(apres, avant);
    EXPECT_EQ(Lire(GL_MODELVIEW_MATRIX)[12], 5);
}

TEST_F(X3CoreGLTest, DefaultsEnableDepthCullingLightingMaterialAndBlending)
{
    X3Core::X3EnableDefaults();
    for (GLenum cap : {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_LIGHT0, GL_COLOR_MATERIAL, GL_BLEND})
        EXPECT_TRUE(glIsEnabled(cap)) << cap;
    GLboolean masque = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &masque);
    EXPECT_EQ(masque, GL_TRUE);
    GLint valeur = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &valeur);
    EXPECT_EQ(valeur, GL_BACK);
    glGetIntegerv(GL_FRONT_FACE, &valeur);
    EXPECT_EQ(valeur, GL_CCW);
    glGetIntegerv(GL_BLEND_SRC, &valeur);
    EXPECT_EQ(valeur, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &valeur);
    EXPECT_EQ(valeur, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_COLOR_MATERIAL_PARAMETER, &valeur);
    EXPECT_EQ(valeur, GL_AMBIENT_AND_DIFFUSE);
}

TEST_F(X3CoreGLTest, LightIsDirectionalAndFollowsModelViewAtUpload)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    X3Core::X3ApplyLight(GL_LIGHT1, X3Core::X3Light(0, 1000, 1000));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    std::array<GLfloat, 4> v{};
    glGetLightfv(GL_LIGHT1, GL_POSITION, v.data());
    EXPECT_EQ(v, (std::array<GLfloat, 4>{0, 1000, 1000, 0}));
    glGetLightfv(GL_LIGHT1, GL_AMBIENT, v.data());
    EXPECT_EQ(v, (std::array<GLfloat, 4>{0.3f, 0.3f, 0.3f, 1}));
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, v.data());
    EXPECT_EQ(v, (std::array<GLfloat, 4>{0.3f, 0.3f, 0.3f, 1}));
    glGetLightfv(GL_LIGHT1, GL_SPECULAR, v.data());
    EXPECT_EQ(v, (std::array<GLfloat, 4>{1, 1, 1, 1}));

    // Uploaded under a turn, the direction turns with it.
    glRotated(90, 1, 0, 0);
    X3Core::X3ApplyLight(GL_LIGHT2, X3Core::X3Light(0, 1, 0));
    glGetLightfv(GL_LIGHT2, GL_POSITION, v.data());
    EXPECT_NEAR(v[1], 0, 1e-6);
    EXPECT_NEAR(v[2], 1, 1e-6);
    EXPECT_EQ(v[3], 0);
}

TEST_F(X3CoreGLTest, RotationTurnsTheCurrentMatrix)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    X3Core::X3Quaternion q;
    q.Yaw(90);
    X3Core::X3RotateByQuaternion(q);
    const Matrice m = Lire(GL_MODELVIEW_MATRIX);
    // Turning 90 degrees about Y takes X onto -Z.
    EXPECT_NEAR(m[0], 0, 1e-6);
    // m[0..2] is the first column, the image of the X axis.
    EXPECT_NEAR(m[2], -1, 1e-6);

    glLoadIdentity();
    // A default-constructed quaternion is expected to leave the matrix untouched.
    X3Core::X3RotateByQuaternion(X3Core::X3Quaternion());
    EXPECT_TRUE(EstIdentite(Lire(GL_MODELVIEW_MATRIX)));
}
