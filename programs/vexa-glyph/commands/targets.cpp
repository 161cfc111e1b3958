// vexa-glyph targets: the display libraries' layouts, one a line.
#include "command.h"

#include "formats/targets.h"

#include <cstdio>

namespace vexa::tool {

namespace {

// Prints the table of library targets to standard output, one a line, and takes no files.
const char kSummary[] = "list the display libraries' layouts of export --target";

const char kHelp[] = R"(usage: vexa-glyph targets

Lists the display libraries' layouts of "vexa-glyph export --target", one a line: the target,
its pixel format, and the call that draws it.
)";

int run(Invocation &)
{
    // The widths are minimums, so a longer name shifts its line and is not cut. NAME stands where
    // the user's array goes.
    for (const LibraryTarget &t : LibraryTargets())
        std::printf("%-22s %-10s %s\n", t.name, t.format, t.callFor("NAME").c_str());
    return 0;
}

} // namespace

const Command &TargetsCommand()
{
    static const Command command = Command("targets", kSummary, kHelp, run).TakesNoFiles();
    return command;
}

} // namespace vexa::tool
