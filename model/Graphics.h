#pragma once
#include <cstdint>
#include <string>

// The 2D drawing surface that the grid and its cells paint on. The window
// side adapts a QPainter to it; tests record the calls.
class Graphics {
public:
    virtual ~Graphics() = default;

    virtual void DrawLine(double x1, double y1, double x2, double y2) = 0;
    // Outline of the rectangle whose top-left corner is (x, y).
    virtual void DrawRect(double x, double y, double width, double height) = 0;
    virtual void DrawOval(double x, double y, double width, double height) = 0;
    virtual void FillOval(double x, double y, double width, double height) = 0;
    // Draws UTF-8 text starting at x, with its baseline at y.
    virtual void DrawString(const std::string& text, double x, double y) = 0;
    virtual double StringWidth(const std::string& text) = 0;
    // Height of a line of text in the current font, in pixels.
    virtual double TextHeight() = 0;
    // Width of the lines drawn from now on, in pixels.
    virtual void SetPenSize(int64_t size) = 0;
};

// The outline of a control width x height pixels, along its outer pixels:
// top, right, bottom, left, as the grid and its header strips draw it.
inline void DessineCadre(Graphics& g, int64_t width, int64_t height)
{
    const double droite = static_cast<double>(width) - 1.0;
    const double bas = static_cast<double>(height) - 1.0;
    g.DrawLine(0, 0, droite, 0);
    g.DrawLine(droite, 0, droite, bas);
    g.DrawLine(droite, bas, 0, bas);
    g.DrawLine(0, bas, 0, 0);
}

