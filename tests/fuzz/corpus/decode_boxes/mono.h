/* 2 glyphs of 16x16 in mono, made by vexa-glyph */
#ifndef VEXA_FONT_mono_H
#define VEXA_FONT_mono_H

#include <stdint.h>

#define mono_WIDTH 16
#define mono_HEIGHT 16
#define mono_COUNT 2
#define mono_FIRST 0x0041

/* Part 0 of the glyphs, in the order of mono_index; one string, which compiles fast, and one object, which the compiler takes. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverlength-strings"
#endif
static const union mono_store0 {
    unsigned char bytes[33];
    uint8_t data[1][32];
} mono_store0 = {
    /* A */
    "\x80\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01"
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#define mono_BACKGROUND 0x000000

static const uint8_t mono_widths[2] = {
    0x10, 0x04
};

static const uint8_t mono_lefts[2] = {
    0x00, 0x00
};

static const uint8_t mono_advances[2] = {
    0x11, 0x05
};

static const uint8_t mono_tops[2] = {
    0x00, 0x00
};

static const uint8_t mono_heights[2] = {
    0x10, 0x00
};

static const uint16_t mono_offsets[2] = {
    0x0000, 0x0020
};

/* Where a character's glyph sits in the arrays above, or -1 when the set has none. */
static inline int32_t mono_index(uint32_t code)
{
    const uint32_t i = code - mono_FIRST;
    return i < mono_COUNT ? (int32_t)i : -1;
}

/* The glyph of a character, or a null pointer when the set has none. */
static inline const uint8_t *mono_glyph(uint32_t code)
{
    const int32_t i = mono_index(code);
    if (i < 0)
        return 0;
    return mono_store0.data[0] + mono_offsets[i];
}

#endif /* VEXA_FONT_mono_H */
