// vexa-glyph icons: glyphs named by purpose as one header with a lookup by name.
#include "command.h"
#include "forms/output_form.h"

namespace vexa::tool {

namespace {

const char kSummary[]
    = "write glyphs named by purpose (heart.L32, ...) as one header with a lookup by name";

const char kHelp[]
    = R"(usage: vexa-glyph icons [--format FORMAT | --target TARGET] [--name NAME] [--progmem]
                        [--source] [--attribute TEXT] [--background #RRGGBB] [--swap-bytes]
                        [--gamma G] [--size 16|32] [--compress auto|none|rle]
                        [--follow-links] -o FILE.h FILE...

Writes dot files named by purpose (heart.L32, battery-full.L32) as one C header, in the order
given: NAME_WIDTH, NAME_HEIGHT, NAME_COUNT, an enum of the names made identifiers in capitals
(NAME_HEART, NAME_BATTERY_FULL for -o icons.h), NAME_names, NAME_data in the format, and
NAME_icon(name), which returns the icon of that name or a null pointer.

  -o, --output FILE.h  the header to write
  --name NAME          the name of its arrays (default: FILE's name without .h)
  --format FORMAT      as for export, and --target, --progmem, --source and --force as for font
  --compress HOW       with a format of one bit a dot: none (the default); auto, each icon
                       as it is or in a run-length code, whichever is smaller (said in the
                       report); rle, every one coded. NAME_item(i) then gives a handle that
                       NAME_next walks, a byte as the plain set holds it at a time
)";

// Loads the set and hands it to the form that CheckSetFormatOptions() and the command's other
// checks have already accepted. A failed load returns before anything is written.
int run(Invocation &line)
{
    GlyphSet glyphs;
    SetLoading how;
    // Files go by their names here, not by a character each as in a font. The order given has to
    // be kept, since it is the order the help promises for the header, and so decides each icon's
    // place in the enum and the data. Changing it would renumber the icons.
    how.byName = how.inOrder = true;
    // Icons are looked up by name rather than set as text, so a font's metrics have no part in
    // them.
    how.metrics = false;
    if (!loadSet(line, glyphs, how))
        return 1;
    // The empty braces stand where an animation has its delays.
    return reported(writeSetAs(
        *line.setForm, glyphs, {line.output, setName(line), {}}, line.format, line.rules));
}

} // namespace

// Short enough to give its option list and its checks as lambdas in place. Neither captures
// anything; all they need comes in through the Invocation, so this command keeps no state of its
// own between the steps.
const Command &IconsCommand()
{
    static const Command command
        = Command("icons", kSummary, kHelp, run)
              .Writes(OutputKind::File, "the header to write as -o FILE.h")
              .Takes(
                  [](Invocation &line) {
                      return Joined({SetHeaderOptions(line), CompressOption(line)});
                  },
                  [](Invocation &line) {
                      const int status = CheckSetFormatOptions(line);
                      // The compression check runs only when the format options passed, so a wrong
                      // combination is reported once, by the first check that refuses it.
                      return status ? status : CheckCellCompression(line);
                  })
              .WritesSet([](const Invocation &) -> const OutputForm & { return kIconSetForm; });
    return command;
}

} // namespace vexa::tool
