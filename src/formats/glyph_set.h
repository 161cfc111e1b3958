#pragma once

#include "formats/c_header.h"
#include "formats/decode.h"
#include "formats/font_metrics.h"
#include "formats/pixel_formats.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vexa {

/// The character a dot file's name (without its extension) stands for: the character itself in
/// UTF-8 ("A", "é"), "U+" and 4 to 6 hex digits ("U+0041"), or "0x" and 1 to 6 hex digits
/// ("0x41"). Nothing for any other name.
std::optional<std::uint32_t> CharacterOfName(const std::string &name);

/// How the three forms are written, for messages.
inline constexpr const char kCharacterNameForms[]
    = "the character itself (A.L32), U+ and 4 to 6 hex digits (U+0041.L32), or 0x and 1 to 6 hex "
      "digits (0x41.L32)";

/// The characters a set names, in order: characters and U+XXXX codes, and ranges of them with
/// a "-" between ("A-Z0-9", "U+0020-U+007E"); a "-" first or last stands for itself. False with
/// error set when the text is none of these.
bool ParseCharacterSet(
    const std::string &text, std::vector<std::uint32_t> &codes, std::string &error);

/// Why a glyph's name read from a file's content (an icon set's names) cannot name its dot file
/// in the folder chosen; empty when it can. A name is refused when it is empty, holds a "/", a
/// NUL or any other control character, starts with ".", is not UTF-8, or is too long for a file
/// name with its extension.
std::string GlyphFileNameProblem(const std::string &name);

/// A character a text uses, and where it first does: the file's name and the line.
struct CharacterUse {
    std::uint32_t code = 0;
    std::string file;
    int line = 0;
};

/// The characters that a file's strings use, each once, where it is first used: a C or C++
/// source's string literals (.c, .h, .cc, .cpp, .cxx, .hh, .hpp, .hxx, .ino), read as a compiler
/// reads them; a gettext catalogue's strings (.po: msgid, msgid_plural and msgstr); any other
/// file's text. Line ends, tabs and other controls are not characters to draw and are left out.
/// False with error set ("FILE: line 12: ...") for text that is not UTF-8 or a string C does not
/// read.
bool CharactersOfFile(const std::string &name, const std::string &bytes,
    std::vector<CharacterUse> &uses, std::string &error);

/// A character as a label shows it: itself when printable, U+XXXX otherwise.
std::string CharacterLabel(std::uint32_t code);

/// The UTF-8 bytes of a code point; false for one that is not a character (a surrogate, or past
/// U+10FFFF).
bool AppendUtf8(std::string &out, std::uint32_t code);
/// The code points of UTF-8 text; false when it is not valid UTF-8.
bool DecodeUtf8(const std::string &text, std::vector<std::uint32_t> &codes);

/// One glyph of a font: its character, its dots, and how far the pen moves after it where the
/// font's metrics say (-1: by the set's rule).
struct CodedGlyph {
    std::uint32_t code;
    const DotGrid *grid;
    int advance = -1;
    int pen = -1; ///< its pen's column, where the metrics place it elsewhere than their origin
};

/// The glyphs of a set in one format: each glyph's data, and for a palette format one palette
/// for all of them.
struct EncodedSet {
    std::vector<GlyphData> data;
    std::vector<std::uint32_t> palette;
    int indexBits = 0;
};
/// False with error set when the glyphs do not go into the format.
bool EncodeSet(const PixelFormat &format, const EncodeOptions &options,
    const std::vector<const DotGrid *> &grids, EncodedSet &set, std::string &error);

/// How many glyphs of the set one array holds: all of them, unless they pass the 32,767 bytes
/// that avr-gcc takes in one object.
std::size_t SetPartSize(const PixelFormat &format, const std::vector<GlyphData> &data);

/// NAME<suffix>[COUNT][PER] in the header, each glyph's values under a comment of its label. A
/// set larger than one object may be on an AVR is in parts of whole glyphs, NAME<suffix>0,
/// NAME<suffix>1 ... (NAME_PARTS of NAME_PER_PART), found by NAME_ITEM(i) as a NAME_ITEM_t (a
/// far address on an AVR with more than 64 KiB of flash) and read by NAME_ITEM_element(glyph,
/// k); ITEM is item ("frame", "item").
void WriteSetArray(HeaderWriter &header, const HeaderInfo &info, const char *suffix,
    const std::vector<GlyphData> &data, const std::vector<std::string> &labels, const char *item);

/// What a set whose items are each kept as they are or in the run-length code (a format of one bit
/// a dot) reads them with: NAME_address_t (a pointer, or a far address on a large AVR),
/// NAME_READ_BYTE, and the handle type that holds where an item's next byte is and where its code
/// stands; what names an item in its comment ("glyph").
void WriteCodedHandleType(
    HeaderWriter &header, const HeaderInfo &info, const std::string &handle, const char *what);
/// NAME_address_t and NAME_READ_BYTE alone, for a handle of another shape.
void WriteCodedAddress(HeaderWriter &header, const HeaderInfo &info);
/// NAME_RUN_ZEROS and NAME_RUN_ONES (none when zeros is 0: a code of no run widths), and
/// NAME_coded, a bit an item, 1 for one that is coded.
void WriteCodedMarks(HeaderWriter &header, int zeros, int ones, const std::vector<bool> &coded);
/// NAME_bits, NAME_next (an item's bytes as it is kept uncompressed, a run at a time for a coded
/// one) and NAME_element (a coded item walked from its start) on the handle.
void WriteCodedWalk(
    HeaderWriter &header, const HeaderInfo &info, const std::string &handle, bool msbFirst);

/// A set of whole cells of a format of one bit a dot as WriteSetArray's array would hold them, but
/// each cell kept as it is or in the run-length code, whichever is smaller (with always, every
/// cell coded): NAME_store0, NAME_offsets, the marks, and NAME_ITEM(i), which gives a handle
/// (NAME_ITEM_t) that NAME_next walks. note says what the code saved; false with error set when
/// the store would pass one object of an AVR.
bool WriteCodedSetArray(HeaderWriter &header, const HeaderInfo &info,
    const std::vector<GlyphData> &data, const std::vector<std::string> &labels, const char *item,
    bool always, std::string &note, std::string &error);

/// The opening shared by the headers of several glyphs: the first line, the guard, NAME_WIDTH,
/// NAME_HEIGHT and NAME_COUNT, and the palette of a palette format.
void OpenSetHeader(HeaderWriter &header, const HeaderInfo &info, HeaderLine::Kind kind,
    std::size_t count, const EncodedSet &encoded);

/// How a glyph of a proportional set sits: the columns its lit dots take (left and width; the
/// blank, none lit, gets the space's width from column 0) and how far the next glyph starts.
struct GlyphMetrics {
    int left = 0, width = 0, advance = 0;
    int top = 0, height = 0; ///< the rows its lit dots take; 0 high for the blank
};

/// The metrics of a glyph: lit where a dot is not the background (0xRRGGBB), the advance its
/// width and the spacing.
GlyphMetrics MeasureGlyph(
    const DotGrid &grid, std::uint32_t background, int spacing, int spaceWidth);

/// The baseline of a set: the row below the lit dots of most glyphs, so that descenders hang
/// under it; the grid's height when no dot is lit.
int SetBaseline(const std::vector<const DotGrid *> &grids, std::uint32_t background);

/// How a font is laid out beyond its cells.
struct FontSpacing {
    bool proportional = false; ///< NAME_widths, NAME_lefts and NAME_advances beside the data
    int spacing = 1;
    int spaceWidth = 0; ///< 0: a quarter of the grid
    std::uint32_t background = 0;
    /// The baseline's row from the top (the first row under A), for BDF and GFX fonts; -1: the
    /// font's metrics', or without them the row under most glyphs' lit dots.
    int baseline = -1;
    /// The font's own lines and origin, where the set has its metrics: then every glyph sits on
    /// the pen by them and moves it by its advance (CodedGlyph), whatever proportional says.
    const FontMetrics *metrics = nullptr;
    /// The kerning between pairs: the font's (its metrics'), none, or made from the glyphs'
    /// shapes (AutoKerning).
    enum class Kerning { Font, None, Auto } kerning = Kerning::Font;
};

/// Where a glyph of a font sits and what it moves: its lit box in the cell, its box's left from
/// the pen (0 for a glyph with none lit), and the advance, by the font's metrics where the set
/// has them, else by the rule (the cell's width; proportional, the lit width and the spacing).
struct GlyphPlace {
    GlyphMetrics box;
    int fromPen = 0;
    int advance = 0;
};
GlyphPlace PlaceGlyph(const CodedGlyph &glyph, const FontSpacing &layout);

/// A pair of a font's kerning, by its characters: how much farther (closer, when negative) the
/// right glyph's pen stands than the left one's advance puts it.
struct KernPair {
    std::uint32_t left = 0, right = 0;
    int value = 0;
};
/// The kerning of the glyphs given, in code order (by left, then right), as the layout says: the
/// pairs of the set's metrics whose glyphs are both among them (none without metrics), none, or
/// AutoKerning's.
std::vector<KernPair> KerningOf(const std::vector<CodedGlyph> &glyphs, const FontSpacing &layout);

/// What a form whose library has no kerning says of the pairs it leaves out: empty for none.
std::string KerningLeftOut(
    const std::vector<CodedGlyph> &glyphs, const FontSpacing &layout, const char *form);

/// Kerning made from the glyphs' shapes, for a hand-drawn set. Two glyphs set side by side by
/// their advances face each other across a gap: the fewest clear columns between the right
/// edge of the left one's lit dots and the left edge of the right one's, on each row where both
/// have dots and on the rows just above and below (so that dots touching at a corner count as
/// touching). The set's usual gap is the median of those gaps over every pair. A pair whose gap
/// is two columns or more wider or narrower than the usual one is kerned to it, but never
/// closer than one clear column; pairs that share no rows, or a glyph with no dot lit, are not.
std::vector<KernPair> AutoKerning(const std::vector<CodedGlyph> &glyphs, const FontSpacing &layout);

/// The baseline's row: --baseline, else the metrics', else the row under most glyphs' lit dots.
int BaselineOf(const std::vector<CodedGlyph> &glyphs, const FontSpacing &layout);

/// The font's lines where the set has no metrics: the baseline's rows above it and the cell's
/// below, a cell apart.
struct FontLines {
    int ascent = 0, descent = 0, lineHeight = 0, origin = 0;
};
FontLines LinesOf(int gridSize, int baseline, const FontSpacing &layout);

} // namespace vexa
