// A save killed at any moment leaves each file wholly old or wholly new, never empty, short or
// mixed; what a kill leaves behind is a marked, hidden temporary file beside the target. Files
// with a second hard link are written in place; there too the dot file is always whole, and an
// export caught between its new content and its cut to the new length has its whole old content
// in the backup copy beside it.
#include "files/c_export.h"
#include "files/dot_file.h"
#include "files/replace_file.h"
#include "support/glyphs.h"
#include "support/reference_glyphs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vexa {
namespace {

using namespace test;

class InterruptedSave : public testing::TestWithParam<bool>
{
};

TEST_P(InterruptedSave, EveryFileIsWhollyOldOrWhollyNew)
{
    const bool inPlace = GetParam();
    TempDir dir;
    // The two glyphs the child saves in turn; the old pair on disk is the first.
    std::string blankDots, blankExport, paletteDots, paletteExport;
    WriteDotFile(blankDots, DotGrid(32));
    WriteCArrayExport(blankExport, DotGrid(32), "g.C32");
    WriteDotFile(paletteDots, paletteGlyph());
    WriteCArrayExport(paletteExport, paletteGlyph(), "g.C32");
    writeFile(dir / "g.L32", blankDots);
    writeFile(dir / "g.C32", blankExport);
    if (inPlace) {
        ASSERT_EQ(::link((dir / "g.L32").c_str(), (dir / "h.L32").c_str()), 0);
        ASSERT_EQ(::link((dir / "g.C32").c_str(), (dir / "h.C32").c_str()), 0);
    }
    const auto isExport
        = [&](const std::string &bytes) { return bytes == blankExport || bytes == paletteExport; };

    std::mt19937 rng(20261220);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    const int kills = 200;
    int leftTemporaries = 0, savesSeen = 0;
    for (int k = 0; k < kills; ++k) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
        const std::string path = dir.path();
        char *argv[]
            = {const_cast<char *>(VEXA_SAVE_LOOP), const_cast<char *>(path.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child did not start";
        ::close(ready[0]);
        ::usleep(useconds_t(delayMicroseconds(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";

        const std::string dots = readFile(dir / "g.L32");
        const std::string exported = readFile(dir / "g.C32");
        ASSERT_TRUE(dots == blankDots || dots == paletteDots)
            << "kill " << k << ": dot file of " << dots.size() << " bytes";
        bool exportBackedUp = false;
        savesSeen += dots == paletteDots;
        if (inPlace) {
            ASSERT_EQ(readFile(dir / "h.L32"), dots) << "kill " << k << ": the link was broken";
            ASSERT_EQ(readFile(dir / "h.C32"), exported) << "kill " << k;
        }
        for (const std::string &name : dir.entries()) {
            if (name == "g.L32" || name == "g.C32" || name == "h.L32" || name == "h.C32")
                continue;
            exportBackedUp = exportBackedUp
                || (name.rfind(".g.C32", 0) == 0 && isExport(readFile(dir / name)));
            // Hidden, marked, beside the target; a later save never reads or mistakes it.
            ASSERT_EQ(name.rfind(".g.", 0), 0u) << name;
            ASSERT_NE(name.find(kTempMark), std::string::npos) << name;
            ++leftTemporaries;
            ::unlink((dir / name).c_str());
        }
        ASSERT_TRUE(isExport(exported) || (inPlace && exportBackedUp))
            << "kill " << k << ": export of " << exported.size() << " bytes";
        if (!isExport(exported))
            writeFile(dir / "g.C32", blankExport); // as the user would, from the backup
    }
    RecordProperty("kills", kills);
    RecordProperty("kills_mid_write", leftTemporaries);
    std::printf("%d kills: %d left a temporary file behind, %d found the new dot file in place\n",
        kills, leftTemporaries, savesSeen);
    EXPECT_GT(leftTemporaries, 0) << "no kill landed inside a save; the test proves little";
}

INSTANTIATE_TEST_SUITE_P(Paths, InterruptedSave, testing::Values(false, true),
    [](const auto &info) { return info.param ? "InPlace" : "ByRename"; });

} // namespace
} // namespace vexa
