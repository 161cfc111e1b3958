/* 4 glyphs of 16x16 in mono, in program memory, baseline 13, origin 0, made by vexa-glyph */
#ifndef VEXA_FONT_compressed_H
#define VEXA_FONT_compressed_H

#include <stdint.h>

#ifndef VEXA_PROGMEM
#if defined(__AVR__)
#include <avr/pgmspace.h>
#define VEXA_PROGMEM PROGMEM
#define VEXA_READ_8(address) pgm_read_byte(address)
#define VEXA_READ_16(address) pgm_read_word(address)
#define VEXA_READ_32(address) pgm_read_dword(address)
#else
#define VEXA_PROGMEM
#define VEXA_READ_8(address) (*(address))
#define VEXA_READ_16(address) (*(address))
#define VEXA_READ_32(address) (*(address))
#endif
#endif

#define compressed_WIDTH 16
#define compressed_HEIGHT 16
#define compressed_COUNT 4
#define compressed_BASELINE 13
#define compressed_ORIGIN 0
#define compressed_ASCENT 13
#define compressed_DESCENT 4
#define compressed_LINE_HEIGHT 15
#define compressed_SINGLES 4

static const uint16_t compressed_codes[4] VEXA_PROGMEM = {
    0x002E, 0x0041, 0x004D, 0x0067
};

/* Part 0 of the glyphs, in the order of compressed_index; one string, which compiles fast, and one object, which the compiler takes. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverlength-strings"
#endif
static const union compressed_store0 {
    unsigned char bytes[42];
    uint8_t data[1][41];
} compressed_store0 VEXA_PROGMEM = {
    /* . */
    "\x10"
    /* A */
    "\xCC\x93\x38\x49\xB3\x30\xCB\x86\x21\x4A\xA3\x34\xC9\x03"
    /* M */
    "\x50\x87\x74\xC9\x12\x25\x4B\xA4\x24\x92\x92\x48\xCB\x74\x3D"
    /* g */
    "\x19\x86\x68\x34\x4E\xCA\xA0\x26\x91\xB4\x00"
};
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#if defined(__AVR__) && defined(FLASHEND) && FLASHEND > 0xFFFF
#define compressed_FAR 1
typedef uint32_t compressed_address_t;
#define compressed_READ_BYTE(at) pgm_read_byte_far(at)
#else
typedef const uint8_t *compressed_address_t;
#define compressed_READ_BYTE(at) VEXA_READ_8(at)
#endif

/* A glyph being read: where its next byte is and, for a run-length coded glyph, where its code stands. */
typedef struct {
    compressed_address_t at;
    uint8_t coded, cur, avail, zeros, ones, pair_zeros, pair_ones, started;
    uint16_t left;
} compressed_glyph_t;
#define compressed_BACKGROUND 0x000000

static const uint8_t compressed_widths[4] VEXA_PROGMEM = {
    0x01, 0x09, 0x09, 0x06
};

static const uint8_t compressed_lefts[4] VEXA_PROGMEM = {
    0x02, 0x00, 0x01, 0x01
};

static const uint8_t compressed_advances[4] VEXA_PROGMEM = {
    0x04, 0x09, 0x0B, 0x08
};

static const uint8_t compressed_tops[4] VEXA_PROGMEM = {
    0x0B, 0x04, 0x04, 0x06
};

static const uint8_t compressed_heights[4] VEXA_PROGMEM = {
    0x02, 0x09, 0x09, 0x0A
};

static const uint16_t compressed_offsets[4] VEXA_PROGMEM = {
    0x0000, 0x0001, 0x000F, 0x001E
};

static const int8_t compressed_bearings[4] VEXA_PROGMEM = {
    2, 0, 1, 1
};
#define compressed_RUN_ZEROS 3
#define compressed_RUN_ONES 2

static const uint8_t compressed_coded[1] VEXA_PROGMEM = {
    0x0F
};

/* Where a character's glyph sits in the arrays above, or -1 when the set has none. */
static inline int32_t compressed_index(uint32_t code)
{
#if defined(compressed_FAR)
    const uint16_t c = (uint16_t)code;
    uint16_t low = 0, high = compressed_SINGLES;
    if (code > 0xFFFF)
        return -1;
    while (low < high) {
        const uint16_t middle = (uint16_t)(low + (high - low) / 2);
        const uint16_t here = pgm_read_word_far(pgm_get_far_address(compressed_codes) + 2 * (uint32_t)(middle));
        if (here < c)
            low = middle + 1;
        else if (here > c)
            high = middle;
        else
            return (int32_t)middle;
    }
    return -1;
#else
    const uint16_t c = (uint16_t)code;
    uint16_t low = 0, high = compressed_SINGLES;
    if (code > 0xFFFF)
        return -1;
    while (low < high) {
        const uint16_t middle = (uint16_t)(low + (high - low) / 2);
        const uint16_t here = VEXA_READ_16(&compressed_codes[middle]);
        if (here < c)
            low = middle + 1;
        else if (here > c)
            high = middle;
        else
            return (int32_t)middle;
    }
    return -1;
#endif
}

/* The handle of glyph i (none for -1) that starts at at. */
static inline compressed_glyph_t compressed_handle(int32_t i, compressed_address_t at)
{
#if defined(compressed_FAR)
    compressed_glyph_t glyph;
    glyph.at = i < 0 ? 0 : at;
    glyph.coded = i < 0 ? 0 : (uint8_t)(pgm_read_byte_far(pgm_get_far_address(compressed_coded) + (uint32_t)(i >> 3)) >> (i & 7) & 1);
    glyph.cur = glyph.coded ? (uint8_t)compressed_READ_BYTE(at) : 0;
    glyph.avail = 8;
    glyph.zeros = 0;
    glyph.ones = 0;
    glyph.pair_zeros = 0;
    glyph.pair_ones = 0;
    glyph.started = 0;
    glyph.left = i < 0 ? 0 : (uint16_t)(pgm_read_byte_far(pgm_get_far_address(compressed_widths) + (uint32_t)i) * pgm_read_byte_far(pgm_get_far_address(compressed_heights) + (uint32_t)i));
    return glyph;
#else
    compressed_glyph_t glyph;
    glyph.at = i < 0 ? 0 : at;
    glyph.coded = i < 0 ? 0 : (uint8_t)(VEXA_READ_8(&compressed_coded[i >> 3]) >> (i & 7) & 1);
    glyph.cur = glyph.coded ? (uint8_t)compressed_READ_BYTE(at) : 0;
    glyph.avail = 8;
    glyph.zeros = 0;
    glyph.ones = 0;
    glyph.pair_zeros = 0;
    glyph.pair_ones = 0;
    glyph.started = 0;
    glyph.left = i < 0 ? 0 : (uint16_t)(VEXA_READ_8(&compressed_widths[i]) * VEXA_READ_8(&compressed_heights[i]));
    return glyph;
#endif
}

/* The glyph of a character; its at is 0 when the set has none. */
static inline compressed_glyph_t compressed_glyph(uint32_t code)
{
#if defined(compressed_FAR)
    const int32_t i = compressed_index(code);
    if (i < 0)
        return compressed_handle(-1, 0);
    return compressed_handle(i, pgm_get_far_address(compressed_store0) + (uint32_t)pgm_read_word_far(pgm_get_far_address(compressed_offsets) + 2 * (uint32_t)i) * 1);
#else
    const int32_t i = compressed_index(code);
    if (i < 0)
        return compressed_handle(-1, 0);
    return compressed_handle(i, compressed_store0.data[0] + VEXA_READ_16(&compressed_offsets[i]));
#endif
}

/* The next count bits (1 to 8) of a coded glyph. */
#if defined(__GNUC__)
__attribute__((always_inline))
#endif
static inline uint8_t compressed_bits(compressed_glyph_t *glyph, uint8_t count)
{
    uint8_t value = glyph->cur;
    if (count <= glyph->avail) {
        glyph->cur = (uint8_t)(value >> count);
        glyph->avail = (uint8_t)(glyph->avail - count);
    } else {
        const uint8_t next = (uint8_t)compressed_READ_BYTE(++glyph->at);
        value = (uint8_t)(value | next << glyph->avail);
        glyph->cur = (uint8_t)(next >> (count - glyph->avail));
        glyph->avail = (uint8_t)(8 - (count - glyph->avail));
    }
    return (uint8_t)(value & ((1u << count) - 1));
}

/* The glyph's next byte, as an uncompressed font holds it, the handle moved on: a driver walks a glyph with it. A coded glyph's runs are turned into its dots' bits a run at a time. */
static inline uint8_t compressed_next(compressed_glyph_t *glyph)
{
    uint8_t byte = 0, filled = 0, zeros, ones;
    uint16_t left;
    if (!glyph->coded) {
        const uint8_t value = (uint8_t)compressed_READ_BYTE(glyph->at);
        ++glyph->at;
        return value;
    }
    zeros = glyph->zeros;
    ones = glyph->ones;
    left = glyph->left;
    while (filled < 8 && left) {
        uint8_t take;
        if (!zeros && !ones) {
            if (glyph->started && compressed_bits(glyph, 1)) {
                zeros = glyph->pair_zeros;
                ones = glyph->pair_ones;
            } else {
                zeros = glyph->pair_zeros = compressed_bits(glyph, compressed_RUN_ZEROS);
                ones = glyph->pair_ones = compressed_bits(glyph, compressed_RUN_ONES);
                glyph->started = 1;
            }
            continue;
        }
        take = (uint8_t)(8 - filled);
        if (take > left)
            take = (uint8_t)left;
        if (zeros) {
            if (take > zeros)
                take = zeros;
            zeros = (uint8_t)(zeros - take);
            byte = (uint8_t)(byte << take);
        } else {
            if (take > ones)
                take = ones;
            ones = (uint8_t)(ones - take);
            byte = (uint8_t)(byte << take | ((1u << take) - 1));
        }
        filled = (uint8_t)(filled + take);
        left = (uint16_t)(left - take);
    }
    glyph->zeros = zeros;
    glyph->ones = ones;
    glyph->left = left;
    return (uint8_t)(byte << (8 - filled));
}

/* Element k of a glyph: read where it lies for a glyph as it is, and walked from the glyph's start (k + 1 steps) for a coded one; walk a glyph with compressed_next. */
static inline uint8_t compressed_element(compressed_glyph_t glyph, uint32_t k)
{
    uint8_t value;
    if (!glyph.coded)
        return (uint8_t)compressed_READ_BYTE(glyph.at + k);
    do {
        value = compressed_next(&glyph);
    } while (k--);
    return value;
}

#endif /* VEXA_FONT_compressed_H */
