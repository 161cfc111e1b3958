#include "grid/color.h"

namespace vexa {

const TColor kCodedColours[16] = {clBlack, clGray, clSilver, clWhite, clFuchsia, clPurple,
    clMaroon, clRed, clYellow, clLime, clGreen, clTeal, clBlue, clNavy, clAqua, clOlive};

const char *ColorCode(TColor colour)
{
    switch (colour) {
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

} // namespace vexa
