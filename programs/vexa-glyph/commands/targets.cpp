// vexa-glyph targets: the display libraries' layouts, one a line.
#include "command.h"

#include "formats/targets.h"

#include <cstdio>

namespace vexa::tool {

namespace {

const char kHelp[] = R"(usage: vexa-glyph targets

Lists the display libraries' layouts of "vexa-glyph export --target", one a line: the target,
its pixel format, and the call that draws it.
)";

int run(Invocation &)
{
    for (const LibraryTarget &t : LibraryTargets())
        std::printf("%-22s %-10s %s\n", t.name, t.format, t.callFor("NAME", false).c_str());
    return 0;
}

} // namespace

const Command &TargetsCommand()
{
    static const Command command = [] {
        Command c;
        c.name = "targets";
        c.summary = "list the display libraries' layouts of export --target";
        c.help = kHelp;
        c.takesFiles = false;
        c.run = run;
        return c;
    }();
    return command;
}

} // namespace vexa::tool
