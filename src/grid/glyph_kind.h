#pragma once

namespace vexa {

/// A kind of glyph file: the grid size and the extensions of its dot file and its C array.
struct GlyphKind {
    int GridSize;
    const char *DotExtension; ///< ".L32" / ".L16"
    const char *ExportExtension; ///< ".C32" / ".C16"
};

inline constexpr GlyphKind kGlyph32 {32, ".L32", ".C32"};
inline constexpr GlyphKind kGlyph16 {16, ".L16", ".C16"};
/// Both kinds, the larger first.
inline constexpr const GlyphKind *kGlyphKinds[] = {&kGlyph32, &kGlyph16};

} // namespace vexa
