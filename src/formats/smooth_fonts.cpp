/*
 * Turns a set of glyphs into cropped boxes of alpha levels, writes these as .vlw bytes, and reads
 * such bytes back into full cells. MakeSmoothFont measures and quantises, VlwBytes serialises its
 * result, and WriteVlwHeader wraps those same bytes as a C array. ReadVlw goes the other way and
 * hands each glyph to a callback as soon as it is rebuilt. Writer and reader share one fixed
 * layout: 24 bytes of header, 28 bytes a glyph, then the bitmaps in glyph order with no stored
 * offsets, so a change to one side must be matched in the other.
 */
#include "formats/smooth_fonts.h"

#include "formats/levels.h"

#include <algorithm>

namespace vexa {

namespace {

void putBigEndian(std::string &out, std::int32_t value)
{
    // Negative numbers go out in two's complement, as for a box that starts below the baseline: -2
    // becomes FF FF FF FE.
    const auto v = std::uint32_t(value);
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

// The caller makes sure that four bytes exist from at on; nothing is checked here. The cast to
// unsigned char keeps a byte of 0x80 or more from being sign-extended over the bytes already read.
std::int32_t readBigEndian(const std::string &bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k)
        v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
    return std::int32_t(v);
}

} // namespace

SmoothFont MakeSmoothFont(const std::vector<CodedGlyph> &glyphs, const EncodeOptions &options,
    const FontSpacing &layout, int bits)
{
    SmoothFont font;
    font.bits = bits;
    CoverageOf coverage(options.foreground, options.background);
    // votes[r] counts the glyphs whose lowest lit dot lies just above row r; r runs up to the
    // cell's size, hence the extra entry.
    std::vector<int> votes(kMaxGridSize + 1, 0);
    for (const CodedGlyph &g : glyphs) {
        const int n = g.grid->GridSize;
        font.gridSize = n;
        std::vector<int> plane(std::size_t(n) * std::size_t(n));
        for (int k = 0; k < n * n; ++k)
            plane[std::size_t(k)] = coverage(g.grid->at(Cell {k % n, k / n}));
        // The whole cell is quantised before the box is cut, so a faint dot that ends at level 0
        // does not widen the box.
        const std::vector<int> levels
            = QuantizePlane(plane, n, bits, Quantizing {options.quantizing.dither, true});
        // An inverted, empty box: right stays -1 when no dot is lit, which is the test below.
        int left = n, right = -1, top = n, bottom = -1;
        for (int k = 0; k < n * n; ++k)
            if (levels[std::size_t(k)] > 0) {
                left = std::min(left, k % n);
                right = std::max(right, k % n);
                top = std::min(top, k / n);
                bottom = std::max(bottom, k / n);
            }
        SmoothGlyph glyph;
        glyph.code = g.code;
        if (right >= 0) {
            glyph.left = layout.proportional ? 0 : left;
            glyph.top = top;
            glyph.width = right - left + 1;
            glyph.height = bottom - top + 1;
            for (int r = top; r <= bottom; ++r)
                for (int c = left; c <= right; ++c)
                    glyph.levels.push_back(levels[std::size_t(r * n + c)]);
            ++votes[std::size_t(bottom + 1)];
        }
        // Without a space width a blank glyph takes a quarter of the cell. In a proportional font
        // of 32 dots with spacing 1, a box 5 wide advances 6 and a blank glyph 8 + 1 = 9;
        // otherwise both advance 32.
        const int spaceWidth = layout.spaceWidth > 0 ? layout.spaceWidth : n / 4;
        glyph.advance = !layout.proportional ? n
            : glyph.height                   ? glyph.width + layout.spacing
                                             : spaceWidth + layout.spacing;
        font.glyphs.push_back(std::move(glyph));
    }
    // max_element returns the first maximum, so a tie goes to the higher row. With no lit glyph at
    // all every count is 0 and the baseline falls to the cell's bottom edge.
    const auto most = std::max_element(votes.begin(), votes.begin() + font.gridSize + 1);
    font.baseline = layout.baseline >= 0 ? layout.baseline
        : *most > 0                      ? int(most - votes.begin())
                                         : font.gridSize;
    return font;
}

std::string VlwBytes(const SmoothFont &font)
{
    std::string out;
    for (std::int32_t v : {std::int32_t(font.glyphs.size()), 11, font.gridSize, 0, font.baseline,
             font.gridSize - font.baseline})
        putBigEndian(out, v);
    // dY counts upwards from the baseline: with the baseline at 26 and the box's top at row 4 it
    // is 22, and ReadVlw gets row 4 back as 26 - 22. A blank glyph has no top to measure, so it
    // gets 0.
    for (const SmoothGlyph &g : font.glyphs)
        for (std::int32_t v : {std::int32_t(g.code), g.height, g.width, g.advance,
                 g.height ? font.baseline - g.top : 0, g.left, 0})
            putBigEndian(out, v);
    for (const SmoothGlyph &g : font.glyphs)
        for (int level : g.levels)
            out += char(WidenLevel(level, font.bits));
    return out;
}

void WriteVlwHeader(
    std::string &out, const HeaderInfo &given, const SmoothFont &font, const std::string &vlw)
{
    // A copy, since the attribute and the call must be filled in before the header line and the
    // writer are made from it.
    HeaderInfo info = given;
    info.attribute = "PROGMEM";
    info.call = "TFT_eSPI: tft.loadFont(" + info.name
        + "); tft.drawString(text, x, y); "
          "tft.unloadFont();";
    HeaderLine line = HeaderLineOf(info, HeaderLine::Kind::Glyphs, font.glyphs.size());
    line.library = HeaderLine::Library::SmoothFont;
    HeaderWriter header(out, info, HeaderKind::Glyphs);
    header.Open(line.Text());
    // Where the platform defines no PROGMEM, the attribute then expands to nothing and the array
    // still compiles.
    header.Text("#ifndef PROGMEM\n#define PROGMEM\n#endif\n");
    std::vector<std::uint32_t> values;
    for (char byte : vlw)
        values.push_back(static_cast<unsigned char>(byte));
    std::string body;
    AppendInitialisers(body, values, 2);
    header.Array("uint8_t", "", std::to_string(vlw.size()), body);
    header.Close();
}

// Glyphs are checked one at a time, so the callback may already have taken earlier ones when a
// later one makes this return false.
bool ReadVlw(const std::string &bytes, int sizeOption, std::uint32_t foreground,
    std::uint32_t background, const VlwGlyphSink &each, std::string &error)
{
    if (bytes.size() < 24) {
        error = "it is too short for a smooth font's header";
        return false;
    }
    const std::int32_t count = readBigEndian(bytes, 0), size = readBigEndian(bytes, 8),
                       ascent = readBigEndian(bytes, 16);
    // Without an option a font size of 12 goes into 16 dots and 20 into 32; 40 gives 0 and is
    // refused below.
    const int n = sizeOption      ? sizeOption
        : size > 0 && size <= 16  ? 16
        : size > 16 && size <= 32 ? 32
                                  : 0;
    if (n != 16 && n != 32) {
        error = "its font size is " + std::to_string(size)
            + ", which fits no cell of 16 or 32 dots; give --size 16 or 32 to read it into one";
        return false;
    }
    // Dividing the room left avoids a product that could overflow: 100 bytes have room for (100 -
    // 24) / 28 = 2 records.
    if (count < 0 || std::size_t(count) > (bytes.size() - 24) / 28) {
        error = "it says it holds " + std::to_string(count) + " glyphs, more than its bytes";
        return false;
    }
    std::size_t at = 24 + 28 * std::size_t(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t record = 24 + 28 * std::size_t(i);
        const std::uint32_t code = std::uint32_t(readBigEndian(bytes, record));
        const std::int32_t height = readBigEndian(bytes, record + 4),
                           width = readBigEndian(bytes, record + 8),
                           dY = readBigEndian(bytes, record + 16),
                           dX = readBigEndian(bytes, record + 20);
        // In 64 bits, because the difference of two arbitrary 32-bit numbers may not fit in 32.
        const std::int64_t top = std::int64_t(ascent) - dY;
        if (code > 0x10FFFF) {
            error = "its glyph " + std::to_string(i) + "'s code, " + std::to_string(code)
                + ", is past U+10FFFF";
            return false;
        }
        // A box with no width or no height draws nothing, so its position is not tested.
        if (width < 0 || height < 0
            || (width && height
                && (dX < 0 || top < 0 || dX + std::int64_t(width) > n || top + height > n))) {
            error = "its glyph " + CommentLabel(code) + " does not lie in a " + std::to_string(n)
                + "x" + std::to_string(n) + " cell";
            return false;
        }
        // at never passes the end, since it grows only by sizes checked here, so the subtraction
        // cannot wrap.
        const std::size_t pixels = std::size_t(width) * std::size_t(height);
        if (pixels > bytes.size() - at) {
            error = "its glyph " + CommentLabel(code) + "'s bitmap is cut short";
            return false;
        }
        DotGrid grid(n);
        // Dots outside the box get the same colour as a pixel of alpha 0 inside it.
        const TColor off = Blend(0, foreground, background);
        for (auto &column : grid.Dots)
            column.fill(off);
        // Dots is indexed by column, then row: in a box 5 wide, k = 7 lands at column dX + 2, row
        // top + 1.
        for (std::size_t k = 0; k < pixels; ++k)
            grid.Dots[dX + int(k % std::size_t(width))][int(top) + int(k / std::size_t(width))]
                = Blend(static_cast<unsigned char>(bytes[at + k]), foreground, background);
        at += pixels;
        if (!each(code, grid, error))
            return false;
    }
    return true;
}

} // namespace vexa
