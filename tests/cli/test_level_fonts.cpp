// Levels from end to end: render's coverage and the sheet's labels against FreeType's own, the
// LVGL font read through
// LVGL's documented structures and lookup, the smooth font read by a reader written from
// its layout, png --as against the formulas, and import onto the sixteen codes against the
// generator.
#include "files/dot_file.h"
#include "files/names.h"
#include "support/format_formulas.h"
#include "support/processes.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace vexa {
namespace {

using namespace test;

const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool canRunFreeType()
{
    return exists(kDejaVu) && shell("/usr/bin/python3 -c 'import freetype' 2>/dev/null") == 0;
}

// A sheet's label is each character's glyph from the first of fontconfig's sans-serif fonts that
// has it (fc-match's order), at 12 pixels, its coverage drawn black over the white band: a Latin
// letter from the first font, a CJK character from a later one. FreeType's bitmaps come through
// its Python binding; the label's ink is compared with them pixel for pixel.
TEST(Sheet, LabelsAreFreeTypesGlyphsFromTheFirstSansSerifFontWithTheCharacter)
{
    if (!canRunFreeType() || shell("fc-match -s sans-serif >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs fontconfig, fonts-dejavu-core and python3-freetype";
    TempDir dir;
    const std::vector<std::uint32_t> codes {'A', 0x4E01};
    std::vector<std::string> args {"sheet", "--columns", "2", "-o", dir / "sheet.png"};
    DotGrid grid(16);
    std::string bytes;
    WriteDotFile(bytes, grid);
    for (std::uint32_t code : codes) {
        writeFile(dir / (FileNameOfCharacter(code) + ".L16"), bytes);
        args.push_back(dir / (FileNameOfCharacter(code) + ".L16"));
    }
    const Result run = vexaGlyph(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Each character's font, its advance, its bitmap's place from the pen on the baseline and
    // its coverage; first, the first font's ascent at 12 pixels, rounded up.
    writeFile(dir / "labels.py",
        "import freetype, subprocess, sys\n"
        "files = subprocess.run(['fc-match', '-s', 'sans-serif:pixelsize=12', '-f', '%{file}\\n'],"
        " capture_output=True, text=True, check=True).stdout.split()\n"
        "first = freetype.Face(files[0]); first.set_pixel_sizes(0, 12)\n"
        "print(-(-first.size.ascender // 64))\n"
        "for code in map(int, sys.argv[1:]):\n"
        "    face = next(f for f in map(freetype.Face, files) if f.get_char_index(code))\n"
        "    face.set_pixel_sizes(0, 12)\n"
        "    face.load_char(chr(code), freetype.FT_LOAD_RENDER)\n"
        "    g = face.glyph; b = g.bitmap\n"
        "    mono = b.pixel_mode == freetype.FT_PIXEL_MODE_MONO\n"
        "    at = lambda x, y: (b.buffer[y * b.pitch + x // 8] >> (7 - x % 8) & 1) * 255 if mono"
        " else b.buffer[y * b.pitch + x]\n"
        "    print(face.family_name.decode().replace(' ', '_'), (g.advance.x + 32) // 64,"
        " g.bitmap_left, g.bitmap_top, b.width, b.rows,"
        " ' '.join(str(at(x, y)) for y in range(b.rows) for x in range(b.width)))\n");
    ASSERT_EQ(
        shell("/usr/bin/python3 '" + dir / "labels.py" + "' 65 19969 >'" + dir / "expected" + "'"),
        0);
    const QImage sheet(QString::fromStdString(dir / "sheet.png"));
    ASSERT_FALSE(sheet.isNull());
    std::istringstream lines(readFile(dir / "expected"));
    int ascent = 0;
    lines >> ascent;
    std::vector<std::string> families;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::string family;
        int advance = 0, left = 0, top = 0, width = 0, rows = 0;
        lines >> family >> advance >> left >> top >> width >> rows;
        SCOPED_TRACE(family);
        families.push_back(family);
        std::vector<int> coverage(std::size_t(width * rows));
        for (int &c : coverage)
            lines >> c;
        // The label's part of the band: the tile's width and half a gap each side, under the
        // 64-pixel tile and 2 pixels down; the pen where the advance is centred in it.
        const int spanLeft = 8 + int(i) * 72 - 4, spanTop = 8 + 64 + 2;
        const int penX = spanLeft + (72 - advance) / 2, baseline = spanTop + ascent;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 72; ++x) {
                const int bx = spanLeft + x - (penX + left),
                          by = spanTop - 2 + y - (baseline - top);
                const bool inside = bx >= 0 && bx < width && by >= 0 && by < rows;
                const int grey = 255 - (inside ? coverage[std::size_t(by * width + bx)] : 0);
                ASSERT_EQ(
                    sheet.pixel(spanLeft + x, spanTop - 2 + y) & 0xFFFFFF, QRgb(grey * 0x010101))
                    << "at " << x << ", " << y;
            }
    }
    EXPECT_NE(families[0], families[1]) << "the CJK character came from the Latin font";
}

// With no font installed (fontconfig given a configuration of none) the labels are left out and
// the sheet is drawn all the same.
TEST(Sheet, WithNoFontTheLabelsAreLeftOut)
{
    TempDir dir;
    writeFile(dir / "none.conf", "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    DotGrid grid(16);
    std::string bytes;
    WriteDotFile(bytes, grid);
    writeFile(dir / "A.L16", bytes);
    const Result run = vexaGlyph({"sheet", "-o", dir / "sheet.png", dir / "A.L16"},
        {"env", "FONTCONFIG_FILE=" + dir / "none.conf", "XDG_CACHE_HOME=" + dir / "cache"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QImage sheet(QString::fromStdString(dir / "sheet.png"));
    ASSERT_EQ(sheet.size(), QSize(8 + 64 + 8, 8 + 64 + 18 + 8));
    for (int y = 8 + 64; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            ASSERT_EQ(sheet.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << "at " << x << ", " << y;
}

// Each dot of render --levels 16 is FreeType's own anti-aliased coverage of it (its normal render
// mode, through its Python binding), taken to the nearest of 16 levels, on one origin and
// baseline for the set.
TEST(Render, LevelsAreFreeTypesCoverageInThatManyLevels)
{
    if (!canRunFreeType())
        GTEST_SKIP() << "needs fonts-dejavu-core and python3-freetype (scripts/install-deps)";
    for (const auto &[size, pixels] : {std::pair {16, 13}, std::pair {32, 27}}) {
        SCOPED_TRACE(size);
        TempDir dir;
        const Result run = vexaGlyph({"render", kDejaVu, "--size", std::to_string(size),
            "--pixel-size", std::to_string(pixels), "--chars", "U+0021-U+007E", "--levels", "16",
            "-o", dir / "set"});
        ASSERT_EQ(run.status, 0) << run.err;
        writeFile(dir / "coverage.py",
            "import freetype, sys\n"
            "face = freetype.Face(sys.argv[1])\nface.set_pixel_sizes(0, int(sys.argv[2]))\n"
            "for code in range(0x21, 0x7F):\n"
            "    face.load_char(chr(code), freetype.FT_LOAD_RENDER | "
            "freetype.FT_LOAD_TARGET_NORMAL)\n"
            "    g = face.glyph; b = g.bitmap\n"
            "    print(code, ' '.join('%d,%d,%d' % (g.bitmap_left + x, y - g.bitmap_top,"
            " b.buffer[y * b.pitch + x]) for y in range(b.rows) for x in range(b.width)"
            " if b.buffer[y * b.pitch + x]))\n");
        ASSERT_EQ(shell("/usr/bin/python3 '" + dir / "coverage.py" + "' '" + kDejaVu + "' "
                      + std::to_string(pixels) + " >'" + dir / "coverage" + "'"),
            0);
        std::istringstream lines(readFile(dir / "coverage"));
        std::optional<std::pair<int, int>> origin;
        int checked = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            unsigned code = 0;
            words >> code;
            // FreeType's pixels whose level is not 0, from the pen on the baseline
            std::map<std::pair<int, int>, unsigned> expected; // (row, column) -> level
            for (std::string p; words >> p;) {
                int x = 0, y = 0;
                unsigned coverage = 0;
                std::sscanf(p.c_str(), "%d,%d,%u", &x, &y, &coverage);
                if (nearestLevel(coverage, 4) > 0)
                    expected[{y, x}] = nearestLevel(coverage, 4);
            }
            const std::string name = FileNameOfCharacter(code) + (size == 16 ? ".L16" : ".L32");
            const std::vector<Dot> dots = dotsOf(readFile(dir / ("set/" + name)));
            std::map<std::pair<int, int>, unsigned> lit;
            for (int k = 0; k < size * size; ++k) {
                const Dot &d = dots[std::size_t(k)];
                ASSERT_TRUE(d.r == d.g && d.g == d.b && d.r % 17 == 0) << name << ": a level of 16";
                if (d.r)
                    lit[{k / size, k % size}] = d.r / 17;
            }
            ASSERT_EQ(lit.size(), expected.size()) << name;
            if (lit.empty())
                continue;
            const std::pair<int, int> here {
                lit.begin()->first.first - expected.begin()->first.first,
                lit.begin()->first.second - expected.begin()->first.second};
            if (!origin)
                origin = here;
            EXPECT_EQ(here, *origin) << name << ": one origin and one baseline for the set";
            for (const auto &[at, level] : expected) {
                const auto found = lit.find({at.first + here.first, at.second + here.second});
                ASSERT_TRUE(found != lit.end() && found->second == level) << name;
            }
            ++checked;
        }
        EXPECT_EQ(checked, 94);
    }
}

// LVGL's font structures and its lookup as its documentation gives them (lv_font.h and
// lv_font_fmt_txt.h of version 9.3, which gave lv_font_t static_bitmap): the glyph descriptor's
// bit-fields, the character map's four kinds, the kerning pairs, the font descriptor and
// lv_font_t; and an lv_conf.h that reads compressed fonts.
const char kLvglFontStub[] = R"(#include <stdbool.h>
#define LVGL_VERSION_MAJOR 9
#define LVGL_VERSION_MINOR 3
#define LV_USE_FONT_COMPRESSED 1
#include <stddef.h>
#include <stdint.h>
typedef struct {
    uint32_t bitmap_index : 20;
    uint32_t adv_w : 12;
    uint8_t box_w;
    uint8_t box_h;
    int8_t ofs_x;
    int8_t ofs_y;
} lv_font_fmt_txt_glyph_dsc_t;
typedef enum {
    LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL,
    LV_FONT_FMT_TXT_CMAP_SPARSE_FULL,
    LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY,
    LV_FONT_FMT_TXT_CMAP_SPARSE_TINY,
} lv_font_fmt_txt_cmap_type_t;
typedef struct {
    uint32_t range_start;
    uint16_t range_length;
    uint16_t glyph_id_start;
    const uint16_t *unicode_list;
    const void *glyph_id_ofs_list;
    uint16_t list_length;
    lv_font_fmt_txt_cmap_type_t type;
} lv_font_fmt_txt_cmap_t;
typedef struct {
    const void *glyph_ids;
    const int8_t *values;
    uint32_t pair_cnt : 30;
    uint32_t glyph_ids_size : 2;
} lv_font_fmt_txt_kern_pair_t;
typedef struct {
    const int8_t *class_pair_values;
    const uint8_t *left_class_mapping;
    const uint8_t *right_class_mapping;
    uint8_t left_class_cnt;
    uint8_t right_class_cnt;
} lv_font_fmt_txt_kern_classes_t;
typedef struct {
    const uint8_t *glyph_bitmap;
    const lv_font_fmt_txt_glyph_dsc_t *glyph_dsc;
    const lv_font_fmt_txt_cmap_t *cmaps;
    const void *kern_dsc;
    uint16_t kern_scale;
    uint16_t cmap_num : 9;
    uint16_t bpp : 4;
    uint16_t kern_classes : 1;
    uint16_t bitmap_format : 2;
} lv_font_fmt_txt_dsc_t;
typedef enum { LV_FONT_SUBPX_NONE, LV_FONT_SUBPX_HOR, LV_FONT_SUBPX_VER, LV_FONT_SUBPX_BOTH } lv_font_subpx_t;
typedef struct lv_draw_buf_t lv_draw_buf_t;
struct _lv_font_t;
typedef struct {
    const struct _lv_font_t *resolved_font;
    uint16_t adv_w;
    uint16_t box_w;
    uint16_t box_h;
    int16_t ofs_x;
    int16_t ofs_y;
    uint32_t gid;
} lv_font_glyph_dsc_t;
typedef struct _lv_font_t {
    bool (*get_glyph_dsc)(const struct _lv_font_t *, lv_font_glyph_dsc_t *, uint32_t, uint32_t);
    const void *(*get_glyph_bitmap)(lv_font_glyph_dsc_t *, lv_draw_buf_t *);
    int32_t line_height;
    int32_t base_line;
    uint8_t subpx : 2;
    uint8_t static_bitmap : 1;
    int8_t underline_position;
    int8_t underline_thickness;
    const void *dsc;
    const struct _lv_font_t *fallback;
    void *user_data;
} lv_font_t;
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter, uint32_t next);
const void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *dsc, lv_draw_buf_t *buf);
#define LV_FONT_DECLARE(name) extern const lv_font_t name
)";

// The documented lookup: the first map whose range holds the letter gives its glyph id (a range
// at once, a sparse list by binary search of the offsets), the descriptor its box, and the
// bitmap its levels, bpp bits a pixel from the most significant, row after row.
const char kLvglFontDraw[] = R"(#include "lvgl/lvgl.h"
#include <stdio.h>
#include <stdlib.h>
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *f, lv_font_glyph_dsc_t *d, uint32_t l, uint32_t n)
{ (void)f; (void)d; (void)l; (void)n; return false; }
const void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *d, lv_draw_buf_t *b) { (void)d; (void)b; return NULL; }
LV_FONT_DECLARE(font);
static int compare(const void *a, const void *b)
{ return (int)*(const uint16_t *)a - (int)*(const uint16_t *)b; }
static unsigned bits_at(const uint8_t *p, unsigned long *pos, int n)
{
    unsigned v = 0;
    for (; n > 0; n--, (*pos)++) v = v << 1 | ((p[*pos >> 3] >> (7 - (*pos & 7))) & 1u);
    return v;
}
/* A glyph's values, bpp bits each, most significant first: plain (bitmap_format 0), or LVGL's
   compressed code (1 and 2): a value that repeats the one before it opens a run, in which each
   1 bit is one more copy and a 0 bit the run's end; ten 1 bits are followed by an 11th and a
   6-bit count of the copies after them. The value after a run opens none. With bitmap_format 1
   each row was made the exclusive or of itself and the row above it before coding. */
static void unpack(const lv_font_fmt_txt_dsc_t *dsc, const lv_font_fmt_txt_glyph_dsc_t *g, unsigned *out)
{
    const uint8_t *in = dsc->glyph_bitmap + g->bitmap_index;
    const int count = g->box_w * g->box_h, bpp = dsc->bpp;
    unsigned long pos = 0;
    unsigned prev = 0;
    int k = 0, may_open = 0, n, c;
    if (dsc->bitmap_format == 0) {
        for (k = 0; k < count; k++) out[k] = bits_at(in, &pos, bpp);
        return;
    }
    while (k < count) {
        unsigned v = bits_at(in, &pos, bpp);
        out[k++] = v;
        if (!may_open || v != prev) { prev = v; may_open = 1; continue; }
        for (n = 0; k < count && bits_at(in, &pos, 1); ) {
            if (++n <= 10) { out[k++] = prev; continue; }
            for (c = (int)bits_at(in, &pos, 6); c > 0 && k < count; c--) out[k++] = prev;
            break;
        }
        may_open = 0;
    }
    if (dsc->bitmap_format == 1)
        for (k = g->box_w; k < count; k++) out[k] ^= out[k - g->box_w];
}
static uint32_t glyph_id(const lv_font_fmt_txt_dsc_t *dsc, uint32_t letter)
{
    uint16_t i;
    for (i = 0; i < dsc->cmap_num; i++) {
        const lv_font_fmt_txt_cmap_t *map = &dsc->cmaps[i];
        uint32_t rcp = letter - map->range_start;
        if (letter < map->range_start || rcp >= map->range_length) continue;
        if (map->type == LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY) return map->glyph_id_start + rcp;
        if (map->type == LV_FONT_FMT_TXT_CMAP_SPARSE_TINY) {
            uint16_t key = (uint16_t)rcp;
            const uint16_t *p = bsearch(&key, map->unicode_list, map->list_length, sizeof key, compare);
            return p ? map->glyph_id_start + (uint32_t)(p - map->unicode_list) : 0;
        }
        return 0;
    }
    return 0;
}
/* argv: the cell's size, the baseline's row and the pen's column in it, then the letters. */
int main(int argc, char **argv)
{
    const lv_font_fmt_txt_dsc_t *dsc = font.dsc;
    const int n = atoi(argv[1]), baseline = atoi(argv[2]), origin = atoi(argv[3]);
    int a;
    for (a = 4; a < argc; a++) {
        uint32_t letter = (uint32_t)strtoul(argv[a], NULL, 16), id = glyph_id(dsc, letter);
        const lv_font_fmt_txt_glyph_dsc_t *g = &dsc->glyph_dsc[id];
        unsigned cell[32][32] = {{0}}, box[32 * 32];
        int x, y;
        if (!id) { printf("%lX none\n", (unsigned long)letter); continue; }
        unpack(dsc, g, box);
        for (y = 0; y < g->box_h; y++) for (x = 0; x < g->box_w; x++) {
            int top = baseline - g->ofs_y - g->box_h;
            cell[top + y][origin + g->ofs_x + x] = box[y * g->box_w + x];
        }
        printf("%lX %u", (unsigned long)letter, (unsigned)g->adv_w / 16);
        for (y = 0; y < n; y++) for (x = 0; x < n; x++) printf(" %u", cell[y][x]);
        printf("\n");
    }
    return 0;
}
)";

// Every glyph of a contiguous and of a sparse set, at 1, 2, 4 and 8 bits a pixel, found through
// the character maps by LVGL's documented lookup and drawn from its descriptor and bitmap: each
// pixel is the dot's coverage in that many levels. decode gives the levels back.
TEST(LvglFont, TheDocumentedLookupDrawsEveryGlyphOfTheSet)
{
    if (!exists(kDejaVu))
        GTEST_SKIP() << "needs fonts-dejavu-core (scripts/install-deps)";
    std::vector<std::uint32_t> capitals;
    for (std::uint32_t c = 'A'; c <= 'Z'; ++c)
        capitals.push_back(c);
    const std::pair<const char *, std::vector<std::uint32_t>> sets[] = {{"A-Z", capitals},
        {"!ACMmxz\u00e9\u20ac", {0x21, 0x41, 0x43, 0x4D, 0x6D, 0x78, 0x7A, 0xE9, 0x20AC}}};
    for (const auto &[chars, codes] : sets) {
        TempDir dir;
        const Result render = vexaGlyph({"render", kDejaVu, "--size", "16", "--chars", chars,
            "--levels", "256", "-o", dir / "set"});
        ASSERT_EQ(render.status, 0) << render.err;
        // The font's own metrics, which render wrote beside the glyphs: where the baseline and
        // the pen lie in the cell, and each glyph's advance.
        const std::map<std::string, std::string> metrics = metricsOf(dir / "set");
        std::string files, args = " 16 " + metrics.at("baseline") + " " + metrics.at("origin");
        for (std::uint32_t code : codes) {
            files += " '" + dir / ("set/" + FileNameOfCharacter(code) + ".L16") + "'";
            char hex[16];
            std::snprintf(hex, sizeof hex, " %X", unsigned(code));
            args += hex;
        }
        args += " 7E"; // one the set lacks
        ::mkdir((dir / "lvgl").c_str(), 0755);
        writeFile(dir / "lvgl/lvgl.h", kLvglFontStub);
        writeFile(dir / "draw.c", kLvglFontDraw);
        for (const auto &[bpp, compress] : std::vector<std::pair<int, const char *>> {{1, "none"},
                 {2, "none"}, {4, "none"}, {8, "none"}, {1, "rle"}, {2, "rle-rows"}, {4, "rle"},
                 {4, "rle-rows"}, {8, "rle-rows"}, {4, "auto"}}) {
            SCOPED_TRACE(
                std::string(chars) + " at " + std::to_string(bpp) + " bpp, --compress " + compress);
            ASSERT_EQ(shell(std::string(VEXA_GLYPH) + " font --force --target lvgl-font --bpp "
                          + std::to_string(bpp) + " --compress " + compress + " -o '"
                          + dir / "font.c" + "'" + files + " >/dev/null"),
                0);
            const std::string written = readFile(dir / "font.c");
            const std::string format = std::string(compress) == "rle" ? "2"
                : std::string(compress) == "rle-rows"                 ? "1"
                                                                      : "";
            if (!format.empty())
                EXPECT_NE(written.find(".bitmap_format = " + format + ","), std::string::npos);
            EXPECT_EQ(written.find(".static_bitmap = 1") != std::string::npos,
                written.find(".bitmap_format = 0,") != std::string::npos)
                << "a plain font is drawn straight from flash, a compressed one is not";
            ASSERT_EQ(shell("cd '" + dir.path()
                          + "' && cc -std=c99 -Wall -Wextra -Werror -I. -o draw draw.c font.c "
                            "2>log && ./draw"
                          + args + " >drawn"),
                0)
                << readFile(dir / "log");
            std::ostringstream expected;
            for (std::uint32_t code : codes) {
                const std::vector<Dot> dots
                    = dotsOf(readFile(dir / ("set/" + FileNameOfCharacter(code) + ".L16")));
                expected << std::hex << std::uppercase << code << std::dec << " "
                         << metrics.at("advance " + FileNameOfCharacter(code));
                for (const Dot &d : dots)
                    expected << " " << nearestLevel(coverage(d), bpp);
                expected << "\n";
            }
            expected << "7E none\n";
            EXPECT_EQ(readFile(dir / "drawn"), expected.str());
            // decode reads the levels back
            TempDir back;
            ASSERT_EQ(vexaGlyph({"decode", dir / "font.c", "-o", back.path()}).status, 0);
            for (std::uint32_t code : codes) {
                const std::string name = FileNameOfCharacter(code) + ".L16";
                const std::vector<Dot> dots = dotsOf(readFile(dir / ("set/" + name)));
                const std::vector<Dot> read = dotsOf(readFile(back / name));
                for (std::size_t k = 0; k < dots.size(); ++k) {
                    const unsigned v = levelValue(nearestLevel(coverage(dots[k]), bpp), bpp);
                    ASSERT_EQ(read[k].rgb(), (Dot {v, v, v}).rgb()) << name << " dot " << k;
                }
            }
        }
        const std::string source = readFile(dir / "font.c");
        EXPECT_EQ(source.find("SPARSE_TINY") != std::string::npos, std::string(chars) != "A-Z")
            << "a run of codes is one range, scattered codes a sparse list";
    }
}

// A line of text laid out by LVGL's documented lookup, kerning and all (get_glyph_dsc for each
// letter and the next: the pair's kerning from kern_dsc, scaled by kern_scale in 12.4, added to
// the advance in 16ths of a pixel and rounded), pen by pen: each advance is FreeType's at 16
// pixels, each kerned pair within a pixel of HarfBuzz's shaping of the whole line, and every
// pixel of the line, each glyph's levels at its pen and offsets, the sheet's.
const char kLvglLayout[] = R"(#include "lvgl/lvgl.h"
#include <stdio.h>
#include <stdlib.h>
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *f, lv_font_glyph_dsc_t *d, uint32_t l, uint32_t n)
{ (void)f; (void)d; (void)l; (void)n; return false; }
const void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *d, lv_draw_buf_t *b) { (void)d; (void)b; return NULL; }
LV_FONT_DECLARE(font);
static uint32_t glyph_id(const lv_font_fmt_txt_dsc_t *dsc, uint32_t letter)
{
    uint16_t i;
    for (i = 0; i < dsc->cmap_num; i++) {
        const lv_font_fmt_txt_cmap_t *map = &dsc->cmaps[i];
        uint32_t rcp = letter - map->range_start, k;
        if (letter < map->range_start || rcp >= map->range_length) continue;
        if (map->type == LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY) return map->glyph_id_start + rcp;
        for (k = 0; k < map->list_length; k++)
            if (map->unicode_list[k] == rcp) return map->glyph_id_start + k;
    }
    return 0;
}
static int8_t kern(const lv_font_fmt_txt_dsc_t *dsc, uint32_t left, uint32_t right)
{
    const lv_font_fmt_txt_kern_pair_t *kp = dsc->kern_dsc;
    uint32_t i;
    if (!kp) return 0;
    if (dsc->kern_classes) {
        const lv_font_fmt_txt_kern_classes_t *kc = dsc->kern_dsc;
        uint8_t l = kc->left_class_mapping[left], r = kc->right_class_mapping[right];
        return l && r ? kc->class_pair_values[(l - 1) * kc->right_class_cnt + (r - 1)] : 0;
    }
    for (i = 0; i < kp->pair_cnt; i++) {
        uint32_t l = kp->glyph_ids_size ? ((const uint16_t *)kp->glyph_ids)[2 * i] : ((const uint8_t *)kp->glyph_ids)[2 * i];
        uint32_t r = kp->glyph_ids_size ? ((const uint16_t *)kp->glyph_ids)[2 * i + 1] : ((const uint8_t *)kp->glyph_ids)[2 * i + 1];
        if (l == left && r == right) return kp->values[i];
    }
    return 0;
}
static unsigned line[64][512];
int main(int argc, char **argv)
{
    const lv_font_fmt_txt_dsc_t *dsc = font.dsc;
    const char *text = argv[1];
    const int top_of_line = atoi(argv[2]); /* where the sheet's cell puts the line's top */
    int pen = 0, i, x, y, bpp = dsc->bpp;
    (void)argc;
    for (i = 0; text[i]; i++) {
        uint32_t id = glyph_id(dsc, (unsigned char)text[i]), next = text[i + 1] ? glyph_id(dsc, (unsigned char)text[i + 1]) : 0;
        const lv_font_fmt_txt_glyph_dsc_t *g = &dsc->glyph_dsc[id];
        int32_t kv = next ? ((int32_t)kern(dsc, id, next) * dsc->kern_scale) >> 4 : 0;
        int32_t adv = ((int32_t)g->adv_w + kv + 8) >> 4;
        printf("%c %d %d\n", text[i] == ' ' ? '_' : text[i], (int)(g->adv_w >> 4), (int)adv);
        for (y = 0; y < g->box_h; y++) for (x = 0; x < g->box_w; x++) {
            unsigned bit = (unsigned)((y * g->box_w + x) * bpp);
            uint8_t byte = dsc->glyph_bitmap[g->bitmap_index + bit / 8];
            int row = top_of_line + (font.line_height - font.base_line) - g->ofs_y - g->box_h + y;
            unsigned v = (byte >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
            if (v) line[row][pen + g->ofs_x + x] = v;
        }
        pen += adv;
    }
    printf("width %d\n", pen);
    for (y = 0; y < 32; y++) { for (x = 0; x < pen; x++) printf("%u ", line[y][x]); printf("\n"); }
    return 0;
}
)";

TEST(LvglFont, ALineOfTextIsLaidOutByTheFontsAdvancesAndKerning)
{
    if (!canRunFreeType()
        || shell("/usr/bin/python3 -c \"import gi; gi.require_version('HarfBuzz', '0.0')\" "
                 "2>/dev/null")
            != 0)
        GTEST_SKIP() << "needs fonts-dejavu-core, python3-freetype and gir1.2-harfbuzz-0.0";
    const std::string text = "AVATAR Typography, LT To.";
    TempDir dir;
    ASSERT_EQ(vexaGlyph({"render", kDejaVu, "--size", "32", "--pixel-size", "16", "--chars", text,
                            "--levels", "16", "-o", dir / "set"})
                  .status,
        0);
    std::vector<std::string> font {"font", "--target", "lvgl-font", "-o", dir / "font.c"},
        sheet {"sheet", "--text", text, "--scale", "1", "-o", dir / "line.png"};
    for (const std::string &name : TempDir::entriesOf(dir / "set"))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".L32") == 0) {
            font.push_back(dir / ("set/" + name));
            sheet.push_back(dir / ("set/" + name));
        }
    ASSERT_EQ(vexaGlyph(font).status, 0);
    ASSERT_EQ(vexaGlyph(sheet).status, 0);
    ::mkdir((dir / "lvgl").c_str(), 0755);
    writeFile(dir / "lvgl/lvgl.h", kLvglFontStub);
    writeFile(dir / "layout.c", kLvglLayout);
    // The line's top in the cell: the baseline's row less the font's ascent.
    const std::map<std::string, std::string> metrics = metricsOf(dir / "set");
    const int topOfLine = std::stoi(metrics.at("baseline")) - std::stoi(metrics.at("ascent"));
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -Wall -Wextra -Werror -I. -o layout layout.c font.c 2>log && "
                    "./layout '"
                  + text + "' " + std::to_string(topOfLine) + " >laid"),
        0)
        << readFile(dir / "log");
    // FreeType's hinted advances, and HarfBuzz's kerning of the whole line in pixels.
    writeFile(dir / "oracle.py",
        "import sys, freetype, gi\n"
        "gi.require_version('HarfBuzz', '0.0')\n"
        "from gi.repository import HarfBuzz as hb, GLib\n"
        "path, text = sys.argv[1], sys.argv[2]\n"
        "ft = freetype.Face(path); ft.set_pixel_sizes(0, 16)\n"
        "face = hb.face_create(hb.glib_blob_create(GLib.Bytes.new(open(path, 'rb').read())), 0)\n"
        "font = hb.font_create(face); upem = hb.face_get_upem(face); hb.font_set_scale(font, upem, "
        "upem)\n"
        "buf = hb.buffer_create(); hb.buffer_add_utf8(buf, text.encode(), 0, -1)\n"
        "hb.buffer_guess_segment_properties(buf); hb.shape(font, buf, [])\n"
        "for c, info, pos in zip(text, hb.buffer_get_glyph_infos(buf), "
        "hb.buffer_get_glyph_positions(buf)):\n"
        "    ft.load_char(c)\n"
        "    kern = (pos.x_advance - hb.font_get_glyph_h_advance(font, info.codepoint)) * 16.0 / "
        "upem\n"
        "    print(c if c != ' ' else '_', (ft.glyph.advance.x + 32) // 64, '%.3f' % kern)\n");
    ASSERT_EQ(shell("/usr/bin/python3 '" + dir / "oracle.py" + "' '" + kDejaVu + "' '" + text
                  + "' >'" + dir / "oracle" + "'"),
        0);
    std::istringstream laid(readFile(dir / "laid")), oracle(readFile(dir / "oracle"));
    int kerned = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string ch, want;
        int advance = 0, moved = 0, freeType = 0;
        double harfBuzz = 0;
        laid >> ch >> advance >> moved;
        oracle >> want >> freeType >> harfBuzz;
        SCOPED_TRACE(std::string(1, text[i]));
        EXPECT_EQ(advance, freeType) << "the advance, FreeType's hinted one";
        EXPECT_LE(std::abs(moved - advance - harfBuzz), 1.0) << "the pair's kerning";
        kerned += moved != advance;
    }
    EXPECT_GE(kerned, 5) << "AV, VA, AT, Ty, To and LT kern in DejaVu";
    std::string word;
    int width = 0;
    laid >> word >> width;
    const QImage picture(QString::fromStdString(dir / "line.png"));
    ASSERT_EQ(picture.width(), width);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned level = 0;
            laid >> level;
            ASSERT_EQ(qGray(picture.pixel(x, y)), int(17 * level)) << x << "," << y;
        }
}

// Kerning that classes hold in fewer bytes than pairs (every capital against every lower-case
// letter): the LVGL font writes classes, and LVGL's documented lookup through them gives every
// pair of the metrics its value, and any other pair none.
TEST(LvglFont, KerningGoesAsClassesWhereTheyAreSmaller)
{
    TempDir dir;
    std::string metrics = "vexa font metrics\nascent 12\ndescent 4\nline-height 16\nbaseline 12\n"
                          "origin 0\n";
    std::vector<std::string> font {"font", "--target", "lvgl-font", "-o", dir / "font.c"};
    for (char c = 'A'; c <= 'Z'; ++c)
        for (char d : {c, char(c + 32)}) {
            writeFile(dir / (std::string(1, d) + ".L16"), readFile(dataPath("A1.L16")));
            font.push_back(dir / (std::string(1, d) + ".L16"));
        }
    // Capitals kern -1 against a to m and -2 against n to z; o is kerned by nothing.
    for (char c = 'A'; c <= 'Z'; ++c)
        for (char d = 'a'; d <= 'z'; ++d)
            metrics += std::string("kern ") + c + " " + d + " " + (d <= 'm' ? "-1" : "-2") + "\n";
    writeFile(dir / "font.metrics", metrics);
    ASSERT_EQ(vexaGlyph(font).status, 0);
    const std::string c = readFile(dir / "font.c");
    EXPECT_NE(c.find(".kern_classes = 1"), std::string::npos);
    EXPECT_NE(c.find(".left_class_cnt = 1"), std::string::npos);
    EXPECT_NE(c.find(".right_class_cnt = 2"), std::string::npos);
    ::mkdir((dir / "lvgl").c_str(), 0755);
    writeFile(dir / "lvgl/lvgl.h", kLvglFontStub);
    // The layout of each pair: its first glyph's advance without and with the pair's kerning.
    std::string text;
    for (char l : {'A', 'Q', 'a'})
        for (char r : {'a', 'm', 'n', 'z', 'B'})
            text += std::string(1, l) + r + " ";
    writeFile(dir / "layout.c", kLvglLayout);
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -Wall -Wextra -Werror -I. -o layout layout.c font.c 2>log && "
                    "./layout '"
                  + text + "' 0 >laid"),
        0)
        << readFile(dir / "log");
    std::istringstream laid(readFile(dir / "laid"));
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string ch;
        int advance = 0, moved = 0;
        laid >> ch >> advance >> moved;
        const char l = text[i], r = i + 1 < text.size() ? text[i + 1] : ' ';
        const int want = l >= 'A' && l <= 'Z' && r >= 'a' && r <= 'z' ? (r <= 'm' ? -1 : -2) : 0;
        EXPECT_EQ(moved - advance, want) << l << r;
    }
}

// --compress auto weighs LVGL's three codes over the whole font and takes the smallest, never
// more than plain, and the report says what each came to; a compressed font stops a build whose
// configuration cannot draw it, and a plain one builds either way.
TEST(LvglFont, CompressionIsChosenByItsSizeAndABuildThatCannotDrawItStops)
{
    if (!exists(kDejaVu))
        GTEST_SKIP() << "needs fonts-dejavu-core (scripts/install-deps)";
    TempDir dir;
    ASSERT_EQ(vexaGlyph({"render", kDejaVu, "--size", "32", "--chars", "A-Za-z", "--levels", "256",
                            "-o", dir / "set"})
                  .status,
        0);
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(dir / "set"))
        if (entry.path().extension() == ".L32")
            files.push_back(entry.path().string());
    // The bytes of the font's bitmap array with each choice.
    const auto bitmapBytes = [&](int bpp, const std::string &compress, std::string *report) {
        std::vector<std::string> args {"font", "--force", "--target", "lvgl-font", "--bpp",
            std::to_string(bpp), "--compress", compress, "-o", dir / "font.c"};
        args.insert(args.end(), files.begin(), files.end());
        const Result run = vexaGlyph(args, {}, dir / "report");
        EXPECT_EQ(run.status, 0) << run.err;
        if (report)
            *report = readFile(dir / "report");
        const std::string c = readFile(dir / "font.c");
        const std::size_t start = c.find("_glyph_bitmap[] = {"), end = c.find("};", start);
        std::size_t bytes = 0;
        for (std::size_t at = c.find("0x", start); at < end; at = c.find("0x", at + 2))
            ++bytes;
        return bytes;
    };
    for (int bpp : {1, 4, 8}) {
        SCOPED_TRACE(std::to_string(bpp) + " bpp");
        const std::size_t plain = bitmapBytes(bpp, "none", nullptr),
                          rle = bitmapBytes(bpp, "rle", nullptr),
                          rows = bitmapBytes(bpp, "rle-rows", nullptr);
        std::string report;
        const std::size_t chosen = bitmapBytes(bpp, "auto", &report);
        EXPECT_EQ(chosen, std::min({plain, rle, rows}));
        EXPECT_NE(report.find(std::to_string(chosen) + " bytes ("), std::string::npos) << report;
        for (std::size_t size : {plain, rle, rows})
            EXPECT_NE(report.find(std::to_string(size) + " bytes"), std::string::npos) << report;
    }
    // 4 bits a pixel at 32: the row filter's code is the smallest, well under plain.
    EXPECT_LT(bitmapBytes(4, "auto", nullptr) * 10, bitmapBytes(4, "none", nullptr) * 8);

    ::mkdir((dir / "lvgl").c_str(), 0755);
    std::string stub = kLvglFontStub;
    stub.replace(
        stub.find("#define LV_USE_FONT_COMPRESSED 1"), 32, "#define LV_USE_FONT_COMPRESSED 0");
    writeFile(dir / "lvgl/lvgl.h", stub);
    const std::string compile = "cd '" + dir.path()
        + "' && cc -std=c99 -Wall -Wextra -Werror -I. -c font.c -o font.o 2>log";
    bitmapBytes(4, "rle-rows", nullptr);
    EXPECT_NE(shell(compile), 0);
    EXPECT_NE(readFile(dir / "log").find("set LV_USE_FONT_COMPRESSED to 1 in lv_conf.h"),
        std::string::npos)
        << readFile(dir / "log");
    bitmapBytes(4, "none", nullptr);
    EXPECT_EQ(shell(compile), 0) << readFile(dir / "log");

    // What a form does not know is a usage error that names what it does.
    const struct {
        std::vector<std::string> args;
        const char *message;
    } refused[] = {
        {{"--target", "lvgl-font", "--compress", "lz4"},
            "--compress lz4: an LVGL font knows auto, none and rle rle-rows"},
        {{"--target", "adafruit-gfxfont", "--compress", "auto"},
            "--compress goes with the forms that have codes"},
    };
    for (const auto &r : refused) {
        std::vector<std::string> args {"font"};
        args.insert(args.end(), r.args.begin(), r.args.end());
        args.insert(args.end(), {"-o", dir / "x.c", files[0]});
        const Result run = vexaGlyph(args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
    }
}

// A map's range_length and the offsets of a sparse list are 16-bit: codes 65,535 apart (A and
// U+10040) are two maps, and LVGL's lookup finds each. TFT_eSPI's loader keeps 16-bit codes, so
// the smooth font refuses U+10040 rather than draw it for U+0040.
TEST(LvglFont, CodesFartherApartThanAMapHoldsAreMapsOfTheirOwn)
{
    TempDir dir;
    writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
    writeFile(dir / "U+10040.L16", readFile(dataPath("A1.L16")));
    ::mkdir((dir / "lvgl").c_str(), 0755);
    writeFile(dir / "lvgl/lvgl.h", kLvglFontStub);
    writeFile(dir / "draw.c", kLvglFontDraw);
    Result run = vexaGlyph({"font", "--target", "lvgl-font", "-o", dir / "font.c", dir / "A.L16",
        dir / "U+10040.L16"});
    ASSERT_EQ(run.status, 0) << run.err;
    // A set without metrics: its baseline is the line's, above LVGL's base_line.
    const std::string source = readFile(dir / "font.c");
    const auto field = [&](const char *name) {
        return std::stol(source.substr(source.find(name) + std::strlen(name)));
    };
    const std::string baseline = std::to_string(field(".line_height = ") - field(".base_line = "));
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -Wall -Wextra -Werror -I. -o draw draw.c font.c 2>log && "
                    "./draw 16 "
                  + baseline + " 0 41 10040 40 >drawn"),
        0)
        << readFile(dir / "log");
    const std::string drawn = readFile(dir / "drawn");
    EXPECT_EQ(drawn.substr(0, 6), "41 16 ");
    EXPECT_NE(drawn.find("\n10040 16 "), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("\n40 none\n"), std::string::npos) << drawn;

    run = vexaGlyph({"font", "--target", "tft-espi-vlw", "-o", dir / "s.vlw", dir / "A.L16",
        dir / "U+10040.L16"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("U+10040 is past U+FFFF, and TFT_eSPI's smooth font loader keeps "
                           "16-bit codes, so it would be drawn for U+0040"),
        std::string::npos)
        << run.err;
    EXPECT_FALSE(exists(dir / "s.vlw"));
    EXPECT_FALSE(exists(dir / "s.h"));
}

// A font named as its library, the C library or avr-libc name something (a macro, a type, a
// function) takes a _ after the name, as reserved names do, and compiles where the library is:
// the LVGL font with LVGL's declarations, the smooth font and the GFX font on an AVR, where
// PROGMEM is avr-libc's.
TEST(LibraryNames, AFontNamedAsTheLibraryNamesSomethingIsMadeDistinct)
{
    TempDir dir;
    writeFile(dir / "A.L16", readFile(dataPath("A1.L16")));
    ::mkdir((dir / "lvgl").c_str(), 0755);
    writeFile(dir / "lvgl/lvgl.h", kLvglFontStub);
    for (const char *name : {"LV_ATTRIBUTE_LARGE_CONST", "NULL", "lv_font_t", "LV_FONT_DECLARE"}) {
        SCOPED_TRACE(name);
        const Result made = vexaGlyph({"font", "--target", "lvgl-font", "--name", name, "-o",
            dir / "font.c", "--force", dir / "A.L16"});
        ASSERT_EQ(made.status, 0) << made.err;
        writeFile(dir / "use.c",
            std::string("#include \"lvgl/lvgl.h\"\n"
                        "bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t *f, "
                        "lv_font_glyph_dsc_t *d, uint32_t l, uint32_t n)\n"
                        "{ (void)f; (void)d; (void)l; (void)n; return false; }\n"
                        "const void *lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t *d, "
                        "lv_draw_buf_t *b) { (void)d; (void)b; return NULL; }\n"
                        "LV_FONT_DECLARE(")
                + name + "_);\nint main(void) { return " + name
                + "_.line_height == 16 ? 0 : 1; }\n");
        EXPECT_EQ(
            shell("cd '" + dir.path()
                + "' && cc -std=c99 -Wall -Wextra -Werror -I. -o use use.c font.c 2>log && ./use"),
            0)
            << readFile(dir / "log");
    }
    if (shell("command -v avr-gcc >/dev/null") != 0)
        GTEST_SKIP() << "needs gcc-avr (scripts/install-deps)";
    for (const char *target : {"tft-espi-vlw", "adafruit-gfxfont"}) {
        SCOPED_TRACE(target);
        const Result made = vexaGlyph({"font", "--target", target, "--name", "PROGMEM", "-o",
            dir / (std::string(target) == "tft-espi-vlw" ? "s.vlw" : "s.h"), "--force",
            dir / "A.L16"});
        ASSERT_EQ(made.status, 0) << made.err;
        writeFile(dir / "avr.c",
            "#include <avr/pgmspace.h>\n#include \"s.h\"\n"
            "int main(void) { return (int)sizeof PROGMEM_; }\n");
        EXPECT_EQ(shell("cd '" + dir.path()
                      + "' && avr-gcc -mmcu=atmega328p -Os -std=gnu99 -Wall -Werror -o avr.elf "
                        "avr.c 2>log"),
            0)
            << readFile(dir / "log");
    }
}

/// A number of a .vlw file: 32 bits, the most significant byte first.
long bigEndian(const std::string &bytes, std::size_t at)
{
    unsigned long v = 0;
    for (std::size_t k = 0; k < 4; ++k)
        v = v << 8 | static_cast<unsigned char>(bytes.at(at + k));
    return long(std::int32_t(std::uint32_t(v)));
}

// The smooth font as TFT_eSPI's loader reads it: a header of six numbers (the glyph count, the
// version, the font size, one unused, the ascent and descent), seven numbers a glyph (code,
// height, width, advance, dY from the baseline up to the top, dX, one unused), then each glyph's
// bitmap, a byte of alpha a pixel. Every pixel is the dot's coverage; the C array holds the same
// bytes and compiles; decode gives the glyphs back.
TEST(SmoothFont, AReaderOfTheDocumentedLayoutGivesBackEveryGlyph)
{
    if (!exists(kDejaVu))
        GTEST_SKIP() << "needs fonts-dejavu-core (scripts/install-deps)";
    TempDir dir;
    ASSERT_EQ(vexaGlyph({"render", kDejaVu, "--size", "32", "--chars", "Agj\u00e9", "--levels",
                            "256", "-o", dir / "set"})
                  .status,
        0);
    const std::vector<std::pair<std::uint32_t, std::string>> set
        = {{0x41, "A.L32"}, {0x67, "g.L32"}, {0x6A, "j.L32"}, {0xE9, "U+00E9.L32"}};
    std::vector<std::string> args {
        "font", "--target", "tft-espi-vlw", "--proportional", "-o", dir / "smooth.vlw"};
    for (const auto &[code, file] : set)
        args.push_back(dir / ("set/" + file));
    const Result font = vexaGlyph(args);
    ASSERT_EQ(font.status, 0) << font.err;
    const std::string vlw = readFile(dir / "smooth.vlw");
    ASSERT_EQ(bigEndian(vlw, 0), 4);
    // The font's own lines, as render wrote them beside the glyphs.
    const std::map<std::string, std::string> metrics = metricsOf(dir / "set");
    EXPECT_EQ(bigEndian(vlw, 8), std::stol(metrics.at("line-height"))) << "the font size";
    const long ascent = bigEndian(vlw, 16), descent = bigEndian(vlw, 20);
    EXPECT_EQ(ascent, std::stol(metrics.at("ascent")));
    EXPECT_EQ(descent, std::stol(metrics.at("descent")));
    const long baseline = std::stol(metrics.at("baseline")),
               origin = std::stol(metrics.at("origin"));
    std::size_t bitmap = 24 + 7 * 4 * set.size();
    for (std::size_t i = 0; i < set.size(); ++i) {
        SCOPED_TRACE(set[i].second);
        const std::size_t at = 24 + 28 * i;
        const long code = bigEndian(vlw, at), height = bigEndian(vlw, at + 4),
                   width = bigEndian(vlw, at + 8), advance = bigEndian(vlw, at + 12),
                   dY = bigEndian(vlw, at + 16), dX = bigEndian(vlw, at + 20);
        EXPECT_EQ(std::uint32_t(code), set[i].first);
        const std::string name = set[i].second.substr(0, set[i].second.find('.'));
        // The box is the cell's dots of some coverage, its top dY above the baseline.
        const std::vector<Dot> dots = dotsOf(readFile(dir / ("set/" + set[i].second)));
        int left = 32, right = -1, top = 32, bottom = -1;
        for (int k = 0; k < 32 * 32; ++k)
            if (coverage(dots[std::size_t(k)]) > 0) {
                left = std::min(left, k % 32);
                right = std::max(right, k % 32);
                top = std::min(top, k / 32);
                bottom = std::max(bottom, k / 32);
            }
        ASSERT_EQ(width, right - left + 1);
        ASSERT_EQ(height, bottom - top + 1);
        EXPECT_EQ(dX, left - origin) << "the box where it lies from the pen";
        EXPECT_EQ(advance, std::stol(metrics.at("advance " + name))) << "the font's advance";
        EXPECT_EQ(baseline - dY, top);
        for (long y = 0; y < height; ++y)
            for (long x = 0; x < width; ++x)
                ASSERT_EQ(static_cast<unsigned char>(vlw.at(bitmap + std::size_t(y * width + x))),
                    coverage(dots[std::size_t((top + y) * 32 + left + x)]))
                    << x << "," << y;
        bitmap += std::size_t(width * height);
    }
    EXPECT_EQ(bitmap, vlw.size());
    // The C array, for tft.loadFont(smooth) from flash, holds the file's bytes.
    writeFile(dir / "print.c",
        "#include \"smooth.h\"\n#include <stdio.h>\nint main(void)\n{\n"
        "    unsigned long i;\n    for (i = 0; i < sizeof smooth; i++)\n"
        "        putchar(smooth[i]);\n    return 0;\n}\n");
    ASSERT_EQ(shell("cd '" + dir.path()
                  + "' && cc -std=c99 -Wall -Wextra -Werror -pedantic -o print print.c 2>log && "
                    "./print >printed"),
        0)
        << readFile(dir / "log");
    EXPECT_EQ(readFile(dir / "printed"), vlw);
    // decode reads both forms back: every glyph's coverage, at the box's place.
    for (const char *form : {"smooth.vlw", "smooth.h"}) {
        TempDir back;
        const Result decode = vexaGlyph({"decode", dir / form, "-o", back.path()});
        ASSERT_EQ(decode.status, 0) << decode.err;
        for (const auto &[code, file] : set)
            EXPECT_TRUE(exists(back / file)) << form << " " << file;
    }
}

/// The pixels of a PNG as ImageMagick reads them, one 0xRRGGBB a pixel in reading order.
std::vector<unsigned long> pixelsOf(const std::string &png)
{
    TempDir dir;
    EXPECT_EQ(shell("convert '" + png + "' -depth 8 rgb:'" + dir / "raw" + "'"), 0);
    const std::string raw = readFile(dir / "raw");
    std::vector<unsigned long> out;
    for (std::size_t i = 0; i + 2 < raw.size(); i += 3)
        out.push_back(static_cast<unsigned long>(static_cast<unsigned char>(raw[i])) << 16
            | static_cast<unsigned long>(static_cast<unsigned char>(raw[i + 1])) << 8
            | static_cast<unsigned char>(raw[i + 2]));
    return out;
}

// png --as draws each dot as the display shows what the format stores of it.
TEST(Png, AsAFormatShowsWhatTheFormatStores)
{
    if (shell("command -v convert >/dev/null") != 0)
        GTEST_SKIP() << "needs ImageMagick";
    const auto widen = [](unsigned v, int bits) {
        unsigned out = 0;
        for (int filled = 0; filled < 8; filled += bits)
            out = out << bits | v;
        return (out >> ((8 + bits - 1) / bits * bits - 8)) & 0xFF;
    };
    struct Case {
        std::vector<std::string> options;
        std::function<unsigned long(const Dot &, int row, int column)> shown;
    };
    const Case cases[] = {
        {{"--as", "rgb332"},
            [&](const Dot &d, int, int) {
                return Dot {widen(d.r >> 5, 3), widen(d.g >> 5, 3), widen(d.b >> 6, 2)}.rgb();
            }},
        {{"--as", "gray2", "--dither", "ordered"},
            [&](const Dot &d, int r, int c) {
                const unsigned v = levelValue(orderedLevel(luma(d), 2, r, c), 2);
                return Dot {v, v, v}.rgb();
            }},
        {{"--as", "lvgl-a4", "--color", "#FF8000", "--background", "#000080"},
            [&](const Dot &d, int, int) {
                const Dot orange {0xFF, 0x80, 0x00}, navy {0x00, 0x00, 0x80};
                return blend(
                    levelValue(nearestLevel(coverage(d, orange, navy), 4), 4), orange, navy)
                    .rgb();
            }},
        {{"--as", "codes"},
            [&](const Dot &d, int, int) {
                // the sixteen coded colours kept, any other written as code 0: black
                static const unsigned long coded[] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF,
                    0xFF00FF, 0x800080, 0x800000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x008000, 0x008080,
                    0x0000FF, 0x000080, 0x00FFFF, 0x808000};
                return std::find(std::begin(coded), std::end(coded), d.rgb()) != std::end(coded)
                    ? d.rgb()
                    : 0ul;
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options[1]);
        TempDir dir;
        writeFile(dir / "palette.L32", readFile(dataPath("formats/palette.L32")));
        writeFile(dir / "many.L16", readFile(dataPath("formats/many.L16")));
        for (const auto &[file, n] : {std::pair {"palette", 32}, std::pair {"many", 16}}) {
            std::vector<std::string> args {"png", "--scale", "2", "-o", dir / "out"};
            args.insert(args.end(), c.options.begin(), c.options.end());
            args.push_back(dir / (std::string(file) + (n == 32 ? ".L32" : ".L16")));
            const Result run = vexaGlyph(args);
            ASSERT_EQ(run.status, 0) << run.err;
            const std::vector<unsigned long> pixels
                = pixelsOf(dir / ("out/" + std::string(file) + ".png"));
            const std::vector<Dot> dots
                = dotsOf(readFile(dir / (std::string(file) + (n == 32 ? ".L32" : ".L16"))));
            ASSERT_EQ(pixels.size(), std::size_t(4 * n * n));
            for (int k = 0; k < n * n; ++k) {
                const int r = k / n, col = k % n;
                ASSERT_EQ(pixels[std::size_t(2 * r * 2 * n + 2 * col)],
                    c.shown(dots[std::size_t(k)], r, col))
                    << file << " dot " << k;
            }
        }
    }
}

// import --quantize codes: each pixel the nearest coded colour, or dithered as the generator
// dithers it.
TEST(Import, QuantizeCodesGivesTheNearestColoursDitheredAsTheGeneratorDoes)
{
    for (const auto &[dither, expected] : {std::pair {"none", "soft-codes.L16"},
             std::pair {"floyd-steinberg", "soft-codes-floyd-steinberg.L16"}}) {
        TempDir dir;
        const Result run = vexaGlyph({"import", "--quantize", "codes", "--dither", dither,
            dataPath("formats/soft.png"), "-o", dir / "soft.L16"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(
            readFile(dir / "soft.L16"), readFile(dataPath(std::string("formats/") + expected)))
            << dither;
    }
}

// A font file from elsewhere that claims more than it holds is refused, saying what is wrong,
// before anything is set aside for what it claims.
TEST(LevelFonts, DecodeRefusesAFontThatClaimsMoreThanItHolds)
{
    const std::string head
        = "/* 2 glyphs of 16x16 in alpha4, as an LVGL font, made by vexa-glyph */\n"
          "static const uint8_t x_glyph_bitmap[] = {0x00};\n";
    const std::string tail = "const lv_font_t x = {.base_line = 3};\n";
    const std::pair<std::string, std::string> cases[] = {
        {head
                + "static const lv_font_fmt_txt_glyph_dsc_t x_glyph_dsc[] = {{.bitmap_index = 0}, "
                  "{.bitmap_index = 0}};\nstatic const lv_font_fmt_txt_cmap_t x_cmaps[] = "
                  "{{.range_start "
                  "= 65, .range_length = 1000000000000, .glyph_id_start = 1, .unicode_list = "
                  "NULL}};\n"
                + tail,
            "a character map names more glyphs than it has descriptors"},
        {head
                + "static const lv_font_fmt_txt_glyph_dsc_t x_glyph_dsc[] = {{.bitmap_index = 0}, "
                  "{.bitmap_index = 0, .box_w = 9223372036854775807, .box_h = "
                  "9223372036854775807}};\n"
                  "static const lv_font_fmt_txt_cmap_t x_cmaps[] = {{.range_start = 65, "
                  ".range_length "
                  "= 1, .glyph_id_start = 1, .unicode_list = NULL}};\n"
                + tail,
            "does not lie in a 16x16 cell or in its bitmap"},
    };
    for (const auto &[text, message] : cases) {
        TempDir dir;
        writeFile(dir / "font.c", text);
        const Result run = vexaGlyph({"decode", dir / "font.c", "-o", dir.path()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    }
    // a smooth font whose count runs past its bytes
    TempDir dir;
    std::string vlw(24, '\0');
    vlw[0] = '\x7F'; // 2 billion glyphs
    vlw[11] = 16;
    writeFile(dir / "big.vlw", vlw);
    const Result run = vexaGlyph({"decode", dir / "big.vlw", "-o", dir.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("more than its bytes"), std::string::npos) << run.err;
}

} // namespace
} // namespace vexa
