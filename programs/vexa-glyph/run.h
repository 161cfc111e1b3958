#pragma once
// How vexa-glyph runs a command: its messages, the checks of a run's outputs before the first
// write, the batch over the files, the end on a signal, the start of the picture helper, and
// the steps that several commands' runs share.

#include "options.h"

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace vexa::tool {

/// One message on standard error, with whatever a file name brings into it made harmless.
void report(const std::string &message, const char *kind = "");
/// A usage error said, and its exit status, 2.
int usageError(const std::string &message);
/// Standard output must have taken what was written to it, as in the standard tools: status,
/// or 1 when it did not.
int finishOutput(int status);

/// Runs work on every file, jobs at a time; errors and warnings go to standard error as they
/// come. 1 when any file failed.
int runBatch(const Invocation &line, const std::function<Outcome(const std::string &)> &work);
/// Two files of one run whose arrays would have one name: reported, each pair once (the first
/// only, when that stops the run). Whether there were any.
bool arrayNamesClash(const Invocation &line, bool stopsTheRun);
/// each(i) for every i below count, each once, on up to jobs threads (the caller's among them);
/// shortfall, if given, hears how many could be started when fewer than asked.
void forEachIndex(std::size_t count, int jobs, const std::function<void(std::size_t)> &each,
    const std::function<void(std::size_t started, int wanted)> &shortfall = nullptr);
/// The file each path names now (links followed), as its device and inode; none where there is
/// none. Looked at once for the checks of a run that both need it, on up to jobs threads.
using FileId = std::pair<dev_t, ino_t>;
std::vector<std::optional<FileId>> filesAt(const std::vector<std::string> &paths, int jobs);
/// Two outputs of one run that are one file (one path, two spellings of one folder, two links
/// to one file: a header and its .c, a GIF): the later would replace the earlier, so such a run
/// writes nothing. Said, and whether there were any. found: filesAt(outputs).
bool outputsAreOneFile(const std::string &command, const std::vector<std::string> &outputs,
    const std::vector<std::optional<FileId>> &found);
/// The outputs of each input of a run, worked out once for all its checks.
using OutputsOfInputs = std::vector<std::vector<std::string>>;
OutputsOfInputs outputsOfEach(const std::vector<std::string> &inputs,
    const std::function<std::vector<std::string>(const std::string &)> &outputsOf);
/// The same output file from two inputs would be a race; such a run writes nothing.
bool inputsShareAnOutput(const std::vector<std::string> &inputs, const OutputsOfInputs &outputs);
/// Every output of a run is looked at before the first is written: none may be one of the run's
/// inputs, none but those of a command that writes dot files may have a dot file's name (a
/// header's name left out of "font -o" would make the shell's first glyph the output; the hint
/// says what to give instead), and each must be one a save would take. Says each refusal, and
/// whether there was any. found, when given: filesAt of the outputs (or of more, they first).
bool refusesAnOutput(const Invocation &line, const std::vector<std::string> &outputs,
    bool writesDotFiles, const char *outputHint,
    const std::vector<std::optional<FileId>> *found = nullptr);

/// A signal that would end the program ends a run at once, without its temporary files.
void endOnSignalsCleanly();

/// Runs the command in the helper (vexa-glyph-png or vexa-glyph-image), which takes the same
/// arguments and gives the same messages and exit status; returns only when it cannot.
int startHelper(const char *name, char **argv);

/// An outcome said (its warning, then its error); 1 when it is an error.
int reported(const Outcome &outcome);

/// The characters that the strings of the files use (CharactersOfFile), each once, where it is
/// first used; false after saying why one cannot be read.
bool charactersFrom(const std::vector<std::string> &files, std::vector<CharacterUse> &uses);

/// The glyph set of the run's files, or false after saying why there is none.
bool loadSet(const Invocation &line, GlyphSet &set, const SetLoading &how = {});

/// Whether --baseline, if given, is a row of the set's cell; said when it is not.
bool baselineInside(const Invocation &line, const GlyphSet &set, const FontSpacing &spacing);

/// The files that a command's one output (-o FILE) is: FILE, or for a smooth font the .vlw and
/// the .h that it names; with --source, the C file beside the header. Each is checked before the
/// run as FILE is.
std::vector<std::string> filesOfOutput(const Invocation &line);

/// The name a set's arrays take: --name, or the output's file name without .h.
std::string setName(const Invocation &line);

/// The commands that write one output or more for each file: once the caller has found no two
/// inputs sharing one (inputsShareAnOutput) and made its own checks, every output is checked
/// against the others and by the rules before the batch writes the first.
int runEachFile(const Invocation &line, const OutputsOfInputs &outputs,
    const std::function<Outcome(const std::string &)> &work);

/// A command that writes into a folder (-o DIR) checks its outputs where the folder is there; a
/// folder that is not there yet holds nothing in their way (only the names are looked at), and
/// is made (one level, as mkdir makes it) only once every check has passed, so that a refused
/// run leaves nothing behind. Whether the run may go on.
bool folderTakesOutputs(const Invocation &line, const std::string &folder,
    const std::vector<std::string> &outputs, bool writesDotFiles = true);

/// Saves glyphs into a folder as the editor's Save writes them, each dot file and its C array,
/// after every output is checked (folderTakesOutputs): the i-th named names[i] (without its
/// extension), its dots from dotsOf(i, grid); then the other files given (a name in the folder
/// and its content), checked with them. The exit status.
int saveGlyphsInto(const Invocation &line, const std::string &folder, const GlyphKind &kind,
    const std::vector<std::string> &names,
    const std::function<void(std::size_t, DotGrid &)> &dotsOf,
    const std::vector<std::pair<std::string, std::string>> &alsoFiles = {});

} // namespace vexa::tool
