#include "outputs/font_import.h"

#include "files/names.h"
#include "formats/c_header.h"
#include "formats/c_source.h"
#include "formats/decode.h"
#include "formats/header_line.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace vexa {

namespace {

/// The text with its comments made blanks (strings and characters kept), so that a search for a
/// record finds no commented-out one and every offset stays where it was.
std::string withoutComments(const std::string &text)
{
    std::string out = text;
    for (std::size_t at = 0; at < out.size(); ++at) {
        const char ch = out[at];
        if (ch == '"' || ch == '\'') {
            for (++at; at < out.size() && out[at] != ch; ++at)
                if (out[at] == '\\')
                    ++at;
        } else if (out.compare(at, 2, "//") == 0) {
            for (; at < out.size() && out[at] != '\n'; ++at)
                out[at] = ' ';
        } else if (out.compare(at, 2, "/*") == 0) {
            const std::size_t end = out.find("*/", at + 2);
            const std::size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; at < stop; ++at)
                if (out[at] != '\n')
                    out[at] = ' ';
            --at;
        }
    }
    return out;
}

bool identifierChar(char ch)
{
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
}

/// A GFXfont record's initialiser: its name and its items, split at the commas between them.
struct FontRecord {
    std::string name;
    std::vector<std::string> items;
};

/// Every "GFXfont NAME ... = { ... }" of the text; declarations, pointers and arrays of fonts
/// are passed over.
std::vector<FontRecord> fontRecords(const std::string &text)
{
    std::vector<FontRecord> records;
    for (std::size_t at = text.find("GFXfont"); at != std::string::npos;
         at = text.find("GFXfont", at + 7)) {
        if ((at > 0 && identifierChar(text[at - 1])) || identifierChar(text[at + 7]))
            continue;
        std::size_t k = at + 7;
        while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k])))
            ++k;
        std::string name;
        for (; k < text.size() && identifierChar(text[k]); ++k)
            name += text[k];
        if (name.empty() || name == "const")
            continue;
        // Its attributes (PROGMEM ...) up to the =; a ; or [ first is no record.
        const std::size_t stop = text.find_first_of("=;[(", k);
        if (stop == std::string::npos || text[stop] != '=')
            continue;
        const std::size_t open = text.find_first_not_of(" \t\r\n", stop + 1);
        if (open == std::string::npos || text[open] != '{')
            continue;
        FontRecord record {name, {}};
        std::string item;
        int depth = 0;
        std::size_t end = open + 1;
        for (; end < text.size(); ++end) {
            const char ch = text[end];
            if (ch == '(' || ch == '[' || ch == '{')
                ++depth;
            if ((ch == ')' || ch == ']' || ch == '}') && depth-- == 0)
                break;
            if (ch == ',' && depth == 0) {
                record.items.push_back(item);
                item.clear();
            } else {
                item += ch;
            }
        }
        if (end >= text.size())
            continue;
        if (item.find_first_not_of(" \t\r\n") != std::string::npos)
            record.items.push_back(item);
        records.push_back(std::move(record));
    }
    return records;
}

/// The array an item names ((uint8_t *)NameBitmaps, &NameGlyphs[0], NameBitmaps ...): the
/// identifier in it that is one of the arrays.
const CArray *arrayOf(const std::string &item, const std::vector<CArray> &arrays)
{
    for (std::size_t at = 0; at < item.size();) {
        if (!identifierChar(item[at])) {
            ++at;
            continue;
        }
        std::string word;
        for (; at < item.size() && identifierChar(item[at]); ++at)
            word += item[at];
        if (const CArray *array = FindArray(arrays, word))
            return array;
    }
    return nullptr;
}

/// A number item: decimal, hex, octal or a character literal; false for anything else.
bool numberOf(const std::string &item, long long &value)
{
    const std::size_t b = item.find_first_not_of(" \t\r\n"), e = item.find_last_not_of(" \t\r\n");
    if (b == std::string::npos)
        return false;
    const std::string text = item.substr(b, e - b + 1);
    if (text.size() == 3 && text[0] == '\'' && text[2] == '\'') {
        value = static_cast<unsigned char>(text[1]);
        return true;
    }
    char *end = nullptr;
    value = std::strtoll(text.c_str(), &end, 0);
    while (end && (*end == 'u' || *end == 'U' || *end == 'l' || *end == 'L'))
        ++end;
    return end && *end == '\0';
}

} // namespace

void ImportedFont::Draw(std::size_t i, DotGrid &grid, TColor on, TColor off) const
{
    FillGrid(grid, off);
    const Glyph &g = glyphs[i];
    const int n = grid.GridSize;
    for (int k = 0; k < g.width * g.height; ++k) {
        const std::size_t bit = g.bit + std::size_t(k);
        if (!(bitmap[bit / 8] >> (7 - bit % 8) & 1))
            continue;
        const int c = g.left + k % g.width, r = g.top + k / g.width;
        if (c >= 0 && r >= 0 && c < n && r < n)
            grid.Dots[c][r] = on;
    }
}

bool ReadGfxFont(const std::string &text, const FontImportOptions &options, ImportedFont &font,
    std::string &error)
{
    std::vector<CArray> arrays;
    if (!ReadCArrays(text, arrays, error))
        return false;
    const std::vector<FontRecord> records = fontRecords(withoutComments(text));
    if (records.empty()) {
        error = "it defines no GFXfont (a record {bitmap, glyphs, first, last, yAdvance})";
        return false;
    }
    const FontRecord *record = nullptr;
    std::string names;
    for (const FontRecord &r : records) {
        names += (names.empty() ? "" : ", ") + r.name;
        if (r.name == options.name || (options.name.empty() && records.size() == 1))
            record = &r;
    }
    if (!record) {
        error = options.name.empty()
            ? "it defines " + std::to_string(records.size()) + " GFX fonts (" + names
                + "); give --name to read one"
            : "it defines no GFX font named " + options.name + " (it has " + names + ")";
        return false;
    }
    const std::string &name = record->name;
    long long first = 0, last = 0, yAdvance = 0;
    const CArray *bitmap = record->items.size() == 5 ? arrayOf(record->items[0], arrays) : nullptr;
    const CArray *glyphs = record->items.size() == 5 ? arrayOf(record->items[1], arrays) : nullptr;
    if (!bitmap || !glyphs || !numberOf(record->items[2], first)
        || !numberOf(record->items[3], last) || !numberOf(record->items[4], yAdvance)) {
        error = "its GFXfont " + name
            + " is not {bitmap, glyphs, first, last, yAdvance} with the bitmap and glyph arrays "
              "defined in the file";
        return false;
    }
    if (first < 0 || last > 0xFFFF || last < first || yAdvance < 0 || yAdvance > 255) {
        error = "its GFXfont " + name + " gives first " + std::to_string(first) + ", last "
            + std::to_string(last) + " and yAdvance " + std::to_string(yAdvance)
            + ", which a GFXfont's 16-bit codes and 8-bit yAdvance do not hold in that order";
        return false;
    }
    const std::size_t count = std::size_t(last - first + 1);
    if (glyphs->values.size() / 6 < count || glyphs->values.size() % 6 != 0) {
        error = "its GFXfont " + name + " names " + std::to_string(count) + " glyphs, from "
            + FileNameOfCharacter(std::uint32_t(first)) + " to "
            + FileNameOfCharacter(std::uint32_t(last)) + ", and " + glyphs->name + " holds "
            + std::to_string(glyphs->values.size() / 6) + " records of 6 fields";
        return false;
    }
    font = ImportedFont();
    font.name = name;
    for (std::uint64_t v : bitmap->values)
        font.bitmap.push_back(std::uint8_t(v));
    const std::size_t bits = font.bitmap.size() * 8;
    // Each record, checked: its fields within their types, its bits within the bitmap.
    struct Box {
        std::uint32_t code;
        int xOffset, yOffset, width, height, advance;
        std::size_t bit;
    };
    std::vector<Box> boxes;
    int ascent = 0, descent = 0, leftmost = 0, rightmost = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t *g = &glyphs->values[6 * i];
        const std::uint32_t code = std::uint32_t(first) + std::uint32_t(i);
        if (g[0] > 0xFFFF || g[1] > 0xFF || g[2] > 0xFF || g[3] > 0xFF) {
            error = "its glyph " + CommentLabel(code) + " in " + glyphs->name
                + " has a field past what GFXglyph holds (a 16-bit offset, 8-bit sizes)";
            return false;
        }
        const int w = int(g[1]), h = int(g[2]), advance = int(g[3]);
        const int xOffset = int(std::int8_t(g[4] & 0xFF)), yOffset = int(std::int8_t(g[5] & 0xFF));
        if (w == 0 && h == 0 && advance == 0)
            continue; // a gap
        const bool lit = w > 0 && h > 0;
        if (lit && std::size_t(g[0]) * 8 + std::size_t(w) * std::size_t(h) > bits) {
            error = "its glyph " + CommentLabel(code) + " runs past the end of " + bitmap->name
                + " (" + std::to_string(font.bitmap.size()) + " bytes)";
            return false;
        }
        boxes.push_back(
            {code, xOffset, yOffset, lit ? w : 0, lit ? h : 0, advance, std::size_t(g[0]) * 8});
        if (lit) {
            ascent = std::max(ascent, -yOffset);
            descent = std::max(descent, yOffset + h);
            leftmost = std::min(leftmost, xOffset);
            rightmost = std::max(rightmost, xOffset + w);
        }
    }
    if (boxes.empty()) {
        error = "its GFXfont " + name + " has no glyph";
        return false;
    }
    // The cell: the pen where no glyph reaches left of it, the baseline where the tallest glyph
    // touches the top; the smallest cell that holds them, or the one asked for. A font that
    // Vexa wrote says where its cells had them (NAME_BASELINE, NAME_ORIGIN) and, on its first
    // line, the cells' size, so that its glyphs come back where they were.
    std::vector<std::pair<std::string, std::uint64_t>> defines;
    std::string ignored;
    ReadCDefines(text, defines, ignored);
    std::uint64_t ownBaseline = 0, ownOrigin = 0;
    bool own = false;
    for (const auto &[macro, value] : defines) {
        if (macro == name + "_BASELINE" && value <= 32) {
            own = true;
            ownBaseline = value;
        }
        if (macro == name + "_ORIGIN" && value < 32)
            ownOrigin = value;
    }
    HeaderLine line;
    const bool lined = own && HeaderLine::Parse(text.substr(0, text.find('\n')), line)
        && (line.gridSize == 16 || line.gridSize == 32);
    // Where the pen and the baseline lie, and the cell that holds every box from them.
    const int origin = own ? int(ownOrigin) : -leftmost;
    const int baseline = own ? int(ownBaseline) : ascent;
    const int wide = origin + rightmost, high = baseline + descent;
    const bool inside = origin + leftmost >= 0 && baseline - ascent >= 0;
    const int needed = std::max(wide, high);
    const int n = options.size ? options.size : lined ? line.gridSize : needed <= 16 ? 16 : 32;
    if ((needed > n || !inside) && !options.clip) {
        const Box *widest = &boxes.front();
        for (const Box &b : boxes)
            if (std::max(b.width, b.height) > std::max(widest->width, widest->height))
                widest = &b;
        error = "its glyphs need a cell of " + std::to_string(wide) + " × " + std::to_string(high)
            + " (" + std::to_string(ascent) + " rows above the baseline, " + std::to_string(descent)
            + " below; " + CommentLabel(widest->code) + " is " + std::to_string(widest->width)
            + " × " + std::to_string(widest->height) + "), more than " + std::to_string(n) + " × "
            + std::to_string(n) + (needed <= 32 && n < 32 ? "; --size 32 takes them" : "")
            + "; --clip cuts what does not fit";
        return false;
    }
    font.gridSize = n;
    FontMetrics &m = font.metrics;
    m.baseline = std::min(baseline, n);
    m.origin = std::min(origin, n - 1);
    m.ascent = m.baseline;
    m.descent = std::max(0, int(yAdvance) - m.baseline);
    m.lineHeight = int(yAdvance) > 0 ? int(yAdvance) : high;
    m.comment = "GFX font " + name + ", read in by vexa-glyph import";
    for (const Box &b : boxes) {
        font.glyphs.push_back(
            {b.code, origin + b.xOffset, baseline + b.yOffset, b.width, b.height, b.bit});
        m.advances[FileNameOfCharacter(b.code)] = b.advance;
    }
    return true;
}

} // namespace vexa
