/*
 * Keeps the dots and the two colours that toggling and filling use.
 */
#include "grid/dot_grid.h"

#include <stdexcept>

namespace vexa {

DotGrid::DotGrid(int gridSize)
    : GridSize(gridSize)
{
    if (gridSize < 1 || gridSize > kMaxGridSize)
        throw std::invalid_argument("grid size out of range");
}

TColor DotGrid::ToggleDot(int c, int r)
{
    TColor &dot = Dots[c][r];
    // A dot of any third colour goes to BaseColor first; only the next toggle gives it DrawColor.
    dot = dot == BaseColor ? DrawColor : BaseColor;
    return dot;
}

void DotGrid::FillWithBase()
{
    for (int c = 0; c < GridSize; ++c)
        for (int r = 0; r < GridSize; ++r)
            Dots[c][r] = BaseColor;
}

void DotGrid::SetDrawColor(TColor color)
{
    DrawColor = color;
}

void DotGrid::SetBaseColor(TColor color)
{
    BaseColor = color;
    // Must follow the assignment, since the fill reads BaseColor.
    FillWithBase();
}

} // namespace vexa
