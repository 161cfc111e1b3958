#pragma once

#include "formats/levels.h"
#include "grid/dot_grid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

/// The order in which a format of whole values a dot lays the dots out, as LED panels are wired:
/// along rows (or columns) from a corner, every other line backwards when serpentine.
struct DotOrder {
    bool columns = false;
    bool serpentine = false;
    bool fromRight = false;
    bool fromBottom = false;
    /// The cell of the k-th dot of an N x N grid.
    Cell cellAt(int k, int n) const;
    bool plain() const { return !columns && !serpentine && !fromRight && !fromBottom; }
    /// As a header's comment says it: "columns serpentine from the bottom right"; empty when
    /// plain.
    std::string describe() const;
};

/// What an encoder may be told besides the glyph.
struct EncodeOptions {
    bool swapBytes = false; ///< 16-bit formats: the two bytes of each value swapped
    std::uint32_t background = 0; ///< mono formats: the colour that is 0 (0xRRGGBB)
    std::uint32_t key = 0; ///< mask, and a colour with an alpha: the colour left out (0xRRGGBB)
    /// A colour with an alpha: each dot taken apart into a colour and the alpha that over the
    /// background give it back (an anti-aliased render), rather than opaque in its own colour
    /// with the key colour transparent.
    bool unblend = false;
    std::uint32_t foreground = 0xFFFFFF; ///< alpha formats: the colour whose coverage they hold
    DotOrder order; ///< formats of whole values a dot
    Quantizing quantizing; ///< formats of fewer levels than a dot's 8 bits a channel
};

/// How values are read back into dots, beyond their format.
struct DecodeOptions {
    bool swapBytes = false; ///< 16-bit values with their two bytes swapped
    DotOrder order; ///< formats of whole values a dot
    /// 1-bit formats: the colour of a set dot, alpha formats the colour at full alpha (0xRRGGBB)
    std::uint32_t foreground = 0xFFFFFF;
    std::uint32_t background = 0x000000; ///< and of a clear dot, or of alpha 0
    std::vector<std::uint32_t> palette; ///< indexed: the colours (0xRRGGBB)
    int indexBits = 0; ///< indexed: bits an index; 0 for the fewest that hold the palette
};

/// Every dot made the nearest of the sixteen coded colours, dithered as asked (NearestCodes).
void QuantizeToCodes(DotGrid &grid, Dither dither);

/// Every channel c of every dot mapped through round(255 * (c / 255)^gamma).
void ApplyGamma(DotGrid &grid, double gamma);

/// A glyph in a display's pixel format: the array's elements, and for indexed its palette.
struct GlyphData {
    int elementBits = 8; ///< 8 or 16
    std::vector<std::uint16_t> values; ///< the array, in order
    std::vector<std::uint32_t> palette; ///< 0xRRGGBB, indexed only
    int indexBits = 0; ///< indexed only: 1, 2, 4 or 8
};

/// One pixel format: its name on the command line, a line on what it is for, how it lays a dot
/// out, and the encoder and decoder that read that description. The dots go in reading order:
/// rows from the top, columns from the left, unless a DotOrder says otherwise.
struct PixelFormat {
    /// Encodes the glyph; false with error set when it cannot be (too many colours).
    using Encoder = bool (*)(const PixelFormat &format, const DotGrid &grid,
        const EncodeOptions &options, GlyphData &out, std::string &error);
    /// Decodes values (as many as valuesPerGlyph, each in the element's range) back into dots;
    /// false with error set when one names no colour (an index past the palette).
    using Decoder
        = bool (*)(const PixelFormat &format, int n, const std::vector<std::uint64_t> &values,
            const DecodeOptions &options, DotGrid &out, std::string &error);

    const char *name;
    const char *purpose;
    Encoder encoder;
    Decoder decoder;
    int elementBits = 8; ///< the array's element: 8 (uint8_t) or 16 (uint16_t)
    /// 0: as few as the colours need (1, 2, 4 or 8); a level 1, 2, 4 or 8; 16, 24 or 32
    int bitsPerDot = 8;
    /// A value a dot (or with 24 bits a byte a channel): its channels from the most significant
    /// bits, each a letter and its bits, as "r5g6b5"; empty for other formats.
    const char *channels = "";
    bool msbFirst = true; ///< bits of a byte: the first dot (or index) in its most significant
    bool pages = false; ///< 1 bit a dot in pages of 8 rows, a byte a column, bit 0 at the top
    bool byKey = false; ///< 1 bit a dot: 0 where the dot is the key colour, not the background
    bool palette = false; ///< the glyph's colours go beside the array, and the dots index them
    bool codes = false; ///< the C array's colour codes, written as the editor's own export
    /// What a dot's value is beside its colour's channels: a grey level (its luma), an alpha
    /// (the coverage of --color over --background), or a colour and an alpha that over the
    /// background give the dot back.
    enum class Level { None, Gray, Alpha, Unblended } level = Level::None;
    /// Unblended: the colour values of every dot, then an alpha plane of a byte a dot (LVGL's
    /// RGB565A8); else each dot's colour and alpha together.
    bool planar = false;
    /// The output form a glyph export in it takes, by its name in the forms' table: a C header
    /// (BASE.h), or an X bitmap (BASE.xbm) that image programs read.
    const char *form = "glyph-header";

    /// Whether the dots may be laid out in another order (DotOrder): whole values a dot.
    bool ordered() const { return bitsPerDot >= 8 && !palette && !codes && !planar; }
    /// Whether encoding it drops levels that dithering and rounding can spread.
    bool quantizes() const;
    /// The elements a dot takes in a format of whole values a dot: 3 with 24 bits, 4 with 32.
    std::size_t valuesPerDot() const { return bitsPerDot == 24 ? 3 : bitsPerDot == 32 ? 4 : 1; }
    /// Whether a dot's colour is written at all, not only whether it is lit (so gamma counts).
    bool colored() const { return bitsPerDot != 1 && !codes; }
    bool encode(
        const DotGrid &grid, const EncodeOptions &options, GlyphData &out, std::string &error) const
    {
        return encoder(*this, grid, options, out, error);
    }
    /// How many values a glyph of N x N dots takes, indexBits an index with a palette.
    std::size_t valuesPerGlyph(int n, int indexBits) const;

    /// The C type of the array's elements.
    const char *elementType() const;
};

/// Packs values of a few bits each into bytes, in the order given: the first value of a byte in
/// its most significant bits, or in its least. Whole bytes go to out as they fill.
class BitPacker
{
public:
    BitPacker(std::vector<std::uint16_t> &out, bool mostSignificantFirst)
        : m_out(out)
        , m_msbFirst(mostSignificantFirst)
    {
    }
    void Push(unsigned value, int bits);

private:
    std::vector<std::uint16_t> &m_out;
    bool m_msbFirst;
    unsigned m_byte = 0;
    int m_filled = 0;
};

/// The fewest index bits (1, 2, 4 or 8) that hold a palette of that many colours.
int IndexBitsFor(std::size_t colors);

/// The palette of one or more glyphs: their distinct colours (0xRRGGBB) in order of first
/// appearance, glyph by glyph in reading order, and the fewest index bits (1, 2, 4 or 8) that
/// hold them. False with error set ("N colours, and indexed holds at most 256 ...") past 256.
bool MakePalette(const std::vector<const DotGrid *> &grids, std::vector<std::uint32_t> &palette,
    int &bits, std::string &error);

/// The dots as indices into a palette that holds all their colours, bits (1, 2, 4 or 8) each,
/// every row packed left to right, most significant bits first; sets out's palette and bits.
void IndexGlyph(
    const DotGrid &grid, const std::vector<std::uint32_t> &palette, int bits, GlyphData &out);

/// Every format, "codes" first.
const std::vector<PixelFormat> &PixelFormats();
/// The format of that name, or nullptr.
const PixelFormat *FindPixelFormat(const std::string &name);

} // namespace vexa
