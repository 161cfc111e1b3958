// The headers as the display libraries and the microcontrollers take them: each library target
// drawn by that library's pixel loop (written here from its documentation) into a frame buffer;
// program memory read on an ATmega328P in simavr and on the host; every target built for a
// Cortex-M with its data in flash; an X bitmap read by ImageMagick.
#include "files/dot_file.h"
#include "files/names.h"
#include "support/format_formulas.h"
#include "support/glyphs.h"
#include "support/processes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <sys/stat.h>

namespace vexa {
namespace {

using namespace test;

bool have(const char *programs)
{
    return shell("command -v " + std::string(programs) + " >/dev/null") == 0;
}

std::string exportOf(const TempDir &dir, const std::string &glyph, const std::string &options)
{
    writeFile(dir / glyph, readFile(dataPath("formats/" + glyph)));
    const std::string command
        = std::string(VEXA_GLYPH) + " export " + options + " '" + dir / glyph + "'";
    EXPECT_EQ(shell(command), 0) << command;
    return glyph.substr(0, glyph.find('.'));
}

/// What a target's drawing puts at a pixel, from the dot; "untouched" where it draws nothing.
constexpr unsigned long kUntouched = 0xFFFFFFFFul;

struct Target {
    const char *name;
    /// The body of draw(void), which draws @ (the array's name) at 0, 0 with pixel(x, y, value),
    /// as the library's documentation describes its loop.
    const char *loop;
    unsigned long (*expected)(const Dot &);
    bool lvgl = false;
};

// LVGL's own types, as its documentation gives them (lv_image_dsc.h, lv_color.h of version 9):
// the image header's fields and the colour formats' values.
const char kLvglStub[] = R"(#include <stdint.h>
#define LV_IMAGE_HEADER_MAGIC 0x19
enum { LV_COLOR_FORMAT_L8 = 0x06, LV_COLOR_FORMAT_I1 = 0x07, LV_COLOR_FORMAT_I2 = 0x08,
    LV_COLOR_FORMAT_I4 = 0x09, LV_COLOR_FORMAT_I8 = 0x0A, LV_COLOR_FORMAT_A1 = 0x0B,
    LV_COLOR_FORMAT_A2 = 0x0C, LV_COLOR_FORMAT_A4 = 0x0D, LV_COLOR_FORMAT_A8 = 0x0E,
    LV_COLOR_FORMAT_RGB888 = 0x0F, LV_COLOR_FORMAT_ARGB8888 = 0x10, LV_COLOR_FORMAT_RGB565 = 0x12,
    LV_COLOR_FORMAT_RGB565A8 = 0x14 };
typedef struct {
    uint32_t magic : 8;
    uint32_t cf : 8;
    uint32_t flags : 16;
    uint32_t w : 16;
    uint32_t h : 16;
    uint32_t stride : 16;
    uint32_t reserved_2 : 16;
} lv_image_header_t;
typedef struct {
    lv_image_header_t header;
    uint32_t data_size;
    const uint8_t *data;
    const void *reserved;
} lv_image_dsc_t;
#define LV_IMAGE_DECLARE(var_name) extern const lv_image_dsc_t var_name
)";

const Target kTargets[] = {
    {"adafruit-gfx-rgb",
        // drawRGBBitmap(x, y, bitmap, w, h): a 16-bit colour a pixel, read with pgm_read_word
        "for (j = 0; j < @_HEIGHT; j++) for (i = 0; i < @_WIDTH; i++)\n"
        "    pixel(i, j, pgm_read_word(&@[j * @_WIDTH + i]));\n",
        [](const Dot &d) { return rgb565(d); }},
    {"adafruit-gfx-rgb-mask",
        // drawRGBBitmap(x, y, bitmap, mask, w, h): a pixel only where its mask bit, rows of
        // (w + 7) / 8 bytes most significant bit first, is set
        "int bw = (@_WIDTH + 7) / 8; uint8_t b = 0;\n"
        "for (j = 0; j < @_HEIGHT; j++) for (i = 0; i < @_WIDTH; i++) {\n"
        "    if (i & 7) b <<= 1; else b = pgm_read_byte(&@_mask[j * bw + i / 8]);\n"
        "    if (b & 0x80) pixel(i, j, pgm_read_word(&@[j * @_WIDTH + i]));\n}\n",
        [](const Dot &d) { return d.rgb() != 0 ? rgb565(d) : kUntouched; }},
    {"adafruit-gfx-bitmap",
        // drawBitmap: 1 bit a pixel, rows of (w + 7) / 8 bytes, most significant bit first
        "int bw = (@_WIDTH + 7) / 8; uint8_t b = 0;\n"
        "for (j = 0; j < @_HEIGHT; j++) for (i = 0; i < @_WIDTH; i++) {\n"
        "    if (i & 7) b <<= 1; else b = pgm_read_byte(&@[j * bw + i / 8]);\n"
        "    if (b & 0x80) pixel(i, j, 1);\n}\n",
        [](const Dot &d) { return d.rgb() != 0 ? 1ul : kUntouched; }},
    {"adafruit-gfx-xbitmap",
        // drawXBitmap: the same rows least significant bit first, as XBM files hold them
        "int bw = (@_WIDTH + 7) / 8; uint8_t b = 0;\n"
        "for (j = 0; j < @_HEIGHT; j++) for (i = 0; i < @_WIDTH; i++) {\n"
        "    if (i & 7) b >>= 1; else b = pgm_read_byte(&@[j * bw + i / 8]);\n"
        "    if (b & 0x01) pixel(i, j, 1);\n}\n",
        [](const Dot &d) { return d.rgb() != 0 ? 1ul : kUntouched; }},
    {"u8g2-xbm",
        // drawXBM(x, y, w, h, bitmap): XBM rows of (w + 7) / 8 bytes, bit 0 the left-most pixel
        "for (j = 0; j < @_HEIGHT; j++) for (i = 0; i < @_WIDTH; i++)\n"
        "    if ((@[j * ((@_WIDTH + 7) / 8) + i / 8] >> (i & 7)) & 1) pixel(i, j, 1);\n",
        [](const Dot &d) { return d.rgb() != 0 ? 1ul : kUntouched; }},
    {"tft-espi",
        // pushImage(x, y, w, h, data) after setSwapBytes(true): each value's bytes swapped from
        // the processor's little-endian order, so the display, which takes the high byte first,
        // gets the value itself
        "for (j = 0; j < @_HEIGHT; j++) for (i = 0; i < @_WIDTH; i++) {\n"
        "    uint16_t v = @[j * @_WIDTH + i]; uint8_t sent[2];\n"
        "    sent[0] = (uint8_t)(v & 0xFF); sent[1] = (uint8_t)(v >> 8); /* as in memory */\n"
        "    { uint8_t t = sent[0]; sent[0] = sent[1]; sent[1] = t; } /* setSwapBytes(true) */\n"
        "    pixel(i, j, (unsigned long)sent[0] << 8 | sent[1]);\n}\n",
        [](const Dot &d) { return rgb565(d); }},
    {"ssd1306",
        // the page buffer: a byte a column of 8 rows, bit 0 the top; buffer[x + (y / 8) * width]
        "uint8_t buffer[@_WIDTH * @_HEIGHT / 8]; unsigned p;\n"
        "for (p = 0; p < @_HEIGHT / 8; p++) for (i = 0; i < @_WIDTH; i++)\n"
        "    buffer[p * @_WIDTH + i] = @[p * @_WIDTH + i];\n"
        "for (j = 0; j < @_HEIGHT; j++) for (i = 0; i < @_WIDTH; i++)\n"
        "    if (buffer[i + (j / 8) * @_WIDTH] & (1 << (j & 7))) pixel(i, j, 1);\n",
        [](const Dot &d) { return d.rgb() != 0 ? 1ul : kUntouched; }},
    {"lvgl-rgb565",
        // RGB565: 2 bytes a pixel, little-endian, rows stride bytes apart
        "const uint8_t *p = @.data;\n"
        "for (j = 0; j < (int)@.header.h; j++) for (i = 0; i < (int)@.header.w; i++) {\n"
        "    const uint8_t *q = p + j * @.header.stride + 2 * i;\n"
        "    pixel(i, j, (unsigned long)q[0] | (unsigned long)q[1] << 8);\n}\n",
        [](const Dot &d) { return rgb565(d); }, true},
    {"lvgl-rgb888",
        // RGB888: 3 bytes a pixel, blue, green, red
        "const uint8_t *p = @.data;\n"
        "for (j = 0; j < (int)@.header.h; j++) for (i = 0; i < (int)@.header.w; i++) {\n"
        "    const uint8_t *q = p + j * @.header.stride + 3 * i;\n"
        "    pixel(i, j, (unsigned long)q[2] << 16 | (unsigned long)q[1] << 8 | q[0]);\n}\n",
        [](const Dot &d) { return d.rgb(); }, true},
    {"lvgl-indexed",
        // I1 to I8: 2^bpp palette entries of blue, green, red, alpha, then the indices, most
        // significant bits first, rows stride bytes apart
        "int bpp = @.header.cf == LV_COLOR_FORMAT_I1 ? 1 : @.header.cf == LV_COLOR_FORMAT_I2 ? 2\n"
        "    : @.header.cf == LV_COLOR_FORMAT_I4 ? 4 : 8;\n"
        "const uint8_t *colours = @.data, *px = @.data + 4 * (1 << bpp);\n"
        "for (j = 0; j < (int)@.header.h; j++) for (i = 0; i < (int)@.header.w; i++) {\n"
        "    int bit = i * bpp; uint8_t byte = px[j * @.header.stride + bit / 8];\n"
        "    int index = (byte >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);\n"
        "    const uint8_t *c = colours + 4 * index;\n"
        "    pixel(i, j, (unsigned long)c[2] << 16 | (unsigned long)c[1] << 8 | c[0]);\n}\n",
        [](const Dot &d) { return d.rgb(); }, true},
    {"lvgl-l8",
        // L8: a byte of luminance a pixel, rows stride bytes apart
        "for (j = 0; j < (int)@.header.h; j++) for (i = 0; i < (int)@.header.w; i++)\n"
        "    pixel(i, j, @.data[j * @.header.stride + i]);\n",
        [](const Dot &d) { return (unsigned long)luma(d); }, true},
    {"lvgl-a1",
        // A1 to A8: bpp bits of alpha a pixel, most significant bits first, rows stride bytes
        // apart; the image drawn in its recolour
        "int bpp = @.header.cf == LV_COLOR_FORMAT_A1 ? 1 : @.header.cf == LV_COLOR_FORMAT_A2 ? 2\n"
        "    : @.header.cf == LV_COLOR_FORMAT_A4 ? 4 : 8;\n"
        "for (j = 0; j < (int)@.header.h; j++) for (i = 0; i < (int)@.header.w; i++) {\n"
        "    int bit = i * bpp; uint8_t byte = @.data[j * @.header.stride + bit / 8];\n"
        "    pixel(i, j, (byte >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1));\n}\n",
        [](const Dot &d) { return (unsigned long)nearestLevel(coverage(d), 1); }, true},
    {"lvgl-a2",
        // A1 to A8: bpp bits of alpha a pixel, most significant bits first, rows stride bytes
        // apart; the image drawn in its recolour
        "int bpp = @.header.cf == LV_COLOR_FORMAT_A1 ? 1 : @.header.cf == LV_COLOR_FORMAT_A2 ? 2\n"
        "    : @.header.cf == LV_COLOR_FORMAT_A4 ? 4 : 8;\n"
        "for (j = 0; j < (int)@.header.h; j++) for (i = 0; i < (int)@.header.w; i++) {\n"
        "    int bit = i * bpp; uint8_t byte = @.data[j * @.header.stride + bit / 8];\n"
        "    pixel(i, j, (byte >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1));\n}\n",
        [](const Dot &d) { return (unsigned long)nearestLevel(coverage(d), 2); }, true},
    {"lvgl-a4",
        // A1 to A8: bpp bits of alpha a pixel, most significant bits first, rows stride bytes
        // apart; the image drawn in its recolour
        "int bpp = @.header.cf == LV_COLOR_FORMAT_A1 ? 1 : @.header.cf == LV_COLOR_FORMAT_A2 ? 2\n"
        "    : @.header.cf == LV_COLOR_FORMAT_A4 ? 4 : 8;\n"
        "for (j = 0; j < (int)@.header.h; j++) for (i = 0; i < (int)@.header.w; i++) {\n"
        "    int bit = i * bpp; uint8_t byte = @.data[j * @.header.stride + bit / 8];\n"
        "    pixel(i, j, (byte >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1));\n}\n",
        [](const Dot &d) { return (unsigned long)nearestLevel(coverage(d), 4); }, true},
    {"lvgl-a8",
        // A1 to A8: bpp bits of alpha a pixel, most significant bits first, rows stride bytes
        // apart; the image drawn in its recolour
        "int bpp = @.header.cf == LV_COLOR_FORMAT_A1 ? 1 : @.header.cf == LV_COLOR_FORMAT_A2 ? 2\n"
        "    : @.header.cf == LV_COLOR_FORMAT_A4 ? 4 : 8;\n"
        "for (j = 0; j < (int)@.header.h; j++) for (i = 0; i < (int)@.header.w; i++) {\n"
        "    int bit = i * bpp; uint8_t byte = @.data[j * @.header.stride + bit / 8];\n"
        "    pixel(i, j, (byte >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1));\n}\n",
        [](const Dot &d) { return (unsigned long)coverage(d); }, true},
    {"lvgl-rgb565a8",
        // RGB565A8: the RGB565 plane, rows stride bytes apart, then the alpha plane, a byte a
        // pixel, rows stride / 2 apart
        "const uint8_t *alpha = @.data + @.header.h * @.header.stride;\n"
        "for (j = 0; j < (int)@.header.h; j++) for (i = 0; i < (int)@.header.w; i++) {\n"
        "    const uint8_t *q = @.data + j * @.header.stride + 2 * i;\n"
        "    pixel(i, j, (unsigned long)alpha[j * (@.header.stride / 2) + i] << 16\n"
        "        | (unsigned long)q[0] | (unsigned long)q[1] << 8);\n}\n",
        [](const Dot &d) { return (unsigned long)keyed(d).alpha << 16 | rgb565(keyed(d).color); },
        true},
    {"lvgl-argb8888",
        // ARGB8888: blue, green, red and alpha bytes a pixel, rows stride bytes apart
        "for (j = 0; j < (int)@.header.h; j++) for (i = 0; i < (int)@.header.w; i++) {\n"
        "    const uint8_t *q = @.data + j * @.header.stride + 4 * i;\n"
        "    pixel(i, j, (unsigned long)q[3] << 24 | (unsigned long)q[2] << 16\n"
        "        | (unsigned long)q[1] << 8 | q[0]);\n}\n",
        [](const Dot &d) {
            const Unblended u = keyed(d);
            return (unsigned long)u.alpha << 24 | u.color.rgb();
        },
        true},
};

class LibraryTarget : public testing::TestWithParam<Target>
{
};

TEST_P(LibraryTarget, TheLibrarysOwnLoopDrawsEveryDot)
{
    const Target &t = GetParam();
    for (const char *glyph : {"A1.L16", "many.L16", "palette.L32", "many.L32"}) {
        TempDir dir;
        const std::string name = exportOf(dir, glyph, std::string("--target ") + t.name);
        const int n = std::string(glyph).back() == '6' ? 16 : 32;
        std::string loop = t.loop;
        for (std::size_t at; (at = loop.find('@')) != std::string::npos;)
            loop.replace(at, 1, name);
        if (t.lvgl) {
            ::mkdir((dir / "lvgl").c_str(), 0755);
            writeFile(dir / "lvgl/lvgl.h", kLvglStub);
        }
        writeFile(dir / "draw.c",
            "#include \"" + dir / (name + ".h")
                + "\"\n#include <stdio.h>\n"
                  "#define pgm_read_byte(a) (*(const uint8_t *)(a))\n"
                  "#define pgm_read_word(a) (*(const uint16_t *)(a))\n"
                  "static unsigned long fb[32][32];\n"
                  "static void pixel(int x, int y, unsigned long v) { fb[y][x] = v; }\n"
                  "static void draw(void)\n{\n    int i, j;\n"
                + loop
                + "}\n"
                  "int main(void)\n{\n    int x, y;\n"
                  "    for (y = 0; y < 32; y++) for (x = 0; x < 32; x++) fb[y][x] = 0xFFFFFFFFul;\n"
                  "    draw();\n"
                  "    for (y = 0; y < "
                + std::to_string(n) + "; y++) for (x = 0; x < " + std::to_string(n)
                + "; x++) printf(\"%lx\\n\", fb[y][x]);\n    return 0;\n}\n");
        const std::string compile = "cc -std=c99 -Wall -Wextra -Werror -I'" + dir.path() + "' -o '"
            + dir / "draw" + "' '" + dir / "draw.c" + "' 2>'" + dir / "log" + "' && '"
            + dir / "draw" + "' >'" + dir / "fb" + "'";
        ASSERT_EQ(shell(compile), 0) << t.name << " " << glyph << ":\n" << readFile(dir / "log");
        std::ostringstream expected;
        for (const Dot &d : dotsOf(readFile(dataPath("formats/" + std::string(glyph)))))
            expected << std::hex << t.expected(d) << "\n";
        EXPECT_EQ(readFile(dir / "fb"), expected.str()) << t.name << " " << glyph;
        // the call that draws it, under the first line
        const std::string header = readFile(dir / (name + ".h"));
        const std::string second
            = header.substr(header.find('\n') + 1, header.find(" */\n#ifndef") - header.find('\n'));
        EXPECT_EQ(second.rfind("/* ", 0), 0u) << header.substr(0, 300);
        EXPECT_NE(second.find(name), std::string::npos) << second;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, LibraryTarget, testing::ValuesIn(kTargets), [](const auto &info) {
    std::string name = info.param.name;
    for (char &ch : name)
        if (ch == '-')
            ch = '_';
    return name;
});

/// A program that looks up every character of the set and one it lacks, and prints each glyph
/// it finds element by element through NAME_element, which reads program memory on an AVR.
const char kLookup[] = R"(#include "font.h"
#include <stdio.h>
#ifdef __AVR__
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>
static int put(char c, FILE *f) { (void)f; while (!(UCSR0A & (1 << UDRE0))) {} UDR0 = c; return 0; }
static FILE uart = FDEV_SETUP_STREAM(put, NULL, _FDEV_SETUP_WRITE);
#endif
int main(void)
{
    static const uint32_t codes[] = {0x2F, 0x41, 0x42, 0xE9, 0x78};
    unsigned i, k;
#ifdef __AVR__
    UBRR0 = 8; UCSR0B = 1 << TXEN0; stdout = &uart;
#endif
    for (i = 0; i < sizeof codes / sizeof codes[0]; ++i) {
        const uint16_t *glyph = font_glyph(codes[i]);
        uint32_t sum = 0;
        printf("%lu:", (unsigned long)codes[i]);
        if (!glyph) { printf(" none\n"); continue; }
        for (k = 0; k < font_WIDTH * font_HEIGHT; ++k)
            sum = sum * 31 + font_element(glyph, k);
        printf(" %lu %u %u\n", (unsigned long)sum, (unsigned)font_element(glyph, 0), (unsigned)font_element(glyph, 255));
    }
    printf("done\n");
#ifdef __AVR__
    while (!(UCSR0A & (1 << TXC0))) {}
    cli();
    sleep_mode(); /* simavr ends here */
#endif
    return 0;
}
)";

/// What the lookup prints, from the set's dot files: rgb565 of each dot.
std::string expectedLookup()
{
    const std::pair<unsigned long, const char *> set[]
        = {{0x2F, "U+002F.L16"}, {0x41, "A.L16"}, {0x42, "0x42.L16"}, {0xE9, "\u00e9.L16"}};
    std::ostringstream out;
    for (auto [code, file] : set) {
        const std::vector<Dot> dots = dotsOf(readFile(dataPath(std::string("set/") + file)));
        unsigned long sum = 0;
        for (const Dot &d : dots)
            sum = (sum * 31 + rgb565(d)) & 0xFFFFFFFFul; // unsigned long is 32 bits on the AVR
        out << code << ": " << sum << " " << rgb565(dots.front()) << " " << rgb565(dots.back())
            << "\n";
    }
    out << "120: none\ndone\n";
    return out.str();
}

std::string fontOfTheSet(const TempDir &dir, const std::string &options)
{
    std::string files;
    for (const char *file : {"U+002F.L16", "A.L16", "0x42.L16", "\u00e9.L16"}) {
        writeFile(dir / file, readFile(dataPath(std::string("set/") + file)));
        files += " '" + dir / file + "'";
    }
    const std::string command = std::string(VEXA_GLYPH) + " font --format rgb565 --progmem "
        + options + " -o '" + dir / "font.h" + "'" + files;
    EXPECT_EQ(shell(command), 0) << command;
    writeFile(dir / "lookup.c", kLookup);
    return readFile(dir / "font.h");
}

TEST(ProgramMemory, AFontInFlashIsFoundAndReadOnTheHostAndOnAnAvr)
{
    TempDir dir;
    const std::string header = fontOfTheSet(dir, "");
    EXPECT_NE(header.find("#include <avr/pgmspace.h>"), std::string::npos);
    EXPECT_NE(header.find("font_codes[4] VEXA_PROGMEM"), std::string::npos);
    // The same program on the host, where program memory is plain const data.
    const std::string host = "cc -std=c99 -Wall -Wextra -Werror -pedantic -I'" + dir.path()
        + "' -o '" + dir / "lookup" + "' '" + dir / "lookup.c" + "' 2>'" + dir / "log" + "' && '"
        + dir / "lookup" + "' >'" + dir / "out" + "'";
    ASSERT_EQ(shell(host), 0) << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "out"), expectedLookup());

    ASSERT_TRUE(have("avr-gcc simavr")) << "scripts/install-deps installs gcc-avr and simavr";
    const std::string avr = "avr-gcc -mmcu=atmega328p -DF_CPU=16000000UL -Os -std=gnu99 -Wall "
                            "-Wextra -Werror -I'"
        + dir.path() + "' -o '" + dir / "lookup.elf" + "' '" + dir / "lookup.c" + "' 2>'"
        + dir / "log" + "'";
    ASSERT_EQ(shell(avr), 0) << readFile(dir / "log");
    // The data is in flash: nothing of it in the RAM image that the start-up code copies.
    ASSERT_EQ(shell("avr-size -A '" + dir / "lookup.elf" + "' >'" + dir / "size" + "'"), 0);
    std::istringstream sizes(readFile(dir / "size"));
    for (std::string section, bytes; sizes >> section >> bytes;)
        if (section == ".data") {
            EXPECT_LT(std::stoul(bytes), 100ul) << readFile(dir / "size");
        }
    // simavr shows the UART's lines on standard error, a "." for each newline.
    const std::string sim = "timeout -s INT 20 simavr -m atmega328p -f 16000000 '"
        + dir / "lookup.elf" + "' 2>'" + dir / "uart" + "' >/dev/null; true";
    shell(sim);
    std::string shown;
    for (char ch : readFile(dir / "uart"))
        if (ch != '\x1b')
            shown += ch;
    std::string lines;
    std::istringstream expected(expectedLookup());
    for (std::string line; std::getline(expected, line);)
        EXPECT_NE(shown.find(line + "."), std::string::npos) << line << " in:\n" << shown;
}

/// For a program that runs on the host and in simavr: on an AVR its output goes to UART0
/// (kUartOn at the start of main), and it ends asleep with interrupts off (kUartOff), where
/// simavr stops.
const std::string kUart
    = "#include <stdio.h>\n#ifdef __AVR__\n#include <avr/interrupt.h>\n#include <avr/io.h>\n"
      "#include <avr/sleep.h>\n"
      "static int put(char c, FILE *f) { (void)f; while (!(UCSR0A & (1 << UDRE0))) {} UDR0 = c; "
      "return 0; }\n"
      "static FILE uart = FDEV_SETUP_STREAM(put, NULL, _FDEV_SETUP_WRITE);\n#endif\n";
const std::string kUartOn
    = "#ifdef __AVR__\n    UBRR0 = 8; UCSR0B = 1 << TXEN0; stdout = &uart;\n#endif\n";
const std::string kUartOff = "#ifdef __AVR__\n    while (!(UCSR0A & (1 << TXC0))) {}\n    cli();\n"
                             "    sleep_mode(); /* simavr ends here */\n#endif\n";

/// NAME.c built for the chip (after the sources first, linked before it) and run in simavr:
/// what it wrote to its UART, the terminal's colour codes left out; "" (and the compiler's words
/// in log) when it does not build.
std::string simulated(const TempDir &dir, const std::string &name, const char *mcu,
    std::string &log, const std::string &first = "")
{
    const std::string build = "cd '" + dir.path() + "' && avr-gcc -mmcu=" + mcu
        + " -DF_CPU=16000000UL -Os -std=gnu99 -Wall -Wextra -Werror -o " + name + ".elf " + first
        + " " + name + ".c 2>log && avr-size -A " + name + ".elf >size";
    if (shell(build) != 0) {
        log = readFile(dir / "log");
        return {};
    }
    shell(std::string("cd '") + dir.path() + "' && timeout -s INT 120 simavr -m " + mcu
        + " -f 16000000 " + name + ".elf 2>uart >/dev/null; true");
    std::string shown;
    for (char ch : readFile(dir / "uart"))
        if (ch != '\x1b')
            shown += ch;
    return shown;
}

/// What simulated() shows as one text: its lines, each ending in the "." simavr puts where the
/// newline was, without simavr's colours and line ends.
std::string uartLines(std::string text)
{
    for (const char *colour : {"[32m", "[0m", "\n"})
        for (std::size_t at; (at = text.find(colour)) != std::string::npos;)
            text.erase(at, std::strlen(colour));
    return text;
}

/// filler.c: 90 KB of program memory, which linked before a program's own pushes its data past
/// the first 64 KiB of an ATmega2560's flash.
void writeFiller(const TempDir &dir)
{
    writeFile(dir / "filler.c",
        "#include <avr/pgmspace.h>\n#include <stdint.h>\n"
        "const uint8_t filler0[30000] PROGMEM = {1};\nconst uint8_t filler1[30000] PROGMEM = "
        "{2};\nconst uint8_t filler2[30000] PROGMEM = {3};\n");
}

/// A glyph that shows its character: row 0 holds its code's bits 0 to 15 (dot c lit for bit c),
/// row 1 its bits 16 to 23.
std::string dotsShowing(std::uint32_t code)
{
    DotGrid grid(16);
    for (int bit = 0; bit < 24; ++bit)
        if (code >> bit & 1)
            grid.Dots[bit % 16][bit / 16] = clWhite;
    std::string dots;
    WriteDotFile(dots, grid);
    return dots;
}

// Whatever the set's characters, the lookup finds each glyph and none for the rest: one run is
// a direct index, runs of four or more are ranges, the rest single codes, 16-bit while they fit;
// on the host and, from program memory, on an ATmega328P.
TEST(FontIndex, EveryCharacterIsFoundDirectlyInItsRangeOrAmongTheSingles)
{
    struct Set {
        const char *what;
        std::vector<std::uint32_t> codes;
        const char *kind; ///< what the header must hold for it
    };
    std::vector<std::uint32_t> ascii, mixed, wide;
    for (std::uint32_t c = 0x20; c < 0x7F; ++c)
        ascii.push_back(c);
    for (std::uint32_t c = 0x41; c <= 0x5A; ++c)
        mixed.push_back(c);
    for (std::uint32_t c = 0x400; c < 0x410; ++c)
        mixed.push_back(c);
    mixed.insert(mixed.end(), {0x30, 0x32, 0x33, 0x2000, 0xFFFF});
    wide = {0x41, 0x42, 0x1F600, 0x1F601, 0x1F602, 0x1F603, 0x1F604, 0x10FFFF};
    const Set sets[] = {{"one run", ascii, "#define font_FIRST 0x0020"},
        {"ranges and singles", mixed, "static const uint16_t font_ranges[2][3]"},
        {"past U+FFFF", wide, "static const uint32_t font_ranges[1][3]"}};
    for (const Set &set : sets) {
        TempDir dir;
        std::string files, looked;
        std::ostringstream expected;
        std::vector<std::uint32_t> tried = set.codes;
        // and characters the set lacks: beside each of its characters, and far off
        for (std::uint32_t c : set.codes)
            for (std::uint32_t near : {c - 1, c + 1})
                if (std::find(set.codes.begin(), set.codes.end(), near) == set.codes.end())
                    tried.push_back(near);
        tried.insert(tried.end(), {0x10000u, 0xFFFFFFFFu, 0u});
        for (std::uint32_t c : set.codes) {
            char name[24];
            std::snprintf(name, sizeof name, "U+%04X.L16", unsigned(c));
            writeFile(dir / name, dotsShowing(c));
            files += " '" + dir / name + "'";
        }
        for (std::uint32_t c : tried) {
            looked += std::to_string(c) + "ul, ";
            const bool in = std::find(set.codes.begin(), set.codes.end(), c) != set.codes.end();
            // mono rows most significant bit first: column k of row 0 is bit 7 - k % 8 of byte k /
            // 8
            unsigned bytes[4] = {};
            for (int bit = 0; bit < 32 && in; ++bit)
                if (bit < 24 && (c >> bit & 1))
                    bytes[bit / 16 * 2 + bit % 16 / 8] |= 0x80u >> (bit % 8);
            expected << c << ":";
            if (in)
                expected << " " << bytes[0] << " " << bytes[1] << " " << bytes[2] << " "
                         << bytes[3];
            else
                expected << " none";
            expected << "\n";
        }
        expected << "done\n";
        const std::string command = std::string(VEXA_GLYPH) + " font --format mono --progmem -o '"
            + dir / "font.h" + "'" + files;
        ASSERT_EQ(shell(command), 0) << command;
        EXPECT_NE(readFile(dir / "font.h").find(set.kind), std::string::npos) << set.what;
        writeFile(dir / "lookup.c",
            "#include \"font.h\"\n" + kUart + "static const uint32_t codes[] = {" + looked
                + "};\n"
                  "int main(void)\n{\n    unsigned i;\n"
                + kUartOn
                + "    for (i = 0; i < sizeof codes / sizeof codes[0]; ++i) {\n"
                  "        const uint8_t *glyph = font_glyph(codes[i]);\n"
                  "        printf(\"%lu:\", (unsigned long)codes[i]);\n"
                  "        if (glyph)\n"
                  "            printf(\" %u %u %u %u\\n\", (unsigned)font_element(glyph, 0), "
                  "(unsigned)font_element(glyph, 1),\n"
                  "                (unsigned)font_element(glyph, 2), (unsigned)font_element(glyph, "
                  "3));\n"
                  "        else\n            printf(\" none\\n\");\n    }\n    "
                  "printf(\"done\\n\");\n"
                + kUartOff + "    return 0;\n}\n");
        const std::string host = "cc -std=c99 -Wall -Wextra -Werror -pedantic -I'" + dir.path()
            + "' -o '" + dir / "lookup" + "' '" + dir / "lookup.c" + "' 2>'" + dir / "log"
            + "' && '" + dir / "lookup" + "' >'" + dir / "out" + "'";
        ASSERT_EQ(shell(host), 0) << set.what << "\n" << readFile(dir / "log");
        EXPECT_EQ(readFile(dir / "out"), expected.str()) << set.what;
        std::string log;
        const std::string shown = simulated(dir, "lookup", "atmega328p", log);
        ASSERT_NE(shown, "") << set.what << "\n" << log;
        std::istringstream lines(expected.str());
        for (std::string line; std::getline(lines, line);)
            EXPECT_NE(shown.find(line + "."), std::string::npos) << set.what << ": " << line;
    }
}

/// The dot at column c, row r of the glyph of code, lit or not: a pattern the target works out
/// again to check what it reads.
bool litDot(std::uint32_t code, int c, int r)
{
    return (code * 7 + std::uint32_t(c) * 3 + std::uint32_t(r) * 5) % 11 < 4;
}

// Fonts larger than an AVR object may be, and past the first 64 KiB of an ATmega2560's flash:
// every character is found and read through NAME_element, and checked on the target against
// the pattern it was drawn from.
TEST(ProgramMemory, LargeFontsAreFoundAndReadAcrossTheWholeFlashOfAnAtmega2560)
{
    ASSERT_TRUE(have("avr-gcc simavr")) << "scripts/install-deps installs gcc-avr and simavr";
    struct Font {
        const char *what;
        const char *format;
        std::vector<std::uint32_t> codes;
        const char *codesInC; ///< the same codes, as the target makes them: code(i)
        const char *elementInC; ///< element k of the glyph of code, from lit(code, c, r)
    };
    std::vector<std::uint32_t> ascii, large;
    for (std::uint32_t c = 0x20; c < 0x7F; ++c)
        ascii.push_back(c);
    large = ascii;
    for (std::uint32_t i = 0; i < 4900; ++i)
        large.push_back(0x4E00 + i);
    for (std::uint32_t i = 0; i < 5; ++i)
        large.push_back(0x2000 + 2 * i);
    std::sort(large.begin(), large.end());
    const Font fonts[] = {
        {"rgb565 printable ASCII", "rgb565", ascii, "0x20 + i",
            "lit(code, k % 16, k / 16) ? 0xFFFFu : 0u"},
        {"5,000 mono glyphs", "mono", large,
            "i < 95 ? 0x20 + i : i < 100 ? 0x2000 + 2 * (i - 95) : 0x4E00 + (i - 100)",
            "(unsigned)((lit(code, k % 2 * 8, k / 2) << 7) | (lit(code, k % 2 * 8 + 1, k / 2) << 6)"
            " | (lit(code, k % 2 * 8 + 2, k / 2) << 5) | (lit(code, k % 2 * 8 + 3, k / 2) << 4)"
            " | (lit(code, k % 2 * 8 + 4, k / 2) << 3) | (lit(code, k % 2 * 8 + 5, k / 2) << 2)"
            " | (lit(code, k % 2 * 8 + 6, k / 2) << 1) | lit(code, k % 2 * 8 + 7, k / 2))"},
    };
    for (const Font &font : fonts) {
        TempDir dir;
        for (std::uint32_t code : font.codes) {
            DotGrid grid(16);
            for (int c = 0; c < 16; ++c)
                for (int r = 0; r < 16; ++r)
                    grid.Dots[c][r] = litDot(code, c, r) ? clWhite : clBlack;
            std::string dots;
            WriteDotFile(dots, grid);
            char name[24];
            std::snprintf(name, sizeof name, "U+%04X.L16", unsigned(code));
            writeFile(dir / name, dots);
        }
        // The names from the folder: thousands of them would pass what one argument may hold.
        const std::string command = "cd '" + dir.path() + "' && '" + VEXA_GLYPH + "' font --format "
            + font.format + " --progmem -o font.h U+*.L16";
        ASSERT_EQ(shell(command), 0) << font.what;
        const int perGlyph = std::string(font.format) == "mono" ? 32 : 256;
        writeFile(dir / "check.c",
            "#include \"font.h\"\n" + kUart
                + "static unsigned lit(uint32_t code, unsigned c, unsigned r) { return (code * 7 + "
                  "c * 3 + r * 5) % 11 < 4; }\n"
                  "int main(void)\n{\n    uint32_t i, k, wrong = 0;\n"
                + kUartOn + "    for (i = 0; i < " + std::to_string(font.codes.size())
                + "; ++i) {\n"
                  "        const uint32_t code = "
                + font.codesInC
                + ";\n"
                  "        const font_glyph_t glyph = font_glyph(code);\n"
                  "        if (!glyph) { ++wrong; continue; }\n"
                  "        font_glyph_t walk = glyph;\n"
                  "        for (k = 0; k < "
                + std::to_string(perGlyph)
                + "; ++k) {\n"
                  "            if (font_element(glyph, k) != ("
                + font.elementInC
                + "))\n                ++wrong;\n"
                  "            if (font_next(&walk) != ("
                + font.elementInC
                + "))\n                ++wrong;\n"
                  "        }\n    }\n"
                  "    printf(\"found %lu, wrong %lu, none for 0x7F %d, far %d.\\n\", (unsigned "
                  "long)i,\n"
                  "        (unsigned long)wrong, font_glyph(0x7F) == 0, font_FAR);\n"
                + kUartOff + "    return 0;\n}\n");
        std::string log;
        const std::string shown = simulated(dir, "check", "atmega2560", log);
        ASSERT_NE(shown, "") << font.what << "\n" << log;
        EXPECT_NE(shown.find("found " + std::to_string(font.codes.size())
                      + ", wrong 0, none for 0x7F 1, far 1."),
            std::string::npos)
            << font.what << ":\n"
            << shown << readFile(dir / "size");
    }
}

// Frames and icons past the 32,767 bytes that avr-gcc takes in one object are parts of whole
// glyphs: 18 frames of 32 x 32 in rgb565 (36 KiB), in program memory, compile for an
// ATmega2560 and every frame and icon reads back, through far addresses, in simavr, as on the
// host; decode reads the parts back in order.
TEST(ProgramMemory, FramesAndIconsPastAnObjectsSizeAreSplitAndReadOnAnAvr)
{
    ASSERT_TRUE(have("avr-gcc simavr")) << "scripts/install-deps installs gcc-avr and simavr";
    TempDir dir;
    std::string frames, icons;
    for (int i = 0; i < 18; ++i) {
        DotGrid grid(32);
        for (int c = 0; c < 32; ++c)
            for (int r = 0; r < 32; ++r)
                grid.Dots[c][r]
                    = rgbColor((i * 13 + c * 7) & 0xFF, (r * 11 + i) & 0xFF, (c * r) & 0xFF);
        std::string dots;
        WriteDotFile(dots, grid);
        char name[16];
        std::snprintf(name, sizeof name, "f%02d.L32", i);
        writeFile(dir / name, dots);
        frames += std::string(" ") + name;
        std::snprintf(name, sizeof name, "i%02d.L32", i);
        writeFile(dir / name, dots);
        icons += std::string(" ") + name;
    }
    ASSERT_EQ(shell("cd '" + dir.path() + "' && '" + VEXA_GLYPH
                  + "' frames --format rgb565 --progmem -o walk.h" + frames + " && '" + VEXA_GLYPH
                  + "' icons --format rgb565 --progmem -o set.h" + icons),
        0);
    const std::string header = readFile(dir / "walk.h");
    EXPECT_NE(header.find("walk_frames1[3][1024] VEXA_PROGMEM"), std::string::npos);
    writeFile(dir / "check.c",
        "#include \"walk.h\"\n#include \"set.h\"\n" + kUart
            + "static unsigned expected(unsigned i, unsigned k)\n{\n"
              "    const unsigned c = k % 32, r = k / 32;\n"
              "    const unsigned red = (i * 13 + c * 7) & 0xFF, green = (r * 11 + i) & 0xFF, blue "
              "= (c * r) & 0xFF;\n"
              "    return (red >> 3) << 11 | (green >> 2) << 5 | blue >> 3;\n}\n"
              "int main(void)\n{\n    uint32_t i, k, wrong = 0;\n    char name[4] = \"i00\";\n"
            + kUartOn
            + "    for (i = 0; i < walk_COUNT; ++i) {\n"
              "        const walk_frame_t frame = walk_frame(i);\n"
              "        set_item_t icon;\n"
              "        name[1] = (char)('0' + i / 10); name[2] = (char)('0' + i % 10);\n"
              "        icon = set_icon(name);\n"
              "        if (!frame || !icon) { ++wrong; continue; }\n"
              "        for (k = 0; k < 1024; ++k)\n"
              "            wrong += walk_frame_element(frame, k) != expected(i, k)\n"
              "                || set_item_element(icon, k) != expected(i, k);\n    }\n"
              "#ifndef walk_FAR\n#define walk_FAR 0\n#endif\n"
              "    printf(\"frames %lu, wrong %lu, past the last %d, far %d.\\n\", (unsigned "
              "long)i,\n"
              "        (unsigned long)wrong, walk_frame(18) == 0 && set_icon(\"none\") == 0, "
              "walk_FAR);\n"
            + kUartOff + "    return 0;\n}\n");
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -Wall -Wextra -Werror -pedantic -o check check.c 2>log && "
                    "./check >out"),
        0)
        << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "out"), "frames 18, wrong 0, past the last 1, far 0.\n");
    std::string log;
    const std::string shown = simulated(dir, "check", "atmega2560", log);
    ASSERT_NE(shown, "") << log;
    EXPECT_NE(shown.find("frames 18, wrong 0, past the last 1, far 1."), std::string::npos)
        << shown;
    // and back
    ASSERT_EQ(
        shell("cd '" + dir.path() + "' && '" + VEXA_GLYPH + "' decode -o back walk.h set.h"), 0);
    for (const char *name : {"walk-00.L32", "walk-17.L32", "i00.L32", "i17.L32"})
        EXPECT_TRUE(exists(dir / ("back/" + std::string(name)))) << name;
}

// GFXfont's pointers are 16-bit on an AVR, and the library reads its bitmap and records with
// near reads: a font linked after 90 KB of other program-memory data would be read from 64 KiB
// below where it lies. Its arrays go where the linker puts what must lie in the first 64 KiB,
// so an ATmega2560 draws every glyph as the host does; without that placement it does not.
TEST(GfxFontOnTheDevice, ItIsReadRightWhateverProgramMemoryIsLinkedBeforeIt)
{
    TempDir dir;
    std::string files;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string name = std::string(1, c) + ".L16";
        writeFile(dir / name, dotsShowing(std::uint32_t(c) * 2654435761u >> 8));
        files += " " + name;
    }
    ASSERT_EQ(shell("cd '" + dir.path() + "' && '" + VEXA_GLYPH
                  + "' font --target adafruit-gfxfont -o font.h" + files + " >/dev/null"),
        0);
    writeFiller(dir);
    // The library's reading, as its documentation gives it: the font's record, the glyph's by
    // its character less first, and the glyph's bits from bitmapOffset, most significant first.
    writeFile(dir / "draw.c",
        "#include <stdint.h>\n#ifdef __AVR__\n#include <avr/pgmspace.h>\n"
        "extern const uint8_t filler0[30000] PROGMEM, filler1[30000] PROGMEM, "
        "filler2[30000] PROGMEM;\n"
        "#define R8(a) pgm_read_byte(a)\n#define R16(a) pgm_read_word(a)\n"
        "#define RPTR(a) ((const void *)pgm_read_word(a))\n#else\n"
        "#define R8(a) (*(const uint8_t *)(a))\n#define R16(a) (*(const uint16_t *)(a))\n"
        "#define RPTR(a) (*(const void *const *)(a))\n#endif\n#include \"font.h\"\n"
            + kUart + "int main(void)\n{\n    uint16_t c;\n" + kUartOn
            + "    for (c = R16(&font.first); c <= R16(&font.last); ++c) {\n"
              "        const GFXglyph *g = (const GFXglyph *)RPTR(&font.glyph) + (c - "
              "R16(&font.first));\n"
              "        const uint8_t *bits = (const uint8_t *)RPTR(&font.bitmap);\n"
              "        uint16_t at = R16(&g->bitmapOffset), k, n = (uint16_t)(R8(&g->width) * "
              "R8(&g->height));\n"
              "        uint32_t sum = 0;\n"
              "        for (k = 0; k < n; ++k)\n"
              "            sum = sum * 31 + ((R8(&bits[at + k / 8]) >> (7 - k % 8)) & 1);\n"
              "        printf(\"%c %u %lX\\n\", (char)c, n, (unsigned long)sum);\n    }\n"
              "#ifdef __AVR__\n    printf(\"filler %u.\\n\", R8(&filler0[0]) + R8(&filler1[0]) + "
              "R8(&filler2[0]) - 3);\n#else\n"
              "    printf(\"filler 3.\\n\");\n#endif\n"
            + kUartOff + "    return 0;\n}\n");
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -Wall -Wextra -Werror -o draw draw.c 2>log && ./draw >out"),
        0)
        << readFile(dir / "log");
    std::string expected;
    for (char ch : readFile(dir / "out"))
        expected += ch == '\n' ? '.' : ch;
    ASSERT_NE(expected.find("Z "), std::string::npos) << expected;
    std::string log;
    std::string shown = uartLines(simulated(dir, "draw", "atmega2560", log, "filler.c"));
    ASSERT_NE(shown, "") << log;
    EXPECT_NE(shown.find(expected), std::string::npos) << shown << "\nnot\n" << expected;
    // The fault this placement mends, shown by the same program without it.
    writeFile(dir / "font.h",
        "#include <avr/pgmspace.h>\n#define VEXA_GFX_FLASH PROGMEM\n" + readFile(dir / "font.h"));
    shown = uartLines(simulated(dir, "draw", "atmega2560", log, "filler.c"));
    ASSERT_NE(shown.find("filler 3."), std::string::npos) << log << shown;
    EXPECT_EQ(shown.find(expected), std::string::npos) << "read right without the placement";
}

// A compressed font: each box as it is or in the run-length code, whichever is smaller, and
// NAME_next gives the bytes of the box either way, its decoder's state in the handle; a driver
// written for a plain font draws each glyph's lit dots, on the host, on an ATmega328P with near
// reads and on an ATmega2560 with the font past 64 KiB. NAME_element walks a coded glyph.
TEST(CompressedFont, NextGivesEveryBoxAsAPlainFontHoldsIt)
{
    const char *const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!exists(dejavu))
        GTEST_SKIP() << "needs fonts-dejavu-core (scripts/install-deps)";
    TempDir dir;
    const std::string chars = "AMW@gj%.iQ&k";
    ASSERT_EQ(shell(std::string(VEXA_GLYPH) + " render " + dejavu + " --size 32 --chars '" + chars
                  + "' -o '" + dir / "set" + "' >/dev/null"),
        0);
    // What a walk must find: a hash of each glyph's lit dots in reading order, and of its last
    // byte as a plain font packs it (the box's bits from the most significant, row after row).
    std::ostringstream expected;
    std::string files, codes;
    for (unsigned char ch : chars) {
        const std::string name = FileNameOfCharacter(ch) + ".L32";
        files += " '" + dir / ("set/" + name) + "'";
        codes += std::to_string(unsigned(ch)) + "u, ";
        const std::vector<Dot> dots = dotsOf(readFile(dir / ("set/" + name)));
        int left = 32, right = -1, top = 32, bottom = -1;
        for (int k = 0; k < 1024; ++k)
            if (dots[std::size_t(k)].rgb() != 0) {
                left = std::min(left, k % 32);
                right = std::max(right, k % 32);
                top = std::min(top, k / 32);
                bottom = std::max(bottom, k / 32);
            }
        std::uint32_t hash = 0;
        unsigned last = 0, bits = 0;
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c) {
                const bool on = dots[std::size_t(r * 32 + c)].rgb() != 0;
                if (on)
                    hash = hash * 31u + std::uint32_t(c * 32 + r);
                last = (last << 1 | on) & 0xFF;
                ++bits;
            }
        if (bits % 8)
            last = (last << (8 - bits % 8)) & 0xFF;
        expected << unsigned(ch) << " " << hash << " " << (bits ? last : 0) << "\n";
    }
    expected << "done\n";
    ASSERT_EQ(shell(std::string(VEXA_GLYPH)
                  + " font --format mono --progmem --proportional "
                    "--compress auto -o '"
                  + dir / "font.h" + "'" + files + " >'" + dir / "report" + "'"),
        0);
    const std::string report = readFile(dir / "report");
    EXPECT_EQ(report.find(" 0 of "), std::string::npos) << report;
    EXPECT_EQ(report.find(" 12 of 12 "), std::string::npos) << "some boxes stay as they are\n"
                                                            << report;
    writeFiller(dir);
    // The walk, which says each line through say(): standard output on the host and the AVRs,
    // the host's semihosting on the Cortex-M0.
    writeFile(dir / "walk.c",
        "#include \"font.h\"\n#if defined(VEXA_M0)\nvoid say(const char *text);\n#else\n" + kUart
            + "static void say(const char *text) { fputs(text, stdout); }\n#endif\n"
              "#ifdef __AVR__\n#define READ(a) pgm_read_byte(&(a))\n#else\n#define READ(a) (a)\n"
              "#endif\n#if defined(font_FAR)\n#define METRIC(a, i) "
              "pgm_read_byte_far(pgm_get_far_address(a) + (uint32_t)(i))\n#else\n#define "
              "METRIC(a, i) READ(a[i])\n#endif\n"
              "static void number(char **p, unsigned long v, char after)\n{\n"
              "    char digits[12];\n    int n = 0;\n"
              "    do { digits[n++] = (char)('0' + v % 10); v /= 10; } while (v);\n"
              "    while (n) *(*p)++ = digits[--n];\n    *(*p)++ = after;\n}\n"
              "static const uint16_t codes[] = {"
            + codes
            + "};\n"
              "int main(void)\n{\n    unsigned i, k;\n    char text[48], *p;\n"
            + kUartOn
            + "    for (i = 0; i < sizeof codes / sizeof codes[0]; ++i) {\n"
              "        const int32_t at = font_index(codes[i]);\n"
              "        font_glyph_t g = font_glyph(codes[i]);\n"
              "        const unsigned w = METRIC(font_widths, at), h = METRIC(font_heights, at);\n"
              "        const unsigned left = METRIC(font_lefts, at), top = METRIC(font_tops, at);\n"
              "        uint32_t hash = 0;\n        uint8_t bits = 0;\n"
              "        for (k = 0; h && k < w * h; ++k) {\n"
              "            if (k % 8 == 0) bits = font_next(&g);\n"
              "            if (bits & 0x80) hash = hash * 31u + (left + k % w) * 32u + top + k / "
              "w;\n"
              "            bits = (uint8_t)(bits << 1);\n        }\n"
              "        p = text;\n        number(&p, codes[i], ' ');\n"
              "        number(&p, (unsigned long)hash, ' ');\n"
              "        number(&p, h ? font_element(font_glyph(codes[i]), (w * h - 1) / 8) : 0, "
              "'\\n');\n        *p = 0;\n        say(text);\n    }\n"
              "    say(\"done\\n\");\n"
            + kUartOff + "    return 0;\n}\n");
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -Wall -Wextra -Werror -pedantic -o walk walk.c 2>log && "
                    "./walk >out"),
        0)
        << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "out"), expected.str());
    ASSERT_TRUE(have("avr-gcc simavr")) << "scripts/install-deps installs gcc-avr and simavr";
    for (const auto &[mcu, first] :
        {std::pair<const char *, const char *> {"atmega328p", ""}, {"atmega2560", "filler.c"}}) {
        std::string log;
        const std::string shown = uartLines(simulated(dir, "walk", mcu, log, first));
        ASSERT_NE(shown, "") << mcu << "\n" << log;
        std::string dotted = expected.str(); // simavr shows a "." where each newline was
        std::replace(dotted.begin(), dotted.end(), '\n', '.');
        EXPECT_NE(shown.find(dotted), std::string::npos) << mcu << "\n" << shown;
    }
    // A Cortex-M0 in qemu: its vectors and a reset that runs main, in flash from 0 and RAM from
    // 0x20000000 as the micro:bit's nRF51 has them; what it says through semihosting, which qemu
    // writes to its standard error.
    ASSERT_TRUE(have("arm-none-eabi-gcc qemu-system-arm"))
        << "scripts/install-deps installs gcc-arm-none-eabi and qemu-system-arm";
    writeFile(dir / "m0.ld",
        "MEMORY { FLASH (rx) : ORIGIN = 0, LENGTH = 256K\n"
        "         RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K }\n"
        "SECTIONS {\n  .text : { KEEP(*(.vectors)) *(.text*) *(.rodata*) } > FLASH\n"
        "  .data : { *(.data*) } > RAM\n  .bss : { *(.bss*) *(COMMON) } > RAM\n}\n");
    writeFile(dir / "m0.c",
        "int main(void);\nstatic void host(int op, const void *arg)\n{\n"
        "    register int r0 __asm__(\"r0\") = op;\n"
        "    register const void *r1 __asm__(\"r1\") = arg;\n"
        "    __asm__ volatile(\"bkpt 0xAB\" : \"+r\"(r0) : \"r\"(r1) : \"memory\");\n}\n"
        "void say(const char *text);\nvoid say(const char *text) { host(0x04, text); }\n"
        "void *memcpy(void *to, const void *from, __SIZE_TYPE__ n);\n"
        "void *memcpy(void *to, const void *from, __SIZE_TYPE__ n)\n{\n"
        "    unsigned char *t = to;\n    const unsigned char *f = from;\n"
        "    while (n--)\n        *t++ = *f++;\n    return to;\n}\n"
        "void reset(void);\nvoid reset(void)\n{\n    main();\n"
        "    host(0x18, (const void *)0x20026);\n    for (;;) {\n    }\n}\n"
        "__attribute__((section(\".vectors\"), used)) static const void *const vectors[] = {\n"
        "    (const void *)0x20004000, (const void *)reset};\n");
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && arm-none-eabi-gcc -mcpu=cortex-m0 -mthumb -Os -std=c99 -Wall -Wextra "
                    "-Werror -ffreestanding -nostdlib -nostartfiles -DVEXA_M0 -T m0.ld -o m0.elf "
                    "m0.c walk.c -lgcc 2>log && timeout 60 qemu-system-arm -M microbit "
                    "-nographic -semihosting-config enable=on,target=native -kernel m0.elf "
                    "2>m0.out >>log"),
        0)
        << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "m0.out"), expected.str());
}

// A compressed font of levels (alpha4, 16 levels of DejaVu Sans at 32): each box as it is or in
// LVGL's run-length code over its rows' changes, and NAME_next gives every byte the plain font
// packs, the decoder's state and the row above in the handle, on the host and the chips (the
// ATmega2560's past 64 KiB). The code takes at most 0.70 of the boxes' bytes.
TEST(CompressedFont, NextGivesEveryBoxOfLevelsAsThePlainFontPacksIt)
{
    const char *const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!exists(dejavu))
        GTEST_SKIP() << "needs fonts-dejavu-core (scripts/install-deps)";
    TempDir dir;
    ASSERT_EQ(
        shell(std::string(VEXA_GLYPH) + " render " + dejavu
            + " --size 32 --chars U+0020-U+007E --levels 16 -o '" + dir / "set"
            + "' >/dev/null && cd '" + dir.path() + "' && '" + VEXA_GLYPH
            + "' font --format alpha4 --progmem --proportional --compress auto -o c.h "
              "set/*.L32 >report && '"
            + VEXA_GLYPH + "' font --format alpha4 --progmem --proportional -o p.h set/*.L32"),
        0);
    // "... their boxes B bytes, P% of the R they take as they are"
    const std::string report = readFile(dir / "report");
    const std::size_t at = report.find("their boxes ");
    ASSERT_NE(at, std::string::npos) << report;
    const unsigned long coded = std::stoul(report.substr(at + 12));
    const unsigned long plain = std::stoul(report.substr(report.find("% of the ") + 9));
    EXPECT_LE(coded * 100, plain * 70) << report;
    writeFiller(dir);
    writeFile(dir / "walk.c",
        "#include \"c.h\"\n#include \"p.h\"\n" + kUart
            + "#if defined(p_FAR)\n#define METRIC(a, i) "
              "pgm_read_byte_far(pgm_get_far_address(a) + (uint32_t)(i))\n#elif defined(__AVR__)\n"
              "#define METRIC(a, i) pgm_read_byte(&a[i])\n#else\n#define METRIC(a, i) a[i]\n"
              "#endif\n"
              "int main(void)\n{\n    uint16_t code, k;\n    unsigned long bytes = 0, wrong = 0;\n"
            + kUartOn
            + "    for (code = 32; code < 127; ++code) {\n"
              "        c_glyph_t g = c_glyph(code);\n        p_glyph_t r = p_glyph(code);\n"
              "        const int32_t i = p_index(code);\n"
              "        const uint16_t n = (uint16_t)((METRIC(p_widths, i) * METRIC(p_heights, i) "
              "* 4 + 7) / 8);\n"
              "        for (k = 0; k < n; ++k, ++bytes)\n"
              "            wrong += c_next(&g) != p_next(&r);\n"
              "        if (n)\n            wrong += c_element(c_glyph(code), n / 2) != "
              "p_element(p_glyph(code), n / 2);\n    }\n"
              "    printf(\"bytes %lu, wrong %lu\\n\", bytes, wrong);\n"
            + kUartOff + "    return 0;\n}\n");
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -Wall -Wextra -Werror -pedantic -o walk walk.c 2>log && "
                    "./walk >out"),
        0)
        << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "out"), "bytes " + std::to_string(plain) + ", wrong 0\n");
    ASSERT_TRUE(have("avr-gcc simavr")) << "scripts/install-deps installs gcc-avr and simavr";
    for (const auto &[mcu, first] :
        {std::pair<const char *, const char *> {"atmega328p", ""}, {"atmega2560", "filler.c"}}) {
        std::string log;
        const std::string shown = simulated(dir, "walk", mcu, log, first);
        EXPECT_NE(shown.find("bytes " + std::to_string(plain) + ", wrong 0."), std::string::npos)
            << mcu << "\n"
            << log << shown;
    }
}

// Icons and frames of one bit a dot, compressed: NAME_item(i) and NAME_frame(i) give handles
// whose NAME_next gives each cell's bytes as the plain set holds them (rows of 4 bytes, the
// first dot the most significant bit), on the host and on the chips, the ATmega2560's with the
// data past 64 KiB; decode gives the cells back.
TEST(CompressedCells, NextGivesEveryCellAsThePlainSetHoldsIt)
{
    TempDir dir;
    std::ostringstream expected;
    std::string icons, frames;
    for (int i = 0; i < 6; ++i) {
        DotGrid grid(32);
        for (int c = 0; c < 32; ++c)
            for (int r = 0; r < 32; ++r)
                if ((c - 16) * (c - 16) + (r - 16) * (r - 16) < (4 + 2 * i) * (4 + 2 * i)
                    || (r == i && c > 3))
                    grid.Dots[c][r] = clWhite;
        std::string dots;
        WriteDotFile(dots, grid);
        const std::string name = "i" + std::to_string(i) + ".L32";
        writeFile(dir / name, dots);
        (i < 4 ? icons : frames) += " " + name;
        // the cell's bytes, and a hash of them
        std::uint32_t hash = 0;
        for (int k = 0; k < 128; ++k) {
            unsigned byte = 0;
            for (int b = 0; b < 8; ++b)
                byte = byte << 1 | (rgbValue(grid.Dots[(k * 8 + b) % 32][(k * 8 + b) / 32]) != 0);
            hash = hash * 31u + byte;
        }
        expected << i << " " << hash << "\n";
    }
    expected << "done\n";
    ASSERT_EQ(
        shell("cd '" + dir.path() + "' && '" + VEXA_GLYPH
            + "' icons --format mono --progmem --compress auto -o set.h" + icons + " >report && '"
            + VEXA_GLYPH + "' frames --format mono --progmem --compress rle -o walk.h" + frames
            + " >>report"),
        0);
    EXPECT_NE(readFile(dir / "report").find("4 of 4 items run-length coded"), std::string::npos)
        << readFile(dir / "report");
    writeFiller(dir);
    writeFile(dir / "walk.c",
        "#include \"set.h\"\n#include \"walk.h\"\n" + kUart
            + "int main(void)\n{\n    unsigned i, k;\n    const char *names[] = {\"i0\", \"i1\", "
              "\"i2\", \"i3\"};\n"
            + kUartOn
            + "    for (i = 0; i < 6; ++i) {\n        uint32_t hash = 0;\n"
              "        set_item_t icon = set_icon(names[i < 4 ? i : 0]);\n"
              "        walk_frame_t frame = walk_frame(i - 4);\n"
              "        for (k = 0; k < 128; ++k)\n"
              "            hash = hash * 31u + (i < 4 ? set_next(&icon) : walk_next(&frame));\n"
              "        printf(\"%u %lu\\n\", i, (unsigned long)hash);\n    }\n"
              "    printf(\"done\\n\");\n"
            + kUartOff + "    return 0;\n}\n");
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -Wall -Wextra -Werror -pedantic -o walk walk.c 2>log && "
                    "./walk >out"),
        0)
        << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "out"), expected.str());
    ASSERT_TRUE(have("avr-gcc simavr")) << "scripts/install-deps installs gcc-avr and simavr";
    std::string dotted = expected.str(); // simavr shows a "." where each newline was
    std::replace(dotted.begin(), dotted.end(), '\n', '.');
    for (const auto &[mcu, first] :
        {std::pair<const char *, const char *> {"atmega328p", ""}, {"atmega2560", "filler.c"}}) {
        std::string log;
        const std::string shown = uartLines(simulated(dir, "walk", mcu, log, first));
        EXPECT_NE(shown.find(dotted), std::string::npos) << mcu << "\n" << log << shown;
    }
    // and back
    ASSERT_EQ(
        shell("cd '" + dir.path() + "' && '" + VEXA_GLYPH + "' decode -o back set.h walk.h"), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(readFile(dir
                      / ("back/"
                          + (i < 4 ? "i" + std::to_string(i) + ".L32"
                                   : "walk-0" + std::to_string(i - 4) + ".L32"))),
            readFile(dir / ("i" + std::to_string(i) + ".L32")))
            << i;
}

// A proportional font keeps each glyph's lit box, its bits row after row: a driver finds the
// box's place in the cell from the metrics and walks its bytes with font_next, on the host and
// on an ATmega328P.
TEST(ProportionalFont, EachGlyphIsItsLitBoxWalkedInOrder)
{
    TempDir dir;
    std::string files;
    std::ostringstream expected;
    const std::vector<std::uint32_t> codes = {0x69, 0x20, 0x41, 0x42, 0x43, 0x57};
    for (std::uint32_t code : codes) {
        DotGrid grid(16);
        std::vector<std::pair<int, int>> lit;
        if (code != 0x20)
            lit = {{int(code % 13), int(code % 7)}, {int(code % 13) + 2, int(code % 7) + 5},
                {int(code % 13) + 1, int(code % 7) + 3}};
        for (const auto &[c, r] : lit)
            grid.Dots[c][r] = clWhite;
        std::string dots;
        WriteDotFile(dots, grid);
        char name[24];
        std::snprintf(name, sizeof name, "U+%04X.L16", unsigned(code));
        writeFile(dir / name, dots);
        files += " '" + dir / name + "'";
        // what the walk must find: the lit dots, in reading order
        std::sort(lit.begin(), lit.end(), [](auto a, auto b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        expected << code << ":";
        for (const auto &[c, r] : lit)
            expected << " " << c << "," << r;
        expected << "\n";
    }
    expected << "done\n";
    ASSERT_EQ(shell(std::string(VEXA_GLYPH) + " font --format mono --progmem --proportional -o '"
                  + dir / "font.h" + "'" + files),
        0);
    const std::string header = readFile(dir / "font.h");
    EXPECT_EQ(header.find("define font_data"), std::string::npos) << "no whole cells";
    writeFile(dir / "walk.c",
        "#include \"font.h\"\n" + kUart
            + "#ifdef __AVR__\n#define READ(a) pgm_read_byte(&(a))\n"
              "#else\n#define READ(a) (a)\n#endif\n"
              // In another order than the font's own table: avr-gcc 5.4 at -Os folds a table in
              // flash into an identical one in RAM (its identical code folding ignores PROGMEM).
              "static const uint16_t codes[] = {0x69, 0x20, 0x41, 0x42, 0x43, 0x57};\n"
              "int main(void)\n{\n    unsigned i, k;\n"
            + kUartOn
            + "    for (i = 0; i < sizeof codes / sizeof codes[0]; ++i) {\n"
              "        const int32_t at = font_index(codes[i]);\n        font_glyph_t g = "
              "font_glyph(codes[i]);\n"
              "        const unsigned w = READ(font_widths[at]), h = READ(font_heights[at]);\n"
              "        const unsigned left = READ(font_lefts[at]), top = READ(font_tops[at]);\n"
              "        uint8_t bits = 0;\n        printf(\"%u:\", codes[i]);\n"
              "        for (k = 0; h && k < w * h; ++k) {\n"
              "            if (k % 8 == 0) bits = font_next(&g);\n"
              "            if (bits & 0x80) printf(\" %u,%u\", left + k % w, top + k / w);\n"
              "            bits <<= 1;\n        }\n        printf(\"\\n\");\n    }\n    "
              "printf(\"done\\n\");\n"
            + kUartOff + "    return 0;\n}\n");
    const std::string host = "cd '" + dir.path()
        + "' && cc -std=c99 -Wall -Wextra -Werror -pedantic -o walk walk.c 2>log && ./walk >out";
    ASSERT_EQ(shell(host), 0) << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "out"), expected.str());
    ASSERT_TRUE(have("avr-gcc simavr")) << "scripts/install-deps installs gcc-avr and simavr";
    std::string log;
    const std::string shown = simulated(dir, "walk", "atmega328p", log);
    ASSERT_NE(shown, "") << log;
    std::istringstream lines(expected.str());
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(shown.find(line + "."), std::string::npos) << line << " in:\n" << shown;
}

TEST(ProgramMemory, ASourceBesideTheHeaderDefinesEachArrayOnce)
{
    TempDir dir;
    const std::string header = fontOfTheSet(dir, "--source");
    EXPECT_NE(header.find("extern const union font_store {\n    unsigned char bytes[2049];\n"
                          "    uint16_t data[4][256];\n} font_store VEXA_PROGMEM;\n"
                          "#define font_data (font_store.data)\n"),
        std::string::npos)
        << header;
    EXPECT_EQ(header.find("= {"), std::string::npos) << "the data is in font.c";
    // Two C files include it; one C++ file too; font.c defines it.
    writeFile(dir / "other.c",
        "#include \"font.h\"\nconst uint16_t *other(void) { return font_glyph(0x41); }\n");
    writeFile(dir / "more.cpp",
        "#include \"font.h\"\nconst uint16_t *more() { return font_glyph(0x42); }\n");
    const std::string build = "cd '" + dir.path()
        + "' && cc -std=c99 -Wall -Wextra -Werror -c font.c "
          "other.c lookup.c 2>log && c++ -std=c++17 -Wall -Wextra -Werror -c more.cpp 2>>log && "
          "c++ -o lookup font.o other.o lookup.o more.o 2>>log && ./lookup >out";
    ASSERT_EQ(shell(build), 0) << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "out"), expectedLookup());
}

TEST(ProgramMemory, EveryTargetBuildsForACortexMWithItsDataInFlash)
{
    ASSERT_TRUE(have("arm-none-eabi-gcc")) << "scripts/install-deps installs gcc-arm-none-eabi";
    for (const Target &t : kTargets) {
        TempDir dir;
        const std::string name
            = exportOf(dir, "many.L32", std::string("--progmem --target ") + t.name);
        if (t.lvgl) {
            ::mkdir((dir / "lvgl").c_str(), 0755);
            writeFile(dir / "lvgl/lvgl.h", kLvglStub);
        }
        const std::string used = t.lvgl ? "(const void *)&" + name : "(const void *)" + name;
        writeFile(dir / "main.c",
            "#include \"" + name
                + ".h\"\nconst void *volatile kept;\n"
                  "int main(void) { kept = "
                + used + "; return 0; }\n");
        const std::string build = "cd '" + dir.path()
            + "' && arm-none-eabi-gcc -mcpu=cortex-m0 "
              "-mthumb -Os -fdata-sections -std=c99 -Wall -Wextra -Werror -I. --specs=nosys.specs "
              "-Wl,-Map=main.map -o main.elf main.c 2>log";
        ASSERT_EQ(shell(build), 0) << t.name << ":\n" << readFile(dir / "log");
        // The map file places the glyph's data in .rodata, which the linker puts in flash.
        const std::string map = readFile(dir / "main.map");
        const std::string data = t.lvgl ? name + "_map" : name;
        const auto placed = [&](const std::string &section) {
            for (std::size_t at = map.find(section); at != std::string::npos;
                 at = map.find(section, at + 1))
                if (at + section.size() < map.size()
                    && std::isspace(static_cast<unsigned char>(map[at + section.size()])))
                    return true;
            return false;
        };
        EXPECT_TRUE(placed(" .rodata." + data))
            << t.name << ": no .rodata." << data << " in the map";
        EXPECT_FALSE(placed(" .data." + data)) << t.name;
    }
}

// On an AVR, Adafruit GFX's drawBitmap, drawXBitmap and drawRGBBitmap take a const array as
// program memory, and u8g2's drawXBMP reads it so: their targets' data is there without
// --progmem. The others' stays where C puts it.
TEST(ProgramMemory, TheTargetsWhoseLibraryReadsFlashOnAnAvrPutTheirDataThere)
{
    ASSERT_TRUE(have("avr-gcc")) << "scripts/install-deps installs gcc-avr";
    const std::pair<const char *, bool> targets[]
        = {{"adafruit-gfx-rgb", true}, {"adafruit-gfx-rgb-mask", true},
            {"adafruit-gfx-bitmap", true}, {"adafruit-gfx-xbitmap", true}, {"u8g2-xbm", true},
            {"ssd1306", false}, {"tft-espi", false}};
    for (const auto &[target, inFlash] : targets) {
        TempDir dir;
        const std::string name = exportOf(dir, "A1.L16", std::string("--target ") + target);
        writeFile(dir / "keep.c",
            "#include \"" + name + ".h\"\nconst void *keep(void) { return " + name + "; }\n");
        const std::string build = "cd '" + dir.path()
            + "' && avr-gcc -mmcu=atmega328p -Os -std=c99 -Wall -Werror -c keep.c 2>log"
              " && avr-objdump -t keep.o >symbols";
        ASSERT_EQ(shell(build), 0) << target << "\n" << readFile(dir / "log");
        const std::string symbols = readFile(dir / "symbols");
        std::string section;
        for (std::size_t at = 0, end; (end = symbols.find('\n', at)) != std::string::npos;
             at = end + 1) {
            const std::string line = symbols.substr(at, end - at);
            if (line.size() > name.size()
                && line.compare(line.size() - name.size() - 1, name.size() + 1, " " + name) == 0)
                section = line;
        }
        EXPECT_EQ(section.find(".progmem.data") != std::string::npos, inFlash)
            << target << ": " << section;
        const std::string header = readFile(dir / (name + ".h"));
        EXPECT_EQ(header.find("drawXBM(") == std::string::npos, true)
            << "u8g2 reads flash through drawXBMP";
    }
}

// An LVGL image is declared elsewhere with LV_IMAGE_DECLARE, as LVGL's own images are, while
// the header is included by as many files as draw it.
TEST(LvglImage, LvImageDeclareReachesTheDescriptorFromAnyFile)
{
    for (const char *target : {"lvgl-rgb565", "lvgl-rgb888", "lvgl-indexed"}) {
        TempDir dir;
        const std::string name = exportOf(dir, "A1.L16", std::string("--target ") + target);
        ::mkdir((dir / "lvgl").c_str(), 0755);
        writeFile(dir / "lvgl/lvgl.h", kLvglStub);
        writeFile(dir / "a.c",
            "#include \"" + name + ".h\"\nconst void *a(void) { return &" + name + "; }\n");
        writeFile(dir / "b.c",
            "#include \"" + name + ".h\"\nconst void *b(void) { return &" + name + "; }\n");
        writeFile(dir / "main.c",
            "#include \"lvgl/lvgl.h\"\n#include <stdio.h>\nLV_IMAGE_DECLARE(" + name
                + ");\nconst void *a(void);\nconst void *b(void);\n"
                  "int main(void) { printf(\"%d %u\\n\", a() == &"
                + name + " && b() == &" + name + ", (unsigned)" + name
                + ".header.w); return 0; }\n");
        const std::string build = "cd '" + dir.path()
            + "' && cc -std=c99 -Wall -Wextra -Werror -I. -o main main.c a.c b.c 2>log && ./main "
              ">out";
        ASSERT_EQ(shell(build), 0) << target << "\n" << readFile(dir / "log");
        EXPECT_EQ(readFile(dir / "out"), "1 16\n") << target;
    }
}

// An icon in ARGB8888 over a white screen, blended as LVGL documents its mix of a colour over
// another at an opacity, (fg a + bg (255 - a)) / 255 a channel: each dot in its own colour, the
// key colour (black by default, or --key) the screen's; --unblend takes the dots apart over
// --background instead, as an anti-aliased render wants (a dark red becomes red at half alpha:
// pink here).
TEST(LvglImage, AnArgbIconShowsItsOwnColoursAndItsKeyIsTransparent)
{
    DotGrid icon(16);
    icon.Dots[3][4] = rgbColor(0x80, 0x00, 0x00);
    icon.Dots[5][6] = clRed;
    icon.Dots[7][8] = clWhite;
    std::string dots;
    WriteDotFile(dots, icon);
    struct Case {
        const char *options;
        unsigned long dark, red, black; ///< over white: the #800000 dot, a red one, the black rest
    };
    const Case cases[] = {
        {"--target lvgl-argb8888", 0x800000, 0xFF0000, 0xFFFFFF},
        {"--target lvgl-argb8888 --key '#FF0000'", 0x800000, 0xFFFFFF, 0x000000},
        {"--target lvgl-argb8888 --unblend", 0xFF7F7F, 0xFF0000, 0xFFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        TempDir dir;
        writeFile(dir / "icon.L16", dots);
        ASSERT_EQ(
            shell(std::string(VEXA_GLYPH) + " export " + c.options + " '" + dir / "icon.L16" + "'"),
            0);
        ::mkdir((dir / "lvgl").c_str(), 0755);
        writeFile(dir / "lvgl/lvgl.h", kLvglStub);
        writeFile(dir / "over.c",
            "#include \"icon.h\"\n#include <stdio.h>\n"
            "static unsigned mix(unsigned fg, unsigned bg, unsigned a) { return (fg * a + bg * "
            "(255 - a)) / 255; }\n"
            "int main(void) {\n    int x, y;\n"
            "    for (y = 0; y < (int)icon.header.h; y++) for (x = 0; x < (int)icon.header.w; x++) "
            "{\n"
            "        const uint8_t *q = icon.data + y * icon.header.stride + 4 * x;\n"
            "        printf(\"%02X%02X%02X\\n\", mix(q[2], 255, q[3]), mix(q[1], 255, q[3]), "
            "mix(q[0], 255, q[3]));\n"
            "    }\n    return 0;\n}\n");
        ASSERT_EQ(
            shell("cd '" + dir.path()
                + "' && cc -std=c99 -Wall -Wextra -Werror -I. -o over over.c 2>log && ./over >out"),
            0)
            << readFile(dir / "log");
        const std::string out = readFile(dir / "out");
        ASSERT_EQ(out.size(), 256u * 7);
        const auto at = [&](int c, int r) {
            return std::stoul(out.substr(std::size_t(r * 16 + c) * 7, 6), nullptr, 16);
        };
        EXPECT_EQ(at(3, 4), c.dark);
        EXPECT_EQ(at(5, 6), c.red);
        EXPECT_EQ(at(7, 8), 0xFFFFFFul);
        EXPECT_EQ(at(0, 0), c.black);
    }
}

// An LVGL image header included by several files links one copy of its pixel map, with or
// without --gc-sections, as it links one descriptor.
TEST(LvglImage, ManyFilesIncludingItLinkOneMap)
{
    TempDir dir;
    writeFile(dir / "icon.L32", readFile(dataPath("formats/palette.L32")));
    ASSERT_EQ(vexaGlyph({"export", "--target", "lvgl-argb8888", dir / "icon.L32"}).status, 0);
    ::mkdir((dir / "lvgl").c_str(), 0755);
    writeFile(dir / "lvgl/lvgl.h", kLvglStub);
    for (const char *name : {"a", "b", "c"})
        writeFile(dir / (std::string(name) + ".c"),
            "#include \"icon.h\"\nconst void *" + std::string(name) + "(void) { return &icon; }\n");
    writeFile(dir / "main.c",
        "const void *a(void); const void *b(void); const void *c(void);\n"
        "int main(void) { return a() == b() && b() == c() ? 0 : 1; }\n");
    for (const char *gc : {"", "-Wl,--gc-sections -ffunction-sections -fdata-sections"}) {
        SCOPED_TRACE(gc);
        ASSERT_EQ(shell("cd '" + dir.path() + "' && cc -std=c99 -Wall -Wextra -Werror -I. " + gc
                      + " -o prog main.c a.c b.c c.c 2>log && ./prog && nm prog | grep -c "
                        "' icon_map$' >maps"),
            0)
            << readFile(dir / "log");
        EXPECT_EQ(readFile(dir / "maps"), "1\n");
    }
}

// The 1-bit formats dither a grey or anti-aliased glyph from each dot's grey, by the README's
// matrix: lit where floor(v / 255 + (M + 1/2) / 16) is 1, M the Bayer matrix at the dot's row
// and column modulo 4. Without --dither they keep their rule, lit where not the background.
TEST(MonoDither, GreyDotsAreLitByTheMatrix)
{
    static const unsigned bayer[4][4]
        = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    DotGrid grey(16);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            const int v = (r * 16 + c) % 256;
            grey.Dots[c][r] = rgbColor(v, v, v);
        }
    std::string dots;
    WriteDotFile(dots, grey);
    for (const bool dithered : {false, true}) {
        SCOPED_TRACE(dithered);
        TempDir dir;
        writeFile(dir / "g.L16", dots);
        ASSERT_EQ(shell(std::string(VEXA_GLYPH) + " export --raw --format mono"
                      + (dithered ? " --dither ordered" : "") + " '" + dir / "g.L16" + "'"),
            0);
        const std::string bits = readFile(dir / "g.bin");
        ASSERT_EQ(bits.size(), 32u);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                const unsigned v = unsigned(r * 16 + c) % 256;
                const bool want
                    = dithered ? 32 * v + 255 * (2 * bayer[r % 4][c % 4] + 1) >= 32 * 255 : v != 0;
                const bool lit
                    = static_cast<unsigned char>(bits[std::size_t(r * 2 + c / 8)]) >> (7 - c % 8)
                    & 1;
                ASSERT_EQ(lit, want) << "row " << r << " column " << c;
            }
    }
}

TEST(XBitmap, ImageMagickReadsTheDotsThatAreSet)
{
    if (!have("convert"))
        GTEST_SKIP() << "needs ImageMagick";
    for (const char *glyph : {"A1.L16", "palette.L32", "many.L32"}) {
        TempDir dir;
        const std::string name = exportOf(dir, glyph, "--format xbm");
        const std::string command
            = "convert '" + dir / (name + ".xbm") + "' -depth 8 gray:'" + dir / "gray" + "'";
        ASSERT_EQ(shell(command), 0) << command;
        const std::string gray = readFile(dir / "gray");
        const std::vector<Dot> dots = dotsOf(readFile(dataPath("formats/" + std::string(glyph))));
        ASSERT_EQ(gray.size(), dots.size());
        for (std::size_t i = 0; i < dots.size(); ++i)
            ASSERT_EQ(static_cast<unsigned char>(gray[i]), dots[i].rgb() != 0 ? 0 : 255)
                << glyph << " dot " << i; // a set bit is the foreground, black
    }
}

} // namespace
} // namespace vexa
