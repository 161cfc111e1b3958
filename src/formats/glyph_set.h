#pragma once

#include "formats/c_header.h"
#include "formats/pixel_formats.h"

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

/// A character as a label shows it: itself when printable, U+XXXX otherwise.
std::string CharacterLabel(std::uint32_t code);

/// The UTF-8 bytes of a code point; false for one that is not a character (a surrogate, or past
/// U+10FFFF).
bool AppendUtf8(std::string &out, std::uint32_t code);
/// The code points of UTF-8 text; false when it is not valid UTF-8.
bool DecodeUtf8(const std::string &text, std::vector<std::uint32_t> &codes);

/// One glyph of a set.
struct SetGlyph {
    std::uint32_t code;
    const DotGrid *grid;
};

/// Appends the font header of a set: its glyphs (in ascending code order) as one static const
/// two-dimensional array in the format, their code points, for indexed one palette for all, and
/// a lookup NAME_glyph(code) by binary search (in program memory, also NAME_element(glyph, k)
/// that reads an element of it). With a source, the arrays and functions go there, declared in
/// the header. False with error set when the set does not go into the format.
bool WriteFontHeader(std::string &out, std::string *source, const HeaderInfo &info,
    const EncodeOptions &options, const std::vector<SetGlyph> &glyphs, std::string &error);

} // namespace vexa
