#pragma once
// How vexa-glyph runs a command: its messages, the checks of a run's outputs before the first
// write, the batch over the files, the end on a signal, and the start of the picture helper.

#include "outputs/decode_files.h"
#include "outputs/glyph_outputs.h"
#include "outputs/render_request.h"
#include "outputs/sheet_layout.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vexa::tool {

/// What a command line asks of a run.
struct Options {
    std::string command;
    std::string outDir; ///< -o of the commands that write one output per file
    std::string outFile; ///< -o of the commands that write one file
    int size = 0;
    int scale = 1;
    bool scaleGiven = false;
    int jobs = 1;
    bool strict = false;
    bool followLinks = false;
    bool anyName = false;
    FormatChoice format;
    std::string name; ///< font
    bool orderGiven = false; ///< --order, --serpentine or --start
    DecodeRequest decode; ///< decode
    RenderRequest render; ///< render
    bool split = false; ///< import
    SplitLayout layout; ///< import --split
    bool marginGiven = false;
    bool noLabels = false; ///< sheet
    bool keyGiven = false; ///< --key: for the pictures, the colour made transparent
    std::vector<unsigned> delays; ///< frames, milliseconds
    bool delayGiven = false, delaysGiven = false;
    std::string gif; ///< frames --gif
    bool png = false; ///< decode: also the pictures
    int columns = 16; ///< sheet
    std::optional<std::string> text; ///< sheet
    std::vector<std::string> files;
};

/// One message on standard error, with whatever a file name brings into it made harmless.
void report(const std::string &message, const char *kind = "");
/// A usage error said, and its exit status, 2.
int usageError(const std::string &message);
/// Standard output must have taken what was written to it, as in the standard tools: status,
/// or 1 when it did not.
int finishOutput(int status);

/// Runs work on every file, jobs at a time; errors and warnings go to standard error as they
/// come. 1 when any file failed.
int runBatch(const Options &options, const std::function<Outcome(const std::string &)> &work);
/// Two files of one run whose arrays would have one name: reported, each pair once (the first
/// only, when that stops the run). Whether there were any.
bool arrayNamesClash(const Options &options, bool stopsTheRun);
/// Two outputs of one run that are one file (one path, two spellings of one folder, two links
/// to one file: a header and its .c, a GIF): the later would replace the earlier, so such a run
/// writes nothing. Said, and whether there were any.
bool outputsCollide(const std::string &command, const std::vector<std::string> &outputs);
/// The same output file from two inputs would be a race; such a run writes nothing.
bool outputsClash(const std::vector<std::string> &inputs,
    const std::function<std::vector<std::string>(const std::string &)> &outputsOf);
/// Every output of a run is looked at before the first is written: none may be one of the run's
/// inputs, none but those of a command that writes dot files may have a dot file's name (a
/// header's name left out of "font -o" would make the shell's first glyph the output; the hint
/// says what to give instead), and each must be one a save would take. Says each refusal, and
/// whether there was any.
bool outputsRefused(const Options &options, const std::vector<std::string> &outputs,
    const WriteRules &rules, bool writesDotFiles, const char *outputHint);

/// A signal that would end the program ends a run at once, without its temporary files.
void endOnSignalsCleanly();

/// Runs the command in the helper (vexa-glyph-png or vexa-glyph-image), which takes the same
/// arguments and gives the same messages and exit status; returns only when it cannot.
int startHelper(const char *name, char **argv);

} // namespace vexa::tool
