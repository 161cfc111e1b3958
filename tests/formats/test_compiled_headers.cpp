// The headers as firmware uses them: each reference header, and a fresh export of each glyph in
// each format, compiled as C99 and as C++17 with every warning an error into a program that prints
// the array; the bytes printed are compared with the formats' formulas, worked out here from the
// dot file's own bytes.
#include "support/glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace vexa {
namespace {

using namespace test;

// Each channel holds 0 to 255, kept as unsigned so that the shifts in byFormula work on a
// non-negative value wider than a byte.
struct Dot {
    unsigned r, g, b;
};

// The file holds three bytes a dot in the order blue, green, red. One or two bytes left over at
// the end are dropped, and an empty file gives no dots.
std::vector<Dot> dotsOf(const std::string &dotFile)
{
    std::vector<Dot> dots;
    for (std::size_t i = 0; i + 2 < dotFile.size(); i += 3)
        dots.push_back({static_cast<unsigned char>(dotFile[i + 2]),
            static_cast<unsigned char>(dotFile[i + 1]), static_cast<unsigned char>(dotFile[i])});
    return dots;
}

/// The array a format makes of the dots (reading order), and for indexed the palette.
struct Expected {
    std::vector<unsigned long> array, palette;
};

// Needs n * n dots, with n a multiple of 8, because the mono layouts index by row and column
// without a bounds check. A format it does not know leaves both arrays empty.
Expected byFormula(const std::string &format, const std::vector<Dot> &dots, int n)
{
    Expected e;
    const auto rgb = [](const Dot &d) { return (d.r << 16) | (d.g << 8) | d.b; };
    // Right for 16-bit values only, since the high part is not masked: 0xF800 becomes 0x00F8.
    const auto swap = [](unsigned long v) { return ((v & 0xFF) << 8) | (v >> 8); };
    for (const Dot &d : dots) {
        // Pure red (255, 0, 0) gives 31 << 11 = 63488 here and 31 in v565b, where red and blue
        // change places.
        const unsigned long v565 = (d.r >> 3) << 11 | (d.g >> 2) << 5 | (d.b >> 3);
        const unsigned long v565b = (d.b >> 3) << 11 | (d.g >> 2) << 5 | (d.r >> 3);
        if (format == "rgb565")
            e.array.push_back(v565);
        else if (format == "rgb565-swapped")
            e.array.push_back(swap(v565));
        else if (format == "bgr565")
            e.array.push_back(v565b);
        else if (format == "bgr565-swapped")
            e.array.push_back(swap(v565b));
        else if (format == "rgb888")
            e.array.insert(e.array.end(), {d.r, d.g, d.b});
        else if (format == "rgb332")
            e.array.push_back((d.r >> 5) << 5 | (d.g >> 5) << 2 | (d.b >> 6));
    }
    // Only pure black is unlit; a dot as dark as (1, 0, 0) already counts as 1.
    const auto lit
        = [&](int r, int c) { return rgb(dots[std::size_t(r * n + c)]) != 0 ? 1ul : 0ul; };
    if (format == "mono")
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; c += 8) {
                // Eight dots of one row, the leftmost ending in the top bit: if only the first is
                // lit the byte is 128.
                unsigned long byte = 0;
                for (int k = 0; k < 8; ++k)
                    byte = byte << 1 | lit(r, c + k);
                e.array.push_back(byte);
            }
    if (format == "mono-pages")
        for (int page = 0; page < n / 8; ++page)
            for (int c = 0; c < n; ++c) {
                // Eight dots of one column, the topmost in bit 0: if only the first is lit the
                // byte is 1. For n = 16 that makes two pages of 16 bytes.
                unsigned long byte = 0;
                for (int k = 0; k < 8; ++k)
                    byte |= lit(8 * page + k, c) << k;
                e.array.push_back(byte);
            }
    if (format == "indexed") {
        std::vector<unsigned long> index;
        for (const Dot &d : dots) {
            auto it = std::find(e.palette.begin(), e.palette.end(), rgb(d));
            // Colours enter the palette in order of first appearance. The iterator is taken from
            // insert because growing the vector may invalidate the old one, and the index below is
            // measured from it.
            if (it == e.palette.end())
                it = e.palette.insert(e.palette.end(), rgb(d));
            index.push_back(std::size_t(it - e.palette.begin()));
        }
        // The smallest width that can number the palette: 3 colours take 2 bits, so 256 dots fill
        // 64 bytes.
        const int bits = e.palette.size() <= 2 ? 1
            : e.palette.size() <= 4            ? 2
            : e.palette.size() <= 16           ? 4
                                               : 8;
        // The first dot of a group ends in the highest bits: at 2 bits, indexes 0, 1, 2, 0 pack to
        // 24. The dot count must divide by 8 / bits, or the inner loop would read past the end.
        for (std::size_t i = 0; i < index.size(); i += std::size_t(8 / bits)) {
            unsigned long byte = 0;
            for (int k = 0; k < 8 / bits; ++k)
                byte = byte << bits | index[i + std::size_t(k)];
            e.array.push_back(byte);
        }
    }
    return e;
}

/// Compiles a program that includes the header and prints its array (and palette), one value a
/// line; returns what it printed, or "" with a failure recorded.
std::string compileAndRun(const std::string &header, const std::string &name, bool cxx,
    const TempDir &dir, const std::string &extraFlags = "")
{
    const std::string source = dir / (cxx ? "print.cpp" : "print.c");
    writeFile(source,
        "#include \"" + header
            + "\"\n#include <stdio.h>\n"
              "int main(void)\n{\n    unsigned long i;\n"
              "    for (i = 0; i < sizeof "
            + name + " / sizeof " + name
            + "[0]; ++i)\n"
              "        printf(\"%lu\\n\", (unsigned long)"
            + name
            + "[i]);\n"
              "#ifdef "
            + name
            + "_COLOURS\n"
              "    for (i = 0; i < "
            + name
            + "_COLOURS; ++i)\n"
              "        printf(\"p%lu\\n\", (unsigned long)"
            + name
            + "_palette[i]);\n"
              "#endif\n"
              "    printf(\"%dx%d\\n\", "
            + name + "_WIDTH, " + name
            + "_HEIGHT);\n"
              "    return 0;\n}\n");
    const std::string program = dir / (cxx ? "print-cxx" : "print-c");
    // The program runs only if the compiler succeeds, and compiler.log takes the compiler's
    // messages alone. extraFlags reaches the shell as it is, so the caller must do any quoting.
    const std::string command = std::string(cxx ? "c++ -std=c++17" : "cc -std=c99")
        + " -Wall -Wextra -Werror -pedantic " + extraFlags + " -o '" + program + "' '" + source
        + "' 2>'" + dir / "compiler.log" + "' && '" + program + "' >'" + dir / "printed" + "'";
    if (std::system(command.c_str()) != 0) {
        // The failure is not fatal, so the caller's loop still tries the other language. The empty
        // result cannot equal an expected text, which always ends with the size line.
        ADD_FAILURE() << (cxx ? "C++" : "C") << " did not take " << header << ":\n"
                      << readFile(dir / "compiler.log");
        return {};
    }
    return readFile(dir / "printed");
}

// Must match the generated program's output line for line: array values, palette values with a "p"
// in front, then the size, such as "16x16".
std::string printed(const Expected &e, int n)
{
    std::ostringstream out;
    for (unsigned long v : e.array)
        out << v << "\n";
    for (unsigned long v : e.palette)
        out << "p" << v << "\n";
    out << n << "x" << n << "\n";
    return out.str();
}

struct Case {
    std::string glyph; ///< the dot file in tests/data/formats
    std::string format;
};

// GoogleTest finds this through the namespace of Case, so it has to stay beside it; a failing case
// is then shown as "A1.L16 mono".
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.glyph << " " << c.format;
}

class CompiledHeader : public testing::TestWithParam<Case>
{
};

TEST_P(CompiledHeader, PrintsTheFormulasBytesAsCAndCxx)
{
    const Case &c = GetParam();
    // "A1.L16" gives "A1", which names both the exported files and the array inside the header.
    const std::string base = c.glyph.substr(0, c.glyph.find('.'));
    // The last character decides: "L16" means 16, and any other ending is taken as 32.
    const int n = c.glyph.back() == '6' ? 16 : 32;
    const std::string reference = dataPath("formats/" + c.glyph + "." + c.format);
    const std::string expected
        = printed(byFormula(c.format, dotsOf(readFile(dataPath("formats/" + c.glyph))), n), n);

    TempDir dir;
    for (bool cxx : {false, true})
        EXPECT_EQ(compileAndRun(reference + ".h", base, cxx, dir), expected) << "reference";

    // A fresh export writes the reference files, and compiles the same.
    writeFile(dir / c.glyph, readFile(dataPath("formats/" + c.glyph)));
    // The length test comes first because size() - 8 would wrap around for a short name such as
    // "mono". "rgb565-swapped" becomes "rgb565" plus the --swap-bytes option.
    const bool swapped
        = c.format.size() > 8 && c.format.compare(c.format.size() - 8, 8, "-swapped") == 0;
    const std::string format = swapped ? c.format.substr(0, c.format.size() - 8) : c.format;
    std::string command = std::string(VEXA_GLYPH) + " export --raw --format " + format
        + (swapped ? " --swap-bytes '" : " '") + dir / c.glyph + "'";
    // Fatal, since the comparisons below need the files this command writes.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(readFile(dir / (base + ".h")), readFile(reference + ".h"));
    EXPECT_EQ(readFile(dir / (base + ".bin")), readFile(reference + ".bin"));
    if (format == "indexed") {
        EXPECT_EQ(readFile(dir / (base + ".pal")), readFile(reference + ".pal"));
    }
    for (bool cxx : {false, true})
        EXPECT_EQ(compileAndRun(dir / (base + ".h"), base, cxx, dir), expected) << "fresh export";
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const char *glyph :
        {"red.L16", "A1.L16", "quad.L16", "tones.L16", "many.L16", "palette.L32", "many.L32"})
        for (const char *format : {"rgb565", "rgb565-swapped", "bgr565", "bgr565-swapped", "rgb888",
                 "rgb332", "mono", "mono-pages", "indexed"})
            cases.push_back({glyph, format});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CompiledHeader, testing::ValuesIn(allCases()), [](const auto &info) {
        // GoogleTest takes only letters, digits and underscores in a case name, so
        // "red.L16_rgb565-swapped" turns into "red_L16_rgb565_swapped".
        std::string name = info.param.glyph + "_" + info.param.format;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(CompiledHeader, AnAttributeGoesAfterEachDeclarator)
{
    TempDir dir;
    writeFile(dir / "A1.L16", readFile(dataPath("formats/A1.L16")));
    const std::string command = std::string(VEXA_GLYPH)
        + " export --format indexed --attribute PROGMEM '" + dir / "A1.L16" + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string header = readFile(dir / "A1.h");
    // Three colours need 2 bits a dot, hence 64 bytes for the 256 dots.
    EXPECT_NE(header.find("static const uint32_t A1_palette[3] PROGMEM = {"), std::string::npos);
    EXPECT_NE(header.find("static const uint8_t A1[64] PROGMEM = {"), std::string::npos);
    // as on an AVR, where PROGMEM is an attribute of the compiler's
    const std::string expected
        = printed(byFormula("indexed", dotsOf(readFile(dataPath("formats/A1.L16"))), 16), 16);
    // The inner quotes keep the shell from reading the parentheses. The alignment attribute leaves
    // the values alone, so the output must equal that of the plain formula.
    for (bool cxx : {false, true})
        EXPECT_EQ(
            compileAndRun(dir / "A1.h", "A1", cxx, dir, "'-DPROGMEM=__attribute__((aligned(4)))'"),
            expected);
}

} // namespace
} // namespace vexa
