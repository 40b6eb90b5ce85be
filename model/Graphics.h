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
