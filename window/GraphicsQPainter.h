#pragma once
#include "model/Graphics.h"

class QPainter;

// Lets the grid and its cells paint with a QPainter. Rectangles and ovals
// fill the w x h box given, as the grid's lines end at width - 1; filled
// ovals take the pen's colour.
class GraphicsQPainter : public Graphics {
public:
    explicit GraphicsQPainter(QPainter& painter);

    void DrawLine(double x1, double y1, double x2, double y2) override;
    void DrawRect(double x, double y, double width, double height) override;
    void DrawOval(double x, double y, double width, double height) override;
    void FillOval(double x, double y, double width, double height) override;
    void DrawString(const std::string& text, double x, double y) override;
    double StringWidth(const std::string& text) override;
    double TextHeight() override;
    void SetPenSize(int64_t size) override;

private:
    QPainter& m_Painter;
};
