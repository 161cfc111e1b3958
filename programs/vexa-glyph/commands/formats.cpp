// vexa-glyph formats: the pixel formats, one a line.
#include "command.h"

#include "formats/pixel_formats.h"

#include <cstdio>

namespace vexa::tool {

namespace {

// Prints the table of pixel formats to standard output, in table order, taking no files and
// writing none.
const char kSummary[] = "list the pixel formats of export --format";

const char kHelp[] = R"(usage: vexa-glyph formats

Lists the pixel formats of "vexa-glyph export --format", one a line, with what each is for.
)";

int run(Invocation &)
{
    // Names are padded to 11 columns so that the purposes line up; a longer name would push its
    // purpose to the right.
    for (const PixelFormat &f : PixelFormats())
        std::printf("%-11s %s\n", f.name, f.purpose);
    return 0;
}

} // namespace

const Command &FormatsCommand()
{
    static const Command command
        = Command("formats", kSummary, kHelp, run).Takes(SizeOption).TakesNoFiles();
    return command;
}

} // namespace vexa::tool
