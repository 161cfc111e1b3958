#pragma once

#include "grid/dot_grid.h"
#include "grid/glyph_kind.h"
#include "grid/grid_view.h"

#include <optional>
#include <string>

namespace vexa {

/// The open or save dialog: one full path, or nothing when cancelled.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    virtual std::optional<std::string> ChooseFile() = 0;
};

/// Lets the window handle every event waiting for it, then returns.
class EventPump
{
public:
    virtual ~EventPump() = default;
    virtual void PumpEvents() = 0;
};

/// Shows a failure to the user. Only the window decides how.
class ErrorReporter
{
public:
    virtual ~ErrorReporter() = default;
    virtual void ReportError(const std::string &message) = 0;
};

enum class CommandResult { Cancelled, Done, Failed };

/// "Load": choose a dot file, read it into the grid, repaint. Keeps DrawColor and BaseColor.
CommandResult LoadCommand(
    DotGrid &grid, GridView &view, FileChooser &chooser, ErrorReporter &errors);

/// "Save": choose a name, write the dot file and then the C array export, repaint.
CommandResult SaveCommand(DotGrid &grid, const GlyphKind &build, GridView &view,
    FileChooser &chooser, EventPump &pump, ErrorReporter &errors);

} // namespace vexa
