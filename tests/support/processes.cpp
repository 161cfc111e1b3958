/*
 * Spawns programs and collects how they ended. vexaGlyph joins startVexaGlyph and finish around a
 * temporary folder that holds the captured output; a test that must act while the program runs can
 * call those two itself. The remaining functions run shell lines, arrange for runs as an
 * unprivileged user and tell whether strace can be used.
 */
#include "support/processes.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace vexa::test {

pid_t startVexaGlyph(const std::vector<std::string> &args, const std::vector<std::string> &prefix,
    const std::string &outPath, const std::string &errPath, const std::string &program)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    posix_spawn_file_actions_addopen(
        &actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // The first word of prefix, when there is one, becomes the program spawned, and vexa-glyph one
    // of its arguments. The pointers borrow from the caller's strings, which outlive the call.
    std::vector<char *> argv;
    for (const std::string &a : prefix)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

Result finish(pid_t pid, const TempDir &capture)
{
    Result run;
    int status = 0;
    rusage usage = {};
    // A pid of -1 from a failed spawn skips the wait and leaves status at -1. Death by signal 11
    // gives 128 + 11 = 139.
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.peakKilobytes = usage.ru_maxrss;
    }
    run.out = readFile(capture / "out");
    run.err = readFile(capture / "err");
    return run;
}

Result vexaGlyph(const std::vector<std::string> &args, const std::vector<std::string> &prefix,
    const std::string &stdoutPath, const std::string &program)
{
    TempDir capture;
    ::chmod(capture.path().c_str(), 0777);
    const pid_t pid = startVexaGlyph(
        args, prefix, stdoutPath.empty() ? capture / "out" : stdoutPath, capture / "err", program);
    // finish reads "out" in either case, and readFile throws on a missing file, so an empty one is
    // put there when the output went elsewhere.
    if (!stdoutPath.empty())
        writeFile(capture / "out", "");
    return finish(pid, capture);
}

int shell(const std::string &commandLine)
{
    // Buffered output of the tests goes out first, so it stays ahead of what the command prints.
    std::fflush(nullptr);
    const char *argv[] = {"/bin/sh", "-c", commandLine.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> asUser()
{
    if (::geteuid() != 0)
        return {};
    return {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
}

std::string glyphTheUserCanRun()
{
    if (::geteuid() != 0)
        return VEXA_GLYPH;
    // Static, so the copy made at the first call as root serves the later ones until the process
    // ends.
    static TempDir folder;
    const std::string copy = folder / "vexa-glyph";
    if (!exists(copy)) {
        ::chmod(folder.path().c_str(), 0755);
        writeFile(copy, readFile(VEXA_GLYPH));
        ::chmod(copy.c_str(), 0755);
    }
    return copy;
}

SharedDir::SharedDir()
{
    ::chmod(path().c_str(), 0777);
}

bool holdsTemporaryFile(const TempDir &dir)
{
    for (const std::string &name : dir.entries())
        if (name.find(".vexa-save-") != std::string::npos)
            return true;
    return false;
}

bool canInject()
{
    // Probed once; a sanitized build does not even start the shell.
    static const bool can = !kSanitized && shell("command -v strace >/dev/null") == 0;
    return can;
}

} // namespace vexa::test
