#pragma once
#include <QOpenGLWidget>

#include <cstdint>
#include <functional>

// The OpenGL rendering surface of a 3D window: a compatibility-profile
// context with a 24-bit depth buffer whose opening, resize, render, mouse
// and wheel events go to the handlers its window installs.
class Surface3D : public QOpenGLWidget {
public:
    explicit Surface3D(QWidget* parent = nullptr);

    std::function<void()> Opening;
    std::function<void()> Resized;
    std::function<bool()> Render;
    // Returns true to claim the press: the moves of that press then go to MouseDrag.
    std::function<bool(int64_t x, int64_t y)> MouseDown;
    std::function<void(int64_t x, int64_t y)> MouseDrag;
    // Amounts in wheel notches; the modifiers come with the event.
    std::function<bool(int64_t x, int64_t y, double deltaX, double deltaY, Qt::KeyboardModifiers modifiers)>
        MouseWheel;

    // Draws a frame before returning, when the surface is on screen, and has
    // it shown at the next composition without drawing it again.
    void RenderMaintenant();
    // The scene changed without a frame: the next paint draws anew.
    void ImagePerimee() { m_ImageFraiche = false; }

    // Frames drawn since the surface was made.
    int64_t NbImages() const { return m_NbImages; }

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void Dessine();

    int64_t m_NbImages = 0;
    bool m_ImageFraiche = false;   // the framebuffer holds a frame not yet shown
    bool m_Saisie = false;   // the press under way was claimed
};
