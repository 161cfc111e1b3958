// vexa-glyph import: a picture, or a sheet of them, into dot files.
#include "command.h"
#include "program.h"

#include "files/file_errors.h"
#include "formats/c_source.h"
#include "formats/font_metrics.h"
#include "outputs/font_import.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vexa::tool {

namespace {

// Turns one input into dot files by one of three routes, which run picks from the input's name and
// --split. A font, told by its extension, goes through importFont. A sheet goes through
// pictures.splitSheet, and a single picture through pictures.import. The options land partly in
// the shared invocation and partly in importing, and validate then refuses mixes that make no
// sense and works out the sheet's layout, so run depends on validate having passed. The font and
// sheet routes both end in saveGlyphsInto, with one name for each glyph and a function that fills
// the grid of a given index.
const char kSummary[] = "turn a 32x32 or 16x16 picture into a dot file";

// The ranges and defaults told here are kept in the code below: 1 to 64 for --scale in options,
// its default of 1 and the margin's fallback to the gap in validate, and the white of set dots in
// both font functions. Change them together.
const char kHelp[]
    = R"(usage: vexa-glyph import [--quantize codes [--dither HOW]] [--follow-links] IMAGE
                         -o FILE.L32|FILE.L16
       vexa-glyph import --split --size 16|32 [--scale K] [--gap G] [--margin M]
                         [--names STRING] [--empty] [--quantize codes [--dither HOW]]
                         [--follow-links] IMAGE -o DIR
       vexa-glyph import [--size 16|32] [--name NAME] [--clip] [--color #RRGGBB]
                         [--background #RRGGBB] [--follow-links]
                         FONT.h|FONT.bin|FONT.vlw|FONT.bdf|FONT.pcf
                         -o DIR

Reads a 32x32 or 16x16 picture (PNG, BMP, GIF, ... whatever Qt reads) into a dot file, one dot
per pixel, colours as they are, and writes its C array beside it, as the editor's Save does;
alpha plays no part. The extension of FILE sets the grid size. A picture cut short is refused.

With --split, reads a sheet of cells (rows and columns of N x N dots, K pixels a dot, G pixels
between cells and M around them, as "vexa-glyph sheet --no-labels" draws them) into one glyph a
cell, in reading order: named by the characters of --names, one a cell, by the set's name rule,
or numbered IMAGE-00, IMAGE-01, ... A cell all of one colour is left out unless --empty.

A C or C++ source (.h, .c, .hpp, .cpp, .cc, .ino) is read as a font: the LVGL lv_font_t it
defines (as lv_font_conv writes it, any bpp, compressed or not, with its kerning), a u8g2 font
(a string in u8g2's font format in U8G2_FONT_SECTION), the Adafruit GFX GFXfont, whatever wrote
it, or the bytes of an LVGL binary font or a TFT_eSPI smooth font (and a .bin or .vlw file
itself); a BDF or PCF font (gzipped too)
is drawn dot for dot as render draws it, every character it maps; each glyph into a dot file of DIR at its place in the cell by its x
and y offsets (the pen where no glyph reaches left of it, the baseline where the tallest glyph
touches the top), with font.metrics beside them: the line height, the baseline, the pen and each
glyph's advance, which font, bdf and sheet --text lay the set out by. The cell is the smallest
that holds the font, or --size; a font larger than it is refused, naming what needs the room,
unless --clip cuts it.

  -o, --output FILE    the dot file to write (with --split or a font, the folder)
  --split              a sheet of glyphs
  --size 16|32         with --split, the grid size
  --scale K            pixels a dot, 1 (the default) to 64
  --gap G              pixels between cells (default 0)
  --margin M           pixels around the cells (default: the gap)
  --names STRING       the cells' characters
  --empty              keep cells of one colour
  --quantize codes     each dot the nearest of the sixteen colours the C array codes
  --dither HOW         with --quantize: none (the default), ordered or floyd-steinberg
  --name NAME          of a file that defines several fonts, the one to read
  --clip               a font: cut what does not fit the cell
  --color COLOUR       a font: the colour of its set dots (default #FFFFFF)
  --background COLOUR  a font: the colour of the rest (default #000000)
  --follow-links       write through a symbolic link at an output's name
)";

// What the command line gave beyond the shared Invocation. The optional members keep "not given"
// apart from a value equal to the default, so that validate can refuse even --scale 1 without
// --split, and can let --margin 0 stand beside a wider gap.
struct {
    bool split = false;
    std::optional<int> scale;
    std::optional<int> margin;
    SheetGeometry layout;
    std::optional<Dither> toCodes;
    std::string fontName;
    bool clip = false;
    std::optional<std::uint32_t> color;
} importing;

/// Whether the input is a BDF or PCF font, which import reads through FreeType, as render does.
bool isBitmapFont(const std::string &path)
{
    // Whole endings are compared rather than the text after the last dot, since "a.pcf.gz" would
    // give only ".gz". The name must be longer than the ending, which keeps the subtraction from
    // wrapping and leaves a file called just ".bdf" out. Case counts: "A.BDF" does not match.
    for (const char *font : {".bdf", ".pcf", ".pcf.gz", ".bdf.gz"})
        if (path.size() > std::strlen(font)
            && path.compare(path.size() - std::strlen(font), std::strlen(font), font) == 0)
            return true;
    return false;
}

/// Whether the input is a C or C++ source, which import reads as a font.
bool isFontSource(const std::string &path)
{
    // Bitmap fonts count as font sources too, so a caller that treats the two differently has to
    // ask isBitmapFont first, as helper and importFont do.
    if (isBitmapFont(path))
        return true;
    // The last dot of the whole path is taken, folders included. For "fonts.h/picture" the
    // extension comes out as ".h/picture", which equals none of the list, so a dot in a folder's
    // name does not make a font of the file.
    const std::size_t dot = path.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : path.substr(dot);
    for (const char *source : {".h", ".c", ".hpp", ".cpp", ".cc", ".hh", ".ino", ".vlw", ".bin"})
        if (extension == source)
            return true;
    return false;
}

OptionList options(Invocation &line)
{
    // --output, --size, --dither and --background are stored in the invocation, the rest in
    // importing. Only two of the shared format options are let through; the others have no meaning
    // for an import.
    return Joined({OutputOptions(line), SizeOption(line),
        {Flag("--split", importing.split), WholeNumber("--scale", 1, 64, importing.scale),
            WholeNumber("--gap", 0, 1000, importing.layout.gap),
            WholeNumber("--margin", 0, 1000, importing.margin),
            Text("--names", importing.layout.names), Flag("--empty", importing.layout.keepEmpty),
            Text("--name", importing.fontName, true), Flag("--clip", importing.clip),
            Color("--color", importing.color),
            Valued("--quantize",
                [](const char *v) {
                    // The handler's result is its error text, and an empty string accepts the
                    // value.
                    if (std::string(v) != "codes")
                        return std::string("--quantize takes codes, the sixteen coded colours");
                    // This only marks that quantizing was asked for. The dither may come later on
                    // the command line, so validate puts the real one in once all options are
                    // read.
                    importing.toCodes = Dither::None;
                    return std::string();
                })},
        Only(FormatOptions(line), {"--dither", "--background"})});
}

// Returns 0 to go on, or what usageError returns. The order matters: a font leaves early, so the
// rules after that branch, and the layout set at the end, concern pictures alone.
int validate(Invocation &line)
{
    if (line.files.size() != 1)
        return usageError("import: give one picture");
    if (isFontSource(line.files.front())) {
        if (line.output.empty())
            return usageError("import: give the folder to write the font's glyphs into with -o");
        if (importing.split || importing.toCodes)
            return usageError("import: --split and --quantize go with pictures, not a font");
        return 0;
    }
    // From here on the input is a picture, so an option that only the font readers use is an error
    // rather than silently ignored.
    if (!importing.fontName.empty() || importing.clip || importing.color)
        return usageError("import: --name, --clip and --color go with a font (FONT.h)");
    if (line.output.empty())
        return usageError(importing.split ? "import: give the folder to write into with -o"
                                          : "import: give the dot file to write with -o");
    // Both must be given or neither. A sheet needs --size to know its cells, while a single
    // picture takes its grid from the extension of the output file, so --size alone is refused as
    // well.
    if (importing.split != (line.size != 0))
        return usageError("import: --split goes with --size 16 or 32, the grid size of its cells");
    if (!importing.split
        && (importing.scale || importing.layout.gap || importing.margin
            || !importing.layout.names.empty() || importing.layout.keepEmpty))
        return usageError("import: --scale, --gap, --margin, --names and --empty go with --split");
    // The dither sits in the shared format options whether or not --quantize was given, so it is
    // checked against toCodes before it replaces the None stored there.
    const Dither dither = line.format.encode.quantizing.dither;
    if (dither != Dither::None && !importing.toCodes)
        return usageError("import: --dither goes with --quantize codes");
    if (importing.toCodes)
        importing.toCodes = dither;
    // splitSheet reads its geometry from layout alone, so the optional values are settled here.
    // With --gap 2 and no --margin, the margin becomes 2; with --gap 2 --margin 0 it stays 0.
    importing.layout.size = line.size;
    importing.layout.scale = importing.scale.value_or(1);
    importing.layout.margin = importing.margin.value_or(importing.layout.gap);
    return 0;
}

/// A PNG is read through libpng, any other picture through Qt.
Helper helper(const Invocation &line)
{
    // This test must precede the next, which is true of bitmap fonts too and would leave them
    // without the helper that draws through FreeType.
    if (isBitmapFont(line.files.front()))
        return Helper::Image;
    // The other font forms are parsed by readFont from bytes already in memory, so no picture
    // library is needed.
    if (isFontSource(line.files.front()))
        return Helper::None;
    // The file's first bytes decide, not its name. O_NONBLOCK keeps the open from waiting on a
    // named pipe that has no writer. A file that cannot be opened, or is shorter than 8 bytes,
    // falls to the Image helper, and any error is left to the import itself.
    const int fd = ::open(line.files.front().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    std::string start(8, '\0');
    const bool png = fd >= 0 && ::read(fd, &start[0], 8) == 8 && IsPng(start);
    if (fd >= 0)
        ::close(fd);
    return png ? Helper::Png : Helper::Image;
}

/// Whether bytes begin as LVGL's binary font does: the head table's length and label.
bool isLvglBin(const std::string &bytes)
{
    // The label follows a four-byte length, hence offset 4. The size is tested first because
    // compare throws when its start lies past the end of the string.
    return bytes.size() >= 8 && bytes.compare(4, 4, "head") == 0;
}

/// The font of a file: a .vlw file's bytes, LVGL's binary font, or by what a C source defines:
/// an lv_font_t, a u8g2 font, a GFXfont, else the bytes of a binary LVGL font or a .vlw file in
/// its first array (fonts kept in flash).
bool readFont(const std::string &path, const std::string &text, const FontImportOptions &options,
    ImportedFont &font, std::string &error)
{
    // The content is tested before any name, so a file with this label is read as LVGL's binary
    // font even if it is called .vlw.
    if (isLvglBin(text))
        return ReadLvglBinFont(text, options, font, error);
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".vlw") == 0)
        return ReadVlwFont(text, options, font, error);
    // These are plain searches of the text, so a mention anywhere picks the reader, and the first
    // match is final: if that reader fails, its error is returned and no other form is tried. A
    // source that holds both lv_font_t and GFXfont is therefore read as LVGL.
    if (text.find("lv_font_t") != std::string::npos)
        return ReadLvglFont(text, options, font, error);
    if (text.find("U8G2_FONT_SECTION") != std::string::npos)
        return ReadU8g2Font(text, options, font, error);
    if (text.find("GFXfont") != std::string::npos)
        return ReadGfxFont(text, options, font, error);
    std::vector<CArray> arrays;
    if (ReadCArrays(text, arrays, error) && !arrays.empty()) {
        // Each value of the array becomes one byte, which rebuilds the binary file that the array
        // was made from. Later arrays of the source are not looked at.
        const std::string bytes(arrays.front().values.begin(), arrays.front().values.end());
        if (isLvglBin(bytes))
            return ReadLvglBinFont(bytes, options, font, error);
        // The smooth font has no label to test here, so reading it is the test. A failure falls
        // through to the general message.
        if (ReadVlwFont(bytes, options, font, error))
            return true;
    }
    // Overwrites what ReadCArrays or ReadVlwFont reported, since neither would tell the user which
    // forms are accepted.
    error = "it holds no font of the forms import reads: an LVGL lv_font_t, a u8g2 font "
            "(U8G2_FONT_SECTION), an Adafruit GFX GFXfont, or the bytes of an LVGL binary font "
            "or a smooth font";
    return false;
}

/// A BDF or PCF font's every character into the folder, drawn dot for dot as render draws it,
/// with the font's metrics; in the smallest cell that takes it, or --size.
int importBitmapFont(Invocation &line)
{
    // The codes are left empty on purpose: renderFont takes that as every character the font maps,
    // in code order.
    RenderRequest request;
    request.font = line.files[0];
    request.color = importing.color.value_or(0xFFFFFF);
    request.background = line.format.encode.background;
    request.clip = importing.clip;
    RenderedFont font;
    std::string error;
    bool drawn = false;
    // The smaller cell is tried first, and --size leaves just one pass. A font whose only strike
    // is 20 rows high has none that fits 16 rows, so the first pass fails and the second draws it
    // in cells of 32. If both fail, the error of the last pass is reported.
    for (int size : {16, 32}) {
        if (line.size && size != line.size)
            continue;
        request.size = size;
        // renderFont appends to the font it is given and may fail after some glyphs are done, so
        // what a failed pass left must go before the next.
        font = RenderedFont();
        error.clear();
        if ((drawn = ThisProgram().pictures.renderFont(request, font, error)))
            break;
    }
    // A font can be drawn without error and still hold no glyph. In that case error is empty, so
    // the message is made here.
    if (!drawn || font.glyphs.empty()) {
        report(drawn ? quotedPath(request.font) + " maps no character" : error);
        report("import: nothing was written");
        return 1;
    }
    if (!font.warning.empty())
        report(font.warning, "warning: ");
    std::vector<std::string> names;
    for (const auto &[code, grid] : font.glyphs)
        names.push_back(FileNameOfCharacter(code));
    // request.size still holds the size that succeeded, because the loop stops there; line.size
    // would be 0 when --size was not given. The names and font.glyphs run in the same order, so
    // index i means the same glyph in both.
    return saveGlyphsInto(line, line.output, *kindFor("", request.size), names,
        [&](std::size_t i, DotGrid &grid) { grid.Dots = font.glyphs[i].second.Dots; },
        {{kFontMetricsFile, FontMetricsText(font.metrics)}});
}

/// A font's glyphs into the folder, with its metrics.
int importFont(Invocation &line)
{
    if (isBitmapFont(line.files[0]))
        return importBitmapFont(line);
    std::string text, error;
    FontImportOptions options;
    options.size = line.size;
    options.name = importing.fontName;
    options.clip = importing.clip;
    ImportedFont font;
    // At most 64 MiB is read (64 shifted left by 20 is 67108864 bytes). readFont runs only when
    // the read succeeded, and whichever fails leaves its reason in error.
    if (!readRegularFile(line.files[0], std::size_t(64) << 20, text, error)
        || !readFont(line.files[0], text, options, font, error)) {
        // Some errors already begin with the quoted path and others do not. Searching backwards
        // from position 0 matches only at the start, so the path is put in front just where it is
        // missing.
        report(error.rfind(quotedPath(line.files[0]), 0) == 0
                ? error
                : quotedPath(line.files[0]) + ": " + error);
        report("import: nothing was written");
        return 1;
    }
    std::vector<std::string> names;
    for (const ImportedFont::Glyph &g : font.glyphs)
        names.push_back(FileNameOfCharacter(g.code));
    const std::uint32_t on = importing.color.value_or(0xFFFFFF),
                        off = line.format.encode.background;
    // The kind comes from the grid size the reader settled on, not from line.size, which is 0
    // unless --size was given.
    return saveGlyphsInto(line, line.output, *kindFor("", font.gridSize), names,
        [&](std::size_t i, DotGrid &grid) { font.Draw(i, grid, on, off); },
        {{kFontMetricsFile, FontMetricsText(font.metrics)}});
}

int run(Invocation &line)
{
    if (isFontSource(line.files[0]))
        return importFont(line);
    const Pictures &pictures = ThisProgram().pictures;
    if (!importing.split) {
        // The size is given as 0, so the output's name has to tell the kind. When it does, the
        // outputs are checked before the picture is read; when it does not, the check is skipped
        // and the import deals with the name.
        const auto kind = kindFor(line.output, 0);
        if (kind && refusesAnOutput(line, saveFilesFor(line.output, *kind), true, nullptr))
            return 1;
        return reported(pictures.import(line.files[0], line.output, importing.toCodes, line.rules));
    }
    std::vector<SheetGlyph> glyphs;
    std::string error;
    // Nothing has been written when this fails, as the message says: the whole sheet is cut into
    // cells in memory first.
    if (!pictures.splitSheet(line.files[0], importing.layout, glyphs, error)) {
        report(error);
        report("import: nothing was written");
        return 1;
    }
    std::vector<std::string> names;
    for (const SheetGlyph &cell : glyphs)
        names.push_back(cell.name);
    return saveGlyphsInto(
        line, line.output, *kindFor("", line.size), names, [&](std::size_t i, DotGrid &grid) {
            // A cell's dots are held as the bytes of a dot file, so the dot file reader fills the
            // grid. Quantizing has to follow, since it works on the grid's colours in place.
            ReadDotFile(reinterpret_cast<const unsigned char *>(glyphs[i].dots.data()), grid);
            if (importing.toCodes)
                QuantizeToCodes(grid, *importing.toCodes);
        });
}

} // namespace

// The command is built on the first call and lives until the program ends, so the reference may be
// kept.
const Command &ImportCommand()
{
    static const Command command = Command("import", kSummary, kHelp, run)
                                       .WritesDotFiles(OutputKind::File)
                                       .Takes(options, validate)
                                       .RunIn(helper);
    return command;
}

} // namespace vexa::tool
