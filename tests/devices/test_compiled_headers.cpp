// The headers as firmware uses them: each reference header, and a fresh export of each glyph in
// each format, compiled as C99 and as C++17 with every warning an error into a program that prints
// the array; the bytes printed are compared with the formats' formulas, worked out here from the
// dot file's own bytes.
#include "support/format_formulas.h"
#include "support/glyphs.h"
#include "support/processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace vexa {
namespace {

using namespace test;

/// The array a format makes of the dots (reading order), and for indexed the palette.
struct Expected {
    // One entry stands for one element of the C array, so rgb888 adds three a dot and rgb565 one.
    // The palette holds 0xRRGGBB values in the order the colours first appear, and stays empty for
    // formats other than indexed.
    std::vector<unsigned long> array, palette;
};

/// The dot's colour code as the C array's table gives it: digits 0 to 9, letters by their
/// character; any other colour 0.
unsigned long codeOf(const Dot &d)
{
    // Letters are kept as their character codes because the compiled program prints numbers: a dot
    // of 0x00FFFF gives 'E', which prints as 69.
    const std::pair<unsigned long, unsigned long> table[]
        = {{0x000000, 0}, {0x808080, 1}, {0xC0C0C0, 2}, {0xFFFFFF, 3}, {0xFF00FF, 4}, {0x800080, 5},
            {0x800000, 6}, {0xFF0000, 7}, {0xFFFF00, 8}, {0x00FF00, 9}, {0x008000, 'A'},
            {0x008080, 'B'}, {0x0000FF, 'C'}, {0x000080, 'D'}, {0x00FFFF, 'E'}, {0x808000, 'G'}};
    const unsigned long rgb = (d.r << 16) | (d.g << 8) | d.b;
    for (auto [color, code] : table)
        if (color == rgb)
            return code;
    return 0;
}

/// Packs palette indices of the dots, bits each, most significant first.
std::vector<unsigned long> packed(
    const std::vector<Dot> &dots, const std::vector<unsigned long> &palette, int bits)
{
    // The palette must hold the colour of each dot: a colour not found would give an index of
    // palette.size(), which may need more than the given bits.
    std::vector<unsigned long> out;
    unsigned long byte = 0;
    int filled = 0;
    for (const Dot &d : dots) {
        const unsigned long rgb = (d.r << 16) | (d.g << 8) | d.b;
        // With 2 bits, the indices 0, 1, 2, 3 build up to binary 00011011, so the byte is 0x1B and
        // the first dot sits in its top bits.
        byte = byte << bits
            | std::size_t(std::find(palette.begin(), palette.end(), rgb) - palette.begin());
        // Bytes run on from one row into the next with no padding. Dots left over at the end would
        // be dropped, so the number of dots must be a multiple of 8 / bits, as 16x16 and 32x32 are
        // for the widths used here.
        if (++filled == 8 / bits) {
            out.push_back(byte);
            byte = 0;
            filled = 0;
        }
    }
    return out;
}

// The smallest width that can number the colours, taken from the divisors of 8 so that packed
// never splits an index between two bytes. Three colours take 2 bits, five take 4 and seventeen
// take 8.
int bitsFor(std::size_t colors)
{
    return colors <= 2 ? 1 : colors <= 4 ? 2 : colors <= 16 ? 4 : 8;
}

// Works out the array for one format by testing the name against each layout in turn. A name that
// matches none leaves the array empty, and CompiledHeader's test relies on that to know that it
// must take its expected output from the reference header instead.
Expected byFormula(const std::string &format, const std::vector<Dot> &dots, int n)
{
    Expected e;
    if (format == "codes")
        for (const Dot &d : dots)
            e.array.push_back(codeOf(d));
    const auto rgb = [](const Dot &d) { return (d.r << 16) | (d.g << 8) | d.b; };
    // Holds for 16-bit values: 0xF800 becomes 0x00F8.
    const auto swap = [](unsigned long v) { return ((v & 0xFF) << 8) | (v >> 8); };
    // The formats that turn a dot into values with no regard to its place. Plain rgb332 cuts the
    // low bits off: 0xFF, 0x80, 0x40 gives 7 << 5 | 4 << 2 | 1, which is 241.
    for (const Dot &d : dots) {
        const unsigned long v565 = rgb565(d), v565b = bgr565(d);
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
    // Any colour but pure black counts as lit. The result is unsigned long so that the shifts
    // below stay in the type of the array.
    const auto lit
        = [&](int r, int c) { return rgb(dots[std::size_t(r * n + c)]) != 0 ? 1ul : 0ul; };
    if (format == "mono")
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; c += 8) {
                // The leftmost of eight dots ends in the top bit. A 16x16 glyph with just its top
                // left dot lit starts with 0x80 here, and with 0x01 in mono-pages.
                unsigned long byte = 0;
                for (int k = 0; k < 8; ++k)
                    byte = byte << 1 | lit(r, c + k);
                e.array.push_back(byte);
            }
    if (format == "mono-pages")
        for (int page = 0; page < n / 8; ++page)
            for (int c = 0; c < n; ++c) {
                // A byte covers eight rows of one column, the topmost in bit 0, and a page runs
                // left to right before the next one starts eight rows lower. A lit bottom right
                // dot therefore sets 0x80 in the last byte, where mono has 0x01.
                unsigned long byte = 0;
                for (int k = 0; k < 8; ++k)
                    byte |= lit(8 * page + k, c) << k;
                e.array.push_back(byte);
            }
    if (format == "indexed") {
        // The palette has to be complete before packing starts, since its size decides the bits an
        // index takes. The order of first appearance in reading order fixes the indices, so it is
        // part of what the test compares.
        for (const Dot &d : dots)
            if (std::find(e.palette.begin(), e.palette.end(), rgb(d)) == e.palette.end())
                e.palette.push_back(rgb(d));
        e.array = packed(dots, e.palette, bitsFor(e.palette.size()));
    }
    // The layouts for other libraries and LED panels.
    const auto rowBits = [&](unsigned long zero, bool msbFirst) {
        // A dot gives 0 when it has the colour passed as zero and 1 otherwise: black for mono-lsb,
        // pure red for mask-key-red, where a black dot is thus a 1. With msbFirst the leftmost dot
        // is bit 7, without it bit 0.
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; c += 8) {
                unsigned long byte = 0;
                for (int k = 0; k < 8; ++k)
                    if (rgb(dots[std::size_t(r * n + c + k)]) != zero)
                        byte |= 1ul << (msbFirst ? 7 - k : k);
                e.array.push_back(byte);
            }
    };
    if (format == "mono-lsb")
        rowBits(0, false);
    if (format == "mask-key-red")
        rowBits(0xFF0000, true);
    // The k-th dot of a panel wired along rows (or columns) from a corner, every other line
    // backwards when serpentine: x and y from k.
    const auto panel = [&](bool columns, bool serpentine, bool right, bool bottom) {
        std::vector<Dot> out;
        // The wiring is first laid out from the top left corner, where k / n is the line and k % n
        // the place along it, then mirrored to the wanted corner.
        for (int k = 0; k < n * n; ++k) {
            const int line = k / n, along = serpentine && line % 2 ? n - 1 - k % n : k % n;
            int x = columns ? line : along, y = columns ? along : line;
            x = right ? n - 1 - x : x;
            y = bottom ? n - 1 - y : y;
            out.push_back(dots[std::size_t(y * n + x)]);
        }
        return out;
    };
    // Gamma on a scale of 0 to 255, rounded to the nearest whole number: 0 and 255 stay as they
    // are, and 128 becomes 56.
    const auto corrected
        = [](unsigned c) { return unsigned(std::floor(255.0 * std::pow(c / 255.0, 2.2) + 0.5)); };
    if (format == "grb888" || format == "grb888-gamma-2.2")
        for (const Dot &d : dots) {
            // Both variants put green first; the flag decides whether the channels pass through
            // the gamma curve on the way.
            const bool g = format != "grb888";
            e.array.insert(e.array.end(),
                {g ? corrected(d.g) : d.g, g ? corrected(d.r) : d.r, g ? corrected(d.b) : d.b});
        }
    if (format == "rgb888-columns-serpentine-bottom-right")
        for (const Dot &d : panel(true, true, true, true))
            e.array.insert(e.array.end(), {d.r, d.g, d.b});
    if (format == "rgb565-serpentine-top-right")
        for (const Dot &d : panel(false, true, true, false))
            e.array.push_back(rgb565(d));
    // The level formats: levels packed in rows from the most significant bits.
    const auto levels = [&](int bits, auto level) {
        // Packs like packed, but asks the callback for the value of a dot and hands it the row and
        // column too, which the ordered dither needs. The level must fit in the given bits, or it
        // would spill into the dots before it.
        unsigned long byte = 0;
        int filled = 0;
        for (int k = 0; k < n * n; ++k) {
            byte = byte << bits | level(dots[std::size_t(k)], k / n, k % n);
            // Here bits are counted, not dots, so an 8-bit level fills a byte by itself and a
            // 2-bit level takes four dots.
            if ((filled += bits) == 8) {
                e.array.push_back(byte);
                byte = 0;
                filled = 0;
            }
        }
    };
    // Alpha exists in four widths, while gray starts at 2 bits, hence the check against 1.
    for (int bits : {1, 2, 4, 8}) {
        const std::string b = std::to_string(bits);
        if (format == "gray" + b && bits != 1)
            levels(bits, [&](const Dot &d, int, int) { return nearestLevel(luma(d), bits); });
        if (format == "alpha" + b)
            levels(bits, [&](const Dot &d, int, int) { return nearestLevel(coverage(d), bits); });
    }
    if (format == "alpha4-orange-on-navy")
        levels(4, [](const Dot &d, int, int) {
            return nearestLevel(coverage(d, {0xFF, 0x80, 0x00}, {0x00, 0x00, 0x80}), 4);
        });
    if (format == "gray2-ordered")
        levels(2, [](const Dot &d, int r, int c) { return orderedLevel(luma(d), 2, r, c); });
    // The plain and the unblended names share their layouts and differ in how a dot is split into
    // colour and alpha: by keyed or by unblend.
    for (const bool apart : {false, true}) {
        const auto split = [&](const Dot &d) { return apart ? unblend(d) : keyed(d); };
        const std::string words = apart ? "-unblended" : "";
        if (format == "rgb565a8" + words) {
            // Two planes one after the other: first the colours, low byte before high, then the
            // alphas. For 16x16 dots that is 512 colour bytes followed by 256 alpha bytes, so the
            // two loops cannot be merged.
            for (const Dot &d : dots) {
                const unsigned long v = rgb565(split(d).color);
                e.array.insert(e.array.end(), {v & 0xFF, v >> 8});
            }
            for (const Dot &d : dots)
                e.array.push_back(split(d).alpha);
        }
        if (format == "argb8888" + words)
            for (const Dot &d : dots) {
                // Blue first and alpha last is the byte order of a 0xAARRGGBB word in
                // little-endian memory.
                const Unblended u = split(d);
                e.array.insert(e.array.end(), {u.color.b, u.color.g, u.color.r, u.alpha});
            }
    }
    // Goes through nearestLevel where plain rgb332 shifts, so the two formats can give different
    // bytes for the same dot.
    if (format == "rgb332-round")
        for (const Dot &d : dots)
            e.array.push_back(
                nearestLevel(d.r, 3) << 5 | nearestLevel(d.g, 3) << 2 | nearestLevel(d.b, 2));
    return e;
}

/// The options of vexa-glyph export that make a reference's layout.
std::string optionsOf(const std::string &layout)
{
    // The words go into a shell command as they stand. The quotes around the colours matter:
    // without them the shell would read the # as the start of a comment and drop the rest of the
    // line.
    const std::pair<const char *, const char *> options[] = {
        {"rgb565-swapped", "--format rgb565 --swap-bytes"},
        {"bgr565-swapped", "--format bgr565 --swap-bytes"},
        {"mask-key-red", "--format mask --key '#FF0000'"},
        {"rgb888-columns-serpentine-bottom-right",
            "--format rgb888 --order columns --serpentine --start bottom-right"},
        {"rgb565-serpentine-top-right", "--format rgb565 --serpentine --start top-right"},
        {"grb888-gamma-2.2", "--format grb888 --gamma 2.2"},
        {"alpha4-orange-on-navy", "--format alpha4 --color '#FF8000' --background '#000080'"},
        {"gray4-floyd-steinberg", "--format gray4 --dither floyd-steinberg"},
        {"rgb565-floyd-steinberg", "--format rgb565 --dither floyd-steinberg"},
        {"gray2-ordered", "--format gray2 --dither ordered"},
        {"rgb332-round", "--format rgb332 --round"},
        {"rgb565a8-unblended", "--format rgb565a8 --unblend"},
        {"argb8888-unblended", "--format argb8888 --unblend"},
    };
    for (auto [name, words] : options)
        if (layout == name)
            return words;
    // A layout missing from the table must bear the name of a format that the tool itself knows,
    // such as gray4.
    return "--format " + layout;
}

/// Compiles a program that includes the header and prints its array (and palette), one value a
/// line; returns what it printed, or "" with a failure recorded.
std::string compileAndRun(const std::string &header, const std::string &name, bool cxx,
    const TempDir &dir, const std::string &extraFlags = "")
{
    // The two languages get their own source and program names, so a C run and a C++ run can share
    // one directory. A second run in the same language overwrites the first.
    const std::string source = dir / (cxx ? "print.cpp" : "print.c");
    // The element count comes from sizeof on the array itself, so a wrong length in the header
    // shows up as missing or extra lines. The cast to unsigned long lets one printf format serve
    // each element type. The palette part is compiled just when the header defines the _COLOURS
    // macro. The text must stay in step with printed, which builds the same lines from the
    // formulas.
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
    // The && runs the program only after a compile without errors, and the compiler's messages and
    // the program's output go to separate files, so that a message cannot mix with the printed
    // values.
    const std::string command = std::string(cxx ? "c++ -std=c++17" : "cc -std=c99")
        + " -Wall -Wextra -Werror -pedantic " + extraFlags + " -o '" + program + "' '" + source
        + "' 2>'" + dir / "compiler.log" + "' && '" + program + "' >'" + dir / "printed" + "'";
    // A failed compile and a program that exits with an error both end up here. ADD_FAILURE
    // records the failure and goes on, as the ASSERT macros cannot be used in a function that
    // returns a value.
    if (shell(command) != 0) {
        ADD_FAILURE() << (cxx ? "C++" : "C") << " did not take " << header << ":\n"
                      << readFile(dir / "compiler.log");
        return {};
    }
    return readFile(dir / "printed");
}

// Writes the formula's result in the very text the generated program prints: the array, then the
// palette lines with a leading p, then the size, such as 16x16.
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

// GoogleTest finds this by the type's namespace and uses it to show the parameter in failure
// messages, so it must stay in the same namespace as Case.
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.glyph << " " << c.format;
}

class CompiledHeader : public testing::TestWithParam<Case>
{
};

// Takes one glyph and format through four compiles, the reference header and a fresh export in
// both languages, and holds each output against one expected text. The export must also equal the
// reference files byte for byte, so a change in the text the generator writes calls for new
// reference files.
TEST_P(CompiledHeader, PrintsTheFormulasBytesAsCAndCxx)
{
    const Case &c = GetParam();
    // For A1.L16 this is A1, which is both the stem of the exported files and the name of the
    // array in the header.
    const std::string base = c.glyph.substr(0, c.glyph.find('.'));
    // The size is read from the last character of the file name, so the names must end in L16 or
    // L32.
    const int n = c.glyph.back() == '6' ? 16 : 32;
    const std::string reference = dataPath("formats/" + c.glyph + "." + c.format);
    const Expected formula
        = byFormula(c.format, dotsOf(readFile(dataPath("formats/" + c.glyph))), n);

    TempDir dir;
    // Floyd-Steinberg has no formula a dot: its reference is the generator's, and the export
    // must print what the reference prints.
    const std::string expected = formula.array.empty()
        ? compileAndRun(reference + ".h", base, false, dir)
        : printed(formula, n);
    // For the dithered formats the expected text came from the C run of this same header, so here
    // the check is that C++ prints the same.
    for (bool cxx : {false, true})
        EXPECT_EQ(compileAndRun(reference + ".h", base, cxx, dir), expected) << "reference";

    // A fresh export writes the reference files, and compiles the same.
    writeFile(dir / c.glyph, readFile(dataPath("formats/" + c.glyph)));
    const std::string format = c.format;
    std::string command = std::string(VEXA_GLYPH) + " export --raw " + optionsOf(c.format) + " '"
        + dir / c.glyph + "'";
    ASSERT_EQ(shell(command), 0) << command;
    // These comparisons let the test go on after a failure, so the compile below still tells
    // whether a header that differs in its text prints the right bytes.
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
                 "rgb332", "mono", "mono-pages", "indexed", "mono-lsb", "mask-key-red", "grb888",
                 "rgb888-columns-serpentine-bottom-right", "rgb565-serpentine-top-right",
                 "grb888-gamma-2.2"})
            cases.push_back({glyph, format});
    for (const char *glyph : {"A1.L16", "tones.L16", "many.L16", "palette.L32"})
        for (const char *format : {"gray8", "gray4", "gray2", "alpha1", "alpha2", "alpha4",
                 "alpha8", "rgb565a8", "argb8888", "alpha4-orange-on-navy", "gray4-floyd-steinberg",
                 "rgb565-floyd-steinberg", "gray2-ordered", "rgb332-round", "rgb565a8-unblended",
                 "argb8888-unblended"})
            cases.push_back({glyph, format});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CompiledHeader, testing::ValuesIn(allCases()), [](const auto &info) {
        // GoogleTest takes only letters, digits and underscores in these names, and they must be
        // unique: A1.L16 with rgb565-swapped becomes A1_L16_rgb565_swapped.
        std::string name = info.param.glyph + "_" + info.param.format;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

/// What decode gives back of a dot in a level format: the quantised level as its grey, or the
/// colour over the background at it; ARGB8888 the dot itself.
Dot decodedByFormula(const std::string &format, const Dot &d)
{
    // The top bits are repeated in the low ones so that the full range is reached: 31 widens to
    // 255 and 16 to 132. The 6-bit version does the same for green, where 32 gives 130.
    const auto widen5 = [](unsigned v) { return (v << 3) | (v >> 2); };
    const auto widen6 = [](unsigned v) { return (v << 2) | (v >> 4); };
    for (int bits : {2, 4, 8})
        if (format == "gray" + std::to_string(bits)) {
            const unsigned v = levelValue(nearestLevel(luma(d), bits), bits);
            return {v, v, v};
        }
    // An alpha format keeps no colour, so what comes back is white laid over black at the
    // quantised level.
    for (int bits : {1, 2, 4, 8})
        if (format == "alpha" + std::to_string(bits))
            return blend(
                levelValue(nearestLevel(coverage(d), bits), bits), {255, 255, 255}, {0, 0, 0});
    if (format == "rgb565a8" || format == "rgb565a8-unblended") {
        // The colour loses bits to RGB565 while the alpha keeps its 8, so the colour has to be
        // quantised and widened again before the blend, not after it.
        const Unblended u = format == "rgb565a8" ? keyed(d) : unblend(d);
        const unsigned long v = rgb565(u.color);
        return blend(u.alpha,
            {widen5(unsigned(v >> 11)), widen6(unsigned(v >> 5 & 0x3F)),
                widen5(unsigned(v & 0x1F))},
            {0, 0, 0});
    }
    return d; // argb8888 keeps every colour, apart or whole
}

// Every level format read back by decode: exact for ARGB8888, the quantised levels for the rest;
// and what decode gives back exports again to the same bytes.
TEST(LevelFormats, DecodeGivesBackTheQuantisedLevels)
{
    for (const char *glyph : {"tones.L16", "many.L16", "palette.L32"})
        for (const char *format : {"gray8", "gray4", "gray2", "alpha1", "alpha2", "alpha4",
                 "alpha8", "rgb565a8", "argb8888", "rgb565a8-unblended", "argb8888-unblended"}) {
            SCOPED_TRACE(std::string(glyph) + " " + format);
            TempDir dir;
            const std::string name = glyph, base = name.substr(0, name.find('.'));
            // The header is stored without the format in its name, so that the export further down
            // writes its .h and .bin under the same stem.
            writeFile(
                dir / (base + ".h"), readFile(dataPath("formats/" + name + "." + format + ".h")));
            // Decode writes the dot file that export then reads, so the order matters, and --force
            // is there because the header being decoded already has the name export writes to.
            // After the cd, a VEXA_GLYPH path relative to the starting directory would no longer
            // be found.
            const std::string command = "cd '" + dir.path() + "' && " + VEXA_GLYPH + " decode "
                + base + ".h -o . && " + VEXA_GLYPH + " export --raw --force " + optionsOf(format)
                + " " + name;
            ASSERT_EQ(shell(command), 0) << command;
            const std::vector<Dot> original = dotsOf(readFile(dataPath("formats/" + name)));
            const std::vector<Dot> back = dotsOf(readFile(dir / name));
            // Must stop the test on a mismatch, since the loop below indexes both vectors by the
            // size of one.
            ASSERT_EQ(back.size(), original.size());
            for (std::size_t k = 0; k < back.size(); ++k) {
                const Dot want = decodedByFormula(format, original[k]);
                ASSERT_EQ(back[k].rgb(), want.rgb()) << "dot " << k;
            }
            // (RGB565A8 takes a dot read back apart again into the least alpha that gives it,
            // which need not be the alpha it was read from, so its bytes may move.)
            if (std::string(format) != "rgb565a8-unblended") {
                EXPECT_EQ(readFile(dir / (base + ".bin")),
                    readFile(dataPath("formats/" + name + "." + format + ".bin")));
            }
        }
}

// A plain TEST may share the name CompiledHeader with the fixture, because the parameterised suite
// is registered as Formats/CompiledHeader.
TEST(CompiledHeader, AnAttributeGoesAfterEachDeclarator)
{
    TempDir dir;
    writeFile(dir / "A1.L16", readFile(dataPath("formats/A1.L16")));
    const std::string command = std::string(VEXA_GLYPH)
        + " export --format indexed --attribute PROGMEM '" + dir / "A1.L16" + "'";
    ASSERT_EQ(shell(command), 0);
    const std::string header = readFile(dir / "A1.h");
    EXPECT_NE(header.find("static const uint32_t A1_palette[3] PROGMEM = {"), std::string::npos);
    // Three colours need 2 bits a dot, and 256 dots at 2 bits make the 64 bytes.
    EXPECT_NE(header.find("static const uint8_t A1[64] PROGMEM = {"), std::string::npos);
    // as on an AVR, where PROGMEM is an attribute of the compiler's
    const std::string expected
        = printed(byFormula("indexed", dotsOf(readFile(dataPath("formats/A1.L16"))), 16), 16);
    // The single quotes inside the flag keep the shell from acting on the parentheses.
    for (bool cxx : {false, true})
        EXPECT_EQ(
            compileAndRun(dir / "A1.h", "A1", cxx, dir, "'-DPROGMEM=__attribute__((aligned(4)))'"),
            expected);
}

// A glyph set as one font header: the program looks up every character of the set and one it
// lacks, and prints each glyph's data.
class CompiledFont : public testing::TestWithParam<std::string>
{
};

// Builds the expected output of a lookup program from the dot files, has the tool make the font
// header, then compiles that program against the reference and the fresh header in both languages.
TEST_P(CompiledFont, LooksUpEveryCharacterAsCAndCxx)
{
    const std::string format = GetParam();
    // The set's files, by the characters their names give, in ascending code order.
    const std::vector<std::pair<unsigned long, std::string>> set
        = {{0x2F, "U+002F.L16"}, {0x41, "A.L16"}, {0x42, "0x42.L16"}, {0xE9, "\u00e9.L16"}};
    std::vector<std::vector<Dot>> glyphs;
    for (const auto &[code, file] : set)
        glyphs.push_back(dotsOf(readFile(dataPath("set/" + file))));
    std::ostringstream expected;
    std::vector<unsigned long> palette;
    // A font has one palette for the whole set, so byFormula, which makes one from a single glyph,
    // would give other indices and perhaps another width. The glyphs are packed with the shared
    // palette instead.
    if (format == "indexed") {
        for (const auto &dots : glyphs)
            for (const Dot &d : dots) {
                const unsigned long rgb = (d.r << 16) | (d.g << 8) | d.b;
                if (std::find(palette.begin(), palette.end(), rgb) == palette.end())
                    palette.push_back(rgb);
            }
    }
    for (std::size_t i = 0; i < set.size(); ++i) {
        const std::vector<unsigned long> data = format == "indexed"
            ? packed(glyphs[i], palette, bitsFor(palette.size()))
            : byFormula(format, glyphs[i], 16).array;
        expected << set[i].first << ":";
        for (unsigned long v : data)
            expected << " " << v;
        expected << "\n";
    }
    // 120 is the letter x, which the set lacks; the null pointer from font_glyph makes the program
    // print none.
    expected << "120: none\n";

    TempDir dir;
    std::string files;
    for (const auto &[code, file] : set) {
        writeFile(dir / file, readFile(dataPath("set/" + file)));
        files += " '" + dir / file + "'";
    }
    // The suffix is 8 characters long: rgb565-swapped splits into the format rgb565 and the option
    // --swap-bytes.
    const bool swapped = format.size() > 8 && format.compare(format.size() - 8, 8, "-swapped") == 0;
    const std::string plain = swapped ? format.substr(0, format.size() - 8) : format;
    const std::string command = std::string(VEXA_GLYPH) + " font --format " + plain
        + (swapped ? " --swap-bytes" : "") + " -o '" + dir / "font.h" + "'" + files;
    ASSERT_EQ(shell(command), 0) << command;
    const std::string reference = dataPath("set/font." + format + ".h");
    EXPECT_EQ(readFile(dir / "font.h"), readFile(reference));

    std::string codes;
    for (const auto &[code, file] : set)
        codes += std::to_string(code) + "ul, ";
    const std::string source = dir / "lookup.c";
    // The glyph pointer is a const void * because the element type changes with the format; the
    // values are read through font_glyph itself, which has the right type. The test of glyph in
    // the inner loop keeps a character without a glyph from being read.
    writeFile(source,
        "#include HEADER\n#include <stdio.h>\n"
        "int main(void)\n{\n"
        "    const unsigned long codes[] = {"
            + codes
            + "120ul};\n"
              "    unsigned long i, k;\n"
              "    for (i = 0; i < sizeof codes / sizeof codes[0]; ++i) {\n"
              "        const void *glyph = font_glyph((uint32_t)codes[i]);\n"
              "        printf(\"%lu:\", codes[i]);\n"
              "        if (!glyph)\n            printf(\" none\");\n"
              "        for (k = 0; glyph && k < sizeof font_data[0] / sizeof font_data[0][0]; "
              "++k)\n"
              "            printf(\" %lu\", (unsigned long)font_glyph((uint32_t)codes[i])[k]);\n"
              "        printf(\"\\n\");\n    }\n    return 0;\n}\n");
    for (const std::string &header : {reference, dir / "font.h"})
        for (bool cxx : {false, true}) {
            const std::string program = dir / "lookup";
            // the header's name goes in through a macro, so one source serves both headers
            const std::string compile = std::string(cxx ? "c++ -std=c++17 -x c++" : "cc -std=c99")
                + " -Wall -Wextra -Werror -pedantic '-DHEADER=\"" + header + "\"' -o '" + program
                + "' '" + source + "' 2>'" + dir / "log" + "' && '" + program + "' >'" + dir / "out"
                + "'";
            ASSERT_EQ(shell(compile), 0) << readFile(dir / "log");
            EXPECT_EQ(readFile(dir / "out"), expected.str())
                << header << (cxx ? " as C++" : " as C");
        }
}

TEST(CompiledHeader, NamesThatCKeepsForItselfStillCompile)
{
    // Each a header of its own, all included in one file, in the strict and the GNU modes and
    // C23, whose <stdint.h> defines INT8_WIDTH.
    const char *const names[] = {"__LINE__", "__func__", "_Pragma", "__attribute__", "uint8_t",
        "INT8_MAX", "main", "linux", "unix", "INT8", "SIZE", "a-b", "a_b"};
    TempDir dir;
    std::string includes;
    for (const char *name : names) {
        // The dot files get a directory each, while the headers gather in the shared one, where
        // the includes can reach them.
        TempDir own;
        writeFile(own / (std::string(name) + ".L16"), readFile(dataPath("A1.L16")));
        const std::string command = std::string(VEXA_GLYPH) + " export --format rgb565 -o '"
            + dir.path() + "' '" + own / (std::string(name) + ".L16") + "'";
        ASSERT_EQ(shell(command), 0) << command;
        includes += "#include \"" + dir / (std::string(name) + ".h") + "\"\n";
    }
    // a-b and a_b give one array name: apart, their guards must differ, or one would hide the
    // other without a word
    const auto guardOf = [&](const char *name) {
        // Gives the first #ifndef line of a header. A header without one would make substr throw,
        // which fails the test.
        const std::string header = readFile(dir / (std::string(name) + ".h"));
        const std::size_t at = header.find("#ifndef ");
        return header.substr(at, header.find('\n', at) - at);
    };
    EXPECT_NE(guardOf("a-b"), guardOf("a_b"));
    writeFile(dir / "all.c", includes + "int used(void);\n");
    // Four of the awkward names without the clashing pair, so this file must compile cleanly in
    // each mode below. GNU modes on Linux predefine linux as a macro, which the strict modes do
    // not, hence both kinds.
    writeFile(dir / "one.c",
        "#include \"" + dir / "a-b.h" + "\"\n#include \"" + dir / "uint8_t.h" + "\"\n#include \""
            + dir / "__LINE__.h" + "\"\n#include \"" + dir / "linux.h" + "\"\nint used(void);\n");
    for (const char *compiler : {"cc -std=c99 -pedantic", "cc -std=gnu11", "cc -std=c2x",
             "c++ -std=c++17 -x c++ -pedantic", "c++ -std=gnu++17 -x c++"}) {
        // The -c is needed, as the file has no main to link.
        const std::string compile = std::string(compiler) + " -Wall -Wextra -Werror -c -o '"
            + dir / "o.o" + "' '" + dir / "one.c" + "' 2>'" + dir / "log" + "'";
        EXPECT_EQ(shell(compile), 0) << compiler << ":\n" << readFile(dir / "log");
    }
    // a_b after a-b: now a redefinition the compiler names, no longer a header silently skipped
    const std::string both = std::string("cc -std=c99 -c -o '") + dir / "o.o" + "' '"
        + dir / "all.c" + "' 2>'" + dir / "log" + "'";
    // Here failure is the right outcome, and the message must name a_b so that a compile broken
    // for some other reason is less likely to pass.
    EXPECT_NE(shell(both), 0);
    EXPECT_NE(readFile(dir / "log").find("a_b"), std::string::npos) << readFile(dir / "log");
}

TEST(CompiledFont, CommentsHoldOnlyAsciiSoNoControlReachesTheCompiler)
{
    TempDir dir;
    std::string files;
    // The first two are direction controls that show no mark of their own but can reorder the text
    // around them on screen; the third is the UTF-8 form of U+00E9.
    for (const char *name : {"U+202E.L16", "U+2066.L16", "\xC3\xA9.L16", "A.L16"}) {
        writeFile(dir / name, readFile(dataPath("A1.L16")));
        files += " '" + dir / name + "'";
    }
    const std::string command
        = std::string(VEXA_GLYPH) + " font -o '" + dir / "font.h" + "'" + files;
    ASSERT_EQ(shell(command), 0) << command;
    const std::string header = readFile(dir / "font.h");
    // Without the cast, a byte such as 0xC3 would be negative where char is signed, and would pass
    // as less than 0x80.
    for (char ch : header)
        ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << header;
    // A printable ASCII character stands for itself in its comment, the others by their code.
    for (const char *label : {"/* U+202E */", "/* U+2066 */", "/* U+00E9 */", "/* A */"})
        EXPECT_NE(header.find(label), std::string::npos) << label;
    writeFile(dir / "use.c", "#include \"" + dir / "font.h" + "\"\nint used(void);\n");
    const std::string compile = "cc -std=c99 -Wall -Wextra -Werror -c -o '" + dir / "o.o" + "' '"
        + dir / "use.c" + "' 2>'" + dir / "log" + "'";
    EXPECT_EQ(shell(compile), 0) << readFile(dir / "log");
}

INSTANTIATE_TEST_SUITE_P(Formats, CompiledFont,
    testing::Values("codes", "rgb565", "rgb565-swapped", "bgr565", "bgr565-swapped", "rgb888",
        "rgb332", "mono", "mono-pages", "indexed"),
    [](const auto &info) {
        // The hyphen is the one character in these format names that GoogleTest does not accept,
        // so replacing it is enough.
        std::string name = info.param;
        for (char &ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

} // namespace
} // namespace vexa
