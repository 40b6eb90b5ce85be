#pragma once
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class CTableau;

// The grid control on screen: paints a CTableau and hands it the presses.
// The grid holds the logic; this widget only carries Qt's events to it. It
// takes the keyboard focus, Tab included, and passes keys, text from input
// methods and the wheel to the document window through its hooks.
class CTableauVue : public QWidget {
    Q_OBJECT

public:
    // tableau must not be null.
    explicit CTableauVue(std::shared_ptr<CTableau> tableau, QWidget* parent = nullptr);
    ~CTableauVue() override;

    const std::shared_ptr<CTableau>& Tableau() const { return m_Tableau; }

    // A key as its text (see FiltreTouches) and Shift; true when the handler
    // consumed it.
    std::function<bool(const QString& key, bool shift)> KeyDown;
    // Whole wheel steps at (x, y): deltaY positive towards later rows, deltaX
    // towards later columns.
    std::function<bool(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY)> MouseWheel;

signals:
    // A press selected the cell at (column, row), counted from 1.
    void ClickCell(qint64 column, qint64 row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab moves the selection, not the focus.
    bool focusNextPrevChild(bool next) override;

private:
    std::shared_ptr<CTableau> m_Tableau;
    // What a high-resolution wheel sent short of a whole step.
    int m_ResteRouletteX = 0;
    int m_ResteRouletteY = 0;
};
