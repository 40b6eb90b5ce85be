/*
 * Passes each GLSink call straight to the OpenGL 1.x immediate-mode function with the same
 * meaning, turning the sink's primitive and capability enums into GLenum values. Nothing is
 * stored, so every call acts on the context and matrix stack current when it runs.
 */
#include "view3d/GLSinkOpenGL.h"

#include <qopengl.h>

namespace {

GLenum ModeGL(GLSink::Primitive mode)
{
    switch (mode) {
    case GLSink::Primitive::Points: return GL_POINTS;
    case GLSink::Primitive::Lines: return GL_LINES;
    case GLSink::Primitive::LineLoop: return GL_LINE_LOOP;
    case GLSink::Primitive::LineStrip: return GL_LINE_STRIP;
    case GLSink::Primitive::Quads: return GL_QUADS;
    case GLSink::Primitive::QuadStrip: return GL_QUAD_STRIP;
    case GLSink::Primitive::Polygon: return GL_POLYGON;
    }
    // Every enumerator returns inside the switch. This fallback is reached only for a value
    // outside the enum.
    return GL_POINTS;
}

GLenum CapaciteGL(GLSink::Capability cap)
{
    switch (cap) {
    case GLSink::Capability::PointSmooth: return GL_POINT_SMOOTH;
    }
    // Reached only for a value outside the enum.
    return GL_POINT_SMOOTH;
}

} // namespace

void GLSinkOpenGL::PushMatrix() { glPushMatrix(); }
void GLSinkOpenGL::PopMatrix() { glPopMatrix(); }
void GLSinkOpenGL::Translated(double x, double y, double z) { glTranslated(x, y, z); }
void GLSinkOpenGL::Rotated(double degrees, double x, double y, double z) { glRotated(degrees, x, y, z); }
void GLSinkOpenGL::Color3d(double red, double green, double blue) { glColor3d(red, green, blue); }
void GLSinkOpenGL::Normal3d(double x, double y, double z) { glNormal3d(x, y, z); }
void GLSinkOpenGL::Vertex3d(double x, double y, double z) { glVertex3d(x, y, z); }
// Begin and End must pair as OpenGL requires. Nothing here checks that they do.
void GLSinkOpenGL::Begin(Primitive mode) { glBegin(ModeGL(mode)); }
void GLSinkOpenGL::End() { glEnd(); }
void GLSinkOpenGL::PointSize(float size) { glPointSize(size); }
void GLSinkOpenGL::LineWidth(float width) { glLineWidth(width); }
void GLSinkOpenGL::Enable(Capability cap) { glEnable(CapaciteGL(cap)); }
