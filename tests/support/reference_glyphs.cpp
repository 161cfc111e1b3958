/*
 * Builds two grids dot by dot from fixed colours, so that tests know in advance what the reference
 * files hold; Dots takes the column first, then the row.
 */
#include "support/reference_glyphs.h"

namespace vexa::test {

const TColor kPalette[16] = {clBlack, clGray, clSilver, clWhite, clFuchsia, clPurple, clMaroon,
    clRed, clYellow, clLime, clGreen, clTeal, clBlue, clNavy, clAqua, clOlive};

DotGrid a1Glyph()
{
    DotGrid grid(16);
    grid.Dots[0][0] = clRed;
    grid.Dots[15][15] = clBlue;
    return grid;
}

DotGrid paletteGlyph()
{
    DotGrid grid(32);
    for (int i = 0; i < 16; ++i) {
        grid.Dots[i][0] = kPalette[i];
        // Runs from the right: i = 0 puts clBlack in column 31.
        grid.Dots[31 - i][31] = kPalette[i];
    }
    grid.Dots[16][0] = 0x0000FE;
    grid.Dots[17][0] = 0x12345678;
    grid.Dots[18][0] = 0x0A0D1A;
    return grid;
}

} // namespace vexa::test
