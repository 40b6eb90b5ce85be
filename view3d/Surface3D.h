#pragma once
#include <QImage>
#include <QSurfaceFormat>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

// The OpenGL rendering surface of a 3D window: a compatibility-profile
// context of its own with a 24-bit depth buffer, whose opening, resize,
// render, mouse and wheel events go to the handlers its window installs.
// It draws off screen and paints the frame as a picture: the frame window
// that holds it then needs no OpenGL of its own, so it paints as soon as it
// shows and is never made anew under the windows that stand above it.
class Surface3D : public QWidget {
public:
    explicit Surface3D(QWidget* parent = nullptr);
    ~Surface3D() override;

    std::function<void()> Opening;
    std::function<void()> Resized;
    std::function<bool()> Render;
    // Returns true to claim the press: the moves of that press then go to MouseDrag.
    std::function<bool(int64_t x, int64_t y)> MouseDown;
    std::function<void(int64_t x, int64_t y)> MouseDrag;
    // Amounts in wheel notches; the modifiers come with the event.
    std::function<bool(int64_t x, int64_t y, double deltaX, double deltaY, Qt::KeyboardModifiers modifiers)>
        MouseWheel;

    // The scene changed: the next paint draws anew. However often it is
    // called before that paint, one frame is drawn.
    void ImagePerimee();

    // Frames drawn since the surface was made, and those read back from
    // OpenGL to be shown or grabbed.
    int64_t NbImages() const { return m_NbImages; }
    int64_t NbLectures() const { return m_NbLectures; }

    // The context, made when the surface first draws; false where OpenGL is
    // not available, and the surface then stays white.
    bool isValid() const;
    // Makes the context current, drawing into the surface's frame buffer.
    void makeCurrent();
    void doneCurrent();
    QOpenGLContext* context() const { return m_Contexte.get(); }
    QSurfaceFormat format() const;
    // A frame drawn now, as the surface would show it.
    QImage grabFramebuffer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Takes the release of Alt that ends a zoom by Alt and the wheel.
    bool eventFilter(QObject* objet, QEvent* event) override;

private:
    // The context, once, with the opening event; false when it cannot be made.
    bool Prepare();
    // A frame buffer of the surface's size in device pixels, with the resize
    // event when the size is new; the context is current.
    bool Tampon();
    // The context current and drawing into the frame buffer; false when there
    // is nothing to draw into.
    bool Courant();
    void Dessine();
    // m_Image holds the frame buffer's last frame, read back when it was not
    // yet; false when nothing could be read.
    bool Lit();

    QSurfaceFormat m_Format;
    std::unique_ptr<QOpenGLContext> m_Contexte;
    std::unique_ptr<QOffscreenSurface> m_Hors;
    std::unique_ptr<QOpenGLFramebufferObject> m_Tampon;
    bool m_Echec = false;   // no context could be made
    // The frame painted, kept from frame to frame: a read-back allocates
    // nothing while the size stays.
    QImage m_Image;
    bool m_TamponAJour = false;   // the frame buffer holds the scene as it stands
    bool m_ALire = false;         // and m_Image does not hold that frame yet
    int64_t m_NbImages = 0;
    int64_t m_NbLectures = 0;
    bool m_Saisie = false;   // the press under way was claimed
};
