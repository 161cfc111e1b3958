#include "formats/glyph_set.h"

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
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3
            : (lead >> 3) == 30                                                 ? 4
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

bool WriteFontHeader(std::string &out, std::string *source, const HeaderInfo &info,
    const EncodeOptions &options, const std::vector<SetGlyph> &glyphs, std::string &error)
{
    std::vector<GlyphData> data(glyphs.size());
    std::vector<std::uint32_t> palette;
    int indexBits = 0;
    if (info.format->palette) {
        // One palette for the whole set, the glyphs taken in code order.
        std::vector<const DotGrid *> grids;
        for (const SetGlyph &g : glyphs)
            grids.push_back(g.grid);
        if (!MakePalette(grids, palette, indexBits, error)) {
            error = "the set has " + error;
            return false;
        }
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            IndexGlyph(*glyphs[i].grid, palette, indexBits, data[i]);
    } else {
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            if (!info.format->encode(*glyphs[i].grid, options, data[i], error))
                return false;
    }

    const std::string &name = info.name;
    const std::string n = std::to_string(info.gridSize);
    const std::string count = std::to_string(glyphs.size());
    const std::size_t perGlyph = data.empty() ? 0 : data.front().values.size();

    HeaderWriter header(out, info, "VEXA_FONT_", source);
    header.Open(count + " glyphs of " + n + "x" + n + " in " + info.format->name
        + (info.swapBytes ? ", bytes swapped" : "") + ", made by vexa-glyph");
    header.Macro("_WIDTH", n);
    header.Macro("_HEIGHT", n);
    header.Macro("_COUNT", count);
    if (info.format->palette)
        header.Palette(palette, indexBits);
    std::vector<std::uint32_t> codes;
    for (const SetGlyph &g : glyphs)
        codes.push_back(g.code);
    std::string body;
    AppendInitialisers(body, codes, 6);
    header.Array("uint32_t", "_codes", count, body);
    body.clear();
    for (std::size_t i = 0; i < data.size(); ++i) {
        body += "    /* " + CommentLabel(codes[i]) + " */\n    {\n";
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
    const char *element = info.format->elementType();
    header.Array(element, "_data", count + "][" + std::to_string(perGlyph), body);
    // The code at the middle read once, wherever the codes live.
    const std::string middleCode = header.Read(32, "&" + name + "_codes[middle]");
    const std::string lookup = info.progmem
        ? "    uint32_t low = 0, high = " + name + "_COUNT;\n"
          "    while (low < high) {\n"
          "        const uint32_t middle = low + (high - low) / 2;\n"
          "        const uint32_t here = " + middleCode + ";\n"
          "        if (here < code)\n            low = middle + 1;\n"
          "        else if (here > code)\n            high = middle;\n"
          "        else\n            return " + name + "_data[middle];\n"
          "    }\n    return 0;\n"
        : "    uint32_t low = 0, high = " + name + "_COUNT;\n"
          "    while (low < high) {\n"
          "        const uint32_t middle = low + (high - low) / 2;\n"
          "        if (" + name + "_codes[middle] < code)\n            low = middle + 1;\n"
          "        else if (" + name + "_codes[middle] > code)\n            high = middle;\n"
          "        else\n            return " + name + "_data[middle];\n"
          "    }\n    return 0;\n";
    header.Function("The glyph of a character, or a null pointer when the set has none.",
        std::string("const ") + element + " *" + name + "_glyph(uint32_t code)", lookup);
    if (info.progmem) {
        const int bits = info.format->elementBits;
        header.Function("Element k of a glyph that " + name + "_glyph found, read from wherever it lives.",
            std::string(element) + " " + name + "_element(const " + element + " *glyph, uint32_t k)",
            std::string("    return ") + header.Read(bits, "&glyph[k]") + ";\n");
    }
    header.Close();
    return true;
}

} // namespace vexa
