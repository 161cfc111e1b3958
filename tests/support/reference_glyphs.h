#pragma once
// The glyphs behind the reference files in tests/data (see make-reference.py there).

#include "grid/dot_grid.h"

namespace vexa::test {

/// 16 x 16, red first dot, blue last dot.
DotGrid a1Glyph();
/// 32 x 32: the palette in code order along row 0, then 0x0000FE, 0x12345678 and 0x0A0D1A;
/// the palette backwards at the right end of row 31.
DotGrid paletteGlyph();
/// The sixteen named colours in the order of their codes "0" ... "'G'".
extern const TColor kPalette[16];

} // namespace vexa::test
