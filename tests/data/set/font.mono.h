/* 4 glyphs of 16x16 in mono, made by vexa-glyph */
#ifndef VEXA_FONT_font_H
#define VEXA_FONT_font_H

#include <stdint.h>

#define font_WIDTH 16
#define font_HEIGHT 16
#define font_COUNT 4

static const uint32_t font_codes[4] = {
    0x00002F, 0x000041, 0x000042, 0x0000E9
};

/* font_data[i] is the glyph of font_codes[i]; the bytes stand in one string, which compiles fast. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverlength-strings"
#endif
static const union font_store {
    unsigned char bytes[129];
    uint8_t data[4][32];
} font_store = {
    /* / */
    "\x80\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    /* A */
    "\x80\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01"
    /* B */
    "\x77\x77\xEE\xEE\xDD\xDD\xBB\xBB\x77\x77\xEE\xEE\xDD\xDD\xBB\xBB\x77\x77\xEE\xEE\xDD\xDD\xBB\xBB\x77\x77\xEE\xEE\xDD\xDD\xBB\xBB"
    /* U+00E9 */
    "\x7F\xDF\xF7\xFD\xFF\x7F\xDF\xF7\xFD\xFF\x7F\xDF\xF7\xFD\xFF\x7F\xDF\xF7\xFD\xFF\x7F\xDF\xF7\xFD\xFF\x7F\xDF\xF7\xFD\xFF\x7F\xDF"
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#define font_data (font_store.data)

/* The glyph of a character, or a null pointer when the set has none. */
static inline const uint8_t *font_glyph(uint32_t code)
{
    uint32_t low = 0, high = font_COUNT;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (font_codes[middle] < code)
            low = middle + 1;
        else if (font_codes[middle] > code)
            high = middle;
        else
            return font_data[middle];
    }
    return 0;
}

#endif /* VEXA_FONT_font_H */
