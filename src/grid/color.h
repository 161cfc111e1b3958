#pragma once

#include <cstdint>
#include <string>

namespace vexa {

/// A colour as the glyph files store it: 0x00BBGGRR, red in the low byte.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

/// The red, green and blue bytes of a colour; a non-zero top byte plays no part.
constexpr int redOf(TColor c)
{
    return int(c & 0xFF);
}
constexpr int greenOf(TColor c)
{
    return int((c >> 8) & 0xFF);
}
constexpr int blueOf(TColor c)
{
    return int((c >> 16) & 0xFF);
}
constexpr TColor rgbColor(int r, int g, int b)
{
    return TColor(r & 0xFF) | TColor(g & 0xFF) << 8 | TColor(b & 0xFF) << 16;
}

/// A colour as displays and pictures write it: 0xRRGGBB.
constexpr std::uint32_t rgbValue(TColor color)
{
    return std::uint32_t(redOf(color)) << 16 | std::uint32_t(greenOf(color)) << 8
        | std::uint32_t(blueOf(color));
}

/// The sixteen colours the C array writes a code of, in the order of their codes "0" ... "'G'":
/// black, gray, silver, white, fuchsia, purple, maroon, red, yellow, lime, green, teal, blue,
/// navy, aqua, olive.
extern const TColor kCodedColors[16];

/// The code the C array writes for a colour: "0"..."9" or "'A'"..."'G'" (no F) for the sixteen
/// named colours, "0" for any other value.
const char *ColorCode(TColor color);

/// The name of one of the sixteen coded colours ("red"), or nullptr for any other.
const char *ColorName(TColor color);

/// A colour as #RRGGBB, with its name when it is one of the sixteen: "#FF0000 (red)".
std::string ColorDescription(TColor color);

} // namespace vexa
