/* several fonts */
typedef struct { unsigned short bitmapOffset; unsigned char width, height, xAdvance;
                 signed char xOffset, yOffset; } GFXglyph;
typedef struct { unsigned char *bitmap; GFXglyph *glyph; unsigned short first, last;
                 unsigned char yAdvance; } GFXfont;
// Records with a 0 by 0 box hold the places of codes 34 and 36, so # stays at index 35 - 33 = 2.
static const GFXglyph odd_g[]={{0,1,10,4,1,-9},{0,0,0,0,0,0},/* # */{3,6,9,8,-1,-9},{0,0,0,5,0,0}};
static const unsigned char odd_b[] = {255, 243, 0, 48, 243, 60, 255, 207, 60, 195, 12};
const GFXfont Odd={&odd_b[0],   // the bitmap
  (GFXglyph*)odd_g, 33,36,
  14};
// Only the top bit counts, as the font's one glyph is a single dot.
static const unsigned char other_b[] = {0x80};
static const GFXglyph other_g[] = {{0, 1, 1, 2, 0, -1}};
const GFXfont Other = {(unsigned char *)other_b, (GFXglyph *)other_g, 'A', 'A', 2};
