#pragma once
// What the readers of Vexa's own headers share: the arrays of a header, the decode options its
// first line gives, and its glyphs taken whole from an array of them.

#include "formats/c_source.h"
#include "forms/output_form.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

/// A header's arrays as its reader takes them.
struct HeaderArrays {
    std::string name; ///< NAME, the stem of every array's name
    std::vector<CArray> arrays;
    DecodeOptions options; ///< the colours asked for, and how the first line says values lie
    const CArray *find(const std::string &suffix) const { return FindArray(arrays, name + suffix); }
    /// The values one glyph of n × n dots takes in the format, with the header's palette.
    std::size_t valuesPerGlyph(const PixelFormat &format, int n) const;
};

/// The name a header's NAME_WIDTH gives (its last); empty for none.
std::string NameOfWidth(const std::vector<std::pair<std::string, std::uint64_t>> &defines);

/// The arrays of the header under name (NameOfWidth's unless given), with the options its first
/// line gives: bytes swapped, the order of the dots, the key colour, the palette. False with
/// error set.
bool ReadHeaderArrays(
    const FormReading &in, HeaderArrays &out, std::string &error, const std::string &name = {});

/// The value a macro of the header has; false when it defines none of that name.
bool DefinedValue(const std::vector<std::pair<std::string, std::uint64_t>> &defines,
    const std::string &macro, std::uint64_t &value);

/// A set's array of whole glyphs: NAME<suffix>[COUNT][PER], or its parts NAME<suffix>0,
/// NAME<suffix>1 ... of whole glyphs, one after the other. False with error set for none.
bool ReadGlyphArray(
    const HeaderArrays &header, const char *suffix, CArray &data, std::string &error);

/// The cells of a set kept compressed (NAME_coded beside NAME_store0 and NAME_offsets), each of
/// per bytes, back as ReadGlyphArray gives an uncompressed set's: a coded cell from its
/// run-length code, the others as they are. False with error set for a code that runs past its
/// cell or the store, or offsets that lie outside it.
bool ReadCodedCells(const FormReading &in, const HeaderArrays &header, std::size_t per,
    CArray &data, std::string &error);

/// How many glyphs of per values the data holds, checked against what the header declares
/// (NAME_COUNT, the array's first dimension); what names them in messages ("icons").
bool CountWholeGlyphs(const FormReading &in, const HeaderArrays &header, const CArray &data,
    std::size_t per, const char *what, std::size_t &count, std::string &error);

/// The i-th glyph of per values of data, decoded in the first line's format and given to each.
bool PutWholeGlyph(const FormReading &in, const HeaderArrays &header, const CArray &data,
    std::size_t per, std::size_t i, const std::string &stem, const NamedGlyphSink &each,
    std::string &error);

} // namespace vexa
