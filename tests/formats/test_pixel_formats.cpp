/*
 * Checks pixel encoding from two sides. A table pins single encoded elements to values worked out
 * by hand, and a round trip sends every row of the format table through encode, decode and encode
 * again. The round trip alone would pass if encoder and decoder shared the same wrong bit order,
 * which is what the table is there to catch. The remaining tests cover the text around the data:
 * names turned into C identifiers, and the header line that is written into a comment and parsed
 * back.
 */
#include "formats/c_header.h"
#include "formats/decode.h"
#include "formats/pixel_formats.h"
#include "forms/output_form.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// The table below fills this by position, so a field added or moved here shifts the meaning of
// every row.
struct Encoding {
    const char *format;
    std::vector<std::pair<int, TColor>> dots; ///< (reading-order index, colour); the rest black
    EncodeOptions options;
    std::size_t at; ///< the element looked at
    std::uint16_t expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case;
// without it the struct would be printed as raw bytes.
void PrintTo(const Encoding &e, std::ostream *os)
{
    *os << e.format << " element " << e.at;
}

class PixelFormatEncodes : public testing::TestWithParam<Encoding>
{
};

TEST_P(PixelFormatEncodes, TheElementOfTheFormula)
{
    const Encoding &e = GetParam();
    DotGrid grid(16);
    // Dots is indexed column first. Index 16 * 3 + 2 = 50 gives column 50 % 16 = 2 and row 50 / 16
    // = 3.
    for (auto [i, color] : e.dots)
        grid.Dots[i % 16][i / 16] = color;
    const PixelFormat *format = FindPixelFormat(e.format);
    ASSERT_NE(format, nullptr);
    GlyphData data;
    std::string error;
    ASSERT_TRUE(format->encode(grid, e.options, data, error)) << error;
    // Stops the test before the next line could read past the end of a result that came out too
    // short.
    ASSERT_LT(e.at, data.values.size());
    EXPECT_EQ(data.values[e.at], e.expected);
}

// The three channels all differ, so a swapped or misplaced channel changes the result.
const TColor kOrange = rgbColor(0xFF, 0x80, 0x10); // r, g, b

// Some values traced. Orange in rgb565 is 0xF800 | 32 << 5 | 2 = 0xFC02. In rgb888 element 4 is
// dot 1's green, 1 * 3 + 1. In mono dot 9 is the second bit from the top of byte 1, 0x40; in
// mono-pages the dot at column 0, row 9 is bit 1 of byte 16, as each page holds eight rows.
// Indexed numbers colours as they first appear: red and black need one bit, 0 then seven 1s, 0x7F;
// red, blue and black need two, 00 01 10 10, 0x1A.
INSTANTIATE_TEST_SUITE_P(Table, PixelFormatEncodes,
    testing::Values(Encoding {"codes", {{0, clRed}}, {}, 0, 7},
        Encoding {"codes", {{1, clOlive}}, {}, 1, 'G'},
        Encoding {"codes", {{2, rgbColor(1, 2, 3)}}, {}, 2, 0},
        Encoding {"rgb565", {{0, kOrange}}, {}, 0, 0xF800 | (0x80 >> 2) << 5 | (0x10 >> 3)},
        Encoding {"rgb565", {{0, clRed}}, {true, 0}, 0, 0x00F8},
        Encoding {"bgr565", {{0, clRed}}, {}, 0, 0x001F},
        Encoding {"bgr565", {{0, clBlue}}, {true, 0}, 0, 0x00F8},
        Encoding {"rgb888", {{1, kOrange}}, {}, 4, 0x80},
        Encoding {"rgb332", {{0, kOrange}}, {}, 0, 0xE0 | 4 << 2 | 0},
        Encoding {"rgb332", {{0, 0xFF000000 | clWhite}}, {}, 0, 0xFF},
        Encoding {"mono", {{0, clRed}, {9, clRed}}, {}, 0, 0x80},
        Encoding {"mono", {{0, clRed}, {9, clRed}}, {}, 1, 0x40},
        Encoding {"mono", {{0, clWhite}}, {false, 0xFFFFFF}, 0, 0x7F},
        Encoding {"mono-pages", {{16 * 3 + 2, clRed}}, {}, 2, 0x08},
        Encoding {"mono-pages", {{16 * 9 + 0, clRed}}, {}, 16, 0x02},
        Encoding {"indexed", {{0, clRed}}, {}, 0, 0x7F},
        Encoding {"indexed", {{0, clRed}, {1, clBlue}}, {}, 0, 0x1A}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores, so "mono-pages" becomes
        // "mono_pages"; the index keeps rows of the same format apart.
        std::string name = std::string(info.param.format) + "_" + std::to_string(info.index);
        for (char &ch : name)
            ch = ch == '-' ? '_' : ch;
        return name;
    });

// Every row of the table, whatever its description, decodes what it encodes: the values read back
// encode to the same values again, and a format that keeps every colour gives the dots back.
TEST(PixelFormats, EveryRowReadsBackWhatItWrites)
{
    DotOrder turned;
    turned.columns = turned.serpentine = turned.fromBottom = true;
    // The loop takes its rows from the table itself, so a format added there is tested without a
    // change here.
    for (const PixelFormat &format : PixelFormats())
        for (int n : {16, 32})
            for (bool variant : {false, true}) {
                SCOPED_TRACE(std::string(format.name) + " " + std::to_string(n)
                    + (variant ? " (turned, bytes swapped)" : ""));
                // A failed ASSERT leaves the whole test, so the rows after a format without a
                // decoder are not reached.
                ASSERT_NE(format.decoder, nullptr);
                DotGrid grid(n);
                for (int k = 0; k < n * n; ++k) {
                    // At most 200 different colours, even over the 1024 dots of a 32 x 32 grid,
                    // which keeps the picture within the 256 that indexed can hold.
                    const int v = k % 200;
                    grid.at(Cell {k % n, k / n}) = format.codes
                        ? kCodedColors[k % 16]
                        : rgbColor(v * 37 % 256, v * 91 % 256, v * 53 % 256);
                }
                EncodeOptions encode;
                encode.background = 0x25B7A1; // dot 1's colour: some of each 1-bit glyph clear
                encode.key = encode.background;
                DecodeOptions decode;
                decode.background = encode.background;
                // The order is turned only for formats that take one, and bytes are swapped only
                // in 16-bit elements. A format with neither runs the plain case twice.
                if (variant && format.ordered())
                    encode.order = decode.order = turned;
                encode.swapBytes = decode.swapBytes = variant && format.elementBits == 16;
                GlyphData data;
                std::string error;
                ASSERT_TRUE(format.encode(grid, encode, data, error)) << error;
                // The palette and index width are known only once the glyph is encoded, so they
                // are handed to the decoder here and not with the options above.
                decode.palette = data.palette;
                decode.indexBits = data.indexBits;
                DotGrid back(n);
                ASSERT_TRUE(DecodeGlyph(format, n,
                    std::vector<std::uint64_t>(data.values.begin(), data.values.end()), nullptr,
                    decode, back, error))
                    << error;
                GlyphData again;
                // Comparing encoded values lets lossy formats take part: a red of 37 is stored in
                // five bits as 4, and the dot read back need not be 37, only encode to 4 again.
                ASSERT_TRUE(format.encode(back, encode, again, error)) << error;
                // (RGB565A8 takes a dot read back apart again into the least alpha that gives
                // it, which need not be the alpha it was read from.)
                if (std::string(format.name) != "rgb565a8") {
                    EXPECT_EQ(again.values, data.values);
                }
                // Only formats that lose no colour are held to the exact dots.
                if (format.codes || format.palette
                    || (format.bitsPerDot >= 24 && !format.quantizes())) {
                    for (int k = 0; k < n * n; ++k)
                        ASSERT_EQ(back.at(Cell {k % n, k / n}), grid.at(Cell {k % n, k / n}))
                            << "dot " << k;
                }
            }
}

TEST(PixelFormats, IndexedRefusesMoreThan256Colors)
{
    // 300 dots do not fit in a 16 x 16 grid of 256. The first colour, 0, is black, so the
    // untouched black dots add no 301st.
    DotGrid grid(32);
    for (int i = 0; i < 300; ++i)
        grid.Dots[i % 32][i / 32] = TColor(i);
    GlyphData data;
    std::string error;
    EXPECT_FALSE(FindPixelFormat("indexed")->encode(grid, {}, data, error));
    EXPECT_NE(error.find("300 colours"), std::string::npos) << error;
}

// Each byte that cannot stand in an identifier becomes an underscore, so the two-byte é gives two.
// The third underscore at the end of "__t___" comes from the reserved-name rule, because the
// result starts with two.
TEST(CIdentifier, MakesAnyNameAnIdentifier)
{
    // Reserved names are kept apart from what compilers predefine as keywords are: __LINE__ and
    // its kin never end in three underscores.
    const std::pair<const char *, const char *> cases[]
        = {{"A1", "A1"}, {"my glyph", "my_glyph"}, {"9lives", "_9lives"}, {"", "_"},
            {"int", "int_"}, {"class", "class_"}, {"\xC3\xA9t\xC3\xA9", "__t___"},
            {"a-b.c", "a_b_c"}, {"_x", "_x"}, {"__LINE__", "__LINE___"}, {"__func__", "__func___"},
            {"_Pragma", "_Pragma_"}, {"__attribute__", "__attribute___"}, {"uint8_t", "uint8_t_"},
            {"INT8_MAX", "INT8_MAX_"}, {"uint_least16_t", "uint_least16_t_"}, {"main", "main_"},
            {"linux", "linux_"}, {"unix", "unix_"}, {"INT8", "INT8_"}, {"SIZE", "SIZE_"},
            {"uint8", "uint8"}, {"INT8_MAXIMUM", "INT8_MAXIMUM"}, {"mainly", "mainly"}};
    for (auto [name, id] : cases)
        EXPECT_EQ(CIdentifier(name), id) << name;
}

TEST(GlyphHeader, TheCommentCannotBeEndedByTheSourceName)
{
    HeaderInfo info;
    info.sourceName = "a*/b\n.L16";
    info.name = "a";
    info.gridSize = 16;
    info.format = FindPixelFormat("mono");
    const std::string comment = "/* " + HeaderLineOf(info).Text() + " */\n";
    EXPECT_EQ(comment.find("*/"), comment.rfind("*/"));
    EXPECT_EQ(comment.find('\n'), comment.size() - 1);
}

} // namespace
} // namespace vexa

namespace vexa {
namespace {

// The first line is written and read in one place: what it writes, it reads back field for field.
TEST(HeaderLine, ReadsBackWhatItWrites)
{
    using Kind = HeaderLine::Kind;
    // The source name holds a comma and a space, the same marks that separate the line's parts, so
    // parsing cannot simply cut at the first comma. Kind and grid size keep their defaults, which
    // the text shows as a 32x32 glyph.
    HeaderLine glyph;
    glyph.source = "arrow, left.L32";
    glyph.format = FindPixelFormat("rgb565");
    glyph.swapped = true;
    glyph.order.columns = glyph.order.serpentine = glyph.order.fromBottom = glyph.order.fromRight
        = true;
    glyph.gamma = 2.2;
    EXPECT_EQ(glyph.Text(),
        "arrow, left.L32: 32x32 glyph in rgb565, bytes swapped, columns serpentine from the "
        "bottom right, gamma 2.2, made by vexa-glyph");
    HeaderLine set;
    set.kind = Kind::Icons;
    set.count = 12;
    set.gridSize = 16;
    set.format = FindPixelFormat("mono-pages");
    set.order.fromRight = true;
    EXPECT_EQ(
        set.Text(), "12 icons of 16x16 in mono-pages, rows from the top right, made by vexa-glyph");
    HeaderLine frames = set;
    frames.kind = Kind::Frames;
    frames.order = DotOrder();
    for (const HeaderLine &line : {glyph, set, frames}) {
        HeaderLine back;
        // The CRLF and the code after it check that parsing keeps to the first line.
        ASSERT_TRUE(HeaderLine::Parse("/* " + line.Text() + " */\r\n#ifndef X\n", back))
            << line.Text();
        // Equal text also covers the fields not compared one by one, such as source, gamma and the
        // byte swap.
        EXPECT_EQ(back.Text(), line.Text());
        EXPECT_EQ(back.kind, line.kind);
        EXPECT_EQ(back.format, line.format);
        EXPECT_EQ(back.order.describe(), line.order.describe());
    }
    // A library's form that names no format: its words say it all.
    HeaderLine gfx = set;
    gfx.kind = Kind::GfxFont;
    gfx.format = nullptr;
    gfx.as = "an Adafruit GFX font";
    HeaderLine back;
    EXPECT_TRUE(HeaderLine::IsOurs("/* " + gfx.Text() + " */"));
    ASSERT_TRUE(HeaderLine::Parse("/* " + gfx.Text() + " */", back));
    EXPECT_EQ(back.kind, Kind::GfxFont);
    EXPECT_EQ(back.count, 12u);
    EXPECT_EQ(back.gridSize, 16);
    EXPECT_EQ(back.format, nullptr) << "its layout is the library's";
    EXPECT_EQ(back.as, gfx.as);
    // Compares addresses: the line must lead to the form object itself, found here without a pixel
    // format to go by.
    EXPECT_EQ(FormOfLine(back), &kGfxFontForm);
    // Each of these lines is wrong in one place: an unknown format, a 24x24 grid, and no closing
    // "made by vexa-glyph".
    EXPECT_FALSE(HeaderLine::Parse("/* a.L32: 32x32 glyph in rgb999, made by vexa-glyph */", back));
    EXPECT_FALSE(HeaderLine::Parse("/* a.L32: 24x24 glyph in mono, made by vexa-glyph */", back));
    EXPECT_FALSE(HeaderLine::Parse("/* a.L32: 32x32 glyph in mono */", back));
}

} // namespace
} // namespace vexa
