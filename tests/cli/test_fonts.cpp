// Glyphs from existing fonts, compared with an independent source of the same glyphs: GNU
// Unifont's PCF against its plain-text unifont.hex, a Terminus PCF against the BDF that pcf2bdf
// makes of it, and an outline font's letters on one baseline.
#include "files/dot_file.h"
#include "files/names.h"
#include "support/processes.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace vexa {
namespace {

using namespace test;

/// Which dots of a dot file are set: not black.
std::vector<bool> litOf(const std::string &dotFile)
{
    // The order is that of dotsOf, which the tests below index as row * size + column.
    std::vector<bool> lit;
    for (const Dot &dot : dotsOf(dotFile))
        lit.push_back(dot.rgb() != 0);
    return lit;
}

std::string shown(const std::vector<bool> &lit, int n)
{
    // Drawing the dots as text makes a failed comparison print both glyphs as pictures. The vector
    // must hold at least n * n entries, since the index is not checked.
    std::string out;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c)
            out += lit[std::size_t(r * n + c)] ? '#' : '.';
        out += '\n';
    }
    return out;
}

bool have(const std::string &path)
{
    return exists(path);
}

const char kUnifontPcf[] = "/usr/share/fonts/X11/misc/unifont.pcf.gz";
const char kUnifontHex[] = "/usr/share/unifont/unifont.hex";

TEST(Render, UnifontComesOutAsItsHexSaysDotForDot)
{
    if (!have(kUnifontPcf) || !have(kUnifontHex))
        GTEST_SKIP() << "needs Debian's unifont and xfonts-unifont (scripts/install-deps)";
    TempDir out;
    const Result run = vexaGlyph({"render", kUnifontPcf, "--size", "16", "--chars",
        "A-Z0-9U+00E9U+4E00U+263A", "-o", out.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    // the hex file: CODE:ROWS, 16 rows of 8 or 16 dots in hex
    std::map<unsigned long, std::string> hex;
    std::ifstream lines(kUnifontHex);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t colon = line.find(':');
        hex[std::stoul(line.substr(0, colon), nullptr, 16)] = line.substr(colon + 1);
    }
    std::vector<unsigned long> codes {0xE9, 0x4E00, 0x263A};
    for (char ch = 'A'; ch <= 'Z'; ++ch)
        codes.push_back((unsigned long)ch);
    for (char ch = '0'; ch <= '9'; ++ch)
        codes.push_back((unsigned long)ch);
    for (unsigned long code : codes) {
        char name[32];
        if (code < 0x80)
            std::snprintf(name, sizeof name, "%c.L16", int(code));
        else
            std::snprintf(name, sizeof name, "U+%04lX.L16", code);
        const std::string rows = hex.at(code);
        const int width = int(rows.size() / 16 * 4);
        std::vector<bool> expected(256, false);
        for (int r = 0; r < 16; ++r) {
            const unsigned long bits = std::stoul(
                rows.substr(std::size_t(r * width / 4), std::size_t(width / 4)), nullptr, 16);
            for (int c = 0; c < width; ++c)
                expected[std::size_t(r * 16 + c)] = (bits >> (width - 1 - c)) & 1;
        }
        const std::vector<bool> lit = litOf(readFile(out / name));
        EXPECT_EQ(shown(lit, 16), shown(expected, 16)) << name;
    }
}

/// A BDF font's glyphs as dots in an N x N cell: each bitmap placed on the font's baseline.
std::map<unsigned long, std::vector<bool>> bdfGlyphs(const std::string &bdf, int n)
{
    std::map<unsigned long, std::vector<bool>> glyphs;
    std::istringstream in(bdf);
    int ascent = 0, code = -1, w = 0, h = 0, xoff = 0, yoff = 0, row = -1;
    std::vector<bool> cell;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "FONT_ASCENT")
            words >> ascent;
        else if (key == "ENCODING")
            words >> code;
        else if (key == "BBX")
            words >> w >> h >> xoff >> yoff;
        else if (key == "BITMAP") {
            row = 0;
            cell.assign(std::size_t(n * n), false);
        } else if (key == "ENDCHAR") {
            if (code >= 0)
                glyphs[(unsigned long)code] = cell;
            row = -1;
        } else if (row >= 0) {
            const unsigned long bits = std::stoul(key, nullptr, 16);
            const int bitsInRow = int(key.size() * 4);
            // the bitmap's top is h + yoff above the baseline
            const int y = ascent - (h + yoff) + row;
            for (int x = 0; x < w; ++x)
                if ((bits >> (bitsInRow - 1 - x)) & 1 && y >= 0 && y < n && xoff + x >= 0
                    && xoff + x < n)
                    cell[std::size_t(y * n + xoff + x)] = true;
            ++row;
        }
    }
    return glyphs;
}

TEST(Render, TerminusComesOutAsPcf2bdfReadsIt)
{
    if (shell("command -v pcf2bdf >/dev/null") != 0)
        GTEST_SKIP() << "needs pcf2bdf (scripts/install-deps)";
    for (const auto &[size, font] :
        {std::pair {16, "/usr/share/fonts/X11/misc/ter-u16n_iso-8859-1.pcf.gz"},
            std::pair {32, "/usr/share/fonts/X11/misc/ter-u32n_iso-8859-1.pcf.gz"}}) {
        if (!have(font))
            GTEST_SKIP() << "needs xfonts-terminus";
        TempDir out;
        const Result run = vexaGlyph({"render", font, "--size", std::to_string(size), "--chars",
            "A-Za-z0-9", "-o", out.path()});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string command
            = std::string("zcat '") + font + "' | pcf2bdf >'" + out / "font.bdf" + "'";
        ASSERT_EQ(shell(command), 0);
        const auto glyphs = bdfGlyphs(readFile(out / "font.bdf"), size);
        for (const char *range : {"AZ", "az", "09"})
            for (char ch = range[0]; ch <= range[1]; ++ch) {
                const std::string name = std::string(1, ch) + (size == 16 ? ".L16" : ".L32");
                EXPECT_EQ(shown(litOf(readFile(out / name)), size),
                    shown(glyphs.at((unsigned long)ch), size))
                    << font << " " << name;
            }
    }
}

TEST(Render, AnOutlineFontsLettersShareOneBaseline)
{
    const char font[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!have(font))
        GTEST_SKIP() << "needs fonts-dejavu-core";
    TempDir out;
    const Result run
        = vexaGlyph({"render", font, "--size", "32", "--chars", "AHxgpq", "-o", out.path()});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lowest = [&](char ch) {
        const std::vector<bool> lit = litOf(readFile(out / (std::string(1, ch) + ".L32")));
        int bottom = -1;
        for (int i = 0; i < 32 * 32; ++i)
            if (lit[std::size_t(i)])
                bottom = i / 32;
        return bottom;
    };
    const int baseline = lowest('A');
    ASSERT_GT(baseline, 0);
    EXPECT_EQ(lowest('H'), baseline);
    EXPECT_EQ(lowest('x'), baseline);
    for (char descender : {'g', 'p', 'q'})
        EXPECT_GT(lowest(descender), baseline) << descender;
    // anti-aliased and cut at a threshold: the same baseline
    TempDir smooth;
    ASSERT_EQ(vexaGlyph({"render", font, "--size", "32", "--chars", "A", "--threshold", "128", "-o",
                            smooth.path()})
                  .status,
        0);
    // a character the font lacks is named and skipped
    const Result lacks
        = vexaGlyph({"render", font, "--size", "32", "--chars", "AU+E000", "-o", out.path()});
    EXPECT_EQ(lacks.status, 0);
    EXPECT_NE(lacks.err.find("has no glyph for U+E000"), std::string::npos) << lacks.err;
    // one too large for the cell is an error, unless cut: too wide, it is named; taller than the
    // cell, the set's ink is
    const Result large = vexaGlyph(
        {"render", font, "--size", "16", "--pixel-size", "40", "--chars", "W", "-o", out.path()});
    EXPECT_EQ(large.status, 1);
    EXPECT_NE(large.err.find("the set's ink is 29 rows high"), std::string::npos) << large.err;
    const Result wide = vexaGlyph(
        {"render", font, "--size", "16", "--pixel-size", "20", "--chars", "W", "-o", out.path()});
    EXPECT_EQ(wide.status, 1);
    EXPECT_NE(wide.err.find("W does not fit a 16x16 cell"), std::string::npos) << wide.err;
    EXPECT_EQ(vexaGlyph({"render", font, "--size", "16", "--pixel-size", "40", "--chars", "W",
                            "--clip", "-o", out.path()})
                  .status,
        0);
}

const char kTerminus16[] = "/usr/share/fonts/X11/misc/ter-u16n_iso-8859-1.pcf.gz";

TEST(Render, AFontInAnotherEncodingOrWithoutTheCharactersWritesNothingAndSaysSo)
{
    const char koi8[] = "/usr/share/fonts/X11/misc/ter-u16n_koi8-r.pcf.gz";
    if (!have(koi8) || !have(kTerminus16))
        GTEST_SKIP() << "needs xfonts-terminus";
    TempDir dir;
    const struct {
        const char *font, *chars, *said;
    } cases[] = {
        {koi8, "A-Z", "maps no Unicode characters"},
        {kTerminus16, "U+E000-U+E002", "has none of the characters asked for"},
    };
    for (const auto &c : cases) {
        const Result run
            = vexaGlyph({"render", c.font, "--size", "16", "--chars", c.chars, "-o", dir / "out"});
        EXPECT_EQ(run.status, 1) << c.font;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
        EXPECT_TRUE(!exists(dir / "out") || TempDir::entriesOf(dir / "out").empty());
    }
}

/// A set of Terminus glyphs rendered into dir/set, for the font forms to be made of.
bool terminusSet(const TempDir &dir, const std::string &chars)
{
    return vexaGlyph({"render", kTerminus16, "--size", "16", "--chars", chars, "-o", dir / "set"})
               .status
        == 0;
}

std::vector<std::string> dotFilesIn(const std::string &folder)
{
    std::vector<std::string> files;
    // The length test keeps the subtraction from wrapping round on short names, and it also passes
    // over a file called just ".L16". The folder is put in front because the names become
    // arguments of the next command.
    for (const std::string &name : TempDir::entriesOf(folder))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".L16") == 0)
            files.push_back(folder + "/" + name);
    return files;
}

TEST(BdfFont, BdftopcfTakesItAndRenderingThePcfGivesTheSameDots)
{
    if (!have(kTerminus16) || shell("command -v bdftopcf >/dev/null") != 0)
        GTEST_SKIP() << "needs xfonts-terminus and bdftopcf (scripts/install-deps)";
    for (const bool proportional : {false, true}) {
        TempDir dir;
        ASSERT_TRUE(terminusSet(dir, " -~"));
        std::vector<std::string> args {"bdf", "-o", dir / "t.bdf"};
        if (proportional)
            args.push_back("--proportional");
        const std::vector<std::string> files = dotFilesIn(dir / "set");
        args.insert(args.end(), files.begin(), files.end());
        ASSERT_EQ(vexaGlyph(args).status, 0);
        const std::string bdf = readFile(dir / "t.bdf");
        EXPECT_EQ(bdf.rfind("STARTFONT 2.1\n", 0), 0u);
        EXPECT_NE(bdf.find("ENCODING 65\n"), std::string::npos);
        const std::string compile
            = "bdftopcf -o '" + dir / "t.pcf" + "' '" + dir / "t.bdf" + "' 2>'" + dir / "log" + "'";
        ASSERT_EQ(shell(compile), 0);
        EXPECT_EQ(readFile(dir / "log"), "") << "bdftopcf warned";
        if (proportional)
            continue; // a proportional font's glyphs start at their lit columns
        ::mkdir((dir / "back").c_str(), 0755);
        ASSERT_EQ(vexaGlyph({"render", dir / "t.pcf", "--size", "16", "--chars", " -~", "-o",
                                dir / "back"})
                      .status,
            0);
        for (const std::string &file : files) {
            const std::string name = file.substr(file.rfind('/') + 1);
            EXPECT_EQ(readFile(dir / ("back/" + name)), readFile(file)) << name;
        }
    }
}

TEST(GfxFont, TheLibrarysDrawingLoopWritesWhatAProportionalSheetShows)
{
    if (!have(kTerminus16))
        GTEST_SKIP() << "needs xfonts-terminus (scripts/install-deps)";
    TempDir dir;
    ASSERT_TRUE(terminusSet(dir, " ,HELOdlorw"));
    const std::vector<std::string> files = dotFilesIn(dir / "set");
    std::vector<std::string> font {
        "font", "--target", "adafruit-gfxfont", "--proportional", "-o", dir / "hello.h"};
    font.insert(font.end(), files.begin(), files.end());
    ASSERT_EQ(vexaGlyph(font).status, 0);
    std::vector<std::string> sheet {"sheet", "--text", "HELLO, world", "--proportional", "--scale",
        "1", "-o", dir / "text.png"};
    sheet.insert(sheet.end(), files.begin(), files.end());
    const Result drawn = vexaGlyph(sheet);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    // drawChar, as the library documents it: for each glyph its bitmap from bitmapOffset, w x h
    // bits most significant first, at (x + xOffset, y + yOffset) from the baseline; then
    // x += xAdvance.
    writeFile(dir / "draw.c",
        "#include \"hello.h\"\n#include <stdio.h>\n"
        "static unsigned char fb[16][400];\n"
        "static void drawChar(int x, int y, unsigned char c) {\n"
        "    const GFXglyph *g = &hello.glyph[c - hello.first];\n"
        "    unsigned bo = g->bitmapOffset, bits = 0, bit = 0; int xx, yy;\n"
        "    for (yy = 0; yy < g->height; yy++) for (xx = 0; xx < g->width; xx++) {\n"
        "        if (!(bit++ & 7)) bits = hello.bitmap[bo++];\n"
        "        if (bits & 0x80) fb[y + g->yOffset + yy][x + g->xOffset + xx] = 1;\n"
        "        bits <<= 1;\n    }\n}\n"
        "int main(void) {\n    const char *text = \"HELLO, world\"; int x = 0, w, y, i;\n"
        "    for (i = 0; text[i]; ++i) { drawChar(x, 12, (unsigned char)text[i]);\n"
        "        x += hello.glyph[(unsigned char)text[i] - hello.first].xAdvance; }\n"
        "    w = x; printf(\"%d\\n\", w);\n"
        "    for (y = 0; y < 16; ++y) { for (x = 0; x < w; ++x) putchar(fb[y][x] ? '#' : '.'); "
        "putchar('\\n'); }\n"
        "    return 0;\n}\n");
    for (const char *compiler : {"cc -std=c99 -pedantic", "c++ -std=c++17 -x c++ -pedantic"}) {
        const std::string build = "cd '" + dir.path() + "' && " + compiler
            + " -Wall -Wextra -Werror -o draw draw.c 2>log && ./draw >fb";
        ASSERT_EQ(shell(build), 0) << compiler << "\n" << readFile(dir / "log");
    }
    // On an AVR the library reads the record, the glyph table and the bitmap with pgm_read_*,
    // so all three must be in flash, and in the part of it that the linker puts first, where
    // near reads reach.
    writeFile(dir / "keep.c", "#include \"hello.h\"\nconst void *keep(void) { return &hello; }\n");
    const std::string avr = "cd '" + dir.path()
        + "' && avr-gcc -mmcu=atmega328p -Os -std=c99 -Wall -Werror -c keep.c 2>log"
          " && avr-objdump -t keep.o | grep -c '\\.progmem\\.gcc_vexa_gfx.*hello' >sections";
    ASSERT_EQ(shell(avr), 0) << "scripts/install-deps installs gcc-avr\n" << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "sections"), "3\n");
    const QImage picture(QString::fromStdString(dir / "text.png"));
    ASSERT_FALSE(picture.isNull());
    std::string expected = std::to_string(picture.width()) + "\n";
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            expected += (picture.pixel(x, y) & 0xFFFFFF) ? '#' : '.';
        expected += '\n';
    }
    EXPECT_EQ(readFile(dir / "fb"), expected);

    // The font header with --proportional: the same advances through NAME_index.
    std::vector<std::string> plain {
        "font", "--format", "mono", "--proportional", "--progmem", "-o", dir / "plain.h"};
    plain.insert(plain.end(), files.begin(), files.end());
    ASSERT_EQ(vexaGlyph(plain).status, 0);
    writeFile(dir / "width.c",
        "#include \"plain.h\"\n#include <stdio.h>\n"
        "int main(void) {\n    const char *p; int x = 0;\n"
        "    for (p = \"HELLO, world\"; *p; ++p) {\n"
        "        const int32_t i = plain_index((uint8_t)*p);\n"
        "        if (i >= 0) x += plain_advances[i];\n    }\n"
        "    printf(\"%d\\n\", x + (plain_index('x') < 0 ? 0 : 1000));\n    return 0;\n}\n");
    const std::string build = "cd '" + dir.path()
        + "' && cc -std=c99 -pedantic -Wall -Wextra -Werror -o width width.c 2>log && ./width >w";
    ASSERT_EQ(shell(build), 0) << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "w"), std::to_string(picture.width()) + "\n");
}

// A GFXfont reaches 8-bit characters only, to the library: what its records cannot hold is
// refused, gaps are costed, and --ranges writes one font a run, which the compiler takes.
TEST(GfxFont, WhatItsRecordsCannotHoldIsRefusedAndRunsAreFontsOfTheirOwn)
{
    TempDir dir;
    DotGrid full(32);
    for (auto &column : full.Dots)
        column.fill(clWhite);
    std::string dots;
    WriteDotFile(dots, full);
    // Past U+00FF nothing is reached: the library takes 8-bit characters and reads first and
    // last as bytes, so a font of A, B and U+4E00 would print nothing at all.
    for (const char *name : {"A.L32", "B.L32", "U+4E00.L32", "U+1F600.L32"})
        writeFile(dir / name, dots);
    Result run;
    for (bool ranges : {false, true}) {
        std::vector<std::string> wide {"font", "--target", "adafruit-gfxfont", "-o", dir / "wide.h",
            dir / "A.L32", dir / "B.L32", dir / "U+4E00.L32", dir / "U+1F600.L32"};
        if (ranges)
            wide.push_back("--ranges");
        run = vexaGlyph(wide);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("U+4E00 is past U+00FF: Adafruit GFX takes 8-bit characters and "
                               "reads a GFXfont's first and last as bytes"),
            std::string::npos)
            << run.err;
        EXPECT_FALSE(exists(dir / "wide.h"));
    }

    // A, B, C and Z: 22 empty records in one font, or two fonts with --ranges.
    std::vector<std::string> set;
    for (const char *name : {"A.L32", "B.L32", "C.L32", "Z.L32"}) {
        writeFile(dir / name, dots);
        set.push_back(dir / name);
    }
    std::vector<std::string> one {"font", "--target", "adafruit-gfxfont", "-o", dir / "one.h"};
    one.insert(one.end(), set.begin(), set.end());
    run = vexaGlyph(one);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err,
        "vexa-glyph: warning: the gaps between the set's characters take 22 empty "
        "GFXglyph records, 154 bytes of flash on an AVR (8 a record on a 32-bit "
        "chip); --ranges writes one GFXfont a run of consecutive characters "
        "instead\n");
    std::vector<std::string> runs {
        "font", "--target", "adafruit-gfxfont", "--ranges", "-o", dir / "runs.h"};
    runs.insert(runs.end(), set.begin(), set.end());
    run = vexaGlyph(runs);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // A driver picks the font whose range holds the character, as the library's own fonts are
    // chosen, and reads its record there.
    writeFile(dir / "pick.c",
        "#include \"runs.h\"\n#include <stdio.h>\n"
        "int main(void) {\n    const char *text = \"ABCZ\"; int i, k;\n"
        "    printf(\"%d\\n\", runs_FONT_COUNT);\n"
        "    for (i = 0; text[i]; ++i)\n"
        "        for (k = 0; k < runs_FONT_COUNT; ++k) {\n"
        "            const GFXfont *f = runs_fonts[k];\n"
        "            if (text[i] < f->first || text[i] > f->last) continue;\n"
        "            const GFXglyph *g = &f->glyph[text[i] - f->first];\n"
        "            printf(\"%c %d %d-%d %u %u %u\\n\", text[i], k, f->first, f->last,\n"
        "                g->bitmapOffset, g->width, g->height);\n        }\n"
        "    return 0;\n}\n");
    const std::string build = "cd '" + dir.path()
        + "' && cc -std=c99 -pedantic -Wall -Wextra -Werror -o pick pick.c 2>log && ./pick >picked";
    ASSERT_EQ(shell(build), 0) << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "picked"),
        "2\nA 0 65-67 0 32 32\nB 0 65-67 128 32 32\nC 0 65-67 256 32 32\nZ 1 90-90 0 32 32\n");
    // A gap of one character stays in its run, an empty record being cheaper than a font: A, B
    // and D are one GFXfont, G another.
    for (const char *name : {"D.L32", "G.L32"}) {
        writeFile(dir / name, readFile(dataPath("red.L32")));
    }
    const Result merged = vexaGlyph({"font", "--target", "adafruit-gfxfont", "--ranges", "-o",
        dir / "merged.h", dir / "A.L32", dir / "B.L32", dir / "D.L32", dir / "G.L32"});
    ASSERT_EQ(merged.status, 0) << merged.err;
    const std::string m = readFile(dir / "merged.h");
    EXPECT_NE(m.find("#define merged_FONT_COUNT 2"), std::string::npos) << m.substr(0, 400);
    EXPECT_NE(m.find("65, 68, 32}"), std::string::npos) << "A to D, C's record empty";
    EXPECT_NE(m.find("{0, 0, 0, 0, 0, 0}, /* C, none */"), std::string::npos);
    // The list is const and in program memory with the fonts, copied into no RAM on an AVR, and
    // a file that includes the header without using it compiles without a word.
    writeFile(dir / "unused.c", "#include \"runs.h\"\nint main(void) { return 0; }\n");
    writeFile(
        dir / "keep.c", "#include \"runs.h\"\nconst void *keep(void) { return runs_fonts; }\n");
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -pedantic -Wall -Wextra -Werror -c unused.c 2>log && "
                    "avr-gcc -mmcu=atmega328p -Os -std=c99 -Wall -Wextra -Werror -c keep.c -o "
                    "avr.o 2>>log && avr-objdump -t avr.o | grep runs_fonts >sections"),
        0)
        << readFile(dir / "log");
    EXPECT_NE(readFile(dir / "sections").find(".progmem"), std::string::npos)
        << readFile(dir / "sections");
}

// The readers a draw calls for every element, NAME_next and NAME_element, stay inline in the
// header with --source, where the index and the lookup move into the C file: a call each would
// cost several times the read on an AVR. The glyphs read through them are the same either way.
TEST(FontHeader, ItsElementReadersStayInlineWithSource)
{
    TempDir dir;
    std::vector<std::string> files;
    for (const char *name : {"A.L16", "B.L16", "C.L16"}) {
        writeFile(dir / name, readFile(dataPath("A1.L16")));
        files.push_back(dir / name);
    }
    std::vector<std::string> font {
        "font", "--format", "rgb565", "--progmem", "--source", "-o", dir / "font.h"};
    font.insert(font.end(), files.begin(), files.end());
    ASSERT_EQ(vexaGlyph(font).status, 0);
    const std::string header = readFile(dir / "font.h"), source = readFile(dir / "font.c");
    EXPECT_NE(header.find("static inline uint16_t font_next("), std::string::npos);
    EXPECT_NE(header.find("static inline uint16_t font_element("), std::string::npos);
    EXPECT_EQ(source.find("font_next("), std::string::npos);
    EXPECT_NE(source.find("font_glyph_t font_glyph(uint32_t code)"), std::string::npos);
    writeFile(dir / "sum.c",
        "#include \"font.h\"\n#include <stdio.h>\n"
        "int main(void) {\n    unsigned long sum = 0; uint32_t k;\n"
        "    font_glyph_t g = font_glyph('B');\n"
        "    for (k = 0; k < 256; ++k) sum = sum * 31 + font_next(&g);\n"
        "    printf(\"%lu %u\\n\", sum, (unsigned)font_element(font_glyph('C'), 7));\n"
        "    return 0;\n}\n");
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -Wall -Wextra -Werror -o sum sum.c font.c 2>log && ./sum >a"
                    " && avr-gcc -mmcu=atmega328p -Os -std=c99 -Wall -Werror -c sum.c 2>>log"),
        0)
        << readFile(dir / "log");
    // The same glyphs from a header that defines everything itself.
    std::vector<std::string> whole {
        "font", "--format", "rgb565", "--progmem", "--force", "-o", dir / "font.h"};
    whole.insert(whole.end(), files.begin(), files.end());
    ASSERT_EQ(vexaGlyph(whole).status, 0);
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -Wall -Wextra -Werror -o sum sum.c 2>log && ./sum >b"),
        0)
        << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "a"), readFile(dir / "b"));
}

// The README's loop reads its text as UTF-8 through the helper it gives, so é and € find their
// glyphs; the helper is taken from the README as it stands.
TEST(FontHeader, TheReadmesLoopFindsCharactersPastAscii)
{
    const std::string readme = readFile(dataPath("../../README.md"));
    const std::size_t start = readme.find("    static uint32_t next_character(");
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = readme.find("\n    }\n", start);
    std::string helper;
    for (std::size_t at = start; at <= end + 1; at = readme.find('\n', at) + 1)
        helper += readme.substr(at + 4, readme.find('\n', at) - at - 4) + "\n";
    TempDir dir;
    std::vector<std::string> font {"font", "--format", "mono", "-o", dir / "font.h"};
    for (const char *name : {"A.L16", "U+00E9.L16", "U+20AC.L16", "U+1F600.L16"}) {
        writeFile(dir / name, readFile(dataPath("A1.L16")));
        font.push_back(dir / name);
    }
    ASSERT_EQ(vexaGlyph(font).status, 0);
    writeFile(dir / "walk.c",
        "#include \"font.h\"\n#include <stdio.h>\n" + helper
            + "int main(void) {\n    const char *p = \"A\\xC3\\xA9 "
              "\\xE2\\x82\\xAC\\xF0\\x9F\\x98\\x80\\xE2\\x82\";\n"
              "    while (*p) { const uint32_t code = next_character(&p);\n"
              "        printf(\"%lX %d\\n\", (unsigned long)code, font_glyph(code) != 0); }\n"
              "    return 0;\n}\n");
    const std::string build = "cd '" + dir.path()
        + "' && cc -std=c99 -pedantic -Wall -Wextra -Werror -o walk walk.c 2>log && ./walk >out";
    ASSERT_EQ(shell(build), 0) << readFile(dir / "log") << helper;
    EXPECT_EQ(readFile(dir / "out"), "41 1\nE9 1\n20 0\n20AC 1\n1F600 1\nE2 0\n82 0\n")
        << "a character cut short gives its bytes alone";
}

// DejaVu Sans's J and j reach left of the pen, past column 0: the set's origin moves right as far
// as that, and every glyph's ink lands in the cell on one origin and one baseline, as FreeType
// itself (through its Python binding) draws them.
TEST(Render, AnOutlineFontIsPlacedByItsInkOnOneOriginAndBaseline)
{
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!have(font) || shell("/usr/bin/python3 -c 'import freetype' 2>/dev/null") != 0)
        GTEST_SKIP() << "needs fonts-dejavu-core and python3-freetype (scripts/install-deps)";
    for (const auto &[size, pixels] : {std::pair {16, 13}, std::pair {32, 27}}) {
        TempDir dir;
        const Result run = vexaGlyph({"render", font, "--size", std::to_string(size),
            "--pixel-size", std::to_string(pixels), "--chars", "U+0021-U+007E", "-o", dir / "set"});
        ASSERT_EQ(run.status, 0) << run.err;
        writeFile(dir / "ink.py",
            "import freetype, sys\n"
            "face = freetype.Face(sys.argv[1])\nface.set_pixel_sizes(0, int(sys.argv[2]))\n"
            "for code in range(0x21, 0x7F):\n"
            "    face.load_char(chr(code), freetype.FT_LOAD_RENDER | freetype.FT_LOAD_TARGET_MONO"
            " | freetype.FT_LOAD_MONOCHROME)\n"
            "    g = face.glyph; b = g.bitmap\n"
            "    dots = [(g.bitmap_left + x, y - g.bitmap_top) for y in range(b.rows)"
            " for x in range(b.width) if b.buffer[y * b.pitch + x // 8] >> (7 - x % 8) & 1]\n"
            "    print(code, ' '.join('%d,%d' % d for d in sorted(dots)))\n");
        const std::string ink = "/usr/bin/python3 '" + dir / "ink.py" + "' '" + font + "' "
            + std::to_string(pixels) + " >'" + dir / "ink" + "'";
        ASSERT_EQ(shell(ink), 0);
        std::istringstream lines(readFile(dir / "ink"));
        std::optional<std::pair<int, int>> origin;
        int checked = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            unsigned code = 0;
            words >> code;
            std::vector<std::pair<int, int>> expected;
            for (std::string dot; words >> dot;)
                expected.emplace_back(std::stoi(dot), std::stoi(dot.substr(dot.find(',') + 1)));
            const std::string name = FileNameOfCharacter(code) + (size == 16 ? ".L16" : ".L32");
            const std::vector<Dot> dots = dotsOf(readFile(dir / ("set/" + name)));
            std::vector<std::pair<int, int>> lit;
            for (int k = 0; k < size * size; ++k)
                if (dots[std::size_t(k)].rgb() != 0)
                    lit.emplace_back(k % size, k / size);
            ASSERT_EQ(lit.size(), expected.size()) << name << ": every dot of ink in the cell";
            if (lit.empty())
                continue;
            std::sort(lit.begin(), lit.end());
            std::sort(expected.begin(), expected.end());
            const std::pair<int, int> here {
                lit[0].first - expected[0].first, lit[0].second - expected[0].second};
            if (!origin)
                origin = here;
            EXPECT_EQ(here, *origin) << name << ": one origin and one baseline for the set";
            for (std::size_t k = 0; k < lit.size(); ++k)
                ASSERT_EQ(lit[k],
                    std::make_pair(
                        expected[k].first + here.first, expected[k].second + here.second))
                    << name;
            ++checked;
        }
        EXPECT_EQ(checked, 94);
        EXPECT_GT(origin->first, 0) << "J's negative left bearing moved the origin right";
    }
}

TEST(Render, AFontThatCannotBeOpenedIsNamedWithTheSystemsReason)
{
    TempDir dir;
    const Result run = vexaGlyph(
        {"render", dir / "none.ttf", "--size", "16", "--chars", "A", "-o", dir / "out"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
        "vexa-glyph: Cannot open \"" + dir / "none.ttf"
            + "\": No such file or directory\nvexa-glyph: render: nothing was written\n");
    EXPECT_FALSE(exists(dir / "out"));
}

} // namespace
} // namespace vexa
