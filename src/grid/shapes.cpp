#include "grid/shapes.h"

#include <algorithm>
#include <cstdlib>

namespace vexa {

namespace {

void addOnce(Cells &cells, Cell cell)
{
    if (std::find(cells.begin(), cells.end(), cell) == cells.end())
        cells.push_back(cell);
}

} // namespace

Cells LineCells(Cell a, Cell b)
{
    // Along the longer axis one cell a step, the other moving where the error passes half a
    // cell; drawn from the end with the lesser coordinate on the longer axis, so that a line
    // takes the same cells whichever way it is dragged.
    const bool steep = std::abs(b.r - a.r) > std::abs(b.c - a.c);
    int x0 = steep ? a.r : a.c, y0 = steep ? a.c : a.r;
    int x1 = steep ? b.r : b.c, y1 = steep ? b.c : b.r;
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int dx = x1 - x0, dy = std::abs(y1 - y0), step = y0 < y1 ? 1 : -1;
    Cells cells;
    int error = dx / 2;
    for (int x = x0, y = y0; x <= x1; ++x) {
        cells.push_back(steep ? Cell {y, x} : Cell {x, y});
        error -= dy;
        if (error < 0) {
            y += step;
            error += dx;
        }
    }
    return cells;
}

Cell ConstrainedEnd(Cell a, Cell b)
{
    const int dx = b.c - a.c, dy = b.r - a.r;
    const int ax = std::abs(dx), ay = std::abs(dy);
    // Within half of 45 degrees of an axis: along it; otherwise the diagonal.
    if (2 * ay <= ax)
        return {b.c, a.r};
    if (2 * ax <= ay)
        return {a.c, b.r};
    const int d = std::max(ax, ay);
    return {a.c + (dx < 0 ? -d : d), a.r + (dy < 0 ? -d : d)};
}

Cell SquareEnd(Cell a, Cell b)
{
    const int dx = b.c - a.c, dy = b.r - a.r;
    const int d = std::max(std::abs(dx), std::abs(dy));
    return {a.c + (dx < 0 ? -d : d), a.r + (dy < 0 ? -d : d)};
}

Cells RectangleCells(Cell a, Cell b, bool filled)
{
    const int left = std::min(a.c, b.c), right = std::max(a.c, b.c);
    const int top = std::min(a.r, b.r), bottom = std::max(a.r, b.r);
    Cells cells;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            if (filled || r == top || r == bottom || c == left || c == right)
                cells.push_back({c, r});
    return cells;
}

Cells EllipseCells(Cell a, Cell b, bool filled)
{
    // The ellipse fills the box from a to b. On an odd side it is centred on the middle dot; on
    // an even side the middle lies between two dots, so the odd ellipse one dot smaller is drawn
    // and its two halves set one dot apart, which gives that side a flat of two dots.
    const int left = std::min(a.c, b.c), top = std::min(a.r, b.r);
    const int width = std::max(a.c, b.c) - left + 1, height = std::max(a.r, b.r) - top + 1;
    const int ex = 1 - width % 2, ey = 1 - height % 2;
    const long rx = (width - 1 - ex) / 2, ry = (height - 1 - ey) / 2;
    const int cx = left + int(rx), cy = top + int(ry);
    Cells outline;
    const auto plot4 = [&](long x, long y) {
        addOnce(outline, {cx + ex + int(x), cy + ey + int(y)});
        addOnce(outline, {cx - int(x), cy + ey + int(y)});
        addOnce(outline, {cx + ex + int(x), cy - int(y)});
        addOnce(outline, {cx - int(x), cy - int(y)});
    };
    if (rx == 0 || ry == 0) {
        // One or two dots across: the box itself, filled.
        for (int r = top; r < top + height; ++r)
            for (int c = left; c < left + width; ++c)
                addOnce(outline, {c, r});
    } else {
        // The midpoint algorithm: region 1 steps along x while the slope is under 1, region 2
        // along y; the decision values are those of the ellipse's equation at the midpoints,
        // scaled by 4 to stay whole.
        const long rx2 = rx * rx, ry2 = ry * ry;
        long x = 0, y = ry;
        long d1 = 4 * ry2 - 4 * rx2 * ry + rx2;
        while (ry2 * x < rx2 * y) {
            plot4(x, y);
            if (d1 < 0) {
                d1 += 4 * ry2 * (2 * x + 3);
            } else {
                d1 += 4 * ry2 * (2 * x + 3) - 8 * rx2 * (y - 1);
                --y;
            }
            ++x;
        }
        long d2 = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
        while (y >= 0) {
            plot4(x, y);
            if (d2 > 0) {
                d2 += 4 * rx2 * (3 - 2 * y);
            } else {
                d2 += 8 * ry2 * (x + 1) + 4 * rx2 * (3 - 2 * y);
                ++x;
            }
            --y;
        }
    }
    if (!filled)
        return outline;
    Cells cells;
    for (int r = top; r < top + height; ++r) {
        int from = kMaxGridSize * 2, to = -kMaxGridSize * 2;
        for (const Cell &cell : outline)
            if (cell.r == r) {
                from = std::min(from, cell.c);
                to = std::max(to, cell.c);
            }
        for (int c = from; c <= to; ++c)
            cells.push_back({c, r});
    }
    return cells;
}

Cells Mirror::Images(Cell cell, int n) const
{
    Cells cells;
    const auto add = [&](Cell c) {
        if (c.c >= 0 && c.r >= 0 && c.c < n && c.r < n)
            addOnce(cells, c);
    };
    add(cell);
    const Cell across {axisX2 - 1 - cell.c, cell.r}, down {cell.c, axisY2 - 1 - cell.r};
    if (leftRight)
        add(across);
    if (topBottom)
        add(down);
    if (leftRight && topBottom)
        add({across.c, down.r});
    return cells;
}

} // namespace vexa
