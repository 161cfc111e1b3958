#pragma once
// Every name an output takes is made here, each by one rule, from the names a user or a file
// gave: the paths of folders and files, the editor's two files, what a dot file's export, preview
// and header are called beside it, the C names inside them (arrays, identifiers, include guards),
// and the file names of characters.

#include "grid/glyph_kind.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

// Paths.

/// The part of a path after its last "/", the whole path when it has none.
std::string fileNameOf(const std::string &path);

/// The folder a path names its file in: "." for a bare name, "/" for a file in the root.
std::string directoryOf(const std::string &path);

/// path, or its file name in outDir when one is given.
std::string inDir(const std::string &path, const std::string &outDir);

/// The file's name without its last extension.
std::string StemOf(const std::string &path);

// The editor's files.

/// The two files one chosen name yields.
struct SaveNames {
    std::string dotPath;
    std::string exportPath;
};

/// Whether the name already ends in the dot file extension (its letter in either case).
bool HasDotExtension(const std::string &name, const GlyphKind &kind);

/// The dot file keeps a name that ends in the dot file extension and gets the extension appended
/// otherwise; the export is the same name with the extension's letter L turned into C.
/// A name holding a zero byte ends there, as a C string would.
SaveNames DeriveSaveNames(const std::string &chosen, const GlyphKind &kind);

/// The dot file extension of a grid of that size: ".L16" for 16, ".L32" otherwise.
const char *DotExtensionFor(int gridSize);

/// The kind whose C array export a name is (".C32", ".c16" ...), if any.
std::optional<GlyphKind> exportKindFor(const std::string &path);

/// The dot file whose C array export the path is: a.C32 -> a.L32.
std::string dotPathOfExport(const std::string &exportPath, const GlyphKind &kind);

/// The kind whose dot files a name holds: by its extension (".L32", ".l16" ...), or the given
/// size.
std::optional<GlyphKind> kindFor(const std::string &dotPath, int sizeOption);

// What is written beside a dot file, or into outDir when one is given.

/// The editor's C array export: the very name its Save gives.
std::string exportPathFor(
    const std::string &dotPath, const GlyphKind &kind, const std::string &outDir);

/// The PNG preview: the dot file's name with ".png" for the extension.
std::string pngPathFor(
    const std::string &dotPath, const GlyphKind &kind, const std::string &outDir);

/// A header export and its other files, without their extensions: the dot file's name without
/// its extension, or the name chosen (--name).
std::string headerBaseFor(const std::string &dotPath, const GlyphKind &kind,
    const std::string &outDir, const std::string &chosenName = {});

/// The C file beside a header: its name with .c for .h.
std::string FontSourcePath(const std::string &headerPath);

/// The two files of a smooth font: BASE.vlw and BASE.h, BASE the path without .vlw or .h.
struct SmoothFontPaths {
    std::string vlw, header;
};
SmoothFontPaths SmoothFontPathsFor(const std::string &outPath);

/// The name a set's arrays take: the one chosen, or the header's file name without .h.
std::string SetNameFor(const std::string &headerPath, const std::string &chosenName);

// C names.

/// The array name an export path gives: its file name up to the first ".", byte for byte.
std::string ArrayName(const std::string &exportPath);

/// Whether a name is a keyword of C or C++, which no array may be called.
bool IsCKeyword(const std::string &name);

/// Whether an identifier is one that C code cannot declare although it is no keyword: reserved
/// for the compiler and its library (a leading __ or _ and a capital: __LINE__, __func__,
/// _Pragma, __attribute__), a name of <stdint.h>, which every header includes (uint8_t,
/// INT8_MAX), main, a macro of GNU modes (linux, unix, i386), one of Vexa's own macros, or a
/// name of a target's library (LibraryOfName).
bool IsReservedName(const std::string &name);

/// The library (of the targets, or the C library and avr-libc beside them) that declares or
/// defines the name (NULL, PROGMEM, lv_font_t, LV_ATTRIBUTE_LARGE_CONST, GFXfont ...); empty for
/// none. IsReservedName includes them.
std::string LibraryOfName(const std::string &name);

/// Whether a name is one of the macros Vexa's headers define: VEXA_PROGMEM, VEXA_READ_8, 16
/// and 32, and the include guards (VEXA_GLYPH_a_H ...). IsReservedName includes them.
bool IsVexaMacro(const std::string &name);

/// A name made a C identifier: every byte other than a letter, digit or _ becomes _, a leading
/// digit gets a _ in front, a keyword or reserved name a _ after it, and so does a name whose
/// NAME_WIDTH macro <stdint.h> defines (INT8, SIZE).
std::string CIdentifier(const std::string &name);

/// Why an array name is not a C identifier; empty when it is.
std::string identifierProblem(const std::string &name);

/// What a header vexa-glyph writes holds; each kind has its include guards.
enum class HeaderKind { Glyph, Glyphs, Icons, Frames, GfxFont };

/// The include guard of a header of that kind whose file is base.h: unique to the base name,
/// every byte other than a letter or digit written _XX in hex, so that a-b.h and a_b.h never
/// share one.
std::string IncludeGuard(HeaderKind kind, const std::string &base);

// Characters.

/// A character as a dot file's name gives it (the name rule's inverse): a letter, digit or
/// plain punctuation as itself, any other as U+XXXX.
std::string FileNameOfCharacter(std::uint32_t code);

/// Where decode puts a frames header's delays, beside its first frame ("walk-00.L16"):
/// "walk.delays", one line that "frames --delays" takes.
std::string DelaysFileFor(const std::string &firstFrame);

/// The name of the i-th of a run of glyphs that have no names of their own (frames decoded,
/// cells of a sheet): "stem-07", the number at least digits long.
std::string NumberedName(const std::string &stem, std::size_t i, int digits = 2);

} // namespace vexa
