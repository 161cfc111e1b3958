#pragma once

#include "grid/glyph_kind.h"

#include <optional>
#include <string>

namespace vexa {

/// The next (step 1) or previous (step -1) dot file of the build's extension in the folder of
/// current, in the byte order of the names; nothing at the end of the folder. current itself need
/// not exist any more.
std::optional<std::string> NeighbourDotFile(
    const std::string &current, const GlyphKind &build, int step);

} // namespace vexa
