/*
 * Carries out the colour buttons by joining the dialog, the beep, the grid and its view.
 */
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
        // No dot changes here, so no repaint is needed.
        grid.SetDrawColor(*color);
        beeper.Beep();
    }
}

bool BaseColorCommand(DotGrid &grid, ColorChooser &chooser, Beeper &beeper, GridView &view)
{
    beeper.Beep();
    const auto color = chooser.ChooseColor();
    if (color) {
        grid.SetBaseColor(*color);
        // SetBaseColor has already refilled the dots, which the view now reads.
        view.RedrawGrid();
    }
    return color.has_value();
}

} // namespace vexa
