// vexa-glyph as a build system runs it: whole processes, exit codes, files and messages.
#include "files/file_errors.h"
#include "support/glyphs.h"
#include "support/processes.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the vexa-glyph program as a child process and judges it by exit status, captured output,
// peak memory and the files it leaves. A test lays dot files in a temporary folder, passes their
// paths to vexaGlyph(), then compares the results byte for byte or pixel for pixel with reference
// data reached through dataPath(). Tests share no folder, but steps inside one often build on each
// other: an export has to exist before a check can call it stale. Across the tests, status 0 is
// success, 1 a run that failed or was refused, and 2 a command line that makes no sense.
extern char **environ;

namespace vexa {
namespace {

using namespace test;

/// The sheet's margin around its tiles, in pixels.
constexpr int kSheetGapForTests = 8;

// Compares two picture files by colour. QImage::pixel gives ARGB, so the mask 0xFFFFFF drops the
// alpha byte and a difference in transparency alone goes unnoticed. A failed ASSERT here returns
// from this helper, not from the test that called it, so the calling test carries on with its next
// line.
void expectSamePixels(const std::string &actual, const std::string &expected)
{
    const QImage a(QString::fromStdString(actual)), e(QString::fromStdString(expected));
    ASSERT_FALSE(a.isNull()) << actual;
    // Equal sizes have to be settled before the loops, because they run over the expected picture
    // and read the same coordinates in the other one. A reference that cannot be loaded fails here
    // too: its size is 0 by 0, while the first picture is already known to hold pixels.
    ASSERT_EQ(a.size(), e.size());
    for (int y = 0; y < e.height(); ++y)
        for (int x = 0; x < e.width(); ++x)
            ASSERT_EQ(a.pixel(x, y) & 0xFFFFFF, e.pixel(x, y) & 0xFFFFFF)
                << "at " << x << ", " << y;
}

// Exports both glyph sizes in one run and expects each result beside its input, with the L of the
// extension turned into C. The comparison is of bytes, so spacing and line ends of the C text
// count as much as the values.
TEST(VexaGlyph, ExportWritesTheReferenceExports)
{
    TempDir dir;
    for (const char *name : {"A1.L16", "palette.L32", "abc.L32", "abc.L16", "red.L32"})
        writeFile(dir / name, readFile(dataPath(name)));
    const Result run = vexaGlyph({"export", dir / "A1.L16", dir / "palette.L32", dir / "abc.L32",
        dir / "abc.L16", dir / "red.L32"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Success is silent: a build log should gain no text from a run that went well.
    EXPECT_EQ(run.err, "");
    for (const char *name : {"A1.C16", "palette.C32", "abc.C32", "abc.C16", "red.C32"})
        EXPECT_EQ(readFile(dir / name), readFile(dataPath(name))) << name;

    TempDir out;
    EXPECT_EQ(vexaGlyph({"export", "-o", out.path(), dataPath("A1.L16")}).status, 0);
    // With -o the export lands in the given folder under its usual name. Listing the whole folder
    // also shows that nothing else, such as a leftover temporary file, was put there.
    EXPECT_EQ(out.entries(), std::vector<std::string> {"A1.C16"});
    EXPECT_EQ(readFile(out / "A1.C16"), readFile(dataPath("A1.C16")));
}

// An extension other than .L16 or .L32 does not tell the grid size, so the run has to fail and
// point to the option that does.
TEST(VexaGlyph, ExportTakesTheSizeFromTheOptionForOtherNames)
{
    TempDir dir;
    writeFile(dir / "A1.bin", readFile(dataPath("A1.L16")));
    const Result unknown = vexaGlyph({"export", dir / "A1.bin"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("--size"), std::string::npos) << unknown.err;
    EXPECT_EQ(vexaGlyph({"export", "--size", "16", dir / "A1.bin"}).status, 0);
    // The export's name is the whole input name plus the extension, A1.bin.C16, while the text
    // equals the reference for A1.L16. The array inside is therefore still called A1, without the
    // .bin.
    EXPECT_EQ(readFile(dir / "A1.bin.C16"), readFile(dataPath("A1.C16")));
}

// One run gets a file of the wrong length, a file that is not there and a good one, in that order.
// The good one comes last on purpose of the check: its export can exist only if the two failures
// before it did not end the run, and the status still has to report them.
TEST(VexaGlyph, ABadFileFailsAndTheRunGoesOn)
{
    TempDir dir;
    writeFile(dir / "short.L16", "abc");
    writeFile(dir / "good.L16", readFile(dataPath("A1.L16")));
    const Result run
        = vexaGlyph({"export", dir / "short.L16", dir / "missing.L16", dir / "good.L16"});
    EXPECT_EQ(run.status, 1);
    // A dot file holds three bytes a dot, so 16 × 16 × 3 = 768 bytes are expected where this one
    // has 3. The message gives both numbers.
    EXPECT_NE(
        run.err.find("\"" + dir / "short.L16" + "\" holds 3 bytes; a 16×16 dot file holds 768."),
        std::string::npos)
        << run.err;
    EXPECT_NE(
        run.err.find("Cannot open \"" + dir / "missing.L16" + "\": No such file or directory"),
        std::string::npos)
        << run.err;
    EXPECT_TRUE(exists(dir / "good.C16"));
    // A failed input must not leave an empty or partial export, which a build could take for a
    // finished one.
    EXPECT_FALSE(exists(dir / "short.C16"));
}

// Three copies of one glyph take the three states an export can be in: fresh is exported and left
// alone, stale is exported and then its dot file changes, missing is not exported at all.
TEST(VexaGlyph, CheckFindsMissingAndStaleExports)
{
    TempDir dir;
    for (const char *name : {"fresh", "stale", "missing"})
        writeFile(dir / (std::string(name) + ".L16"), readFile(dataPath("A1.L16")));
    ASSERT_EQ(vexaGlyph({"export", dir / "fresh.L16", dir / "stale.L16"}).status, 0);
    EXPECT_EQ(vexaGlyph({"check", dir / "fresh.L16"}).status, 0);

    writeFile(dir / "stale.L16", readFile(dataPath("abc.L16"))); // the glyph changed since
    const Result run
        = vexaGlyph({"check", dir / "fresh.L16", dir / "stale.L16", dir / "missing.L16"});
    EXPECT_EQ(run.status, 1);
    // A good file is not mentioned among the failures, so what is printed names just the files
    // that need work.
    EXPECT_EQ(run.err.find("fresh"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(
                  dir / "stale.L16" + ": its export \"" + dir / "stale.C16" + "\" is out of date"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(
                  dir / "missing.L16" + ": its export \"" + dir / "missing.C16" + "\" is missing"),
        std::string::npos)
        << run.err;
}

// The C array takes its name from the dot file, so a file name that is no usable identifier is
// refused by export, let through by --any-name, and still reported by check afterwards.
TEST(VexaGlyph, ArrayNamesThatAreNotIdentifiersAreRefusedUnlessAsked)
{
    // Each pair is a file name without its extension and the reason the message has to give. None
    // holds a slash, so all can be file names on a POSIX system, even the one with a line break
    // and the one that would close the array and start a function.
    const std::pair<const char *, const char *> cases[] = {
        {"9lives", "starts with a digit"},
        {"my glyph", "holds a character other than letters, digits and _"},
        {"a-b", "holds a character other than letters, digits and _"},
        {"x[1];int main(void){return 42;}unsigned char y",
            "holds a character other than letters, digits and _"},
        {"line\nbreak", "holds a character other than letters, digits and _"},
        {"int", "is a C or C++ keyword"},
        {"class", "is a C or C++ keyword"},
        {"__LINE__", "is reserved in C, for the language and its library"},
        {"_Pragma", "is reserved in C, for the language and its library"},
        {"uint8_t", "is reserved in C, for the language and its library"},
        {"main", "is reserved in C, for the language and its library"},
        {"", "the array name is empty"},
    };
    for (auto [name, reason] : cases) {
        // A new folder for each name keeps the test for a missing export honest: nothing from the
        // name before can be lying there.
        TempDir dir;
        const std::string dot = dir / (std::string(name) + ".L16");
        const std::string exported = dir / (std::string(name) + ".C16");
        writeFile(dot, readFile(dataPath("A1.L16")));
        const Result refused = vexaGlyph({"export", dot});
        EXPECT_EQ(refused.status, 1) << name;
        // The empty name makes the dot file ".L16". There is nothing to quote, so for it just the
        // reason is looked for.
        if (*name) {
            // as a terminal may show it: a line break written \n
            EXPECT_NE(refused.err.find("\"" + TerminalSafe(name) + "\""), std::string::npos)
                << refused.err;
        }
        EXPECT_NE(refused.err.find(reason), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("rename the dot file"), std::string::npos) << refused.err;
        EXPECT_FALSE(exists(exported)) << name;

        ASSERT_EQ(vexaGlyph({"export", "--any-name", dot}).status, 0) << name;
        // A position of 0 means that the text starts with the declaration. The name stands there
        // exactly as given, even with a line break in it, since --any-name changes nothing in it.
        EXPECT_EQ(readFile(exported).find("unsigned char " + std::string(name) + "[]={"), 0u);
        // The export was written a moment ago and is current, so this failure can come from the
        // name alone. Check has no memory of --any-name having been given.
        const Result check = vexaGlyph({"check", dot});
        EXPECT_EQ(check.status, 1) << name;
        EXPECT_NE(check.err.find(reason), std::string::npos) << check.err;
        EXPECT_EQ(check.err.find("compile"), std::string::npos) << check.err;
    }
    TempDir dir;
    // The near miss on the permitted side: an underscore before a small letter, and digits that do
    // not come first. Compare _Pragma and __LINE__ above, where a capital or a second underscore
    // follows. Even --strict finds nothing to say about it.
    writeFile(dir / "_ok_9.L16", readFile(dataPath("A1.L16")));
    ASSERT_EQ(vexaGlyph({"export", dir / "_ok_9.L16"}).status, 0);
    const Result fine = vexaGlyph({"check", "--strict", dir / "_ok_9.L16"});
    EXPECT_EQ(fine.status, 0);
    EXPECT_EQ(fine.err, "");
}

// Both outputs of x.L32, the C array and the picture, are links to one file with known content. If
// either command wrote through its link, that content would change.
TEST(VexaGlyph, ALinkAtAnOutputIsRefusedUnlessAsked)
{
    TempDir dir;
    writeFile(dir / "x.L32", readFile(dataPath("red.L32")));
    writeFile(dir / "bashrc", "precious\n");
    ASSERT_EQ(::symlink((dir / "bashrc").c_str(), (dir / "x.C32").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "bashrc").c_str(), (dir / "x.png").c_str()), 0);
    for (const char *command : {"export", "png"}) {
        const Result refused = vexaGlyph({command, dir / "x.L32"});
        EXPECT_EQ(refused.status, 1) << command;
        EXPECT_NE(refused.err.find("is a symbolic link (--follow-links writes through it)"),
            std::string::npos)
            << refused.err;
        EXPECT_EQ(readFile(dir / "bashrc"), "precious\n");
    }
    ASSERT_EQ(vexaGlyph({"export", "--follow-links", dir / "x.L32"}).status, 0);
    // The link's target now holds the export. "unsigned char " is 14 characters long, so replacing
    // the 3 characters at offset 14 turns the reference's array name red into x, the name this
    // input gives. Several tests below derive their expected text in the same way.
    EXPECT_EQ(readFile(dir / "bashrc"), readFile(dataPath("red.C32")).replace(14, 3, "x"));
}

// When two inputs lead to one output, the later would silently replace the earlier, or with
// several jobs whichever finished last would win. The whole run is refused instead, including
// inputs that have no part in the clash.
TEST(VexaGlyph, TwoInputsForOneOutputStopTheRunBeforeAnyWrite)
{
    struct Case {
        const char *name;
        std::vector<std::string> files; ///< under the test's folder
        std::vector<std::string> options;
        // The path the message has to name, relative to the test's folder.
        const char *output;
    };
    // In each case the first and the last input are the ones that clash, which the checks on
    // front() and back() rely on; y.L32 in the second case is a bystander. In the third, the two
    // output paths differ as text, so comparing strings alone would miss that they are one file.
    // In the fourth, the sizes have separate C arrays but share one picture name.
    const Case cases[] = {
        {"same name, two folders, one -o", {"d1/x.L32", "d2/x.L32"}, {"export", "-o", "out"},
            "out/x.C32"},
        {"the same with jobs", {"d1/x.L32", "d1/y.L32", "d2/x.L32"},
            {"export", "--jobs", "3", "-o", "out"}, "out/x.C32"},
        {"two spellings of one file", {"d1/x.L32", "d1/./x.L32"}, {"export"}, "d1/./x.C32"},
        {"both sizes, one picture", {"d1/x.L32", "d1/x.L16"}, {"png"}, "d1/x.png"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        for (const char *sub : {"d1", "d2", "out"})
            ::mkdir((dir / sub).c_str(), 0755);
        std::vector<std::string> args = c.options;
        // "out" in the options stands for the folder inside this case's temporary directory, whose
        // path is not known when the table is built.
        for (std::string &a : args)
            if (a == "out")
                a = dir / "out";
        for (const std::string &f : c.files) {
            // The last character of the name tells the size, 6 for .L16 and 2 for .L32, so that
            // each file gets content of the right length.
            writeFile(dir / f, readFile(dataPath(f.back() == '6' ? "A1.L16" : "red.L32")));
            args.push_back(dir / f);
        }
        const Result run = vexaGlyph(args);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.err.find("would both write \"" + dir / c.output + "\"; nothing was written"),
            std::string::npos)
            << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(dir / c.files.front()), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(dir / c.files.back()), std::string::npos) << run.err;
        // The inputs have ".L" in their names, while an export (x.C32) or a picture (x.png) does
        // not, so a name without it is something the run wrote.
        for (const char *sub : {"d1", "d2", "out"})
            for (const std::string &name : TempDir::entriesOf(dir / sub))
                EXPECT_NE(name.find(".L"), std::string::npos) << c.name << ": wrote " << name;
    }
}

// Without --scale the picture is the same reference that the import test expects from --scale 1,
// so one pixel a dot is the default. The second run adds a scale and a folder for the output.
TEST(VexaGlyph, PngMatchesTheReferencePictures)
{
    TempDir dir;
    writeFile(dir / "A1.L16", readFile(dataPath("A1.L16")));
    ASSERT_EQ(vexaGlyph({"png", dir / "A1.L16"}).status, 0);
    expectSamePixels(dir / "A1.png", dataPath("A1.png"));
    TempDir out;
    ASSERT_EQ(vexaGlyph({"png", "--scale", "4", "-o", out.path(), dir / "A1.L16"}).status, 0);
    expectSamePixels(out / "A1.png", dataPath("A1-scale4.png"));
}

// Takes the same glyph from a PNG and from a BMP and expects identical dots, then draws those dots
// again and compares them with the reference picture. Losing or swapping a colour channel on
// either way would show.
TEST(VexaGlyph, ImportGivesTheReferenceDotFileAndRoundTripsThroughPng)
{
    TempDir dir;
    for (const char *picture : {"A1-pixels.png", "A1-pixels.bmp"}) {
        ASSERT_EQ(vexaGlyph({"import", dataPath(picture), "-o", dir / "A1.L16"}).status, 0)
            << picture;
        EXPECT_EQ(readFile(dir / "A1.L16"), readFile(dataPath("A1.L16"))) << picture;
    }
    ASSERT_EQ(vexaGlyph({"png", "--scale", "1", dir / "A1.L16"}).status, 0);
    expectSamePixels(dir / "A1.png", dataPath("A1.png"));

    // Three refusals with different causes: a picture of no valid grid size, a picture whose size
    // does not suit the output, and a file that is no picture. The grid size wanted comes from the
    // output's extension, so the 16×16 picture that imported well above is wrong for a.L32.
    const Result wrong = vexaGlyph({"import", dataPath("wrong-size.png"), "-o", dir / "w.L32"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("is 20×16 pixels"), std::string::npos) << wrong.err;
    const Result size = vexaGlyph({"import", dataPath("A1-pixels.png"), "-o", dir / "a.L32"});
    EXPECT_EQ(size.status, 1);
    EXPECT_NE(size.err.find("needs 32×32"), std::string::npos) << size.err;
    const Result notPicture = vexaGlyph({"import", dataPath("A1.C16"), "-o", dir / "a.L16"});
    EXPECT_EQ(notPicture.status, 1);
    EXPECT_NE(notPicture.err.find("is not a picture"), std::string::npos) << notPicture.err;
    // None of the refused imports may leave a dot file, since later steps would read it as a real
    // glyph.
    EXPECT_FALSE(exists(dir / "w.L32") || exists(dir / "a.L32") || exists(dir / "a.L16"));
}

// The outputs are looked at on the run's jobs before any is written, and what is refused is
// said in the outputs' order, as one job says it.
TEST(VexaGlyph, WithJobsTheRefusalsBeforeTheRunComeInTheOutputsOrder)
{
    TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i) {
        files.push_back(dir / ("g" + std::to_string(i) + ".L32"));
        writeFile(files.back(), readFile(dataPath("red.L32")));
    }
    ::mkdir((dir / "g5.C32").c_str(), 0755); // a folder where the output goes
    // The target does not exist. A test for existence that follows links would report nothing at
    // this path, so the link itself has to be looked at.
    ASSERT_EQ(::symlink("elsewhere", (dir / "g17.C32").c_str()), 0); // a link, refused
    // A hard link: g30.C32 and the input g2.L32 are two names of one file, and writing the export
    // would destroy a glyph that is still to be read. No comparison of paths can show it.
    ASSERT_EQ(::link(files[2].c_str(), (dir / "g30.C32").c_str()), 0); // an input's own file
    std::string oneJob;
    for (const char *jobs : {"1", "8"}) {
        std::vector<std::string> args {"export", "--jobs", jobs};
        args.insert(args.end(), files.begin(), files.end());
        const Result run = vexaGlyph(args);
        EXPECT_EQ(run.status, 1) << jobs;
        // The leading g matters in these searches: "g5.C32" does not occur in "g15.C32" or
        // "g25.C32".
        const std::size_t five = run.err.find("g5.C32"), seventeen = run.err.find("g17.C32"),
                          thirty = run.err.find("g30.C32");
        // Testing the last position is enough. A name that is not found gives npos, the largest
        // value, and then one of the two comparisons below fails, because both earlier positions
        // must be smaller than this one.
        ASSERT_NE(thirty, std::string::npos) << run.err;
        EXPECT_LT(five, seventeen) << run.err;
        EXPECT_LT(seventeen, thirty) << run.err;
        EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
        // The run with one job comes first and sets the text; the run with eight has to give it
        // again character for character. A refusal printed as soon as some thread finds it would
        // differ from run to run.
        if (oneJob.empty())
            oneJob = run.err;
        EXPECT_EQ(run.err, oneJob);
        // 40 dot files and the three obstacles make 43 entries. The other 37 exports would have
        // been possible, but one refusal holds back them all.
        EXPECT_EQ(dir.entries().size(), 43u) << "something was written";
    }
}

// Neighbouring inputs differ in content, so a mix-up between threads, such as a shared buffer or a
// result saved under the wrong name, would show in the comparison. Standard error is captured here
// rather than shown on a terminal, so it has to stay empty.
TEST(VexaGlyph, ManyFilesWithJobsAndNoProgressLineOffATerminal)
{
    TempDir dir;
    std::vector<std::string> args {"export", "--jobs", "4"};
    for (int i = 0; i < 400; ++i) {
        const std::string name = dir / ("g" + std::to_string(i) + ".L32");
        writeFile(name, readFile(dataPath(i % 2 ? "palette.L32" : "red.L32")));
        args.push_back(name);
    }
    const Result run = vexaGlyph(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (int i = 0; i < 400; ++i) {
        std::string expected = readFile(dataPath(i % 2 ? "palette.C32" : "red.C32"));
        const std::string name = "g" + std::to_string(i);
        // The expected array name is put in place of the reference's own, which is 7 characters
        // long for palette and 3 for red. For i = 5 the text is palette's, with g5 where palette
        // stood.
        expected.replace(14, i % 2 ? 7 : 3, name);
        ASSERT_EQ(readFile(dir / (name + ".C32")), expected) << name;
    }
}

// The old export is read-only for the user the program runs as, but the folder is shared. A
// program that saves by renaming a new file over the old one needs rights on the folder, not on
// the file, so the rename alone would not respect the file's mode; the refusal has to come from
// looking at it.
TEST(VexaGlyph, AnExportTheUserMayNotWriteStaysAsItIs)
{
    SharedDir dir;
    writeFile(dir / "a.L32", readFile(dataPath("red.L32")));
    writeFile(dir / "a.C32", "old");
    ::chmod((dir / "a.C32").c_str(), 0444); // the folder's owner's, read-only
    struct stat before = {};
    ::stat((dir / "a.C32").c_str(), &before);
    const Result run = vexaGlyph({"export", dir / "a.L32"}, asUser(), "", glyphTheUserCanRun());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find("Cannot save \"" + dir / "a.C32" + "\": Permission denied"), std::string::npos)
        << run.err;
    struct stat after = {};
    ::stat((dir / "a.C32").c_str(), &after);
    EXPECT_EQ(readFile(dir / "a.C32"), "old");
    // A new inode would mean that the file was replaced by another with the same content, and a
    // new owner that it now belongs to the user of the run. Content alone would not tell either.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    // The list also shows that no temporary file stayed behind after the refusal.
    EXPECT_EQ(dir.entries(), (std::vector<std::string> {"a.C32", "a.L32"}));
}

// The shell sets the limit and then replaces itself with the program: after sh -c, the first word
// behind the script is $0 and the rest are "$@". A write past the limit raises SIGXFSZ, and if
// that signal does not end the process, the write fails with the error "File too large".
TEST(VexaGlyph, AFileSizeLimitIsReportedLikeAFullDisk)
{
    TempDir dir;
    writeFile(dir / "a.L32", readFile(dataPath("red.L32")));
    // The signal at its default, as a shell leaves it: it would end the program.
    const Result run = vexaGlyph(
        {"export", dir / "a.L32"}, {"sh", "-c", "trap - XFSZ; ulimit -f 1; exec \"$0\" \"$@\""});
    // An exit status of 1 with a message means that the program outlived the signal and reported
    // the failed write in its usual way.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find("Cannot save \"" + dir / "a.C32" + "\": File too large"), std::string::npos)
        << run.err;
    // The part that did fit under the limit has to be gone, whatever name it was written under.
    EXPECT_EQ(dir.entries(), std::vector<std::string> {"a.L32"});
}

// Writes count copies of one 32×32 glyph as g0.L32, g1.L32 and so on, and returns their paths in
// that order. A second call on the same folder writes the same names with the same bytes, so a
// larger count extends the set.
std::vector<std::string> manyGlyphs(const TempDir &dir, int count)
{
    std::vector<std::string> files;
    const std::string dots = readFile(dataPath("red.L32"));
    for (int i = 0; i < count; ++i) {
        files.push_back(dir / ("g" + std::to_string(i) + ".L32"));
        writeFile(files.back(), dots);
    }
    return files;
}

// Asks for 64 jobs under a limit that cannot hold them. Failing to start a thread must cost speed
// and one line of notice, not files and not the exit status.
TEST(VexaGlyph, FewerThreadsThanJobsStillDoEveryFile)
{
    // Root is not held to the process limit, so as root the program has to run as another user,
    // which needs setpriv. Without these tools the test is skipped rather than passed for nothing.
    if (::geteuid() == 0 && ::system("command -v setpriv prlimit >/dev/null") != 0)
        GTEST_SKIP() << "needs setpriv and prlimit";
    SharedDir dir;
    std::vector<std::string> args {"export", "--jobs", "64"};
    for (const std::string &f : manyGlyphs(dir, 100))
        args.push_back(f);
    // Room for the program itself and a few threads; processes of the user count too.
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    // Linux counts threads, not just processes, towards a user's limit, and counts all that the
    // user already has. The limit therefore has to be set relative to what is running now.
    int running = 0;
    // Each process has a folder /proc/<number>/task with one entry a thread. Entries of /proc that
    // are not processes have no such folder, so stat fails for them and they are passed over.
    // Adding up the entries of the folders the user owns gives the threads in use.
    for (const auto &task : std::filesystem::directory_iterator("/proc")) {
        struct stat st = {};
        if (::stat((task.path() / "task").c_str(), &st) == 0 && st.st_uid == user)
            running += int(std::distance(std::filesystem::directory_iterator(task.path() / "task"),
                std::filesystem::directory_iterator()));
    }
    std::vector<std::string> prefix = asUser();
    // The switch of user comes first in the prefix and the limit after it, so both hold when the
    // program starts. With 30 threads running the limit is 34: one for the program's main thread
    // and at most three more.
    prefix.insert(prefix.end(), {"prlimit", "--nproc=" + std::to_string(running + 4)});
    const Result run = vexaGlyph(args, prefix, "", glyphTheUserCanRun());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("vexa-glyph: could start "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" of 64 jobs; going on with "), std::string::npos) << run.err;
    // One line end in all, so the notice comes once and not for each thread that could not start.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(holdsTemporaryFile(dir));
    // 100 dot files and their 100 exports, with nothing missing and nothing added.
    EXPECT_EQ(dir.entries().size(), 200u);
}

// Interrupts a long run in the middle of its writing. Finished exports may stay, but temporary
// files may not, since no later step would remove them.
TEST(VexaGlyph, ASignalEndsTheRunAndTakesItsTemporaryFilesAway)
{
    // The statuses are 128 plus the signal's number, as shells report it: 128 + 2 for SIGINT and
    // 128 + 15 for SIGTERM.
    for (auto [signal, status] : {std::pair {SIGINT, 130}, std::pair {SIGTERM, 143}}) {
        // The program's output goes into a folder of its own, so that the captured files are not
        // counted among the entries below.
        TempDir dir, capture;
        std::vector<std::string> args {"export", "--jobs", "4"};
        const std::vector<std::string> files = manyGlyphs(dir, 3000);
        args.insert(args.end(), files.begin(), files.end());
        const pid_t pid = startVexaGlyph(args, {}, capture / "out", capture / "err");
        ASSERT_GT(pid, 0);
        // Waits until one of the first exports is in place, so that the signal arrives while the
        // jobs are writing and not during start-up, when there would be no temporary file to
        // remove.
        while (!exists(dir / "g0.C32") && !exists(dir / "g1.C32") && !exists(dir / "g2.C32"))
            ::usleep(200);
        ::kill(pid, signal);
        const Result run = finish(pid, capture);
        EXPECT_EQ(run.status, status) << run.err;
        EXPECT_FALSE(holdsTemporaryFile(dir)) << signal;
        // A complete run would leave 3000 dot files and 3000 exports. Fewer entries prove that the
        // signal cut the run short; otherwise the check for temporary files would say nothing
        // about signals.
        EXPECT_LT(dir.entries().size(), 6000u) << "the run was over before the signal came";
    }
}

// /dev/full accepts being opened and fails each write as a full disk does. Help that could not be
// printed has to end with a failure, which requires noticing errors on standard output, including
// those that appear when buffered text is flushed.
TEST(VexaGlyph, FailuresOfItsOwn)
{
    TempDir dir;
    EXPECT_EQ(vexaGlyph({"--help"}, {}, "/dev/full").status, 1);
    const Result full = vexaGlyph({"export", "--help"}, {}, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("cannot write to standard output"), std::string::npos) << full.err;

    // /dev/zero never ends, so a reader that collects the whole input before judging it would grow
    // without bound. The kind of file has to be tested first.
    const Result device = vexaGlyph({"import", "/dev/zero", "-o", dir / "z.L32"});
    EXPECT_EQ(device.status, 1);
    EXPECT_NE(device.err.find("\"/dev/zero\": it is not a regular file"), std::string::npos)
        << device.err;
    // The peak of 40 MB shows that the device was refused without reading much of it. Sanitizers
    // add memory of their own, so the bound is not tested in such a build.
    if (!kSanitized) {
        EXPECT_LT(device.peakKilobytes, 40 * 1024);
    }
    EXPECT_FALSE(exists(dir / "z.L32"));
}

// Bounds the program's peak memory in four runs: a large picture refused, a small one accepted, as
// many big pictures as jobs, and twice as many.
TEST(VexaGlyph, MemoryFollowsTheWorkNotThePicturesClaims)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizers' own memory would be measured";
    TempDir dir;
    // Small on disk, 100 MB decoded: refused from its header. Made by another program, so that
    // this one's memory, which a spawned child's peak starts from, stays small.
    ASSERT_EQ(shell("convert -size 5000x5000 xc:white '" + dir / "huge.png" + "'"), 0);
    const Result big = vexaGlyph({"import", dir / "huge.png", "-o", dir / "h.L32"});
    EXPECT_EQ(big.status, 1);
    EXPECT_NE(big.err.find("is 5000×5000 pixels; \"" + dir / "h.L32" + "\" needs 32×32"),
        std::string::npos)
        << big.err;
    const Result small = vexaGlyph({"import", dataPath("A1-pixels.png"), "-o", dir / "a.L16"});
    EXPECT_EQ(small.status, 0);
    // The program itself and Qt take about 17 MB here.
    EXPECT_LT(big.peakKilobytes, 40 * 1024);
    // The refused large picture and the accepted small one have the same bound, so the size that a
    // picture's header claims makes no difference to what is held.
    EXPECT_LT(small.peakKilobytes, 40 * 1024);

    // Eight pictures of 2048 x 2048 at once would hold about 400 MB.
    std::vector<std::string> args {"png", "--scale", "64", "--jobs", "8"};
    // At 64 pixels a dot, each 32-dot glyph becomes a picture of 2048 × 2048. With eight files and
    // eight jobs, all of them could be under way at the same moment.
    for (const std::string &f : manyGlyphs(dir, 8))
        args.push_back(f);
    const Result scaled = vexaGlyph(args);
    EXPECT_EQ(scaled.status, 0) << scaled.err;
    EXPECT_LT(scaled.peakKilobytes, 120 * 1024);

    // Twice as many files as jobs: each job's thread takes a second picture after its first,
    // and what the first held must have gone back, or the budget bounds nothing.
    for (const std::string &f : manyGlyphs(dir, 16))
        args.push_back(f);
    // The first five arguments are the command and its options, and positions 5 to 12 are the
    // eight files of the previous run. The sixteen just added include g0 to g7 again, so without
    // this erase those would be given twice and the run would be refused as two inputs for one
    // output.
    args.erase(args.begin() + 5, args.begin() + 13);
    const Result twice = vexaGlyph(args);
    EXPECT_EQ(twice.status, 0) << twice.err;
    // the 48 MiB picture budget and the program's own 20 MB
    EXPECT_LT(twice.peakKilobytes, 72 * 1024);
}

// Takes the text before the first space of each line as the format's name; a line without a space
// counts whole. The order is compared too, so a new format has to be added to this list at the
// place where the program prints it.
TEST(VexaGlyph, FormatsListsEveryFormatOneALine)
{
    const Result run = vexaGlyph({"formats"});
    EXPECT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(names,
        (std::vector<std::string> {"codes", "rgb565", "bgr565", "rgb888", "rgb332", "mono",
            "mono-pages", "indexed", "mono-lsb", "mask", "grb888", "xbm", "gray8", "gray4", "gray2",
            "alpha1", "alpha2", "alpha4", "alpha8", "rgb565a8", "argb8888"}));
}

// Header exports make an identifier from the file name instead of refusing the name as the codes
// export does. That brings a clash of its own, as different file names can end in the same
// identifier.
TEST(VexaGlyph, HeaderExportsNameTheirArraysAsIdentifiersAndRefuseTwoOfOneName)
{
    TempDir dir;
    ::mkdir((dir / "out").c_str(), 0755);
    writeFile(dir / "9 lives.L16", readFile(dataPath("A1.L16")));
    ASSERT_EQ(vexaGlyph({"export", "--format", "mono", dir / "9 lives.L16"}).status, 0);
    // The space becomes an underscore and another is put before the leading digit, giving
    // _9_lives, while the header keeps the file's own name. At one bit a dot, 16 × 16 dots take
    // 256 / 8 = 32 bytes.
    EXPECT_NE(readFile(dir / "9 lives.h").find("static const uint8_t _9_lives[32] = {"),
        std::string::npos);

    // "a-b" and "a b" both become a_b: one header would shadow the other in a firmware
    writeFile(dir / "a-b.L16", readFile(dataPath("A1.L16")));
    writeFile(dir / "a b.L16", readFile(dataPath("A1.L16")));
    // The two headers would be a-b.h and a b.h, so no file would be overwritten and a comparison
    // of output paths finds nothing wrong. The clash is in the array names alone.
    const Result clash = vexaGlyph(
        {"export", "--format", "rgb565", "-o", dir / "out", dir / "a-b.L16", dir / "a b.L16"});
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(
        clash.err.find("both give the array name \"a_b\"; nothing was written"), std::string::npos)
        << clash.err;
    EXPECT_TRUE(TempDir::entriesOf(dir / "out").empty());
}

// The expected export with its carriage returns taken out has the same words and values, so
// calling it out of date would send the reader looking for a change in the glyph. It still counts
// as a failure, but with the real cause and the remedy.
TEST(VexaGlyph, CheckSaysWhenOnlyTheLineEndsDiffer)
{
    TempDir dir;
    writeFile(dir / "a.L32", readFile(dataPath("red.L32")));
    // The reference under this input's array name: the 3 characters red at offset 14 become a.
    std::string text = readFile(dataPath("red.C32")).replace(14, 3, "a");
    std::string lf;
    for (char ch : text)
        if (ch != '\r')
            lf += ch;
    writeFile(dir / "a.C32", lf); // as a checkout with git's line-end conversion leaves it
    const Result run = vexaGlyph({"check", dir / "a.L32"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("differs only in its line ends; git converts them unless *.C32 and "
                           "*.C16 are marked -text in .gitattributes"),
        std::string::npos)
        << run.err;
}

// Check has to look at the same files that export writes for the same options, and to speak up
// about colours that the codes cannot hold.
TEST(VexaGlyph, CheckFollowsTheFormatAndTheColorsTheCodesLose)
{
    TempDir dir;
    writeFile(dir / "palette.L32", readFile(dataPath("palette.L32")));
    ASSERT_EQ(vexaGlyph({"export", dir / "palette.L32"}).status, 0);
    const Result warned = vexaGlyph({"check", dir / "palette.L32"});
    // Lost colours are a warning by default: the export is current, so the status stays 0. With
    // --strict the same finding makes it 1.
    EXPECT_EQ(warned.status, 0);
    EXPECT_NE(warned.err.find("warning: " + dir / "palette.L32"
                  + ": 3 dots have colours that the C array writes as 0, like black (row 0 "
                    "column 16 #FE0000, row 0 column 17 #785634, row 0 column 18 #1A0D0A)"),
        std::string::npos)
        << warned.err;
    EXPECT_EQ(vexaGlyph({"check", "--strict", dir / "palette.L32"}).status, 1);

    // a header export is current only as export with the same options writes it
    const std::vector<std::string> options {"--format", "rgb565", "--swap-bytes", "--raw"};
    std::vector<std::string> exportArgs {"export"}, checkArgs {"check"};
    // Both argument lists get the same options and the same file, so they cannot drift apart and
    // differ in anything but the command.
    for (auto *args : {&exportArgs, &checkArgs}) {
        args->insert(args->end(), options.begin(), options.end());
        args->push_back(dir / "palette.L32");
    }
    ASSERT_EQ(vexaGlyph(exportArgs).status, 0);
    EXPECT_EQ(vexaGlyph(checkArgs).status, 0) << vexaGlyph(checkArgs).err;
    // Leaves out --swap-bytes and --raw. The answer is "out of date" and not "missing", so the
    // header is there and its content is what differs.
    const Result otherOptions = vexaGlyph({"check", "--format", "rgb565", dir / "palette.L32"});
    EXPECT_EQ(otherOptions.status, 1);
    EXPECT_NE(otherOptions.err.find("is out of date"), std::string::npos) << otherOptions.err;
    ::unlink((dir / "palette.bin").c_str());
    // The header is still current; the raw file that --raw writes beside it is gone. Check has to
    // look for each file that the export made, not just the header.
    const Result missing = vexaGlyph(checkArgs);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("\"" + dir / "palette.bin" + "\" is missing"), std::string::npos)
        << missing.err;

    // two files of one run with one array name fail the check
    ::mkdir((dir / "d").c_str(), 0755);
    writeFile(dir / "d/palette.L32", readFile(dataPath("palette.L32")));
    ASSERT_EQ(vexaGlyph({"export", dir / "d/palette.L32"}).status, 0);
    // Each of the two exports is current by itself, and they lie in different folders. They fail
    // together because both define an array called palette, which would collide when linked into
    // one program.
    const Result twice = vexaGlyph({"check", dir / "palette.L32", dir / "d/palette.L32"});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("both give the array name \"palette\""), std::string::npos)
        << twice.err;
}

TEST(VexaGlyph, IndexedSaysHowManyColorsWhenThereAreTooMany)
{
    TempDir dir;
    std::string dots;
    // The first two bytes are the high and low part of i, so the 1024 dots all differ whatever the
    // third byte is. For i = 300 they are 1 and 44.
    for (int i = 0; i < 32 * 32; ++i)
        dots += std::string {char(i >> 8), char(i), char(i * 7)};
    writeFile(dir / "wide.L32", dots);
    const Result run = vexaGlyph({"export", "--format", "indexed", dir / "wide.L32"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find(dir / "wide.L32" + ": cannot be written as indexed: it has 1024 colours"),
        std::string::npos)
        << run.err;
    EXPECT_FALSE(exists(dir / "wide.h"));
}

// Font and sheet build one output from all the inputs, so one bad glyph refuses the whole set.
// Each case is run through both commands, apart from the one that a sheet accepts.
TEST(VexaGlyph, ASetIsRefusedWholeForNamesDuplicatesAndSizes)
{
    struct Case {
        const char *name;
        std::vector<std::string> files;
        std::vector<std::string> messages;
    };
    // The messages are fragments rather than whole lines, because the text between them holds the
    // path of a temporary folder. In the second case A.L16 and U+0041.L16 are different files for
    // one character, as 0x41 is the code of A.
    const Case cases[] = {
        {"a name that is no character", {"A.L16", "AB.L16"},
            {"\"AB\" names no character; name a glyph file by the character itself (A.L32), U+ "
             "and 4 to 6 hex digits (U+0041.L32), or 0x and 1 to 6 hex digits (0x41.L32)"}},
        {"two files of one character", {"A.L16", "U+0041.L16", "B.L16"},
            {"A.L16\" and \"", "U+0041.L16\" are both the glyph of A"}},
        {"two sizes", {"A.L16", "B.L32"},
            {"B.L32\" is 32x32, but \"", "the glyphs of a set have one size"}},
    };
    for (const Case &c : cases) {
        for (const char *command : {"font", "sheet"}) {
            // a sheet labels a glyph named by purpose with its name
            if (std::string(command) == "sheet"
                && std::string(c.name) == "a name that is no character")
                continue;
            TempDir dir;
            std::vector<std::string> args {
                command, "-o", dir / (std::string("out") + (command[0] == 'f' ? ".h" : ".png"))};
            for (const std::string &f : c.files) {
                writeFile(dir / f, readFile(dataPath(f.back() == '6' ? "A1.L16" : "red.L32")));
                args.push_back(dir / f);
            }
            const Result run = vexaGlyph(args);
            EXPECT_EQ(run.status, 1) << c.name;
            for (const std::string &m : c.messages)
                EXPECT_NE(run.err.find(m), std::string::npos) << c.name << ": " << run.err;
            EXPECT_NE(
                run.err.find(std::string(command) + ": nothing was written"), std::string::npos);
            // As many entries as inputs: neither the output nor a temporary file was added.
            EXPECT_EQ(dir.entries().size(), c.files.size()) << c.name;
        }
    }
}

/// Every pixel of the picture but those in the label bands under each row of tiles.
void expectSameSheet(const std::string &actual, const std::string &expected, int tile, int rows)
{
    const QImage a(QString::fromStdString(actual)), e(QString::fromStdString(expected));
    ASSERT_FALSE(a.isNull()) << actual;
    ASSERT_EQ(a.size(), e.size());
    for (int y = 0; y < e.height(); ++y) {
        bool label = false;
        for (int row = 0; row < rows; ++row) {
            const int top = 8 + row * (tile + 18 + 8) + tile;
            label = label || (y >= top && y < top + 18);
        }
        // The condition on label skips the whole line, margins included. Label text is drawn with
        // a font and can look different from one machine to the next, so its pixels cannot be held
        // against a stored picture.
        for (int x = 0; !label && x < e.width(); ++x)
            ASSERT_EQ(a.pixel(x, y) & 0xFFFFFF, e.pixel(x, y) & 0xFFFFFF)
                << "at " << x << ", " << y;
    }
}

TEST(VexaGlyph, SheetsMatchTheReferencePictures)
{
    TempDir dir;
    std::vector<std::string> files;
    // The four names show the ways to name a character: by itself, as U+ and digits, as 0x and
    // digits, and by itself outside ASCII. The slash cannot be written directly, as it separates
    // folders in a path.
    for (const char *f : {"A.L16", "U+002F.L16", "0x42.L16", "\u00e9.L16"}) {
        writeFile(dir / f, readFile(dataPath(std::string("set/") + f)));
        files.push_back(dir / f);
    }
    std::vector<std::string> args {"sheet", "--columns", "3", "-o", dir / "sheet.png"};
    args.insert(args.end(), files.begin(), files.end());
    const Result sheet = vexaGlyph(args);
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    // Tiles of 64 pixels are 16 dots at 4 pixels each, the scale used when none is given, and four
    // glyphs in three columns fill two rows.
    expectSameSheet(dir / "sheet.png", dataPath("set/sheet.png"), 64, 2);

    args = {"sheet", "--scale", "2", "--text", "A/xB\u00e9", "-o", dir / "text.png"};
    args.insert(args.end(), files.begin(), files.end());
    const Result text = vexaGlyph(args);
    ASSERT_EQ(text.status, 0) << text.err;
    // A character without a glyph gives a warning and not a failure, and the picture is still
    // compared with its reference below.
    EXPECT_NE(text.err.find("warning: the set has no glyph for x"), std::string::npos) << text.err;
    expectSamePixels(dir / "text.png", dataPath("set/text.png"));
}

// Starting Qt costs a build time for each file, so the commands that can do without it must not
// even map the library. The loader's own report is the evidence, as the program's results would
// look the same either way.
TEST(VexaGlyph, TheCommandsThatMakeNoPictureLoadNoQt)
{
    TempDir dir;
    writeFile(dir / "a.L32", readFile(dataPath("red.L32")));
    writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
    ::mkdir((dir / "decoded").c_str(), 0755);
    // The order matters, because later commands read what earlier ones made: check needs the first
    // export, --split cuts up the a.png that png draws, and decode reads font.h. At 4 pixels a
    // dot, a.png is 128 pixels wide and splits into two cells of 64 across.
    const std::vector<std::vector<std::string>> commands = {
        {"export", dir / "a.L32"},
        {"check", dir / "a.L32"},
        {"export", "--format", "rgb565", dir / "a.L32"},
        {"formats"},
        {"font", "-o", dir / "font.h", dir / "A.L16"},
        {"font", "--target", "adafruit-gfxfont", "--proportional", "-o", dir / "gfx.h",
            dir / "A.L16"},
        {"bdf", "-o", dir / "font.bdf", dir / "A.L16"},
        {"render", "--help"},
        {"export", "--help"},
        {"check", "--help"},
        {"font", "--help"},
        {"png", "--help"},
        {"--help"},
        // pictures that are PNGs go through libpng, linked in
        {"png", "--scale", "4", "--key", "#FF0000", dir / "a.L32"},
        {"import", dataPath("A1-pixels.png"), "-o", dir / "b.L16"},
        {"import", "--split", "--size", "16", "--scale", "4", dir / "a.png", "-o", dir / "split"},
        {"decode", "--png", "-o", dir / "decoded", dir / "font.h"},
    };
    // The dynamic loader names every library it maps, those opened later included.
    for (const auto &args : commands) {
        const Result run = vexaGlyph(args, {"env", "LD_DEBUG=libs"});
        EXPECT_EQ(run.status, 0) << args[0];
        // The guard for the two checks below. If the loader printed nothing, for example because
        // LD_DEBUG was not passed on, the absence of a library name would prove nothing.
        EXPECT_NE(run.err.find("libc.so"), std::string::npos) << "the loader said nothing";
        EXPECT_EQ(run.err.find("libQt"), std::string::npos) << args[0] << " loaded Qt";
        EXPECT_EQ(run.err.find("libfreetype"), std::string::npos) << args[0] << " loaded FreeType";
    }
    // The counterpart: a sheet and a BMP do load Qt. This shows that the report names Qt when it
    // is mapped, so that not finding it above means something.
    for (const std::vector<std::string> &args :
        {std::vector<std::string> {"sheet", "-o", dir / "sheet.png", dir / "A.L16"},
            {"import", dataPath("A1-pixels.bmp"), "-o", dir / "c.L16"}}) {
        const Result run = vexaGlyph(args, {"env", "LD_DEBUG=libs"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.err.find("libQt6Gui"), std::string::npos)
            << args[0] << ": sheets and pictures other than PNG are drawn with Qt";
    }
}

// Draws four glyphs as a sheet, cuts it up again and expects the original dots, then does the same
// with a montage that another program assembled. For this, scale and gap given to import have to
// match those the sheet was drawn with.
TEST(VexaGlyph, ASheetWithoutLabelsAndAMontageImportBackIntoTheGlyphs)
{
    TempDir dir, out;
    std::vector<std::string> args {
        "sheet", "--no-labels", "--columns", "3", "-o", dir / "sheet.png"};
    const char *const set[] = {"U+002F.L16", "A.L16", "0x42.L16", "\u00e9.L16"};
    for (const char *file : set) {
        writeFile(dir / file, readFile(dataPath(std::string("set/") + file)));
        args.push_back(dir / file);
    }
    ASSERT_EQ(vexaGlyph(args).status, 0);
    // in code order, the sheet's cells are /, A, B, é; the two cells past them are empty
    const Result split = vexaGlyph({"import", "--split", "--size", "16", "--scale", "4", "--gap",
        "8", "--names", "/AB\u00e9", dir / "sheet.png", "-o", out.path()});
    ASSERT_EQ(split.status, 0) << split.err;
    // Each cell gives a dot file and its C array. A letter names its file itself, while the slash
    // and é are written as U+002F and U+00E9, whatever form the original file name had.
    EXPECT_EQ(out.entries(),
        (std::vector<std::string> {"A.C16", "A.L16", "B.C16", "B.L16", "U+002F.C16", "U+002F.L16",
            "U+00E9.C16", "U+00E9.L16"}));
    EXPECT_EQ(readFile(out / "A.L16"), readFile(dataPath("set/A.L16")));
    EXPECT_EQ(readFile(out / "B.L16"), readFile(dataPath("set/0x42.L16")));
    EXPECT_EQ(readFile(out / "U+00E9.L16"), readFile(dataPath("set/\u00e9.L16")));
    // The array name at offset 14 of the reference is A1, two characters, and becomes A after the
    // name given to the cell.
    EXPECT_EQ(readFile(out / "A.C16"), readFile(dataPath("A1.C16")).replace(14, 2, "A"))
        << "the C array as the editor's Save writes it";
    // Names that do not match the cells: every cell up to the last that holds a glyph takes one,
    // and no more than the sheet has.
    for (const auto &[names, message] : {std::pair<std::string, std::string> {"/A",
                                             "holds 6 cells, and --names gives 2 characters, but "
                                             "cell 3 (row 1, column 3) holds a glyph"},
             {"/AB\u00e9xyz",
                 "holds 6 cells (3 across, 2 down), and --names gives 7 characters; give one a "
                 "cell"}}) {
        TempDir none;
        // Both attempts are refused before the folder is made. Two names are too few as the third
        // cell is not empty; /, A, B, é, x, y and z are seven, one more than the cells, with é
        // counted as one character although it takes two bytes.
        const Result wrong = vexaGlyph({"import", "--split", "--size", "16", "--scale", "4",
            "--gap", "8", "--names", names, dir / "sheet.png", "-o", none / "out"});
        EXPECT_EQ(wrong.status, 1);
        EXPECT_NE(wrong.err.find(message), std::string::npos) << wrong.err;
        EXPECT_FALSE(exists(none / "out"));
    }

    // Pictures of single glyphs, put side by side by another program.
    if (shell("command -v montage >/dev/null") != 0)
        GTEST_SKIP() << "needs ImageMagick's montage";
    TempDir pictures, back;
    std::string montage = "montage";
    for (const char *file : set) {
        ASSERT_EQ(vexaGlyph({"png", "--scale", "2", "-o", pictures.path(), dir / file}).status, 0);
        // The part before the first dot, such as U+002F, is the name that png gave the picture.
        // The quotes around each path keep the shell from reading anything in it.
        const std::string name = std::string(file).substr(0, std::string(file).find('.'));
        montage += " '" + pictures / (name + ".png") + "'";
    }
    // Two pictures across and no space between them: each is 32 pixels wide, so the whole is 64 ×
    // 64. That is why the import below needs --scale 2 and no --gap.
    montage += " -tile 2x -geometry +0+0 '" + pictures / "all.png" + "'";
    ASSERT_EQ(shell(montage), 0) << montage;
    const Result numbered = vexaGlyph({"import", "--split", "--size", "16", "--scale", "2",
        pictures / "all.png", "-o", back.path()});
    ASSERT_EQ(numbered.status, 0) << numbered.err;
    // Without --names the files are numbered after the picture, all-00 to all-03, row by row from
    // the top left. This is the order in which montage received them, so number i belongs to
    // set[i].
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(readFile(back / ("all-0" + std::to_string(i) + ".L16")), readFile(dir / set[i]))
            << set[i];
    // a sheet that cells of that size do not fill is refused, saying so
    const Result wrong = vexaGlyph({"import", "--split", "--size", "32", "--scale", "3",
        pictures / "all.png", "-o", back.path()});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("do not fill"), std::string::npos) << wrong.err;
}

// Reads the animation back with another program, so that an error made alike in writing and in
// reading cannot cancel itself out. The second half tests the key colour in a single picture and
// in a sheet.
TEST(VexaGlyph, FramesMakeAGifWithTheirDelaysAndAKeyMakesPicturesTransparent)
{
    if (shell("command -v identify convert >/dev/null") != 0)
        GTEST_SKIP() << "needs ImageMagick";
    TempDir dir;
    writeFile(dir / "a.L16", readFile(dataPath("A1.L16")));
    writeFile(dir / "b.L16", readFile(dataPath("red.L16")));
    const Result run = vexaGlyph({"frames", "--delays", "100,250", "--gif", dir / "anim.gif",
        "--scale", "3", "-o", dir / "anim.h", dir / "a.L16", dir / "b.L16"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string identify
        = "identify -format '%T %w %h\\n' '" + dir / "anim.gif" + "' >'" + dir / "id" + "'";
    ASSERT_EQ(shell(identify), 0);
    // GIF counts delays in hundredths of a second, so 100 and 250 milliseconds read back as 10 and
    // 25. The width and height are 16 dots at scale 3.
    EXPECT_EQ(readFile(dir / "id"), "10 48 48\n25 48 48\n");
    // each frame's pixels are its glyph at the scale
    for (int frame = 0; frame < 2; ++frame) {
        const std::string convert = "convert '" + dir / "anim.gif" + "[" + std::to_string(frame)
            + "]' -depth 8 rgb:'" + dir / "frame" + "'";
        // Writes the frame as bare bytes, red, green and blue for each pixel with no header, which
        // gives the size of 48 × 48 × 3 tested below.
        ASSERT_EQ(shell(convert), 0);
        const std::string rgb = readFile(dir / "frame");
        const std::string dots = readFile(dir / (frame ? "b.L16" : "a.L16"));
        ASSERT_EQ(rgb.size(), 48u * 48u * 3u);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // Dividing by the scale finds the dot that a pixel belongs to. Pixel x = 4, y = 3
                // lies in row 1, column 1, so its dot starts at byte 3 × (16 + 1) = 51, and the
                // pixel itself at byte 3 × (3 × 48 + 4) = 444.
                const std::size_t dot = std::size_t(3 * ((y / 3) * 16 + x / 3)),
                                  pixel = std::size_t(3 * (y * 48 + x));
                // the dot file holds blue, green, red
                const std::string expected {dots[dot + 2], dots[dot + 1], dots[dot]};
                ASSERT_EQ(rgb.substr(pixel, 3), expected)
                    << "frame " << frame << " at " << x << ", " << y;
            }
    }
    // the key colour transparent, in a preview and in a sheet
    ASSERT_EQ(vexaGlyph({"png", "--scale", "2", "--key", "#000000", dir / "a.L16"}).status, 0);
    const QImage preview(QString::fromStdString(dir / "a.png"));
    // At two pixels a dot, x = 2 is the second dot of the first row. Both sides are tested: the
    // key colour becomes transparent and another colour stays opaque and unchanged.
    EXPECT_EQ(qAlpha(preview.pixel(2, 0)), 0); // a black dot
    EXPECT_EQ(preview.pixel(0, 0), qRgba(255, 0, 0, 255)); // the red one
    writeFile(dir / "heart.L16", readFile(dataPath("red.L16")));
    const Result sheet
        = vexaGlyph({"sheet", "--key", "#FF0000", "-o", dir / "s.png", dir / "heart.L16"});
    ASSERT_EQ(sheet.status, 0) << sheet.err; // a glyph named by purpose, labelled with its name
    const QImage keyed(QString::fromStdString(dir / "s.png"));
    // The first tile starts after the margin, at 8, 8, so this is the glyph's first dot, which has
    // the key colour. The corner at 0, 0 belongs to the margin and stays opaque: the key applies
    // to the dots, not to the sheet around them.
    EXPECT_EQ(qAlpha(keyed.pixel(kSheetGapForTests, kSheetGapForTests)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 255);
}

// Exports of one glyph in different formats all go to A.h by default, so the second would silently
// take the place of the first. A header is replaced without asking if this same export made it,
// and otherwise needs --force or another name.
TEST(VexaGlyph, AHeaderOfAnotherFormatIsNotReplacedWithoutAWord)
{
    TempDir dir;
    writeFile(dir / "A.L32", readFile(dataPath("red.L32")));
    ASSERT_EQ(vexaGlyph({"export", "--format", "rgb565", dir / "A.L32"}).status, 0);
    const std::string colors = readFile(dir / "A.h");
    ASSERT_EQ(vexaGlyph({"export", "--format", "rgb565", dir / "A.L32"}).status, 0)
        << "the same export again";
    const Result mask = vexaGlyph({"export", "--format", "mask", dir / "A.L32"});
    EXPECT_EQ(mask.status, 1);
    EXPECT_NE(mask.err.find("it holds what another export wrote (A.L32: 32x32 glyph in rgb565, "
                            "made by vexa-glyph), which this one would replace; give --name"),
        std::string::npos)
        << mask.err;
    EXPECT_EQ(readFile(dir / "A.h"), colors);
    // beside it under another name, or over it when asked
    ASSERT_EQ(
        vexaGlyph({"export", "--format", "mask", "--name", "A_mask", dir / "A.L32"}).status, 0);
    // One bit a dot makes 32 × 32 / 8 = 128 bytes. The array follows --name as the file does, so
    // both headers can be included in one program.
    EXPECT_NE(
        readFile(dir / "A_mask.h").find("static const uint8_t A_mask[128] = {"), std::string::npos);
    EXPECT_EQ(readFile(dir / "A.h"), colors);
    ASSERT_EQ(vexaGlyph({"export", "--format", "mask", "--force", dir / "A.L32"}).status, 0);
    EXPECT_NE(readFile(dir / "A.h"), colors);
    // a header another program or a person wrote is kept too, unless asked
    writeFile(dir / "A.h", "/* hand-written */\n");
    EXPECT_EQ(vexaGlyph({"export", "--format", "rgb565", dir / "A.L32"}).status, 1);
    EXPECT_EQ(readFile(dir / "A.h"), "/* hand-written */\n");
    EXPECT_EQ(vexaGlyph({"export", "--format", "rgb565", "--force", dir / "A.L32"}).status, 0);
}

// Make compares times. An output that was left with its old time would be built again on each run,
// so a current one gets a new time although its bytes are not written again.
TEST(VexaGlyph, AnOutputThatIsAlreadyCurrentIsLeftAloneAndMadeNewForMake)
{
    TempDir dir;
    writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
    const struct {
        std::vector<std::string> args;
        const char *output;
    } cases[] = {
        {{"export", dir / "A.L16"}, "A.C16"},
        {{"export", "--format", "rgb565", dir / "A.L16"}, "A.h"},
        {{"font", "--format", "mono", "-o", dir / "font.h", dir / "A.L16"}, "font.h"},
        {{"bdf", "-o", dir / "font.bdf", dir / "A.L16"}, "font.bdf"},
    };
    // The inode tells a file that was replaced from one that was kept, and the time tells whether
    // it was touched. Together they separate the three outcomes: left alone, touched and written
    // anew.
    const auto stamp = [](const std::string &path) {
        struct stat st {
        };
        ::stat(path.c_str(), &st);
        return std::pair {st.st_ino, st.st_mtim.tv_sec};
    };
    // The time is compared in whole seconds, and two runs can fall within one. Setting it far back
    // makes any later touch visible without waiting.
    const auto age = [](const std::string &path) {
        const struct timespec old[2] = {{946684800, 0}, {946684800, 0}}; // 2000-01-01
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    };
    for (const auto &c : cases) {
        const std::string output = dir / c.output;
        ASSERT_EQ(vexaGlyph(c.args).status, 0) << c.output;
        const std::string bytes = readFile(output);
        age(output);
        const auto before = stamp(output);
        // the same bytes again: the same file, not a new copy, with a new time
        ASSERT_EQ(vexaGlyph(c.args).status, 0) << c.output;
        EXPECT_EQ(stamp(output).first, before.first) << c.output << " was written again";
        EXPECT_GT(stamp(output).second, before.second) << c.output << " kept its old time";
        EXPECT_EQ(readFile(output), bytes);
        // --force writes it all the same
        std::vector<std::string> forced = c.args;
        // Options come after the command, so --force goes in at position 1, behind export, font or
        // bdf.
        forced.insert(forced.begin() + 1, "--force");
        ASSERT_EQ(vexaGlyph(forced).status, 0) << c.output;
        EXPECT_NE(stamp(output).first, before.first) << c.output;
        // content that differs, however slightly, is written
        writeFile(output, bytes.substr(0, bytes.size() - 1) + "x");
        const auto changed = stamp(output);
        ASSERT_EQ(vexaGlyph(c.args).status, 0) << c.output;
        EXPECT_NE(stamp(output).first, changed.first) << c.output;
        EXPECT_EQ(readFile(output), bytes) << c.output;
    }
}

// -o DIR is one rule in every command that writes into a folder: a folder that is not there is
// made, one level, once every check has passed; a refused run leaves none behind.
TEST(VexaGlyph, AnOutputFolderThatIsNotThereIsMadeOnceTheChecksPass)
{
    TempDir dir;
    writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
    // Makes A.h, which the decode case reads. The picture for the split case is 16 pixels square,
    // a single cell, hence the one file sheet-00.L16.
    ASSERT_EQ(vexaGlyph({"export", "--format", "mono", dir / "A.L16"}).status, 0);
    writeFile(dir / "sheet.png", readFile(dataPath("A1-pixels.png")));
    struct Case {
        std::vector<std::string> args;
        const char *written;
    };
    const Case cases[] = {
        {{"export", dir / "A.L16"}, "A.C16"},
        {{"export", "--format", "rgb565", dir / "A.L16"}, "A.h"},
        {{"png", dir / "A.L16"}, "A.png"},
        {{"decode", dir / "A.h"}, "A.L16"},
        {{"import", "--split", "--size", "16", dir / "sheet.png"}, "sheet-00.L16"},
    };
    for (const Case &c : cases) {
        // The command and the expected file together make a folder name that no other case uses,
        // for example made-export-A.C16, so the folder is certain not to be there yet.
        const std::string out = dir / ("made-" + c.args[0] + "-" + c.written);
        std::vector<std::string> args = c.args;
        args.insert(args.begin() + 1, {"-o", out});
        const Result run = vexaGlyph(args);
        EXPECT_EQ(run.status, 0) << c.args[0] << ": " << run.err;
        EXPECT_TRUE(exists(out + "/" + c.written)) << c.args[0];
    }
    // Refused: two of the run's inputs would write one output.
    const Result refused = vexaGlyph({"export", "-o", dir / "none", dir / "A.L16", dir / "A.L16"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(exists(dir / "none"));
}

// Pairs wrong command lines with the exact message for each. The files they name are not created
// here, so a usage error has to be found before any input is opened; otherwise the complaint would
// be about a missing file.
TEST(VexaGlyph, UsageErrors)
{
    struct Case {
        std::vector<std::string> args;
        const char *message;
    };
    const std::vector<Case> cases = {
        {{}, "no command given"},
        {{"frobnicate", "a.L32"}, "unknown command \"frobnicate\""},
        {{"export"}, "export: no file given"},
        {{"export", "--size", "7", "a.bin"}, "--size is 16 or 32"},
        {{"export", "--jobs", "0", "a.L32"}, "--jobs is a whole number from 1 to 1024"},
        {{"export", "--strict", "a.L32"}, "unknown option \"--strict\" for export"},
        {{"export", "-o"}, "-o needs a value"},
        {{"export", "-o", "", "a.L32"}, "-o needs a name that is not empty"},
        {{"check", "--follow-links", "a.L32"}, "unknown option \"--follow-links\" for check"},
        {{"png", "--any-name", "a.L32"}, "unknown option \"--any-name\" for png"},
        {{"export", "--format", "rgb999", "a.L32"},
            "unknown format \"rgb999\"; \"vexa-glyph formats\" lists them"},
        {{"export", "--raw", "a.L32"},
            "--raw, --swap-bytes and --attribute go with a --format other than codes"},
        {{"export", "--format", "mono", "--background", "red", "a.L32"},
            "--background is a colour written #RRGGBB"},
        {{"export", "--format", "mono", "--attribute", "a\nb", "a.L32"},
            "--attribute is one line of text"},
        {{"png", "--format", "mono", "a.L32"}, "unknown option \"--format\" for png"},
        {{"formats", "a.L32"}, "formats takes no file"},
        {{"font", "A.L32"}, "font: give the file to write with -o"},
        {{"sheet", "--columns", "0", "-o", "s.png", "A.L32"},
            "--columns is a whole number from 1 to 1000"},
        {{"font", "--raw", "-o", "f.h", "A.L32"}, "unknown option \"--raw\" for font"},
        {{"png", "--scale", "x", "a.L32"}, "--scale is a whole number from 1 to 64"},
        {{"check", "-o", "d", "a.L32"}, "unknown option \"-o\" for check"},
        {{"import", "a.png"}, "import: give the dot file to write with -o"},
        {{"import", "a.png", "b.png", "-o", "a.L32"}, "import: give one picture"},
        {{"export", "--target", "nokia", "a.L32"},
            "unknown target \"nokia\"; \"vexa-glyph targets\" lists them"},
        {{"export", "--target", "tft-espi", "--format", "rgb565", "a.L32"},
            "--target chooses the format; give --target or --format, not both"},
        {{"export", "--target", "tft-espi", "--swap-bytes", "a.L32"},
            "--target sends the bytes as its library reads them; leave out --swap-bytes"},
        {{"export", "--format", "mono", "--serpentine", "a.L32"},
            "--order, --serpentine and --start go with a format of whole values a dot, not mono"},
        {{"export", "--format", "rgb565", "--order", "diagonal", "a.L32"},
            "--order is rows or columns"},
        {{"export", "--format", "rgb565", "--start", "middle", "a.L32"},
            "--start is top-left, top-right, bottom-left or bottom-right"},
        {{"export", "--format", "mono", "--gamma", "2.2", "a.L32"},
            "--gamma goes with a colour format, not mono"},
        {{"export", "--format", "rgb565", "--gamma", "0", "a.L32"},
            "--gamma is a number from 0.1 to 10"},
        {{"export", "--progmem", "a.L32"},
            "--progmem and --source go with a --format other than codes"},
        {{"export", "--format", "xbm", "--source", "a.L32"},
            "--progmem and --source go with a C header, not an X bitmap"},
        {{"export", "--format", "mono", "--name", "x", "a.L32", "b.L32"},
            "--name names the export of one dot file; give one file"},
        {{"font", "--target", "lvgl-rgb565", "-o", "f.h", "A.L32"},
            "--target lvgl-rgb565 makes more than one array a glyph; a font takes a target of one"},
        {{"targets", "a.L32"}, "targets takes no file"},
        {{"frames", "--delay", "5", "-o", "f.h", "A.L16"},
            "--delay is a whole number of milliseconds from 10 to 65535"},
        {{"frames", "--delays", "100,x", "-o", "f.h", "A.L16"},
            "--delays is a list of milliseconds from 10 to 65535, as 100,100,250"},
        {{"frames", "--delay", "100", "--delays", "100", "-o", "f.h", "A.L16"},
            "frames: give --delay or --delays, not both"},
        {{"frames", "--delays", "100,200", "-o", "f.h", "A.L16"},
            "frames: --delays gives 2 times for 1 frames"},
        {{"frames", "--scale", "2", "-o", "f.h", "A.L16"},
            "frames: --scale and --key go with --gif"},
        {{"frames", "--key", "#000000", "-o", "f.h", "A.L16"},
            "frames: --scale and --key go with --gif"},
        {{"frames", "--gif", "", "-o", "f.h", "A.L16"}, "--gif needs a name that is not empty"},
        {{"icons", "--target", "adafruit-gfxfont", "-o", "f.h", "A.L16"},
            "--target adafruit-gfxfont makes a font; give it to font"},
        {{"decode", "--format", "rgb565", "a.h"},
            "decode: --format goes with --size 16 or 32, which a raw file or another program's "
            "array does not tell"},
        {{"decode", "--size", "16", "a.h"},
            "decode: --size, --swap-bytes and --array go with --format"},
        {{"decode", "--color", "blue", "a.h"}, "--color is a colour written #RRGGBB"},
        {{"render", "--chars", "A-Z", "a.ttf"},
            "render: give the grid size with --size and the characters with --chars or "
            "--chars-from"},
        {{"render", "--size", "16", "--chars", "Z-A", "-o", "d", "a.ttf"},
            "--chars: the range Z-A runs backwards"},
        {{"render", "--size", "16", "--chars", "A", "a.ttf"},
            "render: give the folder to write into with -o"},
        {{"render", "--threshold", "0", "a.ttf"}, "--threshold is a whole number from 1 to 255"},
        {{"render", "--pixel-size", "999", "a.ttf"},
            "--pixel-size is a whole number from 1 to 256"},
        {{"import", "--split", "a.png", "-o", "d"},
            "import: --split goes with --size 16 or 32, the grid size of its cells"},
        {{"import", "--scale", "2", "a.png", "-o", "x.L16"},
            "import: --scale, --gap, --margin, --names and --empty go with --split"},
        {{"import", "--gap", "-1", "a.png"}, "--gap is a whole number from 0 to 1000"},
        {{"bdf", "--spacing", "40", "-o", "f.bdf", "A.L16"},
            "--spacing is a whole number from 0 to 32"},
        {{"bdf", "--space-width", "0", "-o", "f.bdf", "A.L16"},
            "--space-width is a whole number from 1 to 32"},
        {{"sheet", "--text"}, "--text needs a value"},
        {{"export", "-j"}, "--jobs needs a value"},
        {{"export", "--name", "", "a.L32"}, "--name needs a name that is not empty"},
        // levels
        {{"export", "--format", "gray4", "--dither", "random", "a.L32"},
            "--dither is none, ordered or floyd-steinberg"},
        {{"export", "--format", "mask", "--dither", "ordered", "a.L32"},
            "--dither goes with a format of fewer levels than the dots (rgb565, rgb332, gray4, "
            "alpha4 ...), not mask"},
        {{"export", "--format", "mono", "--round", "a.L32"},
            "--round goes with a colour format of fewer bits a channel (rgb565, bgr565, rgb332, "
            "rgb565a8; grey and alpha levels are always the nearest), not mono"},
        {{"export", "--format", "rgb565", "--unblend", "a.L32"},
            "--unblend goes with a format of a colour and an alpha (rgb565a8, argb8888), not "
            "rgb565"},
        {{"export", "--format", "rgb888", "--dither", "floyd-steinberg", "a.L32"},
            "--dither goes with a format of fewer levels than the dots (rgb565, rgb332, gray4, "
            "alpha4 ...), not rgb888"},
        {{"export", "--format", "gray4", "--round", "a.L32"},
            "--round goes with a colour format of fewer bits a channel (rgb565, bgr565, rgb332, "
            "rgb565a8; grey and alpha levels are always the nearest), not gray4"},
        {{"export", "--format", "rgb565", "--color", "#FF0000", "a.L32"},
            "--color goes with an alpha format (alpha1 ... alpha8), not rgb565"},
        {{"font", "--format", "rgb565a8", "--proportional", "-o", "f.h", "A.L16"},
            "--proportional takes a format of whole values a dot or of levels packed in bytes, "
            "not rgb565a8"},
        {{"render", "--size", "16", "--chars", "A", "--levels", "3", "-o", "d", "a.ttf"},
            "--levels is 2, 4, 16 or 256"},
        {{"render", "--size", "16", "--chars", "A", "--levels", "4", "--threshold", "9", "-o", "d",
             "a.ttf"},
            "render: give --threshold or --levels, not both"},
        {{"render", "--size", "16", "--chars", "A", "--dither", "ordered", "-o", "d", "a.ttf"},
            "render: --dither goes with --levels"},
        {{"import", "--quantize", "gray", "a.png", "-o", "a.L16"},
            "--quantize takes codes, the sixteen coded colours"},
        {{"import", "--dither", "ordered", "a.png", "-o", "a.L16"},
            "import: --dither goes with --quantize codes"},
        {{"png", "--as", "nokia", "a.L32"},
            "--as: no format or target is called \"nokia\"; \"vexa-glyph formats\" and "
            "\"vexa-glyph targets\" list them"},
        {{"png", "--gamma", "2", "a.L32"},
            "png: --background, --color, --gamma, --dither and --round go with --as"},
        {{"font", "--bpp", "4", "-o", "f.h", "A.L16"}, "--bpp goes with --target lvgl-font"},
        {{"font", "--target", "lvgl-font", "--bpp", "3", "-o", "f.c", "A.L16"},
            "--bpp is 1, 2, 4 or 8"},
        {{"font", "--target", "tft-espi-vlw", "--progmem", "-o", "f.vlw", "A.L16"},
            "--progmem, --source and --attribute go with Vexa's font header, not --target "
            "tft-espi-vlw"},
        {{"export", "--target", "lvgl-font", "a.L32"},
            "--target lvgl-font makes a font; give it to font"},
        {{"font", "--baseline", "3", "-o", "f.h", "A.L16"},
            "--baseline goes with --target adafruit-gfxfont, lvgl-font, tft-espi-vlw or "
            "u8g2-font"},
    };
    for (const Case &c : cases) {
        const Result run = vexaGlyph(c.args);
        // Status 2 lets a build script tell a wrong command line from a glyph that failed, which
        // gives 1.
        EXPECT_EQ(run.status, 2) << c.message;
        // Compares all of standard error, so a second message or a missing hint fails as well. A
        // change in the wording of any message has to be made in the table too.
        EXPECT_EQ(
            run.err, std::string("vexa-glyph: ") + c.message + "\nTry \"vexa-glyph --help\".\n");
    }
    // Every command the tool lists has a help of its own.
    const Result list = vexaGlyph({"--list-commands"});
    ASSERT_EQ(list.status, 0);
    std::vector<std::string> commands;
    // Cuts the list at its line ends. For "export\npng\n" the pieces are export and png; text
    // after the last line end is not taken.
    for (std::size_t at = 0, end; (end = list.out.find('\n', at)) != std::string::npos;
         at = end + 1)
        commands.push_back(list.out.substr(at, end - at));
    // Without this, an empty list would let the loop below pass without testing a single command.
    EXPECT_NE(std::find(commands.begin(), commands.end(), "export"), commands.end());
    for (const std::string &command : commands) {
        const Result run = vexaGlyph({command, "--help"});
        EXPECT_EQ(run.status, 0);
        // Searching backwards from position 0 can match just at the start, so the help has to
        // begin with this line.
        EXPECT_EQ(run.out.rfind("usage: vexa-glyph " + command, 0), 0u) << run.out;
        // The two spaces before and the one after make this match a whole entry of the command
        // list, not the same word inside a sentence or a longer name.
        EXPECT_NE(vexaGlyph({"--help"}).out.find("\n  " + command + " "), std::string::npos)
            << command << " is not in the usage";
    }
    EXPECT_EQ(vexaGlyph({"--help"}).status, 0);
}

} // namespace
} // namespace vexa
