// vexa-glyph sheet: a set of glyphs, or a text in them, drawn as one PNG.
#include "command.h"
#include "program.h"

namespace vexa::tool {

namespace {

// Draws a set of glyphs as one PNG, either as a table in rows or, with --text, as a line of text
// set in them. The options fill the sheet variable and the invocation, run loads the set through
// loadSet, and pictures.sheet does the drawing. Whether a text was given decides how the set is
// loaded as well as what is drawn.
const char kSummary[] = "draw a set of glyphs, or a text in them, as one PNG";

const char kHelp[]
    = R"(usage: vexa-glyph sheet [--scale K] [--columns C] [--text STRING] [--size 16|32]
                        [--no-labels] [--key #RRGGBB] [--follow-links] -o FILE.png FILE...

Draws a set of glyphs (named as for "vexa-glyph font") as one PNG: every glyph in code-point
order, C columns to a row, K pixels a dot, with its character (or U+XXXX) under it; or, with
--text, STRING in the set's glyphs side by side as the display shows it, a character the set
lacks an outlined empty cell (and named on standard error). A set with a font.metrics beside it
(render writes one) is laid out by the font's advances, bearings and kerning, as its fonts are.

  -o, --output FILE.png  the picture to write
  --scale K              pixels a dot, 1 to 64 (default 4)
  --columns C            glyphs a row, 1 to 1000 (default 16)
  --text STRING          the text to draw, UTF-8
  --no-labels            no band of labels under the rows, as "import --split" reads sheets
  --proportional         with --text, each glyph as wide as its lit columns, as font
                         --proportional sets them (and --spacing, --space-width, --background)
  --kerning HOW          with --text: as for font, the pairs kerned (font, none or auto)
  --key COLOUR           the colour made transparent, as #RRGGBB
)";

// Text is optional rather than empty by default, so that --text with an empty string still asks
// for a text and not for the table. Scale stays unset until run, which puts 4 in its place.
struct {
    int columns = 16;
    std::optional<std::string> text;
    bool noLabels = false;
    std::optional<int> scale;
    FontSpacing proportional;
} sheet;

OptionList options(Invocation &line)
{
    return Joined({OutputOptions(line), SizeOption(line), Only(GlyphLayoutOptions(line), {"--key"}),
        FontLayoutOptions(sheet.proportional), Only(FormatOptions(line), {"--background"}),
        {WholeNumber("--columns", 1, 1000, sheet.columns),
            Valued("--text",
                [](const char *v) {
                    sheet.text = v;
                    return std::string();
                }),
            WholeNumber("--scale", 1, 64, sheet.scale), Flag("--no-labels", sheet.noLabels)}});
}

Helper helper(const Invocation &)
{
    return Helper::Image;
}

int run(Invocation &line)
{
    // A sheet of the whole set loads each row's dot files as it draws the row; a text sheet
    // keeps the glyphs it sets.
    GlyphSet glyphs;
    SetLoading how;
    how.byName = true;
    // A text needs its glyphs' dots at hand, in whatever order the characters come, and may use
    // one many times. The table goes through the set once, so keeping every glyph's dots would
    // only cost memory.
    how.keepDots = sheet.text.has_value();
    if (!loadSet(line, glyphs, how))
        return 1;
    // The background is parsed into the shared format options, but the layout settings passed
    // below carry their own, so it is copied before the call.
    sheet.proportional.background = line.format.encode.background;
    // The labels flag is turned round here: the option says to leave them out, while the call is
    // told whether to draw them.
    return reported(ThisProgram().pictures.sheet(glyphs, line.output, sheet.scale.value_or(4),
        sheet.columns, sheet.text, !sheet.noLabels, line.key, &sheet.proportional, line.rules));
}

} // namespace

const Command &SheetCommand()
{
    // No check of its own is needed beyond that the output is named, so the shared NeedsItsOutput
    // stands as the validator.
    static const Command command
        = Command("sheet", kSummary, kHelp, run)
              .Writes(OutputKind::File, "the picture to write as -o FILE.png")
              .Takes(options, NeedsItsOutput)
              .RunIn(helper);
    return command;
}

} // namespace vexa::tool
