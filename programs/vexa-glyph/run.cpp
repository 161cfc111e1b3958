#include "run.h"

#include "files/file_errors.h"
#include "files/names.h"
#include "files/replace_file.h"
#include "forms/output_form.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace vexa::tool {

void report(const std::string &message, const char *kind)
{
    std::fprintf(stderr, "vexa-glyph: %s%s\n", kind, TerminalSafe(message).c_str());
}

int usageError(const std::string &message)
{
    report(message);
    std::fputs("Try \"vexa-glyph --help\".\n", stderr);
    return 2;
}

void forEachIndex(std::size_t count, int jobs, const std::function<void(std::size_t)> &each,
    const std::function<void(std::size_t started, int wanted)> &shortfall)
{
    std::atomic<std::size_t> next {0};
    auto worker = [&] {
        for (std::size_t i; (i = next++) < count;)
            each(i);
    };
    const int threads = int(std::min<std::size_t>(std::size_t(std::max(jobs, 1)), count));
    std::vector<std::thread> pool;
    try {
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(worker);
    } catch (const std::system_error &) {
        // Under a process limit: on with the threads there are.
        if (shortfall)
            shortfall(pool.size() + 1, threads);
    }
    worker();
    for (std::thread &t : pool)
        t.join();
}

int runBatch(const Invocation &line, const std::function<Outcome(const std::string &)> &work)
{
    const std::size_t total = line.files.size();
    const bool progress = total > 300 && ::isatty(STDERR_FILENO);
    std::atomic<std::size_t> done {0};
    std::atomic<bool> failed {false};
    std::mutex output;

    const auto each = [&](std::size_t i) {
        const Outcome outcome = work(line.files[i]);
        const std::size_t finished = ++done;
        const bool message = !outcome.error.empty() || !outcome.warning.empty();
        const bool update = progress && (message || finished % 64 == 0 || finished == total);
        if (!message && !update)
            return;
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
            std::fprintf(stderr, "%s: %zu of %zu files", line.command.c_str(), finished, total);
    };
    forEachIndex(total, line.jobs, each, [](std::size_t started, int wanted) {
        std::fprintf(stderr, "vexa-glyph: could start %zu of %d jobs; going on with %zu\n", started,
            wanted, started);
    });
    if (progress)
        std::fputs("\n", stderr);
    return failed ? 1 : 0;
}

bool arrayNamesClash(const Invocation &line, bool stopsTheRun)
{
    std::map<std::string, std::string> holders; // array name -> the first file giving it
    bool clash = false;
    for (const std::string &file : line.files) {
        if (!kindFor(file, line.size))
            continue; // it fails on its own
        const std::string name = arrayNameFor(file, line.size, line.format);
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

namespace {

/// Where outputs land, the same for two spellings of one folder; each folder is looked at once
/// however many outputs go into it.
class Landings
{
public:
    std::string operator()(const std::string &output)
    {
        const std::string dir = directoryOf(output);
        auto known = m_folders.find(dir);
        if (known == m_folders.end()) {
            struct stat st = {};
            known = m_folders
                        .emplace(dir,
                            ::stat(dir.c_str(), &st) == 0
                                ? std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino)
                                : dir)
                        .first;
        }
        return known->second + "/" + fileNameOf(output);
    }

private:
    std::map<std::string, std::string> m_folders;
};

} // namespace

std::vector<std::optional<FileId>> filesAt(const std::vector<std::string> &paths, int jobs)
{
    std::vector<std::optional<FileId>> found(paths.size());
    forEachIndex(paths.size(), jobs, [&](std::size_t i) {
        struct stat st = {};
        if (::stat(paths[i].c_str(), &st) == 0)
            found[i] = FileId(st.st_dev, st.st_ino);
    });
    return found;
}

bool outputsAreOneFile(const std::string &command, const std::vector<std::string> &outputs,
    const std::vector<std::optional<FileId>> &found)
{
    std::map<std::string, std::string> names; // where it lands -> the output
    std::map<FileId, std::string> files; // the file already there -> the output
    Landings landing;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const std::string &output = outputs[i];
        const auto [it, fresh] = names.emplace(landing(output), output);
        std::string other = fresh ? std::string() : it->second;
        if (other.empty() && found[i]) {
            const auto [link, new_] = files.emplace(*found[i], output);
            if (!new_)
                other = link->second;
        }
        if (!other.empty()) {
            report(command + " would write both " + quotedPath(other) + " and " + quotedPath(output)
                + ", which are one file; nothing was written");
            return true;
        }
    }
    return false;
}

OutputsOfInputs outputsOfEach(const std::vector<std::string> &inputs,
    const std::function<std::vector<std::string>(const std::string &)> &outputsOf)
{
    OutputsOfInputs outputs;
    for (const std::string &input : inputs)
        outputs.push_back(outputsOf(input));
    return outputs;
}

bool inputsShareAnOutput(const std::vector<std::string> &inputs, const OutputsOfInputs &outputs)
{
    std::map<std::string, std::string> writers; // where an output lands -> the input writing it
    Landings landing;
    for (std::size_t i = 0; i < inputs.size() && i < outputs.size(); ++i) {
        const std::string &input = inputs[i];
        for (const std::string &output : outputs[i]) {
            const auto [it, fresh] = writers.emplace(landing(output), input);
            if (!fresh) {
                report(quotedPath(it->second) + " and " + quotedPath(input) + " would both write "
                    + quotedPath(output) + "; nothing was written");
                return true;
            }
        }
    }
    return false;
}

namespace {

bool hasDotFileName(const std::string &output)
{
    return HasDotExtension(output, kGlyph32) || HasDotExtension(output, kGlyph16);
}

std::string dotFileNameRefusal(
    const Invocation &line, const std::string &output, const char *outputHint)
{
    return "will not write " + quotedPath(output) + ": it has a dot file's name, and "
        + line.command + " writes no dot file"
        + (outputHint ? std::string(" (give ") + outputHint + ")" : "");
}

/// The outputs of a command that writes no dot file that have a dot file's name: said, and
/// whether there were any.
bool namedAsDotFiles(
    const Invocation &line, const std::vector<std::string> &outputs, const char *outputHint)
{
    bool refused = false;
    for (const std::string &output : outputs)
        if (hasDotFileName(output)) {
            report(dotFileNameRefusal(line, output, outputHint));
            refused = true;
        }
    if (refused)
        report(line.command + ": nothing was written");
    return refused;
}

} // namespace

namespace {

struct OutputsLooked {
    std::vector<std::optional<FileId>> found; ///< what is at each output now
    std::vector<std::string> problems; ///< why each would be refused, or nothing
};

/// Every output looked at on the run's jobs, each on its own: what is there (given, or learnt
/// from the check, which follows links as the write will), and why a write would refuse it.
OutputsLooked lookAtOutputs(const Invocation &line, const std::vector<std::string> &outputs,
    bool writesDotFiles, const char *outputHint, const std::vector<std::optional<FileId>> *given)
{
    const std::vector<std::optional<FileId>> inputIds = filesAt(line.files, line.jobs);
    std::map<FileId, std::string> inputs;
    for (std::size_t i = 0; i < inputIds.size(); ++i)
        if (inputIds[i])
            inputs.emplace(*inputIds[i], line.files[i]);
    OutputsLooked looked;
    looked.found.resize(outputs.size());
    looked.problems.resize(outputs.size());
    forEachIndex(outputs.size(), line.jobs, [&](std::size_t i) {
        const std::string &output = outputs[i];
        const bool dotFileName = !writesDotFiles && hasDotFileName(output);
        std::string refusal;
        FoundFile at;
        if (!dotFileName)
            checkOutput(output, line.rules, refusal, &at);
        std::optional<FileId> &there = looked.found[i];
        struct stat st = {};
        if (given)
            there = (*given)[i];
        else if (at.looked ? at.exists : ::stat(output.c_str(), &st) == 0)
            there = at.looked ? FileId(at.dev, at.ino) : FileId(st.st_dev, st.st_ino);
        std::string &problem = looked.problems[i];
        const auto input = there ? inputs.find(*there) : inputs.end();
        if (dotFileName)
            problem = dotFileNameRefusal(line, output, outputHint);
        else if (input != inputs.end())
            problem = "will not write " + quotedPath(output) + ": it is "
                + (input->second == output ? "one of the files to read"
                                           : "the file to read " + quotedPath(input->second))
                + ", which it would replace";
        else
            problem = std::move(refusal);
    });
    return looked;
}

/// Each refusal said, in the outputs' order; whether there was any.
bool sayRefusals(const Invocation &line, const std::vector<std::string> &problems)
{
    bool refused = false;
    for (const std::string &problem : problems)
        if (!problem.empty()) {
            report(problem);
            refused = true;
        }
    if (refused)
        report(line.command + ": nothing was written");
    return refused;
}

} // namespace

bool refusesAnOutput(const Invocation &line, const std::vector<std::string> &outputs,
    bool writesDotFiles, const char *outputHint, const std::vector<std::optional<FileId>> *found)
{
    return sayRefusals(
        line, lookAtOutputs(line, outputs, writesDotFiles, outputHint, found).problems);
}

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

namespace {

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
std::string helperPath(const std::string &name, std::string &problem)
{
    char self[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", self, PATH_MAX);
    if (n <= 0)
        return {};
    const std::string dir = directoryOf(std::string(self, std::size_t(n)));
    for (const std::string &candidate :
        {dir + "/" + name, dir + "/" + VEXA_HELPERS_FROM_BIN + "/" + name}) {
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

} // namespace

int startHelper(const char *name, char **argv)
{
    std::string problem;
    const std::string helper = helperPath(name, problem);
    if (!problem.empty()) {
        report(problem);
        return 1;
    }
    if (helper.empty()) {
        report(std::string("cannot find ") + name
            + ", which draws and reads the pictures; is Vexa installed whole?");
        return 1;
    }
    std::fflush(nullptr);
    ::execv(helper.c_str(), argv);
    report("cannot start " + quotedPath(helper) + ": " + std::strerror(errno));
    return 1;
}
int finishOutput(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "vexa-glyph: cannot write to standard output: %s\n",
            std::strerror(errno ? errno : EIO));
        return 1;
    }
    return status;
}

int reported(const Outcome &outcome)
{
    if (!outcome.note.empty())
        std::printf("%s\n", outcome.note.c_str());
    if (!outcome.warning.empty())
        report(outcome.warning, "warning: ");
    if (outcome.error.empty())
        return 0;
    report(outcome.error);
    return 1;
}

bool charactersFrom(const std::vector<std::string> &files, std::vector<CharacterUse> &uses)
{
    for (const std::string &file : files) {
        std::string bytes, error;
        if (!readRegularFile(file, std::size_t(64) << 20, bytes, error)
            || !CharactersOfFile(file, bytes, uses, error)) {
            report(error);
            return false;
        }
    }
    return true;
}

bool loadSet(const Invocation &line, GlyphSet &set, const SetLoading &how)
{
    std::vector<std::string> errors;
    if (loadGlyphSet(line.files, line.size, set, errors, how))
        return true;
    for (const std::string &e : errors)
        report(e);
    report(line.command + ": nothing was written");
    return false;
}

bool baselineInside(const Invocation &line, const GlyphSet &set, const FontSpacing &spacing)
{
    if (spacing.baseline < set.gridSize)
        return true;
    report("--baseline " + std::to_string(spacing.baseline) + " is past the "
        + std::to_string(set.gridSize) + " rows of the set's glyphs");
    report(line.command + ": nothing was written");
    return false;
}

std::vector<std::string> filesOfOutput(const Invocation &line)
{
    if (line.setForm)
        return setOutputsFor(*line.setForm, line.output, line.format);
    return HeaderFiles(line.output, line.format.source);
}

std::string setName(const Invocation &line)
{
    // A library's font file is named for what it is: an LVGL font's FILE.c, a smooth font's
    // FILE.h beside FILE.vlw.
    if (line.format.name.empty() && line.setForm && line.setForm->namedBy >= 0) {
        const std::string name
            = fileNameOf(filesOfOutput(line)[std::size_t(line.setForm->namedBy)]);
        const std::size_t dot = name.rfind('.');
        return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    }
    return SetNameFor(line.output, line.format.name);
}

int runEachFile(const Invocation &line, const OutputsOfInputs &outputsOfInputs,
    const std::function<Outcome(const std::string &)> &work)
{
    std::vector<std::string> outputs;
    for (const std::vector<std::string> &each : outputsOfInputs)
        outputs.insert(outputs.end(), each.begin(), each.end());
    if (!folderTakesOutputs(line, line.output, outputs, false))
        return 1;
    return runBatch(line, work);
}

bool folderTakesOutputs(const Invocation &line, const std::string &folder,
    const std::vector<std::string> &outputs, bool writesDotFiles)
{
    struct stat st = {};
    if (folder.empty() || ::stat(folder.c_str(), &st) == 0) {
        // One look at each output serves both checks.
        const OutputsLooked looked = lookAtOutputs(line, outputs, writesDotFiles, nullptr, nullptr);
        return !outputsAreOneFile(line.command, outputs, looked.found)
            && !sayRefusals(line, looked.problems);
    }
    if (outputsAreOneFile(line.command, outputs, filesAt(outputs, line.jobs)))
        return false;
    if (!writesDotFiles && namedAsDotFiles(line, outputs, nullptr))
        return false;
    std::string why;
    if (const int err = MakeOutputFolder(folder, why)) {
        report((why.empty() ? cannot("make the folder", folder, err)
                            : "Cannot make the folder " + quotedPath(folder) + ": " + why)
            + "; nothing was written");
        return false;
    }
    // Made now, or by someone else meanwhile: what is in it is checked as it is written.
    return true;
}

int saveGlyphsInto(const Invocation &line, const std::string &folder, const GlyphKind &kind,
    const std::vector<std::string> &names,
    const std::function<void(std::size_t, DotGrid &)> &dotsOf,
    const std::vector<std::pair<std::string, std::string>> &alsoFiles)
{
    std::vector<std::string> paths, outputs;
    for (const std::string &name : names) {
        paths.push_back(inDir(name + kind.DotExtension, folder + "/"));
        for (const std::string &output : saveFilesFor(paths.back(), kind))
            outputs.push_back(output);
    }
    for (const auto &[name, content] : alsoFiles)
        outputs.push_back(inDir(name, folder + "/"));
    if (!folderTakesOutputs(line, folder, outputs))
        return 1;
    int status = 0;
    DotGrid grid(kind.GridSize);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        dotsOf(i, grid);
        Outcome outcome;
        saveGlyph(paths[i], kind, grid, line.rules, outcome);
        status |= reported(outcome);
    }
    for (const auto &[name, content] : alsoFiles) {
        Outcome outcome;
        writeOutput(inDir(name, folder + "/"), content, line.rules, outcome.error);
        status |= reported(outcome);
    }
    return status;
}

} // namespace vexa::tool
