/*
 * Builds and resets the grid's cell array, a row-major vector with one spare row and column, and
 * gives bounds-checked access to its slots. InitTableau sets sizes and display options, resets
 * position and selection, and forgets every old cell's compiled forms before replacing the array
 * with empty slots.
 */
#include "model/CTableau.h"

#include "model/Graphics.h"
#include "model/Services.h"
#include "model/ValeursMinMax.h"

#include <algorithm>

// An 11 x 11 array until InitTableau sizes it.
CTableau::CTableau()
    : m_Data(11 * 11), m_DataRangees(11), m_DataColonnes(11)
{
}

std::shared_ptr<CCellule> CTableau::Data(int64_t rowIndex, int64_t columnIndex) const
{
    if (rowIndex < 0 || rowIndex >= m_DataRangees || columnIndex < 0 || columnIndex >= m_DataColonnes)
        return nullptr;
    // With 11 columns, slot (2, 3) is element 2 * 11 + 3 = 25.
    return m_Data[static_cast<size_t>(rowIndex * m_DataColonnes + columnIndex)];
}

void CTableau::SetData(int64_t rowIndex, int64_t columnIndex, std::shared_ptr<CCellule> cellule)
{
    if (rowIndex < 0 || rowIndex >= m_DataRangees || columnIndex < 0 || columnIndex >= m_DataColonnes)
        return;
    m_Data[static_cast<size_t>(rowIndex * m_DataColonnes + columnIndex)] = std::move(cellule);
}

void CTableau::Redessiner()
{
    if (Invalider)
        Invalider();
}

void CTableau::InitTableau(int64_t rows, int64_t columns, int64_t rowHeight, int64_t columnWidth)
{
    NbRangees = rows;
    NbColonnes = columns;
    HautRangees = rowHeight;
    LargColonnes = columnWidth;
    Xpos = 0;
    Ypos = 0;
    xCell = 1;
    yCell = 1;
    m_DataRangees = std::max<int64_t>(rows, 0) + 1;
    // For 500 rows and 50 columns the array holds 501 x 51 slots; negative sizes give one.
    m_DataColonnes = std::max<int64_t>(columns, 0) + 1;
    // A cell of the old grid may live on elsewhere (the clipboard, a 3D window).
    for (const std::shared_ptr<CCellule>& cellule : m_Data)
        if (cellule)
            cellule->OublieFormules();
    m_Data.assign(static_cast<size_t>(m_DataRangees * m_DataColonnes), nullptr);
    Modif = false;
    Xmini = Xmaxi = Ymini = Ymaxi = Zmini = Zmaxi = 0.0;
    SensLectHori = SensLectVerti = 1;
    AffContour = AffSurface = AffSurfGris = 1;
}
