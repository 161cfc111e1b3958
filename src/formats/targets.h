#pragma once

#include "formats/pixel_formats.h"

#include <string>
#include <vector>

namespace vexa {

/// How an LVGL 9 image descriptor (lv_image_dsc_t) holds a glyph: in the colour format of that
/// name. Of the level formats LVGL takes the values as they are.
enum class LvglLayout { None, Rgb565, Rgb888, Indexed, L8, A1, A2, A4, A8, Rgb565A8, Argb8888 };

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
    LvglLayout lvgl = LvglLayout::None;
    /// Fonts only: the library's own font structures (Adafruit GFX's GFXfont, LVGL's lv_font_t,
    /// TFT_eSPI's smooth font) rather than Vexa's font header.
    enum class FontForm { None, Gfx, Lvgl, SmoothFont } fontForm = FontForm::None;
    /// Its library reads the data through pgm_read_* on an AVR, so it is always in program
    /// memory there (elsewhere that costs nothing).
    bool readsFlash = false;

    const PixelFormat &pixelFormat() const;
    /// "LIBRARY: " and the call, the name in it where the call has an @.
    std::string callFor(const std::string &name) const;
};

/// The LVGL 9 colour format of an image laid out so ("LV_COLOR_FORMAT_RGB565"); nullptr for none
/// and for indexed, whose name holds its bits (LV_COLOR_FORMAT_I1 ... I8).
const char *LvglColorFormat(LvglLayout layout);

/// Every target, in the order "vexa-glyph targets" lists them.
const std::vector<LibraryTarget> &LibraryTargets();
const LibraryTarget *FindLibraryTarget(const std::string &name);

} // namespace vexa
