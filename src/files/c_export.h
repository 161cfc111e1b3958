#pragma once

#include "grid/dot_grid.h"

#include <string>

namespace vexa {

/// The array name an export path gives: its file name up to the first ".", byte for byte.
std::string ArrayName(const std::string &exportPath);

/// Appends the C array export of the grid: the declaration line and one line per row, CR LF ends.
void WriteCArrayExport(std::string &out, const DotGrid &grid, const std::string &exportPath);

} // namespace vexa
