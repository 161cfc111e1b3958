/*
 * Checks how an edit history groups changes made between Begin and End into undo steps, and how it
 * limits those steps by count and by memory.
 */
#include "grid/edit_history.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(EditHistory, KeepsTheLastThousandStepsAndBoundsTheirMemory)
{
    EditHistory history(1000);
    DotGrid grid(32);
    grid.DrawColor = clRed;
    for (int i = 0; i < 1500; ++i) {
        history.Begin(grid);
        // The first 1024 rounds walk through the cells row by row, then start over at (0, 0);
        // either way a round changes exactly one dot.
        grid.ToggleDot(i % 32, (i / 32) % 32);
        history.End(grid);
    }
    EXPECT_EQ(history.UndoSteps(), 1000u);

    // Steps that change the whole grid are bounded by memory before they reach the count.
    EditHistory fills(1000, 1u << 20);
    for (int i = 0; i < 200; ++i) {
        fills.Begin(grid);
        // The colour is new in each round, so no fill is dropped as an empty step.
        grid.SetBaseColor(TColor(i + 1));
        fills.End(grid);
    }
    EXPECT_LT(fills.UndoSteps(), 200u);
    EXPECT_GT(fills.UndoSteps(), 50u);
}

TEST(EditHistory, ANestedChangeIsPartOfTheOuterStepAndNoChangeIsNoStep)
{
    EditHistory history;
    DotGrid grid(16);
    grid.DrawColor = clRed;
    history.Begin(grid);
    history.Begin(grid);
    grid.ToggleDot(0, 0);
    // This inner End must not close the step: the next toggle still belongs to it.
    history.End(grid);
    grid.ToggleDot(1, 0);
    history.End(grid);
    history.Begin(grid);
    history.End(grid);
    ASSERT_EQ(history.UndoSteps(), 1u);
    const EditHistory::Cells cells = history.Undo(grid);
    EXPECT_EQ(cells.size(), 2u);
    EXPECT_EQ(grid.Dots[0][0], clBlack);
    EXPECT_EQ(grid.Dots[1][0], clBlack);
    EXPECT_TRUE(history.CanRedo());
}

} // namespace
} // namespace vexa
