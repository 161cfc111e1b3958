#pragma once

#include "files/names.h"
#include "formats/header_line.h"
#include "formats/pixel_formats.h"
#include "formats/targets.h"

#include <string>

namespace vexa {

/// Text as it may stand in a C comment: printable ASCII, other characters of UTF-8 as U+XXXX,
/// any other byte ?, and no end of the comment.
std::string CommentSafe(const std::string &text);

/// A character as a C comment shows it: printable ASCII as itself, any other as U+XXXX, so that
/// no control (a bidirectional one, say) reaches the source.
std::string CommentLabel(std::uint32_t code);

/// What a header is about: its source, its array's name and how its data was made.
struct HeaderInfo {
    std::string sourceName; ///< the dot file's name, for the comment on the first line
    std::string name; ///< the array name, a C identifier
    std::string guardBase; ///< the header's file name without .h, for its include guard
    int gridSize = 32;
    const PixelFormat *format = nullptr;
    bool swapBytes = false; ///< 16-bit values swapped, which the comment says
    std::string attribute; ///< after each array's declarator, e.g. PROGMEM
    /// After the program-memory attribute, which would undo a section named before it: where a
    /// form's data in flash must lie (a GFX font's, low on an AVR).
    std::string placement;
    /// The arrays in program memory: on an AVR through <avr/pgmspace.h>, read with pgm_read_*;
    /// elsewhere plain const data, which stays in flash already.
    bool progmem = false;
    /// The header's own file name, when a .c file beside it defines what it declares.
    std::string headerFile;
    /// The call that draws it, for a comment under the first line; empty for none.
    std::string call;
    /// How the values were laid out, which the first line says for decode.
    DotOrder order;
    double gamma = 0; ///< 0: none
    std::string target; ///< the library target that chose the layout, which the first line names
    Quantizing quantizing; ///< how levels were taken, which the first line names
    /// A colour and an alpha: taken apart over the background, or else the colour left out.
    bool unblend = false;
    std::uint32_t key = 0;
    /// The colours that 1-bit, alpha and colour-and-alpha formats are taken against.
    std::uint32_t foreground = 0xFFFFFF, background = 0;
    /// A font with its metrics: its baseline's row and the pen's column, which the first line
    /// says; -1: none.
    int baselineRow = -1, origin = -1;
};

/// The first line of a header of this kind: the source (a glyph's), the size, the format and
/// how the values lie.
HeaderLine HeaderLineOf(
    const HeaderInfo &info, HeaderLine::Kind kind = HeaderLine::Kind::Glyph, std::size_t count = 1);

/// Appends the elements as C initialisers, a fixed number a line, hex of the element's width.
void AppendInitialisers(std::string &out, const std::vector<std::uint32_t> &values, int hexDigits);
/// Appends signed values as C initialisers in decimal, 16 a line, as C++ takes them for a signed
/// element without narrowing.
void AppendSignedInitialisers(std::string &out, const std::vector<int> &values);

/// Writes a C header a part at a time, in the order called: its comment, include guard and
/// <stdint.h>, macros and static const arrays named after the header's name, text of its own,
/// and the guard's end. The glyph header, the font header, the GFX font, icon sets, frames and
/// the smooth font's header are all made with it, so they share every line they have in common.
class HeaderWriter
{
public:
    /// With a source, the arrays and functions are defined there and only declared in the
    /// header (extern, and extern "C" for C++).
    HeaderWriter(
        std::string &out, const HeaderInfo &info, HeaderKind kind, std::string *source = nullptr);
    /// The comment line (its text between /* and */), the guard and the include.
    void Open(const std::string &comment);
    /// #define NAME<suffix> value
    void Macro(const char *suffix, const std::string &value);
    /// NAME_BITS, NAME_COLOURS and the palette array, for a format with a palette.
    void Palette(const std::vector<std::uint32_t> &palette, int indexBits);
    /// A blank line, then static const TYPE NAME<suffix>[dims] = { body };
    /// Program memory, when the header asks for it, unless inFlash is false (strings that the
    /// lookup reads directly).
    void Array(const char *type, const char *suffix, const std::string &dims,
        const std::string &body, bool inFlash = true);
    /// A blank line, then static const TYPE NAME<suffix> = initialiser; for a record, in
    /// program memory when the header asks for it and inFlash says so.
    void Object(
        const char *type, const char *suffix, const std::string &initialiser, bool inFlash = false);
    /// The bulk of a set as one string literal, which compilers read many times faster than
    /// the same values as initialisers: static const union NAME_store { unsigned char
    /// bytes[...]; TYPE data[count][perGlyph]; } = { "..." }, and #define NAME_data
    /// (NAME_store.data), so that NAME_data reads as the array it stands for. bytes are the
    /// values as a little-endian controller holds them (one literal line each of lines, with
    /// the comment of labels before it, when not empty); a 16-bit store stops a big-endian
    /// compiler with an #error. A store too large for one object is in parts, NAME_store0,
    /// NAME_store1 ..., each part's glyphs in lines[first, end): then no NAME_data stands for all.
    void Store(const char *type, int elementBits, std::size_t count, std::size_t perGlyph,
        const std::vector<std::string> &lines, const std::vector<std::string> &labels,
        const std::string &part = {});
    /// Lines of the header's own (an #include).
    void Text(const std::string &text) { m_out += text; }
    /// A blank line, the comment, then static inline SIGNATURE { body } (with a source: the
    /// prototype here, the function there).
    void Function(
        const std::string &comment, const std::string &signature, const std::string &body);
    /// The same, static inline in the header even with a source: the readers a draw calls for
    /// every element, which a call would cost several times over.
    /// always: inlined wherever it is called, with GCC and Clang, so that arguments known when
    /// compiled (a code's widths) are folded in.
    void Inline(const std::string &comment, const std::string &signature, const std::string &body,
        bool always = false);
    /// What reads an element of the given width from wherever the arrays live: a plain read, or
    /// pgm_read_* in program memory on an AVR.
    std::string Read(int elementBits, const std::string &address) const;
    /// A blank line and the guard's end.
    void Close();

private:
    void declare();
    /// What follows the declarator of what goes in flash: the attribute, program memory, the
    /// placement.
    std::string inFlashAs(bool inFlash) const;

    std::string &m_out;
    const HeaderInfo &m_info;
    std::string m_guard;
    std::string *m_source;
    bool m_declaring = false;
};

/// The array's bytes as a raw file holds them: 16-bit values little-endian (so big-endian when
/// the values are swapped); for indexed, PaletteBytes gives 3 bytes R, G, B an entry.
std::string RawBytes(const GlyphData &data);

/// A palette as a raw file holds it: 3 bytes R, G, B an entry.
std::string PaletteBytes(const GlyphData &data);

/// Bytes as the text of one C string literal, every byte \xNN: no escape can run into the next.
void AppendByteLiteral(std::string &out, const std::string &bytes);

/// Around a long string literal: the lines that keep GCC and Clang from saying, under -pedantic,
/// that it is longer than C99 asks compilers to take, and that end it.
extern const char kLongStringsOn[], kLongStringsOff[];

} // namespace vexa
