#pragma once
#include <cstdint>

class GLSink;
class QWidget;

// The fixed-function OpenGL set-up of the 3D view. Each acts on the context
// current at the call and keeps no state of its own.
namespace X3Core {

class X3Light;
class X3Quaternion;

// Viewport over the whole surface and a perspective of fovy degrees; ends with
// the model-view matrix selected and set to the identity. A height of 0 has no
// aspect ratio: the viewport and projection are then left as they were.
void X3SetProjection(int64_t width, int64_t height, double fovy, double zNear, double zFar);
// The same with the surface's size in device pixels.
void X3SetProjection(const QWidget& surface, double fovy, double zNear, double zFar);

// Depth test, back-face culling, lighting with light 0, colour material and
// alpha blending.
void X3EnableDefaults();

// Uploads a light as a directional one and enables it. Its direction is
// transformed by the model-view matrix current at this call.
void X3ApplyLight(int64_t light, const X3Light& source);

// Turns the current matrix by q, through OpenGL or through a sink.
void X3RotateByQuaternion(const X3Quaternion& q);
void X3RotateByQuaternion(GLSink& gl, const X3Quaternion& q);

} // namespace X3Core
