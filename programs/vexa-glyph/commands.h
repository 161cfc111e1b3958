#pragma once
// vexa-glyph's commands, one row each: its name, its help, the options it takes, what -o names,
// whether the picture helper runs it, and what it runs.

#include "run.h"

#include <string>
#include <vector>

namespace vexa::tool {

/// What a command's -o names.
enum class OutputKind { None, Folder, File };

/// What a command's run is given.
struct Run {
    Options &options;
    WriteRules &rules;
};

/// Which program runs a command: vexa-glyph itself, which links neither libpng nor Qt, or one of
/// the helpers it hands a picture command to.
enum class Helper {
    None,
    Png, ///< vexa-glyph-png: PNG pictures through libpng
    Image, ///< vexa-glyph-image: Qt, FreeType and giflib, for labels, fonts and other pictures
};

struct Command {
    const char *name;
    std::string help; ///< the whole text of "vexa-glyph NAME --help"
    std::vector<const char *> options; ///< the options it takes, by their long names
    OutputKind output;
    bool takesFiles; ///< false: none may be given
    bool writesDotFiles; ///< the only one whose outputs may have a dot file's name
    const char *outputHint; ///< what -o should name, when it names a dot file by mistake
    /// Which helper runs it (with these options), if any.
    Helper (*helper)(const Options &);
    bool drawsText; ///< needs a GUI application (offscreen) for its fonts
    /// Checks what only this command asks of its options; 0 to go on, else a usage error's 2.
    int (*validate)(Options &);
    /// Runs it; the exit status. Null in a program that hands the command to a helper.
    int (*run)(Run &);
};

/// Every command, in the order the usage lists them.
const std::vector<Command> &Commands();
const Command *FindCommand(const std::string &name);
/// "vexa-glyph --help".
const char *UsageText();

/// Reads the options and files of argv (from argv[2]) into options by the command's row: an
/// option the command does not take is a usage error. Returns -1 to go on, or an exit status
/// (after --help, or a usage error).
int ParseOptions(const Command &command, int argc, char **argv, Options &options);

} // namespace vexa::tool
