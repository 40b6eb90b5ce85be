#pragma once
#include "commun/MenuCible.h"
#include "dialogs/LignesCaract.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class CCellule;
class CTableau;
class QTableWidget;

// The floating window, one for the application, that lists the parameters of
// the shape cell shown last in a document window and edits their entered
// texts in place. Closing deletes it; the next use makes a new, empty one.
class caracteristics : public QWidget, public MenuCible {
    Q_OBJECT

public:
    // The open window, or a new one, shown, when none is open.
    static caracteristics* Instance();
    // The open window, or none.
    static caracteristics* Ouverte();
    // Makes the grids hand their shown cell to the shared window.
    static void Installer();

    // The listed cell, kept alive until the next GetCell, and the grid that
    // the edits and the two menu commands act on.
    std::shared_ptr<CCellule> myCell;
    std::shared_ptr<CTableau> pTableau;

    // Columns: label, entered text (editable on parameter rows), hidden index.
    QTableWidget* ListeCaract = nullptr;

    // A key pressed in a cell's editor, as its one-character text (Return 13,
    // Enter 3, Tab 9); true when consumed. The text of that list cell is the
    // typed text by then.
    bool ListeCaract_CellKeyDown(int64_t row, int64_t column, const QString& key,
                                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The user's edit of a list cell ended.
    void ListeCaract_CellAction(int64_t row, int64_t column);
    void AddMenuHandlers();
    void Event_Opening();
    void Event_Closing();
    bool Event_CancelClosing(bool appQuitting);
    void Event_MenuBarSelected() override;
    bool _OptionsCalcul_Action();
    bool _OptionsGraphique_Action();

    // Lists cell's parameters, or nothing when cell is none or no shape.
    void GetCell(const std::shared_ptr<CCellule>& cell, const std::shared_ptr<CTableau>& grid);
    // Stores the text of list cell (row, column) as the listed parameter's
    // entered text, then recalculates the grid and redraws its 3D windows.
    void ModifCaracteristique(int64_t row, int64_t column);

    const LignesCaract& Lignes() const { return m_Lignes; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    caracteristics();
    void StockeGeometrie();

    LignesCaract m_Lignes;
};
