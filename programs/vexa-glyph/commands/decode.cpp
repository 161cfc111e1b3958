// vexa-glyph decode: headers, raw files and C arrays back into dot files.
#include "command.h"
#include "program.h"

#include "outputs/decode_files.h"

namespace vexa::tool {

namespace {

// Reads headers, raw files and C arrays back into dot grids and writes them as dot files, with
// optional PNGs. The options fill the invocation and the file-level decode object; validate then
// copies the shared ones into the request that DecodeFile takes. The run goes in stages: decode
// all inputs into memory, check all output paths together, write dot files and delay files, and
// draw PNGs last from the dot files just written. An input that fails to decode or an output that
// fails to write sets the status without stopping the rest.
const char kSummary[] = "turn headers, raw files and C arrays back into dot files";

const char kHelp[]
    = R"(usage: vexa-glyph decode [-o DIR] [--png] [--format FORMAT --size 16|32 [--swap-bytes]
                         [--array NAME]] [--color #RRGGBB] [--background #RRGGBB]
                         [--follow-links] FILE...

Turns headers that vexa-glyph wrote (a glyph, a font, a GFX font, an LVGL font's .c file, a
TFT_eSPI smooth font's .vlw file or its .h, an icon set or frames, in any format and target) back
into dot files, reading the format and size from the file itself: a glyph's
header gives BASE.L32, a font's one file for each character (named by the set's name rule), an
icon set's its names, frames NAME-00, NAME-01, ... and NAME.delays (their delays, as frames
--delays takes them). The editor's C arrays (a.C32, a.C16) give a.L32 and a.L16. With --format
and --size, reads a raw .bin file (indexed: its palette from the .pal beside it) or the named
(or first) initialised array of integers of any C source. The codes, rgb888, grb888 and indexed
formats give back the exact colours, and argb8888 the exact dots; the others give each channel
widened by repeating its top bits (a 5-bit r becomes (r << 3) | (r >> 2)), grey levels as greys,
and alpha levels as --color over --background at that alpha. A wrong number of values, or a value out of the
format's range, is an error that says which and where.

  -o, --output DIR     write into DIR instead of beside each file
  --png                also draw each glyph as a PNG, as "vexa-glyph png" does
  --format FORMAT      the format of a raw file or another program's array
  --size 16|32         its grid size
  --swap-bytes         16-bit values with their two bytes swapped
  --array NAME         the array to read; the first initialised one by default
  --color COLOUR       1-bit formats: the colour of a set dot; alpha formats and fonts: the
                       colour at full alpha (default #FFFFFF)
  --background COLOUR  1-bit formats: the colour of a clear dot; alpha: of alpha 0 (default
                       #000000)
  --follow-links       write through a symbolic link at an output's name
)";

// State of the one run: options binds --png, --array and --color straight to it, and validate
// fills the rest of the request.
struct {
    bool png = false;
    DecodeRequest request;
} decode;

OptionList options(Invocation &line)
{
    return Joined({OutputOptions(line),
        Only(FormatOptions(line), {"--format", "--swap-bytes", "--background"}), SizeOption(line),
        {Flag("--png", decode.png), Text("--array", decode.request.array),
            Color("--color", decode.request.options.foreground)}});
}

int validate(Invocation &line)
{
    DecodeRequest &request = decode.request;
    // A size of 0 stands for no --size given. A named format needs the size beside it, since
    // neither can be read from such an input.
    if (line.format.format && line.size == 0)
        return usageError("decode: --format goes with --size 16 or 32, which a raw file or "
                          "another program's array does not tell");
    // The opposite case: without --format the input itself tells its format and size, so these
    // options would contradict it or have no effect, and are refused.
    if (!line.format.format
        && (line.size || line.format.encode.swapBytes || !request.array.empty()))
        return usageError("decode: --size, --swap-bytes and --array go with --format");
    // These four are parsed into the invocation by option lists shared with other commands, while
    // DecodeFile sees only the request. An option added to that shared part has to be copied here
    // too.
    request.format = line.format.format;
    request.size = line.size;
    request.swapBytes = line.format.encode.swapBytes;
    request.options.background = line.format.encode.background;
    return 0;
}

Helper helper(const Invocation &)
{
    // Depends on the parsed --png flag, so it must be asked after the options are read.
    return decode.png ? Helper::Png : Helper::None;
}

int run(Invocation &line)
{
    // Everything read first, so that every output is checked before the first is written.
    std::vector<std::pair<std::string, DotGrid>> outputs;
    std::vector<std::pair<std::string, std::string>> delayFiles; // frames: NAME.delays
    int status = 0;
    for (const std::string &file : line.files) {
        std::vector<DecodedGlyph> glyphs;
        // Declared inside the loop so that the delays of one file cannot carry over to the next.
        std::string error, delays;
        // A failed file is reported and skipped; the others are still decoded and written, and the
        // exit status stays 1.
        if (!DecodeFile(file, decode.request, glyphs, error, &delays)) {
            report(error);
            status = 1;
            continue;
        }
        // Keeps the slash: for fonts/a.h rfind gives 5 and the folder is the first 6 characters,
        // fonts/. For a bare a.h rfind gives npos, which plus 1 wraps to 0 and leaves the folder
        // empty.
        const std::string folder = file.substr(0, file.rfind('/') + 1);
        // The delay file takes its name from the first frame's file name. Its text is only kept
        // here, so that its path goes through the same check as the dot files.
        if (!delays.empty())
            delayFiles.emplace_back(
                inDir(folder + DelaysFileFor(glyphs.front().fileName), line.output), delays + "\n");
        for (DecodedGlyph &g : glyphs)
            outputs.emplace_back(inDir(folder + g.fileName, line.output), std::move(g.grid));
    }
    std::vector<std::string> paths;
    for (const auto &[path, grid] : outputs)
        paths.push_back(path);
    // Two lists are needed: paths holds just the dot files, from which the PNGs are drawn, and all
    // adds the delay files for the output check.
    std::vector<std::string> all = paths;
    for (const auto &[path, text] : delayFiles)
        all.push_back(path);
    // Must stay ahead of the write loops. A refusal here leaves the disk as it was, even if many
    // inputs decoded well.
    if (!outputsTakenInto(line, line.output, all))
        return 1;
    std::string error;
    for (const auto &[path, grid] : outputs) {
        std::string dots;
        WriteDotFile(dots, grid);
        if (!writeOutput(path, dots, line.rules, error)) {
            report(error);
            status = 1;
        }
    }
    for (const auto &[path, text] : delayFiles)
        if (!writeOutput(path, text, line.rules, error)) {
            report(error);
            status = 1;
        }
    // The PNGs are read from the written dot files, so they are drawn only when decoding and
    // writing succeeded throughout. One failed picture does not stop the next, as the statuses are
    // combined with |=.
    if (status == 0 && decode.png)
        for (const std::string &path : paths)
            status |= reported(ThisProgram().pictures.png(path, 0, "", 1, std::nullopt, nullptr, line.rules));
    return status;
}

} // namespace

const Command &DecodeCommand()
{
    static const Command command = Command("decode", kSummary, kHelp, run)
                                       .WritesDotFiles(OutputKind::Folder)
                                       .Takes(options, validate)
                                       .RunIn(helper);
    return command;
}

} // namespace vexa::tool
