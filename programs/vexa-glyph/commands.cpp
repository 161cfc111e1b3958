#include "commands.h"

#include "pictures/png_file.h" // the signature only: vexa-glyph links no libpng
#if defined(VEXA_GLYPH_PNG) || defined(VEXA_GLYPH_IMAGES)
#define VEXA_GLYPH_PICTURES
#include "pictures.h"
#endif
#ifdef VEXA_GLYPH_IMAGES
#include "image_tool.h"
#endif

#include "files/dot_file.h"
#include "files/file_errors.h"
#include "files/path_names.h"
#include "files/temporary_files.h"
#include "formats/pixel_formats.h"
#include "formats/targets.h"
#include "formats/glyph_set.h"
#include "outputs/decode_files.h"

#include <map>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

namespace vexa::tool {

namespace {

const char kUsage[] = R"(usage: vexa-glyph COMMAND [OPTIONS] FILE...

Commands:
  export   write the C array export of each dot file (a.L32 -> a.C32), or a header in a
           display's pixel format (--format, a.L32 -> a.h)
  check    fail when an export is missing or out of date, or an array name is not C
  formats  list the pixel formats of export --format
  targets  list the display libraries' layouts of export --target
  font     write a set of glyphs (A.L32, B.L32, ...) as one font header with a lookup
  bdf      write a set of glyphs as a BDF font
  icons    write glyphs named by purpose (heart.L32, ...) as one header with a lookup by name
  frames   write the frames of an animation as one header with their delays, and a GIF
  sheet    draw a set of glyphs, or a text in them, as one PNG
  png      write a PNG preview of each dot file
  import   turn a 32x32 or 16x16 picture into a dot file
  decode   turn headers, raw files and C arrays back into dot files
  render   draw characters of a TrueType, OpenType, BDF or PCF font into dot files

Run "vexa-glyph COMMAND --help" for a command's options, "vexa-glyph --version" for the version.
Exit status: 0 on success, 1 when any file failed, 2 on a usage error.
)";

const char kExportHelpText[]
    = R"(usage: vexa-glyph export [--format FORMAT | --target TARGET] [--swap-bytes]
                         [--background #RRGGBB] [--key #RRGGBB] [--order rows|columns]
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
targets" the display libraries' layouts. A header that another format or glyph wrote at BASE.h
is not replaced without --force.

  --format FORMAT      @FORMATS@
  --target TARGET      a display library's layout: its format, bit order and container, and
                       the call that draws it in a comment
  --swap-bytes         16-bit formats: swap the two bytes of each value
  --background COLOUR  1-bit formats: the colour that is 0, as #RRGGBB (default #000000)
  --key COLOUR         mask: the colour that is 0, as #RRGGBB (default #000000)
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
  --force              replace a header that another format or glyph wrote, and write an
                       output that is already current
  -o, --output DIR     write into DIR instead of beside the dot files
  --size 16|32         the grid size of files whose name does not tell it
  -j, --jobs N         work on N files at once
  --any-name           codes: write any array name byte for byte, as the editor's Save does
  --follow-links       write through a symbolic link at an output's name
)";

const char kCheckHelp[]
    = R"(usage: vexa-glyph check [--format FORMAT | --target TARGET] [--swap-bytes]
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

const char kFontHelp[] = R"(usage: vexa-glyph font [--format FORMAT | --target TARGET] [--name NAME]
                       [--progmem] [--source] [--attribute TEXT] [--background #RRGGBB]
                       [--swap-bytes] [--gamma G] [--size 16|32] [--follow-links]
                       -o FILE.h FILE...

Writes the dot files of a set as one C header: NAME_codes (the characters' code points in
ascending order), NAME_data (the glyphs in that order, in the format; codes by default, one
unsigned char a dot), for indexed one palette for the set, and NAME_glyph(code), which returns
that character's data or a null pointer. A file's name without its extension names its
character: the character itself (A.L32, é.L32), U+ and 4 to 6 hex digits (U+0041.L32) or 0x and
1 to 6 hex digits (0x41.L32). All glyphs of a set have one size.

  -o, --output FILE.h  the header to write
  --name NAME          the name of its arrays (default: FILE's name without .h), made a C
                       identifier
  --format FORMAT      as for export
  --target TARGET      as for export, a target of one array a glyph, or adafruit-gfxfont for
                       Adafruit GFX's GFXfont
  --proportional       each glyph as wide as its lit columns: NAME_widths, NAME_lefts and
                       NAME_advances beside the data, and NAME_index(code)
  --spacing K          dots after each glyph (default 1)
  --space-width W      the width of a glyph with no dot lit (default a quarter of the grid)
  --progmem            the arrays in program memory, read on an AVR through pgm_read_*; the
                       header adds NAME_element(glyph, k), which reads element k of a glyph
  --source             also write FILE.c, which defines what FILE.h declares
  --force              write the header even when it already holds these bytes (left alone,
                       its modification time renewed, without)
)";

const char kSheetHelp[]
    = R"(usage: vexa-glyph sheet [--scale K] [--columns C] [--text STRING] [--size 16|32]
                        [--no-labels] [--key #RRGGBB] [--follow-links] -o FILE.png FILE...

Draws a set of glyphs (named as for "vexa-glyph font") as one PNG: every glyph in code-point
order, C columns to a row, K pixels a dot, with its character (or U+XXXX) under it; or, with
--text, STRING in the set's glyphs side by side as the display shows it, a character the set
lacks an outlined empty cell (and named on standard error).

  -o, --output FILE.png  the picture to write
  --scale K              pixels a dot, 1 to 64 (default 4)
  --columns C            glyphs a row, 1 to 1000 (default 16)
  --text STRING          the text to draw, UTF-8
  --no-labels            no band of labels under the rows, as "import --split" reads sheets
  --proportional         with --text, each glyph as wide as its lit columns, as font
                         --proportional sets them (and --spacing, --space-width, --background)
  --key COLOUR           the colour made transparent, as #RRGGBB
)";

const char kFormatsHelp[] = R"(usage: vexa-glyph formats

Lists the pixel formats of "vexa-glyph export --format", one a line, with what each is for.
)";

const char kTargetsHelp[] = R"(usage: vexa-glyph targets

Lists the display libraries' layouts of "vexa-glyph export --target", one a line: the target,
its pixel format, and the call that draws it.
)";

const char kPngHelp[]
    = R"(usage: vexa-glyph png [-o DIR] [--scale K] [--size 16|32] [--jobs N] [--key #RRGGBB]
                      [--follow-links] FILE...

Writes a PNG preview of each dot file (a.L32 -> a.png): at scale 1, the editor's own look, 10-pixel
cells on a 1-pixel silver lattice; at scale K > 1, K-pixel square dots.

  -o, --output DIR   write the pictures into DIR instead of beside the dot files
  --scale K          1 (the default) to 64
  --size 16|32       the grid size of files whose name does not tell it
  -j, --jobs N       work on N files at once
  --key COLOUR       the colour made transparent, as #RRGGBB
  --follow-links     write through a symbolic link at a picture's name
)";

const char kImportHelp[] = R"(usage: vexa-glyph import [--follow-links] IMAGE -o FILE.L32|FILE.L16
       vexa-glyph import --split --size 16|32 [--scale K] [--gap G] [--margin M]
                         [--names STRING] [--empty] [--follow-links] IMAGE -o DIR

Reads a 32x32 or 16x16 picture (PNG, BMP, GIF, ... whatever Qt reads) into a dot file, one dot
per pixel, colours as they are, and writes its C array beside it, as the editor's Save does;
alpha plays no part. The extension of FILE sets the grid size. A picture cut short is refused.

With --split, reads a sheet of cells (rows and columns of N x N dots, K pixels a dot, G pixels
between cells and M around them, as "vexa-glyph sheet --no-labels" draws them) into one glyph a
cell, in reading order: named by the characters of --names, one a cell, by the set's name rule,
or numbered IMAGE-00, IMAGE-01, ... A cell all of one colour is left out unless --empty.

  -o, --output FILE    the dot file to write (with --split, the folder)
  --split              a sheet of glyphs
  --size 16|32         with --split, the grid size
  --scale K            pixels a dot, 1 (the default) to 64
  --gap G              pixels between cells (default 0)
  --margin M           pixels around the cells (default: the gap)
  --names STRING       the cells' characters
  --empty              keep cells of one colour
  --follow-links       write through a symbolic link at an output's name
)";

const char kRenderHelp[] = R"(usage: vexa-glyph render FONT --size 16|32 --chars SET [--pixel-size P] [--color #RRGGBB]
                         [--background #RRGGBB] [--threshold T] [--clip] [--follow-links]
                         -o DIR

Draws characters of a TrueType, OpenType, BDF or PCF font, through FreeType, into dot files
named by the set's name rule (A.L16, U+00E9.L16), each with its C array. Every glyph of a run
sits on one baseline at one horizontal origin, so that the set lines up. A bitmap font is copied
dot for dot at its own size (the largest that fits the cell, or P); an outline font is drawn at
P pixels (by default the size whose ascent and descent fill the cell), in monochrome, or
anti-aliased and cut at T. A character the font lacks is named on standard error and skipped; a
glyph larger than the cell is an error unless --clip.

SET is characters and ranges of them: A-Z0-9, U+0020-U+007E, "-" first or last for itself.

  -o, --output DIR     the folder to write into
  --size 16|32         the grid size
  --chars SET          the characters
  --pixel-size P       the font's size in pixels
  --color COLOUR       a set dot's colour (default #FFFFFF)
  --background COLOUR  a clear dot's colour (default #000000)
  --threshold T        1 to 255: anti-aliased, a dot set where the coverage is at least T
  --clip               cut what does not fit the cell
)";

const char kBdfHelp[] = R"(usage: vexa-glyph bdf [--proportional] [--spacing K] [--space-width W]
                      [--background #RRGGBB] [--name NAME] [--size 16|32] [--follow-links]
                      -o FONT.bdf FILE...

Writes a set (named as for "vexa-glyph font") as a mono BDF 2.1 font, which bdftopcf, u8g2's
converter, LED-matrix libraries and FontForge read: a dot is set where it is not the background;
each glyph has its ENCODING, a BBX of its lit dots and its DWIDTH (the cell, or with
--proportional its lit width and K, the blank W wide); the font's ascent and descent come from
the set's baseline, the row under most glyphs' lit dots.

  -o, --output FONT.bdf  the font to write
  --proportional         each glyph as wide as its lit columns
  --spacing K            dots after each glyph (default 1)
  --space-width W        the width of a glyph with no dot lit (default a quarter of the grid)
  --background COLOUR    the colour that is not set (default #000000)
  --force                write the font even when it already holds these bytes
)";

const char kIconsHelp[]
    = R"(usage: vexa-glyph icons [--format FORMAT | --target TARGET] [--name NAME] [--progmem]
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

const char kFramesHelp[]
    = R"(usage: vexa-glyph frames [--delay MS | --delays LIST] [--format FORMAT | --target TARGET]
                         [--name NAME] [--progmem] [--source] [--gif FILE.gif] [--scale K]
                         [--key #RRGGBB] [--size 16|32] [--follow-links] -o FILE.h FILE...

Writes the frames of an animation, in the order given, as one C header: NAME_frames[COUNT][...]
in the format and NAME_delays[COUNT], each frame's time in milliseconds; with --gif, also an
animated GIF that plays them in a loop, K pixels a dot, dots of the --key colour transparent.

  -o, --output FILE.h  the header to write
  --delay MS           every frame's time (default 100)
  --delays LIST        each frame's time, as 100,100,250,...
  --gif FILE.gif       the preview to write
  --scale K            pixels a dot in the GIF, 1 to 64 (default 4)
  --key COLOUR         the colour made transparent in the GIF
  --format FORMAT      as for export, and --target, --progmem, --source and --force as for font
)";

const char kDecodeHelp[]
    = R"(usage: vexa-glyph decode [-o DIR] [--png] [--format FORMAT --size 16|32 [--swap-bytes]
                         [--array NAME]] [--color #RRGGBB] [--background #RRGGBB]
                         [--follow-links] FILE...

Turns headers that vexa-glyph wrote (a glyph, a font, an icon set or frames, in any format and
target) back into dot files, reading the format and size from the header itself: a glyph's
header gives BASE.L32, a font's one file for each character (named by the set's name rule), an
icon set's its names, frames NAME-00, NAME-01, ... With --format and --size, reads a raw .bin
file (indexed: its palette from the .pal beside it) or the named (or first) initialised array of
integers of any C source. The codes, rgb888, grb888 and indexed formats give back the exact
colours; the others give each channel widened by repeating its top bits (a 5-bit r becomes
(r << 3) | (r >> 2)). A wrong number of values, or a value out of the format's range, is an
error that says which and where.

  -o, --output DIR     write into DIR instead of beside each file
  --png                also draw each glyph as a PNG, as "vexa-glyph png" does
  --format FORMAT      the format of a raw file or another program's array
  --size 16|32         its grid size
  --swap-bytes         16-bit values with their two bytes swapped
  --array NAME         the array to read; the first initialised one by default
  --color COLOUR       1-bit formats: the colour of a set dot (default #FFFFFF)
  --background COLOUR  1-bit formats: the colour of a clear dot (default #000000)
  --follow-links       write through a symbolic link at an output's name
)";

/// The names of the formats, the default first, wrapped as the help's option column wraps.
std::string formatNames()
{
    const std::string indent(23, ' ');
    std::string out, line;
    const auto &formats = PixelFormats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        std::string word = formats[i].name;
        if (i == 0)
            word += " (the default)";
        if (i + 1 < formats.size())
            word += ",";
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > 100) {
            out += line + "\n" + indent;
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

std::string exportHelp()
{
    std::string text = kExportHelpText;
    const std::string mark = "@FORMATS@";
    return text.replace(text.find(mark), mark.size(), formatNames());
}

/// #RRGGBB as 0xRRGGBB.
bool parseColour(const char *text, std::uint32_t &colour)
{
    if (std::strlen(text) != 7 || text[0] != '#')
        return false;
    for (const char *p = text + 1; *p; ++p)
        if (!std::isxdigit(static_cast<unsigned char>(*p)))
            return false;
    colour = std::uint32_t(std::strtoul(text + 1, nullptr, 16));
    return true;
}

bool parseNumber(const char *text, int low, int high, int &value)
{
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || n < low || n > high)
        return false;
    value = int(n);
    return true;
}

/// One option: its names, whether a value follows, and what it sets; an empty string from set
/// to go on, or the usage error to give.
struct Option {
    const char *name;
    const char *shortName;
    const char *shownAs; ///< in "X needs a value"
    bool takesValue;
    std::string (*set)(Options &, const char *value);
};

const std::vector<Option> &optionTable()
{
    static const std::vector<Option> table = {
        {"--output", "-o", "-o", true,
            [](Options &o, const char *v) -> std::string {
                o.outDir = o.outFile = v;
                return *v ? "" : "-o needs a name that is not empty";
            }},
        {"--follow-links", nullptr, "--follow-links", false,
            [](Options &o, const char *) -> std::string {
                o.followLinks = true;
                return "";
            }},
        {"--any-name", nullptr, "--any-name", false,
            [](Options &o, const char *) -> std::string {
                o.anyName = true;
                return "";
            }},
        {"--format", nullptr, "--format", true,
            [](Options &o, const char *v) -> std::string {
                o.format.format = FindPixelFormat(v);
                return o.format.format ? ""
                                       : std::string("unknown format \"") + v
                        + "\"; \"vexa-glyph formats\" lists them";
            }},
        {"--target", nullptr, "--target", true,
            [](Options &o, const char *v) -> std::string {
                o.format.target = FindLibraryTarget(v);
                return o.format.target ? ""
                                       : std::string("unknown target \"") + v
                        + "\"; \"vexa-glyph targets\" lists them";
            }},
        {"--key", nullptr, "--key", true,
            [](Options &o, const char *v) -> std::string {
                o.keyGiven = true;
                return parseColour(v, o.format.encode.key) ? ""
                                                           : "--key is a colour written #RRGGBB";
            }},
        {"--delay", nullptr, "--delay", true,
            [](Options &o, const char *v) -> std::string {
                int ms = 0;
                o.delays.assign(1, 0);
                o.delayGiven = true;
                if (!parseNumber(v, 10, 65535, ms))
                    return "--delay is a whole number of milliseconds from 10 to 65535";
                o.delays[0] = unsigned(ms);
                return "";
            }},
        {"--delays", nullptr, "--delays", true,
            [](Options &o, const char *v) -> std::string {
                o.delays.clear();
                o.delaysGiven = true;
                std::string list = v;
                for (std::size_t at = 0; at <= list.size();) {
                    const std::size_t comma = std::min(list.find(',', at), list.size());
                    int ms = 0;
                    if (!parseNumber(list.substr(at, comma - at).c_str(), 10, 65535, ms))
                        return "--delays is a list of milliseconds from 10 to 65535, as "
                               "100,100,250";
                    o.delays.push_back(unsigned(ms));
                    at = comma + 1;
                }
                return "";
            }},
        {"--gif", nullptr, "--gif", true,
            [](Options &o, const char *v) -> std::string {
                o.gif = v;
                return *v ? "" : "--gif needs a name that is not empty";
            }},
        {"--order", nullptr, "--order", true,
            [](Options &o, const char *v) -> std::string {
                const std::string order = v;
                o.format.encode.order.columns = order == "columns";
                o.orderGiven = true;
                return order == "rows" || order == "columns" ? "" : "--order is rows or columns";
            }},
        {"--serpentine", nullptr, "--serpentine", false,
            [](Options &o, const char *) -> std::string {
                o.format.encode.order.serpentine = o.orderGiven = true;
                return "";
            }},
        {"--start", nullptr, "--start", true,
            [](Options &o, const char *v) -> std::string {
                const std::string corner = v;
                DotOrder &order = o.format.encode.order;
                order.fromRight = corner == "top-right" || corner == "bottom-right";
                order.fromBottom = corner == "bottom-left" || corner == "bottom-right";
                o.orderGiven = true;
                return order.fromRight || order.fromBottom || corner == "top-left"
                    ? ""
                    : "--start is top-left, top-right, bottom-left or bottom-right";
            }},
        {"--gamma", nullptr, "--gamma", true,
            [](Options &o, const char *v) -> std::string {
                char *end = nullptr;
                o.format.gamma = std::strtod(v, &end);
                return *v && *end == '\0' && o.format.gamma >= 0.1 && o.format.gamma <= 10
                    ? ""
                    : "--gamma is a number from 0.1 to 10";
            }},
        {"--progmem", nullptr, "--progmem", false,
            [](Options &o, const char *) -> std::string {
                o.format.progmem = true;
                return "";
            }},
        {"--source", nullptr, "--source", false,
            [](Options &o, const char *) -> std::string {
                o.format.source = true;
                return "";
            }},
        {"--force", nullptr, "--force", false,
            [](Options &o, const char *) -> std::string {
                o.format.force = true;
                return "";
            }},
        {"--swap-bytes", nullptr, "--swap-bytes", false,
            [](Options &o, const char *) -> std::string {
                o.format.encode.swapBytes = true;
                return "";
            }},
        {"--background", nullptr, "--background", true,
            [](Options &o, const char *v) -> std::string {
                return parseColour(v, o.format.encode.background)
                    ? ""
                    : "--background is a colour written #RRGGBB";
            }},
        {"--attribute", nullptr, "--attribute", true,
            [](Options &o, const char *v) -> std::string {
                o.format.attribute = v;
                return o.format.attribute.find_first_of("\n\r") == std::string::npos
                    ? ""
                    : "--attribute is one line of text";
            }},
        {"--split", nullptr, "--split", false,
            [](Options &o, const char *) -> std::string {
                o.split = true;
                return "";
            }},
        {"--gap", nullptr, "--gap", true,
            [](Options &o, const char *v) -> std::string {
                return parseNumber(v, 0, 1000, o.layout.gap)
                    ? ""
                    : "--gap is a whole number from 0 to 1000";
            }},
        {"--margin", nullptr, "--margin", true,
            [](Options &o, const char *v) -> std::string {
                o.marginGiven = true;
                return parseNumber(v, 0, 1000, o.layout.margin)
                    ? ""
                    : "--margin is a whole number from 0 to 1000";
            }},
        {"--names", nullptr, "--names", true,
            [](Options &o, const char *v) -> std::string {
                o.layout.names = v;
                return "";
            }},
        {"--empty", nullptr, "--empty", false,
            [](Options &o, const char *) -> std::string {
                o.layout.keepEmpty = true;
                return "";
            }},
        {"--no-labels", nullptr, "--no-labels", false,
            [](Options &o, const char *) -> std::string {
                o.noLabels = true;
                return "";
            }},
        {"--proportional", nullptr, "--proportional", false,
            [](Options &o, const char *) -> std::string {
                o.format.font.proportional = true;
                return "";
            }},
        {"--spacing", nullptr, "--spacing", true,
            [](Options &o, const char *v) -> std::string {
                return parseNumber(v, 0, 32, o.format.font.spacing) ? "" : "--spacing is a whole number from 0 to 32";
            }},
        {"--space-width", nullptr, "--space-width", true,
            [](Options &o, const char *v) -> std::string {
                return parseNumber(v, 1, 32, o.format.font.spaceWidth) ? "" : "--space-width is a whole number from 1 to 32";
            }},
        {"--chars", nullptr, "--chars", true,
            [](Options &o, const char *v) -> std::string {
                std::string error;
                o.render.codes.clear();
                return ParseCharacterSet(v, o.render.codes, error) ? "" : "--chars: " + error;
            }},
        {"--pixel-size", nullptr, "--pixel-size", true,
            [](Options &o, const char *v) -> std::string {
                return parseNumber(v, 1, 256, o.render.pixelSize) ? ""
                                                                 : "--pixel-size is a whole number from 1 to 256";
            }},
        {"--threshold", nullptr, "--threshold", true,
            [](Options &o, const char *v) -> std::string {
                return parseNumber(v, 1, 255, o.render.threshold) ? ""
                                                                 : "--threshold is a whole number from 1 to 255";
            }},
        {"--clip", nullptr, "--clip", false,
            [](Options &o, const char *) -> std::string {
                o.render.clip = true;
                return "";
            }},
        {"--array", nullptr, "--array", true,
            [](Options &o, const char *v) -> std::string {
                o.decode.array = v;
                return "";
            }},
        {"--png", nullptr, "--png", false,
            [](Options &o, const char *) -> std::string {
                o.png = true;
                return "";
            }},
        {"--color", nullptr, "--color", true,
            [](Options &o, const char *v) -> std::string {
                return parseColour(v, o.decode.options.foreground)
                    ? ""
                    : "--color is a colour written #RRGGBB";
            }},
        {"--name", nullptr, "--name", true,
            [](Options &o, const char *v) -> std::string {
                o.name = o.format.name = v;
                return *v ? "" : "--name needs a name that is not empty";
            }},
        {"--columns", nullptr, "--columns", true,
            [](Options &o, const char *v) -> std::string {
                return parseNumber(v, 1, 1000, o.columns)
                    ? ""
                    : "--columns is a whole number from 1 to 1000";
            }},
        {"--text", nullptr, "--text", true,
            [](Options &o, const char *v) -> std::string {
                o.text = v;
                return "";
            }},
        {"--raw", nullptr, "--raw", false,
            [](Options &o, const char *) -> std::string {
                o.format.raw = true;
                return "";
            }},
        {"--size", nullptr, "--size", true,
            [](Options &o, const char *v) -> std::string {
                return parseNumber(v, 16, 32, o.size) && (o.size == 16 || o.size == 32)
                    ? ""
                    : "--size is 16 or 32";
            }},
        {"--scale", nullptr, "--scale", true,
            [](Options &o, const char *v) -> std::string {
                o.scaleGiven = true;
                return parseNumber(v, 1, 64, o.scale) ? ""
                                                      : "--scale is a whole number from 1 to 64";
            }},
        {"--strict", nullptr, "--strict", false,
            [](Options &o, const char *) -> std::string {
                o.strict = true;
                return "";
            }},
        {"--jobs", "-j", "--jobs", true,
            [](Options &o, const char *v) -> std::string {
                return parseNumber(v, 1, kMaxJobs, o.jobs)
                    ? ""
                    : "--jobs is a whole number from 1 to " + std::to_string(kMaxJobs);
            }},
    };
    return table;
}

/// What the format options ask of each other: a target chooses the format; the layout options
/// go with a format that has what they change.
int formatOptions(Options &options, bool oneArrayOnly)
{
    FormatChoice &f = options.format;
    if (f.target) {
        if (f.format)
            return usageError("--target chooses the format; give --target or --format, not both");
        if (f.encode.swapBytes)
            return usageError("--target sends the bytes as its library reads them; leave out "
                              "--swap-bytes");
        if (f.target->gfxFont && options.command != "font")
            return usageError("--target adafruit-gfxfont makes a font; give it to font");
        if (oneArrayOnly && (f.target->mask || f.target->lvgl != LvglLayout::None))
            return usageError(std::string("--target ") + f.target->name
                + " makes more than one array a glyph; a font takes a target of one");
        f.format = &f.target->pixelFormat();
    }
    // A font of the editor's codes takes them all; an export of them is the editor's own C array.
    if (!oneArrayOnly && f.codes() && (f.raw || f.encode.swapBytes || !f.attribute.empty()))
        return usageError(
            "--raw, --swap-bytes and --attribute go with a --format other than codes");
    if (!oneArrayOnly && f.codes() && (f.progmem || f.source))
        return usageError("--progmem and --source go with a --format other than codes");
    const PixelFormat &format = f.format ? *f.format : PixelFormats().front();
    if (options.orderGiven && !format.ordered())
        return usageError(std::string("--order, --serpentine and --start go with a format of "
                                      "whole values a dot, not ")
            + format.name);
    if (f.gamma > 0 && !format.coloured())
        return usageError(std::string("--gamma goes with a colour format, not ") + format.name);
    if (format.container == PixelFormat::Container::Xbm && (f.progmem || f.source))
        return usageError("--progmem and --source go with a C header, not an X bitmap");
    if (!f.name.empty() && options.files.size() > 1 && !oneArrayOnly)
        return usageError("--name names the export of one dot file; give one file");
    return 0;
}

int exportOptions(Options &options)
{
    return formatOptions(options, false);
}

int runTargets(Run &)
{
    for (const LibraryTarget &t : LibraryTargets())
        std::printf("%-22s %-10s %s\n", t.name, t.format, t.callFor("NAME", false).c_str());
    return 0;
}

int setNeedsItsOutput(Options &options)
{
    if (options.outFile.empty())
        return usageError(options.command + ": give the file to write with -o");
    return 0;
}

int importNeedsOnePictureAndItsOutput(Options &options)
{
    if (options.files.size() != 1)
        return usageError("import: give one picture");
    if (options.outFile.empty())
        return usageError(options.split ? "import: give the folder to write into with -o"
                                        : "import: give the dot file to write with -o");
    if (options.split != (options.size != 0))
        return usageError("import: --split goes with --size 16 or 32, the grid size of its cells");
    if (!options.split
        && (options.scaleGiven || options.layout.gap || options.marginGiven
            || !options.layout.names.empty() || options.layout.keepEmpty))
        return usageError("import: --scale, --gap, --margin, --names and --empty go with --split");
    options.layout.size = options.size;
    options.layout.scale = options.scale;
    if (!options.marginGiven)
        options.layout.margin = options.layout.gap;
    return 0;
}

/// The glyph set of the run's files, or false after saying why there is none.
bool loadSet(const Options &options, GlyphSet &glyphs, bool byName = false, bool inOrder = false,
    bool keepDots = true)
{
    std::vector<std::string> errors;
    if (loadGlyphSet(options.files, options.size, glyphs, errors, byName, inOrder, false, keepDots))
        return true;
    for (const std::string &e : errors)
        report(e);
    report(options.command + ": nothing was written");
    return false;
}

int reported(const Outcome &outcome)
{
    if (!outcome.warning.empty())
        report(outcome.warning, "warning: ");
    if (outcome.error.empty())
        return 0;
    report(outcome.error);
    return 1;
}

int fontOptions(Options &options);
std::string fontName(const Options &options);

Helper none(const Options &)
{
    return Helper::None;
}

Helper png(const Options &)
{
    return Helper::Png;
}

Helper image(const Options &)
{
    return Helper::Image;
}

/// import reads a PNG through libpng, any other picture through Qt.
Helper pngOrImage(const Options &options)
{
    const int fd = options.files.empty()
        ? -1
        : ::open(options.files[0].c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    std::string start(8, '\0');
    const bool isPng = fd >= 0 && ::read(fd, &start[0], 8) == 8 && IsPng(start);
    if (fd >= 0)
        ::close(fd);
    return isPng ? Helper::Png : Helper::Image;
}

Helper withPng(const Options &options)
{
    return options.png ? Helper::Png : Helper::None;
}

Helper whenGif(const Options &options)
{
    return options.gif.empty() ? Helper::None : Helper::Image;
}

[[maybe_unused]] std::optional<std::uint32_t> pictureKey(const Options &options)
{
    return options.keyGiven ? std::optional<std::uint32_t>(options.format.encode.key)
                            : std::nullopt;
}

int framesOptions(Options &options)
{
    if (options.delayGiven && options.delaysGiven)
        return usageError("frames: give --delay or --delays, not both");
    if (options.delaysGiven && options.delays.size() != options.files.size())
        return usageError("frames: --delays gives " + std::to_string(options.delays.size())
            + " times for " + std::to_string(options.files.size()) + " frames");
    if (options.gif.empty() && (options.scaleGiven || options.keyGiven))
        return usageError("frames: --scale and --key go with --gif");
    if (!options.delaysGiven)
        options.delays.assign(
            options.files.size(), options.delays.empty() ? 100u : options.delays[0]);
    if (!options.scaleGiven)
        options.scale = 4;
    return fontOptions(options);
}

int runIcons(Run &run)
{
    GlyphSet glyphs;
    if (!loadSet(run.options, glyphs, true, true))
        return 1;
    return reported(iconsOne(
        glyphs, run.options.outFile, fontName(run.options), run.options.format, run.rules));
}

int runFrames(Run &run)
{
    const Options &options = run.options;
    GlyphSet frames;
    std::vector<std::string> errors;
    // Frames are named as any files are, and stay in the order given.
    if (!loadGlyphSet(options.files, options.size, frames, errors, true, true, true)) {
        for (const std::string &e : errors)
            report(e);
        report("frames: nothing was written");
        return 1;
    }
    if (options.gif.empty())
        return reported(framesOne(
            frames, options.delays, options.outFile, fontName(options), options.format, run.rules));
    std::vector<std::string> outputs {options.gif};
    if (outputsRefused(options, outputs, run.rules, false, "the GIF to write as --gif FILE.gif"))
        return 1;
    const int status = reported(framesOne(
        frames, options.delays, options.outFile, fontName(options), options.format, run.rules));
#ifdef VEXA_GLYPH_IMAGES
    return status
        | reported(gifOne(
            frames, options.delays, options.gif, options.scale, pictureKey(options), run.rules));
#else
    return status;
#endif
}

int fontOptions(Options &options)
{
    const int status = setNeedsItsOutput(options);
    return status ? status : formatOptions(options, true);
}

int runFormats(Run &)
{
    for (const PixelFormat &f : PixelFormats())
        std::printf("%-11s %s\n", f.name, f.purpose);
    return 0;
}

int runCheck(Run &run)
{
    const Options &options = run.options;
    const bool sharedNames = arrayNamesClash(options, false);
    const int status = runBatch(options, [&](const std::string &f) {
        return checkOne(f, options.size, options.format, options.strict);
    });
    return sharedNames ? 1 : status;
}

/// The commands that write one output or more for each file, all checked before the first.
int runEachFile(Run &run,
    const std::function<std::vector<std::string>(const std::string &)> &outputsOf,
    const std::function<Outcome(const std::string &)> &work)
{
    const Options &options = run.options;
    if (outputsClash(options.files, outputsOf))
        return 1;
    std::vector<std::string> outputs;
    for (const std::string &f : options.files)
        for (std::string &output : outputsOf(f))
            outputs.push_back(std::move(output));
    if (outputsRefused(options, outputs, run.rules, false, nullptr))
        return 1;
    return runBatch(options, work);
}

int runExport(Run &run)
{
    const Options &options = run.options;
    const auto outputsOf = [&](const std::string &f) {
        return exportOutputsFor(f, options.size, options.outDir, options.format);
    };
    if (outputsClash(options.files, outputsOf))
        return 1;
    if (!options.format.codes() && arrayNamesClash(options, true))
        return 1;
    bool replaces = false;
    for (const std::string &f : options.files)
        for (const std::string &output : outputsOf(f)) {
            const std::string problem
                = replacesOtherHeader(f, options.size, options.format, output);
            if (!problem.empty()) {
                report(problem);
                replaces = true;
            }
        }
    if (replaces) {
        report("export: nothing was written");
        return 1;
    }
    return runEachFile(run, outputsOf, [&](const std::string &f) {
        return exportOne(f, options.size, options.outDir, options.format, run.rules);
    });
}

/// The name a font's arrays take: --name, or the header's file name without .h.
std::string fontName(const Options &options)
{
    if (!options.name.empty())
        return options.name;
    std::string name = fileNameOf(options.outFile);
    if (name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0)
        name.resize(name.size() - 2);
    return name;
}

int runBdf(Run &run)
{
    GlyphSet glyphs;
    if (!loadSet(run.options, glyphs))
        return 1;
    FontLayout layout = run.options.format.font;
    layout.background = run.options.format.encode.background;
    return reported(bdfOne(glyphs, run.options.outFile, fontName(run.options), layout, run.rules));
}

int runFont(Run &run)
{
    GlyphSet glyphs;
    if (!loadSet(run.options, glyphs))
        return 1;
    return reported(
        fontOne(glyphs, run.options.outFile, fontName(run.options), run.options.format, run.rules));
}

int decodeOptions(Options &options)
{
    if (options.format.format && options.size == 0)
        return usageError("decode: --format goes with --size 16 or 32, which a raw file or "
                          "another program's array does not tell");
    if (!options.format.format
        && (options.size || options.format.encode.swapBytes || !options.decode.array.empty()))
        return usageError("decode: --size, --swap-bytes and --array go with --format");
    options.decode.format = options.format.format;
    options.decode.size = options.size;
    options.decode.swapBytes = options.format.encode.swapBytes;
    options.decode.options.background = options.format.encode.background;
    return 0;
}

int runDecode(Run &run)
{
    const Options &options = run.options;
    // Everything read first, so that every output is checked before the first is written.
    std::vector<std::pair<std::string, DotGrid>> outputs;
    int status = 0;
    for (const std::string &file : options.files) {
        std::vector<DecodedGlyph> glyphs;
        std::string error;
        if (!DecodeFile(file, options.decode, glyphs, error)) {
            report(error);
            status = 1;
            continue;
        }
        const std::string folder = file.substr(0, file.rfind('/') + 1);
        for (DecodedGlyph &g : glyphs)
            outputs.emplace_back(inDir(folder + g.fileName, options.outDir), std::move(g.grid));
    }
    std::vector<std::string> paths;
    for (const auto &[path, grid] : outputs)
        paths.push_back(path);
    if (outputsCollide("decode", paths) || outputsRefused(options, paths, run.rules, true, nullptr))
        return 1;
    for (const auto &[path, grid] : outputs) {
        std::string dots, error;
        WriteDotFile(dots, grid);
        if (!writeOutput(path, dots, run.rules, error)) {
            report(error);
            status = 1;
        }
    }
#ifdef VEXA_GLYPH_PICTURES
    if (status == 0 && options.png)
        for (const std::string &path : paths)
            status |= reported(pngOne(path, 0, "", 1, std::nullopt, run.rules));
#endif
    return status;
}

int renderOptions(Options &options)
{
    if (options.files.size() != 1)
        return usageError("render: give one font");
    if (options.size == 0 || options.render.codes.empty())
        return usageError("render: give the grid size with --size and the characters with --chars");
    if (options.outDir.empty())
        return usageError("render: give the folder to write into with -o");
    options.render.font = options.files[0];
    options.render.size = options.size;
    options.render.colour = options.decode.options.foreground;
    options.render.background = options.format.encode.background;
    return 0;
}

#ifdef VEXA_GLYPH_PICTURES
int runPng(Run &run)
{
    const Options &options = run.options;
    return runEachFile(
        run,
        [&](const std::string &f) -> std::vector<std::string> {
            const auto kind = kindFor(f, options.size);
            if (!kind)
                return {};
            return {pngPathFor(f, *kind, options.outDir)};
        },
        [&](const std::string &f) {
            return pngOne(
                f, options.size, options.outDir, options.scale, pictureKey(options), run.rules);
        });
}

/// A command that writes a folder of glyphs checks its outputs where the folder is there; a
/// folder that is not there yet holds nothing in their way, and is made (one level, as mkdir
/// makes it) only once every check has passed, so that a refused run leaves nothing behind.
/// Whether the run may go on.
bool outputsTakenInto(const Options &options, const std::string &folder,
    const std::vector<std::string> &outputs, const WriteRules &rules)
{
    if (outputsCollide(options.command, outputs))
        return false;
    struct stat st = {};
    if (folder.empty() || ::stat(folder.c_str(), &st) == 0)
        return !outputsRefused(options, outputs, rules, true, nullptr);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        report(cannot("make the folder", folder, errno) + "; nothing was written");
        return false;
    }
    // Made now, or by someone else meanwhile: what is in it is checked as it is written.
    return true;
}

int runImport(Run &run)
{
    const Options &options = run.options;
    if (!options.split) {
        const auto kind = kindFor(options.outFile, 0);
        if (kind
            && outputsRefused(
                options, saveFilesFor(options.outFile, *kind), run.rules, true, nullptr))
            return 1;
        return reported(importOne(options.files[0], options.outFile, run.rules));
    }
    std::vector<SplitCell> glyphs;
    std::string error;
    if (!splitSheet(options.files[0], options.layout, glyphs, error)) {
        report(error);
        report("import: nothing was written");
        return 1;
    }
    const GlyphKind &kind = options.size == 16 ? kGlyph16 : kGlyph32;
    std::vector<std::string> outputs;
    for (SplitCell &cell : glyphs) {
        cell.name = inDir(cell.name + kind.DotExtension, options.outFile + "/");
        for (const std::string &output : saveFilesFor(cell.name, kind))
            outputs.push_back(output);
    }
    if (!outputsTakenInto(options, options.outFile, outputs, run.rules))
        return 1;
    int status = 0;
    DotGrid grid(kind.GridSize);
    for (const SplitCell &cell : glyphs) {
        ReadDotFile(reinterpret_cast<const unsigned char *>(cell.dots.data()), grid);
        Outcome outcome;
        saveGlyph(cell.name, kind, grid, run.rules, outcome);
        status |= reported(outcome);
    }
    return status;
}
#define WITH_PNG(run) run
#else
#define WITH_PNG(run) nullptr
#endif

#ifdef VEXA_GLYPH_IMAGES
int runSheet(Run &run)
{
    const Options &options = run.options;
    // A sheet of the whole set loads each row's dot files as it draws the row; a text sheet
    // keeps the glyphs it sets.
    GlyphSet glyphs;
    if (!loadSet(options, glyphs, true, false, options.text.has_value()))
        return 1;
    FontLayout proportional = options.format.font;
    proportional.background = options.format.encode.background;
    return reported(sheetOne(glyphs, options.outFile, options.scaleGiven ? options.scale : 4,
        options.columns, options.text, !options.noLabels, pictureKey(options),
        options.format.font.proportional ? &proportional : nullptr, run.rules));
}

int runRender(Run &run)
{
    const Options &options = run.options;
    std::vector<std::pair<std::uint32_t, DotGrid>> glyphs;
    std::vector<std::string> missing;
    std::string error;
    if (!renderFont(options.render, glyphs, missing, error)) {
        report(error);
        report("render: nothing was written");
        return 1;
    }
    for (const std::string &label : missing)
        report(quotedPath(options.render.font) + " has no glyph for " + label, "warning: ");
    if (glyphs.empty()) {
        report(quotedPath(options.render.font) + " has none of the characters asked for");
        report("render: nothing was written");
        return 1;
    }
    const GlyphKind &kind = options.size == 16 ? kGlyph16 : kGlyph32;
    std::vector<std::string> outputs;
    for (const auto &[code, grid] : glyphs)
        for (const std::string &output :
            saveFilesFor(inDir(FileNameOfCharacter(code) + kind.DotExtension, options.outDir + "/"), kind))
            outputs.push_back(output);
    if (!outputsTakenInto(options, options.outDir, outputs, run.rules))
        return 1;
    int status = 0;
    for (const auto &[code, grid] : glyphs) {
        Outcome outcome;
        saveGlyph(inDir(FileNameOfCharacter(code) + kind.DotExtension, options.outDir + "/"), kind,
            grid, run.rules, outcome);
        status |= reported(outcome);
    }
    return status;
}

#define WITH_QT(run) run
#else
#define WITH_QT(run) nullptr
#endif

} // namespace

const std::vector<Command> &Commands()
{
    using K = OutputKind;
    static const std::vector<Command> commands = {
        // name, help, options, -o, takes files, writes dot files, -o hint, picture, draws text,
        // its own checks, run
        {"export", exportHelp(),
            {"--output", "--follow-links", "--any-name", "--format", "--target", "--swap-bytes",
                "--background", "--key", "--order", "--serpentine", "--start", "--gamma",
                "--progmem", "--source", "--attribute", "--raw", "--name", "--force", "--size",
                "--jobs"},
            K::Folder, true, false, nullptr, none, false, exportOptions, runExport},
        {"check", kCheckHelp,
            {"--format", "--target", "--swap-bytes", "--background", "--key", "--order",
                "--serpentine", "--start", "--gamma", "--progmem", "--source", "--attribute",
                "--raw", "--name", "--size", "--strict", "--jobs"},
            K::None, true, false, nullptr, none, false, exportOptions, runCheck},
        {"formats", kFormatsHelp, {"--size"}, K::None, false, false, nullptr, none, false, nullptr,
            runFormats},
        {"targets", kTargetsHelp, {}, K::None, false, false, nullptr, none, false, nullptr,
            runTargets},
        {"font", kFontHelp,
            {"--output", "--follow-links", "--format", "--target", "--swap-bytes", "--background",
                "--gamma", "--progmem", "--source", "--attribute", "--name", "--force", "--size",
                "--proportional", "--spacing", "--space-width"},
            K::File, true, false, "the header to write as -o FILE.h", none, false, fontOptions,
            runFont},
        {"bdf", kBdfHelp,
            {"--output", "--follow-links", "--background", "--name", "--force", "--size", "--proportional",
                "--spacing", "--space-width"},
            K::File, true, false, "the font to write as -o FONT.bdf", none, false,
            setNeedsItsOutput, runBdf},
        {"icons", kIconsHelp,
            {"--output", "--follow-links", "--format", "--target", "--swap-bytes", "--background",
                "--gamma", "--progmem", "--source", "--attribute", "--name", "--force", "--size"},
            K::File, true, false, "the header to write as -o FILE.h", none, false, fontOptions,
            runIcons},
        {"frames", kFramesHelp,
            {"--output", "--follow-links", "--format", "--target", "--swap-bytes", "--background",
                "--gamma", "--progmem", "--source", "--attribute", "--name", "--force", "--size", "--delay",
                "--delays", "--gif", "--scale", "--key"},
            K::File, true, false, "the header to write as -o FILE.h", whenGif, false, framesOptions,
            runFrames},
        {"sheet", kSheetHelp,
            {"--output", "--follow-links", "--columns", "--text", "--size", "--scale",
                "--no-labels", "--key", "--proportional", "--spacing", "--space-width",
                "--background"},
            K::File, true, false, "the picture to write as -o FILE.png", image, true,
            setNeedsItsOutput, WITH_QT(runSheet)},
        {"png", kPngHelp, {"--output", "--follow-links", "--size", "--scale", "--jobs", "--key"},
            K::Folder, true, false, nullptr, png, false, nullptr, WITH_PNG(runPng)},
        {"decode", kDecodeHelp,
            {"--output", "--follow-links", "--png", "--format", "--size", "--swap-bytes", "--array",
                "--color", "--background"},
            K::Folder, true, true, nullptr, withPng, false, decodeOptions, runDecode},
        {"render", kRenderHelp,
            {"--output", "--follow-links", "--size", "--chars", "--pixel-size", "--color",
                "--background", "--threshold", "--clip"},
            K::Folder, true, true, nullptr, image, false, renderOptions, WITH_QT(runRender)},
        {"import", kImportHelp,
            {"--output", "--follow-links", "--split", "--size", "--scale", "--gap", "--margin",
                "--names", "--empty"},
            K::File, true, true, nullptr, pngOrImage, false, importNeedsOnePictureAndItsOutput,
            WITH_PNG(runImport)},
    };
    return commands;
}

const Command *FindCommand(const std::string &name)
{
    for (const Command &command : Commands())
        if (name == command.name)
            return &command;
    return nullptr;
}

const char *UsageText()
{
    return kUsage;
}

int ParseOptions(const Command &command, int argc, char **argv, Options &options)
{
    bool filesOnly = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (filesOnly || arg.empty() || arg[0] != '-' || arg == "-") {
            options.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            filesOnly = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            std::fputs(command.help.c_str(), stdout);
            return finishOutput(0);
        }
        const auto &table = optionTable();
        const auto option = std::find_if(table.begin(), table.end(),
            [&](const Option &o) { return arg == o.name || (o.shortName && arg == o.shortName); });
        const bool taken = option != table.end()
            && std::find_if(command.options.begin(), command.options.end(),
                   [&](const char *name) { return std::strcmp(name, option->name) == 0; })
                != command.options.end();
        if (!taken)
            return usageError("unknown option \"" + arg + "\" for " + options.command);
        const char *value = nullptr;
        if (option->takesValue) {
            if (i + 1 >= argc)
                return usageError(std::string(option->shownAs) + " needs a value");
            value = argv[++i];
        }
        const std::string problem = option->set(options, value);
        if (!problem.empty())
            return usageError(problem);
    }
    return -1;
}

} // namespace vexa::tool
