// What a run replaces only when told to (--force): a header, C file or X bitmap that the user
// made, and one that another form, target or set of options wrote, as its first line says; the
// same export again, or a set that only gained glyphs, goes through.
#include "support/processes.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace vexa {
namespace {

using namespace test;

// Runs the vexa-glyph command in temporary folders and judges it by exit status, error text and
// the bytes left on disk. The refusal checks share one path: put a file in place, keep its bytes,
// run a command that would write over it, then expect status 1 and the same bytes. The first two
// tests go on to repeat the refused command with --force and expect the bytes to change. The last
// test turns to decode, comparing the dot file it writes with the one the header was exported
// from.
bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

// Takes args by value, so the caller's list stays as it was and can be run again or given --force
// later. The file goes last, after every option.
std::vector<std::string> with(std::vector<std::string> args, const std::string &file)
{
    args.push_back(file);
    return args;
}

TEST(OutputGuard, AnExportOfAnotherTargetOrOptionKeepsTheHeader)
{
    struct Case {
        std::vector<std::string> first, then;
    };
    // From the third row on, both runs keep the same --format, so only an added or changed option
    // tells them apart. A new row needs a second export whose header differs in bytes, or the
    // final check after --force fails.
    const Case cases[] = {
        {{"--format", "rgb565"}, {"--target", "lvgl-rgb565"}},
        {{"--target", "adafruit-gfx-rgb"}, {"--target", "tft-espi"}},
        {{"--format", "rgb565"}, {"--format", "rgb565", "--progmem"}},
        {{"--format", "rgb565"}, {"--format", "rgb565", "--source"}},
        {{"--format", "rgb565"},
            {"--format", "rgb565", "--attribute", "__attribute__((aligned(4)))"}},
        {{"--format", "rgb565"}, {"--format", "rgb565", "--dither", "ordered"}},
        {{"--format", "rgb332"}, {"--format", "rgb332", "--round"}},
        {{"--format", "gray4", "--dither", "ordered"},
            {"--format", "gray4", "--dither", "floyd-steinberg"}},
        {{"--format", "alpha4"}, {"--format", "alpha4", "--color", "#FF8000"}},
        {{"--format", "mono"}, {"--format", "mono", "--background", "#FFFFFF"}},
        {{"--format", "mask"}, {"--format", "mask", "--key", "#FF0000"}},
        {{"--format", "argb8888"}, {"--format", "argb8888", "--unblend"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.then.back());
        TempDir dir;
        writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
        std::vector<std::string> first {"export"}, then {"export"};
        first.insert(first.end(), c.first.begin(), c.first.end());
        then.insert(then.end(), c.then.begin(), c.then.end());
        ASSERT_EQ(vexaGlyph(with(first, dir / "A.L16")).status, 0);
        // Read before the repeat, so the comparison after the refusal also proves that the same
        // export again left the same bytes.
        const std::string header = readFile(dir / "A.h");
        EXPECT_EQ(vexaGlyph(with(first, dir / "A.L16")).status, 0) << "the same export again";
        const Result run = vexaGlyph(with(then, dir / "A.L16"));
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(contains(run.err, "it holds what another export wrote")) << run.err;
        EXPECT_EQ(readFile(dir / "A.h"), header);
        // Matters for the --source row: no A.c stood in the way there, so its absence shows that
        // the refused header stopped the whole run.
        EXPECT_FALSE(exists(dir / "A.c"));
        then.push_back("--force");
        EXPECT_EQ(vexaGlyph(with(then, dir / "A.L16")).status, 0);
        EXPECT_NE(readFile(dir / "A.h"), header);
    }
}

TEST(OutputGuard, WhatTheUserMadeIsReplacedOnlyWhenAsked)
{
    struct Case {
        std::vector<std::string> args;
        const char *output; ///< the file the user made
    };
    // A leading "@" becomes the test's folder, so "@mine.h" is passed as mine.h inside it; rows
    // without one write beside A.L16. In the tft-espi-vlw row, -o names mine.vlw but the file in
    // the way is mine.h, the run's other output.
    const Case cases[] = {
        {{"export", "--format", "rgb565"}, "A.h"},
        {{"export", "--format", "rgb565", "--source"}, "A.c"},
        {{"export", "--format", "xbm"}, "A.xbm"},
        {{"font", "--format", "mono", "-o", "@mine.h"}, "mine.h"},
        {{"font", "--target", "lvgl-font", "-o", "@mine.c"}, "mine.c"},
        {{"font", "--target", "tft-espi-vlw", "-o", "@mine.vlw"}, "mine.h"},
        {{"icons", "--format", "mono", "-o", "@mine.h"}, "mine.h"},
        {{"frames", "--format", "mono", "-o", "@mine.h"}, "mine.h"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output);
        TempDir dir;
        writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
        // The std::string makes this compare text, not pointers. The X bitmap case gets content in
        // the form of a real bitmap, so being the right kind of file must not be enough to allow
        // replacing it.
        const std::string own = c.output == std::string("A.xbm")
            ? "#define A_width 16\n#define A_height 16\nstatic char A_bits[] = {\n  0x00 };\n"
            : "/* my own font */\nconst int mine = 1;\n";
        writeFile(dir / c.output, own);
        std::vector<std::string> args;
        for (const std::string &arg : c.args)
            args.push_back(arg[0] == '@' ? dir / arg.substr(1) : arg);
        // Taken once the input and the user's file both exist, so one extra name fails the later
        // comparison, such as A.h when A.c is what blocks the --source run.
        const std::vector<std::string> before = dir.entries();
        const Result run = vexaGlyph(with(args, dir / "A.L16"));
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(contains(run.err, "so it may be someone's own")) << run.err;
        EXPECT_EQ(readFile(dir / c.output), own);
        EXPECT_EQ(dir.entries(), before) << "nothing else written either";
        args.push_back("--force");
        EXPECT_EQ(vexaGlyph(with(args, dir / "A.L16")).status, 0);
        EXPECT_NE(readFile(dir / c.output), own);
    }
}

TEST(OutputGuard, ASetTakesItsOwnHeaderWithMoreGlyphsButNotAnotherForms)
{
    // One folder serves the whole test, so the order counts: each step meets the files that
    // earlier ones left.
    TempDir dir;
    writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
    writeFile(dir / "B.L16", readFile(dataPath("abc.L16")));
    ASSERT_EQ(vexaGlyph({"font", "--format", "mono", "-o", dir / "f.h", dir / "A.L16"}).status, 0);
    EXPECT_EQ(
        vexaGlyph({"font", "--format", "mono", "-o", dir / "f.h", dir / "A.L16", dir / "B.L16"})
            .status,
        0)
        << "the set grew";
    // Kept after the set grew, so the refused run must leave the two-glyph header. The message
    // expected below describes that file, not the one rgb565 glyph being asked for.
    const std::string font = readFile(dir / "f.h");
    Result run = vexaGlyph({"font", "--format", "rgb565", "-o", dir / "f.h", dir / "A.L16"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "it holds what another export wrote (2 glyphs of 16x16 in mono"))
        << run.err;
    EXPECT_EQ(readFile(dir / "f.h"), font);
    // a glyph's header is no smooth font's
    ASSERT_EQ(vexaGlyph({"export", "--format", "rgb565", dir / "A.L16"}).status, 0);
    const std::string glyph = readFile(dir / "A.h");
    run = vexaGlyph({"font", "--target", "tft-espi-vlw", "-o", dir / "A.vlw", dir / "A.L16"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(readFile(dir / "A.h"), glyph);
    EXPECT_FALSE(exists(dir / "A.vlw"));
    // the X bitmap export's own file is its own to replace
    ASSERT_EQ(vexaGlyph({"export", "--format", "xbm", dir / "A.L16"}).status, 0);
    // New dots under the same name, so the second export has different content to write over
    // A.xbm.
    writeFile(dir / "A.L16", readFile(dataPath("abc.L16")));
    EXPECT_EQ(vexaGlyph({"export", "--format", "xbm", dir / "A.L16"}).status, 0);
}

TEST(OutputGuard, DecodeTakesTheContainerFromTheFirstLine)
{
    // Decoding goes to a separate folder because dir already holds a dot file of that name, which
    // would match even if decode wrote nothing.
    TempDir dir, out;
    // a glyph whose name is the LVGL image's type, in a plain header
    writeFile(dir / "lv_image_dsc_t.L16", readFile(dataPath("A1.L16")));
    ASSERT_EQ(vexaGlyph({"export", "--format", "rgb565", dir / "lv_image_dsc_t.L16"}).status, 0);
    Result run = vexaGlyph({"decode", "-o", out.path(), dir / "lv_image_dsc_t.h"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(out / "lv_image_dsc_t.L16"), readFile(dataPath("A1.L16")));
    // an LVGL image, and one of an earlier vexa-glyph whose first line names no target
    writeFile(dir / "img.L16", readFile(dataPath("A1.L16")));
    ASSERT_EQ(vexaGlyph({"export", "--target", "lvgl-rgb888", dir / "img.L16"}).status, 0);
    std::string older = readFile(dir / "img.h");
    const std::size_t words = older.find(", for lvgl-rgb888");
    ASSERT_NE(words, std::string::npos);
    // 17 is the length of ", for lvgl-rgb888": 6 characters up to the target's name and 11 in it.
    // The rest of the header stays as exported.
    older.erase(words, 17);
    for (const std::string &text : {readFile(dir / "img.h"), older}) {
        // A fresh folder for each text; without -o, decode writes beside its input, so img.L16 can
        // only come from this run.
        TempDir back;
        writeFile(back / "img.h", text);
        run = vexaGlyph({"decode", back / "img.h"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readFile(back / "img.L16"), readFile(dataPath("A1.L16")));
    }
}

} // namespace
} // namespace vexa
