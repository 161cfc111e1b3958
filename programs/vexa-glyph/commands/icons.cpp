// vexa-glyph icons: glyphs named by purpose as one header with a lookup by name.
#include "command.h"

namespace vexa::tool {

namespace {

const char kHelp[] = R"(usage: vexa-glyph icons [--format FORMAT | --target TARGET] [--name NAME] [--progmem]
                        [--source] [--attribute TEXT] [--background #RRGGBB] [--swap-bytes]
                        [--gamma G] [--size 16|32] [--follow-links] -o FILE.h FILE...

Writes dot files named by purpose (heart.L32, battery-full.L32) as one C header, in the order
given: NAME_WIDTH, NAME_HEIGHT, NAME_COUNT, an enum of the names made identifiers in capitals
(NAME_HEART, NAME_BATTERY_FULL for -o icons.h), NAME_names, NAME_data in the format, and
NAME_icon(name), which returns the icon of that name or a null pointer.

  -o, --output FILE.h  the header to write
  --name NAME          the name of its arrays (default: FILE's name without .h)
  --format FORMAT      as for export, and --target, --progmem, --source and --force as for font
)";

OptionList options(Invocation &line)
{
    OptionList all = OutputOptions(line);
    for (OptionList group : {FormatOptions(line), ForceOption(line), SizeOption(line)})
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

int run(Invocation &line)
{
    GlyphSet glyphs;
    SetLoading how;
    how.byName = how.inOrder = true;
    if (!loadSet(line, glyphs, how))
        return 1;
    return reported(iconsOne(glyphs, line.output, setName(line), line.format, line.rules));
}

} // namespace

const Command &IconsCommand()
{
    static const Command command = [] {
        Command c;
        c.name = "icons";
        c.summary = "write glyphs named by purpose (heart.L32, ...) as one header with a lookup by name";
        c.help = kHelp;
        c.output = OutputKind::File;
        c.outputHint = "the header to write as -o FILE.h";
        c.options = options;
        c.validate = CheckSetFormatOptions;
        c.run = run;
        return c;
    }();
    return command;
}

} // namespace vexa::tool
