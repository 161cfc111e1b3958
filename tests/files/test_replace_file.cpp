/*
 * Saves through ReplaceFile and ReplaceFileWith into temporary directories, then checks content,
 * permissions, links, the exact error text and the directory's listing, so a stray temporary file
 * fails a test as surely as wrong bytes do. Two parameterised suites run tables of cases: one
 * where a save must fail and change nothing, and one saved as the tests' user, where ownership and
 * folder modes decide between replacing the file and writing into it. Other tests cut a write
 * short with a size limit or a failing writer and expect the old content back.
 */
#include "files/replace_file.h"
#include "support/glyphs.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {
namespace {

using namespace test;

// Keeps only the permission, setuid, setgid and sticky bits and drops the file type. The struct
// starts zeroed, so a missing file gives 0, which matches neither mode expected below.
mode_t modeOf(const std::string &path)
{
    struct stat st = {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(ReplaceFile, CreatesANewFileWithTheUsualMode)
{
    TempDir dir;
    // Under umask 022 a file created with 0666 gets 0644, the mode expected below. The umask
    // belongs to the whole process, so it is put back before an assertion can leave the test.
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
    // 0640 differs from the 0644 a new file gets under the usual umask, so a replacement that took
    // the default mode would show here.
    EXPECT_EQ(modeOf(dir / "a.L32"), 0640u);
}

TEST(ReplaceFile, ReplacesTheFileALinkNamesAndKeepsTheLink)
{
    TempDir dir;
    ::mkdir((dir / "real").c_str(), 0755);
    writeFile(dir / "real/a.L32", "old");
    // This link is relative to its own directory, so resolving it against the working directory
    // would miss the target. The next one is absolute and its target does not exist yet.
    ASSERT_EQ(::symlink("real/a.L32", (dir / "link.L32").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "nowhere.L32").c_str(), (dir / "dangling.L32").c_str()), 0);
    std::string error;
    ASSERT_TRUE(ReplaceFile(dir / "link.L32", "new", error)) << error;
    EXPECT_EQ(readFile(dir / "real/a.L32"), "new");
    // lstat looks at the link itself where stat would follow it, which tells a kept link from a
    // regular file renamed over it.
    struct stat st = {};
    ASSERT_EQ(::lstat((dir / "link.L32").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // a dangling link makes the file it points at
    ASSERT_TRUE(ReplaceFile(dir / "dangling.L32", "made", error)) << error;
    EXPECT_EQ(readFile(dir / "nowhere.L32"), "made");
}

// One way for a save to fail: make sets up the obstacle inside the test's directory, and reason is
// the part of the error message after the path.
struct Failure {
    const char *name;
    std::function<std::string(const TempDir &)> make; ///< returns the path to save to
    const char *reason;
};

// googletest finds this overload through the argument's namespace and prints the case's name in
// place of the struct's raw bytes.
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
    // A bystander that no case saves to; its content is read again after the failed call.
    writeFile(dir / "keep.L32", "old");
    const std::string path = t.make(dir);
    // Taken after make, so the obstacle itself counts as part of what the failed save must leave
    // alone.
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
                // Opening a FIFO for writing blocks until a reader comes, unless it is opened
                // non-blocking, so a plain open here would hang the test.
                return d / "p.L32";
            },
            "it is not a regular file"},
        Failure {"LinkLoop",
            [](const TempDir &d) {
                ::symlink("b.L32", (d / "a.L32").c_str());
                ::symlink("a.L32", (d / "b.L32").c_str());
                // Each link names the other, so resolving either never reaches a file and the
                // system gives up.
                return d / "a.L32";
            },
            "Too many levels of symbolic links"},
        Failure {"NameTooLong", [](const TempDir &d) { return d / std::string(300, 'n'); },
            "File name too long"},
        Failure {"PathTooLong",
            [](const TempDir &d) {
                // Each component has 200 characters, within the usual limit of 255 for one name,
                // so it is the path as a whole that is too long. The directories are never
                // created.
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
    // The 3072 characters exceed the limit of 1000, so the write cannot complete. The lambda folds
    // the result and the message into the one bool checked here.
    EXPECT_TRUE(underFileSizeLimit(1000, [&] {
        std::string error;
        const bool ok = ReplaceFile(dir / "a.L32", std::string(3072, 'x'), error);
        return !ok && error == "Cannot save \"" + dir / "a.L32" + "\": File too large";
    }));
    EXPECT_EQ(readFile(dir / "a.L32"), "old");
    EXPECT_EQ(dir.entries(), std::vector<std::string> {"a.L32"});
}

TEST(ReplaceFile, WorksForEveryPathTheTargetCanHave)
{
    // An absolute path one byte short of the system's limit; the temporary file's name beside it
    // is longer, which only works relative to the open folder.
    TempDir dir;
    std::string folder = dir.path();
    // Adds 201 characters a turn until the last name fits in 255. With PATH_MAX 4096 the loop ends
    // at a folder length of 3839 to 4039, which leaves 55 to 255 characters for the name, enough
    // for its extension.
    while (PATH_MAX - 1 - folder.size() - 1 > 255) {
        folder += "/" + std::string(200, 'd');
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    }
    // PATH_MAX counts the terminating null, so the longest usable path has PATH_MAX - 1
    // characters. The folder, a slash and the 4 characters of ".L32" come off that, and n fills
    // the rest.
    const std::string path
        = folder + "/" + std::string(PATH_MAX - 1 - folder.size() - 1 - 4, 'n') + ".L32";
    ASSERT_EQ(path.size(), std::size_t(PATH_MAX - 1));
    std::string error;
    // The first save creates the file and the second replaces it, so both routes run at full
    // length.
    ASSERT_TRUE(ReplaceFile(path, "first", error)) << error;
    ASSERT_TRUE(ReplaceFile(path, "second", error)) << error;
    EXPECT_EQ(readFile(path), "second");
}

// A save made by the tests' user: the state it starts from, and the outcome that ownership and
// modes lead to.
struct Owned {
    const char *name;
    /// Makes the folder and the file to save to (or not, for a new file) as the tests' user.
    std::function<void(const std::string &folder, const std::string &file)> prepare;
    const char *refused; ///< the system's reason, or nullptr when the save goes through
    bool inPlace; ///< the file keeps its inode
    // False unless given, so cases that run without root can leave it out of their braces.
    bool rootOnly = false;
};

void PrintTo(const Owned &t, std::ostream *os)
{
    *os << t.name;
}

class ReplaceFileAsAUser : public testing::TestWithParam<Owned>
{
};

// The assertions return from this helper alone: a failed chown marks the test as failed, but the
// calling prepare carries on.
void giveToUser(const std::string &path, mode_t mode, unsigned group = testGroupId())
{
    ASSERT_EQ(::chown(path.c_str(), testUserId(), group), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

TEST_P(ReplaceFileAsAUser, KeepsWhatTheFileSystemGivesTheFile)
{
    const Owned &t = GetParam();
    if (t.rootOnly && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the file a group its user is not in";
    // The outer directory gets 0755 so that another user can pass through it to the folder inside.
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string folder = dir / "f", file = folder + "/a.L32";
    // The umask cuts the mode given to mkdir (0777 under 022 gives 0755), so the chmod after it
    // sets the full 0777.
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ::chmod(folder.c_str(), 0777);
    // prepare may take write permission away from the folder; the 0777 set again after the save
    // lets its entries be removed afterwards.
    t.prepare(folder, file);
    struct stat before = {};
    const bool existed = ::stat(file.c_str(), &before) == 0;
    // The listing to expect after the save: what is there now, plus a.L32 if a successful save is
    // going to create it.
    const std::vector<std::string> entries = [&] {
        std::vector<std::string> names = TempDir::entriesOf(folder);
        if (!existed && !t.refused)
            names.push_back("a.L32");
        return names;
    }();

    // The outcome comes back as one string, empty for success and the error message otherwise.
    const std::string error = asTestUser([&] {
        std::string e;
        return ReplaceFile(file, "new", e) ? std::string() : e;
    });
    ::chmod(folder.c_str(), 0777);

    EXPECT_EQ(TempDir::entriesOf(folder), entries) << "a backup copy or temporary file was left";
    if (t.refused) {
        EXPECT_EQ(error, "Cannot save \"" + file + "\": " + t.refused);
        if (existed) {
            EXPECT_EQ(readFile(file), "old");
        }
        return;
    }
    ASSERT_EQ(error, "");
    EXPECT_EQ(readFile(file), "new");
    if (!existed)
        return;
    struct stat after = {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // The inode tells the two ways of saving apart: a rename puts another inode under the name,
    // while writing in place keeps it. Comparing with inPlace checks both directions.
    EXPECT_EQ(after.st_ino == before.st_ino, t.inPlace);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // Both names share one inode, so the second must show the new content too; a rename would have
    // left it with the old.
    if (after.st_nlink > 1) {
        EXPECT_EQ(readFile(folder + "/b.L32"), "new");
    }
}

// inPlace is not looked at in the refused cases, because the test returns before comparing inodes.
INSTANTIATE_TEST_SUITE_P(Cases, ReplaceFileAsAUser,
    testing::Values(Owned {"ReadOnlyFileInAWritableFolder",
                        [](const std::string &, const std::string &file) {
                            writeFile(file, "old");
                            ::chmod(
                                file.c_str(), 0444); // the folder's owner, not the user's to write
                        },
                        "Permission denied", true},
        Owned {"OneLinkAndTheUsersOwn",
            [](const std::string &, const std::string &file) {
                writeFile(file, "old");
                // One name, the user's own group and a writable folder: a rename loses nothing
                // here, so a new inode is expected.
                giveToUser(file, 0640);
            },
            nullptr, false},
        Owned {"SecondHardLink",
            [](const std::string &folder, const std::string &file) {
                writeFile(file, "old");
                // Renaming a new file over this name would detach it from b.L32, so the inode has
                // to stay.
                giveToUser(file, 0644);
                ::link(file.c_str(), (folder + "/b.L32").c_str());
            },
            nullptr, true},
        Owned {"GroupTheUserIsNotIn",
            [](const std::string &, const std::string &file) {
                writeFile(file, "old");
                // An ordinary user cannot give a new file a group they are not in, so the group
                // survives only if the existing file is written.
                giveToUser(file, 0664, 0);
            },
            nullptr, true, true},
        Owned {"WritableFileInAReadOnlyFolder",
            [](const std::string &folder, const std::string &file) {
                writeFile(file, "old");
                // At 0555 the folder takes no new or renamed entries, but its owner can still
                // write the 0644 file, which leaves writing in place.
                giveToUser(file, 0644);
                ::chmod(folder.c_str(), 0555);
            },
            nullptr, true},
        Owned {"NewFileInAReadOnlyFolder",
            [](const std::string &folder, const std::string &) { ::chmod(folder.c_str(), 0555); },
            "Permission denied", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ReplaceFile, AnInPlaceWriteCutShortPutsTheOldContentBack)
{
    TempDir dir;
    writeFile(dir / "a.L32", "old");
    // A second link leads to a write in place, as the SecondHardLink case shows, so the cut write
    // strikes the old content itself.
    ASSERT_EQ(::link((dir / "a.L32").c_str(), (dir / "b.L32").c_str()), 0);
    EXPECT_TRUE(underFileSizeLimit(1000, [&] {
        std::string error;
        const bool ok = ReplaceFile(dir / "a.L32", std::string(3072, 'x'), error);
        return !ok && error == "Cannot save \"" + dir / "a.L32" + "\": File too large";
    }));
    // Read through the other name: a fresh file renamed over a.L32 could not hide damage to the
    // shared inode.
    EXPECT_EQ(readFile(dir / "b.L32"), "old");
    EXPECT_EQ(dir.entries(), (std::vector<std::string> {"a.L32", "b.L32"}));
}

TEST(ReplaceFile, RefusesALinkWhenToldNotToFollowLinks)
{
    TempDir dir;
    writeFile(dir / "target", "precious");
    ASSERT_EQ(::symlink("target", (dir / "a.C32").c_str()), 0);
    std::string error;
    SaveOptions options;
    // The earlier link test passes no options and saves through the link, so following is the
    // default and is turned off here.
    options.followLinks = false;
    EXPECT_FALSE(ReplaceFile(dir / "a.C32", "new", error, options));
    EXPECT_EQ(error, "Cannot save \"" + dir / "a.C32" + "\": it is a symbolic link");
    EXPECT_EQ(readFile(dir / "target"), "precious");
}

} // namespace
TEST(ReplaceFile, ContentWrittenAsItComesLandsWholeOrNotAtAll)
{
    // In pieces, as a picture's encoder hands them on: a new file, a file replaced by rename,
    // a hard-linked one written in place (through memory); then a writer that fails half-way.
    const auto pieces = [](int fd, int &err) {
        // 100 pieces of 1000 bytes make 100000 bytes. The letter moves on with each piece and
        // starts again at a after 26, so a dropped piece or two swapped neighbours change the
        // result.
        for (int i = 0; i < 100; ++i) {
            const std::string piece(1000, char('a' + i % 26));
            if (::write(fd, piece.data(), piece.size()) != ssize_t(piece.size())) {
                err = errno;
                return false;
            }
        }
        return true;
    };
    std::string expected;
    for (int i = 0; i < 100; ++i)
        expected += std::string(1000, char('a' + i % 26));
    TempDir dir;
    std::string error;
    ASSERT_TRUE(ReplaceFileWith(dir / "new.png", pieces, error)) << error;
    EXPECT_EQ(readFile(dir / "new.png"), expected);
    ASSERT_TRUE(ReplaceFileWith(dir / "new.png", pieces, error)) << error;
    EXPECT_EQ(readFile(dir / "new.png"), expected);
    writeFile(dir / "linked.png", "old");
    ASSERT_EQ(::link((dir / "linked.png").c_str(), (dir / "other.png").c_str()), 0);
    ASSERT_TRUE(ReplaceFileWith(dir / "linked.png", pieces, error)) << error;
    EXPECT_EQ(readFile(dir / "other.png"), expected) << "written in place, through the link";

    // linked.png has a second link and is written in place, new.png is replaced by rename, so the
    // failing writer meets both routes.
    for (const std::string name : {"linked.png", "new.png"}) {
        const std::string before = readFile(dir / name);
        // Four bytes go out before the failure, so there is something to undo. The message must
        // come from the err set here: ENOSPC reads "No space left on device".
        const auto failing = [](int fd, int &err) {
            (void)!::write(fd, "half", 4);
            err = ENOSPC;
            return false;
        };
        EXPECT_FALSE(ReplaceFileWith(dir / name, failing, error)) << name;
        EXPECT_EQ(error, "Cannot save \"" + dir / name + "\": No space left on device");
        EXPECT_EQ(readFile(dir / name), before) << name;
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string> {"linked.png", "new.png", "other.png"}));
}

} // namespace vexa
