#pragma once
// The work of vexa-glyph's data commands, without Qt: what an export, a check and a font header
// write and where, and the loading of a glyph set, for the tool and for any program of the core.

#include "files/dot_file.h"
#include "files/names.h"
#include "files/replace_file.h"
#include "formats/font_metrics.h"
#include "formats/glyph_pack.h"
#include "formats/glyph_set.h"
#include "formats/pixel_formats.h"
#include "formats/targets.h"
#include "grid/dot_grid.h"
#include "grid/glyph_kind.h"

#include <optional>
#include <string>
#include <vector>

namespace vexa {

struct OutputForm;

/// How the commands treat the names they write and the names they read.
struct WriteRules {
    bool followLinks = false; ///< write through a symbolic link at an output's name
    bool anyName = false; ///< export array names that are not C identifiers as they are
    /// leave an output that already holds the bytes as it is, only its modification time
    /// renewed, so that Make sees it is up to date and nothing on the disk changes
    bool keepCurrent = false;
    FolderSync *folders = nullptr;
};

/// Replaces an output file by the rules; an output that is a symbolic link is refused unless
/// they follow links.
bool writeOutput(
    const std::string &path, const std::string &data, const WriteRules &rules, std::string &error);

/// writeOutput for content too large to hold: content writes it into the new file as it comes.
/// It is written whatever the file holds.
bool writeOutputWith(const std::string &path, const ContentWriter &content, const WriteRules &rules,
    std::string &error);

/// Whether writeOutput would take the path, without writing: false with the same message; found
/// (if given) says what is there.
bool checkOutput(const std::string &path, const WriteRules &rules, std::string &error,
    FoundFile *found = nullptr);

/// The format an export writes, and how.
struct FormatChoice {
    const PixelFormat *format = nullptr; ///< nullptr: the editor's codes
    const LibraryTarget *target = nullptr; ///< a library's layout, which chose the format
    EncodeOptions encode;
    double gamma = 0; ///< each channel through this gamma before encoding; 0 for none
    std::string attribute; ///< after each array's declarator in a header
    bool raw = false; ///< also the array's bytes as BASE.bin (and BASE.pal)
    bool progmem = false; ///< the arrays in program memory, read through pgm_read_* on an AVR
    bool source = false; ///< the arrays defined in BASE.c beside the header that declares them
    std::string name; ///< export: the name of the arrays and files instead of the dot file's
    bool force = false; ///< replace a header that another format or glyph wrote
    FontSpacing font; ///< font: proportional widths
    bool ranges = false; ///< adafruit-gfxfont: one GFXfont a run of consecutive characters
    Compression compress; ///< a set's form: plain, the smallest, or one code
    bool codes() const { return !format || format->codes; }
    /// Whether the arrays go to program memory: asked for, or what the target's library reads.
    bool inFlash() const { return progmem || (target && target->readsFlash); }
};

/// The glyph as a display shows what the format stores of it: gamma applied, encoded (quantised
/// and dithered as chosen) and decoded back, 1-bit formats' set dots white over the background,
/// alpha formats' levels of the colour over the background. False with error set when the
/// format cannot hold the glyph.
bool ShowAs(const FormatChoice &choice, DotGrid &grid, std::string &error);

/// The files an export of the dot file writes: its .C32/.C16 for codes, BASE.h (and BASE.bin,
/// BASE.pal) for a header format; none when the grid size is unknown.
std::vector<std::string> exportOutputsFor(const std::string &dotPath, int sizeOption,
    const std::string &outDir, const FormatChoice &choice);

/// Why writing an output would replace a header that another format, option or glyph wrote
/// there (its first line says which), or a header, C file or X bitmap that Vexa did not write,
/// which only --force allows; empty when it would not.
std::string replacesOtherHeader(const std::string &dotPath, int sizeOption,
    const FormatChoice &choice, const std::string &output);

/// Why writing a set's file (a header or C file; content: what would be written) would replace
/// what the user made or what a set of another form, target or options wrote (its first line
/// says which, its count of glyphs aside), which only --force allows; empty when it would not.
std::string replacesOtherSet(const std::string &path, const std::string &content);

/// The array name an export of the dot file declares: byte for byte for codes, made a C
/// identifier for a header format; empty when the grid size is unknown.
std::string arrayNameFor(const std::string &dotPath, int sizeOption, const FormatChoice &choice);

/// What one file's work came to: an error (the file failed), a warning, or neither.
struct Outcome {
    std::string error;
    std::string warning;
    std::string note; ///< what the choices came to, for the report
};

/// The whole of a regular file, or an error naming it; at most limit bytes are read (one more
/// tells a larger file), and no more memory is set aside than the file holds.
bool readRegularFile(
    const std::string &path, std::size_t limit, std::string &bytes, std::string &error);

/// Loads the dot file and runs work on its glyph; the outcome holds why, when it cannot be
/// loaded.
template <typename Work> Outcome withGlyph(const std::string &dotPath, int sizeOption, Work work)
{
    Outcome outcome;
    const auto kind = kindFor(dotPath, sizeOption);
    if (!kind) {
        outcome.error
            = dotPath + ": the grid size is not in the name (.L32 or .L16); give --size 16 or 32";
        return outcome;
    }
    DotGrid grid(kind->GridSize);
    if (LoadDotFile(dotPath, grid, outcome.error))
        work(*kind, grid, outcome);
    return outcome;
}

/// The glyphs of a set, one a character, in ascending code order.
struct GlyphSet {
    int gridSize = 0;
    std::vector<std::uint32_t> codes; ///< kNoCharacter for a glyph named by purpose
    std::vector<DotGrid> grids; ///< empty when the set was loaded without its dots
    std::vector<std::string> files; ///< the dot files, in the set's order
    std::vector<std::string> labels; ///< the character as a label shows it, or the file's name
    std::vector<std::string> names; ///< the files' names without their extension
    /// The font's metrics, from the font.metrics file in the folder of the set's first glyph;
    /// none without one.
    std::optional<FontMetrics> metrics;
};

/// The code of a glyph of a set whose name is no character ("heart").
inline constexpr std::uint32_t kNoCharacter = 0xFFFFFFFF;

/// How a set is loaded, beyond its files.
struct SetLoading {
    bool byName = false; ///< glyphs named by purpose follow the characters, in the order given
    bool inOrder = false; ///< every glyph stays in the order given
    bool repeats = false; ///< a file may come more than once (a frame shown twice)
    /// false: every file is loaded and checked but its dots are not kept (a sheet loads each
    /// row of glyphs again as it draws it)
    bool keepDots = true;
    /// false: a set that is no font (icons, frames) takes no font.metrics, whatever its folder
    /// holds
    bool metrics = true;
};

/// Loads the dot files of a set, and the font.metrics beside the first of them if there is one;
/// false with every reason it cannot be one (a name that tells no character, unless byName, two
/// files of one character or name, two grid sizes, a file that does not load, metrics that do
/// not read). Characters come in ascending code order, unless how says otherwise.
bool loadGlyphSet(const std::vector<std::string> &files, int sizeOption, GlyphSet &set,
    std::vector<std::string> &errors, const SetLoading &how = {});

/// The two files the editor's Save writes for a dot file: the dot file and its C array.
std::vector<std::string> saveFilesFor(const std::string &dotPath, const GlyphKind &kind);
/// Writes them, byte for byte as the editor's Save does; the outcome holds why not.
void saveGlyph(const std::string &dotPath, const GlyphKind &kind, const DotGrid &grid,
    const WriteRules &rules, Outcome &outcome);

/// Where a set goes and what its arrays are called.
struct SetOutput {
    std::string path; ///< -o: the set's file (a smooth font's .vlw and .h are named from it)
    std::string name; ///< the arrays' name, made a C identifier
    std::vector<unsigned> delays; ///< frames: milliseconds each
};

/// The i-th glyph of a set as a font takes it: its code, the dots given, and where the set's
/// metrics name it, its advance and its pen.
CodedGlyph CodedGlyphOf(const GlyphSet &set, std::size_t i, const DotGrid &grid);

/// A line of text in a set's glyphs, laid out as the device lays it out: each character's glyph
/// (its index in the set, or -1 for one the set lacks, which takes a cell), where its pen
/// stands, and where the glyph lies from it; width is where the pen ends. layout gives the
/// rule for a set without metrics (proportional: lit boxes and the spacing; else cells).
struct TextPlace {
    long glyph = -1;
    std::int64_t pen = 0;
    GlyphPlace place;
};
std::vector<TextPlace> LayOutText(const GlyphSet &set, const std::vector<std::uint32_t> &codes,
    const FontSpacing &layout, std::int64_t &width);
/// The line laid out, a dot a value (0xRRGGBB), row by row, width (at least 1) by the set's grid
/// size: by cells, each glyph's whole cell; by boxes (metrics or proportional), only each
/// glyph's lit dots where they lie from its pen, over the background, so that no glyph covers
/// its neighbour (a kerned pair's boxes overlap), what falls outside the line cut. A character
/// the set lacks is left empty.
std::vector<std::uint32_t> TextLineDots(const GlyphSet &set, const std::vector<TextPlace> &places,
    std::int64_t width, const FontSpacing &layout);

/// The form a set of that kind (a font's Glyphs, Icons, Frames) takes in the format and target.
const OutputForm &setFormOf(const FormatChoice &choice, HeaderKind kind);
/// The files a set's output writes in the form: the header and its .c with --source; a smooth
/// font's .vlw and .h.
std::vector<std::string> setOutputsFor(
    const OutputForm &form, const std::string &path, const FormatChoice &choice);
/// The set in the form (a font header, GFX, LVGL or smooth font, BDF, icon set or frames),
/// written to its files after each is checked against what is there.
Outcome writeSetAs(const OutputForm &form, const GlyphSet &set, const SetOutput &output,
    const FormatChoice &choice, const WriteRules &rules);

/// The export of one dot file (codes: its C array; any other format: its header and with --raw its
/// bytes), written beside it or in outDir.
Outcome exportGlyph(const std::string &dotPath, int sizeOption, const std::string &outDir,
    const FormatChoice &choice, const WriteRules &rules);
/// Whether the export beside a dot file is there and is what exportGlyph would write; for codes,
/// also whether its array name is usable, and (a warning, or with strict a failure) which dots
/// the C array writes as 0.
Outcome checkGlyph(
    const std::string &dotPath, int sizeOption, const FormatChoice &choice, bool strict);
} // namespace vexa
