// vexa-glyph: the editor's glyph files from the command line, for build systems and batch work.
// Built twice: as vexa-glyph, which loads no Qt and hands the picture commands to the other, and
// as vexa-glyph-image (VEXA_GLYPH_IMAGES), which draws and reads pictures with Qt.
#include "glyph_tool.h"

#ifdef VEXA_GLYPH_IMAGES
#include <QCoreApplication>
#include <QGuiApplication>
#include <malloc.h>
#endif

#include "files/file_errors.h"
#include "files/path_names.h"
#include "files/save_names.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace vexa;
using namespace vexa::tool;

namespace {

const char kUsage[] = R"(usage: vexa-glyph COMMAND [OPTIONS] FILE...

Commands:
  export   write the C array export of each dot file (a.L32 -> a.C32), or a header in a
           display's pixel format (--format, a.L32 -> a.h)
  check    fail when an export is missing or out of date, or an array name is not C
  formats  list the pixel formats of export --format
  font     write a set of glyphs (A.L32, B.L32, ...) as one font header with a lookup
  sheet    draw a set of glyphs, or a text in them, as one PNG
  png      write a PNG preview of each dot file
  import   turn a 32x32 or 16x16 picture into a dot file

Run "vexa-glyph COMMAND --help" for a command's options, "vexa-glyph --version" for the version.
Exit status: 0 on success, 1 when any file failed, 2 on a usage error.
)";

const char kExportHelp[]
    = R"(usage: vexa-glyph export [--format FORMAT] [--swap-bytes] [--background #RRGGBB]
                         [--attribute TEXT] [--raw] [--size 16|32] [-o DIR] [--jobs N]
                         [--any-name] [--follow-links] FILE...

Writes the C array export of each dot file, byte for byte what the editor's Save writes, replacing
an older export only once the new one is complete. The grid size comes from the extension (.L32,
.L16) or from --size for other names. A dot file whose array name is not a C identifier is
refused, and so is an output's name that is a symbolic link; two dot files that would write the
same output stop the run before anything is written.

With --format other than codes, writes a C header BASE.h instead (BASE: the dot file's name
without its extension) that declares the glyph static const in that pixel format; its array name
is the export's, made a C identifier. "vexa-glyph formats" lists the formats.

  --format FORMAT      codes (the default), rgb565, bgr565, rgb888, rgb332, mono, mono-pages,
                       indexed
  --swap-bytes         16-bit formats: swap the two bytes of each value
  --background COLOUR  mono formats: the colour that is 0, as #RRGGBB (default #000000)
  --attribute TEXT     put TEXT after each array's declarator, e.g. PROGMEM
  --raw                also write the array's bytes as BASE.bin (and indexed's palette as BASE.pal)
  -o, --output DIR     write into DIR instead of beside the dot files
  --size 16|32         the grid size of files whose name does not tell it
  -j, --jobs N         work on N files at once
  --any-name           codes: write any array name byte for byte, as the editor's Save does
  --follow-links       write through a symbolic link at an output's name
)";

const char kCheckHelp[]
    = R"(usage: vexa-glyph check [--format FORMAT] [--swap-bytes] [--background #RRGGBB]
                        [--attribute TEXT] [--raw] [--size 16|32] [--strict] [--jobs N] FILE...

Fails (exit 1) naming each dot file whose export beside it is missing or differs from what
"vexa-glyph export" with the same options would write, whose array name is not a C identifier
(empty, a leading digit, a character other than letters, digits and _, or a keyword), or whose
array name another of the files has too. For the codes format, warns about dots whose colours the
C array writes as 0.

  --strict             make those warnings failures
  --format ...         as for export: the export to look for
  --size 16|32         the grid size of files whose name does not tell it
  -j, --jobs N         work on N files at once
)";

const char kFontHelp[] = R"(usage: vexa-glyph font [--format FORMAT] [--name NAME] [--attribute TEXT]
                       [--background #RRGGBB] [--swap-bytes] [--size 16|32] [--follow-links]
                       -o FILE.h FILE...

Writes the dot files of a set as one C header: NAME_codes (the characters' code points in
ascending order), NAME_data (the glyphs in that order, in the format; codes by default, one
unsigned char a dot), for indexed one palette for the set, and NAME_glyph(code), which returns
that character's data or a null pointer. A file's name without its extension names its
character: the character itself (A.L32, é.L32), U+ and 4 to 6 hex digits (U+0041.L32) or 0x and
1 to 6 hex digits (0x41.L32). All glyphs of a set have one size.

  -o, --output FILE.h  the header to write
  --name NAME          the name of its arrays (default: FILE's name without .h), made a C
                       identifier
  --format FORMAT      as for export
)";

const char kSheetHelp[] = R"(usage: vexa-glyph sheet [--scale K] [--columns C] [--text STRING] [--size 16|32]
                        [--follow-links] -o FILE.png FILE...

Draws a set of glyphs (named as for "vexa-glyph font") as one PNG: every glyph in code-point
order, C columns to a row, K pixels a dot, with its character (or U+XXXX) under it; or, with
--text, STRING in the set's glyphs side by side as the display shows it, a character the set
lacks an outlined empty cell (and named on standard error).

  -o, --output FILE.png  the picture to write
  --scale K              pixels a dot, 1 to 64 (default 4)
  --columns C            glyphs a row, 1 to 1000 (default 16)
  --text STRING          the text to draw, UTF-8
)";

const char kFormatsHelp[] = R"(usage: vexa-glyph formats

Lists the pixel formats of "vexa-glyph export --format", one a line, with what each is for.
)";

const char kPngHelp[]
    = R"(usage: vexa-glyph png [-o DIR] [--scale K] [--size 16|32] [--jobs N] [--follow-links]
                      FILE...

Writes a PNG preview of each dot file (a.L32 -> a.png): at scale 1, the editor's own look, 10-pixel
cells on a 1-pixel silver lattice; at scale K > 1, K-pixel square dots.

  -o, --output DIR   write the pictures into DIR instead of beside the dot files
  --scale K          1 (the default) to 64
  --size 16|32       the grid size of files whose name does not tell it
  -j, --jobs N       work on N files at once
  --follow-links     write through a symbolic link at a picture's name
)";

const char kImportHelp[] = R"(usage: vexa-glyph import [--follow-links] IMAGE -o FILE.L32|FILE.L16

Reads a 32x32 or 16x16 picture (PNG, BMP, GIF, ... whatever Qt reads) into a dot file, one dot
per pixel, colours as they are; alpha plays no part. The extension of FILE sets the grid size.

  -o, --output FILE  the dot file to write
  --follow-links     write through a symbolic link at FILE
)";

struct Options {
    std::string command;
    std::string outDir;
    int size = 0;
    int scale = 1;
    bool scaleGiven = false;
    int jobs = 1;
    bool strict = false;
    bool followLinks = false;
    bool anyName = false;
    FormatChoice format;
    std::string name;                ///< font
    int columns = 16;                ///< sheet
    std::optional<std::string> text; ///< sheet
    std::vector<std::string> files;
};

/// #RRGGBB as 0xRRGGBB.
bool parseColour(const char *text, std::uint32_t &colour)
{
    if (std::strlen(text) != 7 || text[0] != '#')
        return false;
    for (const char *p = text + 1; *p; ++p)
        if (!std::isxdigit(static_cast<unsigned char>(*p)))
            return false;
    colour = std::uint32_t(std::strtoul(text + 1, nullptr, 16));
    return true;
}

/// One message on standard error, with whatever a file name brings into it made harmless.
void report(const std::string &message, const char *kind = "")
{
    std::fprintf(stderr, "vexa-glyph: %s%s\n", kind, TerminalSafe(message).c_str());
}

int usageError(const std::string &message)
{
    report(message);
    std::fputs("Try \"vexa-glyph --help\".\n", stderr);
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
            // Once a signal has ended the run, what fails is only the handler's cleaning up.
            if (TemporaryFilesAbandoned())
                return;
            if (update)
                std::fputs("\r\033[K", stderr); // the progress line gives way to messages
            if (!outcome.error.empty()) {
                failed = true;
                report(outcome.error);
            }
            if (!outcome.warning.empty())
                report(outcome.warning, "warning: ");
            if (update)
                std::fprintf(
                    stderr, "%s: %zu of %zu files", options.command.c_str(), finished, total);
        }
    };
    const int threads = int(std::min<std::size_t>(std::size_t(options.jobs), total));
    std::vector<std::thread> pool;
    try {
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(worker);
    } catch (const std::system_error &) {
        // Under a process limit: go on with the threads there are.
        std::fprintf(stderr, "vexa-glyph: could start %zu of %d jobs; going on with %zu\n",
            pool.size() + 1, threads, pool.size() + 1);
    }
    worker();
    for (std::thread &t : pool)
        t.join();
    if (progress)
        std::fputs("\n", stderr);
    return failed ? 1 : 0;
}

/// Two files of one run whose arrays would have one name: reported, each pair once.
bool arrayNamesClash(const Options &options, bool stopsTheRun)
{
    std::map<std::string, std::string> holders; // array name -> the first file giving it
    bool clash = false;
    for (const std::string &file : options.files) {
        if (!buildFor(file, options.size))
            continue; // it fails on its own
        const std::string name = arrayNameFor(file, options.size, options.format);
        const auto [it, fresh] = holders.emplace(name, file);
        if (fresh)
            continue;
        clash = true;
        report(quotedPath(it->second) + " and " + quotedPath(file) + " both give the array name \""
            + name + "\"" + (stopsTheRun ? "; nothing was written" : ""));
        if (stopsTheRun)
            return true;
    }
    return clash;
}

/// The same output file from two inputs would be a race; such a run writes nothing.
bool outputsClash(const std::vector<std::string> &inputs,
    const std::function<std::vector<std::string>(const std::string &)> &outputsOf)
{
    std::map<std::string, std::string> writers; // where an output lands -> the input writing it
    for (const std::string &input : inputs) {
        for (const std::string &output : outputsOf(input)) {
            // Two spellings of one folder are one folder.
            struct stat st = {};
            const std::string dir = directoryOf(output);
            const std::string key = (::stat(dir.c_str(), &st) == 0 ? std::to_string(st.st_dev) + ":"
                                                + std::to_string(st.st_ino)
                                                                   : dir)
                + "/" + fileNameOf(output);
            const auto [it, fresh] = writers.emplace(key, input);
            if (!fresh) {
                report(quotedPath(it->second) + " and " + quotedPath(input) + " would both write "
                    + quotedPath(output) + "; nothing was written");
                return true;
            }
        }
    }
    return false;
}

/// Every output of a run is looked at before the first is written: none may be one of the run's
/// inputs, none but import's may have a dot file's name (a header's name left out of "font -o"
/// would make the shell's first glyph the output), and each must be one a save would take.
/// Reports each refusal and returns true when there was any.
bool outputsRefused(
    const Options &options, const std::vector<std::string> &outputs, const WriteRules &rules)
{
    std::map<std::pair<dev_t, ino_t>, std::string> inputs;
    for (const std::string &input : options.files) {
        struct stat st = {};
        if (::stat(input.c_str(), &st) == 0)
            inputs.emplace(std::make_pair(st.st_dev, st.st_ino), input);
    }
    const bool writesDotFiles = options.command == "import";
    bool refused = false;
    for (const std::string &output : outputs) {
        std::string problem;
        struct stat st = {};
        if (!writesDotFiles && (HasDotExtension(output, kGlyph32) || HasDotExtension(output, kGlyph16))) {
            problem = "will not write " + quotedPath(output) + ": it has a dot file's name, and "
                + options.command + " writes no dot file"
                + (options.command == "font"        ? " (give the header to write as -o FILE.h)"
                        : options.command == "sheet" ? " (give the picture to write as -o FILE.png)"
                                                     : "");
        } else if (::stat(output.c_str(), &st) == 0) {
            const auto input = inputs.find({st.st_dev, st.st_ino});
            if (input != inputs.end())
                problem = "will not write " + quotedPath(output) + ": it is "
                    + (input->second == output ? "one of the files to read"
                                               : "the file to read " + quotedPath(input->second))
                    + ", which it would replace";
        }
        if (problem.empty())
            checkOutput(output, rules, problem);
        if (!problem.empty()) {
            report(problem);
            refused = true;
        }
    }
    if (refused)
        report(options.command + ": nothing was written");
    return refused;
}

/// A signal that would end the program ends a run at once, without the run's temporary files,
/// and says so in one line (but for a closed pipe, which has no one left to tell).
void endOnSignalsCleanly()
{
    struct sigaction action = {};
    action.sa_handler = [](int signal) {
        // One thread ends the program; a signal that reaches another meanwhile waits for it.
        static std::atomic_flag ending = ATOMIC_FLAG_INIT;
        if (ending.test_and_set())
            for (;;)
                ::pause();
        vexa::AbandonTemporaryFiles();
        if (signal != SIGPIPE) {
            static const char said[] = "vexa-glyph: interrupted\n";
            [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, said, sizeof said - 1);
        }
        ::_exit(128 + signal);
    };
    sigfillset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        struct sigaction before = {};
        // A signal the caller has us ignore (nohup, a shell's background job) stays ignored.
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

// The picture commands, here or in the helper.
#ifdef VEXA_GLYPH_IMAGES
Outcome sheet(const GlyphSet &glyphs, const Options &options, const WriteRules &rules)
{
    return sheetOne(glyphs, options.outDir, options.scaleGiven ? options.scale : 4,
        options.columns, options.text, rules);
}
Outcome import(const Options &options, const WriteRules &rules)
{
    return importOne(options.files[0], options.outDir, rules);
}
Outcome preview(const std::string &file, const Options &options, const WriteRules &rules)
{
    return pngOne(file, options.size, options.outDir, options.scale, rules);
}
#else
// Never reached: main hands these commands to the helper before it gets to them.
Outcome drawnByTheHelper()
{
    return {"the pictures are drawn by vexa-glyph-image", {}};
}
Outcome sheet(const GlyphSet &, const Options &, const WriteRules &)
{
    return drawnByTheHelper();
}
Outcome import(const Options &, const WriteRules &)
{
    return drawnByTheHelper();
}
Outcome preview(const std::string &, const Options &, const WriteRules &)
{
    return drawnByTheHelper();
}

/// Why a file or folder is not safe to run a program from: someone other than root and the user
/// running this could change it. Empty when it is safe. A folder above that anyone may write
/// but only owners may rename in (the sticky bit, as the system's temporary folder has) is safe
/// for what lies below it, as long as the folder below is safe itself.
std::string unsafeBecause(const struct stat &st, bool ancestor)
{
    if (st.st_uid != 0 && st.st_uid != ::geteuid())
        return "it belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(ancestor && (st.st_mode & S_ISVTX)))
        return "others may write it";
    return {};
}

/// Where the picture helper is: beside this program (a build folder, or a tree installed whole),
/// else in the installed tree's libexec folder. Found from this program's own file, never from
/// the environment, and run only when nobody but root and the user can have put it there.
std::string imageHelperPath(std::string &problem)
{
    char self[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", self, PATH_MAX);
    if (n <= 0)
        return {};
    const std::string dir = directoryOf(std::string(self, std::size_t(n)));
    for (const std::string &candidate :
        {dir + "/vexa-glyph-image", dir + "/" + VEXA_IMAGE_HELPER_FROM_BIN}) {
        if (::access(candidate.c_str(), X_OK) != 0)
            continue;
        char real[PATH_MAX + 1];
        if (!::realpath(candidate.c_str(), real)) {
            problem = "cannot start " + quotedPath(candidate) + ": " + std::strerror(errno);
            return {};
        }
        // The helper and every folder above it, up to the root.
        std::string path = real;
        for (bool ancestor = false;; ancestor = true) {
            struct stat st = {};
            if (::stat(path.c_str(), &st) != 0) {
                problem = "cannot start " + quotedPath(candidate) + ": " + std::strerror(errno);
                return {};
            }
            const std::string why = unsafeBecause(st, ancestor && path != directoryOf(real));
            if (!why.empty()) {
                problem = "will not start " + quotedPath(real) + ", which draws the pictures: "
                    + (path == real ? "" : "its folder " + quotedPath(path) + ": ") + why
                    + ", so it may not be the program that was installed";
                return {};
            }
            if (path == "/")
                break;
            path = directoryOf(path);
        }
        return real;
    }
    return {};
}

/// Runs the command in the picture helper, which takes the same arguments and gives the same
/// messages and exit status.
int startImageHelper(char **argv)
{
    std::string problem;
    const std::string helper = imageHelperPath(problem);
    if (!problem.empty()) {
        report(problem);
        return 1;
    }
    if (helper.empty()) {
        report("cannot find vexa-glyph-image, which draws and reads the pictures; is Vexa "
               "installed whole?");
        return 1;
    }
    std::fflush(nullptr);
    ::execv(helper.c_str(), argv);
    report("cannot start " + quotedPath(helper) + ": " + std::strerror(errno));
    return 1;
}
#endif

/// Standard output must have taken what was written to it, as in the standard tools.
int finishOutput(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vexa-glyph: cannot write to standard output: %s\n",
            std::strerror(errno ? errno : EIO));
        return 1;
    }
    return status;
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
    if (command == "formats")
        return kFormatsHelp;
    if (command == "font")
        return kFontHelp;
    if (command == "sheet")
        return kSheetHelp;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // A file size limit makes a write fail with EFBIG, reported and cleaned up like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc < 2)
        return usageError("no command given");
    Options options;
    options.command = argv[1];
    if (options.command == "--help" || options.command == "-h" || options.command == "help") {
        std::fputs(kUsage, stdout);
        return finishOutput(0);
    }
    if (options.command == "--version") {
        std::printf("vexa-glyph %s\n", VEXA_VERSION);
        return finishOutput(0);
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
        const bool takesOutput = options.command != "check" && options.command != "formats";
        const bool takesFormat = options.command == "export" || options.command == "check"
            || options.command == "font";
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.push_back(arg);
        } else if (arg == "--") {
            filesOnly = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(help, stdout);
            return finishOutput(0);
        } else if (takesOutput && (arg == "-o" || arg == "--output")) {
            options.outDir = value("-o");
            if (options.outDir.empty())
                return usageError("-o needs a name that is not empty");
        } else if (takesOutput && arg == "--follow-links") {
            options.followLinks = true;
        } else if (options.command == "export" && arg == "--any-name") {
            options.anyName = true;
        } else if (takesFormat && arg == "--format") {
            const char *name = value("--format");
            options.format.format = FindPixelFormat(name);
            if (!options.format.format)
                return usageError(std::string("unknown format \"") + name
                    + "\"; \"vexa-glyph formats\" lists them");
        } else if (takesFormat && arg == "--swap-bytes") {
            options.format.encode.swapBytes = true;
        } else if (takesFormat && arg == "--background") {
            if (!parseColour(value("--background"), options.format.encode.background))
                return usageError("--background is a colour written #RRGGBB");
        } else if (takesFormat && arg == "--attribute") {
            options.format.attribute = value("--attribute");
            if (options.format.attribute.find_first_of("\n\r") != std::string::npos)
                return usageError("--attribute is one line of text");
        } else if (options.command == "font" && arg == "--name") {
            options.name = value("--name");
        } else if (options.command == "sheet" && arg == "--columns") {
            if (!parseNumber(value("--columns"), 1, 1000, options.columns))
                return usageError("--columns is a whole number from 1 to 1000");
        } else if (options.command == "sheet" && arg == "--text") {
            options.text = value("--text");
        } else if (options.command != "font" && takesFormat && arg == "--raw") {
            options.format.raw = true;
        } else if (options.command != "import" && arg == "--size") {
            if (!parseNumber(value("--size"), 16, 32, options.size)
                || (options.size != 16 && options.size != 32))
                return usageError("--size is 16 or 32");
        } else if ((options.command == "png" || options.command == "sheet") && arg == "--scale") {
            if (!parseNumber(value("--scale"), 1, 64, options.scale))
                return usageError("--scale is a whole number from 1 to 64");
            options.scaleGiven = true;
        } else if (options.command == "check" && arg == "--strict") {
            options.strict = true;
        } else if ((options.command == "export" || options.command == "check"
                       || options.command == "png")
            && (arg == "-j" || arg == "--jobs")) {
            if (!parseNumber(value("--jobs"), 1, kMaxJobs, options.jobs))
                return usageError("--jobs is a whole number from 1 to " + std::to_string(kMaxJobs));
        } else {
            return usageError("unknown option \"" + arg + "\" for " + options.command);
        }
    }
    if (options.command == "formats") {
        if (!options.files.empty())
            return usageError("formats takes no file");
        for (const PixelFormat &f : PixelFormats())
            std::printf("%-11s %s\n", f.name, f.purpose);
        return finishOutput(0);
    }
    if (options.files.empty())
        return usageError(options.command + ": no file given");
    if (options.format.codes() && options.command != "font"
        && (options.format.raw || options.format.encode.swapBytes
            || !options.format.attribute.empty()))
        return usageError(
            "--raw, --swap-bytes and --attribute go with a --format other than codes");
    const bool set = options.command == "font" || options.command == "sheet";
    if (set && options.outDir.empty())
        return usageError(options.command + ": give the file to write with -o");
#ifndef VEXA_GLYPH_IMAGES
    if (options.command == "png" || options.command == "import" || options.command == "sheet")
        return startImageHelper(argv);
#else
    // Qt's image formats are found through the application object; no display is needed, and
    // the sheet's labels are drawn offscreen whatever platform the environment names.
    if (options.command == "sheet")
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pictures of more than a few hundred KiB get pages of their own that go back to the system
    // when freed; otherwise each job's thread would keep its largest picture's memory, and the
    // picture budget would bound nothing.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The tool says what went wrong in its own words; Qt's notes on its set-up are not for users.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg || type == QtCriticalMsg)
            report(text.toLocal8Bit().toStdString());
    });
    std::unique_ptr<QCoreApplication> app(options.command == "sheet"
            ? new QGuiApplication(argc, argv)
            : new QCoreApplication(argc, argv));
#endif

    vexa::FolderSync folders;
    WriteRules rules;
    rules.followLinks = options.followLinks;
    rules.anyName = options.anyName;
    rules.folders = &folders;
    endOnSignalsCleanly();
    if (options.command == "import") {
        if (options.files.size() != 1)
            return usageError("import: give one picture");
        if (options.outDir.empty())
            return usageError("import: give the dot file to write with -o");
    }
    if ((set || options.command == "import") && outputsRefused(options, {options.outDir}, rules))
        return finishOutput(1);

    int status = 0;
    if (set) {
        GlyphSet glyphs;
        std::vector<std::string> errors;
        if (!loadGlyphSet(options.files, options.size, glyphs, errors)) {
            for (const std::string &e : errors)
                report(e);
            report(options.command + ": nothing was written");
            return finishOutput(1);
        }
        std::string name = options.name;
        if (name.empty()) {
            name = fileNameOf(options.outDir);
            if (name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0)
                name.resize(name.size() - 2);
        }
        const Outcome outcome = options.command == "font"
            ? fontOne(glyphs, options.outDir, name, options.format, rules)
            : sheet(glyphs, options, rules);
        if (!outcome.warning.empty())
            report(outcome.warning, "warning: ");
        if (!outcome.error.empty()) {
            report(outcome.error);
            status = 1;
        }
    } else if (options.command == "import") {
        const Outcome outcome = import(options, rules);
        if (!outcome.error.empty()) {
            report(outcome.error);
            status = 1;
        }
    } else if (options.command == "check") {
        const bool sharedNames = arrayNamesClash(options, false);
        status = runBatch(options, [&](const std::string &f) {
            return checkOne(f, options.size, options.format, options.strict);
        });
        status = sharedNames ? 1 : status;
    } else {
        const bool png = options.command == "png";
        const auto outputsOf = [&](const std::string &f) -> std::vector<std::string> {
            if (!png)
                return exportOutputsFor(f, options.size, options.outDir, options.format);
            const auto build = buildFor(f, options.size);
            if (!build)
                return {};
            return {pngPathFor(f, *build, options.outDir)};
        };
        if (outputsClash(options.files, outputsOf))
            return 1;
        if (!png && !options.format.codes() && arrayNamesClash(options, true))
            return 1;
        std::vector<std::string> outputs;
        for (const std::string &f : options.files)
            for (std::string &output : outputsOf(f))
                outputs.push_back(std::move(output));
        if (outputsRefused(options, outputs, rules))
            return finishOutput(1);
        status = runBatch(options, [&](const std::string &f) {
            return png ? preview(f, options, rules)
                       : exportOne(f, options.size, options.outDir, options.format, rules);
        });
    }
    // Each folder that took new files is flushed once, at the end of the run.
    std::string error;
    if (!folders.SyncAll(error)) {
        report(error);
        status = 1;
    }
    return finishOutput(status);
}
