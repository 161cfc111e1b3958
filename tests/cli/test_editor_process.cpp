// The editors as processes: what they do before and around their window.
#include "support/glyphs.h"
#include "support/processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs both editor binaries as child processes and checks what can be seen from outside: the
// signals they ignore, their exit status and the text they print. The signal test spawns the
// editor directly, because it needs the pid of a process that is still running. The others go
// through a shell command that leaves its results in files of a temporary folder, which are then
// compared.
extern char **environ;

namespace vexa {
namespace {

using namespace test;

/// The signals a process ignores, from its status in /proc.
unsigned long long ignoredSignals(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The value is a hexadecimal mask in which signal n is bit n - 1, so signal 25 shows as
    // 0x1000000. The tab after the label is skipped by stoull.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigIgn:", 0) == 0)
            return std::stoull(line.substr(7), nullptr, 16);
    // Also the result when the status file can't be read, which the polling caller takes as "not
    // yet".
    return 0;
}

TEST(EditorProcess, AFileSizeLimitFailsASaveInsteadOfEndingTheEditor)
{
    for (const char *editor : {VEXA32, VEXA16}) {
        char *argv[] = {const_cast<char *>(editor), nullptr};
        std::vector<std::string> env {"QT_QPA_PLATFORM=offscreen"};
        // An inherited QT_QPA_PLATFORM is left out so that the offscreen entry is the only one.
        for (char **e = environ; *e; ++e)
            if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0)
                env.emplace_back(*e);
        std::vector<char *> envp;
        // These pointers reach into the strings of env, so env must not change from here until the
        // spawn.
        for (std::string &e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, editor, nullptr, nullptr, argv, envp.data()), 0);
        unsigned long long ignored = 0;
        // The child needs time to start and set its signals, so its mask is polled every 10 ms,
        // for about 2 seconds at most.
        for (int i = 0; i < 200 && !(ignored & (1ull << (SIGXFSZ - 1))); ++i) {
            ::usleep(10000);
            ignored = ignoredSignals(pid);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Checked after the child is killed and reaped, so a failure leaves no process behind.
        EXPECT_TRUE(ignored & (1ull << (SIGXFSZ - 1))) << editor;
    }
}

TEST(EditorProcess, WithoutADisplayItSaysSoInOneLineAndExits1)
{
    for (const char *editor : {VEXA32, VEXA16}) {
        TempDir dir;
        // The shell's own status is that of echo; the editor's goes into the status file. The
        // raised core limit lets a crash leave a core file in the folder, where the listing below
        // would show it.
        const std::string command = std::string("cd '") + dir.path()
            + "' && ulimit -c unlimited; env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '"
            + editor + "' 2>err; echo $? >status";
        ASSERT_EQ(shell(command), 0);
        const std::string name = std::string(editor).substr(std::string(editor).rfind('/') + 1);
        EXPECT_EQ(readFile(dir / "status"), "1\n") << editor;
        EXPECT_EQ(readFile(dir / "err"),
            name
                + ": no display could be opened; run it in a desktop session, or set DISPLAY to "
                  "the X display to use\n");
        EXPECT_EQ(dir.entries(), (std::vector<std::string> {"err", "status"})) << "a core dump?";
    }
}

TEST(EditorProcess, WhatIsWrongIsSaidBeforeTheDisplayIsNeeded)
{
    struct Case {
        const char *name;
        const char *environment; ///< for env, before the editor
        const char *arguments;
        const char *status;
        const char *said; ///< after "NAME: "
    };
    const Case cases[] = {
        {"a bad option, no display", "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "--bogus",
            "2\n", "unknown option \"--bogus\""},
        {"a bad option with a file", "-u DISPLAY -u QT_QPA_PLATFORM", "-x a.L32", "2\n",
            "unknown option \"-x\""},
        {"a platform Qt does not have", "DISPLAY=:99 QT_QPA_PLATFORM=bogus", "", "1\n",
            "the display platform \"bogus\" could not be started; it is named by "
            "QT_QPA_PLATFORM or -platform"},
        {"the same given as an option", "-u QT_QPA_PLATFORM DISPLAY=:99", "-platform bogus", "1\n",
            "the display platform \"bogus\""},
    };
    for (const char *editor : {VEXA32, VEXA16}) {
        const std::string name = std::string(editor).substr(std::string(editor).rfind('/') + 1);
        for (const Case &c : cases) {
            TempDir dir;
            // The arguments stand unquoted so that the shell splits them: "-x a.L32" arrives as
            // two.
            const std::string command = std::string("cd '") + dir.path() + "' && env "
                + c.environment + " '" + editor + "' " + c.arguments + " 2>err; echo $? >status";
            ASSERT_EQ(shell(command), 0);
            EXPECT_EQ(readFile(dir / "status"), c.status) << name << ": " << c.name;
            const std::string err = readFile(dir / "err");
            EXPECT_EQ(err.rfind(name + ": " + c.said, 0), 0u) << c.name << ": " << err;
            // These words belong to the message about a missing display, which must not appear in
            // place of the real cause.
            EXPECT_EQ(err.find("DISPLAY to"), std::string::npos) << c.name << ": " << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

TEST(EditorProcess, HelpAndVersionNeedNoDisplay)
{
    for (const char *editor : {VEXA32, VEXA16}) {
        const std::string name = std::string(editor).substr(std::string(editor).rfind('/') + 1);
        TempDir dir;
        for (const char *option : {"--help", "--version"}) {
            // No echo follows here, so the shell's status is the editor's own.
            const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + editor
                + "' " + option + " >'" + dir / "out" + "' 2>&1";
            EXPECT_EQ(shell(command), 0) << editor << " " << option;
            const std::string out = readFile(dir / "out");
            EXPECT_EQ(out.rfind(std::string(option) == "--help" ? "usage: " + name : name, 0), 0u)
                << out;
        }
    }
}

} // namespace
} // namespace vexa
