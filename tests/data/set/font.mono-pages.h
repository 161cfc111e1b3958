/* 4 glyphs of 16x16 in mono-pages, made by vexa-glyph */
#ifndef VEXA_FONT_font_H
#define VEXA_FONT_font_H

#include <stdint.h>

#define font_WIDTH 16
#define font_HEIGHT 16
#define font_COUNT 4
#define font_SINGLES 4

static const uint16_t font_codes[4] = {
    0x002F, 0x0041, 0x0042, 0x00E9
};

/* font_data[font_index(code)] is the glyph of a character; the bytes stand in one string, which compiles fast. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverlength-strings"
#endif
static const union font_store {
    unsigned char bytes[129];
    uint8_t data[4][32];
} font_store = {
    /* / */
    "\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    /* A */
    "\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80"
    /* B */
    "\xEE\x77\xBB\xDD\xEE\x77\xBB\xDD\xEE\x77\xBB\xDD\xEE\x77\xBB\xDD\xEE\x77\xBB\xDD\xEE\x77\xBB\xDD\xEE\x77\xBB\xDD\xEE\x77\xBB\xDD"
    /* U+00E9 */
    "\xDE\xFF\xF7\xFF\xBD\xFF\xEF\xFF\x7B\xFF\xDE\xFF\xF7\xFF\xBD\xFF\x7B\xFF\xDE\xFF\xF7\xFF\xBD\xFF\xEF\xFF\x7B\xFF\xDE\xFF\xF7\xFF"
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#define font_data (font_store.data)

/* Where a character's glyph sits in font_data (and the arrays beside it), or -1 when the set has none. */
static inline int32_t font_index(uint32_t code)
{
    const uint16_t c = (uint16_t)code;
    uint16_t low = 0, high = font_SINGLES;
    if (code > 0xFFFF)
        return -1;
    while (low < high) {
        const uint16_t middle = (uint16_t)(low + (high - low) / 2);
        const uint16_t here = font_codes[middle];
        if (here < c)
            low = middle + 1;
        else if (here > c)
            high = middle;
        else
            return (int32_t)middle;
    }
    return -1;
}

/* The glyph of a character, or a null pointer when the set has none. */
static inline const uint8_t *font_glyph(uint32_t code)
{
    const int32_t i = font_index(code);
    return i < 0 ? 0 : font_data[i];
}

#endif /* VEXA_FONT_font_H */
