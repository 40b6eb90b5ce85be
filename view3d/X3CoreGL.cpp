#include "view3d/X3CoreGL.h"

#include "view3d/GLSinkOpenGL.h"
#include "x3core/X3Core.h"

#include <QWidget>
#include <qopengl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace X3Core {

void X3SetProjection(int64_t width, int64_t height, double fovy, double zNear, double zFar)
{
    // A surface squeezed to no height (a minimised window) would give an
    // infinite aspect ratio and a projection that draws nothing once restored.
    if (height == 0)
        return;
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fovy, static_cast<double>(width) / static_cast<double>(height), zNear, zFar);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void X3SetProjection(const QWidget& surface, double fovy, double zNear, double zFar)
{
    const qreal ratio = surface.devicePixelRatioF();
    X3SetProjection(std::lround(surface.width() * ratio), std::lround(surface.height() * ratio), fovy,
                    zNear, zFar);
}

void X3EnableDefaults()
{
    glEnable(GL_DEPTH_TEST);
    glDepthMask(1);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void X3ApplyLight(int64_t light, const X3Light& source)
{
    const GLenum numero = static_cast<GLenum>(light);
    const MemoryBlock position = source.Position.GetMemoryBlock();
    const MemoryBlock ambient = source.Ambient.GetMemoryBlock();
    const MemoryBlock diffuse = source.Diffuse.GetMemoryBlock();
    const MemoryBlock specular = source.Specular.GetMemoryBlock();
    glLightfv(numero, GL_POSITION, position.data());
    glLightfv(numero, GL_AMBIENT, ambient.data());
    glLightfv(numero, GL_DIFFUSE, diffuse.data());
    glLightfv(numero, GL_SPECULAR, specular.data());
    glEnable(numero);
}

void X3RotateByQuaternion(const X3Quaternion& q)
{
    GLSinkOpenGL gl;
    X3RotateByQuaternion(gl, q);
}

void X3RotateByQuaternion(GLSink& gl, const X3Quaternion& q)
{
    X3Vector v(q.X, q.Y, q.Z);
    v.Normalize();
    // The identity, and turns that cancel, leave no axis: a rotation about
    // (0, 0, 0) is undefined in OpenGL, and turning by nothing needs no call.
    if (v.X == 0 && v.Y == 0 && v.Z == 0)
        return;
    // Rounding in the normalisation can leave W a hair outside [-1, 1], where
    // the arc cosine is not a number and the whole frame would vanish.
    const double w = std::clamp(q.W, -1.0, 1.0);
    const double angle = std::acos(w) * 2 * 57.29577951308232;
    gl.Rotated(angle, v.X, v.Y, v.Z);
}

} // namespace X3Core
