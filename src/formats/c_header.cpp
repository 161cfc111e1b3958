/*
 * Writes the text of generated C headers: comments, macros, arrays, glyph stores and functions,
 * and a matching C source when one is wanted. A HeaderWriter appends to the caller's strings, so
 * calls must come in the order the output needs: Open, then the definitions, then Close. With no
 * source string, definitions go into the header as static; with one, the header gets extern
 * declarations and the source the definitions. The free functions turn values into initialiser
 * lines, byte literals or raw bytes, and make text fit to stand in a comment.
 */
#include "formats/c_header.h"

#include "formats/glyph_set.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace vexa {

namespace {

/// Text safe inside a C comment: printable ASCII, other characters of UTF-8 as U+XXXX, any
/// other byte ?, and no end of the comment.
std::string commentSafeText(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '/' && !out.empty() && out.back() == '*')
            out += ' ';
        if (ch >= ' ' && ch <= '~') {
            out += ch;
            continue;
        }
        // The longest run of bytes from here that is one character.
        std::vector<std::uint32_t> code;
        // Starts at two bytes, since a printable single byte was taken above and any other single
        // byte becomes a question mark. Tries two, three, then four bytes and stops at the first
        // run that decodes.
        std::size_t length = 2;
        while (
            length <= 4 && i + length <= text.size() && !DecodeUtf8(text.substr(i, length), code))
            ++length;
        // A run may decode as more than one character, such as a control byte and the letter after
        // it; the size check turns that first byte into a question mark and leaves the letter for
        // the next round.
        if (length <= 4 && i + length <= text.size() && code.size() == 1) {
            out += CommentLabel(code.front());
            // The loop's own step adds the last byte of the run.
            i += length - 1;
        } else {
            out += '?';
        }
    }
    return out;
}

// The digits are a least width, padded with zeros: 10 with 2 digits gives 0x0A, while a larger
// value keeps all its digits. The longest result, 0x and eight digits, fits the buffer.
std::string hex(std::uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, unsigned(value));
    return text;
}

} // namespace

std::string CommentLabel(std::uint32_t code)
{
    // The space is left out of the plain range, as it could not be seen in a comment: it becomes
    // U+0020, while 0x41 becomes A.
    if (code > 0x20 && code < 0x7F)
        return std::string(1, char(code));
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(code));
    return text;
}

std::string CommentSafe(const std::string &text)
{
    return commentSafeText(text);
}

// Copies what holds for every header, then fills in the key and colours just where the format uses
// them; the others keep the defaults of HeaderLine. Without a format it returns before that second
// part.
HeaderLine HeaderLineOf(const HeaderInfo &info, HeaderLine::Kind kind, std::size_t count)
{
    HeaderLine line;
    line.kind = kind;
    line.source = info.sourceName;
    line.count = count;
    line.gridSize = info.gridSize;
    line.format = info.format;
    line.swapped = info.swapBytes;
    line.order = info.order;
    line.gamma = info.gamma;
    line.target = info.target;
    line.progmem = info.progmem;
    line.withSource = !info.headerFile.empty();
    line.attribute = info.attribute;
    line.quantizing = info.quantizing;
    line.baselineRow = info.baselineRow;
    line.origin = info.origin;
    if (!info.format)
        return line;
    using Level = PixelFormat::Level;
    const Level level = info.format->level;
    if (level == Level::Unblended) {
        line.unblended = info.unblend;
        line.key = info.unblend ? 0 : info.key;
    }
    // Must follow the block above: a format that works by key gets its key back even where
    // unblending has just set it to 0.
    if (info.format->byKey)
        line.key = info.key;
    if (level == Level::Alpha)
        line.foreground = info.foreground;
    // What is 0 in a 1-bit format, alpha 0 in an alpha one, and what a dot is taken apart over.
    if ((info.format->bitsPerDot == 1 && !info.format->byKey && !info.format->codes)
        || level == Level::Alpha || (level == Level::Unblended && info.unblend))
        line.background = info.background;
    return line;
}

// Sixteen values a line, with a comma after each but the last. Twenty values give a line of
// sixteen ending in a comma and a line of four without one; an empty list appends nothing.
void AppendSignedInitialisers(std::string &out, const std::vector<int> &values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        out += std::string(i % 16 ? " " : "    ") + std::to_string(values[i])
            + (i + 1 < values.size() ? "," : "")
            + (i % 16 == 15 || i + 1 == values.size() ? "\n" : "");
}

void AppendInitialisers(std::string &out, const std::vector<std::uint32_t> &values, int hexDigits)
{
    // Keeps lines at a similar width: 16 values of two digits, 8 of four, or 6 of a palette's six.
    const std::size_t perLine = hexDigits <= 2 ? 16 : hexDigits <= 4 ? 8 : 6;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += i % perLine == 0 ? "    " : " ";
        out += hex(values[i], hexDigits);
        if (i + 1 < values.size())
            out += ',';
        if (i % perLine == perLine - 1 || i + 1 == values.size())
            out += '\n';
    }
}

HeaderWriter::HeaderWriter(
    std::string &out, const HeaderInfo &info, HeaderKind kind, std::string *source)
    : m_out(out)
    , m_info(info)
    , m_guard(IncludeGuard(kind, info.guardBase))
    , m_source(source)
{
}

namespace {

/// Program memory for every Vexa header alike, defined once whichever header comes first.
const char kProgmem[] = R"(#ifndef VEXA_PROGMEM
#if defined(__AVR__)
#include <avr/pgmspace.h>
#define VEXA_PROGMEM PROGMEM
#define VEXA_READ_8(address) pgm_read_byte(address)
#define VEXA_READ_16(address) pgm_read_word(address)
#define VEXA_READ_32(address) pgm_read_dword(address)
#else
#define VEXA_PROGMEM
#define VEXA_READ_8(address) (*(address))
#define VEXA_READ_16(address) (*(address))
#define VEXA_READ_32(address) (*(address))
#endif
#endif

)";

} // namespace

// Comes before any other output, as it opens the guard that Close ends. The comment and the call
// are written as they are, so they must not hold an end of comment. The source includes the header
// and so gets its types and macros from there.
void HeaderWriter::Open(const std::string &comment)
{
    std::string top = "/* " + comment + " */\n";
    if (!m_info.call.empty())
        top += "/* " + m_info.call + " */\n";
    m_out += top;
    m_out += "#ifndef " + m_guard + "\n#define " + m_guard + "\n\n#include <stdint.h>\n\n";
    if (m_info.progmem)
        m_out += kProgmem;
    if (m_source)
        *m_source += top + "#include \"" + m_info.headerFile + "\"\n";
}

// Called before each declaration, but writes the opening just once; m_declaring then tells Close
// that there is a block to end.
void HeaderWriter::declare()
{
    // The declarations of a header whose definitions lie in C, for C++ too; after any include.
    if (!m_source || m_declaring)
        return;
    m_declaring = true;
    m_out += "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n";
}

// The value is written without parentheses, so an expression needs its own.
void HeaderWriter::Macro(const char *suffix, const std::string &value)
{
    m_out += "#define " + m_info.name + suffix + " " + value + "\n";
}

void HeaderWriter::Palette(const std::vector<std::uint32_t> &palette, int indexBits)
{
    Macro("_BITS", std::to_string(indexBits));
    Macro("_COLOURS", std::to_string(palette.size()));
    std::string body;
    AppendInitialisers(body, palette, 6);
    Array("uint32_t", "_palette", std::to_string(palette.size()), body);
}

// Each part brings its own leading space, so the result can follow a declarator directly and is
// empty when nothing applies.
std::string HeaderWriter::inFlashAs(bool inFlash) const
{
    if (!inFlash)
        return "";
    return (m_info.attribute.empty() ? "" : " " + m_info.attribute)
        + (m_info.progmem ? " VEXA_PROGMEM" : "")
        + (m_info.placement.empty() ? "" : " " + m_info.placement);
}

// The dims go between one pair of brackets, so "4][8" declares an array of two dimensions. The
// same declarator, attributes included, serves the declaration and the definition, which keeps the
// two in agreement.
void HeaderWriter::Array(const char *type, const char *suffix, const std::string &dims,
    const std::string &body, bool inFlash)
{
    const std::string declarator
        = std::string(type) + " " + m_info.name + suffix + "[" + dims + "]" + inFlashAs(inFlash);
    declare();
    if (!m_source) {
        m_out += "\nstatic const " + declarator + " = {\n" + body + "};\n";
        return;
    }
    m_out += "\nextern const " + declarator + ";\n";
    *m_source += "\nconst " + declarator + " = {\n" + body + "};\n";
}

void HeaderWriter::Object(
    const char *type, const char *suffix, const std::string &initialiser, bool inFlash)
{
    // Without a placement, an object gets at most VEXA_PROGMEM and the attribute is left out; with
    // one, it gets the same parts as an array.
    const std::string declarator = std::string(type) + " " + m_info.name + suffix
        + (m_info.placement.empty() ? (m_info.progmem && inFlash ? " VEXA_PROGMEM" : "")
                                    : inFlashAs(inFlash));
    declare();
    if (!m_source) {
        m_out += "\nstatic const " + declarator + " = " + initialiser + ";\n";
        return;
    }
    m_out += "\nextern const " + declarator + ";\n";
    *m_source += "\nconst " + declarator + " = " + initialiser + ";\n";
}

// Every byte is escaped, printable ones too: a hex escape in C takes in all hex digits after it,
// so a plain digit or letter from A to F would join the byte before.
void AppendByteLiteral(std::string &out, const std::string &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    out += '"';
    for (char ch : bytes) {
        // Without the cast, a byte above 0x7F could be negative and index before the digits.
        const auto byte = static_cast<unsigned char>(ch);
        out += "\\x";
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    out += '"';
}

// C99 asks compilers to take string literals of 4095 characters; GCC and Clang take any length
// but say so under -pedantic, which a long literal would always set off.
extern const char kLongStringsOn[]
    = "#if defined(__GNUC__)\n#pragma GCC diagnostic push\n"
      "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n#endif\n";
// Must follow each kLongStringsOn, or the warning would stay off for the rest of whatever includes
// the header.
extern const char kLongStringsOff[] = "#if defined(__GNUC__)\n#pragma GCC diagnostic pop\n#endif\n";

// Puts the glyphs in a union whose first member, the bytes, takes the string, while data reads the
// same memory as typed values. For 3 glyphs of 8 values of 16 bits, bytes has 3 * 8 * 2 + 1 = 49
// elements. The lines must together hold no more than the 48 bytes of values.
void HeaderWriter::Store(const char *type, int elementBits, std::size_t count, std::size_t perGlyph,
    const std::vector<std::string> &lines, const std::vector<std::string> &labels,
    const std::string &part)
{
    const std::string &name = m_info.name;
    const std::string store = name + "_store" + part;
    const std::size_t elementBytes = std::size_t(elementBits / 8);
    // One byte more than the values: the literal's terminating zero, for which C++ wants room.
    const std::string members = "    unsigned char bytes["
        + std::to_string(count * perGlyph * elementBytes + 1) + "];\n    " + type + " data["
        + std::to_string(count) + "][" + std::to_string(perGlyph) + "];\n";
    std::string literal;
    // Each line becomes a literal of its own, and the compiler joins neighbouring literals into
    // one. There may be fewer labels than lines.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i < labels.size() && !labels[i].empty())
            literal += "    /* " + labels[i] + " */\n";
        literal += "    ";
        AppendByteLiteral(literal, lines[i]);
        literal += '\n';
    }
    if (lines.empty())
        literal += "    \"\"\n";
    const std::string attribute = (m_info.attribute.empty() ? "" : " " + m_info.attribute)
        + (m_info.progmem ? " VEXA_PROGMEM" : "");
    const std::string tag = "union " + store;
    declare();
    // The string fixes the order of bytes in memory, which matters for values wider than a byte. A
    // store in parts gets the check once, with part 0.
    if (elementBits > 8 && (part.empty() || part == "0"))
        m_out
            += "\n#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__\n#error \""
            + name
            + "_data holds its values little-endian, as the controllers Vexa writes for "
              "do\"\n#endif\n";
    const std::string comment = part.empty()
        ? "\n/* " + name + "_data[" + name
            + "_index(code)] is the glyph of a character; the bytes "
              "stand in one string, which compiles fast. */\n"
        : "\n/* Part " + part + " of the glyphs, in the order of " + name
            + "_index; one string, "
              "which compiles fast, and one object, which the compiler takes. */\n";
    if (!m_source) {
        m_out += comment + kLongStringsOn + "static const " + tag + " {\n" + members + "} " + store
            + attribute + " = {\n" + literal + "};\n" + kLongStringsOff;
    } else {
        // The header defines the union and the source names just its tag, since a second
        // definition would clash with the included one.
        m_out += comment + "extern const " + tag + " {\n" + members + "} " + store + attribute
            + ";\n";
        *m_source += "\n" + std::string(kLongStringsOn) + "const " + tag + " " + store + attribute
            + " = {\n" + literal + "};\n" + kLongStringsOff;
    }
    // Lets callers index an unsplit store like a plain array; a store in parts gets no such macro.
    if (part.empty())
        m_out += "#define " + name + "_data (" + name + "_store.data)\n";
}

// The signature comes without storage class or semicolon, as it serves as a static inline
// definition, a prototype or a plain definition.
void HeaderWriter::Function(
    const std::string &comment, const std::string &signature, const std::string &body)
{
    declare();
    if (!m_source) {
        m_out += "\n/* " + comment + " */\nstatic inline " + signature + "\n{\n" + body + "}\n";
        return;
    }
    m_out += "\n/* " + comment + " */\n" + signature + ";\n";
    *m_source += "\n" + signature + "\n{\n" + body + "}\n";
}

// The body goes into the header even when there is a source, so that callers in other files can
// have it inlined.
void HeaderWriter::Inline(
    const std::string &comment, const std::string &signature, const std::string &body, bool always)
{
    declare();
    m_out += "\n/* " + comment + " */\n"
        + (always ? "#if defined(__GNUC__)\n__attribute__((always_inline))\n#endif\n" : "")
        + "static inline " + signature + "\n{\n" + body + "}\n";
}

// Gives the expression that reads one value in generated code. With program memory the width must
// be 8, 16 or 32, the macros that Open writes under the same setting.
std::string HeaderWriter::Read(int elementBits, const std::string &address) const
{
    if (!m_info.progmem)
        return "*(" + address + ")";
    return "VEXA_READ_" + std::to_string(elementBits) + "(" + address + ")";
}

// Comes last: the extern "C" block opened inside the guard has to end before it.
void HeaderWriter::Close()
{
    if (m_declaring)
        m_out += "\n#ifdef __cplusplus\n}\n#endif\n";
    m_out += "\n#endif /* " + m_guard + " */\n";
}

std::string RawBytes(const GlyphData &data)
{
    // 16-bit values as they lie in a little-endian controller's memory; swapped values thus
    // come out big-endian.
    std::string out;
    // 0x1234 becomes the bytes 34 12. For any width but 16 just the low byte is kept.
    for (std::uint16_t v : data.values) {
        out += char(v & 0xFF);
        if (data.elementBits == 16)
            out += char(v >> 8);
    }
    return out;
}

// Three bytes a colour, highest first: 0x112233 becomes 11 22 33, and anything above the low 24
// bits is dropped.
std::string PaletteBytes(const GlyphData &data)
{
    std::string out;
    for (std::uint32_t rgb : data.palette) {
        out += char(rgb >> 16);
        out += char(rgb >> 8);
        out += char(rgb);
    }
    return out;
}

} // namespace vexa
