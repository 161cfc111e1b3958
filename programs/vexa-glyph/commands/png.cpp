// vexa-glyph png: a PNG preview of each dot file.
#include "command.h"
#include "program.h"

namespace vexa::tool {

namespace {

// Draws each dot file given as a PNG, either plain or, with --as, as a display format or library
// target would show it. The options fill the invocation's format choice and two variables here,
// and validate refuses display options that have no --as to act on. Then run works out every
// output name and stops if two inputs would write the same picture, before runEachFile hands the
// files one by one to pictures.png.
const char kSummary[] = "write a PNG preview of each dot file";

const char kHelp[]
    = R"(usage: vexa-glyph png [-o DIR] [--scale K] [--size 16|32] [--jobs N] [--key #RRGGBB]
                      [--as FORMAT|TARGET [--background #RRGGBB] [--color #RRGGBB]
                      [--gamma G] [--dither HOW] [--round]] [--follow-links] FILE...

Writes a PNG preview of each dot file (a.L32 -> a.png): at scale 1, the editor's own look, 10-pixel
cells on a 1-pixel silver lattice; at scale K > 1, K-pixel square dots. With --as, each dot as
the display shows what that format or target stores of it: through its gamma, quantised and
dithered as export would, and read back (a 1-bit format's set dots white over the background;
an alpha format's levels of the colour over the background).

  -o, --output DIR   write the pictures into DIR instead of beside the dot files
  --scale K          1 (the default) to 64
  --size 16|32       the grid size of files whose name does not tell it
  -j, --jobs N       work on N files at once
  --key COLOUR       the colour made transparent, as #RRGGBB
  --as NAME          a format or target of "vexa-glyph formats" or "vexa-glyph targets"
  --background, --color, --gamma, --dither, --round
                     with --as, as for export
  --follow-links     write through a symbolic link at a picture's name
)";

int scale = 1;
// Whether --as was given. It decides which rules validate applies and whether run passes the
// format choice on at all.
bool shownAs = false;

OptionList options(Invocation &line)
{
    FormatChoice &f = line.format;
    return Joined({OutputOptions(line), SizeOption(line), JobsOption(line),
        Only(GlyphLayoutOptions(line), {"--key"}), {WholeNumber("--scale", 1, 64, scale)},
        Only(FormatOptions(line), {"--background", "--color", "--gamma", "--dither", "--round"}),
        {Valued("--as", [&f](const char *v) {
            shownAs = true;
            // A target is looked up first, and a pixel format only if no target has the name, so
            // at most one of the two is set. Both are assigned each time, so a repeated --as
            // replaces the earlier one.
            f.target = FindLibraryTarget(v);
            f.format = f.target ? nullptr : FindPixelFormat(v);
            return f.target || f.format ? std::string()
                                        : std::string("--as: no format or target is called \"") + v
                    + "\"; \"vexa-glyph formats\" and \"vexa-glyph targets\" list them";
        })}});
}

int validate(Invocation &line)
{
    const FormatChoice &f = line.format;
    if (!shownAs) {
        // An option counts as given when its value differs from the default, so a background of 0,
        // which is black, reads as not given.
        if (f.gamma > 0 || line.color || f.encode.quantizing.dither != Dither::None
            || f.encode.quantizing.round || f.encode.background != 0)
            return usageError(
                "png: --background, --color, --gamma, --dither and --round go with --as");
        return 0;
    }
    return CheckFormatOptions(line, false);
}

Helper helper(const Invocation &)
{
    return Helper::Png;
}

int run(Invocation &line)
{
    // The names are worked out before any file is written. With -o DIR, a/x.L32 and b/x.L32 would
    // both become x.png in DIR, and one would overwrite the other.
    const OutputsOfInputs outputs
        = outputsOfEach(line.files, [&](const std::string &f) -> std::vector<std::string> {
              const auto kind = kindFor(f, line.size);
              // A file whose kind neither its name nor --size tells has no output to compare, so
              // it is passed over here and meets its error when its turn comes in runEachFile.
              if (!kind)
                  return {};
              return {pngPathFor(f, *kind, line.output)};
          });
    if (inputsShareAnOutput(line.files, outputs))
        return 1;
    return runEachFile(line, outputs, [&](const std::string &f) {
        // A null format asks for the plain preview, which keeps format settings out of it when
        // --as is absent.
        return ThisProgram().pictures.png(f, line.size, line.output, scale, line.key,
            shownAs ? &line.format : nullptr, line.rules);
    });
}

} // namespace

const Command &PngCommand()
{
    static const Command command = Command("png", kSummary, kHelp, run)
                                       .Writes(OutputKind::Folder)
                                       .Takes(options, validate)
                                       .TakesFontTargets()
                                       .RunIn(helper);
    return command;
}

} // namespace vexa::tool
