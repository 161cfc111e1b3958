#pragma once
// The options of vexa-glyph's commands: each a row (its names, whether a value follows, what it
// sets), made by a few kinds that word their errors alike, and gathered in the named groups
// that commands take whole.

#include "outputs/glyph_outputs.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vexa::tool {

/// One option: its names, whether a value follows, and what it sets. set gives an empty string
/// to go on, or the usage error to give.
struct Option {
    const char *name = nullptr; ///< "--output"
    const char *shortName = nullptr; ///< "-o", or none
    const char *shownAs = nullptr; ///< in "X needs a value": the name unless given
    bool takesValue = false;
    std::function<std::string(const char *value)> set;
};
using OptionList = std::vector<Option>;

/// What every command's line gives: the command, its files, and what the shared groups set.
struct Invocation {
    std::string command;
    std::vector<std::string> files;
    std::string output; ///< -o: a folder or one file, as the command's row says
    int size = 0; ///< --size; 0: told by each file's name
    int jobs = 1;
    WriteRules rules; ///< --follow-links, --any-name; --force keeps nothing current
    FormatChoice format; ///< the format group, and --background for every command
    std::optional<DotOrder> order; ///< --order, --serpentine, --start
    std::optional<std::uint32_t> key; ///< --key: the mask's 0, or the pictures' transparent colour
    std::optional<std::uint32_t> color; ///< --color: the alpha formats' colour at full alpha
    bool fontTargets = false; ///< the command's row takes the targets that make a font
    /// The form of the set the command writes, once its options are checked; none for others.
    const OutputForm *setForm = nullptr;
};

/// --compress auto|none|METHOD, for the commands that write a set's form.
OptionList CompressOption(Invocation &line);

/// Whether the form knows the code --compress asked for: a usage error naming the codes it does
/// know when not.
int CheckCompression(const Invocation &line, const OutputForm &form);

/// For the sets of whole cells (icons, frames): --compress rle asks for a format of one bit a dot,
/// the only one their code takes (auto keeps any other as it is).
int CheckCellCompression(const Invocation &line);

/// Whether text is a whole number from low to high, and which.
bool ParseWholeNumber(const char *text, int low, int high, int &value);

/// A flag that turns on.
Option Flag(const char *name, bool &on);
/// A whole number from low to high: "NAME is a whole number from LOW to HIGH" otherwise.
Option WholeNumber(const char *name, int low, int high, int &value);
Option WholeNumber(const char *name, int low, int high, std::optional<int> &value);
/// A colour written #RRGGBB.
Option Color(const char *name, std::uint32_t &color);
Option Color(const char *name, std::optional<std::uint32_t> &color);
/// Any text, or (nonEmpty) a name that may not be empty.
Option Text(const char *name, std::string &text, bool nonEmpty = false);
/// An option whose value is read by parse.
Option Valued(const char *name, std::function<std::string(const char *)> parse);

/// -o and --follow-links: the commands that write.
OptionList OutputOptions(Invocation &line);
/// --size: the grid size of files whose name does not tell it.
OptionList SizeOption(Invocation &line);
/// --jobs: the commands that work on each file alone.
OptionList JobsOption(Invocation &line);
/// --format, --target, --swap-bytes, --background, --color, --dither, --round, --unblend,
/// --gamma, --progmem, --source, --attribute and --name: the format of a header.
OptionList FormatOptions(Invocation &line);
/// --key, --order, --serpentine, --start and --raw: a single glyph's layout.
OptionList GlyphLayoutOptions(Invocation &line);
/// --force: outputs of another format replaced, and current ones written again.
OptionList ForceOption(Invocation &line);
/// --proportional, --spacing and --space-width.
OptionList FontLayoutOptions(FontSpacing &layout);
/// -o, --follow-links, the format group, --force and --size: the commands that write a set as
/// one header.
OptionList SetHeaderOptions(Invocation &line);
/// The groups' options, one after the other.
OptionList Joined(std::initializer_list<OptionList> groups);
/// The options of a group that a command takes without the rest of it.
OptionList Only(const OptionList &group, std::initializer_list<const char *> names);

/// What the format options ask of each other: a target chooses the format; the layout options
/// go with a format that has what they change. oneArrayOnly for a set's header. 0 to go on, or
/// a usage error's 2.
int CheckFormatOptions(Invocation &line, bool oneArrayOnly);

/// CheckFormatOptions of a set's header, whose file -o must name.
int CheckSetFormatOptions(Invocation &line);

/// A usage error unless -o names the one file to write.
int NeedsItsOutput(Invocation &line);

} // namespace vexa::tool
