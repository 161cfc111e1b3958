/*
 * Holds a four-character font, ! to $, as Adafruit GFX tables: a character's code less 0x21 picks
 * its glyph record, whose offset finds its bits in the bitmap bytes.
 */
#pragma once
#include <Adafruit_GFX.h>

const uint8_t TestSans9pt7bBitmaps[] PROGMEM = {
  0xFF, 0xF3, 0x00, 0x30, 0xF3, 0x3C, 0xFF, 0xCF, 0x3C, 0xC3, 0x0C };

const GFXglyph TestSans9pt7bGlyphs[] PROGMEM = {
  {     0,   1,  10,   4,    1,   -9 },   // 0x21 '!'
  {     0,   0,   0,   0,    0,    0 },   // 0x22 '"'
  {     3,   6,   9,   8,   -1,   -9 },   // 0x23 '#'
  {     0,   0,   0,   5,    0,    0 } }; // 0x24 '$' as a blank

const GFXfont TestSans9pt7b PROGMEM = {
  (uint8_t  *)TestSans9pt7bBitmaps,
  (GFXglyph *)TestSans9pt7bGlyphs,
  0x21, 0x24, 14 };

// Approx. 45 bytes
