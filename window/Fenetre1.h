#pragma once
#include "commun/MenuCible.h"
#include "dialogs/OptionDoc.h"
#include "model/DocumentFichier.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCellule;
class CTableau;
class CTableauVue;
class CTitreCol;
class CTitreRangees;
class QScrollBar;
class SaisieTextField;
class ValidationBouton;
class WindGraph3D;

// The document window: one per open document, holding its grid with the
// header strips, the scroll bars, the entry field and the validation button.
// Its handlers turn the user's keys, clicks and menu commands into changes
// of the grid. Made only by the application object; the construction opens
// the window (Event_Opening) before it returns. Deletes itself when closed.
class Fenetre1 : public QWidget, public MenuCible, public CibleOptions {
    Q_OBJECT

public:
    static constexpr int64_t kNbRangeesDefaut = 500;
    static constexpr int64_t kNbColonnesDefaut = 50;
    static constexpr int64_t kHautRangeesDefaut = 20;
    static constexpr int64_t kLargColonnesDefaut = 80;

    // Goes into a sub-window of the frame's area when there is one.
    Fenetre1();
    ~Fenetre1() override;

    // The document's file; empty for a document that has none yet.
    QString myFolderItem;
    // Where myFolderItem led when the document was read or last saved, and
    // the file it was: a save refuses a path that now leads elsewhere. Not
    // known until then.
    DocumentFichier::Origine OrigineDocument;
    int64_t LastMouseDown = 0;
    std::shared_ptr<CCellule> myCellule;   // the point made last
    QPointer<WindGraph3D> oWindGraph3D;    // the 3D window opened last

    // Controls.
    CTableauVue* TableauVue() const { return m_Tableau; }
    CTableau& Tableau() const override;
    const std::shared_ptr<CTableau>& TableauPartage() const;
    QScrollBar* ScrollBarHori() const { return m_ScrollBarHori; }
    QScrollBar* ScrollBarVert() const { return m_ScrollBarVert; }
    CTitreCol* TitreCol() const { return m_TitreCol; }
    CTitreRangees* TitreRangees() const { return m_TitreRangees; }
    SaisieTextField* Saisie() const { return m_Saisie; }
    QWidget* Validation() const;

    // The cell at (column, row), counted from 1; none outside the grid. Every
    // use of the selected slot goes through it.
    std::shared_ptr<CCellule> Cellule(int64_t column, int64_t row) const;
    std::shared_ptr<CCellule> CelluleSelectionnee() const;
    bool SelectionDansGrille() const;

    // Sizes the header strips and the scroll bars from the grid, as after
    // reading a document into it.
    void AjusteAuTableau();
    // Scroll ranges and page steps from the grid's content and the grid
    // control's size; the offsets kept within them, the three copies equal.
    void AjusteDefilement();
    // The options dialog's target: the strips take the grid's new sizes and
    // the scroll ranges follow them.
    QWidget* FenetreCible() override { return this; }
    void AppliqueTailles(int64_t largeur, int64_t hauteur) override;

    // Control events.
    void Tableau_ClickCell(int64_t column, int64_t row);
    bool Tableau_MouseWheel(int64_t x, int64_t y, int64_t deltaX, int64_t deltaY);
    bool Tableau_KeyDown(const QString& key, bool shift);
    void ScrollBarHori_ValueChanged();
    void ScrollBarVert_ValueChanged();
    bool Saisie_KeyDown(const QString& key, bool shift);
    bool Validation_MouseDown(int64_t x, int64_t y);

    void AddMenuHandlers();

    // Window events.
    void Event_Opening();
    bool Event_CancelClosing(bool appQuitting);
    void Event_Closing();
    void Event_MenuBarSelected() override;

    // Menu handlers.
    bool _FichierEnregistrer_Action();
    bool _FichierEnregistrerSous_Action();
    bool _OptionsGraphique_Action();
    bool _CellulesNouveauPoint_Action();
    bool _OptionsCalcul_Action();
    bool _CellulesNouvelleLigne_Action();
    bool _NouveauPlanenX_Action();
    bool _NouveauPlanenY_Action();
    bool _NouveauPlanenZ_Action();
    bool _CellulesNouveauCube_Action();
    bool _FichierFermer_Action();
    bool _OptionsOptions_Action();
    bool _CellulesNouveauCylindre_Action();
    bool _EditCopy_Action();
    bool _EditPaste_Action();
    bool _EditCut_Action();
    bool _EditClear_Action();

    // Saving, the clipboard and the options: the operations the menu
    // handlers and the closing call.
    void EnregistreSous();
    void Enregistre();
    // The save-file chooser: the chosen file, or empty when the user
    // cancelled. The suggestion is a file name, or a path in the folder the
    // chooser starts in. The save dialog by default; tests answer in its
    // place.
    static std::function<QString(const QString& titre, const QString& suggestion)> ChoixFichierEnregistrer;
    // The save dialog: a name typed without an extension gets ".trd" before
    // the dialog asks whether to replace an existing file.
    static QString ChoixParDialogue(const QString& titre, const QString& suggestion);
    void CopieCellule();
    void ColleCellule();
    void EffaceCellule();

    // Stores the entry in the selected slot; never recalculates nor moves the
    // selection: the callers do.
    void ValidEdit();
    void SelCellule(int64_t column, int64_t row);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A control's rectangle in the 400 x 400 form and the window edges it
    // keeps its distance to.
    struct Ancrage {
        QWidget* controle;
        int x, y, largeur, hauteur;
        bool gauche, haut, droite, bas;
    };

    void CreateControls();
    // Places the controls from their form rectangles for the current size.
    void PlaceControles();
    void StockeGeometrie();
    void NouvelleForme(std::shared_ptr<CCellule> cellule);

    CTableauVue* m_Tableau = nullptr;
    QScrollBar* m_ScrollBarHori = nullptr;
    QScrollBar* m_ScrollBarVert = nullptr;
    CTitreCol* m_TitreCol = nullptr;
    CTitreRangees* m_TitreRangees = nullptr;
    SaisieTextField* m_Saisie = nullptr;
    ValidationBouton* m_Validation = nullptr;
    std::vector<Ancrage> m_Ancrages;
};
