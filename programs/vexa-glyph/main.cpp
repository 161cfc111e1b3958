// vexa-glyph: the editor's glyph files from the command line, for build systems and batch work.
#include "glyph_tool.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vexa::tool;

namespace {

const char kUsage[] = R"(usage: vexa-glyph COMMAND [OPTIONS] FILE...

Commands:
  export   write the C array export of each dot file beside it (a.L32 -> a.C32)
  check    fail when an export is missing or out of date; warn on array names that are not C
  png      write a PNG preview of each dot file
  import   turn a 32x32 or 16x16 picture into a dot file

Run "vexa-glyph COMMAND --help" for a command's options.
Exit status: 0 on success, 1 when any file failed, 2 on a usage error.
)";

const char kExportHelp[] = R"(usage: vexa-glyph export [--size 16|32] [-o DIR] [--jobs N] FILE...

Writes the C array export of each dot file, byte for byte what the editor's Save writes, replacing
an older export only once the new one is complete. The grid size comes from the extension (.L32,
.L16) or from --size for other names.

  -o, --output DIR   write the exports into DIR instead of beside the dot files
  --size 16|32       the grid size of files whose name does not tell it
  -j, --jobs N       work on N files at once
)";

const char kCheckHelp[] = R"(usage: vexa-glyph check [--size 16|32] [--strict] [--jobs N] FILE...

Fails (exit 1) naming each dot file whose export beside it is missing or differs from what
"vexa-glyph export" would write. Warns when an array name is not a valid C identifier (empty, a
leading digit, a character other than letters, digits and _, or a C keyword), as such an export
does not compile.

  --strict           treat those warnings as failures
  --size 16|32       the grid size of files whose name does not tell it
  -j, --jobs N       work on N files at once
)";

const char kPngHelp[]
    = R"(usage: vexa-glyph png [-o DIR] [--scale K] [--size 16|32] [--jobs N] FILE...

Writes a PNG preview of each dot file (a.L32 -> a.png): at scale 1, the editor's own look, 10-pixel
cells on a 1-pixel silver lattice; at scale K > 1, K-pixel square dots.

  -o, --output DIR   write the pictures into DIR instead of beside the dot files
  --scale K          1 (the default) to 64
  --size 16|32       the grid size of files whose name does not tell it
  -j, --jobs N       work on N files at once
)";

const char kImportHelp[] = R"(usage: vexa-glyph import IMAGE -o FILE.L32|FILE.L16

Reads a 32x32 or 16x16 picture (PNG, BMP, GIF, ... whatever Qt reads) into a dot file, one dot
per pixel, colours as they are; alpha plays no part. The extension of FILE sets the grid size.

  -o, --output FILE  the dot file to write
)";

struct Options {
    std::string command;
    std::string outDir;
    int size = 0;
    int scale = 1;
    int jobs = 1;
    bool strict = false;
    std::vector<std::string> files;
};

int usageError(const std::string &message)
{
    std::fprintf(stderr, "vexa-glyph: %s\nTry \"vexa-glyph --help\".\n", message.c_str());
    return 2;
}

bool parseNumber(const char *text, int low, int high, int &value)
{
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || n < low || n > high)
        return false;
    value = int(n);
    return true;
}

/// Runs work on every file, jobs at a time; errors and warnings go to standard error as they come.
int runBatch(const Options &options, const std::function<Outcome(const std::string &)> &work)
{
    const std::size_t total = options.files.size();
    const bool progress = total > 300 && ::isatty(STDERR_FILENO);
    std::atomic<std::size_t> next {0}, done {0};
    std::atomic<bool> failed {false};
    std::mutex output;

    auto worker = [&] {
        for (std::size_t i; (i = next++) < total;) {
            const Outcome outcome = work(options.files[i]);
            const std::size_t finished = ++done;
            const bool message = !outcome.error.empty() || !outcome.warning.empty();
            const bool update = progress && (message || finished % 64 == 0 || finished == total);
            if (!message && !update)
                continue;
            std::lock_guard<std::mutex> lock(output);
            if (update)
                std::fputs("\r\033[K", stderr); // the progress line gives way to messages
            if (!outcome.error.empty()) {
                failed = true;
                std::fprintf(stderr, "vexa-glyph: %s\n", outcome.error.c_str());
            }
            if (!outcome.warning.empty())
                std::fprintf(stderr, "vexa-glyph: warning: %s\n", outcome.warning.c_str());
            if (update)
                std::fprintf(
                    stderr, "%s: %zu of %zu files", options.command.c_str(), finished, total);
        }
    };
    const int threads = int(std::min<std::size_t>(std::size_t(options.jobs), total));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread &t : pool)
        t.join();
    if (progress)
        std::fputs("\n", stderr);
    return failed ? 1 : 0;
}

const char *helpFor(const std::string &command)
{
    if (command == "export")
        return kExportHelp;
    if (command == "check")
        return kCheckHelp;
    if (command == "png")
        return kPngHelp;
    if (command == "import")
        return kImportHelp;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usageError("no command given");
    Options options;
    options.command = argv[1];
    if (options.command == "--help" || options.command == "-h" || options.command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const char *help = helpFor(options.command);
    if (!help)
        return usageError("unknown command \"" + options.command + "\"");

    bool filesOnly = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char *name) -> const char * {
            if (i + 1 >= argc) {
                usageError(std::string(name) + " needs a value");
                std::exit(2);
            }
            return argv[++i];
        };
        const bool takesOutput = options.command != "check";
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.push_back(arg);
        } else if (arg == "--") {
            filesOnly = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(help, stdout);
            return 0;
        } else if (takesOutput && (arg == "-o" || arg == "--output")) {
            options.outDir = value("-o");
        } else if (options.command != "import" && arg == "--size") {
            if (!parseNumber(value("--size"), 16, 32, options.size)
                || (options.size != 16 && options.size != 32))
                return usageError("--size is 16 or 32");
        } else if (options.command == "png" && arg == "--scale") {
            if (!parseNumber(value("--scale"), 1, 64, options.scale))
                return usageError("--scale is a whole number from 1 to 64");
        } else if (options.command == "check" && arg == "--strict") {
            options.strict = true;
        } else if (options.command != "import" && (arg == "-j" || arg == "--jobs")) {
            if (!parseNumber(value("--jobs"), 1, 1024, options.jobs))
                return usageError("--jobs is a whole number from 1 to 1024");
        } else {
            return usageError("unknown option \"" + arg + "\" for " + options.command);
        }
    }
    if (options.files.empty())
        return usageError(options.command + ": no file given");

    // Qt's image formats are found through the application object; no display is needed.
    QCoreApplication app(argc, argv);

    if (options.command == "import") {
        if (options.files.size() != 1)
            return usageError("import: give one picture");
        if (options.outDir.empty())
            return usageError("import: give the dot file to write with -o");
        const Outcome outcome = importOne(options.files[0], options.outDir);
        if (!outcome.error.empty()) {
            std::fprintf(stderr, "vexa-glyph: %s\n", outcome.error.c_str());
            return 1;
        }
        return 0;
    }
    if (options.command == "export")
        return runBatch(options,
            [&](const std::string &f) { return exportOne(f, options.size, options.outDir); });
    if (options.command == "check")
        return runBatch(options,
            [&](const std::string &f) { return checkOne(f, options.size, options.strict); });
    return runBatch(options, [&](const std::string &f) {
        return pngOne(f, options.size, options.outDir, options.scale);
    });
}
