// u8g2's font: one array of bytes in the format its documentation gives, which u8g2_SetFont and
// u8g2_DrawUTF8 take. A header of 23 bytes (the code's widths, the font's box and lines, where
// the glyphs from A, from a and past U+00FF start), then a record a glyph of the codes to U+00FF
// (its code, the record's length, its box, offsets and advance, and its lit box in the
// run-length code with the font's run widths), then a lookup table into the records of the
// codes past U+00FF (two bytes of code each). Written from a set and read back.

#include "formats/c_header.h"
#include "formats/c_source.h"
#include "formats/glyph_pack.h"
#include "forms/output_form.h"

#include <algorithm>
#include <cctype>

namespace vexa {

namespace {

/// The header's size, and the glyphs a block of the lookup table of codes past U+00FF starts.
constexpr std::size_t kHeaderBytes = 23;
constexpr std::size_t kBlockGlyphs = 32;

/// The bits an unsigned value up to most takes, at least 1.
int unsignedBits(int most)
{
    int bits = 1;
    while ((1 << bits) <= most)
        ++bits;
    return bits;
}

/// The bits a signed value from low to high takes, as its value plus 2^(bits - 1).
int signedBits(int low, int high)
{
    int bits = 1;
    while (low < -(1 << (bits - 1)) || high > (1 << (bits - 1)) - 1)
        ++bits;
    return bits;
}

/// A glyph as its record gives it.
struct Record {
    std::uint32_t code = 0;
    int width = 0, height = 0, x = 0, y = 0, advance = 0; ///< y: the box's bottom over the baseline
    std::vector<int> lit;
};

/// The widths of the record's fields, in the order of the header's bytes 4 to 8.
struct FieldBits {
    int width = 1, height = 1, x = 1, y = 1, advance = 1;
    int total() const { return width + height + x + y + advance; }
};

void putBigEndian(std::string &out, std::size_t at, std::size_t value)
{
    out[at] = char(value >> 8 & 0xFF);
    out[at + 1] = char(value & 0xFF);
}

std::size_t bigEndian(const std::string &bytes, std::size_t at)
{
    return std::size_t(static_cast<unsigned char>(bytes[at])) << 8
        | static_cast<unsigned char>(bytes[at + 1]);
}

/// The font's bytes, or false with error set for what the format cannot hold.
bool fontBytes(const std::vector<Record> &records, const FontLines &lines, std::string &font,
    std::string &note, std::string &error)
{
    FieldBits bits;
    int maxWidth = 0, maxHeight = 0, lowX = 0, highX = 0, lowY = 0, highY = 0, lowAdvance = 0,
        highAdvance = 0;
    for (const Record &r : records) {
        maxWidth = std::max(maxWidth, r.width);
        maxHeight = std::max(maxHeight, r.height);
        lowX = std::min(lowX, r.x);
        highX = std::max(highX, r.x);
        lowY = std::min(lowY, r.y);
        highY = std::max(highY, r.y);
        lowAdvance = std::min(lowAdvance, r.advance);
        highAdvance = std::max(highAdvance, r.advance);
    }
    bits.width = unsignedBits(maxWidth);
    bits.height = unsignedBits(maxHeight);
    bits.x = signedBits(lowX, highX);
    bits.y = signedBits(lowY, highY);
    bits.advance = signedBits(lowAdvance, highAdvance);
    // The run widths that make the font smallest, every record within the 255 bytes its
    // length's byte counts.
    std::vector<const std::vector<int> *> boxes;
    std::vector<std::size_t> overhead;
    for (const Record &r : records) {
        boxes.push_back(&r.lit);
        overhead.push_back(8 * (r.code > 0xFF ? 3 : 2) + std::size_t(bits.total()));
    }
    RunWidths runs;
    std::size_t glyphBytes = 0;
    if (!SmallestRunWidths(boxes, overhead, 255, runs, glyphBytes)) {
        error = "a glyph would take more than the 255 bytes that a u8g2 glyph's record holds, "
                "whatever the run widths";
        return false;
    }
    std::size_t plainBytes = 0;
    for (const Record &r : records)
        plainBytes += (r.lit.size() + 7) / 8;
    note = "glyphs in u8g2's run-length code with runs of " + std::to_string(runs.zeros) + " and "
        + std::to_string(runs.ones) + " bits, the smallest of the 64 widths: "
        + std::to_string(glyphBytes) + " bytes with their records (their lit boxes "
        + std::to_string(plainBytes) + " bytes as bits)";

    const auto find = [&](std::uint32_t code) -> const Record * {
        for (const Record &r : records)
            if (r.code == code)
                return &r;
        return nullptr;
    };
    const Record *upperA = find('A'), *lowerG = find('g'), *paren = find('(');
    font.assign(kHeaderBytes, '\0');
    font[0] = char(std::min<std::size_t>(records.size(), 255));
    font[1] = 0; // proportional: each glyph its own box
    font[2] = char(runs.zeros);
    font[3] = char(runs.ones);
    font[4] = char(bits.width);
    font[5] = char(bits.height);
    font[6] = char(bits.x);
    font[7] = char(bits.y);
    font[8] = char(bits.advance);
    font[9] = char(maxWidth);
    font[10] = char(maxHeight);
    font[11] = char(std::int8_t(lowX));
    font[12] = char(std::int8_t(lowY));
    font[13] = char(std::int8_t(upperA ? upperA->height + upperA->y : lines.ascent));
    font[14] = char(std::int8_t(lowerG ? lowerG->y : -lines.descent));
    font[15] = char(std::int8_t(paren ? paren->height + paren->y : lines.ascent));
    font[16] = char(std::int8_t(paren ? paren->y : -lines.descent));

    const auto record = [&](const Record &r) {
        LowBitsFirst out;
        out.put(unsigned(r.width), bits.width);
        out.put(unsigned(r.height), bits.height);
        out.putSigned(r.x, bits.x);
        out.putSigned(r.y, bits.y);
        out.putSigned(r.advance, bits.advance);
        if (r.width > 0)
            PutRunCode(out, r.lit, runs);
        std::string bytes;
        if (r.code > 0xFF) {
            bytes += char(r.code >> 8);
            bytes += char(r.code & 0xFF);
        } else {
            bytes += char(r.code);
        }
        bytes += char(bytes.size() + 1 + out.bytes().size());
        bytes.append(out.bytes().begin(), out.bytes().end());
        return bytes;
    };
    // The glyphs to U+00FF, where a search from A and one from a start, and their end.
    std::size_t fromUpperA = std::string::npos, fromLowerA = std::string::npos, i = 0;
    for (; i < records.size() && records[i].code <= 0xFF; ++i) {
        if (fromUpperA == std::string::npos && records[i].code >= 'A')
            fromUpperA = font.size() - kHeaderBytes;
        if (fromLowerA == std::string::npos && records[i].code >= 'a')
            fromLowerA = font.size() - kHeaderBytes;
        font += record(records[i]);
    }
    const std::size_t end = font.size() - kHeaderBytes;
    font += std::string(2, '\0');
    // The lookup table of the codes past U+00FF: for each block of glyphs, how far its first
    // record lies from the block before it (the first from the table), and the block's last
    // code; the last block's 0xFFFF, which ends every search.
    const std::size_t table = font.size();
    const std::size_t blocks
        = std::max<std::size_t>(1, (records.size() - i + kBlockGlyphs - 1) / kBlockGlyphs);
    font += std::string(4 * blocks, '\0');
    std::size_t previous = table;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t start = font.size();
        std::uint32_t last = 0;
        for (std::size_t k = 0; k < kBlockGlyphs && i < records.size(); ++k, ++i) {
            font += record(records[i]);
            last = records[i].code;
        }
        if (start - previous > 0xFFFF) {
            error = "a block of its glyphs past U+00FF would lie more than 65,535 bytes from the "
                    "one before";
            return false;
        }
        putBigEndian(font, table + 4 * b, start - previous);
        putBigEndian(font, table + 4 * b + 2, b + 1 == blocks ? 0xFFFF : last);
        previous = start;
    }
    font += std::string(2, '\0');
    if (table - kHeaderBytes > 0xFFFF) {
        error = "its glyphs to U+00FF take more than the 65,535 bytes that the header's offsets "
                "reach";
        return false;
    }
    putBigEndian(font, 17, fromUpperA == std::string::npos ? end : fromUpperA);
    putBigEndian(font, 19, fromLowerA == std::string::npos ? end : fromLowerA);
    putBigEndian(font, 21, table - kHeaderBytes);
    return true;
}

bool write(const FormWriting &in, FormWritten &out, std::string &error)
{
    const std::vector<CodedGlyph> &glyphs = in.glyphs;
    for (const CodedGlyph &g : glyphs)
        if (g.code > 0xFFFE || g.code == 0) {
            error = "cannot be written as a u8g2 font: " + FileNameOfCharacter(g.code)
                + (g.code == 0 ? " is U+0000, which u8g2 takes for a string's end"
                               : " is past U+FFFE: u8g2's lookup of codes past U+00FF keeps "
                                 "16-bit codes and ends at 0xFFFF");
            return false;
        }
    const FontSpacing &layout = in.layout;
    const int baseline = BaselineOf(glyphs, layout);
    const FontLines lines = LinesOf(in.info.gridSize, baseline, layout);
    std::vector<Record> records;
    for (const CodedGlyph &g : glyphs) {
        const GlyphPlace place = PlaceGlyph(g, layout);
        const GlyphMetrics &m = place.box;
        Record r;
        r.code = g.code;
        r.width = m.height ? m.width : 0;
        r.height = m.height;
        r.x = place.fromPen;
        r.y = m.height ? baseline - (m.top + m.height) : 0;
        r.advance = place.advance;
        if (m.height)
            r.lit = LitBox(*g.grid, m, layout.background);
        records.push_back(std::move(r));
    }
    std::string font;
    if (!fontBytes(records, lines, font, out.note, error)) {
        error = "cannot be written as a u8g2 font: " + error;
        return false;
    }
    HeaderLine line = HeaderLineOf(in.info, HeaderLine::Kind::Glyphs, glyphs.size());
    line.as = kU8g2FontForm.as;
    const std::string &name = in.info.name;
    std::string text = "/* " + line.Text() + " */\n/* u8g2: u8g2.setFont(" + name
        + "); u8g2.drawUTF8(x, y, text); (u8g2_SetFont(&u8g2, " + name
        + ") in C) */\n#ifndef VEXA_U8G2_" + name + "_H\n#define VEXA_U8G2_" + name
        + "_H\n\n#include <stdint.h>\n\n/* u8g2.h puts fonts in flash; without it, they are "
          "const. */\n#ifndef U8G2_FONT_SECTION\n#define U8G2_FONT_SECTION(name)\n#endif\n\n"
          "/* "
        + std::to_string(glyphs.size()) + " glyphs in " + std::to_string(font.size())
        + " bytes, in u8g2's font format. */\n" + kLongStringsOn + "static const uint8_t " + name
        + "[" + std::to_string(font.size() + 1) + "] U8G2_FONT_SECTION(\"" + name + "\") =\n";
    for (std::size_t at = 0; at < font.size(); at += 32) {
        text += "    ";
        AppendByteLiteral(text, font.substr(at, 32));
        text += '\n';
    }
    text += "    ;\n" + std::string(kLongStringsOff) + "\n#endif\n";
    out.contents = {text};
    return true;
}

/// The name of the first u8g2 font of a C source: the array U8G2_FONT_SECTION names, or the one
/// Vexa writes (static const uint8_t NAME[...]); empty for none.
std::string u8g2FontName(const std::string &text, const std::string &wanted)
{
    std::vector<std::string> names;
    for (std::size_t at = text.find("U8G2_FONT_SECTION(\""); at != std::string::npos;
         at = text.find("U8G2_FONT_SECTION(\"", at + 1)) {
        const std::size_t end = text.find('"', at + 19);
        if (end != std::string::npos)
            names.push_back(text.substr(at + 19, end - at - 19));
    }
    const std::size_t start = text.find("\nstatic const uint8_t ");
    if (names.empty() && start != std::string::npos) {
        std::string name;
        for (std::size_t at = start + 22; at < text.size()
             && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_');
             ++at)
            name += text[at];
        names.push_back(name);
    }
    for (const std::string &name : names)
        if (wanted.empty() || name == wanted)
            return name;
    return {};
}

} // namespace

bool ReadU8g2Glyphs(const std::string &font, const U8g2GlyphSink &each, std::string &error)
{
    if (font.size() < kHeaderBytes + 4) {
        error = "its font is shorter than u8g2's header";
        return false;
    }
    const auto byte
        = [&](std::size_t at) { return unsigned(static_cast<unsigned char>(font[at])); };
    const RunWidths runs {int(byte(2)), int(byte(3))};
    FieldBits bits {int(byte(4)), int(byte(5)), int(byte(6)), int(byte(7)), int(byte(8))};
    for (int b : {runs.zeros, runs.ones, bits.width, bits.height, bits.x, bits.y, bits.advance})
        if (b < 1 || b > 8) {
            error = "its header gives a field of " + std::to_string(b)
                + " bits, where u8g2 reads 1 to 8";
            return false;
        }
    // One record at at, its code's bytes first; false at the list's end.
    std::size_t glyphs = 0;
    std::vector<int> lit;
    const auto glyph = [&](std::size_t at, int codeBytes, std::size_t &next, bool &ended) {
        // The lists end with a code of 0 in two bytes, or a record's length of 0.
        ended = codeBytes == 2 && at + 2 <= font.size() && bigEndian(font, at) == 0;
        if (ended)
            return true;
        if (at + codeBytes + 1 > font.size()) {
            error = "its glyphs run past the end of the font";
            return false;
        }
        const std::uint32_t code
            = codeBytes == 2 ? std::uint32_t(bigEndian(font, at)) : std::uint32_t(byte(at));
        const std::size_t length = byte(at + codeBytes);
        ended = codeBytes == 1 && length == 0;
        if (ended)
            return true;
        if (length < std::size_t(codeBytes) + 1 || at + length > font.size()) {
            error = "its glyph at byte " + std::to_string(at) + " runs past the end of the font";
            return false;
        }
        if (++glyphs > 65536) {
            error = "it holds more glyphs than u8g2's codes";
            return false;
        }
        next = at + length;
        LowBitsReader r(reinterpret_cast<const std::uint8_t *>(font.data()) + at + codeBytes + 1,
            length - std::size_t(codeBytes) - 1);
        U8g2Glyph g;
        g.code = code;
        unsigned w = 0, h = 0;
        const bool fields = r.get(bits.width, w) && r.get(bits.height, h)
            && r.getSigned(bits.x, g.x) && r.getSigned(bits.y, g.y)
            && r.getSigned(bits.advance, g.advance);
        g.width = int(w);
        g.height = w ? int(h) : 0;
        lit.clear();
        if (!fields || (w > 0 && !GetRunCode(r, std::size_t(w) * h, runs, lit))) {
            error = "its glyph " + CommentLabel(code) + " runs past its record";
            return false;
        }
        return each(g, lit, error);
    };
    bool ended = false;
    std::size_t at = kHeaderBytes;
    while (!ended) {
        std::size_t next = at;
        if (!glyph(at, 1, next, ended))
            return false;
        at = next;
    }
    // The codes past U+00FF follow the lookup table; the records run on to their end.
    const std::size_t table = kHeaderBytes + bigEndian(font, 21);
    if (table + 4 > font.size()) {
        error = "its lookup of codes past U+00FF lies past the end of the font";
        return false;
    }
    at = table + bigEndian(font, table);
    ended = false;
    while (!ended) {
        std::size_t next = at;
        if (!glyph(at, 2, next, ended))
            return false;
        at = next;
    }
    return true;
}

bool ReadU8g2Bytes(
    const std::string &text, const std::string &name, std::string &font, std::string &error)
{
    const std::string found = u8g2FontName(text, name);
    if (found.empty() || !ReadCStringObject(text, found, font, error)) {
        if (error.empty())
            error = name.empty() ? "it holds no u8g2 font" : "it holds no u8g2 font named " + name;
        return false;
    }
    return true;
}

namespace {

/// The glyphs of a u8g2 font this tool wrote, back in their cells: each record's box at its x
/// offset from the pen's column and its y offset over the baseline, as the first line places
/// them. Every offset, length and box is checked against the bytes first.
bool read(const FormReading &in, const NamedGlyphSink &each, std::string &error)
{
    const int n = in.line.gridSize;
    std::string font;
    if (!ReadU8g2Bytes(in.text, "", font, error))
        return false;
    const long baseline = in.line.baselineRow >= 0 ? in.line.baselineRow : n;
    const long origin = in.line.origin >= 0 ? in.line.origin : 0;
    const TColor on = ColorOfRgb(in.options.foreground), off = ColorOfRgb(in.options.background);
    return ReadU8g2Glyphs(
        font,
        [&](const U8g2Glyph &g, const std::vector<int> &lit, std::string &why) {
            const long top = baseline - g.height - g.y, left = origin + g.x;
            if (g.width > n || g.height > n
                || (g.width > 0 && !BoxInCell(left, top, g.width, g.height, n))) {
                why = "its glyph " + CommentLabel(g.code) + " does not lie in a "
                    + std::to_string(n) + "x" + std::to_string(n) + " cell";
                return false;
            }
            DotGrid grid(n);
            FillGrid(grid, off);
            for (std::size_t k = 0; k < lit.size(); ++k)
                if (lit[k])
                    grid.Dots[left + long(k) % g.width][top + long(k) / g.width] = on;
            return each(FileNameOfCharacter(g.code) + DotExtensionFor(n), grid, why);
        },
        error);
}

} // namespace

extern const OutputForm kU8g2FontForm
    = {"u8g2-font", "a u8g2 font", true, HeaderKind::Glyphs, "a u8g2 font",
        [](const std::string &output, const FormFileOptions &) {
            return std::vector<std::string> {output};
        },
        0, false, write, read};

} // namespace vexa
