#pragma once

#include "formats/pixel_formats.h"

#include <string>
#include <vector>

namespace vexa {

/// A display library's own way to take a glyph: the pixel format its call reads, a mask beside
/// it, the container, and the call that draws it. A target is a chosen row of each stage of the
/// output, not a writer of its own.
struct LibraryTarget {
    const char *name;
    const char *library;
    const char *format; ///< the pixel format, by its name in the formats' table
    /// The call that draws it: @ stands for the array's name, and the text between { and |
    /// is the call for data in RAM, between | and } the call for program memory.
    const char *call;
    bool mask = false; ///< a 1-bit mask beside the colours, NAME_mask: 1 where not --key
    /// The output form it writes, by its name in the forms' table: a glyph header unless the
    /// library has structures of its own (an LVGL image; a font form, for fonts only).
    const char *form = "glyph-header";
    /// An LVGL image's colour format as its header's cf names it; for the indexed formats the
    /// name's stem, LV_COLOR_FORMAT_I, that the palette's bits end.
    const char *lvglFormat = nullptr;
    /// Its library reads the data through pgm_read_* on an AVR, so it is always in program
    /// memory there (elsewhere that costs nothing).
    bool readsFlash = false;

    const PixelFormat &pixelFormat() const;
    /// "LIBRARY: " and the call, the name in it where the call has an @.
    std::string callFor(const std::string &name) const;
};

/// Every target, in the order "vexa-glyph targets" lists them.
const std::vector<LibraryTarget> &LibraryTargets();
const LibraryTarget *FindLibraryTarget(const std::string &name);

} // namespace vexa
