#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/CCellule.h"
#include "model/SuiviCalcul.h"

class CFluxEcriture;
class CFluxLecture;
class Graphics;

// A document's grid of cells: its sizes, selection, display options and
// bounding values, the formula evaluator, the recalculation and the document
// file. Held by shared ownership: a 3D window may keep it after its document
// window closed. The grid widget presents it; it knows no widget itself.
class CTableau : public std::enable_shared_from_this<CTableau> {
public:
    // Outcome of ReadTableau.
    enum class Lecture {
        Complete,   // the whole document was read
        Refusee,    // nothing was changed
        Arretee,    // the grid holds the cells read before the reading stopped
    };

    CTableau();

    int64_t NbColonnes = 0;
    int64_t NbRangees = 0;
    int64_t Xpos = 0;
    int64_t Ypos = 0;
    int64_t xCell = 0;
    int64_t yCell = 0;
    bool Modif = false;
    double Xmini = 0.0;
    double Xmaxi = 0.0;
    double Ymini = 0.0;
    double Ymaxi = 0.0;
    double Zmini = 0.0;
    double Zmaxi = 0.0;
    bool bCalcul = false;   // the last Calcul ended with a pass that changed nothing
    int64_t SensLectHori = 0;
    int64_t SensLectVerti = 0;
    int64_t AffContour = 0;
    int64_t AffSurface = 0;
    int64_t AffSurfGris = 0;
    int64_t LargColonnes = 0;
    int64_t HautRangees = 0;

    // The cell array, indexed (row - 1, column - 1), with a spare last row and
    // column. Outside the array: null, and stores are ignored.
    std::shared_ptr<CCellule> Data(int64_t rowIndex, int64_t columnIndex) const;
    void SetData(int64_t rowIndex, int64_t columnIndex, std::shared_ptr<CCellule> cellule);
    // The same slot without taking a share of its cell: the compiled formulas
    // read references this way, a share costing more than the read itself.
    const CCellule* DataBrute(int64_t rowIndex, int64_t columnIndex) const
    {
        if (rowIndex < 0 || rowIndex >= m_DataRangees || columnIndex < 0 || columnIndex >= m_DataColonnes)
            return nullptr;
        return m_Data[static_cast<size_t>(rowIndex * m_DataColonnes + columnIndex)].get();
    }
    int64_t DataRangees() const { return m_DataRangees; }
    int64_t DataColonnes() const { return m_DataColonnes; }

    // Hooks of the widget that presents the grid.
    std::function<void()> Invalider;                              // redraw later
    std::function<void(int64_t column, int64_t row)> ClickCell;   // a press selected a cell

    // Grid control.
    bool Event_MouseDown(int64_t x, int64_t y);
    void Event_Paint(Graphics& g, int64_t width, int64_t height);
    void Event_MenuBarSelected();
    void InitTableau(int64_t rows, int64_t columns, int64_t rowHeight, int64_t columnWidth);
    void NextColonne();
    void NextRangee();
    void PrecColonne();
    void PrecRangee();
    void EditCell(int64_t column, int64_t row);
    void ScanMinMax();

    // Recalculation. CalculCell evaluates each parameter's compiled form; with
    // EvaluationLitterale it reads the texts again instead, the reference the
    // compiled forms are checked against. A pass evaluates only the cells
    // whose inputs changed since their last evaluation; with PassesCompletes
    // (or EvaluationLitterale) every pass evaluates every cell, the reference
    // the shorter passes are checked against.
    bool EvaluationLitterale = false;
    bool PassesCompletes = false;
    bool CalculCell(int64_t row, int64_t column);
    double LectureCellule(int64_t row, int64_t column, bool& error);
    void Calcul();
    // Passes run by the last Calcul.
    int64_t NbPasses() const { return m_NbPasses; }

    // Formula evaluator.
    double EvalExpNum(const std::string& formula, bool& error);
    double EvalBlocElem(const std::string& operand, bool& error);
    std::string LectureBlocElem(const std::string& formula, int64_t& position, bool& error);
    std::string LectureParent(const std::string& formula, int64_t& position, bool& error);
    std::string LectureBlocFonction(const std::string& formula, int64_t& position, bool& error);
    double EvalFonction(const std::string& call, bool& error);
    bool EstFonctions(const std::string& text);

    // Document file. SaveTableau returns false when the stream failed; Modif
    // is cleared only after a whole write.
    bool SaveTableau(std::ostream& out);
    Lecture ReadTableau(std::string_view bytes);

    // The most slots (rows x columns) a document read from a file may have,
    // 40 times a new document's 500 x 50. A slot costs about a hundred bytes
    // whether it holds a cell or not (its place in the array, the
    // recalculation's record of it) against four in the file when empty, so
    // the file's size alone bounds nothing: 120 MB of empty slots took 3 GB.
    // A larger grid is refused with MessageTropDeCases.
    static constexpr int64_t kNbCasesMax = 1'000'000;
    static std::string MessageTropDeCases(int64_t rows, int64_t columns);

private:
    void Redessiner();
    bool CalculCellule(CCellule& cellule);
    int64_t PassesCompletesCalcul(bool& change);
    bool SuiviPossible() const;
    void PrepareSuivi();
    void RelieLectures(uint32_t index, const CCellule* cellule);
    bool VoitCellule(SuiviCalcul::Vue& vue, const CCellule* cellule);
    // Marks the readers of slot for this pass when they come after depuis, for the next one otherwise.
    void MarqueLecteurs(uint32_t slot, uint32_t depuis);
    // lueChange: what a reference reads of the cell (bCalcul, first value's bits) changed.
    bool CalculCelluleSuivie(CCellule& cellule, SuiviCalcul::Vue& vue, bool& lueChange);
    int64_t PassesSuivies(bool& change);

    std::vector<std::shared_ptr<CCellule>> m_Data;
    int64_t m_DataRangees = 0;
    int64_t m_DataColonnes = 0;
    int64_t m_NbPasses = 0;
    int m_Profondeur = 0;   // nesting of the evaluation in progress
    SuiviCalcul m_Suivi;
};
