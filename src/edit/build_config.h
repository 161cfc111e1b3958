#pragma once

#include "grid/glyph_kind.h"

namespace vexa {

/// One editor: the kind of glyph file it edits, and what else differs between the 32 x 32 and
/// the 16 x 16 editor.
struct BuildConfig : GlyphKind {
    bool ReWriteBeeps; ///< the 32 editor beeps before "ReWrite" repaints
    bool HasReadout; ///< the 32 editor shows DrawColor in Memo2
};

inline constexpr BuildConfig kVexa32 {kGlyph32, true, true};
inline constexpr BuildConfig kVexa16 {kGlyph16, false, false};

} // namespace vexa
