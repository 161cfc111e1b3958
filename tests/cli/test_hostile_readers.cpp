// decode over files made to hurt it: boxes outside the cell or past what an int holds, levels
// that the form cannot have, fonts of many glyphs that claim little each, dot files the user
// drew since, and pictures whose paths are taken. Nothing may be written outside the cell or the
// folder, memory follows the input, and a refused run writes nothing.
#include "support/processes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {
namespace {

using namespace test;

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

void replaceOnce(std::string &text, const std::string &from, const std::string &to)
{
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

/// A proportional font of A (a full box) and B (an empty one) in the format, as font writes it.
std::string proportionalHeader(const TempDir &dir, const char *format)
{
    writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
    writeFile(dir / "B.L16", readFile(dataPath("abc.L16")));
    const Result made = vexaGlyph({"font", "--proportional", "--format", format, "-o", dir / "p.h",
        dir / "A.L16", dir / "B.L16"});
    EXPECT_EQ(made.status, 0) << made.err;
    ::unlink((dir / "A.L16").c_str());
    ::unlink((dir / "B.L16").c_str());
    return readFile(dir / "p.h");
}

TEST(HostileReaders, AProportionalBoxOutsideItsCellIsRefusedWithNothingWritten)
{
    struct Case {
        const char *array; ///< the metric changed, for the first glyph (A's full box)
        const char *value;
    };
    const Case cases[] = {
        {"lefts", "-1"}, {"lefts", "-3000000"}, {"tops", "-1"},
        {"lefts", "2147483647"}, // left + width past INT_MAX
        {"tops", "2147483647"}, {"widths", "4294967295"}, {"heights", "-16"},
        {"lefts", "0x01"}, // one dot too far right
    };
    for (const char *format : {"mono", "rgb565", "rgb888"})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(format) + " " + c.array + " " + c.value);
            TempDir dir;
            std::string header = proportionalHeader(dir, format);
            const std::string array = std::string("p_") + c.array + "[2] = {\n    ";
            const std::size_t at = header.find(array);
            ASSERT_NE(at, std::string::npos);
            const std::size_t first = at + array.size();
            header.replace(first, header.find(',', first) - first, c.value);
            writeFile(dir / "p.h", header);
            const Result run = vexaGlyph({"decode", dir / "p.h"});
            EXPECT_EQ(run.status, 1) << run.err;
            EXPECT_TRUE(contains(run.err, "does not lie")) << run.err;
            EXPECT_EQ(dir.entries(), std::vector<std::string> {"p.h"});
        }
}

TEST(HostileReaders, GfxAndLvglBoxesAndLevelsAreCheckedBeforeUse)
{
    TempDir dir;
    writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
    writeFile(dir / "B.L16", readFile(dataPath("abc.L16")));
    ASSERT_EQ(vexaGlyph({"font", "--target", "lvgl-font", "-o", dir / "l.c", dir / "A.L16",
                            dir / "B.L16"})
                  .status,
        0);
    ASSERT_EQ(vexaGlyph({"font", "--target", "adafruit-gfxfont", "-o", dir / "g.h", dir / "A.L16",
                            dir / "B.L16"})
                  .status,
        0);
    ::unlink((dir / "A.L16").c_str());
    ::unlink((dir / "B.L16").c_str());
    const std::string lvgl = readFile(dir / "l.c"), gfx = readFile(dir / "g.h");
    struct Case {
        const char *file;
        std::string from, to, says;
    };
    const Case cases[] = {
        // a level of 0 bits, which used to be widened forever, and the other forms named there
        {"l.c", " in alpha4,", " in indexed,", "no level format of an LVGL font"},
        {"l.c", " in alpha4,", " in rgb565,", "no level format of an LVGL font"},
        {"l.c", " in alpha4,", " in rgb888,", "no level format of an LVGL font"},
        {"l.c", ".ofs_x = 0, .ofs_y = 0}, /* A", ".ofs_x = -1, .ofs_y = 0}, /* A", "does not lie"},
        {"l.c", ".ofs_x = 0, .ofs_y = 0}, /* A", ".ofs_x = 0, .ofs_y = -9223372036854775807}, /* A",
            "does not lie"},
        {"l.c", "{.bitmap_index = 0, .adv_w = 256",
            "{.bitmap_index = 9223372036854775807, .adv_w = 256", "does not lie"},
        {"l.c", ".base_line = ", ".base_line = 2147483647 + ", "base line"},
        {"l.c", ".range_start = 65,", ".range_start = 1114111,", "past U+10FFFF"},
        {"g.h", "#define g_BASELINE", "#define g_BASELINE 2147483647 //", "not a row"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        std::string text = c.file == std::string("l.c") ? lvgl : gfx;
        replaceOnce(text, c.from, c.to);
        TempDir out;
        writeFile(out / c.file, text);
        const Result run = vexaGlyph({"decode", out / c.file}, {"timeout", "20"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_TRUE(contains(run.err, c.says)) << run.err;
        EXPECT_EQ(out.entries(), std::vector<std::string> {c.file});
    }
}

/// Python writes the large fixtures, so that this process holds none of them: the peak of a
/// child counts what the parent held when it started it.
void writeWithPython(const std::string &program, const std::string &path)
{
    const std::string command = "python3 -c '" + program + "' '" + path + "'";
    ASSERT_EQ(shell(command), 0) << command;
}

TEST(HostileReaders, MemoryFollowsTheFileNotItsGlyphCount)
{
    TempDir dir;
    // 200,000 LVGL glyph descriptors that each claim nothing, in 600 KB: past the most one file
    // may make, refused with nothing written; held a grid a glyph, they took 1.87 GB. (A run
    // that reads nothing peaks near 3 MB.)
    writeWithPython(
        "import sys\n"
        "n = 200000\n"
        "t = \"/* %d glyphs of 16x16 in alpha4, as an LVGL font, made by vexa-glyph */\\n\" % n\n"
        "t += \"static const uint8_t m_glyph_bitmap[] = {\\n    0x00\\n};\\n\"\n"
        "t += \"static const lv_font_fmt_txt_glyph_dsc_t m_glyph_dsc[] = {\\n\" + \"{},\" * (n + "
        "1) + \"\\n};\\n\"\n"
        "t += \"static const lv_font_fmt_txt_cmap_t m_cmaps[] = {\\n    {.range_start = 65536, \"\n"
        "t += \".range_length = %d, .glyph_id_start = 1, .unicode_list = NULL}\\n};\\n\" % n\n"
        "t += \"\\nconst lv_font_t m = {\\n    .base_line = 0,\\n};\\n\"\n"
        "open(sys.argv[1], \"w\").write(t)\n",
        dir / "many.c");
    Result run = vexaGlyph({"decode", dir / "many.c"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "more than 131072 glyphs, the most one file may make"))
        << run.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string> {"many.c"});
    EXPECT_LT(run.peakKilobytes, (kSanitized ? 500 : 16) * 1024);

    // 100,000 smooth font glyphs of no pixels in 2.8 MB, read to the last one, whose box is
    // refused
    ::unlink((dir / "many.c").c_str());
    writeWithPython("import struct, sys\n"
                    "n = 100000\n"
                    "b = struct.pack(\">6i\", n, 11, 16, 0, 14, 2)\n"
                    "b += b\"\".join(struct.pack(\">7i\", 0x20000 + i, int(i + 1 == n), 40, 8, 0, "
                    "0, 0) for i in range(n))\n"
                    "open(sys.argv[1], \"wb\").write(b + b\"\\xff\" * 40)\n",
        dir / "many.vlw");
    run = vexaGlyph({"decode", dir / "many.vlw"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "does not lie in a 16x16 cell")) << run.err;
    EXPECT_EQ(dir.entries(), std::vector<std::string> {"many.vlw"});
    EXPECT_LT(run.peakKilobytes, (kSanitized ? 500 : 16) * 1024) << "954 MB when held whole";
}

TEST(HostileReaders, ASmoothFontOfAnySizeFitsTheCellItIsGiven)
{
    TempDir dir;
    writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
    ASSERT_EQ(
        vexaGlyph({"font", "--target", "tft-espi-vlw", "-o", dir / "f.vlw", dir / "A.L16"}).status,
        0);
    TempDir as16, into16, into32;
    Result run = vexaGlyph({"decode", "-o", as16.path(), dir / "f.vlw"});
    ASSERT_EQ(run.status, 0) << run.err;
    std::string vlw = readFile(dir / "f.vlw");
    vlw[11] = 12; // the font's size, big-endian at 8
    writeFile(dir / "f.vlw", vlw);
    run = vexaGlyph({"decode", "-o", into16.path(), dir / "f.vlw"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(into16 / "A.L16"), readFile(as16 / "A.L16"));
    run = vexaGlyph({"decode", "--size", "32", "-o", into32.path(), dir / "f.vlw"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(into32.entries(), std::vector<std::string> {"A.L32"});
    // --size alone is for smooth fonts
    run = vexaGlyph({"decode", "--size", "32", dir / "A.L16"});
    EXPECT_EQ(run.status, 2);
}

TEST(HostileReaders, DecodeKeepsWhatTheUserDrewAndChecksEveryPictureFirst)
{
    TempDir dir;
    writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
    ASSERT_EQ(vexaGlyph({"export", "--format", "rgb888", dir / "A.L16"}).status, 0);
    // the same dots: taken, as current
    Result run = vexaGlyph({"decode", dir / "A.h"});
    EXPECT_EQ(run.status, 0) << run.err;
    // drawn since: kept, unless --force
    const std::string drawn = readFile(dataPath("abc.L16"));
    writeFile(dir / "A.L16", drawn);
    run = vexaGlyph({"decode", dir / "A.h"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err,
        "A.L16\" holds other dots than decode would write there; give "
        "--force to replace it"))
        << run.err;
    EXPECT_EQ(readFile(dir / "A.L16"), drawn);
    run = vexaGlyph({"decode", "--force", dir / "A.h"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "A.L16"), readFile(dataPath("A1.L16")));

    // a picture's path taken by a link, a FIFO or a folder: found before any dot file is written
    for (const char *taken : {"link", "fifo", "folder"}) {
        SCOPED_TRACE(taken);
        TempDir out;
        const std::string png = out / "A.png";
        if (taken == std::string("link"))
            ASSERT_EQ(::symlink("/tmp/vexa-elsewhere.png", png.c_str()), 0);
        else if (taken == std::string("fifo"))
            ASSERT_EQ(::mkfifo(png.c_str(), 0600), 0);
        else
            ASSERT_EQ(::mkdir(png.c_str(), 0700), 0);
        run = vexaGlyph({"decode", "--png", "-o", out.path(), dir / "A.h"}, {"timeout", "20"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(out.entries(), std::vector<std::string> {"A.png"});
        EXPECT_FALSE(exists("/tmp/vexa-elsewhere.png"));
    }
}

TEST(HostileReaders, ASmoothFontsHeaderIsCheckedWithItsFontBeforeEither)
{
    struct Case {
        const char *at; ///< what stands at x.h
        const char *says;
    };
    const Case cases[] = {
        {"hard link to the input", "it is the file to read"},
        {"hard link to x.vlw", "are one file"},
        {"symbolic link", "it is a symbolic link"},
        {"folder", "Is a directory"},
        {"fifo", "not a regular file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.at);
        TempDir dir;
        writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
        const std::string at = c.at, h = dir / "x.h";
        int made = 0;
        if (at == "hard link to the input") {
            made = ::link((dir / "A.L16").c_str(), h.c_str());
        } else if (at == "hard link to x.vlw") {
            writeFile(dir / "x.vlw", "");
            made = ::link((dir / "x.vlw").c_str(), h.c_str());
        } else if (at == "symbolic link") {
            made = ::symlink("elsewhere.h", h.c_str());
        } else if (at == "folder") {
            made = ::mkdir(h.c_str(), 0700);
        } else {
            made = ::mkfifo(h.c_str(), 0600);
        }
        ASSERT_EQ(made, 0);
        const std::vector<std::string> before = dir.entries();
        const Result run
            = vexaGlyph({"font", "--target", "tft-espi-vlw", "-o", dir / "x.vlw", dir / "A.L16"},
                {"timeout", "20"});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(contains(run.err, c.says)) << run.err;
        EXPECT_EQ(dir.entries(), before);
        EXPECT_EQ(readFile(dir / "A.L16"), readFile(dataPath("A1.L16")));
        if (at == "hard link to x.vlw") {
            EXPECT_EQ(readFile(dir / "x.vlw"), "");
        }
    }
}

TEST(HostileReaders, AReadOnlySmoothFontHeaderStopsTheRunBeforeTheFont)
{
    // As the ordinary user, whom permissions hold (root would write it all the same): x.h is
    // theirs but read-only, in a folder of theirs.
    SharedDir dir;
    writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
    ::chmod((dir / "A.L16").c_str(), 0644);
    const std::string header
        = "/* 1 glyphs of 16x16 in alpha8, as a TFT_eSPI smooth font, made by vexa-glyph */\n";
    writeFile(dir / "x.h", header);
    ::chmod((dir / "x.h").c_str(), 0444);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown((dir / "x.h").c_str(), testUserId(), testGroupId()), 0);
    }
    const Result run
        = vexaGlyph({"font", "--target", "tft-espi-vlw", "-o", dir / "x.vlw", dir / "A.L16"},
            asUser(), "", glyphTheUserCanRun());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "Permission denied")) << run.err;
    EXPECT_FALSE(exists(dir / "x.vlw"));
    EXPECT_EQ(readFile(dir / "x.h"), header);
}

TEST(HostileReaders, TheNulCharacterIsAFileOfItsOwnName)
{
    const char terminus[] = "/usr/share/fonts/X11/misc/ter-u16n_iso-8859-1.pcf.gz";
    if (!exists(terminus))
        GTEST_SKIP() << "needs xfonts-terminus";
    TempDir dir;
    Result run = vexaGlyph(
        {"render", terminus, "--size", "16", "--chars", "U+0000-U+0001", "-o", dir / "r"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TempDir::entriesOf(dir / "r"),
        (std::vector<std::string> {
            "U+0000.C16", "U+0000.L16", "U+0001.C16", "U+0001.L16", "font.metrics"}));
    run = vexaGlyph({"font", "--format", "mono", "-o", dir / "f.h", dir / "r/U+0000.L16",
        dir / "r/U+0001.L16"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(contains(readFile(dir / "f.h"), "#define f_FIRST 0x0000\n"));
    run = vexaGlyph({"decode", "-o", dir / "d", dir / "f.h"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        TempDir::entriesOf(dir / "d"), (std::vector<std::string> {"U+0000.L16", "U+0001.L16"}));
}

} // namespace
} // namespace vexa
