// The u8g2 font target against u8g2's font format as its documentation describes it: a reader
// of that format, written here, draws every glyph of a Unifont and a DejaVu set where the dot
// files have it, codes past U+00FF too; the run widths are the smallest of all 64; decode reads
// the font back.
#include "files/dot_file.h"
#include "files/names.h"
#include "formats/glyph_set.h"
#include "support/processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

namespace vexa {
namespace {

using namespace test;

// u8g2's font format, read as its documentation gives it: a 23-byte header (byte 2 and 3 the
// bits of a run of 0s and of 1s; 4 to 8 the bits of a glyph's width, height, x offset, y offset
// and advance; 17 to 22 big-endian offsets from the header's end of the first glyph from A, from
// a, and of the table of codes past 255); glyphs to 255 as records of the code, the record's
// length and the glyph's bits; past 255 a table of (offset from the last place, last code of a
// block) pairs, ended by code 0xFFFF, then records of a 2-byte code, the length and the bits.
// Bits come from the least significant of each byte, values from their least significant bit;
// signed ones are stored plus 2^(bits - 1). The box, w x h from its top left, is pairs of runs
// of 0s and 1s, each pair followed by a bit that repeats it when 1, until the box is full; its
// top lies h + y above the baseline, its left x from the pen.
const char kReader[] = R"(#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include "font.h"
static const uint8_t *F = font;
static const uint8_t *bits;
static unsigned long at;
static unsigned ubits(unsigned count)
{
    unsigned v = 0, i;
    for (i = 0; i < count; i++, at++) v |= ((bits[at >> 3] >> (at & 7)) & 1u) << i;
    return v;
}
static int sbits(unsigned count) { return (int)ubits(count) - (1 << (count - 1)); }
static unsigned word(const uint8_t *p) { return (unsigned)p[0] << 8 | p[1]; }
static const uint8_t *find(unsigned long code)
{
    const uint8_t *p = F + 23, *t;
    unsigned e;
    if (code <= 255) {
        if (code >= 'a') p += word(F + 19); else if (code >= 'A') p += word(F + 17);
        for (; p[1] != 0; p += p[1]) if (p[0] == code) return p + 2;
        return NULL;
    }
    t = p = F + 23 + word(F + 21);
    do { p += word(t); e = word(t + 2); t += 4; } while (e < code);
    for (; (e = word(p)) != 0; p += p[2]) if (e == code) return p + 3;
    return NULL;
}
/* argv: the cell's size, the baseline's row and the pen's column, then codes in hex. First the
   bytes of all the glyphs' records; then for each code its advance, its box and the cell. */
int main(int argc, char **argv)
{
    const int n = atoi(argv[1]), baseline = atoi(argv[2]), origin = atoi(argv[3]);
    const uint8_t *p = F + 23, *t;
    unsigned long records = 0;
    unsigned e;
    int i;
    for (; p[1] != 0; p += p[1]) records += p[1];
    t = F + 23 + word(F + 21);
    for (p = t + word(t); (e = word(p)) != 0; p += p[2]) records += p[2];
    printf("records %lu\n", records);
    for (i = 4; i < argc; i++) {
        unsigned long code = strtoul(argv[i], NULL, 16);
        unsigned char cell[32][32] = {{0}};
        unsigned w, h, k = 0, a, b, j;
        int x, y, d, r, c;
        bits = find(code);
        if (!bits) { printf("%lX none\n", code); continue; }
        at = 0;
        w = ubits(F[4]); h = ubits(F[5]); x = sbits(F[6]); y = sbits(F[7]); d = sbits(F[8]);
        if (w > 0)
            for (;;) {
                a = ubits(F[2]); b = ubits(F[3]);
                do {
                    k += a;
                    for (j = 0; j < b; j++, k++)
                        cell[baseline - ((int)h + y) + k / w][origin + x + k % w] = 1;
                } while (ubits(1));
                if (k >= w * h) break;
            }
        printf("%lX %d %u %u %d %d", code, d, w, h, baseline - ((int)h + y), origin + x);
        for (r = 0; r < n; r++) for (c = 0; c < n; c++) printf(" %d", cell[r][c]);
        printf("\n");
    }
    return 0;
}
)";

/// The bits of a box in the run-length code with runs of z and o bits: each run of 0s then 1s
/// a pair, a run longer than its bits hold split into pairs of the longest run and none, and a
/// pair the same as the one before it one bit.
std::size_t runBits(const std::vector<int> &box, int z, int o)
{
    std::vector<std::pair<unsigned, unsigned>> pairs;
    const unsigned mostZ = (1u << z) - 1, mostO = (1u << o) - 1;
    std::size_t k = 0;
    while (k < box.size()) {
        unsigned zeros = 0, ones = 0;
        for (; k < box.size() && !box[k]; ++k)
            ++zeros;
        for (; k < box.size() && box[k]; ++k)
            ++ones;
        while (zeros > mostZ) {
            pairs.push_back({mostZ, 0});
            zeros -= mostZ;
        }
        pairs.push_back({zeros, std::min(ones, mostO)});
        for (ones -= std::min(ones, mostO); ones > 0; ones -= std::min(ones, mostO))
            pairs.push_back({0, std::min(ones, mostO)});
    }
    std::size_t total = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        total += 1 + (i > 0 && pairs[i] == pairs[i - 1] ? 0 : std::size_t(z + o));
    return total;
}

TEST(U8g2Font, TheDocumentedReaderDrawsEveryGlyphAndTheRunsAreTheSmallest)
{
    const struct {
        const char *font;
        std::vector<std::string> render;
    } sets[] = {
        {"/usr/share/fonts/X11/misc/unifont.pcf.gz",
            {"--chars", "A-Za-z0-9 !(g\u00e9\u00ff\u0416\u20ac\u4e2d\u6587\u263a"}},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            {"--chars", "U+0020-U+007E\u00e9\u0416\u20ac", "--threshold", "128"}},
    };
    for (const auto &set : sets) {
        if (!exists(set.font))
            GTEST_SKIP() << "needs xfonts-unifont and fonts-dejavu-core (scripts/install-deps)";
        SCOPED_TRACE(set.font);
        TempDir dir;
        std::vector<std::string> render {"render", set.font, "--size", "16", "-o", dir / "set"};
        render.insert(render.end(), set.render.begin(), set.render.end());
        const Result drawn = vexaGlyph(render);
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        std::vector<std::string> font {"font", "--target", "u8g2-font", "-o", dir / "font.h"};
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir / "set"))
            if (entry.path().extension() == ".L16")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string codes;
        for (const std::string &name : names) {
            font.push_back(dir / ("set/" + name));
            const std::optional<std::uint32_t> code
                = CharacterOfName(name.substr(0, name.size() - 4));
            ASSERT_TRUE(code) << name;
            char hex[16];
            std::snprintf(hex, sizeof hex, " %X", unsigned(*code));
            codes += hex;
        }
        ASSERT_NE(codes.find(" 20AC"), std::string::npos) << "codes past U+00FF";
        const Result written = vexaGlyph(font);
        ASSERT_EQ(written.status, 0) << written.err;
        const std::map<std::string, std::string> metrics = metricsOf(dir / "set");
        writeFile(dir / "read.c", kReader);
        ASSERT_EQ(shell("cd '" + dir.path()
                      + "' && cc -std=c99 -pedantic -Wall -Wextra -Werror -o read read.c 2>log"
                        " && ./read 16 "
                      + metrics.at("baseline") + " " + metrics.at("origin") + codes
                      + " 7F 100 FFFE >out"),
            0)
            << readFile(dir / "log");
        std::istringstream out(readFile(dir / "out"));
        std::string word;
        std::size_t records = 0;
        out >> word >> records;
        // Every glyph where its dot file has it, with the font's advance.
        std::vector<std::vector<int>> boxes;
        std::vector<std::uint32_t> boxCodes;
        for (const std::string &name : names) {
            std::string hex;
            int advance = 0, top = 0, left = 0;
            unsigned w = 0, h = 0;
            out >> hex >> advance >> w >> h >> top >> left;
            std::vector<int> cell(256);
            for (int &dot : cell)
                out >> dot;
            const std::vector<Dot> dots = dotsOf(readFile(dir / ("set/" + name)));
            for (int k = 0; k < 256; ++k)
                ASSERT_EQ(cell[std::size_t(k)], dots[std::size_t(k)].rgb() != 0)
                    << name << " dot " << k;
            EXPECT_EQ(
                std::to_string(advance), metrics.at("advance " + name.substr(0, name.size() - 4)))
                << name;
            std::vector<int> box;
            for (unsigned r = 0; r < h; ++r)
                for (unsigned c = 0; c < w; ++c)
                    box.push_back(cell[std::size_t((top + int(r)) * 16 + left + int(c))]);
            boxes.push_back(box);
            boxCodes.push_back(std::uint32_t(std::stoul(hex, nullptr, 16)));
        }
        for (const char *none : {"7F", "100", "FFFE"}) {
            out >> word;
            EXPECT_EQ(word, none);
            out >> word;
            EXPECT_EQ(word, "none");
        }
        // The records as small as any run widths make them: each record its code, its length
        // and its fields and runs in whole bytes.
        const std::string header = readFile(dir / "font.h");
        std::size_t fields = 0;
        {
            // bytes 4 to 8 of the font: the fields' bits
            const std::size_t at = header.find("\"\\x");
            for (int k = 4; k <= 8; ++k)
                fields += std::stoul(header.substr(at + 3 + 4 * std::size_t(k), 2), nullptr, 16);
        }
        std::size_t smallest = SIZE_MAX;
        for (int z = 1; z <= 8; ++z)
            for (int o = 1; o <= 8; ++o) {
                std::size_t total = 0;
                for (std::size_t g = 0; g < boxes.size(); ++g)
                    total += (boxCodes[g] > 0xFF ? 3 : 2)
                        + (fields + (boxes[g].empty() ? 0 : runBits(boxes[g], z, o)) + 7) / 8;
                smallest = std::min(smallest, total);
            }
        EXPECT_EQ(records, smallest);

        // and back, dot for dot
        ASSERT_EQ(vexaGlyph({"decode", dir / "font.h", "-o", dir / "back"}).status, 0);
        for (const std::string &name : names)
            EXPECT_EQ(readFile(dir / ("back/" + name)), readFile(dir / ("set/" + name))) << name;
    }
}

// What u8g2's format cannot hold is refused, saying why, and nothing is written.
TEST(U8g2Font, CodesTheFormatCannotHoldAreRefused)
{
    TempDir dir;
    const std::string glyph = readFile(dataPath("A1.L16"));
    writeFile(dir / "A.L16", glyph);
    for (const char *name : {"U+10000.L16", "U+FFFF.L16"}) {
        writeFile(dir / name, glyph);
        const Result run = vexaGlyph(
            {"font", "--target", "u8g2-font", "-o", dir / "font.h", dir / "A.L16", dir / name});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_NE(run.err.find("past U+FFFE: u8g2's lookup of codes past U+00FF keeps 16-bit "
                               "codes"),
            std::string::npos)
            << run.err;
        EXPECT_FALSE(exists(dir / "font.h"));
    }
}

} // namespace
} // namespace vexa
