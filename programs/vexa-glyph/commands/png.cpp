// vexa-glyph png: a PNG preview of each dot file.
#include "command.h"
#include "program.h"

namespace vexa::tool {

namespace {

const char kSummary[] = "write a PNG preview of each dot file";

const char kHelp[]
    = R"(usage: vexa-glyph png [-o DIR] [--scale K] [--size 16|32] [--jobs N] [--key #RRGGBB]
                      [--follow-links] FILE...

Writes a PNG preview of each dot file (a.L32 -> a.png): at scale 1, the editor's own look, 10-pixel
cells on a 1-pixel silver lattice; at scale K > 1, K-pixel square dots.

  -o, --output DIR   write the pictures into DIR instead of beside the dot files
  --scale K          1 (the default) to 64
  --size 16|32       the grid size of files whose name does not tell it
  -j, --jobs N       work on N files at once
  --key COLOUR       the colour made transparent, as #RRGGBB
  --follow-links     write through a symbolic link at a picture's name
)";

int scale = 1;

OptionList options(Invocation &line)
{
    return Joined({OutputOptions(line), SizeOption(line), JobsOption(line),
        Only(GlyphLayoutOptions(line), {"--key"}), {WholeNumber("--scale", 1, 64, scale)}});
}

Helper helper(const Invocation &)
{
    return Helper::Png;
}

int run(Invocation &line)
{
    return runEachFile(
        line,
        [&](const std::string &f) -> std::vector<std::string> {
            const auto kind = kindFor(f, line.size);
            if (!kind)
                return {};
            return {pngPathFor(f, *kind, line.output)};
        },
        [&](const std::string &f) {
            return ThisProgram().pictures.png(
                f, line.size, line.output, scale, line.key, line.rules);
        });
}

} // namespace

const Command &PngCommand()
{
    static const Command command = Command("png", kSummary, kHelp, run)
                                       .Writes(OutputKind::Folder)
                                       .Takes(options)
                                       .RunIn(helper);
    return command;
}

} // namespace vexa::tool
