/*
 * Turns the X-macro list of commands into a table of rows, and answers lookups, the usage text and
 * argument parsing from it. A command's row supplies its options, bound to the Invocation, so
 * parsing stores values through each option's set() and collects the remaining arguments as files.
 */
#include "command.h"

#include "command_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vexa::tool {

#define VEXA_DECLARE_COMMAND(Id) const Command &Id##Command();
VEXA_GLYPH_COMMANDS(VEXA_DECLARE_COMMAND)
#undef VEXA_DECLARE_COMMAND

const std::vector<const Command *> &Commands()
{
#define VEXA_LIST_COMMAND(Id) &Id##Command(),
    // Built on the first call; Png, for one, becomes &PngCommand(). The addresses are kept, so
    // each function must return an object that lasts as long as the program.
    static const std::vector<const Command *> commands = {VEXA_GLYPH_COMMANDS(VEXA_LIST_COMMAND)};
#undef VEXA_LIST_COMMAND
    return commands;
}

const Command *FindCommand(const std::string &name)
{
    for (const Command *command : Commands())
        if (name == command->name)
            return command;
    return nullptr;
}

std::string UsageText()
{
    std::string text = "usage: vexa-glyph COMMAND [OPTIONS] FILE...\n\nCommands:\n";
    for (const Command *command : Commands()) {
        char name[16];
        std::snprintf(name, sizeof name, "  %-8s ", command->name);
        std::string summary = command->summary;
        // Indents continuation lines to the 11 columns the name takes (2 + 8 + 1). For a newline
        // at 20, the spaces fill 21 to 31 and the search resumes at 32.
        for (std::size_t at = 0; (at = summary.find('\n', at)) != std::string::npos; at += 12)
            summary.insert(at + 1, std::string(11, ' '));
        text += name + summary + "\n";
    }
    return text
        + "\nRun \"vexa-glyph COMMAND --help\" for a command's options, \"vexa-glyph --version\" "
          "for the version.\nExit status: 0 on success, 1 when any file failed, 2 on a usage "
          "error.\n";
}

int ParseOptions(const Command &command, int argc, char **argv, Invocation &line)
{
    const OptionList options = command.options ? command.options(line) : OptionList();
    bool filesOnly = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" and an empty argument count as files, as does everything after "--".
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            line.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            filesOnly = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(command.help.c_str(), stdout);
            return finishOutput(0);
        }
        const auto option = std::find_if(options.begin(), options.end(),
            [&](const Option &o) { return arg == o.name || (o.shortName && arg == o.shortName); });
        if (option == options.end())
            return usageError("unknown option \"" + arg + "\" for " + line.command);
        const char *value = nullptr;
        if (option->takesValue) {
            // The next argument is taken as the value even if it starts with a dash.
            if (i + 1 >= argc)
                return usageError(std::string(option->shownAs) + " needs a value");
            value = argv[++i];
        }
        // An empty string from set() means the value was accepted.
        const std::string problem = option->set(value);
        if (!problem.empty())
            return usageError(problem);
    }
    return -1;
}

} // namespace vexa::tool
