/*
 * Stands in for the OpenGL sink: each call is appended to calls, and the matrix calls are replayed
 * on a private stack of column-major 4×4 matrices whose top is multiplied on the right, as OpenGL
 * does. Begin opens a new entry in primitives, and each later Vertex3d goes into it with its
 * position and the current normal carried through the top matrix. Calls out of order are never
 * refused; unbalanced and strayVertices count them for Balanced.
 */
#pragma once
#include "model/GLSink.h"

#include <array>
#include <cmath>
#include <vector>

// Records every OpenGL call of a shape and keeps its own matrix stack, so a
// test reads each vertex and normal in scene coordinates, as OpenGL would
// place them.
class GLSinkRecorder : public GLSink {
public:
    using Vec = std::array<double, 3>;
    using Mat = std::array<double, 16>;   // column-major, as OpenGL

    enum class Op { Push, Pop, Translate, Rotate, Color, Normal, Vertex, Begin, End, PointSize, LineWidth, Enable };
    struct Call {
        Op op;
        Vec v{};               // raw arguments (x, y, z), or colour
        double angle = 0;      // Rotate's degrees, PointSize's or LineWidth's value
        Primitive mode{};      // Begin's primitive
        Capability cap{};      // Enable's capability
    };
    struct Vertex {
        Vec position;   // in scene coordinates
        Vec normal;     // current normal, turned into scene coordinates
        Vec color;      // current colour
    };
    struct Primitive_ {
        Primitive mode;
        std::vector<Vertex> vertices;
    };

    // The base identity stays for the object's whole life, and Balanced wants the stack back to
    // this single entry.
    GLSinkRecorder() { m_Stack.push_back(Identity()); }

    void PushMatrix() override
    {
        Record({Op::Push});
        m_Stack.push_back(m_Stack.back());
        // Depth counts the matrices above the base: two nested pushes leave three entries and set
        // maxDepth to 2.
        maxDepth = std::max(maxDepth, static_cast<int>(m_Stack.size()) - 1);
    }
    void PopMatrix() override
    {
        Record({Op::Pop});
        // The base is never popped, so back() stays valid; an extra pop is only flagged.
        if (m_Stack.size() > 1)
            m_Stack.pop_back();
        else
            unbalanced = true;
    }
    void Translated(double x, double y, double z) override
    {
        Record({Op::Translate, {x, y, z}});
        // In column-major order the offset sits in the last column, indices 12 to 14; multiplying
        // on the right moves the local frame, as glTranslated does.
        Mat t = Identity();
        t[12] = x;
        t[13] = y;
        t[14] = z;
        m_Stack.back() = Multiply(m_Stack.back(), t);
    }
    void Rotated(double degrees, double x, double y, double z) override
    {
        Call call{Op::Rotate, {x, y, z}};
        call.angle = degrees;
        Record(call);
        m_Stack.back() = Multiply(m_Stack.back(), Rotation(degrees, x, y, z));
    }
    void Color3d(double r, double g, double b) override
    {
        Record({Op::Color, {r, g, b}});
        m_Color = {r, g, b};
    }
    void Normal3d(double x, double y, double z) override
    {
        Record({Op::Normal, {x, y, z}});
        m_Normal = {x, y, z};
    }
    void Vertex3d(double x, double y, double z) override
    {
        Record({Op::Vertex, {x, y, z}});
        const Mat& m = m_Stack.back();
        // w is 1 for the position and 0 for the normal, so only the position takes translations:
        // after Translated(5, 0, 0), vertex (1, 0, 0) lands at (6, 0, 0) while normal (0, 0, 1)
        // stays as it is.
        Vertex vertex{Apply(m, {x, y, z}, 1.0), Apply(m, m_Normal, 0.0), m_Color};
        // A vertex after End counts as stray even when earlier primitives exist.
        if (!primitives.empty() && m_Open)
            primitives.back().vertices.push_back(vertex);
        else
            strayVertices++;
    }
    void Begin(Primitive mode) override
    {
        Call call{Op::Begin};
        call.mode = mode;
        Record(call);
        // A nested Begin is flagged but still opens a new primitive, which then takes the vertices
        // that follow.
        if (m_Open)
            unbalanced = true;
        m_Open = true;
        primitives.push_back({mode, {}});
    }
    void End() override
    {
        Record({Op::End});
        if (!m_Open)
            unbalanced = true;
        m_Open = false;
    }
    void PointSize(float size) override
    {
        Call call{Op::PointSize};
        // The size goes in angle, the only free double field of Call.
        call.angle = size;
        Record(call);
    }
    void LineWidth(float width) override
    {
        Call call{Op::LineWidth};
        call.angle = width;
        Record(call);
    }
    void Enable(Capability cap) override
    {
        Call call{Op::Enable};
        call.cap = cap;
        Record(call);
    }

    int Count(Op op) const
    {
        int n = 0;
        for (const Call& call : calls)
            n += call.op == op;
        return n;
    }
    // Push and pop matched, no Begin left open or nested, no vertex outside a primitive.
    bool Balanced() const { return !unbalanced && !m_Open && m_Stack.size() == 1 && strayVertices == 0; }

    std::vector<Call> calls;
    std::vector<Primitive_> primitives;
    bool unbalanced = false;
    int strayVertices = 0;
    int maxDepth = 0;

private:
    static Mat Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

    static Mat Multiply(const Mat& a, const Mat& b)
    {
        Mat r{};
        // r = a × b, with each element stored at col * 4 + row.
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) {
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += a[k * 4 + row] * b[col * 4 + k];
                r[col * 4 + row] = sum;
            }
        return r;
    }

    // The matrix glRotated builds.
    static Mat Rotation(double degrees, double x, double y, double z)
    {
        const double length = std::sqrt(x * x + y * y + z * z);
        // A zero axis cannot be normalised, so the rotation leaves the matrix unchanged.
        if (length == 0)
            return Identity();
        x /= length;
        y /= length;
        z /= length;
        const double a = degrees * M_PI / 180.0;
        const double c = std::cos(a), s = std::sin(a), t = 1 - c;
        // Listed column by column: 90 degrees about z gives c = 0, s = 1 and t = 1, so the first
        // column is (0, 1, 0) and the x axis turns onto y.
        return {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
                t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
                t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
                0,                 0,                 0,                 1};
    }

    static Vec Apply(const Mat& m, const Vec& v, double w)
    {
        // The top three rows of m times (v, w).
        return {m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12] * w,
                m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13] * w,
                m[2] * v[0] + m[6] * v[1] + m[10] * v[2] + m[14] * w};
    }

    void Record(const Call& call) { calls.push_back(call); }

    std::vector<Mat> m_Stack;
    Vec m_Color{1, 1, 1};
    Vec m_Normal{0, 0, 1};
    bool m_Open = false;
};
