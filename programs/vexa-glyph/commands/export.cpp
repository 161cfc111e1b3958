// vexa-glyph export: each dot file's C array, or its header in a display's format.
#include "command.h"

#include "formats/pixel_formats.h"

namespace vexa::tool {

namespace {

const char kSummary[]
    = "write the C array export of each dot file (a.L32 -> a.C32), or a header in a\n"
      "display's pixel format (--format, a.L32 -> a.h)";

// The line @FORMATS@ is a placeholder, so this text is never shown as it stands: help() puts the
// list of formats there. Keep the mark in the text, and at column 23 where the option descriptions
// begin, since formatNames() indents its later lines by that much.
const char kHelp[] = R"(usage: vexa-glyph export [--format FORMAT | --target TARGET] [--swap-bytes]
                         [--background #RRGGBB] [--color #RRGGBB] [--key #RRGGBB]
                         [--dither none|ordered|floyd-steinberg] [--round] [--unblend]
                         [--order rows|columns]
                         [--serpentine] [--start CORNER] [--gamma G] [--progmem] [--source]
                         [--attribute TEXT] [--raw] [--name NAME] [--force] [--size 16|32]
                         [-o DIR] [--jobs N] [--any-name] [--follow-links] FILE...

Writes the C array export of each dot file, byte for byte what the editor's Save writes, replacing
an older export only once the new one is complete. The grid size comes from the extension (.L32,
.L16) or from --size for other names. A dot file whose array name is not a C identifier is
refused, and so is an output's name that is a symbolic link; two dot files that would write the
same output stop the run before anything is written. An output that already holds what would be
written is left alone, only its modification time renewed, so Make sees it as new.

With --format other than codes, writes a C header BASE.h instead (BASE: the dot file's name
without its extension) that declares the glyph static const in that pixel format; its array name
is the export's, made a C identifier. "vexa-glyph formats" lists the formats, "vexa-glyph
targets" the display libraries' layouts. A header that another format, target, option or
glyph wrote at BASE.h, or a header, C file or X bitmap that Vexa did not write, is not replaced
without --force.

  --format FORMAT      @FORMATS@
  --target TARGET      a display library's layout: its format, bit order and container, and
                       the call that draws it in a comment
  --swap-bytes         16-bit formats: swap the two bytes of each value
  --background COLOUR  1-bit formats: the colour that is 0, as #RRGGBB (default #000000); alpha
                       formats: the colour of alpha 0
  --color COLOUR       alpha formats: the colour whose coverage they hold (default #FFFFFF)
  --dither HOW         formats of fewer levels than the dots, 1-bit ones among them (from each
                       dot's grey): none (the default), ordered (a 4x4 Bayer matrix) or
                       floyd-steinberg
  --round              colour formats of fewer bits a channel: the nearest level, not the top
                       bits
  --key COLOUR         mask: the colour that is 0; rgb565a8 and argb8888: the colour left out,
                       transparent (as #RRGGBB, default #000000)
  --unblend            rgb565a8 and argb8888: each dot taken apart into a colour and an alpha
                       over --background, as an anti-aliased render wants, rather than opaque
  --order rows|columns formats of whole values a dot: the dots along rows (the default) or
                       columns, as an LED panel is wired
  --serpentine         every other row (or column) the other way, as zig-zag panels are wired
  --start CORNER       where the first dot is: top-left (the default), top-right, bottom-left
                       or bottom-right
  --gamma G            colour formats: each channel c becomes round(255 * (c / 255)^G)
  --progmem            the arrays in program memory: read with pgm_read_* on an AVR, plain
                       const data elsewhere
  --source             also write BASE.c, which defines the arrays that BASE.h declares
  --attribute TEXT     put TEXT after each array's declarator
  --raw                also write the array's bytes as BASE.bin (and indexed's palette as BASE.pal)
  --name NAME          one dot file: name its arrays and files NAME instead
  --force              replace a header that another export or a person wrote, and write an
                       output that is already current
  -o, --output DIR     write into DIR instead of beside the dot files
  --size 16|32         the grid size of files whose name does not tell it
  -j, --jobs N         work on N files at once
  --any-name           codes: write any array name byte for byte, as the editor's Save does
  --follow-links       write through a symbolic link at an output's name
)";

/// The names of the formats, the default first, wrapped as the help's option column wraps.
std::string formatNames()
{
    // 23 spaces is the width of "  --format FORMAT" (17) plus the gap before its description, so
    // wrapped names line up under the first one.
    const std::string indent(23, ' ');
    std::string out, line;
    const auto &formats = PixelFormats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // A copy, because the mark of the default and the comma are appended to it below, before
        // its width is measured.
        std::string word = formats[i].name;
        if (i == 0)
            word += " (the default)";
        if (i + 1 < formats.size())
            word += ",";
        // The column limit is 100, counting the indent, the line so far, one space and the new
        // word with its comma. With 70 characters on the line, a word of 6 gives 23 + 70 + 1 + 6 =
        // 100 and stays, while one of 7 gives 101 and wraps. The test for an empty line lets a
        // word too long for any line stand alone instead of leaving a blank line before it.
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > 100) {
            // The indent is put after the line break, so the first line has none of its own: the
            // text before the placeholder already fills those columns.
            out += line + "\n" + indent;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line gets no line break here, because the help text has its own right after the
    // placeholder.
    return out + line;
}

// Replaces the first @FORMATS@ in a copy of kHelp. The mark has to be there: without it find()
// gives npos, and replace() then throws std::out_of_range.
std::string help()
{
    std::string text = kHelp;
    const std::string mark = "@FORMATS@";
    return text.replace(text.find(mark), mark.size(), formatNames());
}

// Gathers the shared option groups and adds --any-name, the one option made here. Its flag lands
// in line.rules, which run() passes on to exportGlyph() for each file.
OptionList options(Invocation &line)
{
    return Joined(
        {OutputOptions(line), FormatOptions(line), GlyphLayoutOptions(line), ForceOption(line),
            SizeOption(line), JobsOption(line), {Flag("--any-name", line.rules.anyName)}});
}

int validate(Invocation &line)
{
    return CheckFormatOptions(line, false);
}

// Works in two stages: all checks over all files come first, and only then does runEachFile()
// start to export. A new check belongs before that call, or a refusal could come after some
// outputs are already written.
int run(Invocation &line)
{
    // Each file's outputs, once for every check.
    const OutputsOfInputs outputs = outputsOfEach(line.files, [&](const std::string &f) {
        // Depends on the size, the output folder and the format, the same three values that
        // exportGlyph() gets below. Both calls must keep using the same ones, or the checks would
        // look at other paths than those written.
        return exportOutputsFor(f, line.size, line.output, line.format);
    });
    if (inputsShareAnOutput(line.files, outputs))
        return 1;
    // Skipped for codes. The other formats write C headers, where the help says the array name is
    // made a C identifier, so two different names can end up the same.
    if (!line.format.codes() && arrayNamesClash(line, true))
        return 1;
    // Collects the result over the whole loop instead of returning at the first problem, so one
    // run reports every header in the way.
    bool replaces = false;
    for (std::size_t i = 0; i < line.files.size(); ++i)
        for (const std::string &output : outputs[i]) {
            // outputs runs parallel to line.files: entry i holds the paths that file i would
            // write, and there may be more than one, as with --source or --raw.
            const std::string &f = line.files[i];
            // An empty string means there is nothing against writing this output; otherwise it is
            // the message to report.
            const std::string problem = replacesOtherHeader(f, line.size, line.format, output);
            if (!problem.empty()) {
                report(problem);
                replaces = true;
            }
        }
    if (replaces) {
        report("export: nothing was written");
        return 1;
    }
    // Takes the outputs worked out above rather than computing them again. The lambda holds line
    // by reference and shares it between all files, so nothing in it should be changed for the
    // sake of a single file.
    return runEachFile(line, outputs, [&](const std::string &f) {
        return exportGlyph(f, line.size, line.output, line.format, line.rules);
    });
}

} // namespace

// Ties the pieces together: options() fills the Invocation, validate() checks the combination, and
// run() does the work. The static is built on the first call, so help() reads PixelFormats() then
// and not during the start-up of static objects, whose order across source files is not fixed.
// Later calls return the same object, and the reference stays valid until the program ends.
const Command &ExportCommand()
{
    static const Command command = Command("export", kSummary, help(), run)
                                       .Writes(OutputKind::Folder)
                                       .Takes(options, validate);
    return command;
}

} // namespace vexa::tool
