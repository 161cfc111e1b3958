/*
 * Holds a fixed table that ties each display library's way of drawing to a pixel format, an output
 * form and the text of the call. A caller finds a row by name with FindLibraryTarget, then asks
 * the row itself for its format's description through pixelFormat and for the finished call
 * through callFor. Rows refer to formats and forms by name only, so those names must match the
 * tables they are looked up in.
 */
#include "formats/targets.h"

namespace vexa {

// The table is built on the first call and never changes afterwards, so references and pointers to
// its rows stay valid while the program runs. Its strings are literals, which the rows point to
// without owning them.
const std::vector<LibraryTarget> &LibraryTargets()
{
    // Rows are filled by position, so the order of LibraryTarget's members matters here. A row
    // that stops early takes the members' defaults: "tft-espi" ends after its call and so has no
    // mask, the glyph header form and readsFlash false. A row that sets readsFlash must spell out
    // everything before it, which is why nullptr stands in the place of the LVGL format.
    const char *const glyph = "glyph-header", *const image = "lvgl-image";
    // name, library, format, call, mask, output form, LVGL colour format, read from program
    // memory
    static const std::vector<LibraryTarget> targets = {
        {"adafruit-gfx-rgb", "Adafruit GFX", "rgb565",
            "tft.drawRGBBitmap(x, y, @, @_WIDTH, @_HEIGHT); it reads each value whole and sends "
            "it high byte first itself",
            false, glyph, nullptr, true},
        {"adafruit-gfx-rgb-mask", "Adafruit GFX", "rgb565",
            "tft.drawRGBBitmap(x, y, @, @_mask, @_WIDTH, @_HEIGHT); dots of the --key colour are "
            "left as they are",
            true, glyph, nullptr, true},
        {"adafruit-gfx-bitmap", "Adafruit GFX", "mono",
            "tft.drawBitmap(x, y, @, @_WIDTH, @_HEIGHT, colour); rows most significant bit first",
            false, glyph, nullptr, true},
        {"adafruit-gfx-xbitmap", "Adafruit GFX", "mono-lsb",
            "tft.drawXBitmap(x, y, @, @_WIDTH, @_HEIGHT, colour); rows least significant bit "
            "first",
            false, glyph, nullptr, true},
        {"u8g2-xbm", "u8g2", "mono-lsb",
            "u8g2.drawXBMP(x, y, @_WIDTH, @_HEIGHT, @); rows least significant bit first", false,
            glyph, nullptr, true},
        {"tft-espi", "TFT_eSPI", "rgb565",
            "tft.setSwapBytes(true); tft.pushImage(x, y, @_WIDTH, @_HEIGHT, @); the values as the "
            "processor holds them, which setSwapBytes(true) sends high byte first"},
        {"ssd1306", "SSD1306 page buffer", "mono-pages",
            "for each page p, the @_WIDTH bytes from &@[p * @_WIDTH] go to the buffer at column "
            "x of page y / 8 + p"},
        {"lvgl-rgb565", "LVGL 9", "rgb565", "lv_image_set_src(image, &@);", false, image,
            "LV_COLOR_FORMAT_RGB565"},
        {"lvgl-rgb888", "LVGL 9", "rgb888", "lv_image_set_src(image, &@);", false, image,
            "LV_COLOR_FORMAT_RGB888"},
        {"lvgl-indexed", "LVGL 9", "indexed", "lv_image_set_src(image, &@);", false, image,
            "LV_COLOR_FORMAT_I"},
        {"lvgl-l8", "LVGL 9", "gray8", "lv_image_set_src(image, &@);", false, image,
            "LV_COLOR_FORMAT_L8"},
        {"lvgl-a1", "LVGL 9", "alpha1",
            "lv_image_set_src(image, &@); lv_obj_set_style_image_recolor(image, colour, 0);", false,
            image, "LV_COLOR_FORMAT_A1"},
        {"lvgl-a2", "LVGL 9", "alpha2",
            "lv_image_set_src(image, &@); lv_obj_set_style_image_recolor(image, colour, 0);", false,
            image, "LV_COLOR_FORMAT_A2"},
        {"lvgl-a4", "LVGL 9", "alpha4",
            "lv_image_set_src(image, &@); lv_obj_set_style_image_recolor(image, colour, 0);", false,
            image, "LV_COLOR_FORMAT_A4"},
        {"lvgl-a8", "LVGL 9", "alpha8",
            "lv_image_set_src(image, &@); lv_obj_set_style_image_recolor(image, colour, 0);", false,
            image, "LV_COLOR_FORMAT_A8"},
        {"lvgl-rgb565a8", "LVGL 9", "rgb565a8", "lv_image_set_src(image, &@);", false, image,
            "LV_COLOR_FORMAT_RGB565A8"},
        {"lvgl-argb8888", "LVGL 9", "argb8888", "lv_image_set_src(image, &@);", false, image,
            "LV_COLOR_FORMAT_ARGB8888"},
        {"adafruit-gfxfont", "Adafruit GFX", "mono",
            "tft.setFont(&@); tft.print(text); (fonts only: a GFXfont)", false, "gfx-font", nullptr,
            true},
        {"lvgl-font", "LVGL 9", "alpha4",
            "LV_FONT_DECLARE(@); lv_obj_set_style_text_font(label, &@, 0); (fonts only: an "
            "lv_font_t in one C file, --bpp 1, 2, 4 (the default) or 8)",
            false, "lvgl-font"},
        {"tft-espi-vlw", "TFT_eSPI", "alpha8",
            "tft.loadFont(@); tft.drawString(text, x, y); (fonts only: a smooth font, BASE.vlw "
            "for a file system and BASE.h for flash)",
            false, "smooth-font"},
        {"u8g2-font", "u8g2", "mono",
            "u8g2.setFont(@); u8g2.drawUTF8(x, y, text); (fonts only: a u8g2 font, its "
            "glyphs run-length coded, codes to U+FFFE)",
            false, "u8g2-font"},
    };
    return targets;
}

// The match is exact, case included; a name that no row has gives nullptr, so the caller must test
// the result. A pointer returned leads into the shared table and is not to be freed.
const LibraryTarget *FindLibraryTarget(const std::string &name)
{
    for (const LibraryTarget &target : LibraryTargets())
        if (name == target.name)
            return &target;
    return nullptr;
}

const PixelFormat &LibraryTarget::pixelFormat() const
{
    // The lookup's result is dereferenced without a test, so a new row's format has to be a name
    // that FindPixelFormat knows.
    return *FindPixelFormat(format);
}

// Puts name in for each @ and copies every other character as it stands. With the name "logo",
// "lvgl-rgb565" gives "LVGL 9: lv_image_set_src(image, &logo);", and an @_WIDTH in another row
// becomes logo_WIDTH.
std::string LibraryTarget::callFor(const std::string &name) const
{
    std::string out = std::string(library) + ": ";
    // Only the template is scanned, so an @ within name itself would not be replaced again.
    for (const char *p = call; *p; ++p) {
        if (*p == '@')
            out += name;
        else
            out += *p;
    }
    return out;
}

} // namespace vexa
