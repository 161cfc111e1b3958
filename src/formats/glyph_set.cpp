// What the headers of sets share: their values encoded together, their arrays in parts an AVR
// takes, their opening, and the lit boxes and baseline of a font's glyphs.
#include "formats/glyph_set.h"

#include "formats/glyph_pack.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <functional>

namespace vexa {

// Encodes the glyphs in order into one GlyphData each, by one of two routes. A palette format
// builds the palette over all the grids first and only then turns dots into indices, so that an
// index means the same colour in each glyph; other formats encode each glyph by itself. On false,
// set may hold glyphs already encoded and must not be used.
bool EncodeSet(const PixelFormat &format, const EncodeOptions &options,
    const std::vector<const DotGrid *> &grids, EncodedSet &set, std::string &error)
{
    std::vector<GlyphData> &data = set.data;
    std::vector<std::uint32_t> &palette = set.palette;
    int &indexBits = set.indexBits;
    data.assign(grids.size(), GlyphData());
    if (format.palette) {
        // One palette for the whole set, the glyphs taken in their order.
        if (!MakePalette(grids, palette, indexBits, error)) {
            // MakePalette leaves the reason in error; the prefix makes it clear that the whole set
            // is meant, not one glyph.
            error = "the set has " + error;
            return false;
        }
        for (std::size_t i = 0; i < grids.size(); ++i)
            IndexGlyph(*grids[i], palette, indexBits, data[i]);
        return true;
    }
    // Stops at the first glyph that fails, with the error its encoder gave.
    for (std::size_t i = 0; i < grids.size(); ++i)
        if (!format.encode(*grids[i], options, data[i], error))
            return false;
    return true;
}

namespace {

/// The most bytes one object may hold for avr-gcc, whose size_t is 16-bit.
constexpr std::size_t kMostArrayBytes = 32767;

/// NAME<suffix>[COUNT][PER] of glyphs [from, to).
void writeSetPart(HeaderWriter &header, const HeaderInfo &info, const std::string &suffix,
    const std::vector<GlyphData> &data, const std::vector<std::string> &labels, std::size_t from,
    std::size_t to)
{
    std::string body;
    for (std::size_t i = from; i < to; ++i) {
        body += "    /* " + labels[i] + " */\n    {\n";
        std::string values;
        AppendInitialisers(values,
            std::vector<std::uint32_t>(data[i].values.begin(), data[i].values.end()),
            info.format->elementBits / 4);
        // one level deeper than a glyph's own header
        for (std::size_t at = 0; at < values.size();) {
            // Each line of values must end in a newline: without one, end would be npos, and end +
            // 1 would wrap to 0 and start the loop over.
            const std::size_t end = values.find('\n', at);
            body += "    " + values.substr(at, end - at + 1);
            at = end + 1;
        }
        body += i + 1 < to ? "    },\n" : "    }\n";
    }
    // The first glyph's count of values stands for them all, because a C array of arrays needs
    // rows of one length.
    const std::size_t perGlyph = data.empty() ? 0 : data.front().values.size();
    // The "][" inside the count closes the first dimension and opens the second, so 15 glyphs of
    // 1024 values become [15][1024].
    header.Array(info.format->elementType(), suffix.c_str(),
        std::to_string(to - from) + "][" + std::to_string(perGlyph), body);
}

} // namespace

// How many whole glyphs go into one array. Glyphs are taken to be of equal size, measured on the
// first. At 2048 bytes a glyph, 20 glyphs take 40960 bytes, over the limit, so a part holds 32767
// / 2048 = 15.
std::size_t SetPartSize(const PixelFormat &format, const std::vector<GlyphData> &data)
{
    const std::size_t bytes
        = data.empty() ? 0 : data.front().values.size() * std::size_t(format.elementBits / 8);
    // The whole set fits one array. At least 1 is returned even for an empty set, so that callers
    // can divide by the result.
    if (bytes == 0 || bytes * data.size() <= kMostArrayBytes)
        return std::max<std::size_t>(data.size(), 1);
    // A single glyph larger than the limit still gets a part of its own rather than a part size of
    // 0.
    return std::max<std::size_t>(kMostArrayBytes / bytes, 1);
}

// Writes the set as one array when it fits, and then no lookup functions. Otherwise it writes
// numbered parts and two C functions, one finding an item and one reading an element of it, which
// hide from the header's user where the parts divide.
void WriteSetArray(HeaderWriter &header, const HeaderInfo &info, const char *suffix,
    const std::vector<GlyphData> &data, const std::vector<std::string> &labels, const char *item)
{
    const std::size_t perPart = SetPartSize(*info.format, data);
    if (perPart >= data.size()) {
        writeSetPart(header, info, suffix, data, labels, 0, data.size());
        return;
    }
    // Larger than one object may be on an AVR: parts of whole glyphs, NAME<suffix>0 on, and
    // NAME_ITEM(i) to find one, a far address on an AVR whose flash passes 64 KiB.
    const std::size_t parts = (data.size() + perPart - 1) / perPart;
    // The min cuts the last part short: 20 glyphs at 15 a part give [0, 15) and [15, 20).
    for (std::size_t part = 0; part < parts; ++part)
        writeSetPart(header, info, suffix + std::to_string(part), data, labels, part * perPart,
            std::min(data.size(), (part + 1) * perPart));
    const std::string &name = info.name, handle = name + "_" + item + "_t";
    const char *element = info.format->elementType();
    const int bits = info.format->elementBits;
    const std::size_t perGlyph = data.front().values.size();
    header.Macro("_PARTS", std::to_string(parts));
    header.Macro("_PER_PART", std::to_string(perPart));
    // Whether flash passes 64 KiB is known only when the header is compiled, so both handle types
    // are written and the preprocessor picks one. A far handle is a 32-bit number and not a
    // pointer, which is why the code below needs a far and a near form of each access.
    if (info.progmem)
        header.Text("\n#if defined(__AVR__) && defined(FLASHEND) && FLASHEND > 0xFFFF\n#define "
            + name + "_FAR 1\ntypedef uint32_t " + handle + ";\n#else\ntypedef const " + element
            + " *" + handle + ";\n#endif\n");
    else
        header.Text(std::string("\ntypedef const ") + element + " *" + handle + ";\n");
    const auto find = [&](bool far) {
        // The part by comparisons, not a division, which a chip without one pays dearly for.
        std::string body = "    if (i >= " + name + "_COUNT)\n        return 0;\n";
        // The comparisons run upwards, so each needs only its upper bound. The last part needs
        // none, since i has been checked against _COUNT: with 15 a part and 20 glyphs, i = 17
        // fails i < 15 and falls through to row 17 - 15 = 2 of part 1.
        for (std::size_t part = 0; part < parts; ++part) {
            const std::string array = name + suffix + std::to_string(part),
                              first = std::to_string(part * perPart);
            // A far address is counted in bytes, so the row is multiplied by the glyph's size in
            // bytes; the near form indexes the array and lets the compiler scale.
            body += (part + 1 < parts
                            ? "    if (i < " + std::to_string((part + 1) * perPart) + ")\n    "
                            : std::string())
                + "    return "
                + (far ? "pgm_get_far_address(" + array + ") + (uint32_t)(i - " + first + ") * "
                            + std::to_string(perGlyph * std::size_t(bits / 8))
                       : array + "[i - " + first + "]")
                + ";\n";
        }
        return body;
    };
    // The same difference within a glyph: far reads of 16-bit elements step 2 bytes for each k,
    // near ones take the address of glyph[k].
    const auto read = [&](bool far) {
        if (far)
            return std::string("    return ")
                + (bits == 16 ? "pgm_read_word_far(glyph + 2 * k)" : "pgm_read_byte_far(glyph + k)")
                + ";\n";
        return "    return " + header.Read(bits, "&glyph[k]") + ";\n";
    };
    // Wraps a body generator so that the far and near forms sit under one #if on the _FAR macro;
    // without progmem there is no far form and the near one stands alone.
    const auto both = [&](const std::function<std::string(bool)> &body) {
        return info.progmem
            ? "#if defined(" + name + "_FAR)\n" + body(true) + "#else\n" + body(false) + "#endif\n"
            : body(false);
    };
    header.Function(std::string("The ") + item + " of index i, from the part of " + name + suffix
            + "0, " + name + suffix + "1 ... that holds it; 0 past the last.",
        handle + " " + name + "_" + item + "(uint32_t i)", both(find));
    header.Inline("Element k of what " + name + "_" + item + " found, read from wherever it lives.",
        std::string(element) + " " + name + "_" + item + "_element(" + handle
            + " glyph, uint32_t k)",
        both(read));
}

// Defines the address type and the byte read that the coded functions share. Because only these
// two differ between far flash, near flash and plain memory, the walking code is written once on
// top of them.
void WriteCodedAddress(HeaderWriter &header, const HeaderInfo &info)
{
    const std::string &name = info.name;
    if (info.progmem)
        header.Text("\n#if defined(__AVR__) && defined(FLASHEND) && FLASHEND > 0xFFFF\n#define "
            + name + "_FAR 1\ntypedef uint32_t " + name + "_address_t;\n#define " + name
            + "_READ_BYTE(at) pgm_read_byte_far(at)\n#else\ntypedef const uint8_t *" + name
            + "_address_t;\n#define " + name + "_READ_BYTE(at) VEXA_READ_8(at)\n#endif\n");
    else
        header.Text("\ntypedef const uint8_t *" + name + "_address_t;\n#define " + name
            + "_READ_BYTE(at) (*(at))\n");
}

// Writes the handle a reader keeps while it walks an item. All the decoding state is in it, so
// several items can be read at once, and copying the handle saves a position. The address type
// goes first because the struct uses it.
void WriteCodedHandleType(
    HeaderWriter &header, const HeaderInfo &info, const std::string &handle, const char *what)
{
    const std::string &name = info.name;
    WriteCodedAddress(header, info);
    header.Text(std::string("\n/* A ") + what
        + " being read: where its next byte is and, for a run-length coded one, where its code "
          "stands. */\ntypedef struct {\n    "
        + name
        + "_address_t at;\n    uint8_t coded, cur, avail, zeros, ones, pair_zeros, pair_ones, "
          "started;\n    uint16_t left;\n} "
        + handle + ";\n");
}

// Writes the marks that tell coded items from plain ones: item 10 is bit 2 of byte 1. The lookup
// in WriteCodedSetArray reads them with i >> 3 and i & 7, so the two must change together.
void WriteCodedMarks(HeaderWriter &header, int zeros, int ones, const std::vector<bool> &coded)
{
    // Which items are run-length coded, a bit each from the least significant; the code's run
    // widths.
    if (zeros > 0) {
        // _next takes these macros as the bit counts of a pair's two runs, so they must be the
        // widths the items were coded with.
        header.Macro("_RUN_ZEROS", std::to_string(zeros));
        header.Macro("_RUN_ONES", std::to_string(ones));
    }
    std::vector<std::uint32_t> marks((coded.size() + 7) / 8, 0);
    for (std::size_t k = 0; k < coded.size(); ++k)
        if (coded[k])
            marks[k / 8] |= 1u << (k % 8);
    // An empty set still gets one byte, as C has no arrays of length 0.
    if (marks.empty())
        marks.push_back(0);
    std::string body;
    AppendInitialisers(body, marks, 2);
    header.Array("uint8_t", "_coded", std::to_string(marks.size()), body);
}

// Writes the three reading functions, each resting on the one before: _bits takes bits from the
// stream, _next turns runs into a byte, _element repeats _next. They use the address macros, the
// handle type and the run width macros, which must therefore come earlier in the header.
void WriteCodedWalk(
    HeaderWriter &header, const HeaderInfo &info, const std::string &handle, bool msbFirst)
{
    const std::string &name = info.name;
    // The bits come from the least significant of each byte; cur holds those of the byte at
    // that are not yet taken, shifted down, so that a count known when compiled is taken with
    // shifts by constants.
    header.Inline("The next count bits (1 to 8) of a coded item.",
        "uint8_t " + name + "_bits(" + handle + " *glyph, uint8_t count)",
        "    uint8_t value = glyph->cur;\n    if (count <= glyph->avail) {\n"
        "        glyph->cur = (uint8_t)(value >> count);\n"
        "        glyph->avail = (uint8_t)(glyph->avail - count);\n    } else {\n"
        "        const uint8_t next = (uint8_t)"
            + name
            + "_READ_BYTE(++glyph->at);\n"
              "        value = (uint8_t)(value | next << glyph->avail);\n"
              "        glyph->cur = (uint8_t)(next >> (count - glyph->avail));\n"
              "        glyph->avail = (uint8_t)(8 - (count - glyph->avail));\n    }\n"
              "    return (uint8_t)(value & ((1u << count) - 1));\n",
        true);
    // The order of dots in the bytes given back, which is separate from the order of the code's
    // own bits: those come from the least significant bit in either case.
    const bool msb = msbFirst;
    // A pair is read only when both runs are used up. The repeat bit comes before each pair but
    // the first, hence started. What is left of a run stays in the handle, since runs cross byte
    // ends, and left stops the walk at the item's last bit. With 3 zeros then 5 ones, the first
    // byte is 0x1F most significant bit first and 0xF8 otherwise.
    header.Inline("The next byte of what the handle reads, as it is kept uncompressed, the handle "
                  "moved on: a driver walks a glyph with it. A coded one's runs are turned into "
                  "its dots' bits a run at a time.",
        "uint8_t " + name + "_next(" + handle + " *glyph)",
        "    uint8_t byte = 0, filled = 0, zeros, ones;\n    uint16_t left;\n"
        "    if (!glyph->coded) {\n        const uint8_t value = (uint8_t)"
            + name
            + "_READ_BYTE(glyph->at);\n        ++glyph->at;\n        return value;\n    }\n"
              "    zeros = glyph->zeros;\n    ones = glyph->ones;\n    left = glyph->left;\n"
              "    while (filled < 8 && left) {\n        uint8_t take;\n"
              "        if (!zeros && !ones) {\n"
              "            if (glyph->started && "
            + name
            + "_bits(glyph, 1)) {\n"
              "                zeros = glyph->pair_zeros;\n"
              "                ones = glyph->pair_ones;\n            } else {\n"
              "                zeros = glyph->pair_zeros = "
            + name + "_bits(glyph, " + name
            + "_RUN_ZEROS);\n"
              "                ones = glyph->pair_ones = "
            + name + "_bits(glyph, " + name
            + "_RUN_ONES);\n"
              "                glyph->started = 1;\n            }\n            continue;\n        "
              "}\n"
              "        take = (uint8_t)(8 - filled);\n"
              "        if (take > left)\n            take = (uint8_t)left;\n"
              "        if (zeros) {\n"
              "            if (take > zeros)\n                take = zeros;\n"
              "            zeros = (uint8_t)(zeros - take);\n"
            + (msb ? "            byte = (uint8_t)(byte << take);\n" : "")
            + "        } else {\n"
              "            if (take > ones)\n                take = ones;\n"
              "            ones = (uint8_t)(ones - take);\n"
            + (msb ? "            byte = (uint8_t)(byte << take | ((1u << take) - 1));\n"
                   : "            byte = (uint8_t)(byte | ((1u << take) - 1) << filled);\n")
            + "        }\n        filled = (uint8_t)(filled + take);\n"
              "        left = (uint16_t)(left - take);\n    }\n"
              "    glyph->zeros = zeros;\n    glyph->ones = ones;\n    glyph->left = left;\n"
            + (msb ? "    return (uint8_t)(byte << (8 - filled));\n" : "    return byte;\n"));
    // The handle is passed by value, so the caller's own position does not move. Reading a whole
    // coded item this way starts over for each k, so its cost grows with the square of the length.
    header.Inline("Element k: read where it lies for an item as it is, and walked from the "
                  "item's start (k + 1 steps) for a coded one; walk an item with "
            + name + "_next.",
        "uint8_t " + name + "_element(" + handle + " glyph, uint32_t k)",
        "    uint8_t value;\n    if (!glyph.coded)\n        return (uint8_t)" + name
            + "_READ_BYTE(glyph.at + k);\n    do {\n        value = " + name
            + "_next(&glyph);\n    } while (k--);\n    return value;\n");
}

// Stores the items end to end in one byte store with an offset and a mark for each, coding an item
// only where that makes it smaller, or every item when always is set. It fails before anything is
// written to the header, so on false the header is as it was.
bool WriteCodedSetArray(HeaderWriter &header, const HeaderInfo &info,
    const std::vector<GlyphData> &data, const std::vector<std::string> &labels, const char *item,
    bool always, std::string &note, std::string &error)
{
    const std::string &name = info.name, handle = name + "_" + item + "_t";
    const bool msb = info.format->msbFirst;
    // Each cell's bits in the order its bytes hold them, so that NAME_next gives the bytes back.
    std::vector<std::string> raw;
    std::vector<std::vector<int>> bits;
    std::vector<const std::vector<int> *> boxes;
    std::vector<std::size_t> sizes;
    for (const GlyphData &cell : data) {
        raw.push_back(RawBytes(cell));
        std::vector<int> b;
        // Undoes the byte packing into one int a bit: 0x80 gives a leading 1 when msb is set and a
        // trailing 1 when it is not.
        for (std::size_t k = 0; k < raw.back().size() * 8; ++k)
            b.push_back(
                static_cast<unsigned char>(raw.back()[k / 8]) >> (msb ? 7 - k % 8 : k % 8) & 1);
        bits.push_back(std::move(b));
        sizes.push_back(raw.back().size());
    }
    // Pointers are taken only once bits is complete, because a push_back that grows it moves its
    // elements and would leave earlier pointers dangling.
    for (const std::vector<int> &b : bits)
        boxes.push_back(&b);
    RunWidths runs;
    std::size_t total = 0;
    // With sizes as fallbacks, an item counts as the smaller of its code and its plain bytes, the
    // same choice the loop below makes, so the widths suit the items that will really be coded.
    // With always there are no fallbacks. SIZE_MAX means that no width pair is passed over for a
    // large item.
    SmallestRunWidths(boxes, std::vector<std::size_t>(boxes.size(), 0), SIZE_MAX, runs, total,
        always ? std::vector<std::size_t>() : sizes);
    std::vector<bool> coded;
    std::vector<std::uint32_t> offsets;
    std::vector<std::string> lines, lineLabels;
    std::size_t before = 0, after = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        LowBitsFirst code;
        PutRunCode(code, bits[i], runs);
        // On a tie the plain bytes win, as they can be read at any position without a walk.
        const bool use = always || code.bytes().size() < raw[i].size();
        const std::string bytes
            = use ? std::string(code.bytes().begin(), code.bytes().end()) : raw[i];
        coded.push_back(use);
        offsets.push_back(std::uint32_t(after));
        // Lines of 32 bytes, only the first of an item carrying its label; the blank labels keep
        // lineLabels in step with lines.
        for (std::size_t at = 0; at < bytes.size(); at += 32) {
            lines.push_back(bytes.substr(at, 32));
            lineLabels.push_back(at == 0 && i < labels.size() ? labels[i] : std::string());
        }
        before += raw[i].size();
        after += bytes.size();
    }
    // The limit also keeps each offset within the uint16_t it is written as.
    if (after > 32766) {
        error = "its " + std::string(item) + "s take " + std::to_string(after)
            + " bytes with --compress, more than one object may on an AVR; give --compress none";
        return false;
    }
    std::size_t count = 0;
    for (bool c : coded)
        count += c;
    // The percentage is rounded to the nearest: 1310 of 2048 bytes gives (131000 + 1024) / 2048 =
    // 64, where plain division would give 63. A set of no bytes counts as 100.
    note = std::to_string(count) + " of " + std::to_string(data.size()) + " " + item
        + "s run-length coded, with runs of " + std::to_string(runs.zeros) + " and "
        + std::to_string(runs.ones) + " bits: " + std::to_string(after) + " bytes, "
        + std::to_string(before ? (after * 100 + before / 2) / before : 100) + "% of the "
        + std::to_string(before) + " they take as they are";
    header.Store("uint8_t", 8, 1, std::max<std::size_t>(after, 1), lines, lineLabels, "0");
    std::string body;
    AppendInitialisers(body, offsets, 4);
    header.Array("uint16_t", "_offsets", std::to_string(offsets.size()), body);
    WriteCodedMarks(header, runs.zeros, runs.ones, coded);
    // Must come before the lookup function, which returns this handle and tests the _FAR macro
    // defined along with it.
    WriteCodedHandleType(header, info, handle, item);
    // The body that opens a handle. An index past the last reads neither table and gives a handle
    // with nothing left to walk.
    const auto find = [&](bool far) {
        // Offsets are 16-bit, so a far read steps 2 bytes an item.
        const std::string offset = !info.progmem ? name + "_offsets[i]"
            : far ? "pgm_read_word_far(pgm_get_far_address(" + name + "_offsets) + 2 * i)"
                  : header.Read(16, "&" + name + "_offsets[i]");
        const std::string mark = !info.progmem ? name + "_coded[i >> 3]"
            : far ? "pgm_read_byte_far(pgm_get_far_address(" + name + "_coded) + (i >> 3))"
                  : header.Read(8, "&" + name + "_coded[i >> 3]");
        // For a coded item, cur starts with the first byte and avail with 8 while at still points
        // at that byte; _bits relies on this, as it moves at forward before it reads. The item's
        // length in bits comes from the grid's size and the bits a dot takes, not from the store.
        return "    " + handle + " found;\n    const int inside = i < " + name
            + "_COUNT;\n    found.at = inside ? "
            + (far ? "pgm_get_far_address(" + name + "_store0) + " + offset
                   : name + "_store0.data[0] + " + offset)
            + " : 0;\n    found.coded = inside ? (uint8_t)(" + mark
            + " >> (i & 7) & 1) : 0;\n    found.cur = found.coded ? (uint8_t)" + name
            + "_READ_BYTE(found.at) : 0;\n    found.avail = 8;\n    found.zeros = 0;\n"
              "    found.ones = 0;\n    found.pair_zeros = 0;\n    found.pair_ones = 0;\n"
              "    found.started = 0;\n    found.left = inside ? (uint16_t)("
            + name + "_WIDTH * " + name + "_HEIGHT * " + std::to_string(info.format->bitsPerDot)
            + ") : 0;\n    return found;\n";
    };
    header.Function(std::string("The ") + item + " of index i, its at 0 past the last.",
        handle + " " + name + "_" + item + "(uint32_t i)",
        info.progmem
            ? "#if defined(" + name + "_FAR)\n" + find(true) + "#else\n" + find(false) + "#endif\n"
            : find(false));
    WriteCodedWalk(header, info, handle, msb);
    return true;
}

// Goes before the arrays: the functions written later refer to _WIDTH, _HEIGHT and _COUNT by name.
void OpenSetHeader(HeaderWriter &header, const HeaderInfo &info, HeaderLine::Kind kind,
    std::size_t count, const EncodedSet &encoded)
{
    const std::string n = std::to_string(info.gridSize);
    header.Open(HeaderLineOf(info, kind, count).Text());
    header.Macro("_WIDTH", n);
    header.Macro("_HEIGHT", n);
    header.Macro("_COUNT", std::to_string(count));
    if (info.format->palette)
        header.Palette(encoded.palette, encoded.indexBits);
}

// Finds the smallest box around the dots that differ from the background. Dots is indexed by
// column, then row. Lit columns 5 to 12 give left 5 and width 8, and with a spacing of 1 an
// advance of 9.
GlyphMetrics MeasureGlyph(
    const DotGrid &grid, std::uint32_t background, int spacing, int spaceWidth)
{
    const int n = grid.GridSize;
    // Starts inside out, so that the first lit dot sets all four edges and right stays -1 when
    // there is none.
    int left = n, right = -1, top = n, bottom = -1;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            if (rgbValue(grid.Dots[c][r]) != background) {
                left = std::min(left, c);
                right = std::max(right, c);
                top = std::min(top, r);
                bottom = std::max(bottom, r);
            }
    GlyphMetrics m;
    if (right < 0) {
        // A glyph with no dot lit, such as a space, still has to move the pen: by default a
        // quarter of the cell, 8 columns of 32.
        m.width = spaceWidth > 0 ? spaceWidth : n / 4;
    } else {
        m.left = left;
        m.width = right - left + 1;
        m.top = top;
        m.height = bottom - top + 1;
    }
    m.advance = m.width + spacing;
    return m;
}

// Each glyph with lit dots votes for the row just under its lowest one, and the row with most
// votes wins, so a few descenders do not pull the baseline down. Five glyphs ending in row 24 and
// two in row 29 give 25.
int SetBaseline(const std::vector<const DotGrid *> &grids, std::uint32_t background)
{
    // One entry more than the rows, because a glyph lit down to the last row votes for row n.
    std::vector<int> votes(kMaxGridSize + 1, 0);
    int n = kMaxGridSize;
    for (const DotGrid *grid : grids) {
        n = grid->GridSize;
        const GlyphMetrics m = MeasureGlyph(*grid, background, 0, 1);
        if (m.height > 0)
            ++votes[std::size_t(m.top + m.height)];
    }
    // A tie goes to the upper row, as max_element returns the first of equals. The search ends at
    // the size of the last grid, so the grids are expected to share one size.
    const auto most = std::max_element(votes.begin(), votes.begin() + n + 1);
    return *most > 0 ? int(most - votes.begin()) : n;
}

// Says where the box sits from the pen and how far the pen moves. Metrics take precedence over
// proportional spacing, and that over the fixed cell. For a box at column 6, 10 wide, with spacing
// 2, origin 4 and a 32-dot cell, fromPen and advance are 2 and 12 by the metrics (if the glyph has
// no pen or advance of its own), 0 and 12 proportional, 6 and 32 in the cell.
GlyphPlace PlaceGlyph(const CodedGlyph &glyph, const FontSpacing &layout)
{
    const int n = glyph.grid->GridSize;
    GlyphPlace place;
    place.box = MeasureGlyph(*glyph.grid, layout.background, layout.spacing, layout.spaceWidth);
    if (layout.metrics) {
        // A negative pen or advance means that the glyph has none of its own. fromPen may come out
        // negative, where the box starts left of the pen.
        const int pen = glyph.pen >= 0 ? glyph.pen : layout.metrics->origin;
        place.fromPen = place.box.height ? place.box.left - pen : 0;
        place.advance = glyph.advance >= 0 ? glyph.advance : place.box.advance;
    } else if (layout.proportional) {
        place.fromPen = 0;
        place.advance = place.box.advance;
    } else {
        place.fromPen = place.box.height ? place.box.left : 0;
        place.advance = n;
    }
    return place;
}

// Auto measures the glyphs even when the layout has metrics; otherwise the pairs come from the
// metrics' table, and there are none without one.
std::vector<KernPair> KerningOf(const std::vector<CodedGlyph> &glyphs, const FontSpacing &layout)
{
    std::vector<KernPair> pairs;
    if (layout.kerning == FontSpacing::Kerning::Auto)
        return AutoKerning(glyphs, layout);
    if (!layout.metrics || layout.kerning == FontSpacing::Kerning::None)
        return pairs;
    std::vector<std::uint32_t> codes;
    for (const CodedGlyph &g : glyphs)
        codes.push_back(g.code);
    std::sort(codes.begin(), codes.end());
    const auto has
        = [&](std::uint32_t code) { return std::binary_search(codes.begin(), codes.end(), code); };
    for (const auto &[names, value] : layout.metrics->kerning) {
        // Passes over names that stand for no character, characters the set does not hold, and
        // values of 0, which would move nothing.
        const auto left = CharacterOfName(names.first), right = CharacterOfName(names.second);
        if (left && right && has(*left) && has(*right) && value != 0)
            pairs.push_back({*left, *right, value});
    }
    // The table goes by names, whose order need not be that of the codes.
    std::sort(pairs.begin(), pairs.end(), [](const KernPair &a, const KernPair &b) {
        return a.left != b.left ? a.left < b.left : a.right < b.right;
    });
    return pairs;
}

namespace {

/// A glyph's lit dots row by row, from its pen: the leftmost and rightmost column of each row
/// (right < left where the row has none), and its advance.
struct Edges {
    std::vector<int> left, right;
    int advance = 0;
    bool lit = false;
};

Edges edgesOf(const CodedGlyph &glyph, const FontSpacing &layout)
{
    const int n = glyph.grid->GridSize;
    const GlyphPlace place = PlaceGlyph(glyph, layout);
    // Gets the pen's column in the cell back from the placement, so one formula serves all three
    // layouts: 0 for the cell, the box's left for proportional, the metrics' pen otherwise.
    const int pen = place.box.left - place.fromPen;
    Edges e;
    // Left 1 and right 0 mark a row as empty until a dot is found.
    e.left.assign(std::size_t(n), 1);
    e.right.assign(std::size_t(n), 0);
    e.advance = place.advance;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (rgbValue(glyph.grid->Dots[c][r]) != layout.background) {
                // The first dot of a row replaces both marks; otherwise the starting 1 and 0 would
                // take part in the min and max as if they were columns.
                if (e.right[std::size_t(r)] < e.left[std::size_t(r)])
                    e.left[std::size_t(r)] = e.right[std::size_t(r)] = c - pen;
                e.left[std::size_t(r)] = std::min(e.left[std::size_t(r)], c - pen);
                e.right[std::size_t(r)] = std::max(e.right[std::size_t(r)], c - pen);
                e.lit = true;
            }
    return e;
}

/// The fewest clear columns between a and b set side by side, over the rows both have dots on
/// (and those just above and below); -1000 when they share none.
int gapBetween(const Edges &a, const Edges &b)
{
    int gap = 1000;
    const int n = int(a.left.size());
    for (int r = 0; r < n; ++r) {
        if (a.right[std::size_t(r)] < a.left[std::size_t(r)])
            continue;
        // The rows above and below count too, so that glyphs meeting at a corner are seen as
        // touching. With an advance of 10, a's last dot in column 7 and b's first in column 1, the
        // gap is 10 + 1 - 7 - 1 = 3. It is negative where they overlap.
        for (int s = std::max(0, r - 1); s <= std::min(n - 1, r + 1); ++s)
            if (b.right[std::size_t(s)] >= b.left[std::size_t(s)])
                gap = std::min(
                    gap, a.advance + b.left[std::size_t(s)] - a.right[std::size_t(r)] - 1);
    }
    return gap == 1000 ? -1000 : gap;
}

} // namespace

// Compares every ordered pair of lit glyphs, each with itself too, and evens out the gaps that
// stand apart from the usual one. The work grows with the square of the number of glyphs.
std::vector<KernPair> AutoKerning(const std::vector<CodedGlyph> &glyphs, const FontSpacing &layout)
{
    std::vector<Edges> edges;
    for (const CodedGlyph &g : glyphs)
        edges.push_back(edgesOf(g, layout));
    std::vector<int> gaps;
    std::vector<std::array<int, 3>> found; // left, right, gap
    for (std::size_t a = 0; a < glyphs.size(); ++a)
        for (std::size_t b = 0; b < glyphs.size(); ++b) {
            if (!edges[a].lit || !edges[b].lit)
                continue;
            const int gap = gapBetween(edges[a], edges[b]);
            if (gap == -1000)
                continue;
            gaps.push_back(gap);
            found.push_back({int(a), int(b), gap});
        }
    std::vector<KernPair> pairs;
    if (gaps.empty())
        return pairs;
    // The median is taken as the usual gap, so a few extreme pairs hardly shift it. nth_element
    // reorders gaps, which is why found keeps each gap with its pair.
    std::nth_element(gaps.begin(), gaps.begin() + long(gaps.size() / 2), gaps.end());
    const int usual = gaps[gaps.size() / 2];
    for (const auto &[a, b, gap] : found) {
        // A difference of a single column is left alone, which keeps the list of pairs short.
        if (std::abs(gap - usual) < 2)
            continue;
        // The value brings the gap to the usual one, but to no less than 1 clear column. With a
        // usual gap of 3, a gap of 7 gives -4 and a gap of 1 gives 2; with a usual gap of 0, a gap
        // of -3 gives 4.
        const int value = std::max(usual, 1) - gap;
        // Can be 0 only where the usual gap is under 1: with a usual gap of -1, a gap of 1 already
        // meets the least of 1.
        if (value != 0)
            pairs.push_back({glyphs[std::size_t(a)].code, glyphs[std::size_t(b)].code, value});
    }
    std::sort(pairs.begin(), pairs.end(), [](const KernPair &x, const KernPair &y) {
        return x.left != y.left ? x.left < y.left : x.right < y.right;
    });
    return pairs;
}

std::string KerningLeftOut(
    const std::vector<CodedGlyph> &glyphs, const FontSpacing &layout, const char *form)
{
    // Works out the whole kerning just to count it, so with Auto this costs a full comparison of
    // the pairs.
    const std::size_t pairs = KerningOf(glyphs, layout).size();
    if (pairs == 0)
        return {};
    return std::to_string(pairs) + (pairs == 1 ? " kerned pair is" : " kerned pairs are")
        + " left out: " + form
        + " has no kerning (the LVGL font and the font header carry it; --kerning none says "
          "nothing)";
}

// The layout's own baseline comes first, 0 counting as given, then the metrics', and only then the
// vote over the glyphs.
int BaselineOf(const std::vector<CodedGlyph> &glyphs, const FontSpacing &layout)
{
    if (layout.baseline >= 0)
        return layout.baseline;
    if (layout.metrics)
        return layout.metrics->baseline;
    std::vector<const DotGrid *> grids;
    for (const CodedGlyph &g : glyphs)
        grids.push_back(g.grid);
    return SetBaseline(grids, layout.background);
}

// Without metrics the lines divide the cell at the baseline, so ascent and descent add up to the
// line height: 25 and 7 for a baseline of 25 in 32 rows. With metrics the gridSize and baseline
// passed in play no part.
FontLines LinesOf(int gridSize, int baseline, const FontSpacing &layout)
{
    FontLines lines;
    if (layout.metrics) {
        lines.ascent = layout.metrics->ascent;
        lines.descent = layout.metrics->descent;
        lines.lineHeight = layout.metrics->lineHeight;
        lines.origin = layout.metrics->origin;
    } else {
        lines.ascent = baseline;
        lines.descent = gridSize - baseline;
        lines.lineHeight = gridSize;
    }
    return lines;
}

} // namespace vexa
