/*
 * Converts between cells and canvas pixels, paints cells and applies presses and drags to the
 * grid. CellRect defines the layout that both painting and hit testing use, so the two agree.
 * PressAt and PaintAt change the dot and paint that one cell, while the other painting methods
 * only show what the grid holds or plain black.
 */
#include "grid/grid_view.h"

#include <cstdint>

namespace vexa {

// Y1 is the lower edge and so the larger value: cell (2, 1) gives X from 72 to 82, Y1 = 61 and Y2
// = 51.
CellRectangle CellRect(Cell cell)
{
    const int c = cell.c, r = cell.r;
    return {GridOriginX + CellPitch * c, GridOriginY + CellPitch * r,
        GridOriginX + CellSize + CellPitch * c, GridOriginY - CellSize + CellPitch * r};
}

bool CellHit(Cell cell, int X, int Y)
{
    const CellRectangle rect = CellRect(cell);
    // The edges themselves do not count, so cell (2, 1) is hit for X 73 to 81 and Y 52 to 60.
    return rect.X1 < X && X < rect.X2 && rect.Y2 < Y && Y < rect.Y1;
}

std::optional<Cell> HitCell(int gridSize, int X, int Y)
{
    // Hit areas are disjoint, so the only candidate is the cell whose pitch holds the point;
    // CellHit then decides, exactly as a scan over every cell would.
    const int dx = X - (GridOriginX + 1);
    const int dy = Y - (GridOriginY - CellSize + 1);
    // Keeps out cells before the first: X = 40 would divide to column -1, whose rectangle does
    // hold that point.
    if (dx < 0 || dy < 0)
        return std::nullopt;
    const int c = dx / CellPitch;
    const int r = dy / CellPitch;
    // The division also assigns the gap to a cell: X = 72 gives dx = 21 and column 1, which ends
    // at 70, so CellHit rejects it.
    if (c >= gridSize || r >= gridSize || !CellHit({c, r}, X, Y))
        return std::nullopt;
    return Cell {c, r};
}

GridView::GridView(DotGrid &grid, GridCanvas &canvas, Beeper &beeper)
    : m_grid(grid)
    , m_canvas(canvas)
    , m_beeper(beeper)
{
}

void GridView::PaintCell(Cell cell, TColor color)
{
    m_canvas.SetPenColor(color);
    m_canvas.SetBrushColor(color);
    const CellRectangle rect = CellRect(cell);
    m_canvas.Rectangle(rect.X1, rect.Y1, rect.X2, rect.Y2);
}

void GridView::RedrawGrid()
{
    const PaintSession session(m_canvas);
    m_canvas.SetPenColor(clBlack);
    m_canvas.SetPenModeCopy();
    m_canvas.SetBrushStyleSolid();
    m_canvas.SetBrushColor(clBlack);
    for (int r = 0; r < m_grid.GridSize; ++r)
        for (int c = 0; c < m_grid.GridSize; ++c)
            PaintCell({c, r}, m_grid.Dots[c][r]);
}

void GridView::DrawBlackGrid()
{
    const PaintSession session(m_canvas);
    m_canvas.SetPenColor(clBlack);
    m_canvas.SetPenModeCopy();
    m_canvas.SetBrushStyleSolid();
    m_canvas.SetBrushColor(clBlack);
    for (int r = 0; r < m_grid.GridSize; ++r) {
        for (int c = 0; c < m_grid.GridSize; ++c) {
            const CellRectangle rect = CellRect({c, r});
            m_canvas.Rectangle(rect.X1, rect.Y1, rect.X2, rect.Y2);
        }
    }
}

void GridView::Tick()
{
    if (GridShown)
        return;
    // Set before painting, so later ticks do not blacken a grid that has been drawn on.
    GridShown = true;
    DrawBlackGrid();
}

bool GridView::PressAt(int X, int Y)
{
    const std::optional<Cell> hit = HitCell(m_grid.GridSize, X, Y);
    if (!hit)
        return false;
    m_beeper.Beep();
    PaintCell(*hit, m_grid.ToggleDot(hit->c, hit->r));
    return true;
}

bool GridView::PaintAt(int X, int Y, TColor color)
{
    const std::optional<Cell> hit = HitCell(m_grid.GridSize, X, Y);
    // A drag that stays within one cell reports a change only once.
    if (!hit || m_grid.at(*hit) == color)
        return false;
    m_grid.at(*hit) = color;
    PaintCell(*hit, color);
    return true;
}

// The colours are read from the grid, so the dots must be changed before this call.
void GridView::PaintCells(const Cells &cells)
{
    const PaintSession session(m_canvas);
    for (const Cell &cell : cells)
        PaintCell(cell, m_grid.at(cell));
}

void GridView::ReWrite(bool beepFirst)
{
    if (beepFirst)
        m_beeper.Beep();
    RedrawGrid();
}

std::string DrawColorText(TColor color)
{
    // The cast makes a value with its highest bit set negative: 0xFFFFFFFF reads -1, while white
    // reads 16777215.
    return std::to_string(static_cast<std::int32_t>(color));
}

} // namespace vexa
