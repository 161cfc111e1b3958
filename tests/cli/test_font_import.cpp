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

/// The 16 x 16 dot files of a folder, their paths.
std::vector<std::string> dotFilesIn(const std::string &folder)
{
    std::vector<std::string> files;
    for (const std::string &name : TempDir::entriesOf(folder))
        if (name.size() > 4 && name.substr(name.size() - 4) == ".L16")
            files.push_back(folder + "/" + name);
    return files;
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
        sets.push_back({"rendered", dotFilesIn(dir / "dejavu")});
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

// An LVGL font in lv_font_conv's layout, written by hand from LVGL's description of its
// structures: three glyphs at 2 bits a pixel, plain, found through a FORMAT0_FULL map (with a
// code the font lacks) and a SPARSE_FULL one, kerned by pairs; the #if branches as LVGL 8 and 9
// take them.
const char kLvgl[] = R"(/* Size: 8 px, Bpp: 2 */
#ifdef LV_LVGL_H_INCLUDE_SIMPLE
#include "lvgl.h"
#else
#include "lvgl/lvgl.h"
#endif
#ifndef tiny
#define tiny 1
#endif
#if tiny
static LV_ATTRIBUTE_LARGE_CONST const uint8_t glyph_bitmap[] = {
    /* U+0041 "A" 2 x 2: 3 1 / 2 0 */
    0xD8,
    /* U+0043 "C" 1 x 3: 3 3 3 */
    0xFC,
    /* U+4E00 "一" 4 x 1: 1 2 3 0 */
    0x6C
};
static const lv_font_fmt_txt_glyph_dsc_t glyph_dsc[] = {
    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0} /* id = 0 reserved */,
    {.bitmap_index = 0, .adv_w = 48, .box_w = 2, .box_h = 2, .ofs_x = 0, .ofs_y = 0},
    {.bitmap_index = 1, .adv_w = 40, .box_w = 1, .box_h = 3, .ofs_x = 1, .ofs_y = -1},
    {.bitmap_index = 2, .adv_w = 72, .box_w = 4, .box_h = 1, .ofs_x = -1, .ofs_y = 2}
};
static const uint8_t glyph_id_ofs_list_0[] = {
    0, 0, 1
};
static const uint16_t unicode_list_1[] = {
    0x0
};
static const uint16_t glyph_id_ofs_list_1[] = {
    2
};
static const lv_font_fmt_txt_cmap_t cmaps[] =
{
    {
        .range_start = 65, .range_length = 3, .glyph_id_start = 1,
        .unicode_list = NULL, .glyph_id_ofs_list = glyph_id_ofs_list_0, .list_length = 3, .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL
    },
    {
        .range_start = 19968, .range_length = 1, .glyph_id_start = 1,
        .unicode_list = unicode_list_1, .glyph_id_ofs_list = glyph_id_ofs_list_1, .list_length = 1, .type = LV_FONT_FMT_TXT_CMAP_SPARSE_FULL
    }
};
static const uint8_t kern_pair_glyph_ids[] = {
    1, 2,
    2, 3
};
static const int8_t kern_pair_values[] = {
    -16, 24
};
static const lv_font_fmt_txt_kern_pair_t kern_pairs = {
    .glyph_ids = kern_pair_glyph_ids,
    .values = kern_pair_values,
    .pair_cnt = 2,
    .glyph_ids_size = 0
};
#if LVGL_VERSION_MAJOR >= 8
static const lv_font_fmt_txt_dsc_t font_dsc = {
#else
static lv_font_fmt_txt_dsc_t font_dsc = {
#endif
    .glyph_bitmap = glyph_bitmap,
    .glyph_dsc = glyph_dsc,
    .cmaps = cmaps,
    .kern_dsc = &kern_pairs,
    .kern_scale = 16,
    .cmap_num = 2,
    .bpp = 2,
    .kern_classes = 0,
    .bitmap_format = 0,
#if LVGL_VERSION_MAJOR == 8
    .cache = &cache
#endif
};
#if LVGL_VERSION_MAJOR >= 8
const lv_font_t tiny = {
#else
lv_font_t tiny = {
#endif
    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,
    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,
    .line_height = 8,
    .base_line = 2,
    .dsc = &font_dsc,
    .user_data = NULL,
};
#endif /*#if tiny*/
)";

/// A dot file's levels at 2 bits: 0 to 3, from the grey of white over black.
std::vector<int> levelsOf(const std::string &dotFile)
{
    std::vector<int> levels;
    for (const Dot &dot : dotsOf(dotFile))
        levels.push_back(int((dot.rgb() & 0xFF) * 3 + 127) / 255);
    return levels;
}

TEST(ImportFont, AnLvglFontComesInWithItsMapsLevelsAndKerning)
{
    TempDir dir;
    writeFile(dir / "tiny.c", kLvgl);
    const Result run = vexaGlyph({"import", dir / "tiny.c", "-o", dir / "set"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The baseline at the font's ascent, line_height less base_line (6 rows); C reaches one row
    // under it; the CJK glyph one column left of the pen.
    const std::map<std::string, std::string> m = metricsOf(dir / "set");
    EXPECT_EQ(m.at("baseline"), "6");
    EXPECT_EQ(m.at("origin"), "1");
    EXPECT_EQ(m.at("line-height"), "8");
    EXPECT_EQ(m.at("advance A"), "3");
    EXPECT_EQ(m.at("advance C"), "3");
    EXPECT_EQ(m.at("advance U+4E00"), "5");
    EXPECT_FALSE(exists(dir / "set/B.L16")) << "the full map's 0 past its first code is a gap";
    const std::string metrics = readFile(dir / "set/font.metrics");
    EXPECT_NE(metrics.find("kern A C -1"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("kern C U+4E00 2"), std::string::npos) << metrics;
    std::vector<int> a(256, 0), c(256, 0), cjk(256, 0);
    // A: its box's bottom on the baseline (rows 4 and 5), from the pen (column 1)
    a[4 * 16 + 1] = 3, a[4 * 16 + 2] = 1, a[5 * 16 + 1] = 2;
    // C: a row lower (ofs_y -1), a column right
    for (int r = 4; r <= 6; ++r)
        c[std::size_t(r * 16 + 2)] = 3;
    // the CJK glyph: 2 rows over the baseline, one column left of the pen
    cjk[3 * 16 + 0] = 1, cjk[3 * 16 + 1] = 2, cjk[3 * 16 + 2] = 3;
    EXPECT_EQ(levelsOf(readFile(dir / "set/A.L16")), a);
    EXPECT_EQ(levelsOf(readFile(dir / "set/C.L16")), c);
    EXPECT_EQ(levelsOf(readFile(dir / "set/U+4E00.L16")), cjk);
}

// Three bits a pixel, which LVGL takes compressed only, with the row filter, and kerning by
// classes: A (2 x 1: 5 3) and B (1 x 3: 7 7 7, its rows' changes 7 0 0), coded by hand.
const char kLvglThree[] = R"(#include "lvgl/lvgl.h"
static const uint8_t glyph_bitmap[] = {
    0xAC, /* A: 101 011 */
    0xE0, 0x00 /* B: 111 000 000, the last a repeat */
};
static const lv_font_fmt_txt_glyph_dsc_t glyph_dsc[] = {
    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0},
    {.bitmap_index = 0, .adv_w = 48, .box_w = 2, .box_h = 1, .ofs_x = 0, .ofs_y = 0},
    {.bitmap_index = 1, .adv_w = 32, .box_w = 1, .box_h = 3, .ofs_x = 0, .ofs_y = 0}
};
static const lv_font_fmt_txt_cmap_t cmaps[] = {
    {.range_start = 65, .range_length = 2, .glyph_id_start = 1, .unicode_list = NULL,
     .glyph_id_ofs_list = NULL, .list_length = 0, .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY}
};
static const int8_t kern_class_values[] = {-32, 16};
static const uint8_t kern_left_class_mapping[] = {0, 1, 2};
static const uint8_t kern_right_class_mapping[] = {0, 1, 1};
static const lv_font_fmt_txt_kern_classes_t kern_classes = {
    .class_pair_values = kern_class_values,
    .left_class_mapping = kern_left_class_mapping,
    .right_class_mapping = kern_right_class_mapping,
    .left_class_cnt = 2,
    .right_class_cnt = 1,
};
static const lv_font_fmt_txt_dsc_t font_dsc = {
    .glyph_bitmap = glyph_bitmap, .glyph_dsc = glyph_dsc, .cmaps = cmaps,
    .kern_dsc = &kern_classes, .kern_scale = 16, .cmap_num = 1, .bpp = 3,
    .kern_classes = 1, .bitmap_format = 1,
};
const lv_font_t three = {.line_height = 4, .base_line = 1, .dsc = &font_dsc};
)";

TEST(ImportFont, AnLvglFontOfThreeBitsAndKerningClassesComesIn)
{
    TempDir dir;
    writeFile(dir / "three.c", kLvglThree);
    const Result run = vexaGlyph({"import", dir / "three.c", "-o", dir / "set"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string metrics = readFile(dir / "set/font.metrics");
    for (const char *pair : {"kern A A -2", "kern A B -2", "kern B A 1", "kern B B 1"})
        EXPECT_NE(metrics.find(pair), std::string::npos) << pair << "\n" << metrics;
    // each dot's level, the nearest of 8 to its grey
    const auto levels = [&](const char *file) {
        std::vector<int> out;
        for (const Dot &dot : dotsOf(readFile(dir / (std::string("set/") + file))))
            out.push_back(int((dot.rgb() & 0xFF) * 7 + 127) / 255);
        return out;
    };
    std::vector<int> a(256, 0), b(256, 0);
    a[2 * 16 + 0] = 5, a[2 * 16 + 1] = 3; // on the baseline's row, under B's top
    b[0] = b[16] = b[32] = 7;
    EXPECT_EQ(levels("A.L16"), a);
    EXPECT_EQ(levels("B.L16"), b);
}

/// Little-endian bytes of a value, as LVGL's binary font stores its numbers.
std::string le(long long value, int bytes)
{
    std::string out;
    for (int k = 0; k < bytes; ++k)
        out += char(std::uint64_t(value) >> (8 * k) & 0xFF);
    return out;
}

/// One table of LVGL's binary font: its length (with these 8 bytes), its label, its body padded
/// to 4 bytes.
std::string binTable(const char *label, std::string body)
{
    body.resize((body.size() + 3) / 4 * 4, '\0');
    return le((long long)(8 + body.size()), 4) + label + body;
}

/// A glyph's stream of bits, most significant first: each field (value, bits) in turn.
std::string bitStream(const std::vector<std::pair<long long, int>> &fields)
{
    std::string out;
    int used = 0;
    for (const auto &[value, bits] : fields)
        for (int k = bits - 1; k >= 0; --k, ++used) {
            if (used % 8 == 0)
                out += '\0';
            if (std::uint64_t(value) >> k & 1)
                out.back() = char(out.back() | 0x80 >> used % 8);
        }
    return out;
}

/// The head table: the line from minY to maxY, kerning scale 1.0, the formats of loca, glyph
/// ids and advances, bpp, the widths of the bbox and advance fields, the compression.
std::string binHead(int minY, int maxY, int loca, int ids, int advance, int bpp, int xy, int wh,
    int advanceBits, int compression)
{
    return binTable("head",
        le(1, 4) + le(4, 2) + le(8, 2) + le(maxY, 2) + le(minY, 2) + le(maxY, 2) + le(minY, 2)
            + le(0, 2) + le(minY, 2) + le(maxY, 2) + le(0, 2) + le(16, 2) + char(loca) + char(ids)
            + char(advance) + char(bpp) + char(xy) + char(wh) + char(advanceBits)
            + char(compression) + le(0, 2) + le(0, 2) + le(0, 2));
}

/// A subtable header of cmap: its data's offset, range start and length, glyph id offset,
/// entries, format.
std::string cmapHeader(int data, int start, int length, int first, int entries, int type)
{
    return le(data, 4) + le(start, 4) + le(length, 2) + le(first, 2) + le(entries, 2) + char(type)
        + '\0';
}

/// loca and glyf of glyphs 1, 2, ... (0 reserved, empty), offsets entry bytes wide.
std::string binGlyphs(const std::vector<std::string> &glyphs, int entry)
{
    std::string offsets = le(8, entry), data;
    for (const std::string &glyph : glyphs) {
        offsets += le((long long)(8 + data.size()), entry);
        data += glyph;
    }
    return binTable("loca", le((long long)(glyphs.size() + 1), 4) + offsets)
        + binTable("glyf", data);
}

// LVGL's binary fonts, put together here from the format's description, come in as the same
// fonts in C do: kLvgl's glyphs at 2 bits, plain, with fields that leave each bitmap off a byte's
// start, found through a format 0 and a sparse map, kerned by pairs; kLvglThree's at 3 bits,
// compressed with the row filter, through the two tiny maps, kerned by classes, with 32-bit
// offsets and 16-bit glyph ids.
TEST(ImportFont, AnLvglBinaryFontComesInAsTheSameFontInCDoes)
{
    const std::string plain = binHead(-2, 6, 0, 0, 1, 2, 3, 4, 8, 0)
        + binTable("cmap",
            le(2, 4) + cmapHeader(44, 65, 3, 1, 3, 0) + cmapHeader(48, 0x4E00, 1, 1, 1, 1)
                + std::string("\0\0\1\0", 4) + le(0, 2) + le(2, 2))
        + binGlyphs(
            {bitStream({{48, 8}, {0, 3}, {0, 3}, {2, 4}, {2, 4}, {3, 2}, {1, 2}, {2, 2}, {0, 2}}),
                bitStream({{40, 8}, {1, 3}, {-1, 3}, {1, 4}, {3, 4}, {3, 2}, {3, 2}, {3, 2}}),
                bitStream(
                    {{72, 8}, {-1, 3}, {2, 3}, {4, 4}, {1, 4}, {1, 2}, {2, 2}, {3, 2}, {0, 2}})},
            2)
        + binTable(
            "kern", std::string("\0\0\0\0", 4) + le(2, 4) + "\1\2\2\3" + char(-16) + char(24));
    const std::string three = binHead(-1, 3, 1, 1, 0, 3, 3, 2, 2, 1)
        + binTable("cmap",
            le(2, 4) + cmapHeader(0, 65, 1, 1, 0, 2) + cmapHeader(44, 66, 1, 2, 1, 3) + le(0, 2))
        + binGlyphs(
            {bitStream({{3, 2}, {0, 3}, {0, 3}, {2, 2}, {1, 2}, {5, 3}, {3, 3}}),
                bitStream({{2, 2}, {0, 3}, {0, 3}, {1, 2}, {3, 2}, {7, 3}, {0, 3}, {0, 3}})},
            4)
        + binTable("kern",
            std::string("\3\0\0\0", 4) + le(3, 2) + "\2\1" + std::string("\0\1\2\0\1\1", 6)
                + char(-32) + char(16));
    const struct {
        const char *name;
        std::string bin;
        const char *c;
    } fonts[] = {{"plain", plain, kLvgl}, {"three", three, kLvglThree}};
    for (const auto &f : fonts) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        writeFile(dir / "f.bin", f.bin);
        writeFile(dir / "f.c", f.c);
        const Result bin = vexaGlyph({"import", dir / "f.bin", "-o", dir / "bin"});
        ASSERT_EQ(bin.status, 0) << bin.err;
        ASSERT_EQ(vexaGlyph({"import", dir / "f.c", "-o", dir / "c"}).status, 0);
        const std::vector<std::string> files = dotFilesIn(dir / "c");
        ASSERT_FALSE(files.empty());
        for (const std::string &file : files) {
            const std::string name = file.substr(file.rfind('/') + 1);
            EXPECT_EQ(readFile(dir / ("bin/" + name)), readFile(file)) << name;
        }
        EXPECT_EQ(dotFilesIn(dir / "bin").size(), files.size());
        const auto withoutComment = [](std::string text) {
            const std::size_t at = text.find("\n#");
            return text.erase(at, text.find('\n', at + 1) - at);
        };
        EXPECT_EQ(withoutComment(readFile(dir / "bin/font.metrics")),
            withoutComment(readFile(dir / "c/font.metrics")));
        // the same bytes in a C array, as a font kept in flash for LVGL to load from memory
        std::string array = "static const uint8_t font_bin[] = {";
        for (unsigned char byte : f.bin)
            array += std::to_string(byte) + ",";
        writeFile(dir / "in_flash.c", array + "};\n");
        const Result held = vexaGlyph({"import", dir / "in_flash.c", "-o", dir / "held"});
        ASSERT_EQ(held.status, 0) << held.err;
        for (const std::string &file : files) {
            const std::string name = file.substr(file.rfind('/') + 1);
            EXPECT_EQ(readFile(dir / ("held/" + name)), readFile(file)) << name;
        }
    }

    // Hostile binary fonts: each a clear error, and nothing written.
    const auto replaced = [&](std::size_t at, const std::string &bytes) {
        return std::string(plain).replace(at, bytes.size(), bytes);
    };
    const std::size_t cmap = 48, loca = cmap + 8 + 4 + 32 + 8, glyf = loca + 12 + 8;
    const struct {
        std::string bytes;
        std::string message;
    } hostile[] = {
        {plain.substr(0, 40), "its table at byte 0 claims 48 bytes, past the end of the file"},
        {replaced(37, std::string(1, '\5')),
            "its head gives bits per pixel 5, which LVGL's binary font does not have"},
        {replaced(cmap + 8, le(900, 4)), "its cmap table says it holds 900 subtables"},
        {replaced(cmap + 12, le(4000, 4)), "its cmap subtable 0 is not one LVGL reads"},
        {replaced(loca + 8, le(70000, 4)), "its loca table says it holds 70000 offsets"},
        {replaced(loca + 12 + 4, le(6, 2)), "its loca table gives glyph 2 the offset 6"},
        {replaced(loca + 12 + 4, le(8, 2)), "its glyph 1 is shorter than its own fields"},
        {replaced(cmap + 12 + 10, le(3, 2)),
            "its character map 0 gives C a glyph id past its 4 descriptors"},
        {plain.substr(0, plain.size() - 16)
                + binTable("kern", std::string("\0\0\0\0", 4) + le(99, 4)),
            "its kern table is not one LVGL reads"},
        {replaced(glyf, le(4000, 4)),
            "its table at byte " + std::to_string(glyf) + " claims 4000 bytes, past the end"},
    };
    for (const auto &c : hostile) {
        TempDir dir;
        writeFile(dir / "f.bin", c.bytes);
        const Result run = vexaGlyph({"import", dir / "f.bin", "-o", dir / "set"});
        EXPECT_EQ(run.status, 1) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(exists(dir / "set")) << c.message;
    }
}

// Vexa's own LVGL fonts, at each bpp and each code, come back as decode reads them: the same
// levels, where import places them.
TEST(ImportFont, VexasOwnLvglFontsComeBackAsDecodeReadsThem)
{
    const char *const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!exists(dejavu))
        GTEST_SKIP() << "needs fonts-dejavu-core (scripts/install-deps)";
    TempDir dir;
    ASSERT_EQ(vexaGlyph({"render", dejavu, "--size", "16", "--chars", "Agj@%", "--levels", "256",
                            "-o", dir / "set"})
                  .status,
        0);
    const std::vector<std::string> files = dotFilesIn(dir / "set");
    for (const char *bpp : {"1", "2", "4", "8"})
        for (const char *compress : {"none", "rle", "rle-rows"}) {
            SCOPED_TRACE(std::string(bpp) + " bpp, " + compress);
            std::vector<std::string> font {"font", "--force", "--target", "lvgl-font", "--bpp", bpp,
                "--compress", compress, "-o", dir / "font.c"};
            font.insert(font.end(), files.begin(), files.end());
            ASSERT_EQ(vexaGlyph(font, {}, "/dev/null").status, 0);
            TempDir decoded, imported;
            ASSERT_EQ(vexaGlyph({"decode", dir / "font.c", "-o", decoded.path()}).status, 0);
            const Result run = vexaGlyph({"import", dir / "font.c", "-o", imported / "set"});
            ASSERT_EQ(run.status, 0) << run.err;
            const std::map<std::string, std::string> from = metricsOf(dir / "set"),
                                                     to = metricsOf(imported / "set");
            const int dx = std::stoi(from.at("origin")) - std::stoi(to.at("origin")),
                      dy = std::stoi(from.at("baseline")) - std::stoi(to.at("baseline"));
            for (const std::string &file : files) {
                const std::string name = file.substr(file.rfind('/') + 1);
                const std::vector<Dot> want = dotsOf(readFile(decoded / name)),
                                       got = dotsOf(readFile(imported / ("set/" + name)));
                for (int k = 0; k < 256; ++k) {
                    const int c = k % 16 + dx, r = k / 16 + dy;
                    const unsigned expected = c >= 0 && r >= 0 && c < 16 && r < 16
                        ? want[std::size_t(r * 16 + c)].rgb()
                        : 0;
                    ASSERT_EQ(got[std::size_t(k)].rgb(), expected) << name << " dot " << k;
                }
            }
        }
}

// A u8g2 font comes in, codes past U+00FF too: one that Vexa wrote exactly where its cells had
// it, and the same array as u8g2's own fonts declare theirs (no first line of Vexa's, not
// static, named by U8G2_FONT_SECTION) placed by its ink, the glyphs the same a shift apart.
TEST(ImportFont, AU8g2FontComesInWithItsCodesPastU00FF)
{
    TempDir dir;
    std::vector<std::string> files;
    for (const char *name : {"A.L16", "0x42.L16", "U+002F.L16"})
        files.push_back(dataPath(std::string("set/") + name));
    writeFile(dir / "U+20AC.L16", readFile(dataPath("set/A.L16")));
    files.push_back(dir / "U+20AC.L16");
    std::vector<std::string> font {"font", "--target", "u8g2-font", "-o", dir / "own.h"};
    font.insert(font.end(), files.begin(), files.end());
    ASSERT_EQ(vexaGlyph(font, {}, "/dev/null").status, 0);
    std::string theirs = readFile(dir / "own.h");
    theirs = theirs.substr(theirs.find('\n') + 1); // no first line of Vexa's
    for (std::size_t at; (at = theirs.find("static const uint8_t own[")) != std::string::npos;)
        theirs.replace(at, 25, "const uint8_t u8g2_font_own_tr[");
    for (std::size_t at; (at = theirs.find("(\"own\")")) != std::string::npos;)
        theirs.replace(at, 7, "(\"u8g2_font_own_tr\")");
    writeFile(dir / "theirs.h", theirs);
    ASSERT_EQ(vexaGlyph({"import", dir / "own.h", "-o", dir / "own"}).status, 0);
    const Result run = vexaGlyph({"import", dir / "theirs.h", "-o", dir / "theirs"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::map<std::string, std::string> m = metricsOf(dir / "theirs");
    for (const std::string &file : files) {
        const std::string name = file.substr(file.rfind('/') + 1);
        const std::optional<std::uint32_t> code = CharacterOfName(name.substr(0, name.size() - 4));
        ASSERT_TRUE(code) << name;
        const std::string stem = FileNameOfCharacter(*code);
        const std::vector<bool> source = litOf(readFile(file)),
                                own = litOf(readFile(dir / ("own/" + stem + ".L16"))),
                                placed = litOf(readFile(dir / ("theirs/" + stem + ".L16")));
        EXPECT_EQ(own, source) << stem;
        // the same dots, the set's ink moved to the top left
        std::vector<std::pair<int, int>> a, b;
        for (int k = 0; k < 256; ++k) {
            if (source[std::size_t(k)])
                a.push_back({k % 16, k / 16});
            if (placed[std::size_t(k)])
                b.push_back({k % 16, k / 16});
        }
        ASSERT_EQ(a.size(), b.size()) << stem;
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(std::make_pair(a[i].first - a[0].first, a[i].second - a[0].second),
                std::make_pair(b[i].first - b[0].first, b[i].second - b[0].second))
                << stem;
        EXPECT_TRUE(m.count("advance " + stem)) << stem;
    }
}

// A TFT_eSPI smooth font, its .vlw file and the C array of its bytes, comes in as decode reads
// it: the same alphas, where import places them, and its advances.
TEST(ImportFont, ASmoothFontComesInFromItsFileAndItsArray)
{
    const char *const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!exists(dejavu))
        GTEST_SKIP() << "needs fonts-dejavu-core (scripts/install-deps)";
    TempDir dir;
    ASSERT_EQ(vexaGlyph({"render", dejavu, "--size", "16", "--chars", "Agj@%", "--levels", "256",
                            "-o", dir / "set"})
                  .status,
        0);
    std::vector<std::string> font {"font", "--target", "tft-espi-vlw", "-o", dir / "s.vlw"};
    std::vector<std::string> names;
    for (const std::string &file : dotFilesIn(dir / "set")) {
        font.push_back(file);
        names.push_back(file.substr(file.rfind('/') + 1));
    }
    ASSERT_EQ(vexaGlyph(font, {}, "/dev/null").status, 0);
    TempDir decoded;
    ASSERT_EQ(vexaGlyph({"decode", dir / "s.vlw", "-o", decoded.path()}).status, 0);
    for (const char *input : {"s.vlw", "s.h"}) {
        SCOPED_TRACE(input);
        TempDir imported;
        const Result run = vexaGlyph({"import", dir / input, "-o", imported / "set"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::map<std::string, std::string> from = metricsOf(dir / "set"),
                                                 to = metricsOf(imported / "set");
        // The set as decode gives it, moved by one shift (decode's baseline is the file's
        // ascent, import's the tallest glyph's top): the shift that makes the first glyph match
        // makes every glyph match.
        const auto shifted = [&](const std::string &name, int dx, int dy) {
            const std::vector<Dot> want = dotsOf(readFile(decoded / name)),
                                   got = dotsOf(readFile(imported / ("set/" + name)));
            for (int k = 0; k < 256; ++k) {
                const int c = k % 16 + dx, r = k / 16 + dy;
                const unsigned expected = c >= 0 && r >= 0 && c < 16 && r < 16
                    ? want[std::size_t(r * 16 + c)].rgb()
                    : 0;
                if (got[std::size_t(k)].rgb() != expected)
                    return false;
            }
            return true;
        };
        int dx = 99, dy = 99;
        for (int x = -8; x <= 8 && dx == 99; ++x)
            for (int y = -8; y <= 8; ++y)
                if (shifted(names.front(), x, y)) {
                    dx = x;
                    dy = y;
                    break;
                }
        ASSERT_NE(dx, 99) << names.front() << " is no shift of what decode gives";
        for (const std::string &name : names) {
            EXPECT_TRUE(shifted(name, dx, dy)) << name;
            EXPECT_EQ(to.at("advance " + name.substr(0, name.size() - 4)),
                from.at("advance " + name.substr(0, name.size() - 4)))
                << name;
        }
    }
}

// A PCF font comes in whole, every character it maps, as render draws the ones asked for, with
// the same metrics.
TEST(ImportFont, APcfFontComesInWholeAsRenderDrawsIt)
{
    const char *const terminus = "/usr/share/fonts/X11/misc/ter-u16b_unicode.pcf.gz";
    if (!exists(terminus))
        GTEST_SKIP() << "needs xfonts-terminus (scripts/install-deps)";
    TempDir dir;
    const Result run = vexaGlyph({"import", terminus, "-o", dir / "all"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(
        vexaGlyph({"render", terminus, "--size", "16", "--chars", "A-Za-z0-9", "-o", dir / "some"})
            .status,
        0);
    EXPECT_GT(TempDir::entriesOf(dir / "all").size(), 2000u) << "its 1,300 characters or so";
    for (const std::string &file : dotFilesIn(dir / "some")) {
        const std::string name = file.substr(file.rfind('/') + 1);
        EXPECT_EQ(readFile(dir / ("all/" + name)), readFile(file)) << name;
    }
    const std::map<std::string, std::string> all = metricsOf(dir / "all"),
                                             some = metricsOf(dir / "some");
    for (const char *key : {"ascent", "descent", "line-height", "baseline", "origin", "advance A"})
        EXPECT_EQ(all.at(key), some.at(key)) << key;
}

// A font read in and written out again in the same form is the same bytes, past its first line
// (which says where the cells put the baseline): the LVGL font, the u8g2 font and the smooth
// font of a rendered set.
TEST(ImportFont, AFontReadInAndWrittenOutAgainIsTheSameBytes)
{
    const char *const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!exists(dejavu))
        GTEST_SKIP() << "needs fonts-dejavu-core (scripts/install-deps)";
    TempDir dir;
    ASSERT_EQ(vexaGlyph({"render", dejavu, "--size", "16", "--chars", "AVgj@%(", "--levels", "256",
                            "-o", dir / "set"})
                  .status,
        0);
    const struct {
        std::vector<std::string> target;
        const char *file;
    } forms[] = {
        {{"--target", "lvgl-font", "--bpp", "4"}, "f.c"},
        {{"--target", "lvgl-font", "--bpp", "2", "--compress", "rle-rows"}, "f.c"},
        {{"--target", "u8g2-font"}, "f.h"},
        {{"--target", "tft-espi-vlw", "--kerning", "none"}, "f.vlw"},
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(form.target[1] + " " + form.file);
        TempDir out;
        const auto write = [&](const std::string &folder, const std::string &file) {
            std::vector<std::string> args {"font", "--name", "f", "-o", file};
            args.insert(args.end(), form.target.begin(), form.target.end());
            const std::vector<std::string> files = dotFilesIn(folder);
            args.insert(args.end(), files.begin(), files.end());
            return vexaGlyph(args, {}, "/dev/null").status;
        };
        ASSERT_EQ(write(dir / "set", out / (std::string("a-") + form.file)), 0);
        const Result run
            = vexaGlyph({"import", out / (std::string("a-") + form.file), "-o", out / "back"});
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(write(out / "back", out / (std::string("b-") + form.file)), 0);
        const auto pastFirstLine = [&](const std::string &text) {
            return std::string(form.file) == "f.vlw" ? text : text.substr(text.find('\n'));
        };
        EXPECT_EQ(pastFirstLine(readFile(out / (std::string("b-") + form.file))),
            pastFirstLine(readFile(out / (std::string("a-") + form.file))));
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
            "it holds no font of the forms import reads: an LVGL lv_font_t, a u8g2 font "
            "(U8G2_FONT_SECTION), an Adafruit GFX GFXfont, or the bytes of an LVGL binary font "
            "or a smooth font"},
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
        // LVGL fonts: a map past its descriptors, a count past the maps, a bpp LVGL lacks
        {std::string(kLvgl).replace(
             std::string(kLvgl).find(".glyph_id_start = 1,"), 20, ".glyph_id_start = 9,"),
            {}, "its character map 0 gives A a glyph id past its 4 descriptors"},
        {std::string(kLvgl).replace(std::string(kLvgl).find(".cmap_num = 2"), 13, ".cmap_num = 7"),
            {}, "its cmap_num is 7, and cmaps holds 2"},
        {std::string(kLvgl).replace(std::string(kLvgl).find(".bpp = 2"), 8, ".bpp = 5"), {},
            "gives bpp 5 and bitmap_format 0, where LVGL reads 1, 2, 4 or 8 bits a pixel"},
        // a u8g2 font cut short
        {"const uint8_t f[] U8G2_FONT_SECTION(\"f\") = \"\\x01\\x00\\x02\";\n", {},
            "its font is shorter than u8g2's header"},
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
    // A smooth font whose header claims more glyphs than its bytes hold.
    {
        TempDir vlw;
        std::string bytes(24 + 28, '\0');
        bytes[3] = 9; // nine glyphs
        writeFile(vlw / "f.vlw", bytes);
        const Result run = vexaGlyph({"import", vlw / "f.vlw", "-o", vlw / "set"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("its header says it holds 9 glyphs, and its bytes hold the records "
                               "of at most 1"),
            std::string::npos)
            << run.err;
        EXPECT_FALSE(exists(vlw / "set"));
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
