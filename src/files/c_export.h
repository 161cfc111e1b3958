#pragma once

#include "grid/dot_grid.h"

#include <string>

namespace vexa {

/// The sixteen colours the export writes a code of, in the order of their codes "0" ... "'G'":
/// black, gray, silver, white, fuchsia, purple, maroon, red, yellow, lime, green, teal, blue,
/// navy, aqua, olive.
extern const TColor kCodedColours[16];

/// The code the export writes for a colour: "0"..."9" or "'A'"..."'G'" (no F) for the sixteen
/// named colours, "0" for any other value.
const char *ColorCode(TColor colour);

/// The array name an export path gives: its file name up to the first ".", byte for byte.
std::string ArrayName(const std::string &exportPath);

/// Appends the C array export of the grid: the declaration line and one line per row, CR LF ends.
void WriteCArrayExport(std::string &out, const DotGrid &grid, const std::string &exportPath);

} // namespace vexa
