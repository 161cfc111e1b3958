#include "formats/glyph_pack.h"

#include "formats/levels.h"

#include <algorithm>

namespace vexa {

std::vector<std::uint8_t> PackValues(const std::vector<int> &values, const PackRules &rules)
{
    std::vector<std::uint8_t> out;
    unsigned byte = 0;
    int filled = 0;
    const auto flush = [&] {
        if (filled == 0)
            return;
        out.push_back(std::uint8_t(rules.msbFirst ? byte << (8 - filled) : byte));
        byte = 0;
        filled = 0;
    };
    const unsigned mask = (1u << rules.bits) - 1;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const unsigned v = unsigned(values[k]) & mask;
        byte = rules.msbFirst ? byte << rules.bits | v : byte | v << filled;
        filled += rules.bits;
        if (filled == 8 || (rules.rowValues > 0 && (k + 1) % std::size_t(rules.rowValues) == 0))
            flush();
    }
    flush();
    return out;
}

std::vector<int> LitBox(const DotGrid &grid, const GlyphMetrics &box, std::uint32_t background)
{
    std::vector<int> bits;
    for (int r = box.top; r < box.top + box.height; ++r)
        for (int c = box.left; c < box.left + box.width; ++c)
            bits.push_back(rgbValue(grid.Dots[c][r]) != background);
    return bits;
}

SmoothFont MakeSmoothFont(const std::vector<CodedGlyph> &glyphs, const EncodeOptions &options,
    const FontSpacing &layout, int bits)
{
    SmoothFont font;
    font.bits = bits;
    CoverageOf coverage(options.foreground, options.background);
    std::vector<int> votes(kMaxGridSize + 1, 0);
    for (const CodedGlyph &g : glyphs) {
        const int n = g.grid->GridSize;
        font.gridSize = n;
        std::vector<int> plane(std::size_t(n) * std::size_t(n));
        for (int k = 0; k < n * n; ++k)
            plane[std::size_t(k)] = coverage(g.grid->at(Cell {k % n, k / n}));
        const std::vector<int> levels
            = QuantizePlane(plane, n, bits, Quantizing {options.quantizing.dither, true});
        int left = n, right = -1, top = n, bottom = -1;
        for (int k = 0; k < n * n; ++k)
            if (levels[std::size_t(k)] > 0) {
                left = std::min(left, k % n);
                right = std::max(right, k % n);
                top = std::min(top, k / n);
                bottom = std::max(bottom, k / n);
            }
        SmoothGlyph glyph;
        glyph.code = g.code;
        if (right >= 0) {
            glyph.left = layout.metrics ? left - (g.pen >= 0 ? g.pen : layout.metrics->origin)
                : layout.proportional   ? 0
                                        : left;
            glyph.top = top;
            glyph.width = right - left + 1;
            glyph.height = bottom - top + 1;
            for (int r = top; r <= bottom; ++r)
                for (int c = left; c <= right; ++c)
                    glyph.levels.push_back(levels[std::size_t(r * n + c)]);
            ++votes[std::size_t(bottom + 1)];
        }
        const int spaceWidth = layout.spaceWidth > 0 ? layout.spaceWidth : n / 4;
        const int rule = glyph.height ? glyph.width + layout.spacing : spaceWidth + layout.spacing;
        glyph.advance = layout.metrics ? (g.advance >= 0 ? g.advance : rule)
            : !layout.proportional     ? n
                                       : rule;
        font.glyphs.push_back(std::move(glyph));
    }
    const auto most = std::max_element(votes.begin(), votes.begin() + font.gridSize + 1);
    font.baseline = layout.baseline >= 0 ? layout.baseline
        : layout.metrics                 ? layout.metrics->baseline
        : *most > 0                      ? int(most - votes.begin())
                                         : font.gridSize;
    const FontLines lines = LinesOf(font.gridSize, font.baseline, layout);
    font.ascent = lines.ascent;
    font.descent = lines.descent;
    font.lineHeight = lines.lineHeight;
    font.origin = lines.origin;
    if (layout.metrics) {
        font.underlinePosition = layout.metrics->underlinePosition;
        font.underlineThickness = layout.metrics->underlineThickness;
    }
    return font;
}

} // namespace vexa
