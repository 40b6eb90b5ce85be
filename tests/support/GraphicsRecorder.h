#pragma once
#include "model/Graphics.h"

#include <string>
#include <vector>

// Records every 2D drawing call, so tests check the geometry exactly.
class GraphicsRecorder : public Graphics {
public:
    enum class Kind { Line, Rect, Oval, FilledOval, String, PenSize };
    struct Call {
        Kind kind;
        double a = 0, b = 0, c = 0, d = 0;   // x1 y1 x2 y2, or x y w h, or x y of a string
        std::string text;                    // a string's text
        int64_t pen = 0;                     // pen size in force (the new size for PenSize)
    };

    // Width of a string: charWidth pixels per byte, and every line of text
    // lineHeight pixels high, so tests can predict both.
    explicit GraphicsRecorder(double charWidth = 7.0, double lineHeight = 14.0)
        : m_CharWidth(charWidth), m_LineHeight(lineHeight)
    {
    }

    void DrawLine(double x1, double y1, double x2, double y2) override { Add(Kind::Line, x1, y1, x2, y2); }
    void DrawRect(double x, double y, double w, double h) override { Add(Kind::Rect, x, y, w, h); }
    void DrawOval(double x, double y, double w, double h) override { Add(Kind::Oval, x, y, w, h); }
    void FillOval(double x, double y, double w, double h) override { Add(Kind::FilledOval, x, y, w, h); }
    void DrawString(const std::string& text, double x, double y) override
    {
        Add(Kind::String, x, y, 0, 0);
        calls.back().text = text;
    }
    double StringWidth(const std::string& text) override { return m_CharWidth * static_cast<double>(text.size()); }
    double TextHeight() override { return m_LineHeight; }
    void SetPenSize(int64_t size) override
    {
        m_Pen = size;
        Add(Kind::PenSize, 0, 0, 0, 0);
    }

    std::vector<Call> Of(Kind kind) const
    {
        std::vector<Call> result;
        for (const Call& call : calls)
            if (call.kind == kind)
                result.push_back(call);
        return result;
    }

    std::vector<Call> calls;

private:
    void Add(Kind kind, double a, double b, double c, double d) { calls.push_back({kind, a, b, c, d, {}, m_Pen}); }

    double m_CharWidth;
    double m_LineHeight;
    int64_t m_Pen = 1;
};
