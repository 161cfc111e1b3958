// A save killed at any moment leaves each file wholly old or wholly new, never empty, short or
// mixed; what a kill leaves behind is a marked, hidden temporary file beside the target.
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

TEST(InterruptedSave, EveryFileIsWhollyOldOrWhollyNew)
{
    TempDir dir;
    // The two glyphs the child saves in turn; the old pair on disk is the first.
    std::string blankDots, blankExport, paletteDots, paletteExport;
    WriteDotFile(blankDots, DotGrid(32));
    WriteCArrayExport(blankExport, DotGrid(32), "g.C32");
    WriteDotFile(paletteDots, paletteGlyph());
    WriteCArrayExport(paletteExport, paletteGlyph(), "g.C32");
    writeFile(dir / "g.L32", blankDots);
    writeFile(dir / "g.C32", blankExport);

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
        ASSERT_TRUE(exported == blankExport || exported == paletteExport)
            << "kill " << k << ": export of " << exported.size() << " bytes";
        savesSeen += dots == paletteDots;
        for (const std::string &name : dir.entries()) {
            if (name == "g.L32" || name == "g.C32")
                continue;
            // Hidden, marked, beside the target; a later save never reads or mistakes it.
            ASSERT_EQ(name.rfind(".g.", 0), 0u) << name;
            ASSERT_NE(name.find(kTempMark), std::string::npos) << name;
            ++leftTemporaries;
            ::unlink((dir / name).c_str());
        }
    }
    RecordProperty("kills", kills);
    RecordProperty("kills_mid_write", leftTemporaries);
    std::printf("%d kills: %d left a temporary file behind, %d found the new dot file in place\n",
        kills, leftTemporaries, savesSeen);
    EXPECT_GT(leftTemporaries, 0) << "no kill landed inside a save; the test proves little";
}

} // namespace
} // namespace vexa
