// vexa-glyph against a careless user and an adversary: outputs that are inputs, signals and
// faults at chosen moments (strace -e inject), saves with no room for a backup, planted files
// and helpers, names made to fool a terminal, pictures cut short, sheets too large to hold.
#include "files/replace_file.h"
#include "support/processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {
namespace {

using namespace test;

/// The words that run a program under strace with the given injection, strace saying nothing.
std::vector<std::string> injecting(const std::string &syscall, const std::string &inject)
{
    // With -f the trace follows child processes too, and -qq with -o /dev/null keeps strace's own
    // words out of the standard error that the tests compare. The trace= filter names the same
    // calls as inject=, so nothing else is traced. The inject text is strace's own, for instance
    // "signal=SIGINT:when=2" to signal at the second such call.
    return {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall, "-e",
        "inject=" + syscall + ":" + inject};
}

// Joins two word lists so that prefixes can be nested: the left one runs the right one. The left
// list is taken by value and grown, so the caller's stays as it was.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// The codes export of red.L32 as the glyph named name writes it.
std::string redExport(const std::string &name)
{
    // Three characters at offset 14 give way to the name. replace resizes the text, so a name of
    // another length works: "g" makes the whole two bytes shorter than red.C32.
    return readFile(dataPath("red.C32")).replace(14, 3, name);
}

std::vector<std::string> hiddenFiles(const TempDir &dir)
{
    // Collects the dot names of the folder. The tests below find the backup of an in-place save
    // among these, and expect none after a save that ended well.
    std::vector<std::string> hidden;
    for (const std::string &name : dir.entries())
        if (name[0] == '.')
            hidden.push_back(name);
    return hidden;
}

mode_t modeOf(const std::string &path)
{
    // Zeroed first, so that a failed stat yields mode 0, which cannot pass for the 0600 the
    // callers expect.
    struct stat st = {};
    ::stat(path.c_str(), &st);
    // Keeps the permission bits with setuid, setgid and sticky, and drops the file type, so that
    // the result compares with a plain octal mode.
    return st.st_mode & 07777;
}

// Each case names an output that collides with an input or a dot file. The run must fail with its
// own reason, and both the folder's listing and the contents must stay as they were.
TEST(HostileRuns, AnOutputThatWouldReplaceAnInputOrADotFileIsRefused)
{
    struct Case {
        const char *name;
        // Kept as a pattern because the folder does not exist yet when the table is built:
        // "@/A.L16" becomes the folder's path followed by "/A.L16" in the loop below.
        std::vector<std::string> args; ///< "@" stands for the test's folder
        const char *why;
    };
    // The raw case relies on --raw writing to a .bin name, which for glyph.bin is the input
    // itself. The last case reaches its input by a second name, so comparing paths would not find
    // it.
    const Case cases[] = {
        {"font -o the first glyph", {"font", "-o", "@/A.L16", "@/A.L16", "@/B.L16"},
            "it has a dot file's name, and font writes no dot file (give the header to write as "
            "-o FILE.h)"},
        {"sheet -o a glyph", {"sheet", "-o", "@/B.L16", "@/A.L16"},
            "it has a dot file's name, and sheet writes no dot file"},
        {"export --raw over its own input",
            {"export", "--format", "rgb565", "--raw", "--size", "32", "@/glyph.bin"},
            "it is one of the files to read, which it would replace"},
        {"font -o an input under another name", {"font", "-o", "@/same.h", "@/A.L16"},
            "it is the file to read"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
        writeFile(dir / "B.L16", readFile(dataPath("A1.L16")));
        writeFile(dir / "glyph.bin", readFile(dataPath("red.L32")));
        // A hard link: same.h and A.L16 are one file, and writing through the header's name would
        // destroy the glyph.
        ASSERT_EQ(::link((dir / "A.L16").c_str(), (dir / "same.h").c_str()), 0);
        // Listed once all fixtures are in place, so that a temporary file left by the refused run
        // would show as a difference.
        const std::vector<std::string> before = dir.entries();
        std::vector<std::string> args = c.args;
        for (std::string &a : args)
            if (a[0] == '@')
                a = dir.path() + a.substr(1);
        const Result run = vexaGlyph(args);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
        EXPECT_EQ(dir.entries(), before) << c.name;
        // An unchanged listing does not show that a file was overwritten in place, so the contents
        // are compared as well.
        EXPECT_EQ(readFile(dir / "A.L16"), readFile(dataPath("A1.L16"))) << c.name;
        EXPECT_EQ(readFile(dir / "B.L16"), readFile(dataPath("A1.L16"))) << c.name;
        EXPECT_EQ(readFile(dir / "glyph.bin"), readFile(dataPath("red.L32"))) << c.name;
    }
}

// A raw export writes a header and a .bin. Only the .bin is blocked here, by a link, so a header
// found afterwards would mean that writing began before the checks were done.
TEST(HostileRuns, EveryOutputIsCheckedBeforeTheFirstIsWritten)
{
    TempDir dir;
    writeFile(dir / "x.L32", readFile(dataPath("red.L32")));
    writeFile(dir / "elsewhere", "precious");
    // The target is relative and resolves inside the same folder. Following the link would
    // therefore overwrite "precious", which the last line looks for.
    ASSERT_EQ(::symlink("elsewhere", (dir / "x.bin").c_str()), 0);
    const Result run = vexaGlyph({"export", "--format", "rgb565", "--raw", dir / "x.L32"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("\"" + dir / "x.bin" + "\": it is a symbolic link"), std::string::npos)
        << run.err;
    EXPECT_FALSE(exists(dir / "x.h")) << "the header was written before the link was refused";
    EXPECT_EQ(readFile(dir / "elsewhere"), "precious");
}

/// A folder holding g.L32 (red) and an export g.C32 with the given content, linked a second time
/// as h.C32 so that a save must write it in place.
struct InPlaceExport : TempDir {
    // Renaming a new file onto g.C32 would leave h.C32 with the old content and break the link
    // between them. That is why the save must write into the existing file.
    explicit InPlaceExport(const std::string &old)
    {
        writeFile(*this / "g.L32", readFile(dataPath("red.L32")));
        writeFile(*this / "g.C32", old);
        ::link((*this / "g.C32").c_str(), (*this / "h.C32").c_str());
    }
};

// Sends SIGINT at the write into the export itself and expects the save to finish, the backup to
// go, and only then the run to end as interrupted.
TEST(HostileRuns, ASignalDuringAnInPlaceSaveWaitsUntilTheFileIsWhole)
{
    if (!canInject())
        GTEST_SKIP() << "needs strace, and a build without the sanitizers";
    // The old export is longer than the new, so that a stop between the write and the cut would
    // leave the old tail behind. The second write is the file's own (the first, its backup).
    const std::string old(9000, 'o');
    InPlaceExport dir(old);
    const Result run
        = vexaGlyph({"export", dir / "g.L32"}, injecting("pwrite64", "signal=SIGINT:when=2"));
    // 130 is 128 + 2, the number of SIGINT, the way a shell reports a program ended by a signal.
    EXPECT_EQ(run.status, 130) << run.err;
    EXPECT_EQ(run.err, "vexa-glyph: interrupted\n");
    // Compared as a whole: a leftover tail of the 9000 old bytes would make the file longer than
    // the new export.
    EXPECT_EQ(readFile(dir / "g.C32"), redExport("g"));
    EXPECT_EQ(hiddenFiles(dir), std::vector<std::string> {});
}

TEST(HostileRuns, TheBackupOfAnInPlaceSaveIsNoMoreReadableThanTheFile)
{
    if (!canInject())
        GTEST_SKIP() << "needs strace, and a build without the sanitizers";
    // The content is short and recognisable, so that the same word can be looked for in both the
    // file and its backup.
    InPlaceExport dir("secret");
    ::chmod((dir / "g.C32").c_str(), 0600);
    // killed as the file's own write begins, the backup written: what a crash leaves for good
    const Result run
        = vexaGlyph({"export", dir / "g.L32"}, injecting("pwrite64", "signal=SIGKILL:when=2"));
    // SIGKILL cannot be caught, so the program has no chance to clean up and the backup stays
    // behind to be examined.
    EXPECT_EQ(run.status, 128 + SIGKILL);
    const std::vector<std::string> hidden = hiddenFiles(dir);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(readFile(dir / hidden[0]), "secret");
    // The backup holds the same bytes as the file, so a wider mode on it would show a private
    // file's content to others.
    EXPECT_EQ(modeOf(dir / hidden[0]), 0600u);
    // The kill arrives as the second pwrite64 begins, before any new byte has reached the file.
    EXPECT_EQ(readFile(dir / "g.C32"), "secret");
}

// Makes the flushes fail with EIO, so that neither the new content nor the restored old one counts
// as saved. The message must then name a file that really holds the old content: the backup, or a
// rescue copy if there was no room for one.
TEST(HostileRuns, WhenTheWriteAndTheRestoreBothFailTheMessageSaysWhereTheOldContentIs)
{
    if (!canInject())
        GTEST_SKIP() << "needs strace, and a build without the sanitizers";
    const std::string old(9000, 'o');
    {
        // With a backup: its file and the folder are flushed first; the in-place flush and the
        // one after putting the old content back fail.
        InPlaceExport dir(old);
        // when=3+ fails the third fsync and each one after it, so the first two, which belong to
        // the backup, succeed.
        const Result run
            = vexaGlyph({"export", dir / "g.L32"}, injecting("fsync", "error=EIO:when=3+"));
        EXPECT_EQ(run.status, 1);
        // The message has to quote the backup's name, which the test cannot know beforehand, so it
        // is taken from the folder.
        const std::vector<std::string> hidden = hiddenFiles(dir);
        ASSERT_EQ(hidden.size(), 1u) << run.err;
        EXPECT_EQ(readFile(dir / hidden[0]), old);
        EXPECT_NE(run.err.find("Cannot save \"" + dir / "g.C32" + "\": Input/output error; \""
                      + dir / "g.C32" + "\" is left damaged, and its old content is kept in \""
                      + dir / hidden[0] + "\""),
            std::string::npos)
            << run.err;
    }
    for (const bool tmpdirUsable : {true, false}) {
        // Without room for a backup: the old content goes to a private copy in TMPDIR, or in
        // /tmp when TMPDIR names a folder that is not there.
        SCOPED_TRACE(tmpdirUsable ? "TMPDIR" : "/tmp");
        SharedDir rescue;
        // The folder "missing" is never created, so TMPDIR names nothing usable in the second
        // round.
        const std::string tmpdir = tmpdirUsable ? rescue.path() : rescue / "missing";
        // Lists the rescue copies by their prefix, in TMPDIR or in /tmp depending on the round. It
        // is run before and after the save.
        const auto rescued = [&] {
            std::vector<std::string> found;
            for (const std::string &name :
                TempDir::entriesOf(tmpdirUsable ? rescue.path() : "/tmp"))
                if (name.rfind("g.C32.vexa-rescue-", 0) == 0)
                    found.push_back((tmpdirUsable ? rescue.path() : "/tmp") + "/" + name);
            return found;
        };
        // /tmp is shared and may hold copies from other runs, so only names that were not there
        // before are counted below.
        const std::vector<std::string> before = rescued();
        TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        writeFile(dir / "g.L32", readFile(dataPath("red.L32")));
        // Shorter than the new export on purpose: without room for a backup, a save that would
        // shorten the file is refused before any write, as the next test shows.
        writeFile(dir / "g.C32", "short");
        ASSERT_EQ(::chown((dir / "g.C32").c_str(), testUserId(), testGroupId()), 0);
        // As root the folder stays root's own with mode 0755, so the test user cannot add to it.
        // Any other runner owns the folder and must take away its own write permission; it is
        // given back after the run so that the folder can be emptied.
        if (::geteuid() != 0)
            ::chmod(dir.path().c_str(), 0555);
        // The words nest from left to right: strace runs env, env sets TMPDIR, and then come the
        // words that switch to the test user. Only the first two flushes fail, since no backup is
        // flushed ahead of them here.
        const Result run = vexaGlyph({"export", dir / "g.L32"},
            injecting("fsync", "error=EIO:when=1..2")
                + std::vector<std::string> {"env", "TMPDIR=" + tmpdir} + asUser(),
            "", glyphTheUserCanRun());
        ::chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(run.status, 1);
        std::vector<std::string> kept;
        for (const std::string &path : rescued())
            if (std::find(before.begin(), before.end(), path) == before.end())
                kept.push_back(path);
        // Exactly one new copy: none would mean the old content was lost, two that a stray one was
        // left.
        ASSERT_EQ(kept.size(), 1u) << run.err;
        EXPECT_EQ(readFile(kept[0]), "short");
        // The copy may lie in a folder that others can read, so nobody but its owner may open it.
        EXPECT_EQ(modeOf(kept[0]), 0600u);
        EXPECT_NE(
            run.err.find("is left damaged, and its old content is kept in \"" + kept[0] + "\""),
            std::string::npos)
            << run.err;
        ::unlink(kept[0].c_str());
    }
}

// Without a backup, a save in place is allowed only if the file does not shrink. The two rounds
// put the old length on either side of the new one.
TEST(HostileRuns, InPlaceWithoutRoomForABackupOnlyWhereNothingCanBeLeftMixed)
{
    // The user's own file in a folder the user may not add to.
    for (const bool shorter : {true, false}) {
        TempDir dir;
        ::chmod(dir.path().c_str(), 0755);
        writeFile(dir / "g.L32", readFile(dataPath("red.L32")));
        // shorter speaks of the new content: against 9000 old bytes the export is the shorter one
        // and is refused, against a single byte it is the longer one and is written.
        const std::string old = shorter ? std::string(9000, 'o') : "o";
        writeFile(dir / "g.C32", old);
        ASSERT_EQ(::chown((dir / "g.C32").c_str(), testUserId(), testGroupId()), 0);
        if (::geteuid() != 0)
            ::chmod(dir.path().c_str(), 0555);
        const Result run = vexaGlyph({"export", dir / "g.L32"}, asUser(), "", glyphTheUserCanRun());
        ::chmod(dir.path().c_str(), 0755);
        if (shorter) {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("its folder has no room for a backup copy, and the new content "
                                   "is shorter"),
                std::string::npos)
                << run.err;
            EXPECT_EQ(readFile(dir / "g.C32"), old);
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(readFile(dir / "g.C32"), redExport("g"));
        }
        // In both rounds the folder must hold its two files and nothing else, neither a backup nor
        // a temporary file.
        EXPECT_EQ(dir.entries(), (std::vector<std::string> {"g.C32", "g.L32"}));
    }
}

// Gives the old export an access control list, saves over it, and compares what getfacl prints
// before and after.
TEST(HostileRuns, ExtendedAttributesAndAclsSurviveASave)
{
    if (shell("command -v setfacl getfacl >/dev/null") != 0)
        GTEST_SKIP() << "needs setfacl and getfacl (Debian's acl)";
    TempDir dir;
    writeFile(dir / "g.L32", readFile(dataPath("red.L32")));
    writeFile(dir / "g.C32", "old");
    const std::string file = dir / "g.C32";
    ASSERT_EQ(shell("setfacl -m u:65534:rw,g::r '" + file + "'"), 0);
    // -c leaves out the comment header and -p accepts the absolute path without a warning, so both
    // listings hold just the entries.
    ASSERT_EQ(shell("getfacl -cp '" + file + "' >'" + dir / "before" + "'"), 0);
    const Result run = vexaGlyph({"export", dir / "g.L32"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(file), redExport("g"));
    ASSERT_EQ(shell("getfacl -cp '" + file + "' >'" + dir / "after" + "'"), 0);
    EXPECT_EQ(readFile(dir / "after"), readFile(dir / "before"));
    // Two listings that both lack the entry would also be equal, so the entry itself is looked
    // for.
    EXPECT_NE(readFile(dir / "after").find("user:nobody:rw-"), std::string::npos);
}

// The folder is like /tmp, open to all with the sticky bit. The planted file has mode 0666 and the
// run is root's, so permissions would not stop the write; only the program's own check can.
TEST(HostileRuns, AFilePlantedByAnotherUserInASharedFolderIsRefusedUnlessAsked)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant a file of another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 01777);
    writeFile(dir / "x.L32", readFile(dataPath("red.L32")));
    writeFile(dir / "x.C32", "planted");
    ::chown((dir / "x.C32").c_str(), 65534, 65534);
    ::chmod((dir / "x.C32").c_str(), 0666);
    const Result run = vexaGlyph({"export", dir / "x.L32"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("\"" + dir / "x.C32"
                  + "\": it belongs to another user (uid 65534) in a folder anyone may write"),
        std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("--follow-links writes into it"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(dir / "x.C32"), "planted");
    // The same file and the same command, with the option the message named: now the content is
    // replaced.
    ASSERT_EQ(vexaGlyph({"export", "--follow-links", dir / "x.L32"}).status, 0);
    EXPECT_EQ(readFile(dir / "x.C32"), redExport("x"));
}

// Passes file names that carry terminal controls and expects each to come back in the messages as
// visible text.
TEST(HostileRuns, NamesReachTheTerminalWithTheirControlsEscaped)
{
    TempDir dir;
    // In order: an escape sequence that sets a window title, a newline, the control U+009B in
    // UTF-8, the right-to-left override U+202E, and a byte that is not valid UTF-8. A \x escape
    // takes as many hex digits as follow, so the literal is split before "2J"; otherwise the 2
    // would join the 9B.
    const std::string names[] = {"\x1B]0;owned\x07", "two\nlines",
        "csi\xC2\x9B"
        "2J",
        "right\xE2\x80\xAE"
        "to-left",
        "bad\xFFutf"};
    std::vector<std::string> args {"check"};
    for (const std::string &name : names) {
        writeFile(dir / (name + ".L32"), readFile(dataPath("red.L32")));
        args.push_back(dir / (name + ".L32"));
    }
    const Result run = vexaGlyph(args);
    EXPECT_EQ(run.status, 1);
    // One line for each of the five names. The newline inside "two\nlines" would make a sixth if
    // it were printed raw.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 5) << run.err;
    for (char ch : run.err)
        EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << run.err;
    // The loop above does not catch these two: their bytes are all 0x80 or more, so they have to
    // be searched for as sequences.
    EXPECT_EQ(run.err.find("\xC2\x9B"), std::string::npos);
    EXPECT_EQ(run.err.find("\xE2\x80\xAE"), std::string::npos);
    for (const char *shown : {"\\x1B]0;owned\\x07.L32", "two\\nlines", "csi\\u009B2J",
             "right\\u202Eto-left", "bad\\xFFutf"})
        EXPECT_NE(run.err.find(shown), std::string::npos) << shown << " in " << run.err;
}

// The size is worked out from the text and the scale and refused first, which the low peak of
// memory confirms.
TEST(HostileRuns, ASheetTooLargeToHoldIsRefusedBeforeItIsDrawn)
{
    TempDir dir;
    writeFile(dir / "A.L32", readFile(dataPath("red.L32")));
    // A 32-dot glyph at scale 64 is 2048 pixels wide. 200 letters make 409600 by 2048, within the
    // limit for a side but 838860800 pixels in all; 2000 letters make 4096000 across and break the
    // limit for a side as well.
    for (const std::size_t length : {200u, 2000u}) {
        const Result run = vexaGlyph({"sheet", "--scale", "64", "--text", std::string(length, 'A'),
            "-o", dir / "text.png", dir / "A.L32"});
        EXPECT_EQ(run.status, 1) << length;
        EXPECT_NE(run.err.find("the sheet would be " + std::to_string(length * 2048)
                      + "\u00D72048 pixels, more than a sheet may have (1000000 a side, "
                        "268435456 in all); give a shorter --text or a smaller --scale"),
            std::string::npos)
            << run.err;
        EXPECT_FALSE(exists(dir / "text.png"));
        // The sanitizers add memory of their own, so the peak says little about the program in
        // such a build.
        if (!kSanitized) {
            EXPECT_LT(run.peakKilobytes, 100 * 1024);
        }
    }
}

// Names a Qt platform that does not exist and a display that need not be there; the sheet must
// still be drawn.
TEST(HostileRuns, TheSheetIsDrawnOffscreenWhateverPlatformTheEnvironmentNames)
{
    TempDir dir;
    writeFile(dir / "A.L32", readFile(dataPath("red.L32")));
    const Result run = vexaGlyph({"sheet", "-o", dir / "s.png", dir / "A.L32"},
        {"env", "QT_QPA_PLATFORM=bogus", "DISPLAY=:99"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(exists(dir / "s.png"));
}

// Each format is cut twice, at half its bytes and one byte before its end, where the picture looks
// almost complete.
TEST(HostileRuns, APictureCutShortIsRefused)
{
    TempDir dir;
    for (const char *format : {"png", "bmp", "gif", "jpg"}) {
        const std::string whole = dir / (std::string("whole.") + format);
        ASSERT_EQ(shell(("convert -size 16x16 xc:red -fill blue -draw 'rectangle 2,2 10,10' '"
                      + whole + "'")
                            .c_str()),
            0);
        // The whole picture has to import first, so that the refusals below come from the cut and
        // not from the format.
        ASSERT_EQ(vexaGlyph({"import", whole, "-o", dir / "whole.L16"}).status, 0) << format;
        const std::string bytes = readFile(whole);
        for (const std::size_t cut : {bytes.size() / 2, bytes.size() - 1}) {
            const std::string part = dir / (std::string("part.") + format);
            writeFile(part, bytes.substr(0, cut));
            const Result run = vexaGlyph({"import", part, "-o", dir / "part.L16"});
            EXPECT_EQ(run.status, 1) << format << " cut at " << cut;
            // The status alone does not show that no partly decoded glyph was left behind.
            EXPECT_FALSE(exists(dir / "part.L16")) << format << " cut at " << cut;
        }
    }
}

// A batch writes its new files, makes them durable together with one flush, renames each into
// place and flushes the folder once. A signal at each of those moments ends the run, takes its
// temporary files away and says only that; a kill at any of them, which takes nothing away,
// leaves every output its old content or its new one, whole.
TEST(HostileRuns, ASignalOrAKillAtAnyMomentOfABatchLeavesEachOutputOldOrNewWhole)
{
    if (!canInject())
        GTEST_SKIP() << "needs strace, and a build without the sanitizers";
    // SIGKILL goes through the same table as the signals a program can catch, but it is exempt
    // from the checks on cleaning up and on the message.
    const std::pair<const char *, int> signals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM},
        {"SIGHUP", SIGHUP}, {"SIGQUIT", SIGQUIT}, {"SIGPIPE", SIGPIPE}, {"SIGKILL", SIGKILL}};
    // The moments: while the first few hundred wait for their flush, half way through their
    // renames, as the folder is flushed at the end.
    const std::pair<const char *, const char *> moments[]
        = {{"syncfs", "when=1"}, {"rename,renameat,renameat2", "when=100"}, {"fsync", "when=1"}};
    // What each output holds after a whole run.
    TempDir whole;
    std::vector<std::string> args {"export", "--jobs", "8"};
    for (int i = 0; i < 300; ++i) {
        args.push_back(whole / ("g" + std::to_string(i) + ".L32"));
        writeFile(args.back(), readFile(dataPath("red.L32")));
    }
    // An undisturbed run gives the reference for each output, so that the new content can be
    // compared byte for byte.
    ASSERT_EQ(vexaGlyph(args).status, 0);
    // Three moments with six signals make 18 runs, each in a fresh folder of 300 glyphs.
    for (const auto &[syscalls, when] : moments)
        for (auto [name, number] : signals) {
            SCOPED_TRACE(std::string(name) + " at " + syscalls + " " + when);
            TempDir dir;
            std::vector<std::string> run {"export", "--jobs", "8"};
            for (int i = 0; i < 300; ++i) {
                const std::string base = dir / ("g" + std::to_string(i));
                run.push_back(base + ".L32");
                writeFile(run.back(), readFile(dataPath("red.L32")));
                // Each output exists beforehand, so an untouched one reads "old", and a missing or
                // empty one fails the comparison below.
                writeFile(base + ".C32", "old");
            }
            const Result ended
                = vexaGlyph(run, injecting(syscalls, std::string("signal=") + name + ":" + when));
            EXPECT_EQ(ended.status, 128 + number);
            if (number != SIGKILL) {
                // SIGPIPE ends the run without a word; the other signals that can be caught give
                // the one message.
                EXPECT_EQ(ended.err, number == SIGPIPE ? "" : "vexa-glyph: interrupted\n");
                EXPECT_FALSE(holdsTemporaryFile(dir));
            }
            std::size_t renewed = 0;
            for (int i = 0; i < 300; ++i) {
                const std::string file = "g" + std::to_string(i) + ".C32";
                const std::string now = readFile(dir / file);
                if (now != "old") {
                    // Whatever is not the old content must equal the reference in full, so a file
                    // half written fails here even after a kill.
                    ASSERT_EQ(now, readFile(whole / file)) << file;
                    ++renewed;
                }
            }
            // The counts pin down the order of the steps: none renewed at the flush of the new
            // files, all 300 at the flush of the folder. During the renames any mix of old and new
            // will do.
            if (std::string(syscalls) == "syncfs")
                EXPECT_EQ(renewed, 0u) << "nothing is renamed before the flush";
            if (std::string(syscalls) == "fsync")
                EXPECT_EQ(renewed, 300u) << "the folder is flushed after the last rename";
        }
}

/// A copy of vexa-glyph and its picture helpers in a folder of their own, as an installed tree
/// or a build folder would hold them.
struct ToolCopy : TempDir {
    // Copies the three programs side by side, so that a test can change the modes, owners and
    // places of a helper without touching the built ones.
    ToolCopy()
    {
        ::chmod(path().c_str(), 0755);
        for (const char *program : {"vexa-glyph", "vexa-glyph-png", "vexa-glyph-image"}) {
            // The built programs' folder is VEXA_GLYPH up to and including its last slash. Without
            // a slash, rfind gives npos, npos + 1 wraps to 0, and the plain name remains.
            const std::string built
                = std::string(VEXA_GLYPH).substr(0, std::string(VEXA_GLYPH).rfind('/') + 1)
                + program;
            writeFile(*this / program, readFile(built));
            ::chmod((*this / program).c_str(), 0755);
        }
    }
};

// The first part plants a second helper and expects it to be passed over; the second spoils the
// real one, or its folder, and expects a refusal that gives the reason.
TEST(HostileRuns, ThePictureHelpersRunOnlyFromWhereNobodyElseCouldHavePutThem)
{
    // png runs in the PNG helper; sheet draws its labels with Qt, in the image helper.
    TempDir glyphs;
    writeFile(glyphs / "A.L32", readFile(dataPath("red.L32")));
    struct Helper {
        const char *program;
        std::vector<std::string> args;
        std::string output;
    };
    const Helper helpers[] = {
        {"vexa-glyph-png", {"png", glyphs / "A.L32"}, glyphs / "A.png"},
        {"vexa-glyph-image", {"sheet", "-o", glyphs / "sheet.png", glyphs / "A.L32"},
            glyphs / "sheet.png"},
    };
    for (const Helper &h : helpers) {
        const std::string helper = h.program;
        // A helper planted in ../libexec/vexa, beside a folder anyone may write: the one beside
        // the program is the one that runs.
        ToolCopy tree;
        ::mkdir((tree / "bin").c_str(), 0755);
        // Moved down into bin so that ../libexec/vexa, seen from the program, lies inside this
        // tree.
        for (const char *program : {"vexa-glyph", "vexa-glyph-png", "vexa-glyph-image"})
            ::rename((tree / program).c_str(), (tree / (std::string("bin/") + program)).c_str());
        ::mkdir((tree / "libexec").c_str(), 0777);
        ::chmod((tree / "libexec").c_str(), 0777);
        ::mkdir((tree / "libexec/vexa").c_str(), 0755);
        // If it ran, the script would leave the file planted-ran. It and its own folder have
        // ordinary modes; what gives it away is libexec above them, which anyone may write.
        writeFile(tree / ("libexec/vexa/" + helper),
            "#!/bin/sh\ntouch '" + glyphs / "planted-ran" + "'\n");
        ::chmod((tree / ("libexec/vexa/" + helper)).c_str(), 0755);
        const Result run = vexaGlyph(h.args, {}, "", tree / "bin/vexa-glyph");
        EXPECT_EQ(run.status, 0) << helper << ": " << run.err;
        EXPECT_FALSE(exists(glyphs / "planted-ran")) << helper;
        // The command must also have done its work, which shows that the helper beside the program
        // ran in place of the planted one.
        EXPECT_TRUE(exists(h.output)) << helper;
    }
    struct Case {
        const char *name;
        // A plain function pointer is enough, since the lambdas capture nothing. The folder case
        // ignores the helper's name.
        void (*spoil)(const ToolCopy &, const std::string &helper);
        const char *why;
    };
    // Mode 0757 opens the helper to everyone and 0775 to its group alone; both count as writable
    // by others.
    const Case cases[] = {
        {"writable by others",
            [](const ToolCopy &t, const std::string &helper) {
                ::chmod((t / helper).c_str(), 0757);
            },
            "others may write it"},
        {"writable by its group",
            [](const ToolCopy &t, const std::string &helper) {
                ::chmod((t / helper).c_str(), 0775);
            },
            "others may write it"},
        {"in a folder others may write",
            [](const ToolCopy &t, const std::string &) { ::chmod(t.path().c_str(), 0777); },
            "its folder"},
        {"another user's",
            [](const ToolCopy &t, const std::string &helper) {
                ::chown((t / helper).c_str(), 65534, 65534);
            },
            "it belongs to another user (uid 65534)"},
    };
    for (const Helper &h : helpers)
        for (const Case &c : cases) {
            // Only root can give a file to another user, so this case is left out for anyone else.
            if (::geteuid() != 0 && std::string(c.name) == "another user's")
                continue;
            // A new copy for each case, so that the damage of one does not give the next its
            // reason to refuse.
            ToolCopy tree;
            c.spoil(tree, h.program);
            const Result run = vexaGlyph(h.args, {}, "", tree / "vexa-glyph");
            EXPECT_EQ(run.status, 1) << h.program << ", " << c.name;
            EXPECT_NE(run.err.find("will not start"), std::string::npos)
                << h.program << ", " << c.name << ": " << run.err;
            EXPECT_NE(run.err.find(c.why), std::string::npos)
                << h.program << ", " << c.name << ": " << run.err;
        }
}

} // namespace
} // namespace vexa
