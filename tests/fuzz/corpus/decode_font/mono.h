/* 2 glyphs of 16x16 in mono, made by vexa-glyph */
#ifndef VEXA_FONT_mono_H
#define VEXA_FONT_mono_H

#include <stdint.h>

#define mono_WIDTH 16
#define mono_HEIGHT 16
#define mono_COUNT 2
#define mono_FIRST 0x0041

/* mono_data[mono_index(code)] is the glyph of a character; the bytes stand in one string, which compiles fast. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverlength-strings"
#endif
static const union mono_store {
    unsigned char bytes[65];
    uint8_t data[2][32];
} mono_store = {
    /* A */
    "\x80\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01"
    /* B */
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#define mono_data (mono_store.data)

/* Where a character's glyph sits in mono_data (and the arrays beside it), or -1 when the set has none. */
static inline int32_t mono_index(uint32_t code)
{
    const uint32_t i = code - mono_FIRST;
    return i < mono_COUNT ? (int32_t)i : -1;
}

/* The glyph of a character, or a null pointer when the set has none. */
static inline const uint8_t *mono_glyph(uint32_t code)
{
    const int32_t i = mono_index(code);
    return i < 0 ? 0 : mono_data[i];
}

#endif /* VEXA_FONT_mono_H */
