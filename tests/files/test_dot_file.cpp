/*
 * Checks the binary dot format in both directions: WriteDotFile turns a grid into three bytes per
 * dot with no header, and LoadDotFile reads such a file back into a grid whose size is already
 * set. Since nothing in the file tells its size, a load is accepted by byte count alone, 768 for
 * 16×16 and 3072 for 32×32. The parameterized LoadRefuses cases each build a bad path in a fresh
 * directory and expect a message and an unchanged grid.
 */
#include "files/dot_file.h"
#include "support/glyphs.h"
#include "support/reference_glyphs.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vexa {
namespace {

using namespace test;

std::string dotFileOf(const DotGrid &grid)
{
    std::string bytes;
    WriteDotFile(bytes, grid);
    return bytes;
}

TEST(DotFile, WritesTheReferenceFiles)
{
    EXPECT_EQ(dotFileOf(a1Glyph()), readFile(dataPath("A1.L16")));
    EXPECT_EQ(dotFileOf(paletteGlyph()), readFile(dataPath("palette.L32")));
    EXPECT_EQ(dotFileOf(DotGrid(32)), readFile(dataPath("abc.L32")));
    EXPECT_EQ(dotFileOf(DotGrid(16)), readFile(dataPath("abc.L16")));
}

TEST(DotFile, RecordsAreBlueFirstInReadingOrder)
{
    // Dots is indexed column first, so a dot's offset in the file is 3 * (row * 16 + column); the
    // last check reads column 2, row 2 at 3 * 34 = 102.
    DotGrid grid(16);
    grid.Dots[1][0] = clRed; // row 0, column 1: offset 3
    grid.Dots[0][1] = clNavy; // row 1, column 0: offset 48
    grid.Dots[2][2] = 0x12345678; // the top byte is not stored
    const std::string bytes = dotFileOf(grid);
    ASSERT_EQ(bytes.size(), 768u);
    // The length is passed because the text holds zero bytes, and a plain literal would end at the
    // first of them.
    EXPECT_EQ(bytes.substr(3, 3), std::string("\x00\x00\xFF", 3));
    EXPECT_EQ(bytes.substr(48, 3), std::string("\x80\x00\x00", 3));
    EXPECT_EQ(bytes.substr(3 * (2 * 16 + 2), 3), "\x34\x56\x78");
}

TEST(DotFile, RoundTripKeepsEveryColorAndDropsOnlyTheTopByte)
{
    TempDir dir;
    const DotGrid saved = paletteGlyph();
    writeFile(dir / "g.L32", dotFileOf(saved));
    DotGrid loaded(32);
    std::string error;
    ASSERT_TRUE(LoadDotFile(dir / "g.L32", loaded, error)) << error;
    DotGrid expected = saved;
    // The arrays are compared whole, so the dot that loses its top byte on disk is set here to the
    // value that comes back.
    expected.Dots[17][0] = 0x00345678;
    EXPECT_EQ(loaded.Dots, expected.Dots);
    // 0x0A, 0x0D and 0x1A are colour bytes like any other
    EXPECT_EQ(loaded.Dots[18][0], 0x0A0D1Au);
}

TEST(DotFile, LoadKeepsBothColors)
{
    TempDir dir;
    DotGrid grid(16);
    grid.DrawColor = clRed;
    grid.BaseColor = clWhite;
    std::string error;
    ASSERT_TRUE(LoadDotFile(dataPath("A1.L16"), grid, error)) << error;
    EXPECT_EQ(grid.DrawColor, clRed);
    EXPECT_EQ(grid.BaseColor, clWhite);
    EXPECT_EQ(grid.Dots[15][15], clBlue);
}

struct Refusal {
    const char *name;
    int gridSize;
    // A function instead of a ready path, because the directory it fills exists only once the test
    // body runs.
    std::function<std::string(const TempDir &)> make; ///< returns the path to load
    const char *message; ///< what the message says after the path
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const Refusal &t, std::ostream *os)
{
    *os << t.name;
}

class LoadRefuses : public testing::TestWithParam<Refusal>
{
};

TEST_P(LoadRefuses, WithAMessageAndTheDotsAsTheyWere)
{
    const Refusal &t = GetParam();
    TempDir dir;
    const std::string path = t.make(dir);
    DotGrid grid(t.gridSize);
    // A marked dot reveals a load that clears or partly fills the grid before it refuses.
    grid.Dots[0][0] = clRed;
    const DotGrid::DotArray before = grid.Dots;
    std::string error;
    EXPECT_FALSE(LoadDotFile(path, grid, error));
    EXPECT_EQ(grid.Dots, before);
    EXPECT_NE(error.find("\"" + path + "\"" + t.message), std::string::npos) << error;
}

// The name stays g.L16 even in cases with a grid of 32, because the expected size follows the grid
// and not the extension.
std::function<std::string(const TempDir &)> fileOf(std::size_t bytes)
{
    return [bytes](const TempDir &dir) {
        writeFile(dir / "g.L16", std::string(bytes, '\x11'));
        return dir / "g.L16";
    };
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadRefuses,
    testing::Values(Refusal {"Empty", 16, fileOf(0), " holds 0 bytes; a 16×16 dot file holds 768."},
        Refusal {"OneByte", 16, fileOf(1), " holds 1 byte; a 16×16 dot file holds 768."},
        Refusal {"Short", 32, fileOf(3071), " holds 3071 bytes; a 32×32 dot file holds 3072."},
        Refusal {
            "Vexa32FileIn16", 16, fileOf(3072), " holds 3072 bytes; a 16×16 dot file holds 768."},
        Refusal {
            "Vexa16FileIn32", 32, fileOf(768), " holds 768 bytes; a 32×32 dot file holds 3072."},
        Refusal {"Missing", 16, [](const TempDir &d) { return d / "nothing.L16"; },
            ": No such file or directory"},
        Refusal {"Directory", 16, [](const TempDir &d) { return d.path(); },
            ": it is a directory, not a dot file."},
        Refusal {"Fifo", 16,
            [](const TempDir &d) {
                ::mkfifo((d / "pipe.L16").c_str(), 0600);
                // No process opens this pipe for writing, so an ordinary blocking open for reading
                // would wait forever; the refusal has to come without one.
                return d / "pipe.L16";
            },
            ": it is a pipe, not a dot file."},
        Refusal {"Device", 16, [](const TempDir &) { return std::string("/dev/zero"); },
            ": it is a device, not a dot file."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace vexa
