#include "files/replace_file.h"
#include "support/glyphs.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {
namespace {

using namespace test;

mode_t modeOf(const std::string &path)
{
    struct stat st = {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(ReplaceFile, CreatesANewFileWithTheUsualMode)
{
    TempDir dir;
    const mode_t old = ::umask(022);
    std::string error;
    const bool ok = ReplaceFile(dir / "a.L32", "new", error);
    ::umask(old);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(readFile(dir / "a.L32"), "new");
    EXPECT_EQ(modeOf(dir / "a.L32"), 0644u);
    EXPECT_EQ(dir.entries(), std::vector<std::string> {"a.L32"});
}

TEST(ReplaceFile, KeepsThePermissionsOfTheFileItReplaces)
{
    TempDir dir;
    writeFile(dir / "a.L32", "old");
    ::chmod((dir / "a.L32").c_str(), 0640);
    std::string error;
    ASSERT_TRUE(ReplaceFile(dir / "a.L32", "new", error)) << error;
    EXPECT_EQ(readFile(dir / "a.L32"), "new");
    EXPECT_EQ(modeOf(dir / "a.L32"), 0640u);
}

TEST(ReplaceFile, ReplacesTheFileALinkNamesAndKeepsTheLink)
{
    TempDir dir;
    ::mkdir((dir / "real").c_str(), 0755);
    writeFile(dir / "real/a.L32", "old");
    ASSERT_EQ(::symlink("real/a.L32", (dir / "link.L32").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "nowhere.L32").c_str(), (dir / "dangling.L32").c_str()), 0);
    std::string error;
    ASSERT_TRUE(ReplaceFile(dir / "link.L32", "new", error)) << error;
    EXPECT_EQ(readFile(dir / "real/a.L32"), "new");
    struct stat st = {};
    ASSERT_EQ(::lstat((dir / "link.L32").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // a dangling link makes the file it points at
    ASSERT_TRUE(ReplaceFile(dir / "dangling.L32", "made", error)) << error;
    EXPECT_EQ(readFile(dir / "nowhere.L32"), "made");
}

struct Failure {
    const char *name;
    std::function<std::string(const TempDir &)> make; ///< returns the path to save to
    const char *reason;
};

void PrintTo(const Failure &t, std::ostream *os)
{
    *os << t.name;
}

class ReplaceFileFails : public testing::TestWithParam<Failure>
{
};

TEST_P(ReplaceFileFails, ReportsAndLeavesEverythingAsItWas)
{
    const Failure &t = GetParam();
    TempDir dir;
    writeFile(dir / "keep.L32", "old");
    const std::string path = t.make(dir);
    const std::vector<std::string> before = dir.entries();
    std::string error;
    EXPECT_FALSE(ReplaceFile(path, "new", error));
    EXPECT_EQ(error, "Cannot save \"" + path + "\": " + t.reason);
    EXPECT_EQ(dir.entries(), before);
    EXPECT_EQ(readFile(dir / "keep.L32"), "old");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFileFails,
    testing::Values(
        Failure {"MissingDirectory", [](const TempDir &d) { return d / "no/such/a.L32"; },
            "No such file or directory"},
        Failure {"Directory",
            [](const TempDir &d) {
                ::mkdir((d / "a.C32").c_str(), 0755);
                return d / "a.C32";
            },
            "Is a directory"},
        Failure {"Fifo",
            [](const TempDir &d) {
                ::mkfifo((d / "p.L32").c_str(), 0600);
                return d / "p.L32";
            },
            "it is not a regular file"},
        Failure {"LinkLoop",
            [](const TempDir &d) {
                ::symlink("b.L32", (d / "a.L32").c_str());
                ::symlink("a.L32", (d / "b.L32").c_str());
                return d / "a.L32";
            },
            "Too many levels of symbolic links"},
        Failure {"NameTooLong", [](const TempDir &d) { return d / std::string(300, 'n'); },
            "File name too long"},
        Failure {"PathTooLong",
            [](const TempDir &d) {
                std::string path = d.path();
                while (path.size() <= PATH_MAX)
                    path += "/" + std::string(200, 'd');
                return path + "/a.L32";
            },
            "File name too long"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReplaceFile, AWriteCutShortLeavesTheOldFile)
{
    TempDir dir;
    writeFile(dir / "a.L32", "old");
    EXPECT_TRUE(underFileSizeLimit(1000, [&] {
        std::string error;
        const bool ok = ReplaceFile(dir / "a.L32", std::string(3072, 'x'), error);
        return !ok && error == "Cannot save \"" + dir / "a.L32" + "\": File too large";
    }));
    EXPECT_EQ(readFile(dir / "a.L32"), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string> {"a.L32"});
}

} // namespace
} // namespace vexa
