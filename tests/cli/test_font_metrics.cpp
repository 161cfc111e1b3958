// A rendered font keeps the font's own spacing and lines on every target: its advances, its
// ascent, descent and line height, as FreeType gives them at the size drawn (read here through
// FreeType's Python binding, and for BDF through bdftopcf and FreeType reading the PCF back); and
// the characters a firmware's strings use, taken and checked.
#include "support/glyphs.h"
#include "support/processes.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <sstream>

namespace vexa {
namespace {

using namespace test;

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kText[] = "AVATAR Typography, LT To.";

bool canRunFreeType()
{
    return exists(kDejaVu) && shell("/usr/bin/python3 -c 'import freetype' 2>/dev/null") == 0;
}

/// A font's metrics at a pixel size as FreeType gives them: "ascent", "descent", "height", and
/// "advance C" for each character of the text, each rounded as FreeType rounds them.
std::map<std::string, long> freeTypeMetrics(
    const TempDir &dir, const std::string &font, int pixels, const std::string &text)
{
    writeFile(dir / "metrics.py",
        "import freetype, sys\n"
        "face = freetype.Face(sys.argv[1]); face.set_pixel_sizes(0, int(sys.argv[2]))\n"
        "m = face.size\n"
        "print('ascent', -(-m.ascender // 64)); print('descent', -(m.descender // 64))\n"
        "print('height', (m.height + 32) // 64)\n"
        "fix = lambda v: (abs(v) * m.y_scale + 0x8000) // 65536 * (1 if v >= 0 else -1)\n"
        "print('underline', (fix(face.underline_position) + 32) // 64)\n"
        "print('thickness', max(1, (fix(face.underline_thickness) + 32) // 64))\n"
        "for c in sorted(set(sys.argv[3])):\n"
        "    face.load_char(c)\n"
        "    print('advance', hex(ord(c)), (face.glyph.advance.x + 32) // 64)\n");
    shell("/usr/bin/python3 '" + dir / "metrics.py" + "' '" + font + "' " + std::to_string(pixels)
        + " '" + text + "' >'" + dir / "freetype" + "'");
    std::map<std::string, long> out;
    std::istringstream lines(readFile(dir / "freetype"));
    std::string word, code;
    while (lines >> word) {
        if (word == "advance") {
            long value = 0;
            lines >> code >> value;
            out["advance " + std::string(1, char(std::stol(code, nullptr, 16)))] = value;
        } else {
            lines >> out[word];
        }
    }
    return out;
}

/// The number after the first "name" in the text from at.
long numberAfter(const std::string &text, const std::string &name, std::size_t at = 0)
{
    const std::size_t found = text.find(name, at);
    return found == std::string::npos ? -9999 : std::stol(text.substr(found + name.size()));
}

long bigEndian(const std::string &bytes, std::size_t at)
{
    unsigned long v = 0;
    for (std::size_t k = 0; k < 4; ++k)
        v = v << 8 | static_cast<unsigned char>(bytes.at(at + k));
    return long(std::int32_t(std::uint32_t(v)));
}

/// The dot files of a folder of the extension (".L32"), as paths, in the folder's order.
std::vector<std::string> dotFilesOf(const std::string &folder, const std::string &extension)
{
    std::vector<std::string> files;
    for (const std::string &name : TempDir::entriesOf(folder))
        if (name.size() > extension.size()
            && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            files.push_back(folder + "/" + name);
    return files;
}

/// How each target's own records say a font's line height, ascent, descent and a character's
/// advance, read from what font wrote.
struct TargetMetrics {
    const char *target;
    const char *file;
    long lineHeight, ascent, descent;
    std::map<char, long> advances;
};

TargetMetrics readLvgl(const std::string &c)
{
    TargetMetrics t {"lvgl-font", "font.c", numberAfter(c, ".line_height = "), -1,
        numberAfter(c, ".base_line = "), {}};
    for (const char ch : std::string(kText)) {
        const std::string label = ch == ' ' ? "U+0020" : std::string(1, ch);
        const std::size_t record = c.find("}, /* " + label + " */\n", c.find("glyph_dsc[]"));
        t.advances[ch] = numberAfter(c, ".adv_w = ", c.rfind("{.bitmap_index", record)) / 16;
    }
    return t;
}

TargetMetrics readGfx(const std::string &h)
{
    // GFXfont: {bitmap, glyph, first, last, yAdvance}; each GFXglyph {offset, width, height,
    // xAdvance, xOffset, yOffset} under the character's comment.
    const std::size_t font = h.find("const GFXfont font");
    const std::size_t end = h.find('}', font);
    TargetMetrics t {
        "adafruit-gfxfont", "font.h", std::stol(h.substr(h.rfind(", ", end) + 2)), -1, -1, {}};
    for (const char ch : std::string(kText)) {
        const std::string label = ch == ' ' ? "U+0020" : std::string(1, ch);
        const std::size_t record = h.rfind("{", h.find("}, /* " + label + " */"));
        long fields[4] = {0, 0, 0, 0};
        std::sscanf(h.c_str() + record, "{%ld, %ld, %ld, %ld", &fields[0], &fields[1], &fields[2],
            &fields[3]);
        t.advances[ch] = fields[3];
    }
    return t;
}

TargetMetrics readVlw(const std::string &vlw)
{
    // Six numbers, then seven a glyph: code, height, width, advance, dY, dX, 0.
    TargetMetrics t {
        "tft-espi-vlw", "font.vlw", bigEndian(vlw, 8), bigEndian(vlw, 16), bigEndian(vlw, 20), {}};
    for (long i = 0; i < bigEndian(vlw, 0); ++i) {
        const std::size_t at = 24 + 28 * std::size_t(i);
        t.advances[char(bigEndian(vlw, at))] = bigEndian(vlw, at + 12);
    }
    return t;
}

// DejaVu Sans drawn at 16 pixels into the 32 cell, as a firmware developer asks for a true
// 16-pixel font: every target's own records carry FreeType's advances and lines.
TEST(FontMetrics, EveryTargetCarriesTheFontsAdvancesAndLines)
{
    if (!canRunFreeType())
        GTEST_SKIP() << "needs fonts-dejavu-core and python3-freetype (scripts/install-deps)";
    TempDir dir;
    const Result render = vexaGlyph({"render", kDejaVu, "--size", "32", "--pixel-size", "16",
        "--chars", kText, "--levels", "16", "-o", dir / "set"});
    ASSERT_EQ(render.status, 0) << render.err;
    std::map<std::string, long> ft = freeTypeMetrics(dir, kDejaVu, 16, kText);
    ASSERT_EQ(ft["height"], 19) << "DejaVu's own line at 16 pixels";
    const std::vector<std::string> files = dotFilesOf(dir / "set", ".L32");
    std::vector<TargetMetrics> read;
    for (const char *target : {"lvgl-font", "adafruit-gfxfont", "tft-espi-vlw"}) {
        const std::string out = dir / (std::string(target) + "/font");
        ::mkdir((dir / target).c_str(), 0755);
        const std::string path
            = out + (std::string(target) == "lvgl-font" ? ".c" : std::string(".h"));
        std::vector<std::string> font {"font", "--target", target, "-o",
            std::string(target) == "tft-espi-vlw" ? out + ".vlw" : path};
        font.insert(font.end(), files.begin(), files.end());
        const Result made = vexaGlyph(font);
        ASSERT_EQ(made.status, 0) << target << ": " << made.err;
        const std::string text
            = readFile(std::string(target) == "tft-espi-vlw" ? out + ".vlw" : path);
        read.push_back(std::string(target) == "lvgl-font"   ? readLvgl(text)
                : std::string(target) == "adafruit-gfxfont" ? readGfx(text)
                                                            : readVlw(text));
    }
    // decode puts every glyph back in its cell where it was, the pen's column (1: DejaVu's J
    // reaches left of its pen) and the baseline's row from the first line.
    ASSERT_NE(readFile(dir / "lvgl-font/font.c").find(", origin 1,"), std::string::npos);
    for (const char *back : {"lvgl-font/font.c", "tft-espi-vlw/font.h"}) {
        TempDir out;
        ASSERT_EQ(vexaGlyph({"decode", "-o", out.path(), dir / back}).status, 0) << back;
        for (const std::string &file : files) {
            const std::string name = file.substr(file.rfind('/') + 1);
            EXPECT_EQ(readFile(out / name), readFile(file)) << back << " " << name;
        }
    }
    // LVGL's underline, the font's at this size.
    const std::string lvgl = readFile(dir / "lvgl-font/font.c");
    EXPECT_EQ(numberAfter(lvgl, ".underline_position = "), ft["underline"]);
    EXPECT_EQ(numberAfter(lvgl, ".underline_thickness = "), ft["thickness"]);
    for (const TargetMetrics &t : read) {
        SCOPED_TRACE(t.target);
        EXPECT_EQ(t.lineHeight, ft["height"]);
        if (t.ascent >= 0) {
            EXPECT_EQ(t.ascent, ft["ascent"]);
        }
        if (t.descent >= 0) {
            EXPECT_EQ(t.descent, ft["descent"]);
        }
        for (const auto &[ch, advance] : t.advances)
            EXPECT_EQ(advance, ft["advance " + std::string(1, ch)]) << "'" << ch << "'";
    }

    // BDF, through the X font tools and FreeType reading the PCF back.
    if (shell("command -v bdftopcf >/dev/null") != 0)
        GTEST_SKIP() << "needs xfonts-utils for bdftopcf";
    std::vector<std::string> bdf {"bdf", "-o", dir / "font.bdf"};
    bdf.insert(bdf.end(), files.begin(), files.end());
    ASSERT_EQ(vexaGlyph(bdf).status, 0);
    ASSERT_EQ(shell("bdftopcf -o '" + dir / "font.pcf" + "' '" + dir / "font.bdf" + "'"), 0);
    writeFile(dir / "pcf.py",
        "import freetype, sys\n"
        "face = freetype.Face(sys.argv[1]); face.select_size(0)\n"
        "print('ascent', face.size.ascender // 64); print('descent', -(face.size.descender // "
        "64))\n"
        "for c in sorted(set(sys.argv[2])):\n"
        "    face.load_char(c); print('advance', hex(ord(c)), face.glyph.advance.x // 64)\n");
    ASSERT_EQ(shell("/usr/bin/python3 '" + dir / "pcf.py" + "' '" + dir / "font.pcf" + "' '" + kText
                  + "' >'" + dir / "pcf" + "'"),
        0);
    std::istringstream lines(readFile(dir / "pcf"));
    std::string word, code;
    long value = 0;
    while (lines >> word) {
        if (word == "advance") {
            lines >> code >> value;
            const std::string ch(1, char(std::stol(code, nullptr, 16)));
            EXPECT_EQ(value, ft["advance " + ch]) << "BDF '" << ch << "'";
        } else {
            lines >> value;
            EXPECT_EQ(value, ft[word]) << "BDF " << word;
        }
    }
}

// A CJK font at both cell sizes, with no --baseline: every glyph's LVGL ofs_y (from the baseline
// up to the bottom of its box) and ofs_x (from the pen) are FreeType's, the tight box of the
// coverage FreeType draws at the size render chose.
TEST(FontMetrics, ACjkFontsBoxesSitWhereFreeTypePutsThem)
{
    const std::string ipa = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    if (!exists(ipa) || !canRunFreeType())
        GTEST_SKIP() << "needs fonts-ipafont-gothic and python3-freetype (scripts/install-deps)";
    for (int size : {16, 32}) {
        SCOPED_TRACE(size);
        TempDir dir;
        const Result render = vexaGlyph({"render", ipa, "--size", std::to_string(size), "--chars",
            "U+4E00-U+4E31", "--levels", "256", "-o", dir / "set"});
        ASSERT_EQ(render.status, 0) << render.err;
        std::vector<std::string> font {
            "font", "--target", "lvgl-font", "--bpp", "8", "-o", dir / "font.c"};
        for (const std::string &name : TempDir::entriesOf(dir / "set"))
            if (name.rfind(".L", name.size() - 4) == name.size() - 4)
                font.push_back(dir / ("set/" + name));
        ASSERT_EQ(vexaGlyph(font).status, 0);
        const std::string c = readFile(dir / "font.c");
        // The pixel size render chose, from its metrics' comment.
        const std::string comment = readFile(dir / "set/font.metrics");
        const int pixels = int(numberAfter(comment, " at "));
        writeFile(dir / "boxes.py",
            "import freetype, sys\n"
            "face = freetype.Face(sys.argv[1]); face.set_pixel_sizes(0, int(sys.argv[2]))\n"
            "for code in range(0x4E00, 0x4E32):\n"
            "    if not face.get_char_index(code): continue\n"
            "    face.load_char(chr(code), freetype.FT_LOAD_RENDER)\n"
            "    g = face.glyph; b = g.bitmap\n"
            "    ys = [y for y in range(b.rows) if any(b.buffer[y * b.pitch + x] for x in "
            "range(b.width))]\n"
            "    xs = [x for x in range(b.width) if any(b.buffer[y * b.pitch + x] for y in "
            "range(b.rows))]\n"
            "    print('%X' % code, g.bitmap_left + xs[0], g.bitmap_top - ys[-1] - 1)\n");
        ASSERT_EQ(shell("/usr/bin/python3 '" + dir / "boxes.py" + "' '" + ipa + "' "
                      + std::to_string(pixels) + " >'" + dir / "boxes" + "'"),
            0);
        std::istringstream boxes(readFile(dir / "boxes"));
        std::string code;
        long left = 0, bottom = 0;
        int glyphs = 0;
        while (boxes >> code >> left >> bottom) {
            const std::size_t label = c.find("}, /* U+" + code + " */");
            ASSERT_NE(label, std::string::npos) << code;
            const std::size_t record = c.rfind("{.bitmap_index", label);
            EXPECT_EQ(numberAfter(c, ".ofs_y = ", record), bottom) << "U+" << code;
            EXPECT_EQ(numberAfter(c, ".ofs_x = ", record), left) << "U+" << code;
            ++glyphs;
        }
        EXPECT_EQ(glyphs, numberAfter(c, "/* ")) << "every glyph of the font";
    }
}

// A sheet of text in a rendered font moves its pen by the font's own advances: where FreeType's
// end, without the kerning.
TEST(FontMetrics, TheSheetLaysTextOutAsTheFontsRecordsSay)
{
    if (!canRunFreeType())
        GTEST_SKIP() << "needs fonts-dejavu-core and python3-freetype (scripts/install-deps)";
    TempDir dir;
    ASSERT_EQ(vexaGlyph({"render", kDejaVu, "--size", "32", "--pixel-size", "16", "--chars", kText,
                            "--levels", "16", "-o", dir / "set"})
                  .status,
        0);
    const std::vector<std::string> files = dotFilesOf(dir / "set", ".L32");
    // Without the kerning, which the LVGL font's own layout test holds against HarfBuzz's.
    std::vector<std::string> sheet {
        "sheet", "--text", kText, "--kerning", "none", "--scale", "1", "-o", dir / "t.png"};
    sheet.insert(sheet.end(), files.begin(), files.end());
    ASSERT_EQ(vexaGlyph(sheet).status, 0);
    ASSERT_EQ(shell("convert '" + dir / "t.png" + "' -format '%w' info: >'" + dir / "w" + "'"), 0);
    const std::map<std::string, long> ft = freeTypeMetrics(dir, kDejaVu, 16, kText);
    long width = 0;
    for (const char ch : std::string(kText))
        width += ft.at("advance " + std::string(1, ch));
    EXPECT_EQ(readFile(dir / "w"), std::to_string(width)) << "the pen ends where FreeType's does";
}

// The font's kerning in the font header: NAME_kerning gives every pair of font.metrics, and 0
// for any other, compiled for the host in C and C++ and for an AVR with the tables in program
// memory; a GFX font, whose library has no kerning, says how many pairs it leaves out; --kerning
// none writes none.
TEST(FontMetrics, TheFontHeaderKernsEveryPairOfTheMetrics)
{
    if (!exists(kDejaVu))
        GTEST_SKIP() << "needs fonts-dejavu-core (scripts/install-deps)";
    TempDir dir;
    ASSERT_EQ(vexaGlyph({"render", kDejaVu, "--size", "32", "--pixel-size", "16", "--chars", kText,
                            "-o", dir / "set"})
                  .status,
        0);
    const std::vector<std::string> files = dotFilesOf(dir / "set", ".L32");
    // The pairs as font.metrics names them, and the calls that read them back.
    std::istringstream lines(readFile(dir / "set/font.metrics"));
    std::string line, calls, expected;
    int pairs = 0;
    const auto codeOf = [](const std::string &name) {
        return name.rfind("U+", 0) == 0 ? std::stoul(name.substr(2), nullptr, 16)
                                        : (unsigned long)(unsigned char)name[0];
    };
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key, left, right;
        int value = 0;
        if (!(words >> key >> left >> right >> value) || key != "kern")
            continue;
        calls += "    printf(\"%d\\n\", font_kerning(" + std::to_string(codeOf(left)) + ", "
            + std::to_string(codeOf(right)) + "));\n";
        expected += std::to_string(value) + "\n";
        ++pairs;
    }
    ASSERT_GE(pairs, 5);
    calls += "    printf(\"%d\\n\", font_kerning('A', 'A'));\n";
    expected += "0\n";
    writeFile(dir / "kern.c",
        "#include \"font.h\"\n#include <stdio.h>\nint main(void)\n{\n" + calls
            + "    return 0;\n}\n");
    for (const char *progmem : {"", "--progmem"}) {
        std::vector<std::string> font {"font", "--force", "--format", "mono", "-o", dir / "font.h"};
        if (*progmem)
            font.push_back(progmem);
        font.insert(font.end(), files.begin(), files.end());
        ASSERT_EQ(vexaGlyph(font).status, 0);
        for (const char *compiler : {"cc -std=c99 -pedantic", "c++ -std=c++17 -x c++ -pedantic"}) {
            ASSERT_EQ(shell("cd '" + dir.path() + "' && " + compiler
                          + " -Wall -Wextra -Werror -o kern kern.c 2>log && ./kern >out"),
                0)
                << compiler << " " << progmem << "\n"
                << readFile(dir / "log");
            EXPECT_EQ(readFile(dir / "out"), expected) << compiler << " " << progmem;
        }
    }
    EXPECT_EQ(shell("cd '" + dir.path()
                  + "' && avr-gcc -mmcu=atmega328p -Os -std=c99 -Wall -Werror -c kern.c -o kern.o"),
        0);
    std::vector<std::string> gfx {"font", "--target", "adafruit-gfxfont", "-o", dir / "gfx.h"};
    gfx.insert(gfx.end(), files.begin(), files.end());
    const Result left = vexaGlyph(gfx);
    EXPECT_EQ(left.status, 0);
    EXPECT_NE(left.err.find(
                  std::to_string(pairs) + " kerned pairs are left out: a GFXfont has no kerning"),
        std::string::npos)
        << left.err;
    // Frames of the same glyphs are cells, whatever font they came from: their header says
    // nothing of its metrics.
    std::vector<std::string> frames {"frames", "--format", "mono", "-o", dir / "walk.h"};
    frames.insert(frames.end(), files.begin(), files.begin() + 3);
    ASSERT_EQ(vexaGlyph(frames).status, 0);
    const std::string walk = readFile(dir / "walk.h");
    EXPECT_EQ(walk.substr(0, walk.find('\n')).find("baseline"), std::string::npos);
    // and a font.metrics they do not read cannot stop them
    const std::string kept = readFile(dir / "set/font.metrics");
    writeFile(dir / "set/font.metrics", "not metrics\n");
    EXPECT_EQ(vexaGlyph(frames).status, 0);
    writeFile(dir / "set/font.metrics", kept);
    std::vector<std::string> none {
        "font", "--force", "--kerning", "none", "--format", "mono", "-o", dir / "font.h"};
    none.insert(none.end(), files.begin(), files.end());
    ASSERT_EQ(vexaGlyph(none).status, 0);
    EXPECT_EQ(readFile(dir / "font.h").find("font_kerning"), std::string::npos);
}

// A set taller than its cell is said as the set's, with the size that would fit, which does;
// --clip says what it cut, on the baseline that cuts the fewest dots.
TEST(FontMetrics, ASetTallerThanItsCellIsSaidAndClipSaysWhatItCuts)
{
    if (!exists(kDejaVu))
        GTEST_SKIP() << "needs fonts-dejavu-core (scripts/install-deps)";
    TempDir dir;
    const std::vector<std::string> tall {"render", kDejaVu, "--size", "16", "--pixel-size", "16",
        "--chars", "$gj\xC3\x89", "-o", dir / "set"};
    const Result refused = vexaGlyph(tall);
    EXPECT_EQ(refused.status, 1);
    const std::string said = "the set's ink is 18 rows high (15 above the baseline, 3 below it at "
                             "16 pixels), more than the 16 rows of the cell; --pixel-size ";
    const std::size_t at = refused.err.find(said);
    ASSERT_NE(at, std::string::npos) << refused.err;
    const std::string fits = refused.err.substr(
        at + said.size(), refused.err.find(' ', at + said.size()) - at - said.size());
    std::vector<std::string> smaller = tall;
    smaller[5] = fits;
    EXPECT_EQ(vexaGlyph(smaller).status, 0) << "--pixel-size " << fits << " fits";
    std::vector<std::string> clip = tall;
    clip.push_back("--clip");
    const Result cut = vexaGlyph(clip);
    EXPECT_EQ(cut.status, 0) << cut.err;
    // The fewest dots cut: a few of the É's accent, rather than the descenders of g, j and $.
    EXPECT_NE(cut.err.find("--clip cut dots of glyphs that do not fit the cell on baseline row 12: "
                           "U+00C9 "),
        std::string::npos)
        << cut.err;
}

// The README's drawing loop for a proportional font header, compiled as it stands there (its
// text made a kerned one): what it draws, box by box at the pen, is the sheet's, dot for dot.
TEST(FontMetrics, TheReadmesDrawingLoopDrawsWhatTheSheetShows)
{
    if (!exists(kDejaVu))
        GTEST_SKIP() << "needs fonts-dejavu-core (scripts/install-deps)";
    const std::string readme = readFile(std::string(VEXA_TEST_DATA) + "/../../README.md");
    // The loop of the proportional header, which draws each box at its bearing from the pen.
    const std::string head = "    #include \"font.h\"\n    for (const char *p = \"HELLO\"";
    std::size_t start = readme.find(head);
    while (start != std::string::npos
        && readme.substr(start, readme.find("\n\n", start) - start).find("font_bearings")
            == std::string::npos)
        start = readme.find(head, start + 1);
    ASSERT_NE(start, std::string::npos) << "the README's loop";
    std::string loop = readme.substr(start, readme.find("\n\n", start) - start);
    loop.replace(loop.find("\"HELLO\""), 7, "\"AVATAR To.\"");
    std::string body;
    std::istringstream lines(loop);
    for (std::string line; std::getline(lines, line);)
        if (line.find("#include") == std::string::npos)
            body += line.substr(std::min<std::size_t>(4, line.size())) + "\n";
    TempDir dir;
    ASSERT_EQ(vexaGlyph({"render", kDejaVu, "--size", "32", "--pixel-size", "16", "--chars",
                            "AVRT To.", "-o", dir / "set"})
                  .status,
        0);
    std::vector<std::string> font {
        "font", "--format", "mono", "--proportional", "-o", dir / "font.h"},
        sheet {"sheet", "--text", "AVATAR To.", "--scale", "1", "-o", dir / "line.png"};
    for (const std::string &file : dotFilesOf(dir / "set", ".L32")) {
        font.push_back(file);
        sheet.push_back(file);
    }
    ASSERT_EQ(vexaGlyph(font).status, 0);
    ASSERT_EQ(vexaGlyph(sheet).status, 0);
    ASSERT_NE(readFile(dir / "font.h").find("font_kerning"), std::string::npos);
    writeFile(dir / "draw.c",
        "#include \"font.h\"\n#include <stdio.h>\n"
        "static unsigned char fb[32][400];\n"
        "static uint32_t next_character(const char **p) { return (unsigned char)*(*p)++; }\n"
        "static uint32_t peek_character(const char *p) { return (unsigned char)*p; }\n"
        "static void lcd_bits(int x0, int y0, const uint8_t *bits, int w, int h) {\n"
        "    int k;\n"
        "    for (k = 0; k < w * h; k++)\n"
        "        if (bits[k / 8] >> (7 - k % 8) & 1) fb[y0 + k / w][x0 + k % w] = 1;\n}\n"
        "int main(void) {\n    int x = 0, y = 0, r, c;\n"
            + body
            + "    printf(\"%d\\n\", x);\n"
              "    for (r = 0; r < 32; r++) { for (c = 0; c < x; c++) putchar(fb[r][c] ? '#' : "
              "'.'); "
              "putchar('\\n'); }\n    return 0;\n}\n");
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -Wall -Wextra -Werror -o draw draw.c 2>log && ./draw >fb"),
        0)
        << readFile(dir / "log") << "\n"
        << body;
    const QImage picture(QString::fromStdString(dir / "line.png"));
    ASSERT_FALSE(picture.isNull());
    std::string expected = std::to_string(picture.width()) + "\n";
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            expected += (picture.pixel(x, y) & 0xFFFFFF) ? '#' : '.';
        expected += '\n';
    }
    EXPECT_EQ(readFile(dir / "fb"), expected);
}

// A bitmap font's metrics come from its own records (FONT_ASCENT, FONT_DESCENT, DWIDTH, through
// FreeType): Terminus drawn, written as BDF, and that BDF drawn again gives the same glyphs and
// the same font.metrics, line for line.
TEST(FontMetrics, ABdfFontsMetricsComeBackFromItsRecords)
{
    const std::string terminus = "/usr/share/fonts/X11/misc/ter-u16b_iso-8859-1.pcf.gz";
    if (!exists(terminus))
        GTEST_SKIP() << "needs xfonts-terminus (scripts/install-deps)";
    TempDir dir;
    ASSERT_EQ(
        vexaGlyph({"render", terminus, "--size", "16", "--chars", "0x20-0x7E", "-o", dir / "set"})
            .status,
        0);
    const std::string metrics = readFile(dir / "set/font.metrics");
    EXPECT_NE(
        metrics.find("\nascent 12\ndescent 4\nline-height 16\nbaseline 12\n"), std::string::npos)
        << metrics;
    std::vector<std::string> bdf {"bdf", "-o", dir / "terminus.bdf"};
    for (const std::string &file : dotFilesOf(dir / "set", ".L16"))
        bdf.push_back(file);
    ASSERT_EQ(vexaGlyph(bdf).status, 0);
    const std::string text = readFile(dir / "terminus.bdf");
    EXPECT_NE(text.find("FONT_ASCENT 12\nFONT_DESCENT 4\n"), std::string::npos);
    ASSERT_EQ(vexaGlyph({"render", dir / "terminus.bdf", "--size", "16", "--chars", "0x20-0x7E",
                            "-o", dir / "again"})
                  .status,
        0);
    const auto lines = [](std::string m) { return m.substr(m.find("\nascent")); };
    EXPECT_EQ(lines(readFile(dir / "again/font.metrics")), lines(metrics));
    for (const std::string &name : TempDir::entriesOf(dir / "set")) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".L16") == 0) {
            EXPECT_EQ(readFile(dir / ("again/" + name)), readFile(dir / ("set/" + name))) << name;
        }
    }
}

// The characters a firmware's strings use: C string literals with escapes and UTF-8 as a
// compiler reads them (those of preprocessor lines and comments left out), gettext strings and
// plain text; check fails naming each one the set lacks and where it is used.
TEST(CharactersFrom, TheStringsOfSourcesCataloguesAndTextAreTakenAndChecked)
{
    if (!exists(kDejaVu))
        GTEST_SKIP() << "needs fonts-dejavu-core (scripts/install-deps)";
    TempDir dir;
    writeFile(dir / "ui.c",
        "#include \"ignored.h\"\n"
        "static const char *hello = \"Hi\\u00e9 \"\n    \"\\xC3\\xA4!\";\n"
        "/* \"Qq\" is a comment */\n"
        "const char *price = u8\"\xE2\x82\xAC 5\";\n");
    writeFile(dir / "de.po", "# comment \"Zz\"\nmsgid \"Save\"\nmsgstr \"\"\n\"Sp\\x65ichern\"\n");
    writeFile(dir / "notes.txt", "ok\n");
    const Result render
        = vexaGlyph({"render", kDejaVu, "--size", "16", "--chars-from", dir / "ui.c",
            "--chars-from", dir / "de.po", "--chars-from", dir / "notes.txt", "-o", dir / "set"});
    ASSERT_EQ(render.status, 0) << render.err;
    std::string names;
    for (const std::string &name : TempDir::entriesOf(dir / "set"))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".L16") == 0)
            names += name.substr(0, name.size() - 4) + " ";
    EXPECT_EQ(names, "! 5 H S U+0020 U+00E4 U+00E9 U+20AC a c e h i k n o p r v ");
    // The set without é, ä and the euro sign: check names each, and its line.
    const Result checked = vexaGlyph({"check", "--chars-from", dir / "ui.c", dir / "set/H.L16",
        dir / "set/i.L16", dir / "set/U+0020.L16", dir / "set/!.L16", dir / "set/5.L16"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.err,
        "vexa-glyph: " + dir / "ui.c"
            + ":2: \xC3\xA9 (U+00E9) has no glyph in the set\n"
              "vexa-glyph: "
            + dir / "ui.c"
            + ":3: \xC3\xA4 (U+00E4) has no glyph in the set\n"
              "vexa-glyph: "
            + dir / "ui.c" + ":5: \xE2\x82\xAC (U+20AC) has no glyph in the set\n");
    // A string C does not read is an error naming its line.
    writeFile(dir / "bad.c", "const char *s =\n  \"\\q\";\n");
    const Result bad = vexaGlyph({"check", "--chars-from", dir / "bad.c", dir / "set/H.L16"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("bad.c: line 2: "), std::string::npos) << bad.err;
}

} // namespace
} // namespace vexa
