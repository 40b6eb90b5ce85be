#pragma once
#include "model/GLSink.h"

// Hands a shape's drawing calls to OpenGL 1.x, in the context current at the
// time of each call.
class GLSinkOpenGL : public GLSink {
public:
    void PushMatrix() override;
    void PopMatrix() override;
    void Translated(double x, double y, double z) override;
    void Rotated(double degrees, double x, double y, double z) override;
    void Color3d(double red, double green, double blue) override;
    void Normal3d(double x, double y, double z) override;
    void Vertex3d(double x, double y, double z) override;
    void Begin(Primitive mode) override;
    void End() override;
    void PointSize(float size) override;
    void LineWidth(float width) override;
    void Enable(Capability cap) override;
};
