#pragma once

#include "grid/dot_grid.h"
#include "grid/glyph_kind.h"
#include "grid/seams.h"

#include <optional>
#include <string>

namespace vexa {

enum class CommandResult { Cancelled, Done, Failed };

/// "Load": choose a dot file, read it into the grid. Keeps DrawColor and BaseColor. The caller
/// repaints unless it failed, when the grid is as it was.
CommandResult LoadCommand(DotGrid &grid, FileChooser &chooser, ErrorReporter &errors);

/// "Save": choose a name, write the dot file and then the C array export. The caller repaints
/// unless it failed.
CommandResult SaveCommand(DotGrid &grid, const GlyphKind &kind, FileChooser &chooser,
    EventPump &pump, ErrorReporter &errors);

} // namespace vexa
