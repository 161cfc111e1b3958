#pragma once

#include "grid/color.h"

#include <array>

namespace vexa {

constexpr int kMaxGridSize = 32;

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
    void SetDrawColor(TColor colour);
    /// Sets the base colour and fills the grid with it.
    void SetBaseColor(TColor colour);

    const int GridSize;
    DotArray Dots {}; ///< Dots[c][r]; only the first GridSize of each index are used
    TColor DrawColor = clBlack;
    TColor BaseColor = clBlack;
};

} // namespace vexa
