/*
 * Gives each FreeType handle one owner that releases it at the end of its scope. Declare the
 * library before the face: destruction runs in reverse, and FT_Done_FreeType also destroys the
 * faces still open in its library.
 */
#pragma once
// FreeType's library and face handles, each let go with its owner.

#include <ft2build.h>
#include FT_FREETYPE_H

namespace vexa {

struct FreeTypeLibrary {
    FT_Library handle = nullptr;
    FreeTypeLibrary() = default;
    // Copying is barred because two owners would release the same handle twice.
    FreeTypeLibrary(const FreeTypeLibrary &) = delete;
    FreeTypeLibrary &operator=(const FreeTypeLibrary &) = delete;
    ~FreeTypeLibrary()
    {
        // Still null when initialisation failed or was never tried, so there is nothing to
        // release.
        if (handle)
            FT_Done_FreeType(handle);
    }
};

struct FreeTypeFace {
    FT_Face handle = nullptr;
    FreeTypeFace() = default;
    FreeTypeFace(const FreeTypeFace &) = delete;
    FreeTypeFace &operator=(const FreeTypeFace &) = delete;
    ~FreeTypeFace()
    {
        if (handle)
            FT_Done_Face(handle);
    }
};

} // namespace vexa
