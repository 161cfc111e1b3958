#pragma once

#include "grid/color.h"

#include <array>
#include <vector>

namespace vexa {

constexpr int kMaxGridSize = 32;

/// A dot's place in the grid: column c from the left, row r from the top, both from 0. Every
/// interface of the program's own takes cells in this one form.
struct Cell {
    int c = 0, r = 0;
    bool operator==(const Cell &o) const { return c == o.c && r == o.r; }
    bool operator!=(const Cell &o) const { return !(*this == o); }
};

/// The glyph being edited: N x N dot colours indexed [column][row], and the two colours.
class DotGrid
{
public:
    using DotArray = std::array<std::array<TColor, kMaxGridSize>, kMaxGridSize>;

    explicit DotGrid(int gridSize);

    /// Toggles the dot in column c, row r between BaseColor and DrawColor; returns its new colour.
    TColor ToggleDot(int c, int r);
    /// Sets every dot to BaseColor.
    void FillWithBase();
    /// Sets the drawing colour; no dot changes.
    void SetDrawColor(TColor color);
    /// Sets the base colour and fills the grid with it.
    void SetBaseColor(TColor color);

    const int GridSize;
    DotArray Dots {}; ///< Dots[c][r]; only the first GridSize of each index are used
    TColor DrawColor = clBlack;
    TColor BaseColor = clBlack;

    TColor &at(Cell cell) { return Dots[cell.c][cell.r]; }
    TColor at(Cell cell) const { return Dots[cell.c][cell.r]; }
};

/// Some cells of a grid.
using Cells = std::vector<Cell>;

} // namespace vexa
