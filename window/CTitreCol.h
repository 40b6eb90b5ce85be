#pragma once
#include <QWidget>

#include <cstdint>
#include <string>

class Graphics;

// The column header strip above the grid: letters A, B, ... Z, AA, ... It
// keeps its own copies of the grid's column count, width and horizontal
// offset, which the document window keeps equal, and takes no input.
class CTitreCol : public QWidget {
    Q_OBJECT

public:
    explicit CTitreCol(QWidget* parent = nullptr);

    int64_t NbColonnes = 0;
    int64_t Xpos = 0;
    int64_t LargColonnes = 0;

    void InitTitreCol(int64_t count, int64_t width);
    // The label of the next column: "A" -> "B", "Z" -> "AA", "" -> "A".
    static std::string TitreColPlus(const std::string& label);
    // Draws the whole strip, W x H pixels.
    void Event_Paint(Graphics& g, int64_t W, int64_t H) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
