#pragma once

#include "grid/color.h"
#include "grid/dot_grid.h"
#include "grid/grid_view.h"

#include <optional>

namespace vexa {

/// The colour dialog: a colour with top byte 0 when accepted, nothing when cancelled.
/// It opens on the colour last accepted in it, black at first.
class ColorChooser
{
public:
    virtual ~ColorChooser() = default;
    virtual std::optional<TColor> ChooseColor() = 0;
};

/// "Flash": fill with the base colour and repaint.
void FlashCommand(DotGrid &grid, GridView &view);
/// "Color": beep, choose; when accepted set the drawing colour and beep again.
void ColorCommand(DotGrid &grid, ColorChooser &chooser, Beeper &beeper);
/// "BaseColor": beep, choose; when accepted set the base colour, fill and repaint.
void BaseColorCommand(DotGrid &grid, ColorChooser &chooser, Beeper &beeper, GridView &view);

} // namespace vexa
