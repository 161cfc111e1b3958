#pragma once

#include "formats/pixel_formats.h"

#include <string>

namespace vexa {

/// Whether a name is a keyword of C or C++, which no array may be called.
bool IsCKeyword(const std::string &name);

/// Whether an identifier is one that C code cannot declare although it is no keyword: reserved
/// for the compiler and its library (a leading __ or _ and a capital: __LINE__, __func__,
/// _Pragma, __attribute__), a name of <stdint.h>, which every header includes (uint8_t,
/// INT8_MAX), main, or a macro of GNU modes (linux, unix, i386).
bool IsReservedName(const std::string &name);

/// A name made a C identifier: every byte other than a letter, digit or _ becomes _, a leading
/// digit gets a _ in front, a keyword or reserved name a _ after it, and so does a name whose
/// NAME_WIDTH macro <stdint.h> defines (INT8, SIZE).
std::string CIdentifier(const std::string &name);

/// The include guard of a header whose file is base.h: unique to the base name, every byte other
/// than a letter or digit written _XX in hex, so that a-b.h and a_b.h never share one.
std::string IncludeGuard(const char *prefix, const std::string &base);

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
};

/// The comment that opens every header: the source, the size and the format.
std::string HeaderComment(const HeaderInfo &info, const std::string &what);

/// Appends the elements as C initialisers, a fixed number a line, hex of the element's width.
void AppendInitialisers(std::string &out, const std::vector<std::uint32_t> &values, int hexDigits);

/// Writes a C header a part at a time, in the order called: its comment, include guard and
/// <stdint.h>, macros and static const arrays named after the header's name, text of its own,
/// and the guard's end. The glyph header and the font header are both made with it, so they
/// share every line they have in common.
class HeaderWriter
{
public:
    HeaderWriter(std::string &out, const HeaderInfo &info, const char *guardPrefix);
    /// The comment line (its text between /* and */), the guard and the include.
    void Open(const std::string &comment);
    /// #define NAME<suffix> value
    void Macro(const char *suffix, const std::string &value);
    /// NAME_BITS, NAME_COLOURS and the palette array, for a format with a palette.
    void Palette(const std::vector<std::uint32_t> &palette, int indexBits);
    /// A blank line, then static const TYPE NAME<suffix>[dims] = { body };
    void Array(const char *type, const char *suffix, const std::string &dims,
        const std::string &body);
    void Text(const std::string &text) { m_out += text; }
    /// A blank line and the guard's end.
    void Close();

private:
    std::string &m_out;
    const HeaderInfo &m_info;
    std::string m_guard;
};

/// Appends the C header of one glyph: include guard, <stdint.h>, the width and height, for
/// indexed the palette, and the array, all static const. C99 and C++17 take it without warning.
void WriteGlyphHeader(std::string &out, const HeaderInfo &info, const GlyphData &data);

/// The array's bytes as a raw file holds them: 16-bit values little-endian (so big-endian when
/// the values are swapped); for indexed, PaletteBytes gives 3 bytes R, G, B an entry.
std::string RawBytes(const GlyphData &data);
std::string PaletteBytes(const GlyphData &data);

} // namespace vexa
