// The drawing tools' shapes and the glyph transforms, in process: each against a rule written
// here from what the shape or transform is, not from how it is drawn.
#include "grid/glyph_transforms.h"
#include "grid/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

namespace vexa {
namespace {

std::set<std::pair<int, int>> asSet(const Cells &cells)
{
    std::set<std::pair<int, int>> out;
    for (const Cell &cell : cells)
        out.insert({cell.c, cell.r});
    return out;
}

// Every pair of ends in a 9 x 9 box: a line holds both ends, one cell a step along its longer
// axis, each within half a cell of the true line, and the same cells either way.
TEST(Shapes, LinesAreBresenhamsWhicheverEndComesFirst)
{
    for (int ac = 0; ac < 9; ++ac)
        for (int ar = 0; ar < 9; ++ar)
            for (int bc = 0; bc < 9; ++bc)
                for (int br = 0; br < 9; ++br) {
                    const Cell a {ac, ar}, b {bc, br};
                    const Cells line = LineCells(a, b);
                    const int dx = bc - ac, dy = br - ar;
                    const int steps = std::max(std::abs(dx), std::abs(dy));
                    ASSERT_EQ(line.size(), std::size_t(steps + 1));
                    EXPECT_EQ(asSet(line), asSet(LineCells(b, a)));
                    const auto cells = asSet(line);
                    ASSERT_TRUE(cells.count({ac, ar}) && cells.count({bc, br}));
                    for (const Cell &cell : line) {
                        // Distance from the true line along the shorter axis, times steps.
                        const long off = std::abs(dx) >= std::abs(dy)
                            ? std::labs(long(cell.r - ar) * dx - long(cell.c - ac) * dy)
                            : std::labs(long(cell.c - ac) * dy - long(cell.r - ar) * dx);
                        EXPECT_LE(2 * off, long(steps)) << ac << "," << ar << " " << bc << "," << br
                                                        << " at " << cell.c << "," << cell.r;
                    }
                }
}

TEST(Shapes, ConstrainedAndSquareEnds)
{
    struct Case {
        Cell a, b, line, square;
    } cases[] = {
        {{5, 5}, {9, 6}, {9, 5}, {9, 9}}, // nearer level
        {{5, 5}, {6, 9}, {5, 9}, {9, 9}}, // nearer upright
        {{5, 5}, {8, 7}, {8, 8}, {8, 8}}, // nearer the diagonal
        {{5, 5}, {2, 4}, {2, 5}, {2, 2}}, // towards the top left
        {{5, 5}, {5, 5}, {5, 5}, {5, 5}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ConstrainedEnd(c.a, c.b), c.line) << c.b.c << "," << c.b.r;
        EXPECT_EQ(SquareEnd(c.a, c.b), c.square) << c.b.c << "," << c.b.r;
    }
}

TEST(Shapes, RectanglesOutlinedAndFilled)
{
    for (const auto &[a, b] :
        {std::pair {Cell {1, 2}, Cell {6, 4}}, std::pair {Cell {6, 4}, Cell {1, 2}},
            std::pair {Cell {3, 3}, Cell {3, 7}}, std::pair {Cell {0, 0}, Cell {0, 0}}}) {
        const int left = std::min(a.c, b.c), right = std::max(a.c, b.c);
        const int top = std::min(a.r, b.r), bottom = std::max(a.r, b.r);
        const int w = right - left + 1, h = bottom - top + 1;
        std::set<std::pair<int, int>> outline, filled;
        for (int c = left; c <= right; ++c)
            for (int r = top; r <= bottom; ++r) {
                filled.insert({c, r});
                if (c == left || c == right || r == top || r == bottom)
                    outline.insert({c, r});
            }
        const Cells drawn = RectangleCells(a, b, false), whole = RectangleCells(a, b, true);
        EXPECT_EQ(asSet(drawn), outline) << w << "x" << h;
        EXPECT_EQ(asSet(whole), filled) << w << "x" << h;
        EXPECT_EQ(whole.size(), filled.size()) << "each cell once";
    }
}

// An ellipse fills its box on even and odd sides: it touches all four sides and no cell past
// them, is its own mirror image across the box's middle lines, and, filled, is each row's run
// between its outline's ends. The drag the users met, (1,1) to (9,6), is 9 x 6.
TEST(Shapes, EllipsesFillTheirBoxAndAreSymmetric)
{
    for (int w = 1; w <= 12; ++w)
        for (int h = 1; h <= 12; ++h) {
            const Cell a {2, 3}, b {2 + w - 1, 3 + h - 1};
            const Cells outline = EllipseCells(a, b, false), filled = EllipseCells(a, b, true);
            const auto ring = asSet(outline), disc = asSet(filled);
            EXPECT_EQ(ring.size(), outline.size()) << "each cell once";
            EXPECT_EQ(disc.size(), filled.size()) << "each cell once";
            const int left = a.c, right = b.c, top = a.r, bottom = b.r;
            int low = 1000, high = -1, up = 1000, down = -1;
            for (const auto &[c, r] : ring) {
                EXPECT_TRUE(ring.count({left + right - c, r}) && ring.count({c, top + bottom - r}))
                    << w << "x" << h << " at " << c << "," << r;
                low = std::min(low, c), high = std::max(high, c);
                up = std::min(up, r), down = std::max(down, r);
                EXPECT_TRUE(disc.count({c, r})) << "the filled one holds its outline";
            }
            EXPECT_EQ(std::vector<int>({low, high, up, down}),
                std::vector<int>({left, right, top, bottom}))
                << w << "x" << h << " fills its box";
            for (int r = top; r <= bottom; ++r) {
                int from = 1000, to = -1;
                for (const auto &[c, rr] : ring)
                    if (rr == r)
                        from = std::min(from, c), to = std::max(to, c);
                for (int c = from; c <= to; ++c)
                    EXPECT_TRUE(disc.count({c, r})) << w << "x" << h << " row " << r;
            }
        }
    const Cells seen = EllipseCells({1, 1}, {9, 6}, false);
    const auto [wide, tall] = std::pair {
        std::max_element(seen.begin(), seen.end(), [](Cell x, Cell y) { return x.c < y.c; })->c
            - std::min_element(seen.begin(), seen.end(),
                [](Cell x, Cell y) {
                    return x.c < y.c;
                })->c
            + 1,
        std::max_element(seen.begin(), seen.end(), [](Cell x, Cell y) { return x.r < y.r; })->r
            - std::min_element(seen.begin(), seen.end(),
                [](Cell x, Cell y) {
                    return x.r < y.r;
                })->r
            + 1};
    EXPECT_EQ(wide, 9);
    EXPECT_EQ(tall, 6);
}

TEST(Shapes, MirrorImagesInsideTheGrid)
{
    Mirror both;
    both.leftRight = both.topBottom = true;
    both.axisX2 = 16; // between columns 7 and 8
    both.axisY2 = 15; // through row 7
    const auto images = asSet(both.Images({2, 3}, 16));
    EXPECT_EQ(images, (std::set<std::pair<int, int>> {{2, 3}, {13, 3}, {2, 11}, {13, 11}}));
    EXPECT_EQ(asSet(both.Images({8, 7}, 16)), (std::set<std::pair<int, int>> {{8, 7}, {7, 7}}));
    both.axisX2 = 2; // an image past the left edge is left out
    EXPECT_EQ(asSet(both.Images({5, 7}, 16)), (std::set<std::pair<int, int>> {{5, 7}}));
}

/// A grid whose every dot tells where it started: colour c * 64 + r.
DotGrid numbered(int n)
{
    DotGrid grid(n);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            grid.Dots[c][r] = TColor(c * 64 + r);
    return grid;
}

TEST(GlyphTransforms, EachDotGoesWhereTheTransformSays)
{
    for (int n : {16, 32}) {
        const DotGrid start = numbered(n);
        struct Case {
            const char *name;
            void (*apply)(DotGrid &);
            std::pair<int, int> (*from)(int c, int r, int n); ///< where the dot at c, r came from
        } cases[] = {
            {"shift right", [](DotGrid &g) { ShiftDots(g, 1, 0); },
                [](int c, int r, int n) {
                    return std::pair {(c + n - 1) % n, r};
                }},
            {"shift up", [](DotGrid &g) { ShiftDots(g, 0, -1); },
                [](int c, int r, int n) {
                    return std::pair {c, (r + 1) % n};
                }},
            {"flip left to right", FlipHorizontally,
                [](int c, int r, int n) {
                    return std::pair {n - 1 - c, r};
                }},
            {"flip top to bottom", FlipVertically,
                [](int c, int r, int n) {
                    return std::pair {c, n - 1 - r};
                }},
            {"turn clockwise", [](DotGrid &g) { RotateQuarter(g, true); },
                [](int c, int r, int n) {
                    return std::pair {r, n - 1 - c};
                }},
            {"turn anticlockwise", [](DotGrid &g) { RotateQuarter(g, false); },
                [](int c, int r, int n) {
                    return std::pair {n - 1 - r, c};
                }},
        };
        for (const Case &t : cases) {
            DotGrid grid = start;
            t.apply(grid);
            for (int c = 0; c < n; ++c)
                for (int r = 0; r < n; ++r) {
                    const auto [fc, fr] = t.from(c, r, n);
                    ASSERT_EQ(grid.Dots[c][r], start.Dots[fc][fr])
                        << t.name << " " << c << "," << r;
                }
        }
    }
}

TEST(GlyphTransforms, SwapAndFloodFill)
{
    DotGrid grid(16);
    grid.FillWithBase(); // black
    // A ring of red around a black hole, touching the rest only at a corner.
    for (int k = 2; k <= 6; ++k)
        grid.Dots[k][2] = grid.Dots[k][6] = grid.Dots[2][k] = grid.Dots[6][k] = clRed;
    DotGrid swapped = grid;
    SwapColors(swapped, clRed, clBlack);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r)
            ASSERT_EQ(swapped.Dots[c][r], grid.Dots[c][r] == clRed ? clBlack : clRed);
    // The hole is 3 x 3, and 4-connected only to itself.
    DotGrid filled = grid;
    const Cells hole = FloodFill(filled, {4, 4}, clBlue);
    EXPECT_EQ(hole.size(), 9u);
    for (const Cell &cell : hole)
        EXPECT_TRUE(cell.c >= 3 && cell.c <= 5 && cell.r >= 3 && cell.r <= 5);
    EXPECT_EQ(filled.Dots[0][0], clBlack);
    // Outside: every black dot but the hole's.
    const Cells outside = FloodFill(filled, {0, 0}, clBlue);
    EXPECT_EQ(outside.size(), std::size_t(16 * 16 - 16 - 9));
    EXPECT_TRUE(FloodFill(filled, {0, 0}, clBlue).empty()) << "already that colour";
}

} // namespace
} // namespace vexa
