// Awkward names and files: each one either works as any other name does or is refused with a
// clear message; nothing hangs, crashes or writes anywhere but the chosen place.
#include "files/file_commands.h"
#include "support/fakes.h"
#include "support/glyphs.h"
#include "support/reference_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {
namespace {

using namespace test;

// Fixes the harness at 16 cells, so a save takes the kGlyph16 path and makes ".L16" and ".C16"
// files. Each instance has its own grid, scripted answers and recorded errors.
struct Editor : EditorHarness {
    Editor()
        : EditorHarness(16)
    {
    }
};

TEST(HostileNames, OddButValidNamesSaveAndLoadLikeAnyOther)
{
    const std::string names[] = {
        "my glyph", "quote\"s and 'apostrophes'", "new\nline", "tab\there",
        "\xff\xfe not UTF-8 \xc3", "-leading-dash", "--help", "back\\slash", "$(touch pwned)",
        std::string(251, 'x'), // with ".L16" exactly the 255 bytes a name may have
    };
    for (const std::string &name : names) {
        // A new folder for each name lets the listing below be compared with exactly one pair of
        // files.
        TempDir dir;
        Editor editor;
        editor.grid.Dots = a1Glyph().Dots;
        ASSERT_EQ(editor.save(dir / name), CommandResult::Done) << name;
        // The listing is sorted, so ".C16" comes first. An exact match also proves that no
        // temporary file stayed behind.
        EXPECT_EQ(dir.entries(), (std::vector<std::string> {name + ".C16", name + ".L16"})) << name;
        EXPECT_EQ(readFile(dir / (name + ".L16")), readFile(dataPath("A1.L16"))) << name;
        const std::string exported = readFile(dir / (name + ".C16"));
        // 14 is the length of "unsigned char " and 4 that of "[]={". For "my glyph" the first 14 +
        // 8 + 4 = 26 bytes are compared, which shows that the name goes in unchanged even where it
        // is no C identifier.
        EXPECT_EQ(exported.substr(0, 14 + name.size() + 4), "unsigned char " + name + "[]={");
        Editor other;
        EXPECT_EQ(other.load(dir / (name + ".L16")), CommandResult::Done) << name;
        EXPECT_EQ(other.grid.Dots, editor.grid.Dots) << name;
        EXPECT_TRUE(editor.errors.messages.empty() && other.errors.messages.empty()) << name;
    }
}

TEST(HostileNames, ANameTooLongForTheSystemIsRefused)
{
    TempDir dir;
    Editor editor;
    // With ".L16" added the name has 252 + 4 = 256 bytes, one more than fits.
    EXPECT_EQ(editor.save(dir / std::string(252, 'x')), CommandResult::Failed);
    ASSERT_EQ(editor.errors.messages.size(), 1u);
    EXPECT_NE(editor.errors.messages[0].find(": File name too long"), std::string::npos);
    EXPECT_TRUE(dir.entries().empty());
}

// One row of the table: make prepares the folder, then chosen is loaded and saved. A message is
// looked at only when its result is Failed, so rows with Done leave it empty.
struct FileCase {
    const char *name;
    std::function<void(const TempDir &)> make;
    const char *chosen;
    CommandResult load;
    const char *loadMessage; ///< what the message ends with, when refused
    CommandResult save;
    const char *saveMessage;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FileCase &t, std::ostream *os)
{
    *os << t.name;
}

class HostileFiles : public testing::TestWithParam<FileCase>
{
};

TEST_P(HostileFiles, WorkOrAreRefusedClearly)
{
    const FileCase &t = GetParam();
    TempDir dir;
    // Must exist before make runs, so that a link to it has a target. The links use relative
    // targets, which resolve from the folder that holds the link.
    writeFile(dir / "real.L16", readFile(dataPath("A1.L16")));
    t.make(dir);
    // Taken after make, so the case's own links, pipes and folders count as already there. Only
    // names are compared, not contents.
    const std::vector<std::string> before = dir.entries();
    const std::string chosen = t.chosen[0] == '/' ? t.chosen : dir / t.chosen;

    // One message, ending as expected.
    const auto reportedOnce = [](const Editor &editor, const std::string &ending) {
        // A fatal failure here leaves only the lambda, and the test itself carries on. It still
        // guards the indexing on the next line.
        ASSERT_EQ(editor.errors.messages.size(), 1u);
        const std::string &message = editor.errors.messages[0];
        EXPECT_GE(message.size(), ending.size()) << message;
        // The min keeps the start from wrapping round: a message of 5 bytes against an ending of
        // 10 starts at 0, where 5 - 10 would make substr throw.
        EXPECT_EQ(message.substr(message.size() - std::min(message.size(), ending.size())), ending)
            << message;
    };

    // The load has to come before the save, because saving through the dangling link succeeds and
    // would give the load a file to find.
    Editor loader;
    EXPECT_EQ(loader.load(chosen), t.load);
    if (t.load == CommandResult::Failed) {
        reportedOnce(loader, t.loadMessage);
        // A refused load must leave the grid as it was constructed.
        EXPECT_EQ(loader.grid.Dots, DotGrid(16).Dots);
    } else {
        EXPECT_EQ(loader.grid.Dots, a1Glyph().Dots);
    }
    EXPECT_EQ(dir.entries(), before) << "a load wrote something";

    Editor saver;
    EXPECT_EQ(saver.save(chosen), t.save);
    if (t.save == CommandResult::Failed) {
        reportedOnce(saver, t.saveMessage);
        EXPECT_EQ(dir.entries(), before) << "a refused save wrote something";
    }
}

// The last argument turns each row's name into the test's suffix, so names must be unique and hold
// only letters, digits or underscores. The dangling link is the one row whose two results differ:
// there is nothing to read, but a save can create the target.
INSTANTIATE_TEST_SUITE_P(Cases, HostileFiles,
    testing::Values(FileCase {"LinkToAFile",
                        [](const TempDir &d) { ::symlink("real.L16", (d / "link.L16").c_str()); },
                        "link.L16", CommandResult::Done, "", CommandResult::Done, ""},
        FileCase {"DanglingLink",
            [](const TempDir &d) { ::symlink("gone.L16", (d / "link.L16").c_str()); }, "link.L16",
            CommandResult::Failed, ": No such file or directory", CommandResult::Done, ""},
        FileCase {"LinkLoop",
            [](const TempDir &d) {
                ::symlink("b.L16", (d / "a.L16").c_str());
                ::symlink("a.L16", (d / "b.L16").c_str());
            },
            "a.L16", CommandResult::Failed, ": Too many levels of symbolic links",
            CommandResult::Failed, ": Too many levels of symbolic links"},
        FileCase {"Fifo", [](const TempDir &d) { ::mkfifo((d / "p.L16").c_str(), 0600); }, "p.L16",
            CommandResult::Failed, "it is a pipe, not a dot file.", CommandResult::Failed,
            ": it is not a regular file"},
        FileCase {"Directory", [](const TempDir &d) { ::mkdir((d / "d.L16").c_str(), 0755); },
            "d.L16", CommandResult::Failed, "it is a directory, not a dot file.",
            CommandResult::Failed, ": Is a directory"}),
    [](const auto &info) { return std::string(info.param.name); });

// /dev/zero never reports an end of file, so a loader that read until the end would not return.
// The refusal has to rest on the kind of file.
TEST(HostileFiles, ADeviceIsNotReadFromWithoutEnd)
{
    Editor editor;
    EXPECT_EQ(editor.load("/dev/zero"), CommandResult::Failed);
    ASSERT_EQ(editor.errors.messages.size(), 1u);
    EXPECT_EQ(
        editor.errors.messages[0], "Cannot open \"/dev/zero\": it is a device, not a dot file.");
}

TEST(HostileFiles, SavingThroughALinkReplacesItsTargetAndKeepsTheLink)
{
    TempDir dir;
    ::mkdir((dir / "real").c_str(), 0755);
    writeFile(dir / "real/g.L16", "old");
    ASSERT_EQ(::symlink("real/g.L16", (dir / "g.L16").c_str()), 0);
    Editor editor;
    editor.grid.Dots = a1Glyph().Dots;
    ASSERT_EQ(editor.save(dir / "g.L16"), CommandResult::Done);
    struct stat st = {};
    // lstat describes the link itself. stat would follow it and report the regular file behind it,
    // so the check below would fail even with the link intact.
    ASSERT_EQ(::lstat((dir / "g.L16").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile(dir / "real/g.L16"), readFile(dataPath("A1.L16")));
    // The export lands beside the link, not beside the target, and takes the link's name. Offset
    // 14 is just past "unsigned char ", where the two bytes "A1" give way to "g".
    EXPECT_EQ(readFile(dir / "g.C16"), readFile(dataPath("A1.C16")).replace(14, 2, "g"));
}

} // namespace
} // namespace vexa
