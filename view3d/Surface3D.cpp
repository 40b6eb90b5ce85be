#include "view3d/Surface3D.h"

#include <QMouseEvent>
#include <QSurfaceFormat>
#include <QWheelEvent>

namespace {

// One notch of a common wheel, in Qt's eighths of a degree.
constexpr double kUnitesParCran = 120.0;

} // namespace

Surface3D::Surface3D(QWidget* parent) : QOpenGLWidget(parent)
{
    // The shapes draw in immediate mode, which only a compatibility context has.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setDepthBufferSize(24);
    setFormat(format);
    // Keeps a frame drawn by RenderMaintenant in the framebuffer until shown.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
}

// update() alone would draw later, at the next composition; the handlers
// want the frame drawn within them.
void Surface3D::RenderMaintenant()
{
    if (isValid() && isVisible()) {
        makeCurrent();
        Dessine();
        m_ImageFraiche = true;
    }
    update();
}

void Surface3D::Dessine()
{
    ++m_NbImages;
    if (Render)
        Render();
}

void Surface3D::initializeGL()
{
    if (Opening)
        Opening();
}

void Surface3D::resizeGL(int, int)
{
    // A new size means a new framebuffer: whatever was drawn is gone.
    m_ImageFraiche = false;
    if (Resized)
        Resized();
}

void Surface3D::paintGL()
{
    if (m_ImageFraiche) {
        m_ImageFraiche = false;
        return;
    }
    Dessine();
}

void Surface3D::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_Saisie = MouseDown && MouseDown(p.x(), p.y());
    if (m_Saisie)
        event->accept();
    else
        QOpenGLWidget::mousePressEvent(event);
}

void Surface3D::mouseMoveEvent(QMouseEvent* event)
{
    // Without mouse tracking, moves arrive only while a button is held.
    if (m_Saisie && event->buttons() != Qt::NoButton && MouseDrag) {
        const QPoint p = event->position().toPoint();
        MouseDrag(p.x(), p.y());
        event->accept();
        return;
    }
    QOpenGLWidget::mouseMoveEvent(event);
}

void Surface3D::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        m_Saisie = false;
    QOpenGLWidget::mouseReleaseEvent(event);
}

void Surface3D::wheelEvent(QWheelEvent* event)
{
    QPoint delta = event->angleDelta();
    // On X11 Qt turns the vertical wheel into a horizontal one while Alt is
    // held; Alt with the wheel zooms here, so take the vertical amount back.
    if ((event->modifiers() & Qt::AltModifier) && delta.y() == 0)
        delta = delta.transposed();
    const QPoint p = event->position().toPoint();
    const bool traite = MouseWheel && MouseWheel(p.x(), p.y(), delta.x() / kUnitesParCran,
                                                 delta.y() / kUnitesParCran, event->modifiers());
    event->setAccepted(traite);
}
