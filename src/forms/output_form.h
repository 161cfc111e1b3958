#pragma once
// The output forms: what vexa-glyph writes a glyph or a set as (its own glyph and font headers,
// an X bitmap, an LVGL image or font, a TFT_eSPI smooth font, a GFX font, a BDF font, an icon set,
// the frames of an animation). Each form is one file of this folder, a row of OutputForms(): its
// name, the files it writes, the words its header's first line says it by, its writer and its
// reader. A target of the library table names the form it writes.

#include "files/names.h"
#include "formats/c_header.h"
#include "formats/decode.h"
#include "formats/glyph_pack.h"
#include "formats/glyph_set.h"
#include "formats/header_line.h"
#include "formats/pixel_formats.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vexa {

/// What a form is written from: the header's description, and either one glyph's data (encoded
/// by the caller in the chosen format) or a set's glyphs.
struct FormWriting {
    HeaderInfo info;
    EncodeOptions encode;
    bool source = false; ///< the arrays defined in a C file beside the header
    bool raw = false; ///< a glyph's bytes as BASE.bin (and BASE.pal) too
    // One glyph.
    const GlyphData *data = nullptr;
    const GlyphData *mask = nullptr; ///< the 1-bit mask a library draws it through
    // A set.
    std::vector<CodedGlyph> glyphs; ///< a font's, in ascending code order
    std::vector<std::string> files; ///< the glyphs' dot files, for messages
    std::vector<std::string> names; ///< an icon set's names, in its order
    std::vector<unsigned> delays; ///< frames' milliseconds
    FontSpacing layout;
    bool ranges = false; ///< a GFX font: one GFXfont a run of consecutive characters
    Compression compress;
};

/// What a form makes: the contents of its files, in the order of its files(); a warning, if any;
/// what its choices came to (what compression saved), for the report.
struct FormWritten {
    std::vector<std::string> contents;
    std::string warning;
    std::string note;
};

/// What a reader is given: the header's text (with the C file beside it appended, for a header
/// that only declares its arrays), its first line read, its macros, and the colours asked for.
struct FormReading {
    const std::string &text;
    const std::string &path;
    const HeaderLine &line;
    const std::vector<std::pair<std::string, std::uint64_t>> &defines;
    const DecodeOptions &options;
    std::string *delays; ///< frames: their delays as "frames --delays" takes them, if wanted
};

/// Takes each glyph a reader reads, with the name (and extension) of the dot file it goes into.
using NamedGlyphSink
    = std::function<bool(const std::string &fileName, const DotGrid &grid, std::string &error)>;

/// What decides the files a form writes beside its first.
struct FormFileOptions {
    bool source = false; ///< the C file that defines what the header declares
    bool raw = false; ///< a glyph's bytes (BASE.bin), and its palette (BASE.pal) ...
    bool palette = false; ///< ... where the format has one
};

struct OutputForm {
    const char *name; ///< as targets name it: "font-header", "lvgl-font" ...
    const char *title; ///< for messages: "a GFXfont"; empty: the pixel format's name
    bool set; ///< written for a set of glyphs (font, icons, frames, bdf), else for one glyph
    HeaderKind kind; ///< the first line's noun and the include guard's
    /// The words after "as " on its first line ("an LVGL font"); empty for Vexa's own headers.
    const char *as;
    /// The files it writes: a glyph's from its base (the path without an extension), a set's
    /// from -o's path.
    std::vector<std::string> (*files)(const std::string &output, const FormFileOptions &options);
    /// The index in files() whose name without its extension names the arrays when no --name
    /// is given; -1: the set's name rule.
    int namedBy;
    /// Whether it is a C header that --progmem, --source and --attribute apply to.
    bool cHeader;
    /// False with error set (after "FILE: ") when the glyphs do not go into the form.
    bool (*write)(const FormWriting &in, FormWritten &out, std::string &error);
    /// The glyphs of a file of the form back; nullptr for a form that decode does not read.
    bool (*read)(const FormReading &in, const NamedGlyphSink &each, std::string &error);
    /// For a form whose files have no first line: whether a file's bytes are laid out as the
    /// form lays them out, and so one it wrote. nullptr: the first line tells.
    bool (*ownFile)(const std::string &bytes) = nullptr;
    /// A form whose own file says nothing of what made it (a .vlw, an X bitmap): its extension,
    /// and its reader, which decode takes for a file of that name; sizeOption is --size, or 0.
    const char *extension = nullptr;
    bool (*readFile)(const std::string &path, const std::string &bytes, int sizeOption,
        const DecodeOptions &options, const NamedGlyphSink &each, std::string &error)
        = nullptr;
    /// The codes --compress METHOD may name for it, by a space; empty: it takes no --compress.
    const char *compressions = "";
};

/// The forms, each defined in its own file.
extern const OutputForm kGlyphHeaderForm, kXbmForm, kLvglImageForm, kFontHeaderForm, kGfxFontForm,
    kLvglFontForm, kSmoothFontForm, kU8g2FontForm, kBdfFontForm, kIconSetForm, kFramesForm;

/// A glyph of a u8g2 font as its record gives it: its box, its offsets (the box's left from the
/// pen, its bottom over the baseline) and its advance.
struct U8g2Glyph {
    std::uint32_t code = 0;
    int width = 0, height = 0, x = 0, y = 0, advance = 0;
};
/// Takes each glyph of a u8g2 font with its box's dots row after row, 1 for a set one.
using U8g2GlyphSink
    = std::function<bool(const U8g2Glyph &glyph, const std::vector<int> &lit, std::string &error)>;
/// Every glyph of a font in u8g2's format, whoever wrote it; false with error set for a record
/// or a code that runs past the bytes.
bool ReadU8g2Glyphs(const std::string &font, const U8g2GlyphSink &each, std::string &error);
/// The bytes of the u8g2 font of a C source (the one named, or the first): the string that
/// U8G2_FONT_SECTION("NAME") or Vexa's header holds.
bool ReadU8g2Bytes(
    const std::string &text, const std::string &name, std::string &font, std::string &error);

/// Whether the bytes are an X bitmap laid out as vexa-glyph lays one out.
bool IsOwnXbm(const std::string &bytes);

/// Every form, in the order the README lists them.
const std::vector<const OutputForm *> &OutputForms();
const OutputForm *FindOutputForm(const std::string &name);
/// The form a header's first line says: the library's words, else its kind (a glyph's header,
/// X bitmap or LVGL image as its format and target say). nullptr for none of them.
const OutputForm *FormOfLine(const HeaderLine &line);
/// The form a glyph export (kind Glyph) or a set of that kind takes in the format and target.
const OutputForm &FormOf(const PixelFormat &format, const LibraryTarget *target, HeaderKind kind);

/// A header's own file and, with source, the C file beside it that defines what it declares.
std::vector<std::string> HeaderFiles(const std::string &header, bool source);
/// A set's header, -o's path, and the C file beside it with --source: a set form's files().
std::vector<std::string> SetHeaderFiles(const std::string &header, const FormFileOptions &options);

} // namespace vexa
