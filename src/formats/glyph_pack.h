#pragma once
// The pack stage between a set's glyphs and a form: each glyph's box of values (lit or not, a
// palette's index, an alpha level) and those values packed into bytes at 1, 2, 4 or 8 bits, a
// glyph or each row ending on a whole byte. Every form that keeps boxes packs them here, so that
// a compressed form is one more Packing here, chosen by the form.

#include "formats/glyph_set.h"
#include "formats/pixel_formats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

/// How packed values are coded, numbered as LVGL's bitmap_format numbers them: as they are
/// ("plain"); LVGL's run-length code over each row made the exclusive or of itself and the row
/// above it; the same code over the rows as they are.
enum class Packing { Plain = 0, RleOfRowChanges = 1, Rle = 2 };

struct PackRules {
    int bits = 1; ///< 1, 2, 4 or 8 a value (3 too for the run-length code)
    bool msbFirst = true; ///< the first value of a byte in its most significant bits
    int rowValues = 0; ///< a row's values, each row ending on a whole byte; 0: only the glyph
    Packing packing = Packing::Plain;
    int width = 0; ///< the box's width, for RleOfRowChanges
};

/// What --compress asks of a set's form: its plain bytes; the smallest of those and the codes
/// its reader knows, for each glyph where the form codes glyphs one by one and for the whole set
/// where it does not; or one code by its name.
struct Compression {
    enum class Kind { None, Auto, Method } kind = Kind::None;
    std::string method; ///< for Method
};

/// The values packed by the rules, the glyph ending on a whole byte (its last filled up with 0).
/// The run-length code, as LVGL reads a compressed font: a bits-wide value for each value that
/// differs from the one before; a value the same as the one before it opens a run of repeats,
/// one bit a repeat (1 another, 0 the run's end, then the next value), and after ten 1 bits a
/// 6-bit count of the repeats left, 0 when the run ends there.
std::vector<std::uint8_t> PackValues(const std::vector<int> &values, const PackRules &rules);

/// count values of a box packed by the rules, from bytes[0, size) back; false when the code
/// runs past the bytes. used, when given, is the whole bytes they took.
bool UnpackValues(const std::uint8_t *bytes, std::size_t size, std::size_t count,
    const PackRules &rules, std::vector<int> &values, std::size_t *used = nullptr);

/// The run-length code of a 1-bit box that u8g2's fonts use, its runs' widths chosen for the
/// font: the box row after row, across the rows' ends, as pairs of a run of 0s (zeros bits)
/// and a run of 1s (ones bits), each pair followed by a bit that is 1 when the same pair comes
/// again. A run longer than its width holds is split into pairs of the longest run and none.
/// Bits go from the least significant bit of each byte, each value from its least significant.
struct RunWidths {
    int zeros = 1, ones = 1; ///< 1 to 8
};

/// Bits from the least significant of each byte, as u8g2 reads them.
class LowBitsFirst
{
public:
    void put(unsigned value, int bits);
    /// A signed value in bits, as its value plus 2^(bits - 1).
    void putSigned(int value, int bits) { put(unsigned(value + (1 << (bits - 1))), bits); }
    std::size_t count() const { return count_; }
    const std::vector<std::uint8_t> &bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t count_ = 0;
};

/// Bits read from the most significant of each byte; false once they run past the end.
class BitReader
{
public:
    BitReader(const std::uint8_t *bytes, std::size_t size)
        : bytes_(bytes)
        , bits_(size * 8)
    {
    }
    bool get(int bits, unsigned &value)
    {
        if (at_ + std::size_t(bits) > bits_)
            return false;
        value = 0;
        for (int b = 0; b < bits; ++b, ++at_)
            value = value << 1 | ((bytes_[at_ / 8] >> (7 - at_ % 8)) & 1u);
        return true;
    }
    std::size_t position() const { return at_; }

private:
    const std::uint8_t *bytes_;
    std::size_t bits_, at_ = 0;
};

/// Reads what LowBitsFirst writes from bytes[0, size); false once it runs past the end.
class LowBitsReader
{
public:
    LowBitsReader(const std::uint8_t *bytes, std::size_t size)
        : bytes_(bytes)
        , bits_(size * 8)
    {
    }
    bool get(int bits, unsigned &value);
    bool getSigned(int bits, int &value);
    std::size_t position() const { return at_; } ///< the bits read

private:
    const std::uint8_t *bytes_;
    std::size_t bits_, at_ = 0;
};

/// The bits the box of 0s and 1s takes in the run-length code with those widths.
std::size_t RunCodeBits(const std::vector<int> &lit, RunWidths widths);
void PutRunCode(LowBitsFirst &out, const std::vector<int> &lit, RunWidths widths);
/// count values of a box back from the code; false when it runs past its bytes or past the box.
bool GetRunCode(LowBitsReader &in, std::size_t count, RunWidths widths, std::vector<int> &lit);

/// The widths of the run-length code that take the fewest bytes over the boxes, each box's
/// bytes its bits rounded up to whole bytes plus overhead, or its fallback where one is given
/// (a box kept as it is) and smaller; a width pair for which some box would take more than most
/// bytes is passed over. False when every pair is.
bool SmallestRunWidths(const std::vector<const std::vector<int> *> &boxes,
    const std::vector<std::size_t> &overheadBits, std::size_t most, RunWidths &best,
    std::size_t &bytes, const std::vector<std::size_t> &fallbacks = {});

/// The dots of a glyph's lit box row by row from its top left: 1 where a dot is not the
/// background, 0 where it is.
std::vector<int> LitBox(const DotGrid &grid, const GlyphMetrics &box, std::uint32_t background);

/// A glyph of a smooth font: its box of alpha levels and where it sits on the line.
struct SmoothGlyph {
    std::uint32_t code = 0;
    int left = 0; ///< the box's first column from the pen (0 in a proportional font)
    int top = 0; ///< the box's first row in the cell
    int width = 0, height = 0; ///< 0 x 0 for a glyph with no dot lit
    int advance = 0; ///< pixels to the next glyph's pen
    std::vector<int> levels; ///< the box row by row, 0 to 2^bits - 1
};

/// A set as a smooth font, its glyphs in ascending code order.
struct SmoothFont {
    int gridSize = 32;
    int baseline = 32; ///< the row under the baseline's dots: the first row under A
    int bits = 8;
    /// The font's lines and the pen's column in the cell: its metrics', or the cell's (the rows
    /// above the baseline, those under it, the cell's height; column 0).
    int ascent = 32, descent = 0, lineHeight = 32, origin = 0;
    /// The underline's top from the baseline and its thickness; thickness 0: none given.
    int underlinePosition = 0, underlineThickness = 0;
    std::vector<SmoothGlyph> glyphs;
};

/// The set as alpha levels: each dot's coverage of the colour over the background (as the alpha
/// formats take it), quantised to the nearest of 2^bits levels over its cell (dithered as the
/// options say); each glyph's box the dots of a level above 0. The pen starts at the cell's
/// left edge and moves the cell's width, or in a proportional font starts at the box and moves
/// its width and the spacing (the space width for a glyph with none lit). The baseline is the
/// layout's, or the row under most glyphs' lit dots.
SmoothFont MakeSmoothFont(const std::vector<CodedGlyph> &glyphs, const EncodeOptions &options,
    const FontSpacing &layout, int bits);

} // namespace vexa
