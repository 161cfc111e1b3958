#include "grid/color_commands.h"

namespace vexa {

void FlashCommand(DotGrid &grid, GridView &view)
{
    grid.FillWithBase();
    view.RedrawGrid();
}

void ColorCommand(DotGrid &grid, ColorChooser &chooser, Beeper &beeper)
{
    beeper.Beep();
    if (const auto color = chooser.ChooseColor()) {
        grid.SetDrawColor(*color);
        beeper.Beep();
    }
}

void BaseColorCommand(DotGrid &grid, ColorChooser &chooser, Beeper &beeper, GridView &view)
{
    beeper.Beep();
    if (const auto color = chooser.ChooseColor()) {
        grid.SetBaseColor(*color);
        view.RedrawGrid();
    }
}

} // namespace vexa
