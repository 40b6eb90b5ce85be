#pragma once
#include <QWidget>

#include <cstdint>
#include <string>

class Graphics;

// The row header strip left of the grid: numbers 1, 2, ... It keeps its own
// copies of the grid's row count, height and vertical offset, which the
// document window keeps equal, and takes no input.
class CTitreRangees : public QWidget {
    Q_OBJECT

public:
    explicit CTitreRangees(QWidget* parent = nullptr);

    int64_t NbRangees = 0;
    int64_t Ypos = 0;
    int64_t HautRangees = 0;

    void InitTitreRangees(int64_t count, int64_t height);
    // The label of the next row: "0" -> "1", "499" -> "500".
    static std::string TitreRangeePlus(const std::string& label);
    // Draws the whole strip, W x H pixels.
    void Event_Paint(Graphics& g, int64_t W, int64_t H) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
