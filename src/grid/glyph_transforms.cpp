/*
 * Moves, mirrors, turns and recolours the dots of a grid in place. The moves share remap, which
 * asks for each new cell which old cell it comes from; the recolouring functions work on the dots
 * directly.
 */
#include "grid/glyph_transforms.h"

#include <vector>

namespace vexa {

namespace {

/// The grid with every dot taken from the cell source(c, r) of the old one.
template <typename Source> void remap(DotGrid &grid, Source source)
{
    // Reads must come from a copy, because a cell written early may be the source of a later one.
    const DotGrid::DotArray before = grid.Dots;
    const int n = grid.GridSize;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const Cell from = source(c, r, n);
            grid.Dots[c][r] = before[from.c][from.r];
        }
}

} // namespace

void ShiftDots(DotGrid &grid, int dx, int dy)
{
    // Adding n keeps the remainder from going negative: with n = 32 and dx = 1, column 0 reads
    // from (0 - 1 + 32) % 32 = 31.
    remap(grid, [&](int c, int r, int n) { return Cell {(c - dx + n) % n, (r - dy + n) % n}; });
}

void FlipHorizontally(DotGrid &grid)
{
    remap(grid, [](int c, int r, int n) { return Cell {n - 1 - c, r}; });
}

void FlipVertically(DotGrid &grid)
{
    remap(grid, [](int c, int r, int n) { return Cell {c, n - 1 - r}; });
}

void RotateQuarter(DotGrid &grid, bool clockwise)
{
    // Clockwise, the new top row is the old left column read from the bottom up.
    if (clockwise)
        remap(grid, [](int c, int r, int n) { return Cell {r, n - 1 - c}; });
    else
        remap(grid, [](int c, int r, int n) { return Cell {n - 1 - r, c}; });
}

void SwapColors(DotGrid &grid, TColor a, TColor b)
{
    for (int c = 0; c < grid.GridSize; ++c)
        for (int r = 0; r < grid.GridSize; ++r) {
            TColor &dot = grid.Dots[c][r];
            // Both directions are decided in one pass; two passes one after the other would merge
            // the colours.
            dot = dot == a ? b : dot == b ? a : dot;
        }
}

Cells FloodFill(DotGrid &grid, Cell start, TColor color)
{
    const TColor from = grid.at(start);
    Cells changed;
    // Without this return, filled cells would still match and be queued forever.
    if (from == color)
        return changed;
    std::vector<Cell> todo {start};
    grid.at(start) = color;
    while (!todo.empty()) {
        const Cell cell = todo.back();
        todo.pop_back();
        changed.push_back(cell);
        const Cell next[] = {
            {cell.c - 1, cell.r}, {cell.c + 1, cell.r}, {cell.c, cell.r - 1}, {cell.c, cell.r + 1}};
        for (const Cell &n : next)
            if (n.c >= 0 && n.r >= 0 && n.c < grid.GridSize && n.r < grid.GridSize
                && grid.at(n) == from) {
                // Colouring a cell when it is queued, not when it is taken out, keeps it from
                // being queued twice.
                grid.at(n) = color;
                todo.push_back(n);
            }
    }
    return changed;
}

} // namespace vexa
