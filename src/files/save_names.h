#pragma once

#include "grid/glyph_kind.h"

#include <string>

namespace vexa {

/// The two files one chosen name yields.
struct SaveNames {
    std::string dotPath;
    std::string exportPath;
};

/// Whether the name already ends in the dot file extension (its letter in either case).
bool HasDotExtension(const std::string &name, const GlyphKind &build);

/// The dot file keeps a name that ends in the dot file extension and gets the extension appended
/// otherwise; the export is the same name with the extension's letter L turned into C.
/// A name holding a zero byte ends there, as a C string would.
SaveNames DeriveSaveNames(const std::string &chosen, const GlyphKind &build);

} // namespace vexa
