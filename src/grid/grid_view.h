#pragma once

#include "grid/color.h"
#include "grid/dot_grid.h"
#include "grid/seams.h"

#include <optional>
#include <string>

namespace vexa {

constexpr int CellSize = 10;
constexpr int CellGap = 1;
constexpr int CellPitch = CellSize + CellGap;
constexpr int GridOriginX = 50;
constexpr int GridOriginY = 50;

/// The rectangle handed to the canvas for one cell: from its lower-left to its upper-right corner.
struct CellRectangle {
    int X1, Y1, X2, Y2;
    bool operator==(const CellRectangle &o) const
    {
        return X1 == o.X1 && Y1 == o.Y1 && X2 == o.X2 && Y2 == o.Y2;
    }
};

/// The rectangle of a cell.
CellRectangle CellRect(Cell cell);
/// Whether a press at client pixel (X, Y) hits the cell.
bool CellHit(Cell cell, int X, int Y);

/// The one cell of an N x N grid whose hit area holds the press at (X, Y); none on the lattice or
/// outside.
std::optional<Cell> HitCell(int gridSize, int X, int Y);

/// Paints the grid onto a canvas and turns presses into toggles.
class GridView
{
public:
    GridView(DotGrid &grid, GridCanvas &canvas, Beeper &beeper);

    /// Paints one cell, pen and brush in the given colour.
    void PaintCell(Cell cell, TColor color);
    /// Paints the cells in their colours.
    void PaintCells(const Cells &cells);
    /// Paints every cell in its colour.
    void RedrawGrid();
    /// Paints every cell black, whatever the dots hold.
    void DrawBlackGrid();
    /// The timer's share of a tick: the black grid, on the first tick only.
    void Tick();
    /// A press at client pixel (X, Y): beep, toggle and paint the cell hit. Returns whether one
    /// was.
    bool PressAt(int X, int Y);
    /// A drag over (X, Y) after a press: the cell there takes colour unless it holds it already,
    /// without a beep. Returns whether a cell was painted.
    bool PaintAt(int X, int Y, TColor color);
    /// "ReWrite": repaint every cell, after a beep when beepFirst is set.
    void ReWrite(bool beepFirst);

    bool GridShown = false;

private:
    DotGrid &m_grid;
    GridCanvas &m_canvas;
    Beeper &m_beeper;
};

/// The readout of a drawing colour: its value as a signed decimal (black 0, red 255).
std::string DrawColorText(TColor color);

} // namespace vexa
