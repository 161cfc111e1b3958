// vexa-glyph check: whether each dot file's export is there and current.
#include "command.h"

namespace vexa::tool {

namespace {

const char kSummary[] = "fail when an export is missing or out of date, or an array name is not C";

const char kHelp[] = R"(usage: vexa-glyph check [--format FORMAT | --target TARGET] [--swap-bytes]
                        [--background #RRGGBB] [--key #RRGGBB] [--order rows|columns]
                        [--serpentine] [--start CORNER] [--gamma G] [--progmem] [--source]
                        [--attribute TEXT] [--raw] [--name NAME] [--size 16|32] [--strict]
                        [--jobs N] FILE...

Fails (exit 1) naming each dot file whose export beside it is missing or differs from what
"vexa-glyph export" with the same options would write, whose array name is not a C identifier
(empty, a leading digit, a character other than letters, digits and _, or a keyword), or whose
array name another of the files has too. For the codes format, warns about dots whose colours the
C array writes as 0.

  --strict             make those warnings failures
  --format ...         as for export: the export to look for
  --size 16|32         the grid size of files whose name does not tell it
  -j, --jobs N         work on N files at once
)";

bool strict = false;

OptionList options(Invocation &line)
{
    return Joined({FormatOptions(line), GlyphLayoutOptions(line), SizeOption(line),
        JobsOption(line), {Flag("--strict", strict)}});
}

int validate(Invocation &line)
{
    return CheckFormatOptions(line, false);
}

int run(Invocation &line)
{
    const bool sharedNames = arrayNamesClash(line, false);
    const int status = runBatch(
        line, [&](const std::string &f) { return checkGlyph(f, line.size, line.format, strict); });
    return sharedNames ? 1 : status;
}

} // namespace

const Command &CheckCommand()
{
    static const Command command = Command("check", kSummary, kHelp, run).Takes(options, validate);
    return command;
}

} // namespace vexa::tool
