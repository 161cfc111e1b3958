// vexa-glyph png: a PNG preview of each dot file.
#include "command.h"
#include "program.h"

namespace vexa::tool {

namespace {

const char kHelp[] = R"(usage: vexa-glyph png [-o DIR] [--scale K] [--size 16|32] [--jobs N] [--key #RRGGBB]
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
    OptionList all = OutputOptions(line);
    for (OptionList group :
        {SizeOption(line), JobsOption(line), Only(GlyphLayoutOptions(line), {"--key"})})
        all.insert(all.end(), group.begin(), group.end());
    all.push_back(WholeNumber("--scale", 1, 64, scale));
    return all;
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
            return ThisProgram().pictures.png(f, line.size, line.output, scale, line.key, line.rules);
        });
}

} // namespace

const Command &PngCommand()
{
    static const Command command = [] {
        Command c;
        c.name = "png";
        c.summary = "write a PNG preview of each dot file";
        c.help = kHelp;
        c.output = OutputKind::Folder;
        c.options = options;
        c.helper = helper;
        c.run = run;
        return c;
    }();
    return command;
}

} // namespace vexa::tool
