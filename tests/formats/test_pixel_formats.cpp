#include "formats/c_header.h"
#include "formats/pixel_formats.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

struct Encoding {
    const char *format;
    std::vector<std::pair<int, TColor>> dots; ///< (reading-order index, colour); the rest black
    EncodeOptions options;
    std::size_t at; ///< the element looked at
    std::uint16_t expected;
};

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
    for (auto [i, colour] : e.dots)
        grid.Dots[i % 16][i / 16] = colour;
    const PixelFormat *format = FindPixelFormat(e.format);
    ASSERT_NE(format, nullptr);
    GlyphData data;
    std::string error;
    ASSERT_TRUE(format->encode(grid, e.options, data, error)) << error;
    ASSERT_LT(e.at, data.values.size());
    EXPECT_EQ(data.values[e.at], e.expected);
}

const TColor kOrange = rgbColor(0xFF, 0x80, 0x10); // r, g, b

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
        std::string name = std::string(info.param.format) + "_" + std::to_string(info.index);
        for (char &ch : name)
            ch = ch == '-' ? '_' : ch;
        return name;
    });

TEST(PixelFormats, IndexedRefusesMoreThan256Colours)
{
    DotGrid grid(32);
    for (int i = 0; i < 300; ++i)
        grid.Dots[i % 32][i / 32] = TColor(i);
    GlyphData data;
    std::string error;
    EXPECT_FALSE(FindPixelFormat("indexed")->encode(grid, {}, data, error));
    EXPECT_NE(error.find("300 colours"), std::string::npos) << error;
}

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
    const std::string comment = HeaderComment(info, "glyph");
    EXPECT_EQ(comment.find("*/"), comment.rfind("*/"));
    EXPECT_EQ(comment.find('\n'), comment.size() - 1);
}

} // namespace
} // namespace vexa
