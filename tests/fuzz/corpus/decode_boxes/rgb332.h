/* 2 glyphs of 16x16 in rgb332, made by vexa-glyph */
#ifndef VEXA_FONT_rgb332_H
#define VEXA_FONT_rgb332_H

#include <stdint.h>

#define rgb332_WIDTH 16
#define rgb332_HEIGHT 16
#define rgb332_COUNT 2
#define rgb332_FIRST 0x0041

/* Part 0 of the glyphs, in the order of rgb332_index; one string, which compiles fast, and one object, which the compiler takes. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverlength-strings"
#endif
static const union rgb332_store0 {
    unsigned char bytes[257];
    uint8_t data[1][256];
} rgb332_store0 = {
    /* A */
    "\xE0\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x03"
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#define rgb332_BACKGROUND 0x000000

static const uint8_t rgb332_widths[2] = {
    0x10, 0x04
};

static const uint8_t rgb332_lefts[2] = {
    0x00, 0x00
};

static const uint8_t rgb332_advances[2] = {
    0x11, 0x05
};

static const uint8_t rgb332_tops[2] = {
    0x00, 0x00
};

static const uint8_t rgb332_heights[2] = {
    0x10, 0x00
};

static const uint16_t rgb332_offsets[2] = {
    0x0000, 0x0100
};

/* Where a character's glyph sits in the arrays above, or -1 when the set has none. */
static inline int32_t rgb332_index(uint32_t code)
{
    const uint32_t i = code - rgb332_FIRST;
    return i < rgb332_COUNT ? (int32_t)i : -1;
}

/* The glyph of a character, or a null pointer when the set has none. */
static inline const uint8_t *rgb332_glyph(uint32_t code)
{
    const int32_t i = rgb332_index(code);
    if (i < 0)
        return 0;
    return rgb332_store0.data[0] + rgb332_offsets[i];
}

#endif /* VEXA_FONT_rgb332_H */
