#pragma once
// Levels: how a dot's colour becomes a grey level, an alpha or a channel of fewer bits, and back;
// and the dithering that spreads what quantising loses.

#include "grid/color.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vexa {

/// How a conversion that quantises spreads what it loses.
enum class Dither {
    None, ///< each value on its own: the top bits, or with rounding the nearest level
    Ordered, ///< a 4 x 4 Bayer matrix added before the level is taken
    FloydSteinberg, ///< the error carried to the right and the row below (7, 3, 5, 1 sixteenths)
};

/// How a value of 8 bits becomes fewer.
struct Quantizing {
    Dither dither = Dither::None;
    bool round = false; ///< without dithering: the nearest level rather than the top bits
};

/// The 4 x 4 Bayer matrix, by row and column of the dot modulo 4.
extern const int kBayer4[4][4];

/// A dot's grey level, 0 to 255: its luma, (299 R + 587 G + 114 B + 500) / 1000.
int Luma(TColor dot);

/// The colour at alpha a (0 to 255) of foreground over background, each channel
/// (b (255 - a) + f a + 127) / 255.
TColor Blend(int alpha, std::uint32_t foreground, std::uint32_t background);

/// How much of the drawing colour a dot holds over the background: the alpha, 0 to 255, whose
/// blend (as Blend makes it) is nearest the dot (the least squared distance in R, G and B; the
/// least alpha on a tie), so that every blend reads back as its own alpha. Colours already
/// measured are remembered.
class CoverageOf
{
public:
    CoverageOf(std::uint32_t foreground, std::uint32_t background);
    int operator()(TColor dot);

private:
    TColor m_blends[256];
    std::unordered_map<TColor, int> m_known;
};

/// A dot taken apart into the least alpha and a colour that, over the background, give it back:
/// alpha the largest of each channel's ceil(255 |d - b| / (255 - b or b)), and each channel of
/// the colour b + (d - b) 255 / alpha, rounded. alpha 0 (the dot is the background) has colour 0.
struct Unblended {
    int alpha = 0;
    std::uint32_t color = 0; ///< 0xRRGGBB
};
Unblended Unblend(TColor dot, std::uint32_t background);

/// A value of 8 bits in fewer: its top bits, or rounded, the nearest level (v (2^bits - 1) + 127)
/// / 255.
int QuantizeValue(int value, int bits, bool round);
/// A level of bits back to 8 bits, by repeating its bits (exactly 255 q / (2^bits - 1) for 1, 2,
/// 4 and 8 bits).
int WidenLevel(int level, int bits);

/// A plane of n x n values (0 to 255, row by row) quantised to levels of bits each, as asked.
/// Ordered: floor(v (L - 1) / 255 + (M + 1/2) / 16), at most L - 1, with M the Bayer matrix.
/// Floyd-Steinberg: rows from the top, left to right; each dot's value plus the error it was
/// given is taken to the nearest level floor(v (L - 1) / 255 + 1/2), kept in 0 to L - 1, and the
/// difference from 255 q / (L - 1) goes on, 7/16 right, 3/16 below left, 5/16 below, 1/16 below
/// right.
std::vector<int> QuantizePlane(
    const std::vector<int> &plane, int n, int bits, const Quantizing &how);

/// The colours of the sixteen codes nearest to the dots (the least squared distance in R, G
/// and B; the first code of the table on a tie), n x n row by row, dithered as asked: ordered
/// adds 128 ((M + 1/2) / 16 - 1/2) to each channel first; Floyd-Steinberg carries each
/// channel's error as for a plane. Colours in and out are TColor.
std::vector<TColor> NearestCodes(const std::vector<TColor> &dots, int n, Dither dither);

} // namespace vexa
