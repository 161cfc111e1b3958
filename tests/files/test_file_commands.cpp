/*
 * Runs the save and load commands against real files in a temporary directory, with the chooser,
 * event pump and error reporter supplied by EditorHarness. A save asks for a name, lets events
 * run, then writes the dot file and after it the C export; a load replaces the dots and leaves
 * both colors alone. The failure tests depend on that order of writing: an error at the dot file
 * leaves the export untouched, while an error at the export leaves the new dot file in place.
 */
#include "files/file_commands.h"
#include "files/replace_file.h"
#include "support/fakes.h"
#include "support/glyphs.h"
#include "support/reference_glyphs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vexa {
namespace {

using namespace test;

// GoogleTest builds a new fixture for each test, so grid, recorded errors and directory start
// afresh every time.
struct Commands : testing::Test, EditorHarness {
    Commands()
        : EditorHarness(16)
    {
    }
    TempDir dir;
};

TEST_F(Commands, SaveWritesBothReferenceFiles)
{
    grid.Dots = a1Glyph().Dots;
    EXPECT_EQ(save(dir / "A1"), CommandResult::Done);
    EXPECT_EQ(readFile(dir / "A1.L16"), readFile(dataPath("A1.L16")));
    EXPECT_EQ(readFile(dir / "A1.C16"), readFile(dataPath("A1.C16")));
    EXPECT_TRUE(errors.messages.empty());
    // saving again replaces both without a question
    grid.Dots[0][0] = clBlack;
    // This name already has the dot extension, so it leads to the same two files as the bare name
    // above.
    EXPECT_EQ(save(dir / "A1.L16"), CommandResult::Done);
    EXPECT_EQ(readFile(dir / "A1.L16").substr(0, 3), std::string(3, '\0'));
    EXPECT_EQ(dir.entries(), (std::vector<std::string> {"A1.C16", "A1.L16"}));
}

TEST_F(Commands, SaveUnderAVexa32NameIn16KeepsBothExtensions)
{
    EXPECT_EQ(save(dir / "a.L32"), CommandResult::Done);
    EXPECT_EQ(dir.entries(), (std::vector<std::string> {"a.L32.C16", "a.L32.L16"}));
    EXPECT_EQ(readFile(dir / "a.L32.C16").substr(0, 18), "unsigned char a[]=");
}

TEST_F(Commands, SaveLetsEventsRunOncePerByteAndSavesAToggleMadeMeanwhile)
{
    grid.DrawColor = clRed;
    // The press arrives in round 3, while the save is still pumping events. Both files must show
    // the red dot, so their content has to be taken from the grid after that round.
    pump.onRound = [&](int round) {
        if (round == 3)
            view.PressAt(51, 41); // row 0, column 0
    };
    const std::string chosen = dir / "t";
    EXPECT_EQ(save(chosen), CommandResult::Done);
    // The count follows the path as chosen, before an extension is added: one round for each byte
    // and one more.
    EXPECT_EQ(pump.rounds, int(chosen.size()) + 1);
    EXPECT_EQ(readFile(dir / "t.L16").substr(0, 3), std::string("\0\0\xFF", 3));
    const std::string exported = readFile(dir / "t.C16");
    EXPECT_EQ(exported.substr(exported.find("{\r\n") + 3, 2), "7,");
}

TEST_F(Commands, CancelTouchesNoFile)
{
    EXPECT_EQ(SaveCommand(grid, kGlyph16, chooser, pump, errors), CommandResult::Cancelled);
    EXPECT_EQ(LoadCommand(grid, chooser, errors), CommandResult::Cancelled);
    // A cancelled choice must return before the first round of events, as no name exists to count
    // bytes from.
    EXPECT_EQ(pump.rounds, 0);
    EXPECT_TRUE(dir.entries().empty());
    EXPECT_TRUE(errors.messages.empty());
}

TEST_F(Commands, LoadReadsAndKeepsTheColors)
{
    grid.DrawColor = clLime;
    grid.BaseColor = clWhite;
    EXPECT_EQ(load(dataPath("A1.L16")), CommandResult::Done);
    EXPECT_EQ(grid.Dots[0][0], clRed);
    EXPECT_EQ(grid.Dots[15][15], clBlue);
    EXPECT_EQ(grid.DrawColor, clLime);
    EXPECT_EQ(grid.BaseColor, clWhite);
}

TEST_F(Commands, LoadFailureReportsOnceAndKeepsTheGrid)
{
    grid.Dots[3][3] = clRed;
    const DotGrid::DotArray before = grid.Dots;
    // The grid is 16×16 and this file holds 3072 bytes, so the load is refused on size.
    EXPECT_EQ(load(dataPath("abc.L32")), CommandResult::Failed);
    EXPECT_EQ(grid.Dots, before);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("holds 3072 bytes"), std::string::npos);
}

TEST_F(Commands, MissingDirectoryFailsBeforeAnyFile)
{
    EXPECT_EQ(save(dir / "none/a"), CommandResult::Failed);
    ASSERT_EQ(errors.messages.size(), 1u);
    // The message names the .L16 path because the dot file is the first one written.
    EXPECT_EQ(errors.messages[0],
        "Cannot save \"" + dir / "none/a.L16" + "\": No such file or directory");
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(Commands, ExportNameTakenByADirectoryKeepsTheNewDotFile)
{
    ::mkdir((dir / "a.C16").c_str(), 0755);
    grid.Dots = a1Glyph().Dots;
    // A regular file cannot replace a directory, so the export fails once the dot file is already
    // in place, and that first step is not rolled back.
    EXPECT_EQ(save(dir / "a"), CommandResult::Failed);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0], "Cannot save \"" + dir / "a.C16" + "\": Is a directory");
    EXPECT_EQ(readFile(dir / "a.L16"), readFile(dataPath("A1.L16")));
    EXPECT_EQ(dir.entries(), (std::vector<std::string> {"a.C16", "a.L16"}));
}

TEST_F(Commands, NameTooLongIsReported)
{
    // A name of 260 bytes is over the 255 that common Linux file systems allow, even before the
    // extension is added.
    EXPECT_EQ(save(dir / std::string(260, 'n')), CommandResult::Failed);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("File name too long"), std::string::npos);
    EXPECT_TRUE(dir.entries().empty());
}

TEST_F(Commands, AWriteCutShortIsReportedOnceAndKeepsBothOldFiles)
{
    writeFile(dir / "a.L32", "old dots");
    writeFile(dir / "a.C32", "old export");
    // The dot file of 3072 bytes does not fit under the limit.
    EXPECT_TRUE(underFileSizeLimit(2000, [&] {
        // The fixture's own grid is 16×16, whose 768 bytes would fit under the limit, so a second
        // harness of size 32 is needed.
        EditorHarness big(32);
        const CommandResult result = big.save(dir / "a");
        // The checks are joined into one result for the EXPECT_TRUE around the call; the last of
        // them requires that a failed save draws nothing.
        return result == CommandResult::Failed && big.errors.messages.size() == 1
            && big.errors.messages[0].find("File too large") != std::string::npos
            && big.canvas.rects.empty();
    }));
    EXPECT_EQ(readFile(dir / "a.L32"), "old dots");
    EXPECT_EQ(readFile(dir / "a.C32"), "old export");
    EXPECT_EQ(dir.entries(), (std::vector<std::string> {"a.C32", "a.L32"}));
}

} // namespace
} // namespace vexa
