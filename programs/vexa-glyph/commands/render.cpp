// vexa-glyph render: characters of an outline or bitmap font drawn into dot files.
#include "command.h"
#include "program.h"

#include "files/file_errors.h"
#include "formats/decode.h"

#include <algorithm>

namespace vexa::tool {

namespace {

// Draws chosen characters of a font into dot files that share one baseline, with the font's
// metrics beside them. The options write straight into request, validate adds what the shared
// invocation holds (font, size, background, dither), and run appends the characters found in the
// --chars-from files. Only then is request complete for renderFont, which returns glyphs, missing
// characters and a warning. The glyphs are saved through saveGlyphsInto, and nothing is written if
// an earlier step fails.
const char kSummary[] = "draw characters of a TrueType, OpenType, BDF or PCF font into dot files";

const char kHelp[]
    = R"(usage: vexa-glyph render FONT --size 16|32 --chars SET [--pixel-size P] [--color #RRGGBB]
                         [--background #RRGGBB] [--threshold T | --levels 2|4|16|256]
                         [--dither none|ordered|floyd-steinberg] [--baseline ROW] [--clip]
                         [--follow-links] -o DIR

Draws characters of a TrueType, OpenType, BDF or PCF font, through FreeType, into dot files
named by the set's name rule (A.L16, U+00E9.L16), each with its C array. Every glyph of a run
sits on one baseline at one horizontal origin, so that the set lines up, placed by the set's ink:
the origin at the cell's left edge unless a glyph's ink reaches left of it (a negative left
bearing), then moved right as far as that; the baseline at the font's ascent below the top,
unless the ink would leave the cell, then moved as little as keeps it in (or at ROW). A set whose
ink is wider than the cell moves each glyph that would leave it in, as little as it needs. A
bitmap font is copied dot for dot at its own size (the largest that fits the cell, or P); an
outline font is drawn at P pixels (by default the size whose ascent and descent fill the cell),
in monochrome, anti-aliased and cut at T, or anti-aliased in levels: each dot the colour over the
background at FreeType's coverage of it, taken to the nearest of L levels (dithered as asked). A character the font lacks is named on standard
error and skipped; a glyph whose ink is larger than the cell is an error unless --clip.

SET is characters and ranges of them: A-Z0-9, U+0020-U+007E, 0x20-0x7E, 32-126 (decimal, both
ends of two digits or more), "-" first or last for itself; each character is drawn once however
often it is named. Beside the dot files goes font.metrics: the font's ascent, descent and line
height at the size drawn, where the baseline and the pen lie in the cell, and each glyph's
advance, which font, bdf and sheet --text lay the glyphs out by.

  -o, --output DIR     the folder to write into
  --size 16|32         the grid size
  --chars SET          the characters
  --chars-from FILE    the characters that FILE's strings use: a C or C++ source's string
                       literals, a gettext .po file's strings, or any other file's text (with
                       --chars, or again for more files)
  --pixel-size P       the font's size in pixels
  --color COLOUR       a set dot's colour (default #FFFFFF)
  --background COLOUR  a clear dot's colour (default #000000)
  --threshold T        1 to 255: anti-aliased, a dot set where the coverage is at least T
  --levels L           2, 4, 16 or 256: anti-aliased, each dot its coverage in L levels
  --dither HOW         with --levels: none (the default), ordered or floyd-steinberg
  --baseline ROW       the baseline's row, from 0 at the top: the first row under A
  --clip               cut what does not fit the cell
)";

// Filled in three steps, by options, validate and run in that order; renderFont reads it and
// changes nothing in it.
RenderRequest request;
std::vector<std::string> charsFrom;

OptionList options(Invocation &line)
{
    return Joined({OutputOptions(line), SizeOption(line),
        Only(FormatOptions(line), {"--background", "--dither"}),
        {Valued("--chars",
             [](const char *v) {
                 std::string error;
                 // A second --chars replaces the first, as the list is emptied before each parse,
                 // whereas --chars-from adds a file each time it is given.
                 request.codes.clear();
                 return ParseCharacterSet(v, request.codes, error) ? std::string()
                                                                   : "--chars: " + error;
             }),
            Valued("--chars-from",
                [](const char *v) {
                    charsFrom.push_back(v);
                    return std::string();
                }),
            WholeNumber("--pixel-size", 1, 256, request.pixelSize), Color("--color", request.color),
            WholeNumber("--threshold", 1, 255, request.threshold),
            Valued("--levels",
                [](const char *v) {
                    const std::string l = v;
                    // The text itself is compared, so "04" is refused. The 0 that stands for a
                    // wrong value is also what "no levels" looks like to validate and renderFont,
                    // so it must not be accepted as a level count.
                    request.levels = l == "2" ? 2
                        : l == "4"            ? 4
                        : l == "16"           ? 16
                        : l == "256"          ? 256
                                              : 0;
                    return request.levels ? std::string()
                                          : std::string("--levels is 2, 4, 16 or 256");
                }),
            WholeNumber("--baseline", 0, 31, request.baseline), Flag("--clip", request.clip)}});
}

int validate(Invocation &line)
{
    if (line.files.size() != 1)
        return usageError("render: give one font");
    // A size of 0 means that --size was not given. The baseline test below relies on this one, as
    // with size 0 it would name a range ending at -1.
    if (line.size == 0 || (request.codes.empty() && charsFrom.empty()))
        return usageError("render: give the grid size with --size and the characters with --chars "
                          "or --chars-from");
    if (line.output.empty())
        return usageError("render: give the folder to write into with -o");
    // The option accepts rows up to 31 whatever the grid, because --size may come after it. With
    // --size 16, --baseline 20 gets this far and is refused here. A negative baseline means none
    // was given, and renderFont then places it.
    if (request.baseline >= line.size)
        return usageError(
            "render: --baseline is a row of the cell, 0 to " + std::to_string(line.size - 1));
    if (request.levels && request.threshold)
        return usageError("render: give --threshold or --levels, not both");
    // Levels are what the dither works on: a dot cut at a threshold, or drawn in monochrome, has
    // no shades to spread.
    request.dither = line.format.encode.quantizing.dither;
    if (request.dither != Dither::None && !request.levels)
        return usageError("render: --dither goes with --levels");
    request.font = line.files[0];
    request.size = line.size;
    request.background = line.format.encode.background;
    return 0;
}

Helper helper(const Invocation &)
{
    return Helper::Image;
}

int run(Invocation &line)
{
    // The characters of the strings given, after those of --chars, each once.
    std::vector<CharacterUse> uses;
    if (!charactersFrom(charsFrom, uses)) {
        report("render: nothing was written");
        return 1;
    }
    // The search keeps the order of --chars and adds just what is new. With --chars A-C and a file
    // that uses B and D, the list becomes A, B, C, D. A code listed twice would be drawn twice, as
    // renderFont does not look for duplicates.
    for (const CharacterUse &use : uses)
        if (std::find(request.codes.begin(), request.codes.end(), use.code) == request.codes.end())
            request.codes.push_back(use.code);
    // This must stay before the drawing: renderFont takes an empty list to mean every character of
    // the font, so a file without characters would otherwise bring out the whole font.
    if (request.codes.empty()) {
        report("render: the files given use no character; nothing was written");
        return 1;
    }
    RenderedFont font;
    std::string error;
    // A reference to the vector inside font, so it shows the glyphs once renderFont has added
    // them.
    const auto &glyphs = font.glyphs;
    if (!ThisProgram().pictures.renderFont(request, font, error)) {
        report(error);
        report("render: nothing was written");
        return 1;
    }
    if (!font.warning.empty())
        report(font.warning, "warning: ");
    // A character the font lacks is only a warning, and the rest are still written. It becomes an
    // error below when no glyph is left at all.
    for (const std::string &label : font.missing)
        report(quotedPath(request.font) + " has no glyph for " + label, "warning: ");
    if (glyphs.empty()) {
        report(quotedPath(request.font) + " has none of the characters asked for");
        report("render: nothing was written");
        return 1;
    }
    // Built in the order of glyphs, because the function passed to saveGlyphsInto finds the dots
    // of a name by its index.
    std::vector<std::string> names;
    for (const auto &[code, grid] : glyphs)
        names.push_back(FileNameOfCharacter(code));
    // The font's metrics go beside the glyphs, for the fonts made of them.
    return saveGlyphsInto(line, line.output, *kindFor("", line.size), names,
        [&](std::size_t i, DotGrid &grid) { grid.Dots = glyphs[i].second.Dots; },
        {{kFontMetricsFile, FontMetricsText(font.metrics)}});
}

} // namespace

const Command &RenderCommand()
{
    static const Command command = Command("render", kSummary, kHelp, run)
                                       .WritesDotFiles(OutputKind::Folder)
                                       .Takes(options, validate)
                                       .RunIn(helper);
    return command;
}

} // namespace vexa::tool
