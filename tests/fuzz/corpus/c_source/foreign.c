/* Spells 65 four ways, then binary 1, around a comment. */
const unsigned char x[] = { 'A', 0101, 65u, (uint8_t)0x41, /* c */ 0b1 };
#define Y 1
