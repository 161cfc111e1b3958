/*
 * Turns a grid of dots into the values of a C array and back, for each format in one table. An
 * entry pairs an encoder with a decoder and holds the flags both read, so one function serves
 * several formats and the two directions must change together. Encoders compute levels in picture
 * order and only then lay them out, in the dot order asked for or packed into bytes by BitPacker.
 * Decoders walk the values by position and place each dot through the same mapping. They expect
 * the caller to have matched the count of values to the grid size.
 */
#include "formats/pixel_formats.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace vexa {

namespace {

/// Calls visit(colour) for every dot in reading order.
template <typename Visit> void eachDot(const DotGrid &grid, Visit visit)
{
    // Dots is indexed by column first, so the row has to be the outer loop to give reading order.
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
    // 0x1234 becomes 0x3412. Applying it twice gives the value back, so encoders and decoders
    // share it.
    return std::uint16_t(v << 8 | v >> 8);
}

TColor fromRgb(std::uint32_t rgb)
{
    return rgbColor(int(rgb >> 16), int(rgb >> 8), int(rgb));
}

/// The channels of a format's description ("r5g6b5"), from the most significant.
struct Channels {
    // Read as pairs of a letter and one digit, at most three: "r5g6b5" gives the names r, g, b and
    // the bits 5, 6, 5. The text needs an even length, since the loop steps by two and looks for
    // the end only at a letter.
    int count = 0;
    char name[3] = {};
    int bits[3] = {};
    explicit Channels(const char *text)
    {
        for (const char *p = text; *p && count < 3; p += 2, ++count) {
            name[count] = p[0];
            bits[count] = p[1] - '0';
        }
    }
    static int of(TColor v, char channel)
    {
        // A letter other than r or g is taken as blue.
        return channel == 'r' ? redOf(v) : channel == 'g' ? greenOf(v) : blueOf(v);
    }
};

TColor fromChannels(const Channels &ch, const int (&values)[3])
{
    // The values come in the format's order and are placed by name: for "b5g6r5" the first one
    // lands in blue. A channel the format does not name stays 0.
    int rgb[3] = {};
    for (int i = 0; i < ch.count; ++i)
        rgb[ch.name[i] == 'r' ? 0 : ch.name[i] == 'g' ? 1 : 2] = values[i];
    return rgbColor(rgb[0], rgb[1], rgb[2]);
}

bool encodeCodes(
    const PixelFormat &, const DotGrid &grid, const EncodeOptions &, GlyphData &out, std::string &)
{
    eachDot(grid, [&](TColor v) {
        // A code is a digit (the value 0 to 9) or a letter between apostrophes (its character).
        const char *code = ColorCode(v);
        out.values.push_back(std::uint16_t(code[0] == '\'' ? code[1] : code[0] - '0'));
    });
    return true;
}

bool decodeCodes(const PixelFormat &, int n, const std::vector<std::uint64_t> &values,
    const DecodeOptions &, DotGrid &out, std::string &)
{
    for (std::size_t k = 0; k < values.size(); ++k) {
        const std::uint64_t v = values[k];
        // Undoes encodeCodes: 0 to 9 are their own index, 'A' to 'E' give 10 to 14, and 'G' is 15,
        // out of step with the alphabet. A value must already be known to be one of the codes, as
        // the index goes straight into the table.
        const int index = v <= 9 ? int(v) : v == 'G' ? 15 : int(v - 'A') + 10;
        out.at(Cell {int(k) % n, int(k) / n}) = kCodedColors[index];
    }
    return true;
}

/// A channel of every dot, cell by cell in reading order, quantised to bits as asked.
std::vector<int> channelLevels(const DotGrid &grid, char channel, int bits, const Quantizing &how)
{
    // The plane is filled in reading order whatever order the output takes, because dithering
    // spreads error between dots that are neighbours in the picture. Callers reorder the levels
    // afterwards.
    const int n = grid.GridSize;
    std::vector<int> plane(std::size_t(n) * std::size_t(n));
    for (int k = 0; k < n * n; ++k)
        plane[std::size_t(k)] = Channels::of(grid.at(Cell {k % n, k / n}), channel);
    return QuantizePlane(plane, n, bits, how);
}

/// A value a dot of the channels, each its top bits (or as quantising asks); or with 24 bits a
/// dot, a byte a channel.
bool encodeChannels(const PixelFormat &format, const DotGrid &grid, const EncodeOptions &options,
    GlyphData &out, std::string &)
{
    const Channels ch(format.channels);
    const int n = grid.GridSize;
    out.elementBits = format.elementBits;
    // At 24 bits a dot, each channel is a value of its own, in the order of the format's
    // description; otherwise the channels share one value.
    const bool bytes = format.bitsPerDot == 24;
    std::vector<int> levels[3];
    for (int i = 0; i < ch.count; ++i)
        levels[i] = channelLevels(grid, ch.name[i], ch.bits[i], options.quantizing);
    for (int k = 0; k < n * n; ++k) {
        const Cell cell = options.order.cellAt(k, n);
        // k counts places in the output, while the levels lie in reading order; this is where the
        // k-th dot's levels are found.
        const std::size_t at = std::size_t(cell.r * n + cell.c);
        if (bytes) {
            for (int i = 0; i < ch.count; ++i)
                out.values.push_back(std::uint16_t(levels[i][at]));
            continue;
        }
        unsigned value = 0;
        // The first channel ends in the highest bits: pure red in "r5g6b5" is 31, 0, 0, which
        // makes 0xF800, or 0x00F8 with the bytes swapped.
        for (int i = 0; i < ch.count; ++i)
            value = value << ch.bits[i] | unsigned(levels[i][at]);
        out.values.push_back(format.elementBits == 16 && options.swapBytes
                ? swapped(std::uint16_t(value))
                : std::uint16_t(value));
    }
    return true;
}

/// Each channel widened back to 8 bits by repeating its top bits.
bool decodeChannels(const PixelFormat &format, int n, const std::vector<std::uint64_t> &values,
    const DecodeOptions &options, DotGrid &out, std::string &)
{
    const Channels ch(format.channels);
    const bool bytes = format.bitsPerDot == 24;
    // Three values make a dot in the byte form, so 3072 values fill a 32 x 32 grid.
    const std::size_t dots = bytes ? values.size() / std::size_t(ch.count) : values.size();
    for (std::size_t k = 0; k < dots; ++k) {
        int channel[3] = {};
        if (bytes) {
            for (int i = 0; i < ch.count; ++i)
                channel[i] = int(values[std::size_t(ch.count) * k + std::size_t(i)]);
        } else {
            unsigned v = unsigned(values[k]);
            // The swap has to be undone before the split, because green's six bits lie across both
            // bytes.
            if (format.elementBits == 16 && options.swapBytes)
                v = swapped(std::uint16_t(v));
            // Taken from the last channel back, as that one sits in the lowest bits. 0xF800 gives
            // blue 0, green 0 and red 31, which widens to 255.
            for (int i = ch.count - 1; i >= 0; --i) {
                channel[i] = WidenLevel(int(v & ((1u << ch.bits[i]) - 1)), ch.bits[i]);
                v >>= ch.bits[i];
            }
        }
        out.at(options.order.cellAt(int(k), n)) = fromChannels(ch, channel);
    }
    return true;
}

/// A level a dot, its grey (luma) or its alpha, each taken to the nearest of the format's levels
/// (dithered as asked) and packed in rows, the first dot in the most significant bits.
bool encodeLevels(const PixelFormat &format, const DotGrid &grid, const EncodeOptions &options,
    GlyphData &out, std::string &)
{
    const int n = grid.GridSize, bits = format.bitsPerDot;
    std::vector<int> plane(std::size_t(n) * std::size_t(n));
    // Made once for the whole glyph, so that a colour met again is looked up instead of being
    // compared with all 256 blends.
    CoverageOf coverage(options.foreground, options.background);
    for (int k = 0; k < n * n; ++k) {
        const TColor dot = grid.at(Cell {k % n, k / n});
        plane[std::size_t(k)]
            = format.level == PixelFormat::Level::Gray ? Luma(dot) : coverage(dot);
    }
    Quantizing how = options.quantizing;
    // Without dithering, a grey or an alpha goes to the nearest level whatever the options say
    // about rounding, so at 1 bit the split falls between 127 and 128.
    how.round = true;
    const std::vector<int> levels = QuantizePlane(plane, n, bits, how);
    // Only whole-byte levels follow the dot order. Packed ones stay in rows, and decodeLevels
    // makes the same distinction.
    if (bits == 8) {
        for (int k = 0; k < n * n; ++k) {
            const Cell cell = options.order.cellAt(k, n);
            out.values.push_back(std::uint16_t(levels[std::size_t(cell.r * n + cell.c)]));
        }
        return true;
    }
    // Two dots of 4 bits with levels 10 and 3 become the byte 0xA3.
    BitPacker packer(out.values, true);
    for (int level : levels)
        packer.Push(unsigned(level), bits);
    return true;
}

bool decodeLevels(const PixelFormat &format, int n, const std::vector<std::uint64_t> &values,
    const DecodeOptions &options, DotGrid &out, std::string &)
{
    const int bits = format.bitsPerDot, perByte = 8 / bits;
    const int dots = bits == 8 ? int(values.size()) : int(values.size()) * perByte;
    for (int k = 0; k < dots; ++k) {
        const unsigned byte = unsigned(values[std::size_t(k / perByte)]);
        // The first dot of a byte has the largest shift: at 2 bits the four dots are shifted by 6,
        // 4, 2 and 0. At 8 bits the shift is 0 and the level is the whole byte.
        const int level = int(byte >> (8 - bits - bits * (k % perByte))) & ((1 << bits) - 1);
        const int v = WidenLevel(level, bits);
        out.at(bits == 8 ? options.order.cellAt(k, n) : Cell {k % n, k / n})
            = format.level == PixelFormat::Level::Gray
            ? rgbColor(v, v, v)
            : Blend(v, options.foreground, options.background);
    }
    return true;
}

/// Each dot as a colour and an alpha, as RGB565 then an alpha plane (planar), or as the bytes
/// blue, green, red, alpha: opaque in its own colour, the key colour transparent (as black, the
/// alpha 0 of an image); or, asked to unblend, taken apart into the colour and the alpha that
/// over the background give it back.
bool encodeUnblended(const PixelFormat &format, const DotGrid &grid, const EncodeOptions &options,
    GlyphData &out, std::string &)
{
    const int n = grid.GridSize;
    DotGrid colors(n);
    std::vector<int> alpha(std::size_t(n) * std::size_t(n));
    for (int k = 0; k < n * n; ++k) {
        const TColor dot = grid.at(Cell {k % n, k / n});
        // The key counts only when not unblending. It is compared exactly, so a dot one step away
        // from the key colour stays opaque.
        const bool clear = rgbValue(dot) == options.key;
        const Unblended u = options.unblend
            ? Unblend(dot, options.background)
            : Unblended {clear ? 0 : 255, clear ? 0u : rgbValue(dot)};
        // The colours go into a grid of their own so that channelLevels can quantise, and dither,
        // what is left after the alpha is taken out. Alpha itself is kept at 8 bits.
        colors.at(Cell {k % n, k / n}) = fromRgb(u.color);
        alpha[std::size_t(k)] = u.alpha;
    }
    out.elementBits = 8;
    const auto inOrder = [&](int k) {
        const Cell cell = options.order.cellAt(k, n);
        return std::size_t(cell.r * n + cell.c);
    };
    if (format.planar) {
        const std::vector<int> r = channelLevels(colors, 'r', 5, options.quantizing),
                               g = channelLevels(colors, 'g', 6, options.quantizing),
                               b = channelLevels(colors, 'b', 5, options.quantizing);
        // All the colours come first and the alphas after them: at 32 x 32, 2048 bytes and then
        // 1024. Both runs use the same order, so the k-th alpha belongs to the k-th colour.
        for (int k = 0; k < n * n; ++k) {
            const std::size_t at = inOrder(k);
            std::uint16_t v = std::uint16_t(r[at] << 11 | g[at] << 5 | b[at]);
            if (options.swapBytes)
                v = swapped(v);
            // The low byte goes first, so red 0xF800 is written as 0x00, 0xF8; a swap made just
            // before turns that round.
            out.values.insert(out.values.end(), {std::uint16_t(v & 0xFF), std::uint16_t(v >> 8)});
        }
        for (int k = 0; k < n * n; ++k)
            out.values.push_back(std::uint16_t(alpha[inOrder(k)]));
        return true;
    }
    // Four full bytes lose nothing, so the quantizing options are not consulted here.
    for (int k = 0; k < n * n; ++k) {
        const std::size_t at = inOrder(k);
        const TColor c = colors.at(Cell {int(at) % n, int(at) / n});
        out.values.insert(out.values.end(),
            {std::uint16_t(blueOf(c)), std::uint16_t(greenOf(c)), std::uint16_t(redOf(c)),
                std::uint16_t(alpha[at])});
    }
    return true;
}

bool decodeUnblended(const PixelFormat &format, int n, const std::vector<std::uint64_t> &values,
    const DecodeOptions &options, DotGrid &out, std::string &)
{
    // The count comes from n and not from the values, since the alpha plane is found at 2 * dots.
    // The caller must supply 3 values a dot for the planar form and 4 for the other.
    const std::size_t dots = std::size_t(n) * std::size_t(n);
    for (std::size_t k = 0; k < dots; ++k) {
        int r, g, b, a;
        if (format.planar) {
            unsigned v = unsigned(values[2 * k] | values[2 * k + 1] << 8);
            if (options.swapBytes)
                v = swapped(std::uint16_t(v));
            r = WidenLevel(int(v >> 11), 5);
            g = WidenLevel(int(v >> 5 & 0x3F), 6);
            b = WidenLevel(int(v & 0x1F), 5);
            a = int(values[2 * dots + k]);
        } else {
            b = int(values[4 * k]);
            g = int(values[4 * k + 1]);
            r = int(values[4 * k + 2]);
            a = int(values[4 * k + 3]);
        }
        const std::uint32_t color
            = std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
        // The result is an opaque dot: one left out by the key has alpha 0 and comes back as the
        // background, not as the key colour.
        out.at(options.order.cellAt(int(k), n)) = Blend(a, color, options.background);
    }
    return true;
}

/// 1 bit a dot, 1 where the dot is not the colour that is 0: in rows, or in pages of 8 rows.
bool encodeBits(const PixelFormat &format, const DotGrid &grid, const EncodeOptions &options,
    GlyphData &out, std::string &)
{
    BitPacker bits(out.values, format.msbFirst);
    // A mask is cut by the key colour, the other formats by the background; decodeBits paints with
    // foreground and background in both cases.
    const std::uint32_t zero = format.byKey ? options.key : options.background;
    const int n = grid.GridSize;
    // Dithered, a dot is lit by how far its grey lies from the background's, of the most it
    // could: the coverage of a grey or anti-aliased glyph, spread over its neighbours.
    std::vector<int> lit;
    if (options.quantizing.dither != Dither::None && !format.byKey) {
        // Distance from the background's grey is stretched so that the furthest possible grey
        // gives 255. Over a background of grey 100, room is 155: a dot of 100 gives 0 and white
        // gives 255.
        const int base = Luma(fromRgb(zero)), room = std::max(base, 255 - base);
        std::vector<int> plane(std::size_t(n) * std::size_t(n));
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                plane[std::size_t(r * n + c)]
                    = room ? (255 * std::abs(Luma(grid.Dots[c][r]) - base) + room / 2) / room : 0;
        lit = QuantizePlane(plane, n, 1, options.quantizing);
    }
    const auto set = [&](int c, int r) {
        // An empty lit means no dithering was done. The test is then exact, so a faint
        // anti-aliased dot counts as set just like a solid one.
        return lit.empty() ? rgbValue(grid.Dots[c][r]) != zero : lit[std::size_t(r * n + c)] != 0;
    };
    if (!format.pages) {
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                bits.Push(set(c, r), 1);
        return true;
    }
    // Eight rows of one column fill a byte before the next column starts. At 32 x 32, byte 37 is
    // column 5 of the second page, rows 8 to 15; with the least significant bit first, row 8 is
    // bit 0.
    for (int page = 0; page < n / 8; ++page)
        for (int c = 0; c < n; ++c)
            for (int bit = 0; bit < 8; ++bit)
                bits.Push(set(c, 8 * page + bit), 1);
    return true;
}

bool decodeBits(const PixelFormat &format, int n, const std::vector<std::uint64_t> &values,
    const DecodeOptions &options, DotGrid &out, std::string &)
{
    const TColor on = fromRgb(options.foreground), off = fromRgb(options.background);
    for (std::size_t i = 0; i < values.size(); ++i)
        for (int bit = 0; bit < 8; ++bit) {
            const bool set = (values[i] >> (format.msbFirst ? 7 - bit : bit)) & 1;
            // Used for the row layout only: byte 37 at 32 x 32 starts at dot 296, which is column
            // 8 of row 9. In pages the same byte is column 5, from row 8 down.
            const int k = int(i) * 8 + bit;
            // Pages: a byte a column of 8 rows; rows: 8 dots along a row.
            const Cell cell
                = format.pages ? Cell {int(i) % n, int(i) / n * 8 + bit} : Cell {k % n, k / n};
            out.at(cell) = set ? on : off;
        }
    return true;
}

bool encodeIndexed(const PixelFormat &, const DotGrid &grid, const EncodeOptions &, GlyphData &out,
    std::string &error)
{
    std::vector<std::uint32_t> palette;
    int bits = 0;
    // A glyph of more than 256 colours fails here, before anything is written to out.
    // MakePalette's message starts with the count, so the prefix makes it "it has 300 colours,
    // ...".
    if (!MakePalette({&grid}, palette, bits, error)) {
        error = "it has " + error;
        return false;
    }
    IndexGlyph(grid, palette, bits, out);
    return true;
}

bool decodeIndexed(const PixelFormat &format, int n, const std::vector<std::uint64_t> &values,
    const DecodeOptions &options, DotGrid &out, std::string &error)
{
    // The width must be the one the indices were packed with. When none is given it is worked out
    // from the palette's size as the encoder does: 5 colours mean 4 bits.
    const int indexBits
        = options.indexBits ? options.indexBits : IndexBitsFor(options.palette.size());
    std::size_t k = 0;
    for (std::uint64_t byte : values)
        for (int at = 0; at < 8; at += indexBits, ++k) {
            const int shift = format.msbFirst ? 8 - indexBits - at : at;
            const std::size_t index = std::size_t(byte >> shift) & ((1u << indexBits) - 1);
            // A width can hold more indices than there are colours: 3 colours take 2 bits, and an
            // index of 3 then names none. Dots before the bad one have already been written to
            // out.
            if (index >= options.palette.size()) {
                error = "dot " + std::to_string(k) + " takes colour " + std::to_string(index)
                    + " of a palette of " + std::to_string(options.palette.size());
                return false;
            }
            out.at(Cell {int(k) % n, int(k) / n}) = fromRgb(options.palette[index]);
        }
    return true;
}

} // namespace

bool MakePalette(const std::vector<const DotGrid *> &grids, std::vector<std::uint32_t> &palette,
    int &bits, std::string &error)
{
    // Colours enter the palette in the order they are first met, grid after grid, so the same
    // grids give the same indices. New colours are appended and all of palette is counted, so it
    // should come in empty.
    std::unordered_map<std::uint32_t, bool> seen;
    for (const DotGrid *grid : grids)
        eachDot(*grid, [&](TColor v) {
            if (seen.emplace(rgbValue(v), true).second)
                palette.push_back(rgbValue(v));
        });
    const std::size_t k = palette.size();
    // Tested after every grid has been gone through, so that the message can give the full count.
    if (k > 256) {
        error
            = std::to_string(k) + " colours, and indexed holds at most 256 (use rgb565 or rgb888)";
        return false;
    }
    bits = IndexBitsFor(k);
    return true;
}

int IndexBitsFor(std::size_t colors)
{
    // Only widths that divide 8 are used, so that no index straddles two bytes and BitPacker can
    // fill each byte exactly.
    return colors <= 2 ? 1 : colors <= 4 ? 2 : colors <= 16 ? 4 : 8;
}

void IndexGlyph(
    const DotGrid &grid, const std::vector<std::uint32_t> &palette, int bits, GlyphData &out)
{
    // The palette must hold every colour of the grid, as MakePalette ensures for the grids it was
    // given; for a colour that is absent, at() throws. If a colour is listed twice, the first
    // index is kept.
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
    // Plain order gives no words at all, so a caller can tell from an empty string that there is
    // nothing to say.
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

void QuantizeToCodes(DotGrid &grid, Dither dither)
{
    const int n = grid.GridSize;
    // Copied out first because NearestCodes works on a whole n x n list in reading order; the
    // results replace the grid's dots afterwards.
    std::vector<TColor> dots;
    for (int k = 0; k < n * n; ++k)
        dots.push_back(grid.at(Cell {k % n, k / n}));
    const std::vector<TColor> coded = NearestCodes(dots, n, dither);
    for (int k = 0; k < n * n; ++k)
        grid.at(Cell {k % n, k / n}) = coded[std::size_t(k)];
}

void ApplyGamma(DotGrid &grid, double gamma)
{
    // Worked out once for the 256 possible values. For a gamma above 0 the ends stay at 0 and 255,
    // and 2.2 takes 128 down to 56. A gamma of 0 would turn every entry into 255, so "none" must
    // be handled before the call.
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
    // With the most significant bit first, earlier bits are pushed up to make room; otherwise each
    // value lands above those already there. The value is not masked, so it must fit in its bits.
    m_byte = m_msbFirst ? m_byte << bits | value : m_byte | value << m_filled;
    m_filled += bits;
    // A byte goes out only when exactly full. Widths must therefore add up to 8, and the bits of a
    // glyph to whole bytes, or the last few are not written: 32 x 32 dots at 1 bit make 128 bytes.
    if (m_filled == 8) {
        m_out.push_back(std::uint16_t(m_byte & 0xFF));
        m_byte = 0;
        m_filled = 0;
    }
}

std::size_t PixelFormat::valuesPerGlyph(int n, int indexBits) const
{
    const std::size_t dots = std::size_t(n) * std::size_t(n);
    // Has to come before the test on bitsPerDot, which is 0 for the indexed format and would give
    // no values. At 32 x 32, indices of 4 bits take 512.
    if (palette)
        return dots * std::size_t(indexBits) / 8;
    if (bitsPerDot < 8)
        return dots * std::size_t(bitsPerDot) / 8;
    return dots * valuesPerDot();
}

bool PixelFormat::quantizes() const
{
    if (bitsPerDot == 1 && !byKey && !codes)
        return true; // a grey dot lit or not, which dithering can spread
    // The planar form cuts its colours to 5, 6 and 5 bits, while the four-byte form keeps 8 for
    // each.
    if (level == Level::Unblended)
        return planar;
    if (level != Level::None)
        return true;
    // One channel under 8 bits is enough: "r3g3b2" loses detail, "g8r8b8" does not.
    const Channels ch(channels);
    for (int i = 0; i < ch.count; ++i)
        if (ch.bits[i] < 8)
            return true;
    return false;
}

const char *PixelFormat::elementType() const
{
    return codes ? "unsigned char" : elementBits == 16 ? "uint16_t" : "uint8_t";
}

const std::vector<PixelFormat> &PixelFormats()
{
    const auto codes = [] {
        PixelFormat f {"codes",
            "the editor's C array: one colour code per dot (.C32/.C16), the default", encodeCodes,
            decodeCodes};
        f.codes = true;
        return f;
    };
    const auto channels
        = [](const char *name, const char *purpose, const char *layout, int bitsPerDot) {
              // The layout text alone tells these formats apart, so another channel order needs a
              // new entry and no new code.
              PixelFormat f {name, purpose, encodeChannels, decodeChannels};
              f.channels = layout;
              f.bitsPerDot = bitsPerDot;
              f.elementBits = bitsPerDot == 16 ? 16 : 8;
              return f;
          };
    const auto bits = [](const char *name, const char *purpose, bool msbFirst, bool pages,
                          bool byKey, const char *form = "glyph-header") {
        // These ask whether a dot differs from one colour at all, where alpha1 asks for about half
        // coverage: grey 100 with white over black is 1 in mono and 0 in alpha1.
        PixelFormat f {name, purpose, encodeBits, decodeBits};
        f.bitsPerDot = 1;
        f.msbFirst = msbFirst;
        f.pages = pages;
        f.byKey = byKey;
        f.form = form;
        return f;
    };
    const auto indexed = [] {
        PixelFormat f {"indexed", "a palette of the glyph's colours and 1, 2, 4 or 8 bits a dot",
            encodeIndexed, decodeIndexed};
        // The width depends on each palette, so it travels as indexBits beside the data.
        f.bitsPerDot = 0;
        f.palette = true;
        return f;
    };
    const auto levels
        = [](const char *name, const char *purpose, PixelFormat::Level level, int bits) {
              PixelFormat f {name, purpose, encodeLevels, decodeLevels};
              f.level = level;
              f.bitsPerDot = bits;
              return f;
          };
    const auto unblended = [](const char *name, const char *purpose, bool planar) {
        PixelFormat f {name, purpose, encodeUnblended, decodeUnblended};
        f.level = PixelFormat::Level::Unblended;
        f.planar = planar;
        // 16 bits of colour and 8 of alpha for the planar form, or four whole bytes.
        f.bitsPerDot = planar ? 24 : 32;
        return f;
    };
    using L = PixelFormat::Level;
    // Built on the first call and constant from then on, so the pointers FindPixelFormat hands out
    // stay valid while the program runs.
    static const std::vector<PixelFormat> formats = {
        codes(),
        channels("rgb565",
            "16-bit colour TFTs: 5 bits red, 6 green, 5 blue (--swap-bytes for SPI order)",
            "r5g6b5", 16),
        channels("bgr565", "16-bit colour TFTs wired blue first: 5 bits blue, 6 green, 5 red",
            "b5g6r5", 16),
        channels("rgb888", "24-bit colour: 3 bytes a dot, red, green, blue", "r8g8b8", 24),
        channels("rgb332", "8-bit colour LED matrices: 3 bits red, 3 green, 2 blue", "r3g3b2", 8),
        bits("mono", "1 bit a dot in rows, most significant bit first: 1 where not --background",
            true, false, false),
        bits("mono-pages",
            "1 bit a dot in pages of 8 rows, a byte a column, bit 0 at the top (OLEDs)", false,
            true, false),
        indexed(),
        bits("mono-lsb",
            "1 bit a dot in rows, least significant bit first (XBM order): 1 where not "
            "--background",
            false, false, false),
        bits("mask",
            "1 bit a dot in rows, most significant bit first: 1 where not the --key colour", true,
            false, true),
        channels("grb888", "24-bit colour LEDs (WS2812 and kin): 3 bytes a dot, green, red, blue",
            "g8r8b8", 24),
        bits("xbm", "an X bitmap, BASE.xbm, that image programs read: 1 where not --background",
            false, false, false, "xbm"),
        levels("gray8", "greyscale: a byte a dot, its luma (LVGL's L8)", L::Gray, 8),
        levels("gray4",
            "16 greys, 2 dots a byte, the first in the high nibble (SSD1322, SSD1327 and e-paper)",
            L::Gray, 4),
        levels("gray2", "4 greys, 4 dots a byte, the first in the top bits (e-paper)", L::Gray, 2),
        levels("alpha1",
            "1 bit a dot of the --color's coverage over --background, most significant first",
            L::Alpha, 1),
        levels("alpha2", "4 levels of the --color's coverage, 4 dots a byte, the first on top",
            L::Alpha, 2),
        levels("alpha4", "16 levels of the --color's coverage, 2 dots a byte, the first on top",
            L::Alpha, 4),
        levels("alpha8", "the --color's coverage over --background, a byte a dot", L::Alpha, 8),
        unblended("rgb565a8",
            "RGB565 of every dot, little-endian, then a byte of alpha a dot (LVGL's RGB565A8)",
            true),
        unblended(
            "argb8888", "4 bytes a dot: blue, green, red, alpha (0xAARRGGBB little-endian)", false),
    };
    return formats;
}

const PixelFormat *FindPixelFormat(const std::string &name)
{
    // The name must match exactly, case included; an unknown one gives a null pointer, which the
    // caller has to test.
    const auto &formats = PixelFormats();
    const auto it = std::find_if(
        formats.begin(), formats.end(), [&](const PixelFormat &f) { return name == f.name; });
    return it == formats.end() ? nullptr : &*it;
}

} // namespace vexa
