// Levels and the smooth font, in process: every grey, blend, coverage, split colour and level
// against the rules the README gives (tests/support/format_formulas.h), and a smooth font's .vlw
// read as TFT_eSPI's loader reads one.
#include "formats/levels.h"
#include "forms/output_form.h"
#include "support/format_formulas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

namespace vexa {
namespace {

using namespace test;

TColor colorOf(const Dot &d)
{
    return rgbColor(int(d.r), int(d.g), int(d.b));
}

Dot dotOf(TColor color)
{
    const std::uint32_t rgb = rgbValue(color);
    return {rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF};
}

// A spread of colours: every channel through a few values, so that each rule meets its edges.
std::vector<Dot> someDots()
{
    std::vector<Dot> dots;
    for (unsigned r : {0u, 1u, 37u, 128u, 254u, 255u})
        for (unsigned g : {0u, 2u, 99u, 200u, 255u})
            for (unsigned b : {0u, 3u, 127u, 255u})
                dots.push_back({r, g, b});
    return dots;
}

TEST(Levels, GreyBlendCoverageAndSplitColoursFollowTheirRules)
{
    const Dot gold {255, 204, 0}, navy {0, 0, 128}, white {255, 255, 255}, black {0, 0, 0};
    for (const Dot &d : someDots())
        ASSERT_EQ(unsigned(Luma(colorOf(d))), luma(d)) << d.rgb();
    for (const auto &[fg, bg] : {std::pair {white, black}, std::pair {gold, navy}})
        for (unsigned a = 0; a < 256; ++a) {
            const Dot mixed = blend(a, fg, bg);
            ASSERT_EQ(rgbValue(Blend(int(a), fg.rgb(), bg.rgb())), mixed.rgb()) << a;
            CoverageOf coverageOf(fg.rgb(), bg.rgb());
            ASSERT_EQ(unsigned(coverageOf(colorOf(mixed))), coverage(mixed, fg, bg)) << a;
        }
    for (const Dot &bg : {black, navy, white})
        for (const Dot &d : someDots()) {
            const vexa::Unblended got = Unblend(colorOf(d), bg.rgb());
            const test::Unblended want = unblend(d, bg);
            ASSERT_EQ(unsigned(got.alpha), want.alpha) << d.rgb() << " over " << bg.rgb();
            ASSERT_EQ(got.color, want.color.rgb()) << d.rgb() << " over " << bg.rgb();
        }
}

TEST(Levels, ValuesToLevelsAndBack)
{
    for (int bits : {1, 2, 4, 8})
        for (unsigned v = 0; v < 256; ++v) {
            ASSERT_EQ(unsigned(QuantizeValue(int(v), bits, true)), nearestLevel(v, bits));
            ASSERT_EQ(unsigned(QuantizeValue(int(v), bits, false)), v >> (8 - bits));
            if (v < (1u << bits)) {
                ASSERT_EQ(unsigned(WidenLevel(int(v), bits)), levelValue(v, bits));
            }
        }
}

TEST(Levels, PlanesQuantisedPlainOrderedAndDiffused)
{
    const int n = 16;
    std::vector<int> ramp(std::size_t(n * n));
    for (int k = 0; k < n * n; ++k)
        ramp[std::size_t(k)] = k % 256;
    for (int bits : {1, 2, 4}) {
        const std::vector<int> nearest = QuantizePlane(ramp, n, bits, {Dither::None, true});
        const std::vector<int> ordered = QuantizePlane(ramp, n, bits, {Dither::Ordered, false});
        for (int k = 0; k < n * n; ++k) {
            const unsigned v = unsigned(ramp[std::size_t(k)]);
            ASSERT_EQ(unsigned(nearest[std::size_t(k)]), nearestLevel(v, bits));
            ASSERT_EQ(unsigned(ordered[std::size_t(k)]), orderedLevel(v, bits, k / n, k % n));
        }
        // Diffusion keeps a flat grey's mean: over the plane, within one level's worth.
        for (int grey : {40, 128, 200}) {
            const std::vector<int> flat(std::size_t(n * n), grey);
            const std::vector<int> spread
                = QuantizePlane(flat, n, bits, {Dither::FloydSteinberg, false});
            double sum = 0;
            for (int q : spread) {
                ASSERT_TRUE(q >= 0 && q < (1 << bits));
                sum += levelValue(unsigned(q), bits);
            }
            EXPECT_NEAR(sum / (n * n), grey, 255.0 / ((1 << bits) - 1) / 4) << bits << " " << grey;
        }
    }
}

std::int32_t bigEndian(const std::string &bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k)
        v = v << 8 | static_cast<unsigned char>(bytes.at(at + k));
    return std::int32_t(v);
}

// The smooth font's .vlw, read field by field as TFT_eSPI's loader does: six 32-bit big-endian
// numbers (glyph count, version, size, a word it passes over, ascent, descent), seven for each
// glyph (code, height, width, advance, dY from the baseline up to its top, dX, a word passed
// over), then every glyph's box of alpha bytes.
TEST(SmoothFont, ItsVlwHoldsWhatTheLoaderReads)
{
    DotGrid blank(16), bar(16);
    blank.FillWithBase();
    bar.FillWithBase();
    const Dot grey {128, 128, 128};
    for (int r = 3; r < 12; ++r) // a bar from row 3 to row 11 in columns 5 and 6
        bar.Dots[5][r] = clWhite, bar.Dots[6][r] = colorOf(grey);
    FormWriting in;
    in.info.name = "f";
    in.info.guardBase = "f";
    in.info.gridSize = 16;
    in.info.format = FindPixelFormat("alpha8");
    in.info.target = "tft-espi-vlw";
    in.glyphs = {{' ', &blank}, {'I', &bar}};
    in.layout.baseline = 12;
    FormWritten out;
    std::string error;
    ASSERT_TRUE(kSmoothFontForm.write(in, out, error)) << error;
    ASSERT_EQ(out.contents.size(), 2u);
    const std::string &vlw = out.contents[0];
    EXPECT_EQ(bigEndian(vlw, 0), 2);
    EXPECT_EQ(bigEndian(vlw, 4), 11);
    EXPECT_EQ(bigEndian(vlw, 8), 16);
    EXPECT_EQ(bigEndian(vlw, 16), 12) << "ascent: the baseline's row";
    EXPECT_EQ(bigEndian(vlw, 20), 4) << "descent: the rows under it";
    const std::size_t I = 24 + 28;
    EXPECT_EQ(bigEndian(vlw, 24), ' ');
    EXPECT_EQ(bigEndian(vlw, 24 + 4), 0) << "the blank has no box";
    EXPECT_EQ(bigEndian(vlw, I), 'I');
    EXPECT_EQ(bigEndian(vlw, I + 4), 9);
    EXPECT_EQ(bigEndian(vlw, I + 8), 2);
    EXPECT_EQ(bigEndian(vlw, I + 12), 16) << "a cell font's advance is its cell";
    EXPECT_EQ(bigEndian(vlw, I + 16), 12 - 3) << "its top, rows above the baseline";
    EXPECT_EQ(bigEndian(vlw, I + 20), 5) << "its left, from the pen";
    const std::size_t pixels = 24 + 2 * 28;
    ASSERT_EQ(vlw.size(), pixels + 9 * 2);
    for (std::size_t k = 0; k < 18; ++k)
        EXPECT_EQ(static_cast<unsigned char>(vlw[pixels + k]), k % 2 ? coverage(grey) : 255u) << k;
    EXPECT_NE(out.contents[1].find("a TFT_eSPI smooth font"), std::string::npos);
    // And back: the same dots, each the white at its alpha over black.
    std::vector<std::pair<std::string, DotGrid>> back;
    ASSERT_TRUE(kSmoothFontForm.readFile(
        "f.vlw", vlw, 16, DecodeOptions(),
        [&](const std::string &name, const DotGrid &grid, std::string &) {
            back.emplace_back(name, grid);
            return true;
        },
        error))
        << error;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].first, "I.L16");
    EXPECT_EQ(dotOf(back[1].second.Dots[6][7]).rgb(),
        blend(coverage(grey), {255, 255, 255}, {0, 0, 0}).rgb());
    EXPECT_EQ(back[1].second.Dots[5][3], clWhite);
    EXPECT_EQ(back[1].second.Dots[4][3], clBlack);
}

} // namespace
} // namespace vexa
