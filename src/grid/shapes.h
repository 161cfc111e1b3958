#pragma once
// The cells of the drawing tools' shapes, in a grid's own terms: lines, rectangles and ellipses
// between two cells, and the cells a mirror adds.

#include "grid/dot_grid.h"

namespace vexa {

/// The cells of a line from a to b by Bresenham's algorithm, the same whichever end comes first.
Cells LineCells(Cell a, Cell b);

/// b moved so that the line from a to it runs at 0, 45 or 90 degrees: the nearest of the three
/// (by the longer of its two distances along the axis it keeps).
Cell ConstrainedEnd(Cell a, Cell b);

/// b moved so that the box from a to it is square: its sides the longer of the two, towards b.
Cell SquareEnd(Cell a, Cell b);

/// The cells of the rectangle with corners a and b: its outline, or filled.
Cells RectangleCells(Cell a, Cell b, bool filled);

/// The cells of the ellipse that fills the box from a to b, touching each of its sides, by the
/// midpoint algorithm: on an odd side centred on the middle cell, on an even side the odd
/// ellipse one cell smaller split at its middle, so that side has a flat of two cells; a box
/// one or two cells across is filled. Filled, every cell between the outline's ends on each
/// row. Each cell once.
Cells EllipseCells(Cell a, Cell b, bool filled);

/// Mirror axes in half cells: a vertical axis at x2 / 2 columns from the left (between two
/// columns when even, through a column's middle when odd), and a horizontal one likewise.
struct Mirror {
    bool leftRight = false, topBottom = false;
    int axisX2 = 0, axisY2 = 0;
    /// The cell with its images in the axes that are on, inside an N x N grid, each once.
    Cells Images(Cell cell, int n) const;
    bool operator==(const Mirror &o) const
    {
        return leftRight == o.leftRight && topBottom == o.topBottom && axisX2 == o.axisX2
            && axisY2 == o.axisY2;
    }
};

} // namespace vexa
