#pragma once
#include <QWidget>

#include <cstdint>
#include <functional>

class QPixmap;

// The document window's validation button: a 20 x 20 picture that validates
// the entry on the press, not the release. It never takes the focus, so the
// entry field keeps its caret.
class ValidationBouton : public QWidget {
    Q_OBJECT

public:
    explicit ValidationBouton(QWidget* parent = nullptr);

    // The press at (x, y) inside the button.
    std::function<bool(int64_t x, int64_t y)> MouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Asked for once, when the button is made; none leaves it blank.
    const QPixmap* m_Image;
};
