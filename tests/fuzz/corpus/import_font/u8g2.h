/* 5 glyphs of 16x16 in mono, baseline 14, origin 0, as a u8g2 font, made by vexa-glyph */
/* u8g2: u8g2.setFont(font); u8g2.drawUTF8(x, y, text); (u8g2_SetFont(&u8g2, font) in C) */
#ifndef VEXA_U8G2_font_H
#define VEXA_U8G2_font_H

#include <stdint.h>

/* u8g2.h puts fonts in flash; without it, they are const. */
#ifndef U8G2_FONT_SECTION
#define U8G2_FONT_SECTION(name)
#endif

/* 5 glyphs in 108 bytes, in u8g2's font format. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverlength-strings"
#endif
static const uint8_t font[109] U8G2_FONT_SECTION("font") =
    "\x05\x00\x03\x02\x03\x04\x03\x02\x05\x07\x0C\x00\xFE\x0A\xFE\x0B\xFF\x00\x0B\x00\x18\x00\x3C\x28\x0B\xE3\x87\x95\x44\x49\xD4\x5B"
    "\x94\x05\x41\x0D\xD6\x8A\xA5\x45\x2D\xA1\x38\x0C\xA2\x63\x00\x67\x12\xDE\x82\x9B\x2C\x5A\x92\x25\x59\xB4\xA5\x43\x12\x8A\xC9\x90"
    "\x00\xE9\x10\xE6\x8A\x27\xE9\xA4\x21\x09\xC5\x61\x50\x8B\xC9\x90\x00\x00\x00\x00\x04\xFF\xFF\x04\x16\x13\xD7\x8A\x11\x45\x52\xA5"
    "\x29\xA9\x8D\x5B\x52\x4A\x9A\x22\xA9\x00\x00\x00"
    ;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#endif
