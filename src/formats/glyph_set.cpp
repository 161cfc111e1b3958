// A set's headers: its values encoded together, in parts an AVR takes; icon sets, frames and
// Vexa's font header with its index of characters and its proportional boxes.
#include "formats/glyph_set.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>

namespace vexa {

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
            error = "the set has " + error;
            return false;
        }
        for (std::size_t i = 0; i < grids.size(); ++i)
            IndexGlyph(*grids[i], palette, indexBits, data[i]);
        return true;
    }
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
            const std::size_t end = values.find('\n', at);
            body += "    " + values.substr(at, end - at + 1);
            at = end + 1;
        }
        body += i + 1 < to ? "    },\n" : "    }\n";
    }
    const std::size_t perGlyph = data.empty() ? 0 : data.front().values.size();
    header.Array(info.format->elementType(), suffix.c_str(),
        std::to_string(to - from) + "][" + std::to_string(perGlyph), body);
}

} // namespace

std::size_t SetPartSize(const PixelFormat &format, const std::vector<GlyphData> &data)
{
    const std::size_t bytes
        = data.empty() ? 0 : data.front().values.size() * std::size_t(format.elementBits / 8);
    if (bytes == 0 || bytes * data.size() <= kMostArrayBytes)
        return std::max<std::size_t>(data.size(), 1);
    return std::max<std::size_t>(kMostArrayBytes / bytes, 1);
}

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
    for (std::size_t part = 0; part < parts; ++part)
        writeSetPart(header, info, suffix + std::to_string(part), data, labels, part * perPart,
            std::min(data.size(), (part + 1) * perPart));
    const std::string &name = info.name, handle = name + "_" + item + "_t";
    const char *element = info.format->elementType();
    const int bits = info.format->elementBits;
    const std::size_t perGlyph = data.front().values.size();
    header.Macro("_PARTS", std::to_string(parts));
    header.Macro("_PER_PART", std::to_string(perPart));
    if (info.progmem)
        header.Text("\n#if defined(__AVR__) && defined(FLASHEND) && FLASHEND > 0xFFFF\n#define "
            + name + "_FAR 1\ntypedef uint32_t " + handle + ";\n#else\ntypedef const " + element
            + " *" + handle + ";\n#endif\n");
    else
        header.Text(std::string("\ntypedef const ") + element + " *" + handle + ";\n");
    const auto find = [&](bool far) {
        std::string body = "    if (i >= " + name + "_COUNT)\n        return 0;\n    switch (i / "
            + std::to_string(perPart) + ") {\n";
        for (std::size_t part = 0; part < parts; ++part) {
            const std::string array = name + suffix + std::to_string(part),
                              first = std::to_string(part * perPart);
            body += "    case " + std::to_string(part) + ":\n        return "
                + (far ? "pgm_get_far_address(" + array + ") + (uint32_t)(i - " + first + ") * "
                            + std::to_string(perGlyph * std::size_t(bits / 8))
                       : array + "[i - " + first + "]")
                + ";\n";
        }
        return body + "    }\n    return 0;\n";
    };
    const auto read = [&](bool far) {
        if (far)
            return std::string("    return ")
                + (bits == 16 ? "pgm_read_word_far(glyph + 2 * k)" : "pgm_read_byte_far(glyph + k)")
                + ";\n";
        return "    return " + header.Read(bits, "&glyph[k]") + ";\n";
    };
    const auto both = [&](const std::function<std::string(bool)> &body) {
        return info.progmem
            ? "#if defined(" + name + "_FAR)\n" + body(true) + "#else\n" + body(false) + "#endif\n"
            : body(false);
    };
    header.Function(std::string("The ") + item + " of index i, from the part of " + name + suffix
            + "0, " + name + suffix + "1 ... that holds it; 0 past the last.",
        handle + " " + name + "_" + item + "(uint32_t i)", both(find));
    header.Function(
        "Element k of what " + name + "_" + item + " found, read from wherever it lives.",
        std::string(element) + " " + name + "_" + item + "_element(" + handle
            + " glyph, uint32_t k)",
        both(read));
}

namespace {

/// The opening shared by the headers of several glyphs: the comment, the guard, the size and the
/// count, and the palette of a palette format.
void openSet(HeaderWriter &header, const HeaderInfo &info, HeaderLine::Kind kind, std::size_t count,
    const EncodedSet &encoded)
{
    const std::string n = std::to_string(info.gridSize);
    header.Open(HeaderLineOf(info, kind, count).Text());
    header.Macro("_WIDTH", n);
    header.Macro("_HEIGHT", n);
    header.Macro("_COUNT", std::to_string(count));
    if (info.format->palette)
        header.Palette(encoded.palette, encoded.indexBits);
}

std::string upper(std::string text)
{
    for (char &ch : text)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

/// A C string literal of the text, every byte but plain ASCII escaped.
std::string literal(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += char(ch);
        } else if (ch >= 0x20 && ch < 0x7F && ch != '?') {
            out += char(ch);
        } else {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", unsigned(ch));
            out += octal;
        }
    }
    return out + "\"";
}

} // namespace

bool WriteIconsHeader(std::string &out, std::string *source, const HeaderInfo &info,
    const EncodeOptions &options, const std::vector<std::string> &names,
    const std::vector<const DotGrid *> &grids, std::string &error)
{
    EncodedSet encoded;
    if (!EncodeSet(*info.format, options, grids, encoded, error))
        return false;
    const std::vector<GlyphData> &data = encoded.data;
    // The enum's names: PREFIX_NAME, every name made an identifier in capitals.
    const std::string prefix = upper(info.name);
    std::vector<std::string> ids;
    // Macros of the header itself and of Vexa's, and what C reserves, are made distinct as
    // reserved names are (an icon named "width" in a set named ICONS).
    const std::vector<std::string> macros = {info.name + "_WIDTH", info.name + "_HEIGHT",
        info.name + "_COUNT", info.name + "_BITS", info.name + "_COLOURS"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string id = prefix + "_" + upper(CIdentifier(names[i]));
        while (std::find(macros.begin(), macros.end(), id) != macros.end() || IsReservedName(id)
            || IsCKeyword(id))
            id += '_';
        for (std::size_t j = 0; j < ids.size(); ++j)
            if (ids[j] == id) {
                error = "\"" + names[j] + "\" and \"" + names[i] + "\" both give the name " + id;
                return false;
            }
        ids.push_back(id);
    }
    HeaderWriter header(out, info, HeaderKind::Icons, source);
    openSet(header, info, HeaderLine::Kind::Icons, names.size(), encoded);
    std::string enumeration = "\nenum " + info.name + "_id {\n";
    for (std::size_t i = 0; i < ids.size(); ++i)
        enumeration += "    " + ids[i] + (i + 1 < ids.size() ? ",\n" : "\n");
    header.Text(enumeration + "};\n");
    std::string strings;
    for (std::size_t i = 0; i < names.size(); ++i)
        strings += "    " + literal(names[i]) + (i + 1 < names.size() ? ",\n" : "\n");
    header.Array("char *const", "_names", std::to_string(names.size()), strings, false);
    std::vector<std::string> labels;
    for (const std::string &name : names)
        labels.push_back(CommentSafe(name));
    WriteSetArray(header, info, "_data", data, labels, "item");
    const char *element = info.format->elementType();
    const std::string &name = info.name;
    const bool parted = SetPartSize(*info.format, data) < data.size();
    header.Function(std::string("The icon of a name, or ") + (parted ? "0" : "a null pointer")
            + " when the set has none.",
        (parted ? name + "_item_t " : std::string("const ") + element + " *") + name
            + "_icon(const char *name)",
        "    uint32_t i, k;\n"
        "    for (i = 0; i < "
            + name
            + "_COUNT; ++i) {\n"
              "        for (k = 0; name[k] && name[k] == "
            + name
            + "_names[i][k]; ++k) {\n"
              "        }\n"
              "        if (name[k] == "
            + name
            + "_names[i][k])\n"
              "            return "
            + name + (parted ? "_item(i);\n" : "_data[i];\n")
            + "    }\n"
              "    return 0;\n");
    if (info.progmem && !parted)
        header.Function("Element k of an icon, read from wherever it lives.",
            std::string(element) + " " + name + "_element(const " + element + " *icon, uint32_t k)",
            std::string("    return ") + header.Read(info.format->elementBits, "&icon[k]") + ";\n");
    header.Close();
    return true;
}

bool WriteFramesHeader(std::string &out, std::string *source, const HeaderInfo &info,
    const EncodeOptions &options, const std::vector<unsigned> &delays,
    const std::vector<const DotGrid *> &grids, std::string &error)
{
    EncodedSet encoded;
    if (!EncodeSet(*info.format, options, grids, encoded, error))
        return false;
    const std::vector<GlyphData> &data = encoded.data;
    HeaderWriter header(out, info, HeaderKind::Frames, source);
    openSet(header, info, HeaderLine::Kind::Frames, grids.size(), encoded);
    std::string body;
    AppendInitialisers(body, std::vector<std::uint32_t>(delays.begin(), delays.end()), 4);
    header.Array("uint16_t", "_delays", std::to_string(delays.size()), body);
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < grids.size(); ++i)
        labels.push_back("frame " + std::to_string(i) + ", " + std::to_string(delays[i]) + " ms");
    WriteSetArray(header, info, "_frames", data, labels, "frame");
    header.Close();
    return true;
}

GlyphMetrics MeasureGlyph(
    const DotGrid &grid, std::uint32_t background, int spacing, int spaceWidth)
{
    const int n = grid.GridSize;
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

int SetBaseline(const std::vector<const DotGrid *> &grids, std::uint32_t background)
{
    std::vector<int> votes(kMaxGridSize + 1, 0);
    int n = kMaxGridSize;
    for (const DotGrid *grid : grids) {
        n = grid->GridSize;
        const GlyphMetrics m = MeasureGlyph(*grid, background, 0, 1);
        if (m.height > 0)
            ++votes[std::size_t(m.top + m.height)];
    }
    const auto most = std::max_element(votes.begin(), votes.begin() + n + 1);
    return *most > 0 ? int(most - votes.begin()) : n;
}

/// The most bytes of one object that every compiler takes: avr-gcc's limit.
constexpr std::size_t kMostObjectBytes = 32766; // and the literal's zero

FontIndex IndexOfCodes(const std::vector<CodedGlyph> &glyphs)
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

namespace {

std::string CodeText(std::uint32_t code, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, unsigned(code));
    return text;
}

} // namespace

namespace {

/// A glyph's lit box in the format, row after row from its top left dot: the bits of a 1-bit
/// format (or a palette's indices) one after the other, the last byte filled up with 0; the
/// values of any other format as its encoding holds them.
std::string BoxBytes(const PixelFormat &format, const DotGrid &grid, const GlyphData &cell,
    const EncodedSet &set, const EncodeOptions &options, const FontSpacing &layout)
{
    const GlyphMetrics m = MeasureGlyph(grid, layout.background, layout.spacing, layout.spaceWidth);
    const int n = grid.GridSize, width = m.height ? m.width : 0;
    GlyphData box;
    box.elementBits = cell.elementBits;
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

} // namespace

bool WriteFontHeader(std::string &out, std::string *source, const HeaderInfo &info,
    const EncodeOptions &options, const std::vector<CodedGlyph> &glyphs, std::string &error,
    const FontSpacing &layout)
{
    std::vector<const DotGrid *> grids;
    for (const CodedGlyph &g : glyphs)
        grids.push_back(g.grid);
    EncodedSet encoded;
    if (!EncodeSet(*info.format, options, grids, encoded, error))
        return false;
    const std::vector<GlyphData> &data = encoded.data;

    const std::string &name = info.name;
    const std::string count = std::to_string(glyphs.size());
    HeaderWriter header(out, info, HeaderKind::Glyphs, source);
    openSet(header, info, HeaderLine::Kind::Glyphs, glyphs.size(), encoded);
    // The index: one run of characters is a direct one (NAME_FIRST); otherwise runs of four or
    // more are ranges (first, last, index of the first), whose glyphs come first, and the rest
    // are single codes, whose glyphs follow in their order. Codes take the narrowest type.
    const FontIndex index = IndexOfCodes(glyphs);
    const bool narrow = glyphs.back().code <= 0xFFFF;
    const char *codeType = narrow ? "uint16_t" : "uint32_t";
    const int codeDigits = narrow ? 4 : 6;
    if (index.direct) {
        header.Macro("_FIRST", CodeText(glyphs.front().code, codeDigits));
    } else {
        if (!index.ranges.empty()) {
            header.Macro("_RANGES", std::to_string(index.ranges.size()));
            header.Macro("_RANGED", std::to_string(index.ranged));
            std::string body;
            for (std::size_t i = 0; i < index.ranges.size(); ++i) {
                std::string values;
                AppendInitialisers(values,
                    {index.ranges[i][0], index.ranges[i][1], index.ranges[i][2]}, codeDigits);
                body += "    {" + values.substr(4, values.size() - 5) + "}"
                    + (i + 1 < index.ranges.size() ? ",\n" : "\n");
            }
            header.Array(codeType, "_ranges", std::to_string(index.ranges.size()) + "][3", body);
        }
        if (!index.singles.empty()) {
            header.Macro("_SINGLES", std::to_string(index.singles.size()));
            std::string body;
            AppendInitialisers(body, index.singles, codeDigits);
            header.Array(codeType, "_codes", std::to_string(index.singles.size()), body);
        }
    }
    // The glyphs as string literals, 32 bytes a line, each glyph under its character: one
    // object, or parts of as many glyphs as an object may hold on an AVR (32,767 bytes). A
    // proportional font keeps each glyph's lit box only, and says where each starts.
    const int elementBytes = info.format->elementBits / 8;
    std::vector<std::string> blobs;
    for (std::size_t i : index.order)
        blobs.push_back(layout.proportional
                ? BoxBytes(*info.format, *glyphs[i].grid, data[i], encoded, options, layout)
                : RawBytes(data[i]));
    // Each part: its first glyph (in data order) and its glyphs' offsets in elements.
    std::vector<std::size_t> partStarts;
    std::vector<std::uint32_t> offsets;
    for (std::size_t k = 0, bytes = 0; k < blobs.size(); ++k) {
        if (partStarts.empty() || bytes + blobs[k].size() > kMostObjectBytes) {
            partStarts.push_back(k);
            bytes = 0;
        }
        offsets.push_back(std::uint32_t(bytes / std::size_t(elementBytes)));
        bytes += blobs[k].size();
    }
    if (partStarts.empty())
        partStarts.push_back(0);
    const std::size_t parts = partStarts.size();
    const std::size_t perGlyph = data.empty() ? 0 : data.front().values.size();
    const std::size_t glyphBytes = perGlyph * std::size_t(elementBytes);
    const std::size_t perPart = parts > 1 ? partStarts[1] : std::max<std::size_t>(1, blobs.size());
    for (std::size_t part = 0; part < parts; ++part) {
        std::vector<std::string> lines, labels;
        const std::size_t from = partStarts[part],
                          to = part + 1 < parts ? partStarts[part + 1] : blobs.size();
        std::size_t elements = 0;
        for (std::size_t k = from; k < to; ++k) {
            const std::string &bytes = blobs[k];
            elements += bytes.size() / std::size_t(elementBytes);
            for (std::size_t at = 0; at < bytes.size(); at += 32) {
                lines.push_back(bytes.substr(at, 32));
                labels.push_back(
                    at == 0 ? CommentLabel(glyphs[index.order[k]].code) : std::string());
            }
        }
        if (layout.proportional)
            header.Store(info.format->elementType(), info.format->elementBits, 1,
                std::max<std::size_t>(elements, 1), lines, labels, std::to_string(part));
        else
            header.Store(info.format->elementType(), info.format->elementBits, to - from, perGlyph,
                lines, labels, parts > 1 ? std::to_string(part) : std::string());
    }
    const char *element = info.format->elementType();
    const int elementBits = info.format->elementBits;
    // On an AVR with more than 64 KiB of flash, data in program memory may lie past the first
    // 64 KiB, which only the far reads reach: there a glyph is its far address.
    if (info.progmem)
        header.Text(
            std::string(
                "\n#if defined(__AVR__) && defined(FLASHEND) && FLASHEND > 0xFFFF\n#define ")
            + name + "_FAR 1\ntypedef uint32_t " + name + "_glyph_t;\n#else\ntypedef const "
            + element + " *" + name + "_glyph_t;\n#endif\n");
    if (layout.proportional) {
        // What a driver needs to set the glyphs side by side: each one's lit columns, and how
        // far the next one starts.
        std::vector<std::uint32_t> widths, lefts, advances, tops, heights;
        for (std::size_t i : index.order) {
            const GlyphMetrics m = MeasureGlyph(
                *glyphs[i].grid, layout.background, layout.spacing, layout.spaceWidth);
            widths.push_back(std::uint32_t(m.width));
            lefts.push_back(std::uint32_t(m.left));
            advances.push_back(std::uint32_t(m.advance));
            tops.push_back(std::uint32_t(m.top));
            heights.push_back(std::uint32_t(m.height));
        }
        // Where the glyph's lit box lies in its cell: left, top, width and height; a glyph with
        // no dot lit is W wide and 0 high. Its box's dots come row after row, in the format.
        header.Macro("_BACKGROUND", CodeText(layout.background, 6));
        for (const auto &[suffix, values] : {std::pair {"_widths", &widths},
                 std::pair {"_lefts", &lefts}, std::pair {"_advances", &advances},
                 std::pair {"_tops", &tops}, std::pair {"_heights", &heights}}) {
            std::string body;
            AppendInitialisers(body, *values, 2);
            header.Array("uint8_t", suffix, count, body);
        }
        std::string body;
        // Each box's first element in its part of the store: a part holds at most 32,766 bytes.
        AppendInitialisers(body, offsets, 4);
        header.Array("uint16_t", "_offsets", count, body);
    }
    // NAME_index: a direct index, or a binary search of the ranges by their first code and
    // then of the single codes, in the codes' own width; tables in program memory are read
    // through VEXA_READ_*.
    const int codeBits = narrow ? 16 : 32;
    // A value of the index: array[i] or array[i][k], read as the data lies (far: on an AVR past
    // 64 KiB of flash).
    const auto read = [&](bool far, const std::string &array, const std::string &i, int k = -1) {
        const std::string element
            = name + array + "[" + i + "]" + (k < 0 ? "" : "[" + std::to_string(k) + "]");
        if (!info.progmem)
            return element;
        if (!far)
            return header.Read(codeBits, "&" + element);
        const std::string at = k < 0 ? "(uint32_t)(" + i + ")"
                                     : "(3 * (uint32_t)(" + i + ") + " + std::to_string(k) + ")";
        return std::string(narrow ? "pgm_read_word_far" : "pgm_read_dword_far")
            + "(pgm_get_far_address(" + name + array + ") + " + (narrow ? "2" : "4") + " * " + at
            + ")";
    };
    const auto indexBody = [&](bool far) {
        std::string body;
        if (index.direct) {
            body = "    const uint32_t i = code - " + name + "_FIRST;\n    return i < " + name
                + "_COUNT ? (int32_t)i : -1;\n";
        } else {
            const std::string counter = glyphs.size() <= 0xFFFF ? "uint16_t" : "uint32_t";
            const std::string middle = "        const " + counter + " middle = (" + counter
                + ")(low + (high - low) / 2);\n";
            body += std::string("    const ") + codeType + " c = (" + codeType + ")code;\n    "
                + counter + " low = 0, high = " + name
                + (index.ranges.empty() ? "_SINGLES" : "_RANGES") + ";\n";
            if (narrow)
                body += "    if (code > 0xFFFF)\n        return -1;\n";
            if (!index.ranges.empty()) {
                body += "    while (low < high) {\n" + middle + "        if ("
                    + read(far, "_ranges", "middle", 0)
                    + " <= c)\n            low = middle + 1;\n        else\n            high = "
                      "middle;\n    }\n"
                    + "    if (low > 0 && c <= " + read(far, "_ranges", "low - 1", 1)
                    + ")\n        return (int32_t)(" + read(far, "_ranges", "low - 1", 2)
                    + " + (c - " + read(far, "_ranges", "low - 1", 0) + "));\n";
                if (!index.singles.empty())
                    body += "    low = 0;\n    high = " + name + "_SINGLES;\n";
            }
            if (!index.singles.empty())
                body += "    while (low < high) {\n" + middle + "        const " + codeType
                    + " here = " + read(far, "_codes", "middle") + ";\n"
                    + "        if (here < c)\n            low = middle + 1;\n"
                      "        else if (here > c)\n            high = middle;\n"
                      "        else\n            return (int32_t)"
                    + (index.ranges.empty() ? std::string("middle")
                                            : "(" + name + "_RANGED + middle)")
                    + ";\n    }\n";
            body += "    return -1;\n";
        }
        return body;
    };
    std::string body = indexBody(false);
    if (info.progmem && !index.direct)
        body = "#if defined(" + name + "_FAR)\n" + indexBody(true) + "#else\n" + body + "#endif\n";
    header.Function(std::string("Where a character's glyph sits in ")
            + (layout.proportional ? std::string("the arrays above")
                                   : name + "_data (and the arrays beside it)")
            + ", or -1 when the set has none.",
        "int32_t " + name + "_index(uint32_t code)", body);
    // The glyph: NAME_data[i] or the part that holds it; on a far AVR its far address. A
    // proportional glyph is its box, where NAME_offsets says in its part.
    const auto boxOf = [&](bool farAddress) {
        std::string out = "    const int32_t i = " + name
            + "_index(code);\n    if (i < 0)\n        return 0;\n";
        const std::string offset = !info.progmem ? name + "_offsets[i]"
            : farAddress
            ? "pgm_read_word_far(pgm_get_far_address(" + name + "_offsets) + 2 * (uint32_t)i)"
            : header.Read(16, "&" + name + "_offsets[i]");
        for (std::size_t part = 0; part < parts; ++part) {
            const std::string store = name + "_store" + std::to_string(part);
            const std::string at = farAddress ? "pgm_get_far_address(" + store + ") + (uint32_t)"
                    + offset + " * " + std::to_string(elementBytes)
                                              : store + ".data[0] + " + offset;
            out += part + 1 < parts ? "    if (i < " + std::to_string(partStarts[part + 1])
                    + ")\n        return " + at + ";\n"
                                    : "    return " + at + ";\n";
        }
        return out;
    };
    const auto glyphOf = [&](bool farAddress) {
        if (layout.proportional)
            return boxOf(farAddress);
        std::string out = "    const int32_t i = " + name + "_index(code);\n";
        const std::string single = name + "_store";
        if (parts <= 1)
            return out + "    return i < 0 ? 0 : "
                + (farAddress ? "pgm_get_far_address(" + single + ") + (uint32_t)i * "
                            + std::to_string(glyphBytes)
                              : name + "_data[i]")
                + ";\n";
        out += "    if (i < 0)\n        return 0;\n    switch (i / " + std::to_string(perPart)
            + ") {\n";
        for (std::size_t part = 0; part < parts; ++part) {
            const std::string store = single + std::to_string(part);
            const std::string within = "i - " + std::to_string(partStarts[part]);
            out += "    case " + std::to_string(part) + ":\n        return "
                + (farAddress ? "pgm_get_far_address(" + store + ") + (uint32_t)(" + within + ") * "
                            + std::to_string(glyphBytes)
                              : store + ".data[" + within + "]")
                + ";\n";
        }
        return out + "    }\n    return 0;\n";
    };
    if (info.progmem) {
        header.Function("The glyph of a character, or 0 when the set has none.",
            name + "_glyph_t " + name + "_glyph(uint32_t code)",
            "#if defined(" + name + "_FAR)\n" + glyphOf(true) + "#else\n" + glyphOf(false)
                + "#endif\n");
        const std::string farRead = elementBits == 16 ? "pgm_read_word_far(glyph + 2 * k)"
                                                      : "pgm_read_byte_far(glyph + k)";
        header.Function(
            "Element k of a glyph that " + name + "_glyph found, read from wherever it lives.",
            std::string(element) + " " + name + "_element(" + name + "_glyph_t glyph, uint32_t k)",
            "#if defined(" + name + "_FAR)\n    return " + farRead + ";\n#else\n    return "
                + header.Read(elementBits, "&glyph[k]") + ";\n#endif\n");
        // A draw reads a glyph's elements in order: one read each, the address only stepped.
        const std::string bytes = std::to_string(elementBits / 8);
        header.Function("The element a glyph handle points at, the handle moved on to the next: a "
                        "driver walks a glyph with it.",
            std::string(element) + " " + name + "_next(" + name + "_glyph_t *glyph)",
            "#if defined(" + name + "_FAR)\n    const " + element + " value = "
                + (elementBits == 16 ? "pgm_read_word_far(*glyph)" : "pgm_read_byte_far(*glyph)")
                + ";\n    *glyph += " + bytes + ";\n    return value;\n#else\n    return "
                + header.Read(elementBits, "(*glyph)++") + ";\n#endif\n");
    } else {
        header.Function("The glyph of a character, or a null pointer when the set has none.",
            std::string("const ") + element + " *" + name + "_glyph(uint32_t code)",
            glyphOf(false));
    }
    header.Close();
    return true;
}

} // namespace vexa
