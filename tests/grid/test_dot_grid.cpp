/*
 * Checks how a grid of dots changes colour and how the colour commands drive it. The grid tests
 * work on a bare DotGrid, 16 or 32 dots wide, and cover its start, its toggle rule and its fills.
 * The command tests share a fixture in which a view paints that same grid into a recording canvas
 * and a scripted chooser stands in for the colour dialog. What a command did is then read from the
 * grid, the recorded rectangles and the counts of beeps and dialog runs.
 */
#include "grid/color_commands.h"
#include "grid/dot_grid.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using test::CountingBeeper;
using test::RecordingCanvas;
using test::ScriptedColorChooser;

TEST(DotGrid, StartsAllBlack)
{
    for (int n : {16, 32}) {
        DotGrid grid(n);
        EXPECT_EQ(grid.DrawColor, clBlack);
        EXPECT_EQ(grid.BaseColor, clBlack);
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                ASSERT_EQ(grid.Dots[c][r], clBlack);
    }
}

struct ToggleCase {
    const char *name;
    TColor dot, draw, base, expected;
};

void PrintTo(const ToggleCase &t, std::ostream *os)
{
    *os << t.name;
}

// A dot that holds the base colour takes the draw colour; any other dot takes the base colour. A
// lime dot with red to draw and a white base therefore turns white, not red.
class ToggleRule : public testing::TestWithParam<ToggleCase>
{
};

TEST_P(ToggleRule, WritesTheOtherColor)
{
    const ToggleCase &t = GetParam();
    DotGrid grid(32);
    grid.DrawColor = t.draw;
    grid.BaseColor = t.base;
    // Column and row differ, so swapped indexes would show up at [7][3].
    grid.Dots[3][7] = t.dot;
    EXPECT_EQ(grid.ToggleDot(3, 7), t.expected);
    EXPECT_EQ(grid.Dots[3][7], t.expected);
    EXPECT_EQ(grid.Dots[7][3], clBlack) << "column first, row second";
}

INSTANTIATE_TEST_SUITE_P(Cases, ToggleRule,
    testing::Values(ToggleCase {"BaseToDraw", clWhite, clRed, clWhite, clRed},
        ToggleCase {"DrawToBase", clRed, clRed, clWhite, clWhite},
        ToggleCase {"ThirdColourToBase", clLime, clRed, clWhite, clWhite},
        ToggleCase {"DrawEqualsBaseStays", clRed, clRed, clRed, clRed},
        ToggleCase {"DrawEqualsBaseTurnsThird", clLime, clRed, clRed, clRed},
        ToggleCase {"BlackOnBlack", clBlack, clBlack, clBlack, clBlack},
        // The whole 32-bit value is compared: a top byte makes another colour.
        ToggleCase {"TopByteIsNotBase", 0x01FFFFFF, clRed, clWhite, clWhite}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DotGrid, ToggleTwiceReturnsToBase)
{
    DotGrid grid(16);
    grid.DrawColor = clRed;
    EXPECT_EQ(grid.ToggleDot(15, 15), clRed);
    EXPECT_EQ(grid.ToggleDot(15, 15), clBlack);
}

TEST(DotGrid, SetBaseColorFillsEveryDotAndSetDrawColorNone)
{
    for (int n : {16, 32}) {
        DotGrid grid(n);
        grid.Dots[n - 1][n - 1] = clRed;
        grid.SetDrawColor(clLime);
        EXPECT_EQ(grid.Dots[n - 1][n - 1], clRed);
        EXPECT_EQ(grid.Dots[0][0], clBlack);
        grid.SetBaseColor(clNavy);
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                ASSERT_EQ(grid.Dots[c][r], clNavy);
        EXPECT_EQ(grid.DrawColor, clLime);
    }
}

// The view is built from the grid, canvas and beeper, so it has to be declared after them.
struct ColorCommands : testing::Test {
    DotGrid grid {32};
    RecordingCanvas canvas;
    CountingBeeper beeper;
    GridView view {grid, canvas, beeper};
    ScriptedColorChooser chooser;
};

TEST_F(ColorCommands, FlashFillsWithBaseAndRepaintsWithoutBeep)
{
    grid.BaseColor = clYellow; // as after a load whose background differs
    grid.Dots[5][5] = clRed;
    FlashCommand(grid, view);
    EXPECT_EQ(grid.Dots[5][5], clYellow);
    // One rectangle for each of the 32 x 32 cells.
    EXPECT_EQ(canvas.rects.size(), 1024u);
    EXPECT_EQ(beeper.beeps, 0);
    EXPECT_EQ(chooser.runs, 0);
}

TEST_F(ColorCommands, ColorAcceptedBeepsTwiceAndPaintsNothing)
{
    grid.Dots[1][1] = clRed;
    chooser.answers = {clLime};
    ColorCommand(grid, chooser, beeper);
    EXPECT_EQ(beeper.beeps, 2);
    EXPECT_EQ(grid.DrawColor, clLime);
    EXPECT_EQ(grid.Dots[1][1], clRed);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(ColorCommands, CancelledColorCommandsBeepOnceAndChangeNothing)
{
    grid.DrawColor = clRed;
    grid.BaseColor = clWhite;
    grid.Dots[2][3] = clRed;
    // The chooser has no scripted answer here, which counts as cancelling the dialog.
    ColorCommand(grid, chooser, beeper);
    BaseColorCommand(grid, chooser, beeper, view);
    EXPECT_EQ(beeper.beeps, 2);
    EXPECT_EQ(chooser.runs, 2);
    EXPECT_EQ(grid.DrawColor, clRed);
    EXPECT_EQ(grid.BaseColor, clWhite);
    EXPECT_EQ(grid.Dots[2][3], clRed);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST_F(ColorCommands, BaseColorAcceptedBeepsOnceFillsAndRepaints)
{
    grid.Dots[2][3] = clRed;
    for (int round = 0; round < 2; ++round) { // choosing the same base again fills again
        chooser.answers = {clTeal};
        BaseColorCommand(grid, chooser, beeper, view);
        EXPECT_EQ(grid.BaseColor, clTeal);
        EXPECT_EQ(grid.Dots[2][3], clTeal);
        // Red again, so that the second round proves a fill even though the base colour is already
        // teal.
        grid.Dots[2][3] = clRed;
    }
    EXPECT_EQ(beeper.beeps, 2);
    // Two rounds of 1024 cells each.
    ASSERT_EQ(canvas.rects.size(), 2048u);
    EXPECT_EQ(canvas.rects.back().brush, clTeal);
}

} // namespace
} // namespace vexa
