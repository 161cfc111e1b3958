// A save onto a filesystem that runs out of space is reported once and changes nothing on it.
#include "files/file_commands.h"
#include "support/fakes.h"
#include "support/glyphs.h"
#include "support/reference_glyphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

namespace vexa {
namespace {

using namespace test;

struct SaveOutcome {
    CommandResult result;
    std::vector<std::string> errors;
    std::size_t paintedCells;
};

SaveOutcome saveGlyph(const std::string &name)
{
    EditorHarness editor(32);
    editor.grid.Dots = paletteGlyph().Dots;
    const CommandResult result = editor.save(name);
    return {result, editor.errors.messages, editor.canvas.rects.size()};
}

TEST(DiskFull, SaveIsReportedOnceAndLeavesTheOldFiles)
{
    TempDir dir;
    const std::string mountPoint = dir / "small";
    ASSERT_EQ(::mkdir(mountPoint.c_str(), 0755), 0);
    // Two pages: exactly what the old pair takes, so the new dot file finds no room.
    if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=8k,mode=0755") != 0) {
        // Without the right to mount, a file size limit stands in for the full disk.
        writeFile(dir / "g.L32", "old dots");
        writeFile(dir / "g.C32", "old export");
        EXPECT_TRUE(underFileSizeLimit(1024, [&] {
            const SaveOutcome outcome = saveGlyph(dir / "g");
            return outcome.result == CommandResult::Failed && outcome.errors.size() == 1
                && outcome.paintedCells == 0;
        }));
        EXPECT_EQ(readFile(dir / "g.L32"), "old dots");
        EXPECT_EQ(readFile(dir / "g.C32"), "old export");
        EXPECT_EQ(dir.entries(), (std::vector<std::string> {"g.C32", "g.L32", "small"}));
        return;
    }
    const std::string oldDots(3000, 'd'), oldExport(2000, 'e');
    writeFile(mountPoint + "/g.L32", oldDots);
    writeFile(mountPoint + "/g.C32", oldExport);

    const SaveOutcome outcome = saveGlyph(mountPoint + "/g");
    const std::vector<std::string> left = [&] {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(mountPoint))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }();
    const std::string dots = readFile(mountPoint + "/g.L32");
    const std::string exported = readFile(mountPoint + "/g.C32");
    ::umount2(mountPoint.c_str(), MNT_DETACH);

    EXPECT_EQ(outcome.result, CommandResult::Failed);
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(
        outcome.errors[0], "Cannot save \"" + mountPoint + "/g.L32\": No space left on device");
    EXPECT_EQ(outcome.paintedCells, 0u);
    EXPECT_EQ(dots, oldDots);
    EXPECT_EQ(exported, oldExport);
    EXPECT_EQ(left, (std::vector<std::string> {"g.C32", "g.L32"}));
}

} // namespace
} // namespace vexa
