#pragma once
#include <QDialog>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CTableau;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// What the options dialog edits: a document window, reached through this so
// that the dialogs stay below the windows that use them.
class CibleOptions {
public:
    virtual ~CibleOptions() = default;
    virtual CTableau& Tableau() const = 0;
    // The window itself, held weakly: the document may close while the
    // dialog is hidden or shown.
    virtual QWidget* FenetreCible() = 0;
    // The grid already holds the new sizes: the header strips take them, the
    // scroll ranges follow and everything redraws.
    virtual void AppliqueTailles(int64_t largeur, int64_t hauteur) = 0;
};

// The document options dialog: column width and row height of a document's
// grid, and the outline and surface options of its 3D drawing. One for the
// whole application, hidden after use, never closed.
class OptionDoc : public QDialog {
    Q_OBJECT
public:
    static constexpr int64_t kLargColonnesMin = 20;
    static constexpr int64_t kLargColonnesMax = 300;
    static constexpr int64_t kLargColonnesDefaut = 80;
    static constexpr int64_t kHautRangeesMin = 10;
    static constexpr int64_t kHautRangeesMax = 100;
    static constexpr int64_t kHautRangeesDefaut = 20;

    // The shared dialog; made, and shown, at first use.
    static OptionDoc* Instance();
    // The beep of a rejected size; none restores the system beep.
    static void DefinirBip(std::function<void()> bip);

    // Makes the dialog edit fenetre's grid and fills it from that grid.
    void Init(CibleOptions& fenetre);
    void SetOptions(int64_t width, int64_t height, int64_t contour, int64_t surface, int64_t grey);
    void ButtonOK_Pressed();
    void ButtonAnnuler_Pressed();

    // The window being edited; none before Init or once it has closed.
    CibleOptions* oFenetre() const;

    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonAnnuler = nullptr;
    QTabWidget* TabPanel1 = nullptr;
    QCheckBox* AffContour = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QRadioButton* SurfRien = nullptr;
    QRadioButton* SurfBlanches = nullptr;
    QLineEdit* tfLargColonnes = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* tfHautRangees = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    OptionDoc();
    void PlaceOnglets();

    QPointer<QWidget> m_Fenetre;
    CibleOptions* m_Cible = nullptr;
    // The tabs' controls with their rectangles in window pixels.
    std::vector<std::pair<QWidget*, QRect>> m_DansOnglets;
};
