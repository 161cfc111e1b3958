/* 2 glyphs of 16x16 as an Adafruit GFX font, made by vexa-glyph */
/* Adafruit GFX: tft.setFont(&TestSans9pt7b); tft.print(text); (fonts only: a GFXfont) */
#ifndef VEXA_GFXFONT_TestSans9pt7b_H
#define VEXA_GFXFONT_TestSans9pt7b_H

#include <stdint.h>

#define TestSans9pt7b_BASELINE 8
#define TestSans9pt7b_ORIGIN 0
#ifndef VEXA_GFX_FLASH
#if defined(__AVR__)
/* Names the flash section directly, so avr/pgmspace.h need not be included for it. */
#define VEXA_GFX_FLASH __attribute__((section(".progmem.gcc_vexa_gfx")))
#else
#define VEXA_GFX_FLASH
#endif
#endif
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

/* Rows run on without padding: ! takes 2 x 9 = 18 bits, so bytes 0 to 2, and # takes 6 x 8 = 48
   bits, bytes 3 to 8. */
static const uint8_t TestSans9pt7b_bitmaps[9] VEXA_GFX_FLASH = {
    0xFF, 0xF0, 0xC0, 0x30, 0xF3, 0x3C, 0xFF, 0xCF, 0x3C
};

/* The empty middle record keeps # at index 35 - 33 = 2, since a glyph is found by its code less
   the font's first. */
static const GFXglyph TestSans9pt7b_glyphs[3] VEXA_GFX_FLASH = {
    {0, 2, 9, 4, 1, -8}, /* ! */
    {0, 0, 0, 0, 0, 0}, /* ", none */
    {3, 6, 8, 7, 0, -8}, /* # */
};

static const GFXfont TestSans9pt7b VEXA_GFX_FLASH = {(uint8_t *)TestSans9pt7b_bitmaps, (GFXglyph *)TestSans9pt7b_glyphs, 33, 35, 22};

#endif /* VEXA_GFXFONT_TestSans9pt7b_H */
