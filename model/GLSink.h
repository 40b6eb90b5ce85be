#pragma once

// The fixed-function OpenGL calls that a shape issues to draw itself. The 3D
// window forwards them to OpenGL; tests record them in scene coordinates.
class GLSink {
public:
    enum class Primitive { Points, Lines, LineLoop, LineStrip, Quads, QuadStrip, Polygon };
    enum class Capability { PointSmooth };

    virtual ~GLSink() = default;

    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void Translated(double x, double y, double z) = 0;
    virtual void Rotated(double degrees, double x, double y, double z) = 0;
    virtual void Color3d(double red, double green, double blue) = 0;
    virtual void Normal3d(double x, double y, double z) = 0;
    virtual void Vertex3d(double x, double y, double z) = 0;
    virtual void Begin(Primitive mode) = 0;
    virtual void End() = 0;
    virtual void PointSize(float size) = 0;
    virtual void LineWidth(float width) = 0;
    virtual void Enable(Capability cap) = 0;
};
