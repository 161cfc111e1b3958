#pragma once

namespace vexa {

/// Everything that differs between the 32 x 32 and the 16 x 16 editor.
struct BuildConfig {
    int GridSize;
    const char *DotExtension; ///< ".L32" / ".L16"
    const char *ExportExtension; ///< ".C32" / ".C16"
    bool ReWriteBeeps; ///< the 32 editor beeps before "ReWrite" repaints
    bool HasReadout; ///< the 32 editor shows DrawColor in Memo2
};

inline constexpr BuildConfig kVexa32 {32, ".L32", ".C32", true, true};
inline constexpr BuildConfig kVexa16 {16, ".L16", ".C16", false, false};

} // namespace vexa
