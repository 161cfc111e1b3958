// vexa-glyph over content it did not make: headers whose names try to leave the folder, outputs
// of one run that are one file, a folder link planted by another user, a write-only file cut
// short in place, inputs that claim more than they hold, and names that would not compile.
#include "support/processes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {
namespace {

using namespace test;

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

/// An icon header of two icons as vexa-glyph writes it, in rgb888 so that the header holds
/// every byte of each dot file it names.
std::string iconHeader(const TempDir &dir)
{
    writeFile(dir / "heart.L32", readFile(dataPath("red.L32")));
    writeFile(dir / "sun.L32", readFile(dataPath("red.L32")));
    const Result made = vexaGlyph(
        {"icons", "--format", "rgb888", "-o", dir / "icons.h", dir / "heart.L32", dir / "sun.L32"});
    EXPECT_EQ(made.status, 0) << made.err;
    ::unlink((dir / "heart.L32").c_str());
    ::unlink((dir / "sun.L32").c_str());
    return readFile(dir / "icons.h");
}

TEST(UntrustedContent, AHeadersNamesNeverLeaveTheFolderChosen)
{
    struct Case {
        const char *name; ///< what the header says in place of "heart", as C source
        const char *why;
    };
    const Case cases[] = {
        {"../../escaped", "it holds a \"/\""},
        {"/tmp/vexa-absolute", "it holds a \"/\""},
        {"x\\0.sh", "it holds a NUL"},
        {".bashrc", "it starts with \".\""},
        {"..", "it starts with \".\""},
        {"a\\033]0;title\\007", "it holds a control character"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool intoFolder : {false, true}) {
            TempDir dir, out;
            std::string header = iconHeader(dir);
            const std::size_t at = header.find("\"heart\"");
            ASSERT_NE(at, std::string::npos);
            header.replace(at, 7, std::string("\"") + c.name + "\"");
            writeFile(dir / "icons.h", header);
            std::vector<std::string> args {"decode"};
            if (intoFolder)
                args.insert(args.end(), {"-o", out.path()});
            args.push_back(dir / "icons.h");
            const Result run = vexaGlyph(args);
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(contains(run.err, "cannot name a file: " + std::string(c.why))) << run.err;
            EXPECT_EQ(dir.entries(), std::vector<std::string> {"icons.h"});
            EXPECT_TRUE(out.entries().empty());
            EXPECT_FALSE(exists("/tmp/vexa-absolute.L32"));
            EXPECT_FALSE(exists(dir.path() + "/../../escaped.L32"));
        }
    }
    // A name in UTF-8, which the header writes as octal escapes, comes back as itself; CR LF
    // line ends (a checkout that made them) read as LF.
    TempDir dir;
    std::string header = iconHeader(dir);
    header.replace(header.find("\"heart\""), 7, "\"caf\\303\\251\"");
    std::string crlf;
    for (char ch : header)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    writeFile(dir / "icons.h", crlf);
    const Result run = vexaGlyph({"decode", dir / "icons.h"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(dir / "caf\u00e9.L32"), readFile(dataPath("red.L32")));
}

TEST(UntrustedContent, AFramesHeaderCutShortOrMiscountedIsRefused)
{
    TempDir dir;
    writeFile(dir / "a.L16", readFile(dataPath("A1.L16")));
    ASSERT_EQ(vexaGlyph({"frames", "--format", "rgb332", "-o", dir / "walk.h", dir / "a.L16",
                            dir / "a.L16"})
                  .status,
        0);
    const std::string header = readFile(dir / "walk.h");
    // the last frame's last value taken out: 511 values are no whole number of 256
    std::string cut = header;
    const std::size_t last = cut.rfind("0x");
    cut.erase(cut.rfind(',', last), cut.find_first_of("\n}", last) - cut.rfind(',', last));
    // a frame's count said as one more than there are
    std::string miscounted = header;
    miscounted.replace(miscounted.find("walk_COUNT 2"), 12, "walk_COUNT 3");
    for (const auto &[text, message] : {std::pair {cut, "which are no whole number of frames"},
             std::pair {miscounted, "it declares 3 frames (walk_COUNT) and holds 2"}}) {
        TempDir out;
        writeFile(dir / "walk.h", text);
        const Result run = vexaGlyph({"decode", "-o", out.path(), dir / "walk.h"});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(contains(run.err, message)) << run.err;
        EXPECT_TRUE(out.entries().empty());
    }
}

TEST(UntrustedContent, TwoOutputsOfOneRunThatAreOneFileStopItBeforeAnyWrite)
{
    struct Case {
        const char *name;
        std::vector<std::string> args; ///< "@" stands for the test's folder
    };
    const Case cases[] = {
        {"the GIF over the C file", {"--source", "--gif", "@/a.c", "-o", "@/a.h"}},
        {"the GIF over the header", {"--gif", "@/same.h", "-o", "@/same.h"}},
        {"the GIF over the header by another spelling", {"--gif", "@/./x.h", "-o", "@/x.h"}},
        {"the GIF at a second link to the header", {"--gif", "@/linked.gif", "-o", "@/x.h"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFile(dir / "f.L16", readFile(dataPath("A1.L16")));
        writeFile(dir / "x.h", "/* the user's own */\n");
        ASSERT_EQ(::link((dir / "x.h").c_str(), (dir / "linked.gif").c_str()), 0);
        const std::vector<std::string> before = dir.entries();
        std::vector<std::string> args {"frames", "--format", "rgb565"};
        for (const std::string &arg : c.args)
            args.push_back(arg[0] == '@' ? dir.path() + arg.substr(1) : arg);
        args.push_back(dir / "f.L16");
        const Result run = vexaGlyph(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(contains(run.err, "which are one file; nothing was written")) << run.err;
        EXPECT_EQ(dir.entries(), before);
        EXPECT_EQ(readFile(dir / "x.h"), "/* the user's own */\n");
    }
}

TEST(UntrustedContent, AFolderLinkPlantedByAnotherUserIsNotFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to be the user another one plants a link for";
    // A shared folder anyone may write, as /tmp; in it, the ordinary user makes the name that
    // root will give to -o a link to a folder of root's.
    SharedDir shared;
    ::chmod(shared.path().c_str(), 01777);
    TempDir roots;
    ::chmod(roots.path().c_str(), 0755);
    writeFile(roots / "kept.C32", "root's own\r\n");
    const std::string planted = asTestUser([&] {
        return ::symlink(roots.path().c_str(), (shared / "out").c_str()) == 0 ? "" : "no link";
    });
    ASSERT_EQ(planted, "");
    TempDir in;
    writeFile(in / "kept.L32", readFile(dataPath("red.L32")));
    for (const std::string command : {"export", "decode"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args {command, "-o", shared / "out"};
        if (command == "decode")
            args.insert(args.end(), {"--format", "rgb888", "--size", "32"});
        if (command == "decode")
            writeFile(in / "kept.bin", readFile(dataPath("red.L32")).substr(0, 3072));
        args.push_back(command == "decode" ? in / "kept.bin" : in / "kept.L32");
        const Result run = vexaGlyph(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(contains(run.err, "is a symbolic link that another user (uid")) << run.err;
        EXPECT_EQ(readFile(roots / "kept.C32"), "root's own\r\n");
        EXPECT_EQ(roots.entries(), std::vector<std::string> {"kept.C32"});
    }
    // the user's own link is followed, as any folder
    ::unlink((shared / "out").c_str());
    ASSERT_EQ(::symlink(roots.path().c_str(), (shared / "mine").c_str()), 0);
    EXPECT_EQ(vexaGlyph({"export", "-o", shared / "mine", in / "kept.L32"}).status, 0);
    EXPECT_EQ(readFile(roots / "kept.C32"), readFile(dataPath("red.C32")).replace(14, 3, "kept"));
}

TEST(UntrustedContent, NoFolderOnTheWayIsOneAnotherUserPlanted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to be the user another one plants a link for";
    // In a shared folder, the ordinary user makes a link to a folder of root's, and a folder of
    // their own holding another such link; root's -o goes one level or more below either.
    SharedDir shared;
    ::chmod(shared.path().c_str(), 01777);
    TempDir roots;
    ::chmod(roots.path().c_str(), 0755);
    ::mkdir((roots / "sub").c_str(), 0755);
    const std::string planted = asTestUser([&] {
        const bool made = ::symlink(roots.path().c_str(), (shared / "lnk").c_str()) == 0
            && ::mkdir((shared / "theirs").c_str(), 0755) == 0
            && ::symlink(roots.path().c_str(), (shared / "theirs/lnk").c_str()) == 0;
        return made ? "" : "not planted";
    });
    ASSERT_EQ(planted, "");
    TempDir in;
    writeFile(in / "kept.L32", readFile(dataPath("red.L32")));
    struct Case {
        std::string command, output, says;
    };
    const Case cases[] = {
        {"png", shared / "lnk/deeper", "lnk\" is a symbolic link that another user (uid"},
        {"export", shared / "lnk/sub", "lnk\" is a symbolic link that another user (uid"},
        {"export", shared / "lnk/sub/deeper", "lnk\" is a symbolic link that another user (uid"},
        {"export", shared / "theirs/lnk", "theirs\" belongs to another user (uid"},
        {"png", shared / "theirs/lnk/deeper", "theirs\" belongs to another user (uid"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output);
        const Result run = vexaGlyph({c.command, "-o", c.output, in / "kept.L32"});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(contains(run.err, c.says)) << run.err;
        EXPECT_EQ(roots.entries(), std::vector<std::string> {"sub"});
        EXPECT_TRUE(TempDir::entriesOf(roots / "sub").empty());
    }
    // root's own link on the way is followed, as any folder
    ASSERT_EQ(::symlink(roots.path().c_str(), (shared / "mine").c_str()), 0);
    const Result run = vexaGlyph({"export", "-o", shared / "mine/sub", in / "kept.L32"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(TempDir::entriesOf(roots / "sub"), std::vector<std::string> {"kept.C32"});
}

TEST(UntrustedContent, AWriteOnlyFileCutShortInPlaceIsSaidToBeDamaged)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to give the file to the ordinary user";
    // The folder takes no new file from the user, so the export is written in place; the user
    // may write the old export but not read it, so there is nothing to put back.
    TempDir in, folder;
    ::chmod(in.path().c_str(), 0755);
    ::chmod(folder.path().c_str(), 0755);
    writeFile(in / "g.L32", readFile(dataPath("red.L32")));
    ::chmod((in / "g.L32").c_str(), 0644);
    const std::string old(5000, 'o');
    writeFile(folder / "g.C32", old);
    ASSERT_EQ(::chown((folder / "g.C32").c_str(), testUserId(), testGroupId()), 0);
    ::chmod((folder / "g.C32").c_str(), 0200);
    std::vector<std::string> prefix = asUser();
    prefix.insert(prefix.end(), {"prlimit", "--fsize=300"});
    const Result run = vexaGlyph(
        {"export", "-o", folder.path(), in / "g.L32"}, prefix, "", glyphTheUserCanRun());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "File too large")) << run.err;
    EXPECT_TRUE(contains(run.err, "is left damaged, part new and part old")) << run.err;
    EXPECT_EQ(readFile(folder / "g.C32").substr(0, 300),
        readFile(dataPath("red.C32")).replace(14, 3, "g").substr(0, 300));
}

/// The words that hold a run to limit bytes of address space, where the build can run so.
std::vector<std::string> addressLimit(const char *limit)
{
    // The sanitizers reserve terabytes of address space at start; there the peak is checked.
    if (kSanitized)
        return {};
    return {"prlimit", std::string("--as=") + limit};
}

/// A 1-bit PNG of width x height pixels, all white, made with Python's zlib.
void writeBlankPng(const std::string &path, int width, int height)
{
    const std::string script = "import struct,zlib,sys\n"
                               "w,h="
        + std::to_string(width) + "," + std::to_string(height)
        + "\n"
          "def chunk(t,d): return struct.pack('>I',len(d))+t+d+struct.pack('>I',zlib.crc32(t+d))\n"
          "row=b'\\x00'+b'\\xff'*((w+7)//8)\n"
          "c=zlib.compressobj(9)\nz=b''.join(c.compress(row) for _ in range(h))+c.flush()\n"
          "sys.stdout.buffer.write(b'\\x89PNG\\r\\n\\x1a\\n'+chunk(b'IHDR',struct.pack('>IIBBBBB',"
          "w,h,1,0,0,0,0))"
          "+chunk(b'IDAT',z)+chunk(b'IEND',b''))\n";
    TempDir dir;
    writeFile(dir / "png.py", script);
    ASSERT_EQ(shell("python3 '" + dir / "png.py" + "' >'" + path + "'"), 0);
}

TEST(UntrustedContent, InputsThatClaimMoreThanTheyHoldAreBoundedByTheWork)
{
    TempDir dir, out;
    // a #define too large for any integer type: an error naming its line, no abort
    writeFile(dir / "big.h",
        "/* a.L16: 16x16 glyph in rgb332, made by vexa-glyph */\n"
        "#define a_WIDTH 184467440737095516160\n");
    Result run = vexaGlyph({"decode", dir / "big.h"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(
        contains(run.err, "line 2: the value of a_WIDTH: 184467440737095516160 is too large"))
        << run.err;

    // 64 MiB of "(": the reader's memory in proportion to its input, not 90 bytes a byte
    writeFile(dir / "parens.c", std::string(64u << 20, '('));
    run = vexaGlyph({"decode", "--format", "rgb332", "--size", "16", dir / "parens.c"},
        addressLimit("1500000000"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "holds no initialised array")) << run.err;
    EXPECT_LT(run.peakKilobytes, (kSanitized ? 1200 : 400) * 1024);

    // render: a pipe is refused at once rather than waited on
    ASSERT_EQ(::mkfifo((dir / "font.ttf").c_str(), 0600), 0);
    run = vexaGlyph({"render", dir / "font.ttf", "--size", "16", "--chars", "A", "-o", out / "r"},
        {"timeout", "20"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err, "it is not a regular file")) << run.err;
    EXPECT_FALSE(exists(out / "r"));
}

TEST(UntrustedContent, ASheetIsReadARowAtATimeAndItsCellsCounted)
{
    // The peak of a child counts what this process held when it started it, so this test holds
    // nothing large of its own.
    TempDir dir, out;
    Result run;
    // a sheet of 16384 x 16384 pixels in a few KB: refused by its count of cells, before any
    // row is decoded into memory, and no folder made
    writeBlankPng(dir / "sheet.png", 16384, 16384);
    run = vexaGlyph(
        {"import", "--split", "--size", "16", "--empty", dir / "sheet.png", "-o", out / "cells"},
        addressLimit("1500000000"));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(contains(run.err,
        "holds 1048576 cells (1024 across, 1024 down); import --split "
        "reads at most 65536"))
        << run.err;
    EXPECT_FALSE(exists(out / "cells"));
    EXPECT_LT(run.peakKilobytes, 200 * 1024);
    // the largest sheet it takes, read a row at a time: 4096 x 4096 of 1-bit pixels
    writeBlankPng(dir / "wide.png", 4096, 4096);
    run = vexaGlyph({"import", "--split", "--size", "16", dir / "wide.png", "-o", out / "cells"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_LT(run.peakKilobytes, (kSanitized ? 200 : 32) * 1024) << "a whole picture is 64 MiB";
}

TEST(UntrustedContent, AFontsMetricsCannotAskForMoreThanTheCellShows)
{
    const char font[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!exists(font))
        GTEST_SKIP() << "needs fonts-dejavu-core";
    // The font's hhea table says an ascent of 3 units and a descent of 0.
    TempDir dir;
    std::string bytes = readFile(font);
    const auto be = [&](std::size_t at, int n) {
        unsigned long v = 0;
        for (int i = 0; i < n; ++i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
        return v;
    };
    const unsigned long tables = be(4, 2);
    std::size_t hhea = 0;
    for (unsigned long i = 0; i < tables; ++i)
        if (bytes.compare(12 + 16 * i, 4, "hhea") == 0)
            hhea = be(12 + 16 * i + 8, 4);
    ASSERT_NE(hhea, 0u);
    bytes.replace(hhea + 4, 4, std::string("\x00\x03\x00\x00", 4));
    writeFile(dir / "tiny.ttf", bytes);
    const Result run = vexaGlyph(
        {"render", dir / "tiny.ttf", "--size", "16", "--chars", "A-C", "--clip", "-o", dir / "out"},
        {"timeout", "60"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_LT(run.peakKilobytes, (kSanitized ? 300 : 150) * 1024) << "drawn at thousands of pixels";
}

TEST(UntrustedContent, NamesThatWouldNotCompileAreMadeDistinct)
{
    TempDir dir;
    for (const char *name : {"width.L16", "count.L16", "height.L16", "VEXA_PROGMEM.L16", "A.L16"})
        writeFile(dir / name, readFile(dataPath("A1.L16")));
    struct Case {
        const char *name;
        std::vector<std::string> args;
        const char *use; ///< a line of C that uses what the header declares
    };
    const Case cases[3] = {
        {"icons of a set named in capitals",
            {"icons", "--format", "mono", "-o", dir / "ICONS.h", dir / "width.L16",
                dir / "count.L16", dir / "height.L16"},
            "return ICONS_WIDTH + ICONS_COUNT + ICONS_WIDTH_ + ICONS_COUNT_ + ICONS_HEIGHT_;"},
        {"a glyph named as Vexa's macro",
            {"export", "--format", "rgb565", "--progmem", dir / "VEXA_PROGMEM.L16"},
            "return (int)sizeof VEXA_PROGMEM_;"},
        {"a GFX font named GFXfont",
            {"font", "--target", "adafruit-gfxfont", "--name", "GFXfont", "-o", dir / "gfx.h",
                dir / "A.L16"},
            "return GFXfont_.first;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Result made = vexaGlyph(c.args);
        ASSERT_EQ(made.status, 0) << made.err;
    }
    for (const auto &[file, use] : {std::pair {"ICONS.h", cases[0].use},
             std::pair {"VEXA_PROGMEM.h", cases[1].use}, std::pair {"gfx.h", cases[2].use}}) {
        writeFile(dir / "use.c",
            std::string("#include \"") + file + "\"\nint main(void)\n{\n    " + use + "\n}\n");
        EXPECT_EQ(shell(("cc -std=c99 -Wall -Wextra -Werror -pedantic -o '" + dir / "use" + "' '"
                      + dir / "use.c" + "'")
                            .c_str()),
            0)
            << file;
    }
    // a code BDF cannot carry is refused, not dropped
    writeFile(dir / "U+1F600.L16", readFile(dataPath("A1.L16")));
    const Result bdf = vexaGlyph({"bdf", "-o", dir / "f.bdf", dir / "U+1F600.L16"});
    EXPECT_EQ(bdf.status, 1);
    EXPECT_TRUE(contains(bdf.err, "lies past U+FFFF")) << bdf.err;
    EXPECT_FALSE(exists(dir / "f.bdf"));
}

} // namespace
} // namespace vexa
