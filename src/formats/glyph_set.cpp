#include "formats/glyph_set.h"

#include <cctype>
#include <cstdio>

namespace vexa {

namespace {

bool hexDigits(const std::string &text, std::size_t from, std::size_t least, std::size_t most,
    std::uint32_t &value)
{
    const std::size_t count = text.size() - from;
    if (count < least || count > most)
        return false;
    value = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char ch = text[i];
        int digit = -1;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            digit = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            digit = ch - 'A' + 10;
        if (digit < 0)
            return false;
        value = value << 4 | std::uint32_t(digit);
    }
    return true;
}

bool isCharacter(std::uint32_t code)
{
    return code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

} // namespace

bool DecodeUtf8(const std::string &text, std::vector<std::uint32_t> &codes)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1
            : (lead >> 5) == 6         ? 2
            : (lead >> 4) == 14        ? 3
            : (lead >> 3) == 30        ? 4
                                       : 0;
        if (length == 0 || i + std::size_t(length) > text.size())
            return false;
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next >> 6) != 2)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // The shortest form only, and characters only.
        static const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || !isCharacter(code))
            return false;
        codes.push_back(code);
        i += std::size_t(length);
    }
    return true;
}

bool AppendUtf8(std::string &out, std::uint32_t code)
{
    if (!isCharacter(code))
        return false;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | code >> 6);
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | code >> 12);
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | code >> 18);
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
    return true;
}

std::optional<std::uint32_t> CharacterOfName(const std::string &name)
{
    std::uint32_t code = 0;
    if (name.size() > 2 && (name.compare(0, 2, "U+") == 0))
        return hexDigits(name, 2, 4, 6, code) && isCharacter(code) ? std::optional(code)
                                                                   : std::nullopt;
    if (name.size() > 2 && name.compare(0, 2, "0x") == 0)
        return hexDigits(name, 2, 1, 6, code) && isCharacter(code) ? std::optional(code)
                                                                   : std::nullopt;
    std::vector<std::uint32_t> codes;
    if (DecodeUtf8(name, codes) && codes.size() == 1)
        return codes.front();
    return std::nullopt;
}

bool ParseCharacterSet(const std::string &text, std::vector<std::uint32_t> &codes, std::string &error)
{
    std::vector<std::uint32_t> chars;
    if (!DecodeUtf8(text, chars)) {
        error = "the set is not UTF-8 text";
        return false;
    }
    // Items first: a character, or U+ and 4 to 6 hex digits.
    std::vector<std::uint32_t> items;
    std::vector<bool> dash;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == 'U' && i + 1 < chars.size() && chars[i + 1] == '+') {
            std::string digits;
            std::size_t k = i + 2;
            while (k < chars.size() && digits.size() < 6 && chars[k] < 0x80
                && std::isxdigit(int(chars[k])))
                digits += char(chars[k++]);
            std::uint32_t code = 0;
            if (digits.size() < 4 || !hexDigits(digits, 0, 4, 6, code) || !isCharacter(code)) {
                error = "\"" + text + "\" has a U+ without 4 to 6 hex digits of a character";
                return false;
            }
            items.push_back(code);
            dash.push_back(false);
            i = k - 1;
            continue;
        }
        items.push_back(chars[i]);
        dash.push_back(chars[i] == '-');
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool range = dash[i] && i > 0 && i + 1 < items.size();
        if (!range) {
            codes.push_back(items[i]);
            continue;
        }
        const std::uint32_t from = items[i - 1], to = items[i + 1];
        if (to < from) {
            error = "the range " + CharacterLabel(from) + "-" + CharacterLabel(to) + " runs backwards";
            return false;
        }
        for (std::uint32_t code = from + 1; code <= to; ++code)
            if (isCharacter(code))
                codes.push_back(code);
        ++i; // its end is in already
    }
    if (codes.empty()) {
        error = "the set names no character";
        return false;
    }
    return true;
}

std::string CharacterLabel(std::uint32_t code)
{
    std::string label;
    const bool printable = (code > 0x20 && code < 0x7F) || (code >= 0xA1 && code != 0xAD);
    if (printable && AppendUtf8(label, code))
        return label;
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(code));
    return text;
}

bool EncodeSet(const PixelFormat &format, const EncodeOptions &options,
    const std::vector<const DotGrid *> &grids, std::vector<GlyphData> &data,
    std::vector<std::uint32_t> &palette, int &indexBits, std::string &error)
{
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

void WriteSetArray(HeaderWriter &header, const HeaderInfo &info, const char *suffix,
    const std::vector<GlyphData> &data, const std::vector<std::string> &labels)
{
    std::string body;
    for (std::size_t i = 0; i < data.size(); ++i) {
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
        body += i + 1 < data.size() ? "    },\n" : "    }\n";
    }
    const std::size_t perGlyph = data.empty() ? 0 : data.front().values.size();
    header.Array(info.format->elementType(), suffix,
        std::to_string(data.size()) + "][" + std::to_string(perGlyph), body);
}

namespace {

/// The opening shared by the headers of several glyphs: the comment, the guard, the size and the
/// count, and the palette of a palette format.
void openSet(HeaderWriter &header, const HeaderInfo &info, const char *what, std::size_t count,
    const std::vector<std::uint32_t> &palette, int indexBits)
{
    const std::string n = std::to_string(info.gridSize);
    header.Open(std::to_string(count) + " " + what + " of " + n + "x" + n + " in "
        + info.format->name + (info.swapBytes ? ", bytes swapped" : "") + info.layout
        + ", made by vexa-glyph");
    header.Macro("_WIDTH", n);
    header.Macro("_HEIGHT", n);
    header.Macro("_COUNT", std::to_string(count));
    if (info.format->palette)
        header.Palette(palette, indexBits);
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
    std::vector<GlyphData> data;
    std::vector<std::uint32_t> palette;
    int indexBits = 0;
    if (!EncodeSet(*info.format, options, grids, data, palette, indexBits, error))
        return false;
    // The enum's names: PREFIX_NAME, every name made an identifier in capitals.
    const std::string prefix = upper(info.name);
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string id = prefix + "_" + upper(CIdentifier(names[i]));
        for (std::size_t j = 0; j < ids.size(); ++j)
            if (ids[j] == id) {
                error = "\"" + names[j] + "\" and \"" + names[i] + "\" both give the name " + id;
                return false;
            }
        ids.push_back(id);
    }
    HeaderWriter header(out, info, "VEXA_ICONS_", source);
    openSet(header, info, "icons", names.size(), palette, indexBits);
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
    WriteSetArray(header, info, "_data", data, labels);
    const char *element = info.format->elementType();
    const std::string &name = info.name;
    header.Function("The icon of a name, or a null pointer when the set has none.",
        std::string("const ") + element + " *" + name + "_icon(const char *name)",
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
            + name
            + "_data[i];\n"
              "    }\n"
              "    return 0;\n");
    if (info.progmem)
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
    std::vector<GlyphData> data;
    std::vector<std::uint32_t> palette;
    int indexBits = 0;
    if (!EncodeSet(*info.format, options, grids, data, palette, indexBits, error))
        return false;
    HeaderWriter header(out, info, "VEXA_FRAMES_", source);
    openSet(header, info, "frames", grids.size(), palette, indexBits);
    std::string body;
    AppendInitialisers(body, std::vector<std::uint32_t>(delays.begin(), delays.end()), 4);
    header.Array("uint16_t", "_delays", std::to_string(delays.size()), body);
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < grids.size(); ++i)
        labels.push_back("frame " + std::to_string(i) + ", " + std::to_string(delays[i]) + " ms");
    WriteSetArray(header, info, "_frames", data, labels);
    header.Close();
    return true;
}

bool WriteFontHeader(std::string &out, std::string *source, const HeaderInfo &info,
    const EncodeOptions &options, const std::vector<SetGlyph> &glyphs, std::string &error)
{
    std::vector<GlyphData> data;
    std::vector<std::uint32_t> palette;
    int indexBits = 0;
    std::vector<const DotGrid *> grids;
    for (const SetGlyph &g : glyphs)
        grids.push_back(g.grid);
    if (!EncodeSet(*info.format, options, grids, data, palette, indexBits, error))
        return false;

    const std::string &name = info.name;
    const std::string count = std::to_string(glyphs.size());
    HeaderWriter header(out, info, "VEXA_FONT_", source);
    openSet(header, info, "glyphs", glyphs.size(), palette, indexBits);
    std::vector<std::uint32_t> codes;
    for (const SetGlyph &g : glyphs)
        codes.push_back(g.code);
    std::string body;
    AppendInitialisers(body, codes, 6);
    header.Array("uint32_t", "_codes", count, body);
    std::vector<std::string> labels;
    for (std::uint32_t code : codes)
        labels.push_back(CommentLabel(code));
    WriteSetArray(header, info, "_data", data, labels);
    const char *element = info.format->elementType();
    // The code at the middle read once, wherever the codes live.
    const std::string middleCode = header.Read(32, "&" + name + "_codes[middle]");
    const std::string lookup = info.progmem ? "    uint32_t low = 0, high = " + name
            + "_COUNT;\n"
              "    while (low < high) {\n"
              "        const uint32_t middle = low + (high - low) / 2;\n"
              "        const uint32_t here = "
            + middleCode
            + ";\n"
              "        if (here < code)\n            low = middle + 1;\n"
              "        else if (here > code)\n            high = middle;\n"
              "        else\n            return "
            + name
            + "_data[middle];\n"
              "    }\n    return 0;\n"
                                            : "    uint32_t low = 0, high = " + name
            + "_COUNT;\n"
              "    while (low < high) {\n"
              "        const uint32_t middle = low + (high - low) / 2;\n"
              "        if ("
            + name
            + "_codes[middle] < code)\n            low = middle + 1;\n"
              "        else if ("
            + name
            + "_codes[middle] > code)\n            high = middle;\n"
              "        else\n            return "
            + name
            + "_data[middle];\n"
              "    }\n    return 0;\n";
    header.Function("The glyph of a character, or a null pointer when the set has none.",
        std::string("const ") + element + " *" + name + "_glyph(uint32_t code)", lookup);
    if (info.progmem) {
        const int bits = info.format->elementBits;
        header.Function(
            "Element k of a glyph that " + name + "_glyph found, read from wherever it lives.",
            std::string(element) + " " + name + "_element(const " + element
                + " *glyph, uint32_t k)",
            std::string("    return ") + header.Read(bits, "&glyph[k]") + ";\n");
    }
    header.Close();
    return true;
}

} // namespace vexa
