/*
 * Checks the geometry of the cells and the painting, timer and mouse behaviour of the grid's view.
 * CellRect gives the rectangle painted for a cell, and HitCell turns a mouse position back into a
 * cell, over an area slightly smaller than the painted one. The view tests paint into a recording
 * canvas, where the order of the rectangles, their colours and the number of beeps can be read.
 * Cells are written column first, {c, r}, and are painted row by row.
 */
#include "grid/grid_view.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using test::CountingBeeper;
using test::RecordingCanvas;

// Cells repeat every 11 pixels: left is 50 + 11c and bottom is 50 + 11r, with right 10 more than
// left and top 10 less than bottom. For {31, 31} that is 50 + 341 = 391 for left and bottom, 401
// for right and 381 for top. Bottom comes before top in the rectangle, so the second number is the
// larger y.
TEST(CellRect, RunsFromLowerLeftToUpperRight)
{
    EXPECT_EQ(CellRect({0, 0}), (CellRectangle {50, 50, 60, 40}));
    EXPECT_EQ(CellRect({1, 0}), (CellRectangle {61, 50, 71, 40}));
    EXPECT_EQ(CellRect({0, 1}), (CellRectangle {50, 61, 60, 51}));
    EXPECT_EQ(CellRect({31, 31}), (CellRectangle {391, 391, 401, 381}));
    EXPECT_EQ(CellRect({15, 15}), (CellRectangle {215, 215, 225, 205}));
}

struct HitCase {
    int gridSize, X, Y;
    bool hit;
    // Both are -1 where no cell is hit, which no loop index can equal.
    int r, c;
};

void PrintTo(const HitCase &t, std::ostream *os)
{
    *os << t.gridSize << " at (" << t.X << ", " << t.Y << ")";
}

class HitTest : public testing::TestWithParam<HitCase>
{
};

TEST_P(HitTest, FindsTheOneCellOrNone)
{
    const HitCase &t = GetParam();
    const std::optional<Cell> hit = HitCell(t.gridSize, t.X, t.Y);
    ASSERT_EQ(hit.has_value(), t.hit) << "at (" << t.X << ", " << t.Y << ")";
    if (t.hit) {
        EXPECT_EQ(hit->r, t.r);
        EXPECT_EQ(hit->c, t.c);
    }
    // The same answer as asking every cell in turn.
    int hits = 0;
    // Asking each cell also proves that hit areas do not overlap: a position may be claimed once
    // at most.
    for (int r = 0; r < t.gridSize; ++r)
        for (int c = 0; c < t.gridSize; ++c)
            if (CellHit({c, r}, t.X, t.Y)) {
                ++hits;
                EXPECT_EQ(r, t.r);
                EXPECT_EQ(c, t.c);
            }
    EXPECT_EQ(hits, t.hit ? 1 : 0);
}

// A hit lies strictly inside the painted rectangle, so its edges do not count. Column 1 is painted
// from x = 61 to 71 and is hit from 62 to 70.
INSTANTIATE_TEST_SUITE_P(BothSizes, HitTest,
    testing::Values(
        // first cell: its hit area is 51..59 x 41..49
        HitCase {32, 51, 41, true, 0, 0}, HitCase {32, 59, 49, true, 0, 0},
        HitCase {16, 51, 41, true, 0, 0}, HitCase {16, 59, 49, true, 0, 0},
        HitCase {32, 62, 41, true, 0, 1}, HitCase {32, 51, 52, true, 1, 0},
        // the painted left column and top row of a cell
        HitCase {32, 50, 45, false, -1, -1}, HitCase {32, 55, 40, false, -1, -1},
        HitCase {32, 61, 45, false, -1, -1}, HitCase {16, 50, 41, false, -1, -1},
        HitCase {16, 51, 40, false, -1, -1},
        // the lattice between cells
        HitCase {32, 60, 45, false, -1, -1}, HitCase {32, 55, 50, false, -1, -1},
        HitCase {16, 60, 50, false, -1, -1},
        // last cells and just past them
        HitCase {32, 400, 390, true, 31, 31}, HitCase {32, 401, 390, false, -1, -1},
        HitCase {32, 400, 391, false, -1, -1}, HitCase {32, 392, 382, true, 31, 31},
        HitCase {16, 224, 214, true, 15, 15}, HitCase {16, 225, 214, false, -1, -1},
        HitCase {16, 235, 214, false, -1, -1}, HitCase {16, 224, 225, false, -1, -1},
        // far outside, negative included
        HitCase {32, 0, 0, false, -1, -1}, HitCase {32, -5, 45, false, -1, -1},
        HitCase {32, 55, -100, false, -1, -1}, HitCase {16, 10000, 45, false, -1, -1}));

struct View : testing::Test {
    RecordingCanvas canvas;
    CountingBeeper beeper;
};

TEST_F(View, RedrawGridSetsUpThenPaintsEveryCellRowByRow)
{
    for (int n : {16, 32}) {
        DotGrid grid(n);
        grid.Dots[n - 1][0] = clRed; // row 0, last column
        grid.Dots[0][1] = 0x12345678; // any value is painted as it is
        // Hides the fixture's canvas, so the recording starts empty for each grid size.
        RecordingCanvas canvas;
        GridView view(grid, canvas, beeper);
        view.RedrawGrid();
        ASSERT_GE(canvas.calls.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(canvas.calls.begin(), canvas.calls.begin() + 4),
            (std::vector<std::string> {"pen", "copy", "solid", "brush"}));
        ASSERT_EQ(canvas.rects.size(), std::size_t(n * n));
        // The rectangle of column c in row r is number r * n + c: n - 1 ends row 0 and n starts
        // row 1.
        EXPECT_EQ(canvas.rects[n - 1].rect, CellRect({n - 1, 0}));
        EXPECT_EQ(canvas.rects[n - 1].brush, clRed);
        EXPECT_EQ(canvas.rects[n].rect, CellRect({0, 1}));
        EXPECT_EQ(canvas.rects[n].pen, 0x12345678u);
        for (const auto &rect : canvas.rects)
            EXPECT_EQ(rect.pen, rect.brush);
    }
    EXPECT_EQ(beeper.beeps, 0);
}

// The first tick paints black without reading the dots, so the red one does not show. It also sets
// GridShown, after which further ticks paint nothing.
TEST_F(View, FirstTickDrawsBlackWhateverTheDotsHoldAndOnlyOnce)
{
    DotGrid grid(16);
    grid.Dots[3][3] = clRed;
    GridView view(grid, canvas, beeper);
    EXPECT_FALSE(view.GridShown);
    view.Tick();
    EXPECT_TRUE(view.GridShown);
    ASSERT_EQ(canvas.rects.size(), 256u);
    for (const auto &rect : canvas.rects) {
        EXPECT_EQ(rect.pen, clBlack);
        EXPECT_EQ(rect.brush, clBlack);
    }
    // 17 is 1 * 16 + 1, the cell in row 1 and column 1.
    EXPECT_EQ(canvas.rects[17].rect, CellRect({1, 1}));
    view.Tick();
    view.Tick();
    EXPECT_EQ(canvas.rects.size(), 256u);
}

TEST_F(View, PressOnACellBeepsTogglesAndPaintsThatCell)
{
    DotGrid grid(32);
    grid.DrawColor = clRed;
    GridView view(grid, canvas, beeper);
    // The upper left corner of that cell's hit area, which runs from 62 to 70 across and from 52
    // to 60 down.
    EXPECT_TRUE(view.PressAt(62, 52)); // row 1, column 1
    EXPECT_EQ(beeper.beeps, 1);
    EXPECT_EQ(grid.Dots[1][1], clRed);
    ASSERT_EQ(canvas.rects.size(), 1u);
    EXPECT_EQ(canvas.rects[0].rect, CellRect({1, 1}));
    EXPECT_EQ(canvas.rects[0].brush, clRed);
    // a double click arrives as two presses: two beeps, back to the base colour
    EXPECT_TRUE(view.PressAt(62, 52));
    EXPECT_EQ(beeper.beeps, 2);
    EXPECT_EQ(grid.Dots[1][1], clBlack);
}

TEST_F(View, PressOffTheCellsDoesNothing)
{
    DotGrid grid(32);
    grid.DrawColor = clRed;
    GridView view(grid, canvas, beeper);
    // In turn: the lattice, a cell's painted left column, above and left of the grid, just past
    // the last cell, and far to the right.
    for (auto [x, y] : {std::pair {60, 45}, {50, 45}, {10, 10}, {401, 390}, {500, 300}})
        EXPECT_FALSE(view.PressAt(x, y));
    EXPECT_EQ(beeper.beeps, 0);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(View, ReWriteBeepsFirstOnlyWhenAsked)
{
    DotGrid grid(16);
    GridView view(grid, canvas, beeper);
    view.ReWrite(false);
    EXPECT_EQ(beeper.beeps, 0);
    view.ReWrite(true);
    EXPECT_EQ(beeper.beeps, 1);
    // Both calls repaint the 256 cells; only the beep depends on the argument.
    EXPECT_EQ(canvas.rects.size(), 512u);
}

TEST(DrawColorText, IsTheSignedDecimal)
{
    EXPECT_EQ(DrawColorText(clBlack), "0");
    EXPECT_EQ(DrawColorText(clRed), "255");
    EXPECT_EQ(DrawColorText(clBlue), "16711680");
    EXPECT_EQ(DrawColorText(clWhite), "16777215");
    // With the top bit set the value reads as negative: 0xFFFEFEFF is 0x10101, or 65793, below
    // 2^32.
    EXPECT_EQ(DrawColorText(0xFFFEFEFF), "-65793");
}

} // namespace
} // namespace vexa
