// vexa-glyph bdf: a set of glyphs as a BDF font.
#include "command.h"
#include "forms/output_form.h"

namespace vexa::tool {

namespace {

const char kSummary[] = "write a set of glyphs as a BDF font";

const char kHelp[] = R"(usage: vexa-glyph bdf [--proportional] [--spacing K] [--space-width W]
                      [--background #RRGGBB] [--baseline ROW] [--name NAME] [--size 16|32]
                      [--follow-links] -o FONT.bdf FILE...

Writes a set (named as for "vexa-glyph font") as a mono BDF 2.1 font, which bdftopcf, u8g2's
converter, LED-matrix libraries and FontForge read: a dot is set where it is not the background;
each glyph has its ENCODING, a BBX of its lit dots and its DWIDTH (the cell, or with
--proportional its lit width and K, the blank W wide); the font's ascent and descent come from
the set's baseline, the row under most glyphs' lit dots, or ROW.

  -o, --output FONT.bdf  the font to write
  --proportional         each glyph as wide as its lit columns
  --spacing K            dots after each glyph (default 1)
  --space-width W        the width of a glyph with no dot lit (default a quarter of the grid)
  --kerning font|none|auto  as for font (BDF carries no kerning: the pairs are only said)
  --background COLOUR    the colour that is not set (default #000000)
  --baseline ROW         the baseline's row, from 0 at the top: the first row under A (a set of
                         g, j, p, q and y would put it under their descenders)
  --force                write the font even when it already holds these bytes
)";

// Filled while the command line is parsed and read by run, so its initial values are what a user
// gets who gives none of the font options.
FontSpacing layout;

OptionList options(Invocation &line)
{
    // The row's bounds, 0 to 31, are those of a 32-dot grid whatever --size says: row 20 passes
    // here even for a 16-dot set, and run hands it to baselineInside once the set is loaded.
    return Joined({OutputOptions(line), Only(FormatOptions(line), {"--background", "--name"}),
        ForceOption(line), SizeOption(line), FontLayoutOptions(layout),
        {WholeNumber("--baseline", 0, 31, layout.baseline)}});
}

int run(Invocation &line)
{
    GlyphSet glyphs;
    // loadSet has to come first, because baselineInside looks at the glyphs it fills in; when the
    // set does not load, the baseline is not looked at and nothing is written.
    if (!loadSet(line, glyphs) || !baselineInside(line, glyphs, layout))
        return 1;
    // writeSetAs gets the spacing and baseline through line.format, so they must be copied in
    // before the call.
    line.format.font = layout;
    // setForm is dereferenced without a test. It goes back to the WritesSet entry of the row
    // below, so dropping that entry would leave run without a form to write.
    return reported(writeSetAs(
        *line.setForm, glyphs, {line.output, setName(line), {}}, line.format, line.rules));
}

} // namespace

const Command &BdfCommand()
{
    // Built at the first call and kept for the life of the process, so callers may hold its
    // address, as the list of Command pointers does.
    static const Command command
        = Command("bdf", kSummary, kHelp, run)
              .Writes(OutputKind::File, "the font to write as -o FONT.bdf")
              .Takes(options, NeedsItsOutput)
              .WritesSet([](const Invocation &) -> const OutputForm & { return kBdfFontForm; });
    return command;
}

} // namespace vexa::tool
