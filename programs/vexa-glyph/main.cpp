// vexa-glyph: the editor's glyph files from the command line, for build systems and batch work.
// Built three times from the same commands (program.h says how each program differs): as
// vexa-glyph, which loads neither libpng nor Qt and hands the picture commands on; as
// vexa-glyph-png, which reads and writes PNG files through libpng; and as vexa-glyph-image,
// which draws and reads pictures with Qt as well.
#include "program.h"

#include "files/replace_file.h"

#include <csignal>
#include <cstdio>
#include <string>

using namespace vexa;
using namespace vexa::tool;

int main(int argc, char **argv)
{
    // A file size limit makes a write fail with EFBIG, reported and cleaned up like a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc < 2)
        return usageError("no command given");
    Invocation line;
    line.command = argv[1];
    if (line.command == "--help" || line.command == "-h" || line.command == "help") {
        std::fputs(UsageText().c_str(), stdout);
        return finishOutput(0);
    }
    if (line.command == "--version") {
        std::printf("vexa-glyph %s\n", VEXA_VERSION);
        return finishOutput(0);
    }
    if (line.command == "--list-commands") {
        for (const Command *command : Commands())
            std::printf("%s\n", command->name);
        return finishOutput(0);
    }
    const Command *command = FindCommand(line.command);
    if (!command)
        return usageError("unknown command \"" + line.command + "\"");
    line.fontTargets = command->fontTargets;
    const int parsed = ParseOptions(*command, argc, argv, line);
    if (parsed >= 0)
        return parsed;
    if (!command->takesFiles && !line.files.empty())
        return usageError(line.command + " takes no file");
    if (command->takesFiles && line.files.empty())
        return usageError(line.command + ": no file given");
    if (command->validate) {
        const int invalid = command->validate(line);
        if (invalid != 0)
            return invalid;
    }
    if (command->setForm) {
        line.setForm = &command->setForm(line);
        if (const int invalid = CheckCompression(line, *line.setForm))
            return invalid;
    }
    // A program hands on what needs a picture library it does not link.
    const Program &program = ThisProgram();
    const Helper helper = command->helper ? command->helper(line) : Helper::None;
    if (helper > program.is)
        return startHelper(helper == Helper::Png ? "vexa-glyph-png" : "vexa-glyph-image", argv);
    const std::shared_ptr<void> started
        = program.start ? program.start(*command, argc, argv) : nullptr;

    FolderSync folders;
    line.rules.keepCurrent = !line.format.force;
    line.rules.folders = &folders;
    endOnSignalsCleanly();
    // A command that writes dot files checks them and their C arrays itself; the others' one
    // output, the C file beside it and a GIF are checked against each other first.
    if (command->output == OutputKind::File && !command->writesDotFiles) {
        const std::vector<std::string> outputs = filesOfOutput(line);
        std::vector<std::string> all = outputs;
        if (command->alsoWrites)
            for (std::string &extra : command->alsoWrites(line))
                all.push_back(std::move(extra));
        const auto found = filesAt(all, line.jobs);
        if (outputsAreOneFile(line.command, all, found)
            || refusesAnOutput(line, outputs, false, command->outputHint, &found))
            return finishOutput(1);
    }

    int status = command->run(line);
    // Each folder that took new files is flushed once, at the end of the run.
    std::string error;
    if (!folders.SyncAll(error)) {
        report(error);
        status = 1;
    }
    return finishOutput(status);
}
