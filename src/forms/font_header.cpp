// Vexa's own font header: a set's glyphs (in ascending code order) as one static const array
// in the format, or as string literals in parts an AVR takes; their code points as a direct
// index, ranges and single codes; for a palette format one palette for all; and a lookup
// NAME_glyph(code) by binary search (in program memory, also NAME_element(glyph, k) and
// NAME_next(&glyph) that read its elements). A proportional font keeps each glyph's lit box with
// its metrics. With --source the arrays and functions go into the C file beside the header.

#include "formats/glyph_set.h"
#include "forms/header_arrays.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <optional>

namespace vexa {

namespace {

/// The most bytes of one object that every compiler takes: avr-gcc's limit.
constexpr std::size_t kMostObjectBytes = 32766; // and the literal's zero

/// How the header finds a character's glyph: directly, when the set is one run of characters;
/// otherwise by its ranges (runs of four or more: first, last, the index of the first) and its
/// single codes. order is the glyphs (their places in the set) in the data's order: the ranges'
/// glyphs, then the singles'.
struct FontIndex {
    bool direct = false;
    std::vector<std::array<std::uint32_t, 3>> ranges;
    std::vector<std::uint32_t> singles;
    std::size_t ranged = 0; ///< the glyphs in ranges
    std::vector<std::size_t> order;
};

FontIndex indexOfCodes(const std::vector<CodedGlyph> &glyphs)
{
    FontIndex index;
    index.direct = !glyphs.empty()
        && glyphs.back().code - glyphs.front().code + 1 == std::uint32_t(glyphs.size());
    std::vector<std::size_t> singles;
    for (std::size_t start = 0, end; start < glyphs.size(); start = end) {
        end = start + 1;
        while (end < glyphs.size() && glyphs[end].code == glyphs[end - 1].code + 1)
            ++end;
        if (index.direct || end - start >= 4) {
            if (!index.direct)
                index.ranges.push_back(
                    {glyphs[start].code, glyphs[end - 1].code, std::uint32_t(index.order.size())});
            for (std::size_t i = start; i < end; ++i)
                index.order.push_back(i);
        } else {
            for (std::size_t i = start; i < end; ++i)
                singles.push_back(i);
        }
    }
    index.ranged = index.order.size();
    for (std::size_t i : singles) {
        index.singles.push_back(glyphs[i].code);
        index.order.push_back(i);
    }
    return index;
}

std::string codeText(std::uint32_t code, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, unsigned(code));
    return text;
}

/// A format of levels packed a few to a byte (alpha1 ... alpha4, gray2, gray4): a proportional
/// glyph keeps its box's levels packed the same way.
bool packedLevels(const PixelFormat &format)
{
    return format.level != PixelFormat::Level::None && format.bitsPerDot < 8 && !format.planar;
}

/// The levels of a glyph's lit box, row after row, as its cell's encoding holds them (packed from
/// the most significant bits, row after row).
std::vector<int> boxLevels(const PixelFormat &format, const DotGrid &grid, const GlyphData &cell,
    const FontSpacing &layout)
{
    const GlyphMetrics m = MeasureGlyph(grid, layout.background, layout.spacing, layout.spaceWidth);
    const int n = grid.GridSize, bits = format.bitsPerDot, width = m.height ? m.width : 0;
    const std::string bytes = RawBytes(cell);
    std::vector<int> levels;
    for (int r = m.top; r < m.top + m.height; ++r)
        for (int c = m.left; c < m.left + width; ++c) {
            const std::size_t bit
                = (std::size_t(r) * std::size_t(n) + std::size_t(c)) * std::size_t(bits);
            levels.push_back(
                int(static_cast<unsigned char>(bytes[bit / 8]) >> (8 - bits - int(bit % 8)))
                & ((1 << bits) - 1));
        }
    return levels;
}

/// A glyph's lit box in the format, row after row from its top left dot: the bits of a 1-bit
/// format (or a palette's indices) one after the other, the last byte filled up with 0; the
/// values of any other format as its encoding holds them.
std::string boxBytes(const PixelFormat &format, const DotGrid &grid, const GlyphData &cell,
    const EncodedSet &set, const EncodeOptions &options, const FontSpacing &layout)
{
    const GlyphMetrics m = MeasureGlyph(grid, layout.background, layout.spacing, layout.spaceWidth);
    const int n = grid.GridSize, width = m.height ? m.width : 0;
    GlyphData box;
    box.elementBits = cell.elementBits;
    if (packedLevels(format)) {
        // The levels as the cell holds them, the box's one after the other.
        BitPacker packer(box.values, true);
        int pushed = 0;
        for (int level : boxLevels(format, grid, cell, layout)) {
            packer.Push(unsigned(level), format.bitsPerDot);
            pushed += format.bitsPerDot;
        }
        for (; pushed % 8 != 0; pushed += format.bitsPerDot)
            packer.Push(0, format.bitsPerDot);
        return RawBytes(box);
    }
    if (format.bitsPerDot == 1 || format.palette) {
        const int bits = format.palette ? set.indexBits : 1;
        BitPacker packer(box.values, format.palette || format.msbFirst);
        const std::uint32_t zero = format.byKey ? options.key : options.background;
        int pushed = 0;
        for (int r = m.top; r < m.top + m.height; ++r)
            for (int c = m.left; c < m.left + width; ++c, pushed += bits) {
                const std::uint32_t rgb = rgbValue(grid.Dots[c][r]);
                if (format.palette)
                    packer.Push(unsigned(std::find(set.palette.begin(), set.palette.end(), rgb)
                                    - set.palette.begin()),
                        bits);
                else
                    packer.Push(rgb != zero, 1);
            }
        for (; pushed % 8 != 0; pushed += bits)
            packer.Push(0, bits);
    } else {
        const std::size_t per = format.valuesPerDot();
        for (int r = m.top; r < m.top + m.height; ++r)
            for (int c = m.left; c < m.left + width; ++c)
                for (std::size_t k = 0; k < per; ++k)
                    box.values.push_back(
                        cell.values[(std::size_t(r) * std::size_t(n) + std::size_t(c)) * per + k]);
    }
    return RawBytes(box);
}

/// A glyph's box row after row as boxBytes packs it: for a 1-bit format 1 for a dot set, for
/// packed levels each dot's level.
std::vector<int> boxBits(const PixelFormat &format, const DotGrid &grid, const GlyphData &cell,
    const EncodeOptions &options, const FontSpacing &layout)
{
    if (packedLevels(format))
        return boxLevels(format, grid, cell, layout);
    const GlyphMetrics m = MeasureGlyph(grid, layout.background, layout.spacing, layout.spaceWidth);
    const std::uint32_t zero = format.byKey ? options.key : options.background;
    std::vector<int> bits;
    for (int r = m.top; r < m.top + m.height; ++r)
        for (int c = m.left; c < m.left + (m.height ? m.width : 0); ++c)
            bits.push_back(rgbValue(grid.Dots[c][r]) != zero);
    return bits;
}

/// What the parts of the header are made from: the set, its index, and where its glyphs lie.
struct FontPlan {
    const HeaderInfo &info;
    const std::vector<CodedGlyph> &glyphs;
    const FontSpacing &layout;
    FontIndex index;
    bool narrow = true; ///< codes in 16 bits
    const char *codeType = "uint16_t";
    int codeDigits = 4;
    int elementBytes = 1;
    /// Each part's first glyph (in data order) and each glyph's offset in elements in its part.
    std::vector<std::size_t> partStarts {};
    std::vector<std::uint32_t> offsets {};
    std::size_t glyphBytes = 0; ///< a monospaced glyph's
    /// A proportional font of a 1-bit format with --compress: each box as it is or in the
    /// run-length code with the font's run widths, as coded says (in data order).
    Compression compress {};
    bool compressed = false;
    bool levelCode = false; ///< boxes of packed levels of 2 or 4 bits, in LVGL's code
    RunWidths runs {};
    std::vector<bool> coded {};
    std::string note {}; ///< what the code saved
    std::size_t parts() const { return partStarts.size(); }
};

/// The index: one run of characters is a direct one (NAME_FIRST); otherwise runs of four or
/// more are ranges (first, last, index of the first), whose glyphs come first, and the rest are
/// single codes, whose glyphs follow in their order. Codes take the narrowest type.
void writeIndex(HeaderWriter &header, const FontPlan &plan)
{
    const FontIndex &index = plan.index;
    if (index.direct) {
        header.Macro("_FIRST", codeText(plan.glyphs.front().code, plan.codeDigits));
        return;
    }
    if (!index.ranges.empty()) {
        header.Macro("_RANGES", std::to_string(index.ranges.size()));
        header.Macro("_RANGED", std::to_string(index.ranged));
        std::string body;
        for (std::size_t i = 0; i < index.ranges.size(); ++i) {
            std::string values;
            AppendInitialisers(values, {index.ranges[i][0], index.ranges[i][1], index.ranges[i][2]},
                plan.codeDigits);
            body += "    {" + values.substr(4, values.size() - 5) + "}"
                + (i + 1 < index.ranges.size() ? ",\n" : "\n");
        }
        header.Array(plan.codeType, "_ranges", std::to_string(index.ranges.size()) + "][3", body);
    }
    if (!index.singles.empty()) {
        header.Macro("_SINGLES", std::to_string(index.singles.size()));
        std::string body;
        AppendInitialisers(body, index.singles, plan.codeDigits);
        header.Array(plan.codeType, "_codes", std::to_string(index.singles.size()), body);
    }
}

/// Each box of levels in LVGL's run-length code over its rows' changes where that is smaller
/// (with --compress rle, every box).
void codeLevels(
    FontPlan &plan, std::vector<std::string> &blobs, const std::vector<std::vector<int>> &levels)
{
    const bool always = plan.compress.kind == Compression::Kind::Method;
    std::size_t before = 0, after = 0, coded = 0;
    for (std::size_t k = 0; k < blobs.size(); ++k) {
        const CodedGlyph &glyph = plan.glyphs[plan.index.order[k]];
        const GlyphMetrics m = MeasureGlyph(
            *glyph.grid, plan.layout.background, plan.layout.spacing, plan.layout.spaceWidth);
        PackRules rules;
        rules.bits = plan.info.format->bitsPerDot;
        rules.packing = Packing::RleOfRowChanges;
        rules.width = m.width;
        const std::vector<std::uint8_t> code = PackValues(levels[k], rules);
        const bool use = !levels[k].empty() && (always || code.size() < blobs[k].size());
        plan.coded.push_back(use);
        before += blobs[k].size();
        if (use) {
            blobs[k].assign(code.begin(), code.end());
            ++coded;
        }
        after += blobs[k].size();
    }
    plan.note = std::to_string(coded) + " of " + std::to_string(blobs.size())
        + " glyphs run-length coded over their rows' changes, as LVGL codes a font: their boxes "
        + std::to_string(after) + " bytes, "
        + std::to_string(before ? (after * 100 + before / 2) / before : 100) + "% of the "
        + std::to_string(before) + " they take as they are";
}

/// Each box in the run-length code where that is smaller (with --compress rle, every box), the
/// run widths those that make the font smallest.
void codeBoxes(FontPlan &plan, std::vector<std::string> &blobs, const std::vector<GlyphData> &data,
    const EncodeOptions &options)
{
    std::vector<std::vector<int>> bits;
    std::vector<const std::vector<int> *> boxes;
    std::vector<std::size_t> raw;
    for (std::size_t k = 0; k < blobs.size(); ++k) {
        const std::size_t i = plan.index.order[k];
        bits.push_back(
            boxBits(*plan.info.format, *plan.glyphs[i].grid, data[i], options, plan.layout));
        raw.push_back(blobs[k].size());
    }
    if (plan.levelCode) {
        codeLevels(plan, blobs, bits);
        return;
    }
    for (const std::vector<int> &box : bits)
        boxes.push_back(&box);
    const bool always = plan.compress.kind == Compression::Kind::Method;
    std::size_t total = 0;
    SmallestRunWidths(boxes, std::vector<std::size_t>(boxes.size(), 0), SIZE_MAX, plan.runs, total,
        always ? std::vector<std::size_t>() : raw);
    std::size_t before = 0, after = 0, coded = 0;
    for (std::size_t k = 0; k < blobs.size(); ++k) {
        LowBitsFirst out;
        PutRunCode(out, bits[k], plan.runs);
        const bool code = !bits[k].empty() && (always || out.bytes().size() < blobs[k].size());
        plan.coded.push_back(code);
        before += blobs[k].size();
        if (code) {
            blobs[k].assign(out.bytes().begin(), out.bytes().end());
            ++coded;
        }
        after += blobs[k].size();
    }
    plan.note = std::to_string(coded) + " of " + std::to_string(blobs.size())
        + " glyphs run-length coded, with runs of " + std::to_string(plan.runs.zeros) + " and "
        + std::to_string(plan.runs.ones) + " bits: their boxes " + std::to_string(after)
        + " bytes, " + std::to_string(before ? (after * 100 + before / 2) / before : 100)
        + "% of the " + std::to_string(before) + " they take as they are";
}

/// The glyphs as string literals, 32 bytes a line, each glyph under its character: one object,
/// or parts of as many glyphs as an object may hold on an AVR (32,767 bytes). A proportional
/// font keeps each glyph's lit box only, and says where each starts.
void writeStore(
    HeaderWriter &header, FontPlan &plan, const EncodedSet &encoded, const EncodeOptions &options)
{
    const PixelFormat &format = *plan.info.format;
    const std::vector<GlyphData> &data = encoded.data;
    std::vector<std::string> blobs;
    for (std::size_t i : plan.index.order)
        blobs.push_back(plan.layout.proportional
                ? boxBytes(format, *plan.glyphs[i].grid, data[i], encoded, options, plan.layout)
                : RawBytes(data[i]));
    if (plan.compressed)
        codeBoxes(plan, blobs, data, options);
    for (std::size_t k = 0, bytes = 0; k < blobs.size(); ++k) {
        if (plan.partStarts.empty() || bytes + blobs[k].size() > kMostObjectBytes) {
            plan.partStarts.push_back(k);
            bytes = 0;
        }
        plan.offsets.push_back(std::uint32_t(bytes / std::size_t(plan.elementBytes)));
        bytes += blobs[k].size();
    }
    if (plan.partStarts.empty())
        plan.partStarts.push_back(0);
    const std::size_t parts = plan.parts();
    const std::size_t perGlyph = data.empty() ? 0 : data.front().values.size();
    plan.glyphBytes = perGlyph * std::size_t(plan.elementBytes);
    for (std::size_t part = 0; part < parts; ++part) {
        std::vector<std::string> lines, labels;
        const std::size_t from = plan.partStarts[part],
                          to = part + 1 < parts ? plan.partStarts[part + 1] : blobs.size();
        std::size_t elements = 0;
        for (std::size_t k = from; k < to; ++k) {
            const std::string &bytes = blobs[k];
            elements += bytes.size() / std::size_t(plan.elementBytes);
            for (std::size_t at = 0; at < bytes.size(); at += 32) {
                lines.push_back(bytes.substr(at, 32));
                labels.push_back(
                    at == 0 ? CommentLabel(plan.glyphs[plan.index.order[k]].code) : std::string());
            }
        }
        if (plan.layout.proportional)
            header.Store(format.elementType(), format.elementBits, 1,
                std::max<std::size_t>(elements, 1), lines, labels, std::to_string(part));
        else
            header.Store(format.elementType(), format.elementBits, to - from, perGlyph, lines,
                labels, parts > 1 ? std::to_string(part) : std::string());
    }
}

/// What a driver needs to set proportional glyphs side by side: where each one's lit box lies
/// in its cell (left, top, width and height; a glyph with no dot lit is W wide and 0 high), how
/// far the next one starts, and where its box's dots start in its part of the store.
void writeMetrics(HeaderWriter &header, const FontPlan &plan)
{
    const FontSpacing &layout = plan.layout;
    std::vector<std::uint32_t> widths, lefts, advances, tops, heights;
    std::vector<int> bearings;
    for (std::size_t i : plan.index.order) {
        const GlyphPlace place = PlaceGlyph(plan.glyphs[i], layout);
        const GlyphMetrics &m = place.box;
        widths.push_back(std::uint32_t(m.width));
        lefts.push_back(std::uint32_t(m.left));
        advances.push_back(std::uint32_t(place.advance));
        bearings.push_back(place.fromPen);
        tops.push_back(std::uint32_t(m.top));
        heights.push_back(std::uint32_t(m.height));
    }
    const std::string count = std::to_string(plan.glyphs.size());
    header.Macro("_BACKGROUND", codeText(layout.background, 6));
    for (const auto &[suffix, values] : {std::pair {"_widths", &widths},
             std::pair {"_lefts", &lefts}, std::pair {"_advances", &advances},
             std::pair {"_tops", &tops}, std::pair {"_heights", &heights}}) {
        std::string body;
        AppendInitialisers(body, *values, 2);
        header.Array("uint8_t", suffix, count, body);
    }
    std::string body;
    // Each box's first element in its part of the store: a part holds at most 32,766 bytes.
    AppendInitialisers(body, plan.offsets, 4);
    header.Array("uint16_t", "_offsets", count, body);
    // Where each box starts from the pen, as a line of text draws it: its left bearing.
    body.clear();
    AppendSignedInitialisers(body, bearings);
    header.Array("int8_t", "_bearings", count, body);
}

/// NAME_index's body: a direct index, or a binary search of the ranges by their first code and
/// then of the single codes, in the codes' own width; tables in program memory are read through
/// VEXA_READ_*, or far on an AVR past 64 KiB of flash.
std::string indexBody(const HeaderWriter &header, const FontPlan &plan, bool far)
{
    const std::string &name = plan.info.name;
    const FontIndex &index = plan.index;
    const std::string codeType = plan.codeType;
    const int codeBits = plan.narrow ? 16 : 32;
    // A value of the index: array[i] or array[i][k], read as the data lies.
    const auto read = [&](const std::string &array, const std::string &i, int k = -1) {
        const std::string element
            = name + array + "[" + i + "]" + (k < 0 ? "" : "[" + std::to_string(k) + "]");
        if (!plan.info.progmem)
            return element;
        if (!far)
            return header.Read(codeBits, "&" + element);
        const std::string at = k < 0 ? "(uint32_t)(" + i + ")"
                                     : "(3 * (uint32_t)(" + i + ") + " + std::to_string(k) + ")";
        return std::string(plan.narrow ? "pgm_read_word_far" : "pgm_read_dword_far")
            + "(pgm_get_far_address(" + name + array + ") + " + (plan.narrow ? "2" : "4") + " * "
            + at + ")";
    };
    if (index.direct)
        return "    const uint32_t i = code - " + name + "_FIRST;\n    return i < " + name
            + "_COUNT ? (int32_t)i : -1;\n";
    std::string body;
    const std::string counter = plan.glyphs.size() <= 0xFFFF ? "uint16_t" : "uint32_t";
    const std::string middle
        = "        const " + counter + " middle = (" + counter + ")(low + (high - low) / 2);\n";
    body += "    const " + codeType + " c = (" + codeType + ")code;\n    " + counter
        + " low = 0, high = " + name + (index.ranges.empty() ? "_SINGLES" : "_RANGES") + ";\n";
    if (plan.narrow)
        body += "    if (code > 0xFFFF)\n        return -1;\n";
    // Each search only where its codes reach: in a font of ASCII runs and scattered CJK, most
    // codes have one table to search, not two.
    const bool both = !index.ranges.empty() && !index.singles.empty();
    const std::string lastRange = name + "_RANGES - 1", lastSingle = name + "_SINGLES - 1";
    if (!index.ranges.empty()) {
        const std::string search = "    while (low < high) {\n" + middle + "        if ("
            + read("_ranges", "middle", 0)
            + " <= c)\n            low = middle + 1;\n        else\n            high = "
              "middle;\n    }\n"
            + "    if (low > 0 && c <= " + read("_ranges", "low - 1", 1)
            + ")\n        return (int32_t)(" + read("_ranges", "low - 1", 2) + " + (c - "
            + read("_ranges", "low - 1", 0) + "));\n";
        if (both) {
            body += "    if (c >= " + read("_ranges", "0", 0)
                + " && c <= " + read("_ranges", lastRange, 1) + ") {\n";
            for (std::size_t at = 0, end; at < search.size(); at = end + 1) {
                end = search.find('\n', at);
                body += "    " + search.substr(at, end - at + 1);
            }
            body += "    }\n    low = 0;\n    high = " + name + "_SINGLES;\n";
        } else {
            body += search;
        }
    }
    if (!index.singles.empty()) {
        if (both)
            body += "    if (c < " + read("_codes", "0") + " || c > " + read("_codes", lastSingle)
                + ")\n        return -1;\n";
        body += "    while (low < high) {\n" + middle + "        const " + codeType
            + " here = " + read("_codes", "middle") + ";\n"
            + "        if (here < c)\n            low = middle + 1;\n"
              "        else if (here > c)\n            high = middle;\n"
              "        else\n            return (int32_t)"
            + (index.ranges.empty() ? std::string("middle") : "(" + name + "_RANGED + middle)")
            + ";\n    }\n";
    }
    return body + "    return -1;\n";
}

/// NAME_glyph's body: NAME_data[i] or the part that holds it, on a far AVR its far address; a
/// proportional glyph is its box, where NAME_offsets says in its part.
std::string glyphBody(const HeaderWriter &header, const FontPlan &plan, bool farAddress)
{
    const std::string &name = plan.info.name;
    const std::size_t parts = plan.parts();
    if (plan.layout.proportional) {
        std::string out = "    const int32_t i = " + name
            + "_index(code);\n    if (i < 0)\n        return "
            + (plan.compressed ? name + "_handle(-1, 0)" : std::string("0")) + ";\n";
        const std::string offset = !plan.info.progmem ? name + "_offsets[i]"
            : farAddress
            ? "pgm_read_word_far(pgm_get_far_address(" + name + "_offsets) + 2 * (uint32_t)i)"
            : header.Read(16, "&" + name + "_offsets[i]");
        for (std::size_t part = 0; part < parts; ++part) {
            const std::string store = name + "_store" + std::to_string(part);
            const std::string at = farAddress ? "pgm_get_far_address(" + store + ") + (uint32_t)"
                    + offset + " * " + std::to_string(plan.elementBytes)
                                              : store + ".data[0] + " + offset;
            const std::string value = plan.compressed ? name + "_handle(i, " + at + ")" : at;
            out += part + 1 < parts ? "    if (i < " + std::to_string(plan.partStarts[part + 1])
                    + ")\n        return " + value + ";\n"
                                    : "    return " + value + ";\n";
        }
        return out;
    }
    std::string out = "    const int32_t i = " + name + "_index(code);\n";
    const std::string single = name + "_store";
    const std::string glyphBytes = std::to_string(plan.glyphBytes);
    if (parts <= 1)
        return out + "    return i < 0 ? 0 : "
            + (farAddress ? "pgm_get_far_address(" + single + ") + (uint32_t)i * " + glyphBytes
                          : name + "_data[i]")
            + ";\n";
    // The part by comparisons, halving the parts each time, not a division, which a chip
    // without one pays dearly for; in 16 bits while the glyphs' count is, and a glyph's offset
    // in its part too, which holds at most 32,766 bytes.
    const bool narrowIndex = plan.glyphs.size() <= 0xFFFF;
    out += "    if (i < 0)\n        return 0;\n";
    if (narrowIndex)
        out += "    const uint16_t k = (uint16_t)i;\n";
    const std::string at = narrowIndex ? "k" : "i";
    const std::function<void(std::size_t, std::size_t, const std::string &)> tree =
        [&](std::size_t first, std::size_t end, const std::string &indent) {
            if (end - first == 1) {
                const std::string store = single + std::to_string(first);
                const std::string start = std::to_string(plan.partStarts[first]);
                const std::string within
                    = narrowIndex ? "(uint16_t)(k - " + start + ")" : "i - " + start;
                out += indent + "return "
                    + (farAddress ? "pgm_get_far_address(" + store + ") + "
                                + (narrowIndex ? "(uint16_t)(" + within + " * " + glyphBytes + "u)"
                                               : "(uint32_t)(" + within + ") * " + glyphBytes)
                                  : store + ".data[" + within + "]")
                    + ";\n";
                return;
            }
            const std::size_t middle = first + (end - first) / 2;
            out += indent + "if (" + at + " < " + std::to_string(plan.partStarts[middle]) + ") {\n";
            tree(first, middle, indent + "    ");
            out += indent + "}\n";
            tree(middle, end, indent);
        };
    tree(0, parts, "    ");
    return out;
}

/// A byte of one of the font's arrays at index (an expression of i), read from wherever it lives:
/// a plain read, program memory's near read, or its far one.
std::string byteOf(const HeaderWriter &header, const FontPlan &plan, const std::string &array,
    const std::string &index, bool far)
{
    const std::string &name = plan.info.name;
    if (!plan.info.progmem)
        return name + array + "[" + index + "]";
    if (far)
        return "pgm_read_byte_far(pgm_get_far_address(" + name + array + ") + (uint32_t)(" + index
            + "))";
    return header.Read(8, "&" + name + array + "[" + index + "]");
}

/// Whether glyph i is run-length coded: its bit of NAME_coded.
std::string codedOf(const HeaderWriter &header, const FontPlan &plan, bool far)
{
    return "(uint8_t)(" + byteOf(header, plan, "_coded", "i >> 3", far) + " >> (i & 7) & 1)";
}

/// A compressed font's handle and its reads: NAME_glyph gives a NAME_glyph_t that holds where
/// the glyph's next byte is and, for a run-length coded glyph, where its code stands (the byte
/// being read, its bits not yet taken, the runs left of the pair, the pair a repeat bit brings
/// back, the dots left); NAME_next gives its box's bytes as they are in an uncompressed font, so
/// that a driver reads either alike.
void writeCodedReads(HeaderWriter &header, const FontPlan &plan)
{
    const std::string &name = plan.info.name;
    const HeaderInfo &info = plan.info;
    const bool progmem = info.progmem;
    const auto metric
        = [&](const std::string &array, bool far) { return byteOf(header, plan, array, "i", far); };
    const auto handle = [&](bool far) {
        return "    " + name + "_glyph_t glyph;\n    glyph.at = i < 0 ? 0 : at;\n"
            + "    glyph.coded = i < 0 ? 0 : " + codedOf(header, plan, far)
            + ";\n"
              "    glyph.cur = glyph.coded ? (uint8_t)"
            + name
            + "_READ_BYTE(at) : 0;\n    glyph.avail = 8;\n"
              "    glyph.zeros = 0;\n    glyph.ones = 0;\n"
              "    glyph.pair_zeros = 0;\n    glyph.pair_ones = 0;\n    glyph.started = 0;\n"
              "    glyph.left = i < 0 ? 0 : (uint16_t)("
            + metric("_widths", far) + " * " + metric("_heights", far) + ");\n    return glyph;\n";
    };
    header.Inline("The handle of glyph i (none for -1) that starts at at.",
        name + "_glyph_t " + name + "_handle(int32_t i, " + name + "_address_t at)",
        progmem ? "#if defined(" + name + "_FAR)\n" + handle(true) + "#else\n" + handle(false)
                + "#endif\n"
                : handle(false));
    header.Function("The glyph of a character; its at is 0 when the set has none.",
        name + "_glyph_t " + name + "_glyph(uint32_t code)",
        progmem ? "#if defined(" + name + "_FAR)\n" + glyphBody(header, plan, true) + "#else\n"
                + glyphBody(header, plan, false) + "#endif\n"
                : glyphBody(header, plan, false));
    WriteCodedWalk(
        header, info, name + "_glyph_t", packedLevels(*info.format) || info.format->msbFirst);
}

/// A compressed font of packed levels: its handle holds LVGL's decoder of the run-length code
/// (the state, the value before, the repeats left), the bits being read (most significant first,
/// as LVGL reads them), and the row above, whose levels each row's changes are taken from; so
/// NAME_next gives the box's bytes as the uncompressed font packs them.
void writeLevelReads(HeaderWriter &header, const FontPlan &plan)
{
    const HeaderInfo &info = plan.info;
    const std::string &name = info.name, handle = name + "_glyph_t";
    const bool progmem = info.progmem;
    const std::string bits = std::to_string(info.format->bitsPerDot);
    const auto metric
        = [&](const std::string &array, bool far) { return byteOf(header, plan, array, "i", far); };
    const auto make = [&](bool far) {
        return "    " + handle + " glyph;\n    uint8_t k;\n    glyph.at = i < 0 ? 0 : at;\n"
            + "    glyph.coded = i < 0 ? 0 : " + codedOf(header, plan, far)
            + ";\n"
              "    glyph.cur = 0;\n    glyph.mask = 0;\n    glyph.state = 0;\n    glyph.prev = 0;\n"
              "    glyph.count = 0;\n    glyph.started = 0;\n    glyph.col = 0;\n    glyph.row = "
              "0;\n"
              "    glyph.width = i < 0 ? 0 : (uint8_t)"
            + metric("_widths", far) + ";\n    glyph.left = i < 0 ? 0 : (uint16_t)(glyph.width * "
            + metric("_heights", far)
            + ");\n    for (k = 0; k < sizeof glyph.above; ++k)\n        glyph.above[k] = 0;\n"
              "    return glyph;\n";
    };
    header.Inline("The handle of glyph i (none for -1) that starts at at.",
        handle + " " + name + "_handle(int32_t i, " + name + "_address_t at)",
        progmem
            ? "#if defined(" + name + "_FAR)\n" + make(true) + "#else\n" + make(false) + "#endif\n"
            : make(false));
    header.Function("The glyph of a character; its at is 0 when the set has none.",
        handle + " " + name + "_glyph(uint32_t code)",
        progmem ? "#if defined(" + name + "_FAR)\n" + glyphBody(header, plan, true) + "#else\n"
                + glyphBody(header, plan, false) + "#endif\n"
                : glyphBody(header, plan, false));
    header.Inline("The next count bits of a coded glyph, from the most significant of each byte.",
        "uint8_t " + name + "_take(" + handle + " *glyph, uint8_t count)",
        "    uint8_t value = 0;\n    while (count--) {\n        if (!glyph->mask) {\n"
        "            glyph->cur = (uint8_t)"
            + name
            + "_READ_BYTE(glyph->at);\n            ++glyph->at;\n            glyph->mask = 0x80;\n"
              "        }\n        value = (uint8_t)(value << 1 | ((glyph->cur & glyph->mask) ? 1 : "
              "0));\n        glyph->mask = (uint8_t)(glyph->mask >> 1);\n    }\n    return "
              "value;\n",
        true);
    header.Inline("The next value of the code: a value; the same value again opens a run, one bit "
                  "a repeat (0 its end) and after ten a 6-bit count of those left.",
        "uint8_t " + name + "_value(" + handle + " *glyph)",
        "    uint8_t value;\n    if (glyph->state == 0) {\n        value = " + name
            + "_take(glyph, " + bits
            + ");\n        if (glyph->started && value == glyph->prev) {\n"
              "            glyph->state = 1;\n            glyph->count = 0;\n        }\n"
              "        glyph->prev = value;\n        glyph->started = 1;\n        return value;\n"
              "    }\n    if (glyph->state == 1) {\n        const uint8_t again = "
            + name
            + "_take(glyph, 1);\n        ++glyph->count;\n"
              "        if (again && glyph->count < 11)\n            return glyph->prev;\n"
              "        if (again) {\n            glyph->count = "
            + name
            + "_take(glyph, 6);\n            if (glyph->count) {\n"
              "                glyph->state = 2;\n                return glyph->prev;\n"
              "            }\n        }\n    } else if (--glyph->count) {\n        return "
              "glyph->prev;\n    }\n    glyph->state = 0;\n    glyph->prev = "
            + name + "_take(glyph, " + bits + ");\n    return glyph->prev;\n");
    header.Inline("The glyph's next byte, as an uncompressed font packs it, the handle moved on: "
                  "a driver walks a glyph with it.",
        "uint8_t " + name + "_next(" + handle + " *glyph)",
        "    uint8_t byte = 0, filled = 0;\n    if (!glyph->coded) {\n"
        "        const uint8_t value = (uint8_t)"
            + name
            + "_READ_BYTE(glyph->at);\n        ++glyph->at;\n        return value;\n    }\n"
              "    while (filled < 8 && glyph->left) {\n        uint8_t value = "
            + name
            + "_value(glyph);\n        if (glyph->row)\n"
              "            value = (uint8_t)(value ^ glyph->above[glyph->col]);\n"
              "        glyph->above[glyph->col] = value;\n"
              "        if (++glyph->col == glyph->width) {\n            glyph->col = 0;\n"
              "            glyph->row = 1;\n        }\n        byte = (uint8_t)(byte << "
            + bits + " | value);\n        filled = (uint8_t)(filled + " + bits
            + ");\n        --glyph->left;\n    }\n    return (uint8_t)(byte << (8 - filled));\n");
    header.Inline("Element k of a glyph: read where it lies for a glyph as it is, and walked from "
                  "the glyph's start (k + 1 steps) for a coded one; walk a glyph with "
            + name + "_next.",
        "uint8_t " + name + "_element(" + handle + " glyph, uint32_t k)",
        "    uint8_t value;\n    if (!glyph.coded)\n        return (uint8_t)" + name
            + "_READ_BYTE(glyph.at + k);\n    do {\n        value = " + name
            + "_next(&glyph);\n    } while (k--);\n    return value;\n");
}

/// NAME_index and NAME_glyph; in program memory NAME_element and NAME_next too, which read a
/// glyph's elements from wherever it lives.
void writeLookups(HeaderWriter &header, const FontPlan &plan)
{
    const std::string &name = plan.info.name;
    const char *element = plan.info.format->elementType();
    const int elementBits = plan.info.format->elementBits;
    const bool progmem = plan.info.progmem;
    std::string body = indexBody(header, plan, false);
    if (progmem && !plan.index.direct)
        body = "#if defined(" + name + "_FAR)\n" + indexBody(header, plan, true) + "#else\n" + body
            + "#endif\n";
    header.Function(std::string("Where a character's glyph sits in ")
            + (plan.layout.proportional ? std::string("the arrays above")
                                        : name + "_data (and the arrays beside it)")
            + ", or -1 when the set has none.",
        "int32_t " + name + "_index(uint32_t code)", body);
    if (plan.compressed) {
        if (plan.levelCode)
            writeLevelReads(header, plan);
        else
            writeCodedReads(header, plan);
        return;
    }
    if (!progmem) {
        header.Function("The glyph of a character, or a null pointer when the set has none.",
            std::string("const ") + element + " *" + name + "_glyph(uint32_t code)",
            glyphBody(header, plan, false));
        return;
    }
    header.Function("The glyph of a character, or 0 when the set has none.",
        name + "_glyph_t " + name + "_glyph(uint32_t code)",
        "#if defined(" + name + "_FAR)\n" + glyphBody(header, plan, true) + "#else\n"
            + glyphBody(header, plan, false) + "#endif\n");
    const std::string farRead
        = elementBits == 16 ? "pgm_read_word_far(glyph + 2 * k)" : "pgm_read_byte_far(glyph + k)";
    header.Inline(
        "Element k of a glyph that " + name + "_glyph found, read from wherever it lives.",
        std::string(element) + " " + name + "_element(" + name + "_glyph_t glyph, uint32_t k)",
        "#if defined(" + name + "_FAR)\n    return " + farRead + ";\n#else\n    return "
            + header.Read(elementBits, "&glyph[k]") + ";\n#endif\n");
    // A draw reads a glyph's elements in order: one read each, the address only stepped.
    const std::string bytes = std::to_string(elementBits / 8);
    header.Inline("The element a glyph handle points at, the handle moved on to the next: a "
                  "driver walks a glyph with it.",
        std::string(element) + " " + name + "_next(" + name + "_glyph_t *glyph)",
        "#if defined(" + name + "_FAR)\n    const " + element + " value = "
            + (elementBits == 16 ? "pgm_read_word_far(*glyph)" : "pgm_read_byte_far(*glyph)")
            + ";\n    *glyph += " + bytes + ";\n    return value;\n#else\n    return "
            + header.Read(elementBits, "(*glyph)++") + ";\n#endif\n");
}

/// The kerning of the set's pairs: NAME_kerning_pairs (left and right codes, in order) and
/// NAME_kerning_values, and NAME_kerning(left, right), a binary search of the pairs.
void writeKerning(HeaderWriter &header, const FontPlan &plan, const std::vector<KernPair> &pairs)
{
    const std::string &name = plan.info.name;
    std::vector<std::uint32_t> codes;
    std::vector<int> values;
    for (const KernPair &pair : pairs) {
        codes.insert(codes.end(), {pair.left, pair.right});
        values.push_back(pair.value);
    }
    header.Macro("_KERNING_PAIRS", std::to_string(pairs.size()));
    std::string body;
    AppendInitialisers(body, codes, plan.codeDigits);
    header.Array(plan.codeType, "_kerning_pairs", std::to_string(pairs.size()) + " * 2", body);
    body.clear();
    AppendSignedInitialisers(body, values);
    header.Array("int8_t", "_kerning_values", std::to_string(pairs.size()), body);
    const int codeBits = plan.narrow ? 16 : 32;
    const auto read = [&](const std::string &at) {
        return plan.info.progmem ? header.Read(codeBits, "&" + name + "_kerning_pairs[" + at + "]")
                                 : name + "_kerning_pairs[" + at + "]";
    };
    const std::string value = plan.info.progmem
        ? "(int8_t)" + header.Read(8, "(const uint8_t *)&" + name + "_kerning_values[middle]")
        : name + "_kerning_values[middle]";
    header.Function("How much farther (closer, when negative) the right glyph's pen stands than "
                    "the left one's advance puts it, in dots.",
        "int " + name + "_kerning(uint32_t left, uint32_t right)",
        "    uint32_t low = 0, high = " + name + "_KERNING_PAIRS;\n"
            + "    while (low < high) {\n"
              "        const uint32_t middle = low + (high - low) / 2;\n"
              "        const uint32_t l = "
            + read("2 * middle") + ", r = " + read("2 * middle + 1") + ";\n"
            + "        if (l < left || (l == left && r < right))\n"
              "            low = middle + 1;\n"
              "        else if (l == left && r == right)\n"
              "            return "
            + value + ";\n"
            + "        else\n"
              "            high = middle;\n"
              "    }\n"
              "    return 0;\n");
}

bool writeHeader(std::string &out, std::string *source, const FormWriting &in, std::string &note,
    std::string &error)
{
    const HeaderInfo &info = in.info;
    std::vector<const DotGrid *> grids;
    for (const CodedGlyph &g : in.glyphs)
        grids.push_back(g.grid);
    EncodedSet encoded;
    if (!EncodeSet(*info.format, in.encode, grids, encoded, error))
        return false;
    FontPlan plan {info, in.glyphs, in.layout, indexOfCodes(in.glyphs)};
    plan.narrow = in.glyphs.back().code <= 0xFFFF;
    plan.codeType = plan.narrow ? "uint16_t" : "uint32_t";
    plan.codeDigits = plan.narrow ? 4 : 6;
    plan.elementBytes = info.format->elementBits / 8;
    plan.compress = in.compress;
    plan.compressed = in.layout.proportional && in.compress.kind != Compression::Kind::None
        && ((info.format->bitsPerDot == 1 && !info.format->palette) || packedLevels(*info.format));
    plan.levelCode = plan.compressed && info.format->bitsPerDot > 1;
    HeaderWriter header(out, info, HeaderKind::Glyphs, source);
    OpenSetHeader(header, info, HeaderLine::Kind::Glyphs, in.glyphs.size(), encoded);
    if (in.layout.metrics) {
        // The font's lines, where the set has its metrics: the pen starts at NAME_ORIGIN on the
        // row NAME_BASELINE of a cell, and the next line NAME_LINE_HEIGHT rows lower.
        const int baseline = BaselineOf(in.glyphs, in.layout);
        const FontLines lines = LinesOf(info.gridSize, baseline, in.layout);
        header.Macro("_BASELINE", std::to_string(baseline));
        header.Macro("_ORIGIN", std::to_string(lines.origin));
        header.Macro("_ASCENT", std::to_string(lines.ascent));
        header.Macro("_DESCENT", std::to_string(lines.descent));
        header.Macro("_LINE_HEIGHT", std::to_string(lines.lineHeight));
    }
    writeIndex(header, plan);
    writeStore(header, plan, encoded, in.encode);
    note = plan.note;
    if (in.compress.kind == Compression::Kind::Auto && !plan.compressed)
        note = "glyphs kept as they are: the run-length code takes formats of one bit a dot";
    // On an AVR with more than 64 KiB of flash, data in program memory may lie past the first
    // 64 KiB, which only the far reads reach: there a glyph is its far address.
    const std::string &name = info.name;
    if (plan.levelCode) {
        WriteCodedAddress(header, info);
        header.Text("\n/* A glyph of levels being read: where its next byte is and, for a coded "
                    "one, the decoder's state and the row above. */\ntypedef struct {\n    "
            + name
            + "_address_t at;\n    uint8_t coded, cur, mask, state, prev, count, started, width, "
              "col, row;\n    uint16_t left;\n    uint8_t above["
            + std::to_string(info.gridSize) + "];\n} " + name + "_glyph_t;\n");
    } else if (plan.compressed)
        WriteCodedHandleType(header, info, name + "_glyph_t", "glyph");
    else if (info.progmem)
        header.Text(
            std::string(
                "\n#if defined(__AVR__) && defined(FLASHEND) && FLASHEND > 0xFFFF\n#define ")
            + name + "_FAR 1\ntypedef uint32_t " + name + "_glyph_t;\n#else\ntypedef const "
            + info.format->elementType() + " *" + name + "_glyph_t;\n#endif\n");
    if (in.layout.proportional)
        writeMetrics(header, plan);
    if (plan.compressed)
        WriteCodedMarks(header, plan.levelCode ? 0 : plan.runs.zeros, plan.runs.ones, plan.coded);
    writeLookups(header, plan);
    const std::vector<KernPair> kerning = KerningOf(in.glyphs, in.layout);
    if (!kerning.empty())
        writeKerning(header, plan, kerning);
    header.Close();
    return true;
}

bool write(const FormWriting &in, FormWritten &out, std::string &error)
{
    std::string header, source;
    if (!writeHeader(header, in.source ? &source : nullptr, in, out.note, error)) {
        error = "cannot be written as " + std::string(in.info.format->name) + ": " + error;
        return false;
    }
    out.contents = {header};
    if (in.source)
        out.contents.push_back(source);
    return true;
}

/// A value of an array as the signed number it was written as (its two's complement is kept).
std::int64_t signedValue(std::uint64_t value)
{
    return value > std::uint64_t(INT64_MAX) ? -std::int64_t(~value) - 1 : std::int64_t(value);
}

/// The bytes of a font's store: NAME_store, or its parts NAME_store0, NAME_store1 ... in order.
bool readStoreParts(const std::string &text, const std::string &name,
    std::vector<std::string> &parts, std::string &error)
{
    if (text.find(name + "_store0") == std::string::npos) {
        parts.emplace_back();
        return ReadCStringObject(text, name + "_store", parts.back(), error);
    }
    for (int part = 0;; ++part) {
        const std::string store = name + "_store" + std::to_string(part);
        if (text.find(store + " ") == std::string::npos)
            return true;
        parts.emplace_back();
        if (!ReadCStringObject(text, store, parts.back(), error))
            return false;
    }
}

/// The glyphs of a proportional font back in their cells: each box's dots at its left and top,
/// the rest NAME_BACKGROUND (for 1-bit formats, the background asked for).
bool decodeBoxes(const std::string &text, const std::vector<CArray> &arrays,
    const std::vector<std::pair<std::string, std::uint64_t>> &defines, const std::string &name,
    int n, const PixelFormat &format, const DecodeOptions &options,
    const std::function<std::vector<std::uint64_t>(std::size_t)> &codesOf,
    const NamedGlyphSink &each, std::string &error)
{
    const CArray *offsets = FindArray(arrays, name + "_offsets");
    const CArray *widths = FindArray(arrays, name + "_widths"),
                 *heights = FindArray(arrays, name + "_heights");
    const CArray *lefts = FindArray(arrays, name + "_lefts"),
                 *tops = FindArray(arrays, name + "_tops");
    if (!offsets || !widths || !heights || !lefts || !tops) {
        error = "its proportional glyphs lack their metrics (" + name
            + "_widths, _heights, _lefts, _tops)";
        return false;
    }
    const std::size_t count = offsets->values.size();
    const std::vector<std::uint64_t> codes = codesOf(count);
    if (codes.size() != count || widths->values.size() != count || heights->values.size() != count
        || lefts->values.size() != count || tops->values.size() != count) {
        error = "its codes, metrics and boxes do not match";
        return false;
    }
    std::vector<std::string> parts;
    if (!readStoreParts(text, name, parts, error))
        return false;
    std::uint32_t background = 0;
    for (const auto &[macro, value] : defines)
        if (macro == name + "_BACKGROUND")
            background = std::uint32_t(value);
    const int elementBytes = format.elementBits / 8;
    const int indexBits = format.palette ? IndexBitsFor(options.palette.size()) : 1;
    // A compressed font: which boxes are run-length coded, and the code's run widths.
    const CArray *coded = FindArray(arrays, name + "_coded");
    std::uint64_t zeros = 0, ones = 0;
    DefinedValue(defines, name + "_RUN_ZEROS", zeros);
    DefinedValue(defines, name + "_RUN_ONES", ones);
    const bool levels = packedLevels(format) && format.bitsPerDot > 1;
    if (coded
        && ((!levels && (zeros < 1 || zeros > 8 || ones < 1 || ones > 8))
            || (format.bitsPerDot != 1 && !levels) || coded->values.size() < (count + 7) / 8)) {
        error = "its run-length code has runs of " + std::to_string(zeros) + " and "
            + std::to_string(ones) + " bits, or marks fewer glyphs than it has, or its format "
            + "is not of one bit a dot";
        return false;
    }
    std::vector<int> lit;
    const std::size_t per = format.valuesPerDot();
    std::size_t part = 0, at = 0; // where the next box starts: the part and its element
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t wide = signedValue(widths->values[i]),
                           high = signedValue(heights->values[i]);
        const std::int64_t boxLeft = signedValue(lefts->values[i]),
                           boxTop = signedValue(tops->values[i]);
        if (!BoxInCell(boxLeft, boxTop, wide, high, n)) {
            error = "its glyph " + std::to_string(i) + "'s box does not lie in a "
                + std::to_string(n) + "x" + std::to_string(n) + " cell";
            return false;
        }
        // Each now within the cell, so that nothing below can overflow.
        const int w = int(wide), h = int(high);
        const int boxWidth = h ? w : 0;
        const int left = boxWidth ? int(boxLeft) : 0, top = boxWidth ? int(boxTop) : 0;
        const int valueBits = levels ? format.bitsPerDot : indexBits;
        std::size_t elements = format.bitsPerDot < 8 || format.palette
            ? (std::size_t(boxWidth) * std::size_t(h) * std::size_t(valueBits) + 7) / 8
            : std::size_t(boxWidth) * std::size_t(h) * per;
        if (offsets->values[i] != at) {
            ++part;
            at = 0;
        }
        const bool isCoded = coded && (coded->values[i / 8] >> (i % 8) & 1);
        if (part < parts.size() && offsets->values[i] == at && isCoded
            && at <= parts[part].size()) {
            // The box from its code, which says where it ends.
            const auto *start = reinterpret_cast<const std::uint8_t *>(parts[part].data()) + at;
            const std::size_t room = parts[part].size() - at;
            bool good = false;
            if (levels) {
                PackRules rules;
                rules.bits = format.bitsPerDot;
                rules.packing = Packing::RleOfRowChanges;
                rules.width = boxWidth;
                good = UnpackValues(
                    start, room, std::size_t(boxWidth) * std::size_t(h), rules, lit, &elements);
            } else {
                LowBitsReader code(start, room);
                good = GetRunCode(
                    code, std::size_t(boxWidth) * std::size_t(h), {int(zeros), int(ones)}, lit);
                elements = (code.position() + 7) / 8;
            }
            if (!good) {
                error = "its glyph " + std::to_string(i) + "'s run-length code runs past its "
                    + "box or its store";
                return false;
            }
        }
        if (part >= parts.size() || offsets->values[i] != at
            || (at + elements) * std::size_t(elementBytes) > parts[part].size()) {
            error = "its glyph " + std::to_string(i) + "'s box does not lie where its metrics say";
            return false;
        }
        const std::string &bytes = parts[part];
        const auto element = [&](std::size_t k) {
            const std::size_t byte = (at + k) * std::size_t(elementBytes);
            std::uint64_t v = static_cast<unsigned char>(bytes[byte]);
            if (elementBytes == 2)
                v |= std::uint64_t(static_cast<unsigned char>(bytes[byte + 1])) << 8;
            return v;
        };
        DotGrid grid(n);
        if (levels) {
            // The cell as the format encodes the background, the box's levels put in.
            DotGrid plain(n);
            FillGrid(plain, ColorOfRgb(background));
            GlyphData encoded;
            EncodeOptions encode;
            encode.background = options.background;
            encode.foreground = options.foreground;
            if (!format.encode(plain, encode, encoded, error))
                return false;
            std::vector<std::uint64_t> values(encoded.values.begin(), encoded.values.end());
            const int bits = format.bitsPerDot;
            for (int k = 0; k < boxWidth * h; ++k) {
                unsigned level = 0;
                if (isCoded) {
                    level = unsigned(lit[std::size_t(k)]);
                } else {
                    const std::size_t bit = std::size_t(k) * std::size_t(bits);
                    level = unsigned(element(bit / 8)) >> (8 - bits - int(bit % 8));
                }
                level &= (1u << bits) - 1;
                const std::size_t dot = (std::size_t(top + k / boxWidth) * std::size_t(n)
                                            + std::size_t(left + k % boxWidth))
                    * std::size_t(bits);
                const int shift = 8 - bits - int(dot % 8);
                values[dot / 8] = (values[dot / 8] & ~(std::uint64_t((1u << bits) - 1) << shift))
                    | std::uint64_t(level) << shift;
            }
            if (!DecodeGlyph(format, n, values, nullptr, options, grid, error))
                return false;
        } else if (format.bitsPerDot == 1 || format.palette) {
            FillGrid(grid, ColorOfRgb(format.bitsPerDot == 1 ? options.background : background));
            for (int k = 0; k < boxWidth * h; ++k) {
                const std::size_t bit = std::size_t(k) * std::size_t(indexBits);
                const unsigned byte = isCoded ? 0 : unsigned(element(bit / 8));
                const int shift = format.palette || format.msbFirst ? 8 - indexBits - int(bit % 8)
                                                                    : int(bit % 8);
                const unsigned v = isCoded ? unsigned(lit[std::size_t(k)])
                                           : byte >> shift & ((1u << indexBits) - 1);
                std::uint32_t rgb = format.palette
                    ? (v < options.palette.size() ? options.palette[v] : 0)
                    : (v ? options.foreground : options.background);
                grid.Dots[left + k % boxWidth][top + k / boxWidth] = ColorOfRgb(rgb);
            }
        } else {
            // The cell as the format encodes the background, the box's values put in.
            DotGrid plain(n);
            FillGrid(plain, ColorOfRgb(background));
            GlyphData encoded;
            EncodeOptions encode;
            encode.swapBytes = options.swapBytes;
            if (!format.encode(plain, encode, encoded, error))
                return false;
            std::vector<std::uint64_t> values(encoded.values.begin(), encoded.values.end());
            for (int k = 0; k < boxWidth * h; ++k)
                for (std::size_t c = 0; c < per; ++c)
                    values[(std::size_t(top + k / boxWidth) * std::size_t(n)
                               + std::size_t(left + k % boxWidth))
                            * per
                        + c]
                        = element(std::size_t(k) * per + c);
            if (!DecodeGlyph(format, n, values, nullptr, options, grid, error))
                return false;
        }
        if (codes[i] > kLastCharacter) {
            error = "its glyph " + std::to_string(i) + "'s code is past U+10FFFF";
            return false;
        }
        if (!each(FileNameOfCharacter(std::uint32_t(codes[i])) + DotExtensionFor(n), grid, error))
            return false;
        at += elements;
    }
    return true;
}

/// A font's characters in its data's order: from NAME_FIRST on, or its ranges' and then its
/// single codes (all of them its codes, in a header of an earlier vexa-glyph).
std::vector<std::uint64_t> codesOfFont(
    const FormReading &in, const HeaderArrays &header, std::size_t count)
{
    std::vector<std::uint64_t> codes;
    std::uint64_t first = 0;
    if (DefinedValue(in.defines, header.name + "_FIRST", first)) {
        for (std::size_t i = 0; i < count; ++i)
            codes.push_back(first + i);
        return codes;
    }
    if (const CArray *ranges = header.find("_ranges"))
        for (std::size_t i = 0; i + 2 < ranges->values.size() && codes.size() <= count; i += 3)
            for (std::uint64_t code = ranges->values[i];
                 code <= ranges->values[i + 1] && codes.size() <= count; ++code)
                codes.push_back(code);
    if (const CArray *singles = header.find("_codes"))
        codes.insert(codes.end(), singles->values.begin(), singles->values.end());
    return codes;
}

bool read(const FormReading &in, const NamedGlyphSink &each, std::string &error)
{
    HeaderArrays header;
    if (!ReadHeaderArrays(in, header, error))
        return false;
    const std::string &name = header.name;
    const int n = in.line.gridSize;
    const PixelFormat &format = *in.line.format;
    const auto codesOf = [&](std::size_t count) { return codesOfFont(in, header, count); };
    CArray data;
    if (header.find("_data") || in.text.find(name + "_store") == std::string::npos) {
        if (!ReadGlyphArray(header, "_data", data, error))
            return false;
    } else {
        // A font's glyphs as the bytes of one string, 16-bit values little-endian; a large
        // font's in parts, NAME_store0, NAME_store1 ..., one after the other.
        std::vector<std::string> parts;
        if (!readStoreParts(in.text, name, parts, error))
            return false;
        std::string bytes;
        for (const std::string &part : parts)
            bytes += part;
        data.values = LittleEndianValues(bytes, format.elementBits);
        data.dims = {"", ""};
    }
    // A proportional font: each glyph's lit box, where its metrics say.
    if (header.find("_offsets"))
        return decodeBoxes(in.text, header.arrays, in.defines, name, n, format, header.options,
            codesOf, each, error);
    const std::size_t per = header.valuesPerGlyph(format, n);
    std::size_t count = 0;
    if (!CountWholeGlyphs(in, header, data, per, "glyphs", count, error))
        return false;
    const std::vector<std::uint64_t> codes = codesOf(count);
    if (codes.size() != count) {
        error = "its codes and its glyphs do not match";
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!PutWholeGlyph(in, header, data, per, i, FileNameOfCharacter(std::uint32_t(codes[i])),
                each, error))
            return false;
    return true;
}

} // namespace

extern const OutputForm kFontHeaderForm = {"font-header", "", true, HeaderKind::Glyphs, "",
    SetHeaderFiles, -1, true, write, read, nullptr, nullptr, nullptr, "rle"};

} // namespace vexa
