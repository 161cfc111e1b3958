/*
 * Checks the C source text that WriteCArrayExport makes from a grid and a path. exportOf collects
 * that text in a string, which is then compared with reference files, taken apart line by line or
 * measured by its size. ColorCode and ArrayName, which give the value written for a color and the
 * name of the array, are also tested by themselves.
 */
#include "files/c_export.h"
#include "support/glyphs.h"
#include "support/reference_glyphs.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

using namespace test;

std::string exportOf(const DotGrid &grid, const std::string &path)
{
    std::string text;
    WriteCArrayExport(text, grid, path);
    return text;
}

TEST(CArrayExport, WritesTheReferenceFiles)
{
    EXPECT_EQ(exportOf(a1Glyph(), "/glyphs/A1.C16"), readFile(dataPath("A1.C16")));
    EXPECT_EQ(exportOf(paletteGlyph(), "palette.C32"), readFile(dataPath("palette.C32")));
    EXPECT_EQ(exportOf(DotGrid(32), "/x/abc.C32"), readFile(dataPath("abc.C32")));
    EXPECT_EQ(exportOf(DotGrid(16), "/x/abc.C16"), readFile(dataPath("abc.C16")));
}

TEST(CArrayExport, WorkedExampleLineByLine)
{
    const std::string text = exportOf(a1Glyph(), "A1.C16");
    std::vector<std::string> lines;
    std::size_t at = 0;
    // at ends just past the last CR LF found, so it equals text.size() only if nothing follows
    // that pair.
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "every line ends in CR LF";
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "unsigned char A1[]={");
    EXPECT_EQ(lines[1], "7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,");
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(lines[i], "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,");
    EXPECT_EQ(lines[16], "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,'C'};");
}

TEST(CArrayExport, SizesOfAnAllBlackGlyph)
{
    // The size for 16 adds up as 21 bytes of opening, 256 digits, 255 commas, 2 bytes of closing
    // and 17 CR LF pairs: 21 + 256 + 255 + 2 + 34 = 568.
    EXPECT_EQ(exportOf(DotGrid(32), "abc.C32").size(), 2136u);
    EXPECT_EQ(exportOf(DotGrid(16), "abc.C16").size(), 568u);
    // each letter code adds two bytes
    DotGrid grid(16);
    grid.Dots[4][4] = clOlive;
    EXPECT_EQ(exportOf(grid, "abc.C16").size(), 570u);
}

TEST(CArrayExport, ColorCodes)
{
    const char *codes[] = {
        "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "'A'", "'B'", "'C'", "'D'", "'E'", "'G'"};
    for (int i = 0; i < 16; ++i)
        EXPECT_STREQ(ColorCode(kPalette[i]), codes[i]) << i;
    // The whole 32-bit value has to match: 0xFF0000FF is clRed with its top byte set, and it gets
    // "0" instead of red's "7".
    for (TColor other : {0x0000FEu, 0x01000000u, 0xFF0000FFu, 0xFFFEFEFFu})
        EXPECT_STREQ(ColorCode(other), "0") << std::hex << other;
}

TEST(CArrayExport, ArrayNames)
{
    // The name runs from the last slash to the first dot after it, so a.b.C32 gives a, and a
    // leading dot gives an empty name.
    const std::pair<const char *, const char *> cases[] = {
        {"/home/u/glyphs/a.C32", "a"},
        {"a.C32", "a"},
        {"/g/a.b.C32", "a"},
        {"/home/u/my.glyphs/a.C32", "a"},
        {"/g/.C32", ""},
        {"/g/.hidden.C32", ""},
        {"/g/my glyph.C32", "my glyph"},
        {"/g/9-lives.C16", "9-lives"},
        {"/g/back\\slash.C32", "back\\slash"}, // an ordinary character on POSIX systems
        {"/g/\xC3\xA9t\xE9.C32", "\xC3\xA9t\xE9"}, // bytes as they stand, UTF-8 or not
        {"/g/noext", "noext"},
    };
    for (auto [path, name] : cases)
        EXPECT_EQ(ArrayName(path), name) << path;
    EXPECT_EQ(
        exportOf(DotGrid(16), "/g/my glyph.C16").substr(0, 27), "unsigned char my glyph[]={\r");
}

} // namespace
} // namespace vexa
