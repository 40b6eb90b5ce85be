#include "view3d/Surface3D.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QWheelEvent>
#include <qopengl.h>

#include <cmath>

namespace {

// One notch of a common wheel, in Qt's eighths of a degree.
constexpr double kUnitesParCran = 120.0;

} // namespace

Surface3D::Surface3D(QWidget* parent) : QWidget(parent)
{
    // The shapes draw in immediate mode, which only a compatibility context has.
    m_Format.setRenderableType(QSurfaceFormat::OpenGL);
    m_Format.setProfile(QSurfaceFormat::CompatibilityProfile);
    m_Format.setRedBufferSize(8);
    m_Format.setGreenBufferSize(8);
    m_Format.setBlueBufferSize(8);
    m_Format.setDepthBufferSize(24);
    // Every pixel comes from the frame: nothing to clear beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Surface3D::~Surface3D()
{
    // The frame buffer goes with its context current.
    if (m_Contexte && m_Hors)
        m_Contexte->makeCurrent(m_Hors.get());
    m_Tampon.reset();
    if (m_Contexte)
        m_Contexte->doneCurrent();
}

bool Surface3D::Prepare()
{
    if (m_Contexte)
        return true;
    if (m_Echec)
        return false;
    auto contexte = std::make_unique<QOpenGLContext>();
    contexte->setFormat(m_Format);
    auto hors = std::make_unique<QOffscreenSurface>();
    hors->setFormat(m_Format);
    hors->create();
    if (!contexte->create() || !hors->isValid() || !contexte->makeCurrent(hors.get())) {
        m_Echec = true;
        return false;
    }
    m_Hors = std::move(hors);
    m_Contexte = std::move(contexte);
    if (Opening)
        Opening();
    return true;
}

bool Surface3D::Tampon()
{
    const qreal ratio = devicePixelRatioF();
    const QSize taille(static_cast<int>(std::lround(width() * ratio)), static_cast<int>(std::lround(height() * ratio)));
    if (taille.isEmpty())
        return false;
    if (!m_Tampon || m_Tampon->size() != taille) {
        // A new buffer holds no frame yet.
        m_TamponAJour = false;
        m_ALire = false;
        m_Tampon.reset();
        m_Tampon = std::make_unique<QOpenGLFramebufferObject>(taille, QOpenGLFramebufferObject::CombinedDepthStencil);
        if (!m_Tampon->isValid()) {
            m_Tampon.reset();
            return false;
        }
        m_Tampon->bind();
        if (Resized)
            Resized();
        return true;
    }
    return m_Tampon->bind();
}

bool Surface3D::isValid() const
{
    return m_Contexte && m_Contexte->isValid();
}

bool Surface3D::Courant()
{
    return Prepare() && m_Contexte->makeCurrent(m_Hors.get()) && Tampon();
}

void Surface3D::makeCurrent()
{
    Courant();
}

void Surface3D::doneCurrent()
{
    if (m_Contexte)
        m_Contexte->doneCurrent();
}

QSurfaceFormat Surface3D::format() const
{
    return m_Format;
}

void Surface3D::Dessine()
{
    if (!Courant())
        return;
    ++m_NbImages;
    if (Render)
        Render();
    m_TamponAJour = true;
    m_ALire = true;
}

bool Surface3D::Lit()
{
    if (!m_ALire)
        return !m_Image.isNull();
    // The buffer as it was drawn, whatever the surface's size now.
    if (!m_Tampon || !m_Contexte->makeCurrent(m_Hors.get()) || !m_Tampon->bind())
        return false;
    m_ALire = false;
    ++m_NbLectures;
    const QSize taille = m_Tampon->size();
    if (m_Image.size() != taille)
        m_Image = QImage(taille, QImage::Format_RGB32);
    // BGRA read as 32-bit words is 0xAARRGGBB, the picture's own layout on
    // any byte order: nothing to convert, here or when it is painted.
    uchar* const bits = m_Image.bits();
    const qsizetype ligne = m_Image.bytesPerLine();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, taille.width(), taille.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bits);
    // OpenGL's rows go upwards. The alpha that blending left is not composed
    // on screen, and the picture's format wants it opaque.
    const int largeur = taille.width();
    for (int haut = 0, bas = taille.height() - 1; haut <= bas; ++haut, --bas) {
        auto* const h = reinterpret_cast<quint32*>(bits + haut * ligne);
        auto* const b = reinterpret_cast<quint32*>(bits + bas * ligne);
        for (int x = 0; x < largeur; ++x) {
            const quint32 p = h[x];
            h[x] = b[x] | 0xff000000u;
            b[x] = p | 0xff000000u;
        }
    }
    m_Image.setDevicePixelRatio(devicePixelRatioF());
    return true;
}

void Surface3D::ImagePerimee()
{
    m_TamponAJour = false;
}

QImage Surface3D::grabFramebuffer()
{
    Dessine();
    Lit();
    return m_Image;
}

void Surface3D::paintEvent(QPaintEvent*)
{
    if (!m_TamponAJour)
        Dessine();
    QPainter peintre(this);
    if (m_TamponAJour && Lit())
        peintre.drawImage(0, 0, m_Image);
    else
        peintre.fillRect(rect(), Qt::white);
}

void Surface3D::resizeEvent(QResizeEvent* event)
{
    // The frame has the old size: the paint that follows draws anew.
    m_TamponAJour = false;
    QWidget::resizeEvent(event);
}

void Surface3D::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    m_Saisie = MouseDown && MouseDown(p.x(), p.y());
    if (m_Saisie)
        event->accept();
    else
        QWidget::mousePressEvent(event);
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
    QWidget::mouseMoveEvent(event);
}

void Surface3D::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton)
        m_Saisie = false;
    QWidget::mouseReleaseEvent(event);
}

void Surface3D::wheelEvent(QWheelEvent* event)
{
    QPoint delta = event->angleDelta();
    // On X11 Qt turns the vertical wheel into a horizontal one while Alt is
    // held; Alt with the wheel zooms here, so take the vertical amount back.
    if ((event->modifiers() & Qt::AltModifier) && delta.y() == 0)
        delta = delta.transposed();
    // Qt's menu bar takes an Alt pressed and released with only wheel steps
    // between for a call to its keyboard navigation, which would then keep
    // the next Alt+arrow from this window. The release that ends the zoom is
    // the surface's: a filter of the application installed now runs before
    // the one the bar installed at the press.
    if ((event->modifiers() & Qt::AltModifier) && MouseWheel)
        QCoreApplication::instance()->installEventFilter(this);
    const QPoint p = event->position().toPoint();
    const bool traite = MouseWheel && MouseWheel(p.x(), p.y(), delta.x() / kUnitesParCran,
                                                 delta.y() / kUnitesParCran, event->modifiers());
    event->setAccepted(traite);
}

// Installed from an Alt+wheel step until Alt is released. A new press of Alt
// means that release went to another application: the new Alt is the user's
// own, and is left to the menu bar.
bool Surface3D::eventFilter(QObject* objet, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const auto* touche = static_cast<const QKeyEvent*>(event);
        if (touche->key() == Qt::Key_Alt && !touche->isAutoRepeat()) {
            QCoreApplication::instance()->removeEventFilter(this);
            return type == QEvent::KeyRelease;
        }
    }
    return QWidget::eventFilter(objet, event);
}
