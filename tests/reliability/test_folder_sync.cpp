// A save is durable once it says so: the folders that took new names are flushed after the
// renames, once each, so a power cut after "saved" cannot lose a new file.
#include "support/glyphs.h"
#include "support/processes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>

namespace vexa {
namespace {

using namespace test;

/// The folders (by path) flushed after the last rename, with how often; empty when the program
/// did not run or a folder was flushed before its last rename.
std::map<std::string, int> foldersFlushedLast(const std::string &command, const TempDir &logDir)
{
    const std::string log = logDir / "strace.log";
    const std::string line = "strace -f -y -qq -e trace=fsync,rename,renameat,renameat2 -o '" + log
        + "' " + command + " >/dev/null";
    if (shell(line) != 0)
        return {};
    std::istringstream lines(readFile(log));
    std::map<std::string, int> flushed;
    const std::regex fsyncOf(R"(fsync\(\d+<([^>]*)>\))");
    bool renamedAfter = false;
    for (std::string text; std::getline(lines, text);) {
        std::smatch m;
        if (text.find("rename") != std::string::npos) {
            renamedAfter = !flushed.empty();
        } else if (std::regex_search(text, m, fsyncOf)
            && m[1].str().find(".vexa-save-") == std::string::npos) {
            ++flushed[m[1].str()];
        }
    }
    return renamedAfter ? std::map<std::string, int> {} : flushed;
}

TEST(FolderSync, TheEditorsSaveFlushesItsFolderOnceAfterBothFiles)
{
    if (kSanitized || shell("command -v strace >/dev/null") != 0)
        GTEST_SKIP() << "needs strace, and a build without the sanitizers";
    TempDir dir, logs;
    const auto flushed
        = foldersFlushedLast(std::string(VEXA_SAVE_LOOP) + " '" + dir.path() + "' 1", logs);
    EXPECT_EQ(flushed, (std::map<std::string, int> {{dir.path(), 1}}));
    EXPECT_EQ(dir.entries(), (std::vector<std::string> {"g.C32", "g.L32"}));
}

TEST(FolderSync, ABatchFlushesEachFolderOnceAtTheEnd)
{
    if (kSanitized || shell("command -v strace >/dev/null") != 0)
        GTEST_SKIP() << "needs strace, and a build without the sanitizers";
    TempDir one, two, logs;
    std::string files;
    for (const TempDir *dir : {&one, &two})
        for (const char *name : {"a.L32", "b.L32", "c.L32"}) {
            writeFile(*dir / name, readFile(dataPath("red.L32")));
            files += " '" + *dir / name + "'";
        }
    const auto flushed
        = foldersFlushedLast(std::string(VEXA_GLYPH) + " export --jobs 3" + files, logs);
    EXPECT_EQ(flushed, (std::map<std::string, int> {{one.path(), 1}, {two.path(), 1}}));
}

} // namespace
} // namespace vexa
