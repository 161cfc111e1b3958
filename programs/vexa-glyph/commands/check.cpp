// vexa-glyph check: whether each dot file's export is there and current.
#include "command.h"

#include <algorithm>

namespace vexa::tool {

namespace {

const char kSummary[] = "fail when an export is missing or out of date, or an array name is not C";

const char kHelp[] = R"(usage: vexa-glyph check [--format FORMAT | --target TARGET] [--swap-bytes]
                        [--background #RRGGBB] [--key #RRGGBB] [--order rows|columns]
                        [--serpentine] [--start CORNER] [--gamma G] [--progmem] [--source]
                        [--attribute TEXT] [--raw] [--name NAME] [--size 16|32] [--strict]
                        [--jobs N] FILE...
       vexa-glyph check --chars-from FILE... SET...

Fails (exit 1) naming each dot file whose export beside it is missing or differs from what
"vexa-glyph export" with the same options would write, whose array name is not a C identifier
(empty, a leading digit, a character other than letters, digits and _, or a keyword), or whose
array name another of the files has too. For the codes format, warns about dots whose colours the
C array writes as 0.

With --chars-from, it fails instead naming each character that the strings of the files given
use (a C or C++ source's string literals, a gettext .po file's strings, any other file's text)
and the set of dot files lacks, with the file and line where it is first used, so that a build
stops when a string needs a glyph the font has not got.

  --strict             make those warnings failures
  --chars-from FILE    the strings whose characters the set must have (again for more files)
  --format ...         as for export: the export to look for
  --size 16|32         the grid size of files whose name does not tell it
  -j, --jobs N         work on N files at once
)";

bool strict = false;
// Whether this is empty decides what run does: compare exports, or look for missing characters.
std::vector<std::string> charsFrom;

OptionList options(Invocation &line)
{
    return Joined({FormatOptions(line), GlyphLayoutOptions(line), SizeOption(line),
        JobsOption(line), {Flag("--strict", strict), Valued("--chars-from", [](const char *v) {
                               // Each use of the option adds a file rather than replacing the last
                               // one, so "--chars-from a.c --chars-from b.po" looks at the strings
                               // of both.
                               charsFrom.push_back(v);
                               return std::string();
                           })}});
}

/// Whether the set has a glyph for every character the strings use; each one it lacks said.
int checkCharacters(const Invocation &line)
{
    std::vector<CharacterUse> uses;
    GlyphSet set;
    SetLoading how;
    // Only the set's character codes are compared below, so the glyphs' dots need not be held in
    // memory.
    how.keepDots = false;
    // The strings are read before the set, so a strings file that fails ends the command without
    // loading any glyph.
    if (!charactersFrom(charsFrom, uses) || !loadSet(line, set, how))
        return 1;
    int status = 0;
    // The binary search relies on set.codes being in ascending order, as loadSet must leave it; in
    // an unsorted list it could miss a code that is there and report a glyph the set has.
    for (const CharacterUse &use : uses)
        if (!std::binary_search(set.codes.begin(), set.codes.end(), use.code)) {
            // Above 0x7E the message also gives the character's file name: é (0xE9) gets one, A
            // (0x41) does not.
            report(use.file + ":" + std::to_string(use.line) + ": " + CharacterLabel(use.code)
                + (use.code > 0x7E ? " (" + FileNameOfCharacter(use.code) + ")" : std::string())
                + " has no glyph in the set");
            // The loop goes on after a missing character, so one run names them all.
            status = 1;
        }
    return status;
}

int validate(Invocation &line)
{
    return CheckFormatOptions(line, false);
}

int run(Invocation &line)
{
    // With --chars-from no export is compared: the files on the line are then the set, and
    // --strict and --jobs have no part in the result.
    if (!charsFrom.empty())
        return checkCharacters(line);
    // The clash is found first but only remembered, so that the batch still runs and reports on
    // each file's own export.
    const bool sharedNames = arrayNamesClash(line, false);
    // strict is set during parsing and only read from here on, which matters because the batch may
    // work on several files at once.
    const int status = runBatch(
        line, [&](const std::string &f) { return checkGlyph(f, line.size, line.format, strict); });
    // A clash makes the exit status 1 even when the batch returned 0; without one the batch's own
    // status stands.
    return sharedNames ? 1 : status;
}

} // namespace

const Command &CheckCommand()
{
    // The row has no Writes and no RunIn, so the command has no output of its own and vexa-glyph
    // runs it without a helper.
    static const Command command = Command("check", kSummary, kHelp, run).Takes(options, validate);
    return command;
}

} // namespace vexa::tool
