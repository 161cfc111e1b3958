/* 2 glyphs of 16x16 as an Adafruit GFX font, made by vexa-glyph */
/* Adafruit GFX: tft.setFont(&gfx); tft.print(text); (fonts only: a GFXfont) */
#ifndef VEXA_GFXFONT_gfx_H
#define VEXA_GFXFONT_gfx_H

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
/* Here a read is a plain dereference, so its width comes from the pointer's type, not the macro's
   name. */
#define VEXA_READ_8(address) (*(address))
#define VEXA_READ_16(address) (*(address))
#define VEXA_READ_32(address) (*(address))
#endif
#endif

#define gfx_BASELINE 16
#ifndef _GFXFONT_H_
#define _GFXFONT_H_
typedef struct {
    uint16_t bitmapOffset;
    uint8_t width;
    uint8_t height;
    uint8_t xAdvance;
    int8_t xOffset;
    int8_t yOffset;
} GFXglyph;
typedef struct {
    uint8_t *bitmap;
    GFXglyph *glyph;
    uint16_t first;
    uint16_t last;
    uint8_t yAdvance;
} GFXfont;
#endif

/* Two bytes a row, top bit leftmost: the opening 0x80 sets the top left dot and the closing 0x01
   the bottom right one. */
static const uint8_t gfx_bitmaps[32] VEXA_PROGMEM = {
    0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01
};

/* B's offset 32 is one past the last bitmap byte; its 0 by 0 box has no bits to read. */
static const GFXglyph gfx_glyphs[2] VEXA_PROGMEM = {
    {0, 16, 16, 16, 0, -16}, /* A */
    {32, 0, 0, 16, 0, -16}, /* B */
};

/* The casts drop const to fit GFXfont's pointers; the tables must still not be written through
   them. */
static const GFXfont gfx VEXA_PROGMEM = {(uint8_t *)gfx_bitmaps, (GFXglyph *)gfx_glyphs, 65, 66, 16};

#endif /* VEXA_GFXFONT_gfx_H */
