#pragma once

#include <string>

namespace vexa {

/// How a sheet of glyphs lies: N x N dots a cell, scale pixels a dot, gap pixels between cells
/// and margin around them; the cells named in reading order by names (characters, by the name
/// rule) or numbered; cells of one colour left out unless keepEmpty.
struct SheetGeometry {
    int size = 0;
    int scale = 1;
    int gap = 0;
    int margin = 0;
    std::string names;
    bool keepEmpty = false;
};

} // namespace vexa
