#pragma once
#include "commun/MenuCible.h"
#include "view3d/ReleveScene.h"
#include "x3core/X3Core.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CTableau;
class QToolButton;
class Surface3D;

// Shows the shapes of one grid in three dimensions, with its own camera: an
// orientation turned by the tool buttons, the mouse and the keys, and a
// translation fitted to the grid at each activation. Shows itself when made;
// closing deletes it, so whoever keeps it holds a QPointer.
class WindGraph3D : public QWidget, public MenuCible {
    Q_OBJECT

public:
    explicit WindGraph3D(QWidget* parent = nullptr);
    ~WindGraph3D() override;

    // What every command that changes a grid's cells or display options
    // ends with: the grid is recalculated, which redraws it, and every open
    // 3D window on it whose picture the change alters draws a new frame once
    // the grid has shown the change.
    static void TableauChange(CTableau& grille);

    // The grid shown, attached by the opener right after creation. The window
    // keeps it alive.
    std::shared_ptr<CTableau> oTableau;
    int64_t MousePrevX = 0;
    int64_t MousePrevY = 0;
    X3Core::X3Quaternion Rotation;
    // Where the scene's origin is drawn, in the viewer's coordinates (the
    // viewer looks along -Z, so Z0 is negative in use).
    double X0_recentrage = 0.0;
    double Y0_recentrage = 0.0;
    double Z0_recentrage = 0.0;

    // Controls.
    QWidget* Rectangle1 = nullptr;
    QToolButton* gauche = nullptr;
    QToolButton* droite = nullptr;
    QToolButton* haut = nullptr;
    QToolButton* bas = nullptr;
    QToolButton* RotXmoins = nullptr;
    QToolButton* rotXplus = nullptr;
    QToolButton* rotYmoins = nullptr;
    QToolButton* rotYplus = nullptr;
    QToolButton* loupeplus = nullptr;
    QToolButton* loupemoins = nullptr;
    Surface3D* Surface = nullptr;

    // Tool buttons: each changes the camera; the next paint draws the frame.
    void gauche_Pressed();
    void droite_Pressed();
    void haut_Pressed();
    void bas_Pressed();
    void RotXmoins_Pressed();
    void rotXplus_Pressed();
    void rotYmoins_Pressed();
    void rotYplus_Pressed();
    void loupeplus_Pressed();
    void loupemoins_Pressed();

    // Surface events. Wheel amounts are in notches; Alt comes from the event.
    bool Surface_MouseWheel(int64_t x, int64_t y, double deltaX, double deltaY,
                            Qt::KeyboardModifiers modifiers);
    bool Surface_MouseDown(int64_t x, int64_t y);
    void Surface_MouseDrag(int64_t x, int64_t y);
    bool Surface_Render();
    void Surface_Resized();
    void Surface_Opening();

    // Window events. The arrow keys come as the one-character texts of codes
    // 28 (left) to 31 (down).
    bool Event_KeyDown(const QString& key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void Event_Paint();
    void Event_Opening();
    bool Event_CancelClosing(bool appQuitting);
    void Event_Closing();
    void Event_MenuBarSelected() override;
    void Event_Activated();

    // Menu item FichierFermer while this window is active.
    bool _FichierFermer_Action();

    // The menu items this window handles while it is active, by item name.
    void AddMenuHandlers();

    // Draws every non-empty cell of the grid; the surface's context is current.
    void RenderTableau();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* BoutonImage(const QPixmap* image, int x, int y, int size);
    // The scene or the camera changed: a new frame at the surface's next
    // paint, however many changes come before it.
    void ScenePerimee();
    // The same, once the grid that changed has painted.
    void ScenePerimeeApresGrille();
    void StockeGeometrie();
    // The fit of Event_Activated; true when the view moved.
    bool Ajuste();

    bool m_AjustementEnAttente = false;   // activated, the view not yet fitted
    bool m_ScenePerimeeEnAttente = false;  // ScenePerimeeApresGrille asked, not yet done
    ReleveScene m_ReleveImage;   // what the surface's last frame was drawn from
};
