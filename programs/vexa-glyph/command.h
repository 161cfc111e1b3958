#pragma once
// A vexa-glyph command is one file of commands/: its row here (name, help, what it takes and
// writes, which program runs it), its options, its checks and its run. command_list.h names them.

#include "options.h"
#include "run.h"

#include <string>

namespace vexa::tool {

/// What a command's -o names.
enum class OutputKind { None, Folder, File };

/// The programs that run commands, in the order they hand work on: vexa-glyph itself, which
/// links neither libpng nor Qt; vexa-glyph-png, PNG pictures through libpng; vexa-glyph-image,
/// Qt, FreeType and giflib, for labels, fonts and other pictures.
enum class Helper { None, Png, Image };

/// A command's row, built by its parts:
///     Command("png", "write a PNG preview of each dot file", kHelp, run)
///         .Writes(OutputKind::Folder).Takes(options).RunIn(helper)
struct Command {
    Command(const char *name, const char *summary, std::string help, int (*run)(Invocation &))
        : name(name)
        , summary(summary)
        , help(std::move(help))
        , run(run)
    {
    }
    /// What -o names, and what to give instead when it names a dot file by mistake.
    Command &Writes(OutputKind kind, const char *hint = nullptr)
    {
        output = kind;
        outputHint = hint;
        return *this;
    }
    /// What -o names, which holds dot files.
    Command &WritesDotFiles(OutputKind kind)
    {
        output = kind;
        writesDotFiles = true;
        return *this;
    }
    Command &AlsoWrites(std::vector<std::string> (*outputs)(const Invocation &))
    {
        alsoWrites = outputs;
        return *this;
    }
    Command &Takes(OptionList (*its)(Invocation &), int (*check)(Invocation &) = nullptr)
    {
        options = its;
        validate = check;
        return *this;
    }
    /// Takes the targets that make a font (adafruit-gfxfont, lvgl-font, tft-espi-vlw).
    Command &TakesFontTargets()
    {
        fontTargets = true;
        return *this;
    }
    /// Writes one set in the form that form gives for the options chosen; its files are
    /// checked before the run.
    Command &WritesSet(const OutputForm &(*form)(const Invocation &))
    {
        setForm = form;
        return *this;
    }
    Command &TakesNoFiles()
    {
        takesFiles = false;
        return *this;
    }
    Command &RunIn(Helper (*which)(const Invocation &))
    {
        helper = which;
        return *this;
    }

    const char *name = nullptr;
    /// Its lines in "vexa-glyph --help", the second and later indented under the first.
    const char *summary = nullptr;
    std::string help; ///< the whole text of "vexa-glyph NAME --help"
    OutputKind output = OutputKind::None;
    bool takesFiles = true; ///< false: none may be given
    bool fontTargets = false; ///< TakesFontTargets
    bool writesDotFiles = false; ///< the only kind whose outputs may have a dot file's name
    const char *outputHint = nullptr; ///< what -o should name, when it names a dot file by mistake
    /// Outputs it writes besides its -o (a GIF), checked with it before the run.
    std::vector<std::string> (*alsoWrites)(const Invocation &line) = nullptr;
    /// The form of the set it writes, for the options chosen; none: it writes no set.
    const OutputForm &(*setForm)(const Invocation &line) = nullptr;
    /// Its options, bound to what they set: the shared groups' in line, its own to its file's
    /// state (a process runs one command).
    OptionList (*options)(Invocation &line) = nullptr;
    /// The program that runs it with these options; none: vexa-glyph itself.
    Helper (*helper)(const Invocation &line) = nullptr;
    /// Checks what only this command asks of its options; 0 to go on, else a usage error's 2.
    int (*validate)(Invocation &line) = nullptr;
    /// Runs it; the exit status.
    int (*run)(Invocation &line) = nullptr;
};

/// Every command, in the order the usage lists them.
const std::vector<const Command *> &Commands();
const Command *FindCommand(const std::string &name);
/// "vexa-glyph --help", its list of commands from their rows.
std::string UsageText();

/// Reads the options and files of argv (from argv[2]) by the command's row: an option the
/// command does not take is a usage error. Returns -1 to go on, or an exit status (after
/// --help, or a usage error).
int ParseOptions(const Command &command, int argc, char **argv, Invocation &line);

} // namespace vexa::tool
