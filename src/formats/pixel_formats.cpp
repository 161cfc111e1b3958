#include "formats/pixel_formats.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vexa {

namespace {

/// Calls visit(colour) for every dot in reading order.
template <typename Visit> void eachDot(const DotGrid &grid, Visit visit)
{
    for (int r = 0; r < grid.GridSize; ++r)
        for (int c = 0; c < grid.GridSize; ++c)
            visit(grid.Dots[c][r]);
}

/// Calls visit(colour) for every dot in the order asked for.
template <typename Visit> void eachDot(const DotGrid &grid, const DotOrder &order, Visit visit)
{
    const int n = grid.GridSize;
    if (order.plain()) {
        eachDot(grid, visit);
        return;
    }
    for (int k = 0; k < n * n; ++k)
        visit(grid.at(order.cellAt(k, n)));
}

std::uint16_t swapped(std::uint16_t v)
{
    return std::uint16_t(v << 8 | v >> 8);
}

bool codes(const DotGrid &grid, const EncodeOptions &, GlyphData &out, std::string &)
{
    eachDot(grid, [&](TColor v) {
        // A code is a digit (the value 0 to 9) or a letter between apostrophes (its character).
        const char *code = ColorCode(v);
        out.values.push_back(std::uint16_t(code[0] == '\'' ? code[1] : code[0] - '0'));
    });
    return true;
}

template <bool bgr>
bool rgb565(const DotGrid &grid, const EncodeOptions &options, GlyphData &out, std::string &)
{
    out.elementBits = 16;
    eachDot(grid, options.order, [&](TColor v) {
        const unsigned r = unsigned(redOf(v)), g = unsigned(greenOf(v)), b = unsigned(blueOf(v));
        const auto value = std::uint16_t(bgr ? (b >> 3) << 11 | (g >> 2) << 5 | (r >> 3)
                                             : (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        out.values.push_back(options.swapBytes ? swapped(value) : value);
    });
    return true;
}

/// Three bytes a dot, in the order the channels are given.
template <int (*first)(TColor), int (*second)(TColor), int (*third)(TColor)>
bool threeBytes(const DotGrid &grid, const EncodeOptions &options, GlyphData &out, std::string &)
{
    eachDot(grid, options.order, [&](TColor v) {
        out.values.insert(out.values.end(),
            {std::uint16_t(first(v)), std::uint16_t(second(v)), std::uint16_t(third(v))});
    });
    return true;
}

bool rgb332(const DotGrid &grid, const EncodeOptions &options, GlyphData &out, std::string &)
{
    eachDot(grid, options.order, [&](TColor v) {
        out.values.push_back(
            std::uint16_t((redOf(v) >> 5) << 5 | (greenOf(v) >> 5) << 2 | (blueOf(v) >> 6)));
    });
    return true;
}

bool lit(const DotGrid &grid, const EncodeOptions &options, int c, int r)
{
    return rgbValue(grid.Dots[c][r]) != options.background;
}

/// Rows of bits, 1 where the dot is not the colour that is 0.
template <bool msbFirst, bool byKey>
bool rowBits(const DotGrid &grid, const EncodeOptions &options, GlyphData &out, std::string &)
{
    BitPacker bits(out.values, msbFirst);
    const std::uint32_t zero = byKey ? options.key : options.background;
    eachDot(grid, [&](TColor v) { bits.Push(rgbValue(v) != zero, 1); });
    return true;
}

bool monoPages(const DotGrid &grid, const EncodeOptions &options, GlyphData &out, std::string &)
{
    // A byte a column of 8 rows, bit 0 at the top.
    BitPacker bits(out.values, false);
    const int n = grid.GridSize;
    for (int page = 0; page < n / 8; ++page)
        for (int c = 0; c < n; ++c)
            for (int bit = 0; bit < 8; ++bit)
                bits.Push(lit(grid, options, c, 8 * page + bit), 1);
    return true;
}

bool indexed(const DotGrid &grid, const EncodeOptions &, GlyphData &out, std::string &error)
{
    std::vector<std::uint32_t> palette;
    int bits = 0;
    if (!MakePalette({&grid}, palette, bits, error)) {
        error = "it has " + error;
        return false;
    }
    IndexGlyph(grid, palette, bits, out);
    return true;
}

} // namespace

bool MakePalette(const std::vector<const DotGrid *> &grids, std::vector<std::uint32_t> &palette,
    int &bits, std::string &error)
{
    std::unordered_map<std::uint32_t, bool> seen;
    for (const DotGrid *grid : grids)
        eachDot(*grid, [&](TColor v) {
            if (seen.emplace(rgbValue(v), true).second)
                palette.push_back(rgbValue(v));
        });
    const std::size_t k = palette.size();
    if (k > 256) {
        error
            = std::to_string(k) + " colours, and indexed holds at most 256 (use rgb565 or rgb888)";
        return false;
    }
    bits = k <= 2 ? 1 : k <= 4 ? 2 : k <= 16 ? 4 : 8;
    return true;
}

void IndexGlyph(
    const DotGrid &grid, const std::vector<std::uint32_t> &palette, int bits, GlyphData &out)
{
    std::unordered_map<std::uint32_t, unsigned> index;
    for (std::size_t i = 0; i < palette.size(); ++i)
        index.emplace(palette[i], unsigned(i));
    out.palette = palette;
    out.indexBits = bits;
    BitPacker packer(out.values, true);
    eachDot(grid, [&](TColor v) { packer.Push(index.at(rgbValue(v)), bits); });
}

std::string DotOrder::describe() const
{
    if (plain())
        return {};
    return std::string(columns ? "columns" : "rows") + (serpentine ? " serpentine" : "")
        + " from the " + (fromBottom ? "bottom " : "top ") + (fromRight ? "right" : "left");
}

Cell DotOrder::cellAt(int k, int n) const
{
    const int line = k / n;
    int along = k % n;
    if (serpentine && line % 2 == 1)
        along = n - 1 - along;
    Cell cell = columns ? Cell {line, along} : Cell {along, line};
    if (fromRight)
        cell.c = n - 1 - cell.c;
    if (fromBottom)
        cell.r = n - 1 - cell.r;
    return cell;
}

void ApplyGamma(DotGrid &grid, double gamma)
{
    int table[256];
    for (int c = 0; c < 256; ++c)
        table[c] = int(std::lround(255.0 * std::pow(c / 255.0, gamma)));
    for (int c = 0; c < grid.GridSize; ++c)
        for (int r = 0; r < grid.GridSize; ++r) {
            const TColor v = grid.Dots[c][r];
            grid.Dots[c][r] = rgbColor(table[redOf(v)], table[greenOf(v)], table[blueOf(v)]);
        }
}

void BitPacker::Push(unsigned value, int bits)
{
    m_byte = m_msbFirst ? m_byte << bits | value : m_byte | value << m_filled;
    m_filled += bits;
    if (m_filled == 8) {
        m_out.push_back(std::uint16_t(m_byte & 0xFF));
        m_byte = 0;
        m_filled = 0;
    }
}

const char *PixelFormat::elementType() const
{
    return codes ? "unsigned char" : elementBits == 16 ? "uint16_t" : "uint8_t";
}

std::vector<const char *> PixelFormat::extensions(bool raw, bool source) const
{
    if (container == Container::Xbm)
        return {".xbm"};
    std::vector<const char *> files {".h"};
    if (source)
        files.push_back(".c");
    if (raw) {
        files.push_back(".bin");
        if (palette)
            files.push_back(".pal");
    }
    return files;
}

const std::vector<PixelFormat> &PixelFormats()
{
    static const std::vector<PixelFormat> formats = {
        // name, purpose, encoder, element bits, bits a dot, palette, codes
        {"codes", "the editor's C array: one colour code per dot (.C32/.C16), the default", codes,
            8, 8, false, true},
        {"rgb565", "16-bit colour TFTs: 5 bits red, 6 green, 5 blue (--swap-bytes for SPI order)",
            rgb565<false>, 16, 16},
        {"bgr565", "16-bit colour TFTs wired blue first: 5 bits blue, 6 green, 5 red", rgb565<true>,
            16, 16},
        {"rgb888", "24-bit colour: 3 bytes a dot, red, green, blue",
            threeBytes<redOf, greenOf, blueOf>, 8, 24},
        {"rgb332", "8-bit colour LED matrices: 3 bits red, 3 green, 2 blue", rgb332, 8, 8},
        {"mono", "1 bit a dot in rows, most significant bit first: 1 where not --background",
            rowBits<true, false>, 8, 1},
        {"mono-pages", "1 bit a dot in pages of 8 rows, a byte a column, bit 0 at the top (OLEDs)",
            monoPages, 8, 1},
        {"indexed", "a palette of the glyph's colours and 1, 2, 4 or 8 bits a dot", indexed, 8, 0,
            true},
        {"mono-lsb",
            "1 bit a dot in rows, least significant bit first (XBM order): 1 where not "
            "--background",
            rowBits<false, false>, 8, 1},
        {"mask", "1 bit a dot in rows, most significant bit first: 1 where not the --key colour",
            rowBits<true, true>, 8, 1},
        {"grb888", "24-bit colour LEDs (WS2812 and kin): 3 bytes a dot, green, red, blue",
            threeBytes<greenOf, redOf, blueOf>, 8, 24},
        {"xbm", "an X bitmap, BASE.xbm, that image programs read: 1 where not --background",
            rowBits<false, false>, 8, 1, false, false, PixelFormat::Container::Xbm},
    };
    return formats;
}

const PixelFormat *FindPixelFormat(const std::string &name)
{
    const auto &formats = PixelFormats();
    const auto it = std::find_if(
        formats.begin(), formats.end(), [&](const PixelFormat &f) { return name == f.name; });
    return it == formats.end() ? nullptr : &*it;
}

} // namespace vexa
