#pragma once

#include "grid/color.h"
#include "grid/dot_grid.h"
#include "grid/grid_view.h"
#include "grid/seams.h"

#include <optional>

namespace vexa {

/// "Flash": fill with the base colour and repaint.
void FlashCommand(DotGrid &grid, GridView &view);
/// "Color": beep, choose; when accepted set the drawing colour and beep again.
void ColorCommand(DotGrid &grid, ColorChooser &chooser, Beeper &beeper);
/// "BaseColor": beep, choose; when accepted set the base colour, fill and repaint. Returns
/// whether a colour was accepted.
bool BaseColorCommand(DotGrid &grid, ColorChooser &chooser, Beeper &beeper, GridView &view);

} // namespace vexa
