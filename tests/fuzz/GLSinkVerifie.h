#pragma once
#include "model/GLSink.h"
#include "tests/fuzz/Verifie.h"

// A 3D sink that keeps no record and aborts at the first call OpenGL would
// refuse: a pop with nothing pushed, a Begin inside a Begin, an End without
// one, a vertex outside a primitive, or, inside one, anything but a vertex,
// a colour or a normal. Termine checks that a shape left the state it found.
class GLSinkVerifie : public GLSink {
public:
    // The depth of the model-view stack that every OpenGL offers.
    static constexpr int kProfondeurMax = 32;

    void PushMatrix() override
    {
        HorsPrimitive("PushMatrix");
        Exige(++m_Profondeur < kProfondeurMax, "matrix stack within OpenGL's depth");
    }
    void PopMatrix() override
    {
        HorsPrimitive("PopMatrix");
        Exige(m_Profondeur-- > 0, "PopMatrix after a PushMatrix");
    }
    void Translated(double, double, double) override { HorsPrimitive("Translated"); }
    void Rotated(double, double, double, double) override { HorsPrimitive("Rotated"); }
    void Color3d(double, double, double) override {}
    void Normal3d(double, double, double) override {}
    void Vertex3d(double, double, double) override
    {
        Exige(m_Ouverte, "Vertex3d inside Begin/End");
        ++sommets;
    }
    void Begin(Primitive) override
    {
        Exige(!m_Ouverte, "no Begin inside Begin/End");
        m_Ouverte = true;
    }
    void End() override
    {
        Exige(m_Ouverte, "End after a Begin");
        m_Ouverte = false;
    }
    void PointSize(float) override { HorsPrimitive("PointSize"); }
    void LineWidth(float) override { HorsPrimitive("LineWidth"); }
    void Enable(Capability) override { HorsPrimitive("Enable"); }

    void Termine() const
    {
        Exige(m_Profondeur == 0, "every PushMatrix popped");
        Exige(!m_Ouverte, "every Begin ended");
    }

    long sommets = 0;

private:
    void HorsPrimitive(const char* appel) const { Exige(!m_Ouverte, "only vertex, colour, normal inside Begin/End", appel); }

    int m_Profondeur = 0;
    bool m_Ouverte = false;
};
