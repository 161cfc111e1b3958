#pragma once

#include "grid/dot_grid.h"

namespace vexa {

/// Moves every dot one place (dx, dy of -1, 0 or 1); the dots that leave one side come in on
/// the other, so shifting back restores the glyph.
void ShiftDots(DotGrid &grid, int dx, int dy);
/// Mirrors the dots left to right, or top to bottom.
void FlipHorizontally(DotGrid &grid);
void FlipVertically(DotGrid &grid);
/// Turns the dots a quarter turn, clockwise or not.
void RotateQuarter(DotGrid &grid, bool clockwise);
/// Every dot of colour a becomes b and every dot of b becomes a.
void SwapColors(DotGrid &grid, TColor a, TColor b);
/// Gives the 4-connected region of the start cell's colour the colour; returns the cells that
/// changed (none when the region has that colour already).
Cells FloodFill(DotGrid &grid, Cell start, TColor color);

} // namespace vexa
