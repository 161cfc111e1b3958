/*
 * Maps the sixteen coded colours to their array codes and names, and writes a colour as readable
 * text. ColorDescription builds on ColorName, which searches kCodedColors.
 */
#include "grid/color.h"

#include <cstdio>

namespace vexa {

// ColorName pairs this array with its names by index, so the two must keep the same order.
const TColor kCodedColors[16] = {clBlack, clGray, clSilver, clWhite, clFuchsia, clPurple, clMaroon,
    clRed, clYellow, clLime, clGreen, clTeal, clBlue, clNavy, clAqua, clOlive};

const char *ColorCode(TColor color)
{
    // The whole 32-bit value is compared, so a named colour with a non-zero top byte gets the
    // default "0", the same code as black.
    switch (color) {
    case clBlack: return "0";
    case clGray: return "1";
    case clSilver: return "2";
    case clWhite: return "3";
    case clFuchsia: return "4";
    case clPurple: return "5";
    case clMaroon: return "6";
    case clRed: return "7";
    case clYellow: return "8";
    case clLime: return "9";
    case clGreen: return "'A'";
    case clTeal: return "'B'";
    case clBlue: return "'C'";
    case clNavy: return "'D'";
    case clAqua: return "'E'";
    case clOlive: return "'G'";
    default: return "0";
    }
}

const char *ColorName(TColor color)
{
    static const char *const names[16] = {"black", "gray", "silver", "white", "fuchsia", "purple",
        "maroon", "red", "yellow", "lime", "green", "teal", "blue", "navy", "aqua", "olive"};
    for (int i = 0; i < 16; ++i)
        if (kCodedColors[i] == color)
            return names[i];
    return nullptr;
}

std::string ColorDescription(TColor color)
{
    char text[40];
    const char *name = ColorName(color);
    // rgbValue drops the top byte, so six digits are enough: clNavy, 0x800000, gives "#000080
    // (navy)". Without a name the format has no %s and the extra argument is ignored.
    std::snprintf(
        text, sizeof text, name ? "#%06X (%s)" : "#%06X", unsigned(rgbValue(color)), name);
    return text;
}

} // namespace vexa
