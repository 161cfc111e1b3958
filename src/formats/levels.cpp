/*
 * Reduces colours to grey levels, alphas, channels of fewer bits or the sixteen coded colours, and
 * widens levels back to 8 bits. A plane is n x n, row by row, and must be in picture order,
 * because both dithers go by where a dot lies. Only CoverageOf keeps state between calls: its 256
 * blends and the colours it has measured.
 */
#include "formats/levels.h"

#include <algorithm>
#include <cmath>

namespace vexa {

const int kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

namespace {

/// Channel i (red, green, blue) of 0xRRGGBB.
int rgbChannel(std::uint32_t rgb, int i)
{
    return int(rgb >> (16 - 8 * i)) & 0xFF;
}

/// Channel i (red, green, blue) of a dot.
int dotChannel(TColor dot, int i)
{
    return i == 0 ? redOf(dot) : i == 1 ? greenOf(dot) : blueOf(dot);
}

/// Carries a Floyd-Steinberg error from (r, c) on to the dots that follow it.
void carry(std::vector<double> &error, int n, int r, int c, double e)
{
    // Error that would leave the grid at a side or the bottom is dropped; without the tests on cc
    // it would wrap onto another row.
    const auto add = [&](int rr, int cc, double part) {
        if (rr < n && cc >= 0 && cc < n)
            error[std::size_t(rr * n + cc)] += part;
    };
    add(r, c + 1, e * 7 / 16);
    add(r + 1, c - 1, e * 3 / 16);
    add(r + 1, c, e * 5 / 16);
    add(r + 1, c + 1, e * 1 / 16);
}

} // namespace

int Luma(TColor dot)
{
    // The weights sum to 1000, so a grey v comes back as exactly v; the 500 rounds to nearest.
    return (299 * redOf(dot) + 587 * greenOf(dot) + 114 * blueOf(dot) + 500) / 1000;
}

CoverageOf::CoverageOf(std::uint32_t foreground, std::uint32_t background)
{
    for (int a = 0; a < 256; ++a)
        m_blends[a] = Blend(a, foreground, background);
}

int CoverageOf::operator()(TColor dot)
{
    const auto known = m_known.find(dot);
    if (known != m_known.end())
        return known->second;
    int best = 0;
    long bestDistance = -1;
    for (int a = 0; a < 256; ++a) {
        long distance = 0;
        for (int i = 0; i < 3; ++i) {
            const long d = dotChannel(dot, i) - dotChannel(m_blends[a], i);
            distance += d * d;
        }
        // Strictly less keeps the lowest alpha on a tie: with foreground and background equal, the
        // answer is 0.
        if (bestDistance < 0 || distance < bestDistance) {
            best = a;
            bestDistance = distance;
        }
    }
    m_known.emplace(dot, best);
    return best;
}

TColor Blend(int alpha, std::uint32_t foreground, std::uint32_t background)
{
    int rgb[3];
    for (int i = 0; i < 3; ++i)
        rgb[i]
            = (rgbChannel(background, i) * (255 - alpha) + rgbChannel(foreground, i) * alpha + 127)
            / 255;
    return rgbColor(rgb[0], rgb[1], rgb[2]);
}

Unblended Unblend(TColor dot, std::uint32_t background)
{
    Unblended out;
    for (int i = 0; i < 3; ++i) {
        const int d = dotChannel(dot, i), b = rgbChannel(background, i);
        // The furthest this channel can move from b in the dot's direction. It is 0 only when d
        // equals b, which the next test skips. Rounding alpha up keeps the colour worked out below
        // within 0 to 255: for d 128 over b 0, alpha is 128 and the colour 255.
        const int room = d > b ? 255 - b : b;
        if (d != b)
            out.alpha = std::max(out.alpha, (255 * std::abs(d - b) + room - 1) / room);
    }
    if (out.alpha == 0)
        return out;
    for (int i = 0; i < 3; ++i) {
        const int d = dotChannel(dot, i), b = rgbChannel(background, i);
        // b + (d - b) 255 / alpha, rounded half away from b
        const int step = (2 * 255 * std::abs(d - b) + out.alpha) / (2 * out.alpha);
        const int c = std::clamp(d >= b ? b + step : b - step, 0, 255);
        out.color |= std::uint32_t(c) << (16 - 8 * i);
    }
    return out;
}

int QuantizeValue(int value, int bits, bool round)
{
    const int top = (1 << bits) - 1;
    // At 2 bits, 60 rounds to level 1, while its top bits give 0.
    return round ? (value * top + 127) / 255 : value >> (8 - bits);
}

int WidenLevel(int level, int bits)
{
    // Five-bit 16 (10000) becomes 1000010000, and dropping the 2 surplus bits leaves 10000100,
    // 132.
    unsigned out = 0;
    for (int filled = 0; filled < 8; filled += bits)
        out = out << bits | unsigned(level);
    return int(out >> ((8 + bits - 1) / bits * bits - 8));
}

std::vector<int> QuantizePlane(
    const std::vector<int> &plane, int n, int bits, const Quantizing &how)
{
    const int top = (1 << bits) - 1;
    std::vector<int> out(plane.size());
    switch (how.dither) {
    case Dither::None:
        for (std::size_t k = 0; k < plane.size(); ++k)
            out[k] = QuantizeValue(plane[k], bits, how.round);
        break;
    case Dither::Ordered:
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                // Scaled by 32 x 255 to stay in integers. At 1 bit, 128 reaches level 1 where m is
                // 8 or more, half the dots of a flat patch; 0 and 255 keep the end levels.
                const long v = plane[std::size_t(r * n + c)];
                const long m = kBayer4[r % 4][c % 4];
                out[std::size_t(r * n + c)]
                    = int(std::min<long>(top, (32 * v * top + 255 * (2 * m + 1)) / (32 * 255)));
            }
        break;
    case Dither::FloydSteinberg: {
        std::vector<double> error(plane.size(), 0.0);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const std::size_t k = std::size_t(r * n + c);
                // Carried error can push v outside 0 to 255, hence the clamp on q. At 1 bit, 100
                // gives q 0 and sends 43.75 to the right.
                const double v = plane[k] + error[k];
                const int q = std::clamp(int(std::floor(v * top / 255 + 0.5)), 0, top);
                out[k] = q;
                carry(error, n, r, c, v - 255.0 * q / top);
            }
        break;
    }
    }
    return out;
}

std::vector<TColor> NearestCodes(const std::vector<TColor> &dots, int n, Dither dither)
{
    const auto nearest = [](const double(&v)[3]) {
        int best = 0;
        double bestDistance = 0;
        for (int i = 0; i < 16; ++i) {
            double distance = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const double d = v[ch] - dotChannel(kCodedColors[i], ch);
                distance += d * d;
            }
            if (i == 0 || distance < bestDistance) {
                best = i;
                bestDistance = distance;
            }
        }
        return kCodedColors[best];
    };
    std::vector<TColor> out(dots.size());
    std::vector<double> error[3];
    for (auto &e : error)
        e.assign(dots.size(), 0.0);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const std::size_t k = std::size_t(r * n + c);
            double v[3];
            for (int ch = 0; ch < 3; ++ch) {
                v[ch] = dotChannel(dots[k], ch) + error[ch][k];
                // The shift runs from -60 to 60 and averages 0 over the matrix, so a flat area
                // keeps its mean before the nearest code is taken.
                if (dither == Dither::Ordered)
                    v[ch] += 128 * ((kBayer4[r % 4][c % 4] + 0.5) / 16 - 0.5);
            }
            out[k] = nearest(v);
            if (dither == Dither::FloydSteinberg)
                for (int ch = 0; ch < 3; ++ch)
                    carry(error[ch], n, r, c, v[ch] - dotChannel(out[k], ch));
        }
    return out;
}

} // namespace vexa
