#pragma once
// The pixel formats' rules as the README gives them, written out once for the tests (the reference
// headers of tests/data come from make-reference.py, written from the same README): the colour
// values, a channel widened back, a dot's grey, its coverage of a colour over a background, the
// nearest of a format's levels, the ordered matrix, and a dot taken apart into a colour and an
// alpha.
#include "support/glyphs.h"

#include <algorithm>
#include <cstdlib>

namespace vexa::test {

/// (r>>3)<<11 | (g>>2)<<5 | (b>>3), and blue first.
inline unsigned long rgb565(const Dot &d)
{
    return (d.r >> 3) << 11 | (d.g >> 2) << 5 | (d.b >> 3);
}
inline unsigned long bgr565(const Dot &d)
{
    return (d.b >> 3) << 11 | (d.g >> 2) << 5 | (d.r >> 3);
}

/// A channel's top bits back to 8 by repeating them: 5 bits r give (r << 3) | (r >> 2).
inline unsigned long widened(unsigned long v, int bits)
{
    const unsigned long top = v >> (8 - bits);
    unsigned long out = 0;
    for (int filled = 0; filled < 8; filled += bits)
        out = out << bits | top;
    const int extra = (8 + bits - 1) / bits * bits - 8;
    return out >> extra;
}

/// 0xRRGGBB as rgb565 and rgb332 keep it, each channel widened back.
inline unsigned long keep565(unsigned long rgb)
{
    return widened(rgb >> 16 & 0xFF, 5) << 16 | widened(rgb >> 8 & 0xFF, 6) << 8
        | widened(rgb & 0xFF, 5);
}
inline unsigned long keep332(unsigned long rgb)
{
    return widened(rgb >> 16 & 0xFF, 3) << 16 | widened(rgb >> 8 & 0xFF, 3) << 8
        | widened(rgb & 0xFF, 2);
}

/// (299 R + 587 G + 114 B + 500) / 1000
inline unsigned luma(const Dot &d)
{
    return (299 * d.r + 587 * d.g + 114 * d.b + 500) / 1000;
}

/// Each channel (b (255 - a) + f a + 127) / 255.
inline Dot blend(unsigned a, const Dot &fg, const Dot &bg)
{
    const auto mix = [a](unsigned f, unsigned b) { return (b * (255 - a) + f * a + 127) / 255; };
    return {mix(fg.r, bg.r), mix(fg.g, bg.g), mix(fg.b, bg.b)};
}

/// The alpha whose blend of fg over bg is nearest the dot; the least on a tie.
inline unsigned coverage(const Dot &d, const Dot &fg = {255, 255, 255}, const Dot &bg = {0, 0, 0})
{
    unsigned best = 0;
    long bestDistance = -1;
    for (unsigned a = 0; a < 256; ++a) {
        const Dot c = blend(a, fg, bg);
        const long dr = long(d.r) - long(c.r), dg = long(d.g) - long(c.g),
                   db = long(d.b) - long(c.b);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = a;
            bestDistance = distance;
        }
    }
    return best;
}

/// The nearest of 2^bits levels: (v (2^bits - 1) + 127) / 255.
inline unsigned nearestLevel(unsigned v, int bits)
{
    return (v * ((1u << bits) - 1) + 127) / 255;
}

/// A level of 1, 2, 4 or 8 bits back to 8: 255 q / (2^bits - 1).
inline unsigned levelValue(unsigned q, int bits)
{
    return 255 * q / ((1u << bits) - 1);
}

/// Ordered dithering: floor(v (L - 1) / 255 + (M + 1/2) / 16), at most L - 1, with M the 4 x 4
/// Bayer matrix at the dot's row and column modulo 4.
inline unsigned orderedLevel(unsigned v, int bits, int row, int column)
{
    static const unsigned bayer[4][4]
        = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    const unsigned long top = (1ul << bits) - 1, m = bayer[row % 4][column % 4];
    return unsigned(std::min(top, (32 * v * top + 255 * (2 * m + 1)) / (32 * 255)));
}

/// A dot taken apart over a background: the least alpha, each channel's ceil(255 |d - b| / room)
/// at most, and the colour b + (d - b) 255 / alpha rounded.
struct Unblended {
    Dot color;
    unsigned alpha;
};
inline Unblended unblend(const Dot &d, const Dot &bg = {0, 0, 0})
{
    const unsigned dots[3] = {d.r, d.g, d.b}, backs[3] = {bg.r, bg.g, bg.b};
    unsigned alpha = 0;
    for (int i = 0; i < 3; ++i)
        if (dots[i] != backs[i]) {
            const unsigned room = dots[i] > backs[i] ? 255 - backs[i] : backs[i];
            const unsigned apart = dots[i] > backs[i] ? dots[i] - backs[i] : backs[i] - dots[i];
            alpha = std::max(alpha, (255 * apart + room - 1) / room);
        }
    if (alpha == 0)
        return {{0, 0, 0}, 0};
    unsigned c[3];
    for (int i = 0; i < 3; ++i) {
        const int apart = std::abs(int(dots[i]) - int(backs[i]));
        const int step = (2 * 255 * apart + int(alpha)) / (2 * int(alpha));
        c[i] = unsigned(
            std::clamp(dots[i] >= backs[i] ? int(backs[i]) + step : int(backs[i]) - step, 0, 255));
    }
    return {{c[0], c[1], c[2]}, alpha};
}

/// A dot as an image with an alpha keeps it by default: opaque in its own colour, the key colour
/// (black unless given) left out as transparent black.
inline Unblended keyed(const Dot &d, const Dot &key = {0, 0, 0})
{
    if (d.rgb() == key.rgb())
        return {{0, 0, 0}, 0};
    return {d, 255};
}

} // namespace vexa::test
