#pragma once
// The one way the tests run a process: vexa-glyph as a build system or a user at a shell runs it,
// and the tools that check its output (compilers, simulators, ImageMagick, FreeType's Python) as a
// shell command line, each spawned here and waited for.

#include "support/glyphs.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace vexa::test {

struct Result {
    int status = -1; ///< the exit status, or 128 + the signal that ended it
    std::string out, err;
    long peakKilobytes = 0;
};

/// Starts vexa-glyph with args, after the words of prefix (a program that then runs it), with
/// its standard output and error going to the files named.
pid_t startVexaGlyph(const std::vector<std::string> &args, const std::vector<std::string> &prefix,
    const std::string &outPath, const std::string &errPath,
    const std::string &program = VEXA_GLYPH);

/// Waits for the process and reads what it wrote into capture's "out" and "err".
Result finish(pid_t pid, const TempDir &capture);

/// Runs vexa-glyph to its end; standard output goes to stdoutPath when one is given.
Result vexaGlyph(const std::vector<std::string> &args, const std::vector<std::string> &prefix = {},
    const std::string &stdoutPath = "", const std::string &program = VEXA_GLYPH);

/// A command line of the tools (a compiler, a simulator, a pipeline) run by /bin/sh, waited for;
/// its exit status, or 128 + the signal that ended it. What it writes goes where its line says
/// (the caller's own output otherwise).
int shell(const std::string &commandLine);

/// The words that run a program as the tests' ordinary user: setpriv when the tests run as root.
std::vector<std::string> asUser();

/// vexa-glyph where the tests' ordinary user may run it: the build folder may lie in a folder
/// only root may enter, so as root a copy goes into a folder of its own (the program needs
/// nothing beside it for the commands that make no picture).
std::string glyphTheUserCanRun();

/// A folder the tests' ordinary user may write.
struct SharedDir : TempDir {
    SharedDir();
};

bool holdsTemporaryFile(const TempDir &dir);

/// Whether strace is there to hit a chosen moment, in a build it can trace.
bool canInject();

} // namespace vexa::test
