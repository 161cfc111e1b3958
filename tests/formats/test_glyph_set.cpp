#include "formats/font_metrics.h"
#include "formats/glyph_set.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <tuple>

#include <map>

namespace vexa {
namespace {

TEST(CharacterOfName, TheThreeFormsAndNothingElse)
{
    const std::pair<const char *, std::optional<std::uint32_t>> cases[] = {
        {"A", 0x41},
        {"\xC3\xA9", 0xE9}, // é
        {"\xE2\x82\xAC", 0x20AC}, // €
        {"\xF0\x9F\x98\x80", 0x1F600}, // an emoji, four bytes
        {"U+0041", 0x41},
        {"U+002F", 0x2F},
        {"U+10FFFF", 0x10FFFF},
        {"U+0000", 0},
        {"0x41", 0x41},
        {"0x7", 0x7},
        {"0x10FFFF", 0x10FFFF},
        {"0", 0x30}, // a digit is a character too
        {"U", 0x55},
        {"", std::nullopt},
        {"AB", std::nullopt},
        {"U+41", std::nullopt}, // too few digits
        {"U+0000041", std::nullopt}, // too many
        {"u+0041", std::nullopt},
        {"0x", std::nullopt},
        {"0x1234567", std::nullopt},
        {"0xG1", std::nullopt},
        {"U+D800", std::nullopt}, // a surrogate is no character
        {"0x110000", std::nullopt},
        {"\xC3", std::nullopt}, // cut short
        {"\xC0\x81", std::nullopt}, // overlong
        {"\xFF", std::nullopt},
    };
    for (auto [name, code] : cases)
        EXPECT_EQ(CharacterOfName(name), code) << '"' << name << '"';
}

/// The codes from first to last.
std::vector<std::uint32_t> run(std::uint32_t first, std::uint32_t last)
{
    std::vector<std::uint32_t> codes;
    for (std::uint32_t c = first; c <= last; ++c)
        codes.push_back(c);
    return codes;
}

// Every form a set of characters is written in, the forms other converters take among them,
// and each character once however often it is named.
TEST(ParseCharacterSet, EveryFormOnceEach)
{
    const std::pair<const char *, std::vector<std::uint32_t>> cases[] = {
        {"AAB", {'A', 'B'}},
        {"Hello, world", {'H', 'e', 'l', 'o', ',', ' ', 'w', 'r', 'd'}},
        {"A-C", run('A', 'C')},
        {"U+0020-U+007E", run(0x20, 0x7E)},
        {"0x20-0x7E", run(0x20, 0x7E)},
        {"0x41", {'A'}},
        {"32-126", run(32, 126)},
        {"0-9", run('0', '9')}, // single digits are the characters themselves
        {"0-9A-F0-9",
            [] {
                std::vector<std::uint32_t> v = run('0', '9');
                for (std::uint32_t c = 'A'; c <= 'F'; ++c)
                    v.push_back(c);
                return v;
            }()},
        {"-A", {'-', 'A'}},
        {"A-", {'A', '-'}},
        {"0x", {'0', 'x'}}, // no digits after it: the characters
        {"A-CB", {'A', 'B', 'C'}},
    };
    for (const auto &[text, want] : cases) {
        std::vector<std::uint32_t> codes;
        std::string error;
        ASSERT_TRUE(ParseCharacterSet(text, codes, error)) << text << ": " << error;
        EXPECT_EQ(codes, want) << text;
    }
    for (const char *wrong : {"C-A", "0x110000", "U+12", "1114112-1114120", ""}) {
        std::vector<std::uint32_t> codes;
        std::string error;
        EXPECT_FALSE(ParseCharacterSet(wrong, codes, error)) << wrong;
    }
}

TEST(CharacterLabel, PrintableItselfOtherwiseItsNumber)
{
    // A space is labelled by number as well, since by itself it could not be seen.
    EXPECT_EQ(CharacterLabel(0x41), "A");
    EXPECT_EQ(CharacterLabel(0xE9), "\xC3\xA9");
    EXPECT_EQ(CharacterLabel(0x20), "U+0020");
    EXPECT_EQ(CharacterLabel(0x0A), "U+000A");
    EXPECT_EQ(CharacterLabel(0x7F), "U+007F");
}

/// A hand-drawn glyph: its rows as text, '#' a lit dot, in a 16 x 16 cell from the top left.
DotGrid drawn(const std::vector<std::string> &rows)
{
    DotGrid grid(16);
    grid.FillWithBase();
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c] == '#')
                grid.Dots[c][r] = clWhite;
    return grid;
}

// The rule of --kerning auto, written out here from its description: each pair set side by side
// by its advances (its lit width and the spacing), the fewest clear columns between facing
// edges over the rows both have dots on and those just beside; the set's usual gap the median;
// a pair two columns or more off it brought to it, never closer than one clear column. And no
// kerned pair's dots touch, even at a corner, when the two are drawn side by side.
TEST(AutoKerning, FacingEdgesComeToTheSetsUsualGap)
{
    const std::vector<std::pair<std::uint32_t, DotGrid>> set = {
        {'A', drawn({"...#...", "..#.#..", "..#.#..", ".#...#.", ".#####.", "#.....#", "#.....#"})},
        {'I', drawn({"#", "#", "#", "#", "#", "#", "#"})},
        {'L', drawn({"#....", "#....", "#....", "#....", "#....", "#....", "#####"})},
        {'T', drawn({"#######", "...#...", "...#...", "...#...", "...#...", "...#...", "...#..."})},
        {'V', drawn({"#.....#", "#.....#", ".#...#.", ".#...#.", "..#.#..", "..#.#..", "...#..."})},
        {'.', drawn({"", "", "", "", "", "", "#"})},
    };
    std::vector<CodedGlyph> glyphs;
    for (const auto &[code, grid] : set)
        glyphs.push_back({code, &grid});
    FontSpacing layout;
    layout.proportional = true;
    layout.spacing = 1;
    // Each row's lit columns, from the glyph's own left edge (its pen, in a proportional font).
    struct Rows {
        std::vector<int> left, right;
        int advance = 0;
    };
    std::vector<Rows> rows;
    for (const auto &[code, grid] : set) {
        Rows r;
        int first = 16, last = -1;
        for (int c = 0; c < 16; ++c)
            for (int y = 0; y < 16; ++y)
                if (grid.Dots[c][y] != clBlack)
                    first = std::min(first, c), last = std::max(last, c);
        r.advance = last - first + 1 + layout.spacing;
        for (int y = 0; y < 16; ++y) {
            int lo = 99, hi = -99;
            for (int c = 0; c < 16; ++c)
                if (grid.Dots[c][y] != clBlack)
                    lo = std::min(lo, c - first), hi = std::max(hi, c - first);
            r.left.push_back(lo);
            r.right.push_back(hi);
        }
        rows.push_back(r);
    }
    std::vector<std::tuple<std::size_t, std::size_t, int>> gaps;
    std::vector<int> all;
    for (std::size_t a = 0; a < set.size(); ++a)
        for (std::size_t b = 0; b < set.size(); ++b) {
            int gap = 1000;
            for (int y = 0; y < 16; ++y)
                for (int z = std::max(0, y - 1); z <= std::min(15, y + 1); ++z)
                    if (rows[a].right[std::size_t(y)] >= 0 && rows[b].right[std::size_t(z)] >= 0)
                        gap = std::min(gap,
                            rows[a].advance + rows[b].left[std::size_t(z)]
                                - rows[a].right[std::size_t(y)] - 1);
            if (gap == 1000)
                continue;
            gaps.emplace_back(a, b, gap);
            all.push_back(gap);
        }
    std::sort(all.begin(), all.end());
    const int usual = all[all.size() / 2];
    EXPECT_EQ(usual, 1) << "most pairs stand one clear column apart";
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> expected;
    for (const auto &[a, b, gap] : gaps)
        if (std::abs(gap - usual) >= 2)
            expected[{set[a].first, set[b].first}] = std::max(usual, 1) - gap;
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> made;
    for (const KernPair &pair : AutoKerning(glyphs, layout))
        made[{pair.left, pair.right}] = pair.value;
    EXPECT_EQ(made, expected);
    for (const auto &pair :
        {std::pair<std::uint32_t, std::uint32_t> {'A', 'V'}, {'V', 'A'}, {'T', '.'}, {'L', 'T'}})
        EXPECT_LT(made[pair], 0) << char(pair.first) << char(pair.second) << " come closer";
    // Drawn side by side at their kerned pens, no two glyphs' dots touch.
    for (const auto &[pair, value] : made) {
        std::size_t a = 0, b = 0;
        for (std::size_t i = 0; i < set.size(); ++i) {
            a = set[i].first == pair.first ? i : a;
            b = set[i].first == pair.second ? i : b;
        }
        const int offset = rows[a].advance + value;
        for (int y = 0; y < 16; ++y)
            for (int z = std::max(0, y - 1); z <= std::min(15, y + 1); ++z)
                if (rows[a].right[std::size_t(y)] >= 0 && rows[b].right[std::size_t(z)] >= 0) {
                    EXPECT_GE(
                        offset + rows[b].left[std::size_t(z)] - rows[a].right[std::size_t(y)], 2)
                        << char(pair.first) << char(pair.second) << " touch at row " << y;
                }
    }
}

// A set's font.metrics: what reads writes back to itself, and each line that cannot be one of
// its lines is refused naming it.
TEST(FontMetricsFile, ReadsWhatItWritesAndRefusesWhatItCannotBe)
{
    const std::string head = "vexa font metrics\nascent 15\ndescent 4\nline-height 19\n"
                             "baseline 15\norigin 1\n";
    FontMetrics m;
    std::string error;
    ASSERT_TRUE(ReadFontMetrics(
        head + "  \nunderline -1 1\nadvance A 11\npen W 0\nkern T o -3\n", 32, m, error))
        << error;
    EXPECT_EQ(m.lineHeight, 19);
    EXPECT_EQ(m.advances.at("A"), 11);
    EXPECT_EQ(m.pens.at("W"), 0);
    EXPECT_EQ((m.kerning.at({"T", "o"})), -3);
    FontMetrics again;
    ASSERT_TRUE(ReadFontMetrics(FontMetricsText(m), 32, again, error)) << error;
    EXPECT_EQ(FontMetricsText(again), FontMetricsText(m));
    const std::pair<std::string, const char *> wrong[] = {
        {"", "it is empty"},
        {"a font\n", "line 1: it does not start"},
        {"vexa font metrics\nascent 15\n", "it gives no descent"},
        {head + "ascent 3\n", "line 7: ascent is given twice"},
        {"vexa font metrics\nbaseline 40\n", "line 2: baseline takes a whole number from 0 to 32"},
        {head + "advance A\n", "line 7: advance takes"},
        {head + "advance A 1\nadvance A 2\n", "line 8: the advance of A is given twice"},
        {head + "kern A V -99\n", "line 7: kern takes"},
        {head + "width 3\n", "line 7: \"width\" is none of"},
    };
    for (const auto &[text, message] : wrong) {
        EXPECT_FALSE(ReadFontMetrics(text, 32, m, error)) << text;
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    }
}

} // namespace
} // namespace vexa
