/*
 * Packs the values of a glyph's box into bytes and unpacks them, and builds whole smooth fonts.
 * There are three codings: plain fields of bits, a run-length code (also over the changes from row
 * to row), and a code of paired runs of unlit and lit dots whose widths SmallestRunWidths picks
 * for a whole font. Each writer has a reader that takes the same fields in the same order, so a
 * change to one needs the same change in the other. MakeSmoothFont goes from grids to quantized
 * levels, boxes, advances and line metrics.
 */
#include "formats/glyph_pack.h"

#include "formats/levels.h"

#include <algorithm>
#include <utility>

namespace vexa {

namespace {

/// Bits written from the most significant of each byte.
class BitWriter
{
public:
    void put(unsigned value, int bits)
    {
        for (int b = bits - 1; b >= 0; --b) {
            // A byte is added only when a bit needs it, so the last one is padded with zeros and
            // no empty byte follows.
            if (filled_ % 8 == 0)
                bytes_.push_back(0);
            if ((value >> b) & 1)
                bytes_.back() = std::uint8_t(bytes_.back() | 0x80u >> (filled_ % 8));
            ++filled_;
        }
    }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t filled_ = 0;
};

/// The run-length code's limits: a run's repeats after its first two values are single bits
/// up to this many, then a 6-bit count of the rest.
constexpr std::size_t kBitRepeats = 10;
// The first two values, ten single bits and the most a 6-bit count holds: 2 + 10 + 63 = 75.
constexpr std::size_t kLongestRun = 2 + kBitRepeats + 63;

/// Each value the exclusive or of itself and the one a row above it (the first row as it is).
std::vector<int> rowChanges(const std::vector<int> &values, int width)
{
    // Both sides of the exclusive or come from the untouched values, not from out. With a width of
    // 1, 5 5 7 becomes 5 0 2: equal rows turn into zeros, which make long runs.
    std::vector<int> out(values);
    const std::size_t w = std::size_t(std::max(width, 1));
    for (std::size_t k = w; k < out.size(); ++k)
        out[k] = values[k] ^ values[k - w];
    return out;
}

// Writes each run as its value, the value again if it repeats, and then the repeats. With 4 bits,
// 7 7 7 7 3 becomes 7, 7, the bits 1 1 0, and 3. A run longer than kLongestRun is split, and the
// rest starts afresh with its value, just where the reader expects a new one.
std::vector<std::uint8_t> runLengths(const std::vector<int> &values, int bits)
{
    BitWriter out;
    const unsigned mask = (1u << bits) - 1;
    for (std::size_t k = 0; k < values.size();) {
        const unsigned value = unsigned(values[k]) & mask;
        std::size_t run = 1;
        while (k + run < values.size() && (unsigned(values[k + run]) & mask) == value
            && run < kLongestRun)
            ++run;
        k += run;
        out.put(value, bits);
        if (run == 1)
            continue;
        out.put(value, bits); // the same value again opens the run
        // Up to ten repeats a bit each and a 0 for the run's end (none at the end of the box,
        // where no reader looks for one); more, ten 1 bits, an eleventh and the count of the
        // rest, never 0.
        const std::size_t repeats = run - 2;
        if (repeats <= kBitRepeats) {
            for (std::size_t r = 0; r < repeats; ++r)
                out.put(1, 1);
            if (k < values.size())
                out.put(0, 1);
        } else {
            for (std::size_t r = 0; r <= kBitRepeats; ++r)
                out.put(1, 1);
            // At least 1, as this branch needs a run of 13 or more: a run of 13 writes 1, one of
            // 75 writes 63.
            out.put(unsigned(run - (kBitRepeats + 2)), 6);
        }
    }
    return out.take();
}

} // namespace

// The plain packing needs a width that divides 8, because a byte is passed on when it holds
// exactly 8 bits. The run-length forms write one stream of bits and take no account of rowValues
// or msbFirst.
std::vector<std::uint8_t> PackValues(const std::vector<int> &values, const PackRules &rules)
{
    if (rules.packing == Packing::Rle)
        return runLengths(values, rules.bits);
    if (rules.packing == Packing::RleOfRowChanges)
        return runLengths(rowChanges(values, rules.width), rules.bits);
    std::vector<std::uint8_t> out;
    unsigned byte = 0;
    int filled = 0;
    const auto flush = [&] {
        if (filled == 0)
            return;
        // A byte that is not full is padded: with the first value highest, the three bits 101
        // become 10100000; with it lowest they already lie at the bottom.
        out.push_back(std::uint8_t(rules.msbFirst ? byte << (8 - filled) : byte));
        byte = 0;
        filled = 0;
    };
    const unsigned mask = (1u << rules.bits) - 1;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const unsigned v = unsigned(values[k]) & mask;
        // The values 1 2 3 0 of 2 bits give 0x6C with the first value highest, and 0x39 with it
        // lowest.
        byte = rules.msbFirst ? byte << rules.bits | v : byte | v << filled;
        filled += rules.bits;
        // With rowValues set, each row starts on a new byte, even if the last one is not full.
        if (filled == 8 || (rules.rowValues > 0 && (k + 1) % std::size_t(rules.rowValues) == 0))
            flush();
    }
    flush();
    return out;
}

// values has count entries whatever happens; after false those not reached are 0. The run-length
// form stores no length, so count must be the number that was packed.
bool UnpackValues(const std::uint8_t *bytes, std::size_t size, std::size_t count,
    const PackRules &rules, std::vector<int> &values, std::size_t *used)
{
    values.assign(count, 0);
    BitReader in(bytes, size);
    // Its destructor sets the caller's count on every return, the failures included. Bits are
    // rounded up to whole bytes: 9 bits read make 2.
    struct Used {
        BitReader &in;
        std::size_t *used;
        ~Used()
        {
            if (used)
                *used = (in.position() + 7) / 8;
        }
    } noted {in, used};
    const int bits = rules.bits;
    if (rules.packing == Packing::Plain) {
        // Rows that end on a whole byte are not written by any form that is read back.
        for (std::size_t k = 0; k < count; ++k) {
            unsigned v = 0;
            if (!in.get(bits, v))
                return false;
            values[k] = int(v);
        }
        return true;
    }
    // Single reads a value for each dot, Repeating a bit for each dot, and Counting reads nothing
    // until the count runs out.
    enum { Single, Repeating, Counting } state = Single;
    unsigned previous = 0, v = 0, bit = 0;
    std::size_t repeats = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (state == Single) {
            if (!in.get(bits, v))
                return false;
            // previous starts as 0, so without k > 0 a first value of 0 would be taken for a
            // repeat.
            if (k > 0 && v == previous) {
                state = Repeating;
                repeats = 0;
            }
            previous = v;
        } else if (state == Repeating) {
            if (!in.get(1, bit))
                return false;
            ++repeats;
            v = previous;
            // A 0 bit ends the run, and this dot is then the first after it. The eleventh 1 makes
            // this dot a repeat too and brings the count.
            if (bit == 0 || repeats == kBitRepeats + 1) {
                unsigned left = 0;
                if (bit == 1 && !in.get(6, left))
                    return false;
                if (bit == 1 && left > 0) {
                    // The count includes the dot after the run, where the next value is read: a
                    // run of 13 has the count 1, so the very next dot takes a new value.
                    repeats = left;
                    state = Counting;
                } else {
                    if (!in.get(bits, v))
                        return false;
                    previous = v;
                    state = Single;
                }
            }
        } else {
            v = previous;
            if (--repeats == 0) {
                if (!in.get(bits, v))
                    return false;
                previous = v;
                state = Single;
            }
        }
        values[k] = int(v);
    }
    // Goes from the top down, so the row above is already restored when it is used: 5 0 2 with a
    // width of 1 becomes 5 5 7 again.
    if (rules.packing == Packing::RleOfRowChanges) {
        const std::size_t w = std::size_t(std::max(rules.width, 1));
        for (std::size_t k = w; k < count; ++k)
            values[k] ^= values[k - w];
    }
    return true;
}

// Fills each byte from its lowest bit and goes on where the last call stopped: 5 in 3 bits and
// then 1 in 1 bit give the byte 0x0D.
void LowBitsFirst::put(unsigned value, int bits)
{
    for (int b = 0; b < bits; ++b, ++count_) {
        if (count_ % 8 == 0)
            bytes_.push_back(0);
        if ((value >> b) & 1)
            bytes_.back() = std::uint8_t(bytes_.back() | 1u << (count_ % 8));
    }
}

bool LowBitsReader::get(int bits, unsigned &value)
{
    // Checked before anything is read, so a failed call leaves the position and the value as they
    // were.
    if (at_ + std::size_t(bits) > bits_)
        return false;
    value = 0;
    for (int b = 0; b < bits; ++b, ++at_)
        value |= unsigned((bytes_[at_ / 8] >> (at_ % 8)) & 1) << b;
    return true;
}

bool LowBitsReader::getSigned(int bits, int &value)
{
    unsigned v = 0;
    if (!get(bits, v))
        return false;
    // The number is stored with an offset, not as two's complement: in 4 bits, 0 means -8, 8 means
    // 0 and 15 means 7.
    value = int(v) - (1 << (bits - 1));
    return true;
}

namespace {

/// The box's pairs of runs in the code's widths.
std::vector<std::pair<unsigned, unsigned>> runPairs(const std::vector<int> &lit, RunWidths widths)
{
    // Splits the dots into pairs of unlit and then lit ones. With 2 bits each (at most 3), 7 unlit
    // and 5 lit dots become (3,0) (3,0) (1,3) (0,2). No pair is (0,0), which GetRunCode refuses.
    const unsigned mostZeros = (1u << widths.zeros) - 1, mostOnes = (1u << widths.ones) - 1;
    std::vector<std::pair<unsigned, unsigned>> pairs;
    for (std::size_t k = 0; k < lit.size();) {
        unsigned zeros = 0, ones = 0;
        while (k < lit.size() && !lit[k]) {
            ++zeros;
            ++k;
        }
        while (k < lit.size() && lit[k]) {
            ++ones;
            ++k;
        }
        for (; zeros > mostZeros; zeros -= mostZeros)
            pairs.emplace_back(mostZeros, 0);
        if (ones <= mostOnes) {
            pairs.emplace_back(zeros, ones);
            continue;
        }
        pairs.emplace_back(zeros, mostOnes);
        for (ones -= mostOnes; ones > mostOnes; ones -= mostOnes)
            pairs.emplace_back(0, mostOnes);
        pairs.emplace_back(0, ones);
    }
    return pairs;
}

} // namespace

// Counts what PutRunCode would write, without writing it, and must follow its layout. With widths
// 2 and 2, the pairs (2,1) (2,1) (1,3) take 3 repeat bits and two pairs of 4 bits, 11 in all.
std::size_t RunCodeBits(const std::vector<int> &lit, RunWidths widths)
{
    const std::vector<std::pair<unsigned, unsigned>> pairs = runPairs(lit, widths);
    std::size_t bits = pairs.size(); // each pair's repeat bit
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (i == 0 || pairs[i] != pairs[i - 1])
            bits += std::size_t(widths.zeros + widths.ones);
    return bits;
}

void PutRunCode(LowBitsFirst &out, const std::vector<int> &lit, RunWidths widths)
{
    const std::vector<std::pair<unsigned, unsigned>> pairs = runPairs(lit, widths);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i == 0 || pairs[i] != pairs[i - 1]) {
            out.put(pairs[i].first, widths.zeros);
            out.put(pairs[i].second, widths.ones);
        }
        // A 1 says that the same pair comes again and is not written again; a 0 says that a new
        // pair follows or the box ends.
        out.put(i + 1 < pairs.size() && pairs[i + 1] == pairs[i], 1);
    }
}

bool GetRunCode(LowBitsReader &in, std::size_t count, RunWidths widths, std::vector<int> &lit)
{
    lit.assign(count, 0);
    std::size_t k = 0;
    while (k < count) {
        unsigned zeros = 0, ones = 0, again = 1;
        if (!in.get(widths.zeros, zeros) || !in.get(widths.ones, ones))
            return false;
        if (zeros + ones == 0)
            return false; // a pair of no dots would never end
        while (again) {
            // k never passes count, so the subtraction cannot wrap, and a pair that would run over
            // the box fails before anything is written.
            if (zeros + ones > count - k)
                return false;
            k += zeros;
            for (unsigned o = 0; o < ones; ++o)
                lit[k++] = 1;
            // The bit after the last pair is read as well, so the reader ends where the writer did
            // and can go on with what follows.
            if (!in.get(1, again))
                return false;
        }
    }
    return true;
}

// Tries all 64 pairs of widths from 1 to 8 bits and keeps the smallest total in which no glyph
// takes more than most bytes. overheadBits needs an entry for each box; fallbacks may be shorter.
// A tie keeps the pair tried first, and when none fits, best and bytes are left alone.
bool SmallestRunWidths(const std::vector<const std::vector<int> *> &boxes,
    const std::vector<std::size_t> &overheadBits, std::size_t most, RunWidths &best,
    std::size_t &bytes, const std::vector<std::size_t> &fallbacks)
{
    bool found = false;
    for (int zeros = 1; zeros <= 8; ++zeros)
        for (int ones = 1; ones <= 8; ++ones) {
            std::size_t total = 0;
            bool fits = true;
            for (std::size_t i = 0; i < boxes.size() && fits; ++i) {
                // Each glyph is rounded up to whole bytes by itself, as 11 bits take 2 bytes, and
                // a glyph whose fallback is smaller counts with that.
                std::size_t size
                    = (overheadBits[i] + RunCodeBits(*boxes[i], {zeros, ones}) + 7) / 8;
                if (i < fallbacks.size())
                    size = std::min(size, fallbacks[i]);
                fits = size <= most;
                total += size;
            }
            if (fits && (!found || total < bytes)) {
                found = true;
                best = {zeros, ones};
                bytes = total;
            }
        }
    return found;
}

// Goes row by row, though Dots is indexed by column first. The box must lie inside the grid, as
// nothing here checks it.
std::vector<int> LitBox(const DotGrid &grid, const GlyphMetrics &box, std::uint32_t background)
{
    std::vector<int> bits;
    for (int r = box.top; r < box.top + box.height; ++r)
        for (int c = box.left; c < box.left + box.width; ++c)
            bits.push_back(rgbValue(grid.Dots[c][r]) != background);
    return bits;
}

SmoothFont MakeSmoothFont(const std::vector<CodedGlyph> &glyphs, const EncodeOptions &options,
    const FontSpacing &layout, int bits)
{
    SmoothFont font;
    font.bits = bits;
    CoverageOf coverage(options.foreground, options.background);
    // Counts, for each row, the glyphs whose lowest dots end just above it; a glyph that reaches
    // the last row votes for the grid size, hence the extra place.
    std::vector<int> votes(kMaxGridSize + 1, 0);
    for (const CodedGlyph &g : glyphs) {
        const int n = g.grid->GridSize;
        font.gridSize = n;
        std::vector<int> plane(std::size_t(n) * std::size_t(n));
        for (int k = 0; k < n * n; ++k)
            plane[std::size_t(k)] = coverage(g.grid->at(Cell {k % n, k / n}));
        const std::vector<int> levels
            = QuantizePlane(plane, n, bits, Quantizing {options.quantizing.dither, true});
        // Starts with the box inside out, so that the first dot above level 0 sets all four sides;
        // right stays -1 for a blank glyph.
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
            // With metrics the offset is counted from the pen, the glyph's own if it has one: a
            // box from column 3 with the pen at 1 gives 2. Proportional glyphs start at the pen,
            // and others keep their column in the cell.
            glyph.left = layout.metrics ? left - (g.pen >= 0 ? g.pen : layout.metrics->origin)
                : layout.proportional   ? 0
                                        : left;
            glyph.top = top;
            glyph.width = right - left + 1;
            glyph.height = bottom - top + 1;
            for (int r = top; r <= bottom; ++r)
                for (int c = left; c <= right; ++c)
                    glyph.levels.push_back(levels[std::size_t(r * n + c)]);
            ++votes[std::size_t(bottom + 1)];
        }
        // Without a given width a space takes a quarter of the cell, 4 dots of 16. The spacing is
        // added to blank glyphs too.
        const int spaceWidth = layout.spaceWidth > 0 ? layout.spaceWidth : n / 4;
        const int rule = glyph.height ? glyph.width + layout.spacing : spaceWidth + layout.spacing;
        glyph.advance = layout.metrics ? (g.advance >= 0 ? g.advance : rule)
            : !layout.proportional     ? n
                                       : rule;
        font.glyphs.push_back(std::move(glyph));
    }
    // max_element returns the first of equal counts, so a tie goes to the higher row. A baseline
    // set in the layout comes first, then the metrics', then this vote, and the cell's bottom when
    // every glyph is blank.
    const auto most = std::max_element(votes.begin(), votes.begin() + font.gridSize + 1);
    font.baseline = layout.baseline >= 0 ? layout.baseline
        : layout.metrics                 ? layout.metrics->baseline
        : *most > 0                      ? int(most - votes.begin())
                                         : font.gridSize;
    // Must come after the baseline is settled, as the line's measures are worked out from it.
    const FontLines lines = LinesOf(font.gridSize, font.baseline, layout);
    font.ascent = lines.ascent;
    font.descent = lines.descent;
    font.lineHeight = lines.lineHeight;
    font.origin = lines.origin;
    if (layout.metrics) {
        font.underlinePosition = layout.metrics->underlinePosition;
        font.underlineThickness = layout.metrics->underlineThickness;
    }
    return font;
}

} // namespace vexa
