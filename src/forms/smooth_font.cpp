// TFT_eSPI's smooth font: the .vlw layout that its loadFont reads from a file system, and the
// header that holds the same bytes for loadFont from flash. The font as a .vlw file, all numbers
// 32-bit big-endian: the glyph count, version 11, the font size (the cell), 0, the ascent and
// descent; each glyph's code, height, width, advance, dY (its top above the baseline), dX (its
// left from the pen) and 0; then each glyph's box, a byte of alpha a pixel, row by row.

#include "formats/c_source.h"
#include "formats/glyph_pack.h"
#include "formats/levels.h"
#include "forms/output_form.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace vexa {

namespace {

void putBigEndian(std::string &out, std::int32_t value)
{
    const auto v = std::uint32_t(value);
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

std::int32_t readBigEndian(const std::string &bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k)
        v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
    return std::int32_t(v);
}

std::string vlwBytes(const SmoothFont &font)
{
    std::string out;
    for (std::int32_t v :
        {std::int32_t(font.glyphs.size()), 11, font.lineHeight, 0, font.ascent, font.descent})
        putBigEndian(out, v);
    for (const SmoothGlyph &g : font.glyphs)
        for (std::int32_t v : {std::int32_t(g.code), g.height, g.width, g.advance,
                 g.height ? font.baseline - g.top : 0, g.left, 0})
            putBigEndian(out, v);
    for (const SmoothGlyph &g : font.glyphs)
        for (int level : g.levels)
            out += char(WidenLevel(level, font.bits));
    return out;
}

/// The header that holds the .vlw bytes as NAME[] for tft.loadFont(NAME) from flash.
void writeVlwHeader(
    std::string &out, const HeaderInfo &given, const SmoothFont &font, const std::string &vlw)
{
    HeaderInfo info = given;
    info.attribute = "PROGMEM";
    info.call = "TFT_eSPI: tft.loadFont(" + info.name
        + "); tft.drawString(text, x, y); "
          "tft.unloadFont();";
    HeaderLine line = HeaderLineOf(info, HeaderLine::Kind::Glyphs, font.glyphs.size());
    line.as = kSmoothFontForm.as;
    HeaderWriter header(out, info, HeaderKind::Glyphs);
    header.Open(line.Text());
    header.Text("#ifndef PROGMEM\n#define PROGMEM\n#endif\n");
    std::vector<std::uint32_t> values;
    for (char byte : vlw)
        values.push_back(static_cast<unsigned char>(byte));
    std::string body;
    AppendInitialisers(body, values, 2);
    header.Array("uint8_t", "", std::to_string(vlw.size()), body);
    header.Close();
}

/// Takes each glyph of a .vlw file as it is read; false with error set stops the reading.
using VlwGlyphSink
    = std::function<bool(std::uint32_t code, const DotGrid &grid, std::string &error)>;

/// The glyphs of a .vlw file back in cells of sizeOption (16 or 32), or without one of the
/// smallest that its font size fits, on the baseline row given or else the one its ascent gives,
/// the pen at the column given or else as far right as its leftmost glyph needs: each pixel the
/// colour at its alpha over the background, each glyph given to each in turn. False with error
/// set for a file that is not one, or whose glyph does not fit the cell.
bool readVlw(const std::string &bytes, int sizeOption, int baselineRow, int origin,
    std::uint32_t foreground, std::uint32_t background, const VlwGlyphSink &each,
    std::string &error)
{
    if (bytes.size() < 24) {
        error = "it is too short for a smooth font's header";
        return false;
    }
    const std::int32_t count = readBigEndian(bytes, 0), size = readBigEndian(bytes, 8),
                       ascent = readBigEndian(bytes, 16);
    const int n = sizeOption      ? sizeOption
        : size > 0 && size <= 16  ? 16
        : size > 16 && size <= 32 ? 32
                                  : 0;
    if (n != 16 && n != 32) {
        error = "its font size is " + std::to_string(size)
            + ", which fits no cell of 16 or 32 dots; give --size 16 or 32 to read it into one";
        return false;
    }
    if (count < 0 || std::size_t(count) > (bytes.size() - 24) / 28) {
        error = "it says it holds " + std::to_string(count) + " glyphs, more than its bytes";
        return false;
    }
    std::int64_t pen = origin >= 0 ? origin : 0;
    for (std::int32_t i = 0; origin < 0 && i < count; ++i) {
        const std::size_t record = 24 + 28 * std::size_t(i);
        if (readBigEndian(bytes, record + 4) > 0 && readBigEndian(bytes, record + 8) > 0)
            pen = std::max<std::int64_t>(pen, -std::int64_t(readBigEndian(bytes, record + 20)));
    }
    const std::int64_t baseline = baselineRow >= 0 ? baselineRow : ascent;
    std::size_t at = 24 + 28 * std::size_t(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t record = 24 + 28 * std::size_t(i);
        const std::uint32_t code = std::uint32_t(readBigEndian(bytes, record));
        const std::int32_t height = readBigEndian(bytes, record + 4),
                           width = readBigEndian(bytes, record + 8),
                           dY = readBigEndian(bytes, record + 16),
                           dX = readBigEndian(bytes, record + 20);
        const std::int64_t top = baseline - dY, left = pen + dX;
        if (code > 0x10FFFF) {
            error = "its glyph " + std::to_string(i) + "'s code, " + std::to_string(code)
                + ", is past U+10FFFF";
            return false;
        }
        if (width < 0 || height < 0
            || (width && height && (left < 0 || top < 0 || left + width > n || top + height > n))) {
            error = "its glyph " + CommentLabel(code) + " does not lie in a " + std::to_string(n)
                + "x" + std::to_string(n) + " cell";
            return false;
        }
        const std::size_t pixels = std::size_t(width) * std::size_t(height);
        if (pixels > bytes.size() - at) {
            error = "its glyph " + CommentLabel(code) + "'s bitmap is cut short";
            return false;
        }
        DotGrid grid(n);
        const TColor off = Blend(0, foreground, background);
        for (auto &column : grid.Dots)
            column.fill(off);
        for (std::size_t k = 0; k < pixels; ++k)
            grid.Dots[int(left) + int(k % std::size_t(width))]
                     [int(top) + int(k / std::size_t(width))]
                = Blend(static_cast<unsigned char>(bytes[at + k]), foreground, background);
        at += pixels;
        if (!each(code, grid, error))
            return false;
    }
    return true;
}

std::vector<std::string> files(const std::string &output, const FormFileOptions &)
{
    const SmoothFontPaths paths = SmoothFontPathsFor(output);
    return {paths.vlw, paths.header};
}

bool write(const FormWriting &in, FormWritten &out, std::string &error)
{
    const SmoothFont font
        = MakeSmoothFont(in.glyphs, in.encode, in.layout, in.info.format->bitsPerDot);
    // TFT_eSPI's loader keeps each code in 16 bits: U+10041 would be drawn for U+0041.
    for (const SmoothGlyph &g : font.glyphs)
        if (g.code > 0xFFFF) {
            char wrapped[16];
            std::snprintf(wrapped, sizeof wrapped, "U+%04X", unsigned(g.code & 0xFFFF));
            error = CommentLabel(g.code)
                + " is past U+FFFF, and TFT_eSPI's smooth font loader keeps 16-bit codes, so it "
                  "would be drawn for "
                + wrapped
                + "; leave the characters past U+FFFF out of the set, or write it as an LVGL "
                  "font (--target lvgl-font); nothing was written";
            return false;
        }
    const std::string vlw = vlwBytes(font);
    std::string header;
    writeVlwHeader(header, in.info, font, vlw);
    out.contents = {vlw, header};
    out.warning = KerningLeftOut(in.glyphs, in.layout, "a TFT_eSPI smooth font");
    return true;
}

/// The glyphs of the .vlw bytes, each named by its character.
bool readBytes(const std::string &bytes, int sizeOption, int baselineRow, int origin,
    const DecodeOptions &options, const NamedGlyphSink &each, std::string &error)
{
    return readVlw(
        bytes, sizeOption, baselineRow, origin, options.foreground, options.background,
        [&](std::uint32_t code, const DotGrid &grid, std::string &why) {
            return each(FileNameOfCharacter(code) + DotExtensionFor(grid.GridSize), grid, why);
        },
        error);
}

/// The header's glyphs: its array holds the .vlw bytes.
bool read(const FormReading &in, const NamedGlyphSink &each, std::string &error)
{
    std::vector<CArray> arrays;
    if (!ReadCArrays(in.text, arrays, error) || arrays.empty()) {
        if (arrays.empty() && error.empty())
            error = "it holds no array";
        return false;
    }
    const std::string bytes(arrays.front().values.begin(), arrays.front().values.end());
    return readBytes(
        bytes, in.line.gridSize, in.line.baselineRow, in.line.origin, in.options, each, error);
}

bool readFile(const std::string &, const std::string &bytes, int sizeOption,
    const DecodeOptions &options, const NamedGlyphSink &each, std::string &error)
{
    return readBytes(bytes, sizeOption, -1, -1, options, each, error);
}

} // namespace

extern const OutputForm kSmoothFontForm
    = {"smooth-font", "a TFT_eSPI smooth font", true, HeaderKind::Glyphs, "a TFT_eSPI smooth font",
        files, 1, false, write, read, nullptr, ".vlw", readFile};

} // namespace vexa
