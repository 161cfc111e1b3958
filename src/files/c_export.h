#pragma once

#include "files/names.h"
#include "grid/dot_grid.h"

#include <string>

namespace vexa {

/// Appends the C array export of the grid: the declaration line and one line per row, CR LF ends.
void WriteCArrayExport(std::string &out, const DotGrid &grid, const std::string &exportPath);

} // namespace vexa
