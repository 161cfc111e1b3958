// Fonts that other tools wrote, read in by import: GFX fonts in the layout Adafruit's
// fontconvert writes and in an odd one, each glyph where the library draws it, the metrics kept,
// and written back out as the same records; what does not fit or does not add up refused.
#include "files/dot_file.h"
#include "files/names.h"
#include "formats/glyph_set.h"
#include "support/processes.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>

namespace vexa {
namespace {

using namespace test;

// Two glyphs as fontconvert lays a font out, written by hand from the library's description of
// GFXglyph: bitmapOffset, width, height, xAdvance, xOffset, yOffset (from the cursor on the
// baseline), each box's bits one after the other, most significant first.
const char kFontconvert[] = R"(#pragma once
#include <Adafruit_GFX.h>

const uint8_t TestSans9pt7bBitmaps[] PROGMEM = {
  0xFF, 0xF3, 0x00, 0x30, 0xF3, 0x3C, 0xFF, 0xCF, 0x3C, 0xC3, 0x0C };

const GFXglyph TestSans9pt7bGlyphs[] PROGMEM = {
  {     0,   1,  10,   4,    1,   -9 },   // 0x21 '!'
  {     0,   0,   0,   0,    0,    0 },   // 0x22 '"'
  {     3,   6,   9,   8,   -1,   -9 },   // 0x23 '#'
  {     0,   0,   0,   5,    0,    0 } }; // 0x24 '$' as a blank

const GFXfont TestSans9pt7b PROGMEM = {
  (uint8_t  *)TestSans9pt7bBitmaps,
  (GFXglyph *)TestSans9pt7bGlyphs,
  0x21, 0x24, 14 };

// Approx. 45 bytes
)";

// The same glyphs in a layout no converter writes: no casts, &array[0], decimal codes, comments
// in the records, the GFXglyph arrays before the bitmap, and a second font beside it.
const char kOdd[] = R"(/* several fonts */
typedef struct { unsigned short bitmapOffset; unsigned char width, height, xAdvance;
                 signed char xOffset, yOffset; } GFXglyph;
typedef struct { unsigned char *bitmap; GFXglyph *glyph; unsigned short first, last;
                 unsigned char yAdvance; } GFXfont;
static const GFXglyph odd_g[]={{0,1,10,4,1,-9},{0,0,0,0,0,0},/* # */{3,6,9,8,-1,-9},{0,0,0,5,0,0}};
static const unsigned char odd_b[] = {255, 243, 0, 48, 243, 60, 255, 207, 60, 195, 12};
const GFXfont Odd={&odd_b[0],   // the bitmap
  (GFXglyph*)odd_g, 33,36,
  14};
static const unsigned char other_b[] = {0x80};
static const GFXglyph other_g[] = {{0, 1, 1, 2, 0, -1}};
const GFXfont Other = {(unsigned char *)other_b, (GFXglyph *)other_g, 'A', 'A', 2};
)";

/// Which dots of a dot file are lit (not black).
std::vector<bool> litOf(const std::string &dotFile)
{
    std::vector<bool> lit;
    for (const Dot &dot : dotsOf(dotFile))
        lit.push_back(dot.rgb() != 0);
    return lit;
}

std::map<std::string, std::string> metricsOf(const std::string &folder)
{
    std::map<std::string, std::string> values;
    std::istringstream in(readFile(folder + "/font.metrics"));
    for (std::string line; std::getline(in, line);) {
        const std::size_t space = line.rfind(' ');
        if (space != std::string::npos && line[0] != '#')
            values[line.substr(0, space)] = line.substr(space + 1);
    }
    return values;
}

/// What the library's drawChar puts where: glyph's bits from bitmapOffset, w × h, at (pen +
/// xOffset, baseline + yOffset), for the three glyphs of both fixtures.
std::vector<bool> drawn(int n, int pen, int baseline, int offset, int w, int h, int x, int y)
{
    static const unsigned char bitmap[]
        = {0xFF, 0xF3, 0x00, 0x30, 0xF3, 0x3C, 0xFF, 0xCF, 0x3C, 0xC3, 0x0C};
    std::vector<bool> cell(std::size_t(n * n), false);
    for (int k = 0; k < w * h; ++k) {
        const int bit = offset * 8 + k;
        if (bitmap[bit / 8] >> (7 - bit % 8) & 1)
            cell[std::size_t((baseline + y + k / w) * n + pen + x + k % w)] = true;
    }
    return cell;
}

TEST(ImportFont, AGfxFontComesInWhereTheLibraryDrawsItAndGoesBackAsTheSameRecords)
{
    const struct {
        const char *name;
        const char *text;
        std::vector<std::string> args;
    } fixtures[] = {
        {"fontconvert", kFontconvert, {}},
        {"odd", kOdd, {"--name", "Odd"}},
    };
    for (const auto &f : fixtures) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        writeFile(dir / "font.h", f.text);
        std::vector<std::string> args {"import", dir / "font.h", "-o", dir / "set"};
        args.insert(args.end(), f.args.begin(), f.args.end());
        const Result run = vexaGlyph(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // One 16 x 16 cell holds them; the pen where '#' reaches one column left of it, the
        // baseline where the tallest glyphs touch the top.
        const std::map<std::string, std::string> m = metricsOf(dir / "set");
        EXPECT_EQ(m.at("origin"), "1");
        EXPECT_EQ(m.at("baseline"), "9");
        EXPECT_EQ(m.at("line-height"), "14");
        EXPECT_EQ(m.at("advance !"), "4");
        EXPECT_EQ(m.at("advance #"), "8");
        EXPECT_EQ(m.at("advance $"), "5");
        EXPECT_FALSE(exists(dir / "set/U+0022.L16")) << "an empty record is a gap";
        EXPECT_EQ(litOf(readFile(dir / "set/!.L16")), drawn(16, 1, 9, 0, 1, 10, 1, -9));
        EXPECT_EQ(litOf(readFile(dir / "set/#.L16")), drawn(16, 1, 9, 3, 6, 9, -1, -9));
        EXPECT_EQ(litOf(readFile(dir / "set/$.L16")), std::vector<bool>(256, false));
        // and out again: the same records and bits (the gap an empty record, as fontconvert's)
        ASSERT_EQ(
            vexaGlyph({"font", "--target", "adafruit-gfxfont", "--name", "again", "-o",
                          dir / "again.h", dir / "set/!.L16", dir / "set/#.L16", dir / "set/$.L16"})
                .status,
            0);
        const std::string again = readFile(dir / "again.h");
        EXPECT_NE(again.find("    {0, 1, 10, 4, 1, -9}, /* ! */\n    {0, 0, 0, 0, 0, 0}, /* \", "
                             "none */\n    {2, 6, 9, 8, -1, -9}, /* # */\n"),
            std::string::npos)
            << again;
        // The blank: no box and its advance (its offset and y offset draw nothing, whatever they
        // are: fontconvert writes 0, Vexa the bitmap's end and the top of the line).
        const std::size_t blank = again.rfind("\n", again.find("/* $ */"));
        EXPECT_NE(again.substr(blank, again.find("/* $ */") - blank).find(", 0, 0, 5, 0, "),
            std::string::npos)
            << again;
        EXPECT_NE(
            again.find("0xFF, 0xC0, 0x30, 0xF3, 0x3C, 0xFF, 0xCF, 0x3C, 0xC0"), std::string::npos)
            << again;
        EXPECT_NE(again.find("33, 36, 14}"), std::string::npos) << again;
    }
}

// A GFX font that Vexa wrote comes back exactly where its cells had it, with and without the
// font's own metrics: a rendered set of DejaVu Sans, and three drawn glyphs.
TEST(ImportFont, VexasOwnGfxFontsComeBackDotForDot)
{
    const char *const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    TempDir dir;
    std::vector<std::pair<std::string, std::vector<std::string>>> sets = {
        {"drawn", {dataPath("set/A.L16"), dataPath("set/0x42.L16"), dataPath("set/U+002F.L16")}}};
    if (exists(dejavu)) {
        ASSERT_EQ(vexaGlyph({"render", dejavu, "--size", "16", "--chars", "A-Za-z0-9", "-o",
                                dir / "dejavu"})
                      .status,
            0);
        std::vector<std::string> files;
        for (const std::string &name : TempDir::entriesOf(dir / "dejavu"))
            if (name.size() > 4 && name.substr(name.size() - 4) == ".L16")
                files.push_back(dir / ("dejavu/" + name));
        sets.push_back({"rendered", files});
    }
    for (const auto &[set, files] : sets) {
        SCOPED_TRACE(set);
        std::vector<std::string> font {
            "font", "--target", "adafruit-gfxfont", "--force", "-o", dir / (set + ".h")};
        font.insert(font.end(), files.begin(), files.end());
        ASSERT_EQ(vexaGlyph(font).status, 0);
        const Result run = vexaGlyph({"import", dir / (set + ".h"), "-o", dir / (set + "-back")});
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string &file : files) {
            // by its character, under the set's name rule (0x42.L16 comes back as B.L16)
            const std::string name = file.substr(file.rfind('/') + 1);
            const std::optional<std::uint32_t> code
                = CharacterOfName(name.substr(0, name.size() - 4));
            ASSERT_TRUE(code) << name;
            const std::string back = dir / (set + "-back/" + FileNameOfCharacter(*code) + ".L16");
            ASSERT_TRUE(exists(back)) << name;
            EXPECT_EQ(litOf(readFile(back)), litOf(readFile(file))) << name;
        }
    }
}

// What a file holds that is no font, or a font that does not fit or add up, is said, naming the
// font, the glyph or the field, and nothing is written; --clip cuts a tall font to the cell.
TEST(ImportFont, WhatDoesNotFitOrAddUpIsSaidAndNothingIsWritten)
{
    const std::string tall = R"(const uint8_t tBitmaps[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const GFXglyph tGlyphs[] = {{0, 1, 40, 2, 0, -30}};
const GFXfont Tall = {(uint8_t *)tBitmaps, (GFXglyph *)tGlyphs, 0x41, 0x41, 42};
)";
    const struct {
        std::string text;
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {kOdd, {}, "it defines 2 GFX fonts (Odd, Other); give --name to read one"},
        {kOdd, {"--name", "Even"}, "it defines no GFX font named Even (it has Odd, Other)"},
        {"const uint8_t x[] = {1, 2, 3};\n", {},
            "it defines no GFXfont (a record {bitmap, glyphs, first, last, yAdvance})"},
        {"const uint8_t b[] = {0xFF};\nconst GFXglyph g[] = {{0, 4, 4, 5, 0, -4}};\n"
         "const GFXfont F = {(uint8_t *)b, (GFXglyph *)g, 65, 65, 8};\n",
            {}, "its glyph A runs past the end of b (1 bytes)"},
        {"const uint8_t b[] = {0xFF};\nconst GFXglyph g[] = {{0, 1, 1, 2, 0, -1}};\n"
         "const GFXfont F = {(uint8_t *)b, (GFXglyph *)g, 65, 70, 8};\n",
            {}, "names 6 glyphs, from A to F, and g holds 1 records of 6 fields"},
        {"const uint8_t b[] = {0xFF};\nconst GFXglyph g[] = {{0, 300, 1, 2, 0, -1}};\n"
         "const GFXfont F = {(uint8_t *)b, (GFXglyph *)g, 65, 65, 8};\n",
            {}, "has a field past what GFXglyph holds"},
        {"const GFXfont F = {(uint8_t *)nowhere, (GFXglyph *)none, 65, 65, 8};\n", {},
            "is not {bitmap, glyphs, first, last, yAdvance} with the bitmap and glyph arrays"},
        {tall, {},
            "its glyphs need a cell of 1 × 40 (30 rows above the baseline, 10 below; A is 1 × 40), "
            "more than 32 × 32; --clip cuts what does not fit"},
        {kFontconvert, {"--size", "16"}, ""},
    };
    for (const auto &c : cases) {
        TempDir dir;
        writeFile(dir / "font.h", c.text);
        std::vector<std::string> args {"import", dir / "font.h", "-o", dir / "set"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result run = vexaGlyph(args);
        if (!*c.message) {
            EXPECT_EQ(run.status, 0) << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("import: nothing was written"), std::string::npos) << run.err;
        EXPECT_FALSE(exists(dir / "set")) << c.message;
    }
    TempDir dir;
    writeFile(dir / "tall.h", tall);
    const Result clipped = vexaGlyph({"import", "--clip", dir / "tall.h", "-o", dir / "set"});
    ASSERT_EQ(clipped.status, 0) << clipped.err;
    std::vector<bool> column(1024, false);
    for (int r = 0; r < 32; ++r)
        column[std::size_t(r * 32)] = true;
    EXPECT_EQ(litOf(readFile(dir / "set/A.L32")), column) << "cut at the cell's bottom";
}

} // namespace
} // namespace vexa
