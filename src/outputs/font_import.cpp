/*
 * Reads fonts of other programs (GFX and LVGL C sources, LVGL binary files, u8g2 and smooth fonts)
 * into one ImportedFont. Each reader checks its input, fills the font's bitmap, bits and packing,
 * and describes each glyph as a Box measured from the pen on the baseline. placeBoxes then chooses
 * the cell size, turns the boxes into positions in that cell and fills the metrics; both LVGL
 * readers reach it through lvglCodes and placeLvgl. Draw later unpacks one glyph from the bitmap
 * and relies on those checks. A reader may fail after it has reset the font, so the font counts
 * only when true is returned.
 */
#include "outputs/font_import.h"

#include "files/names.h"
#include "formats/c_header.h"
#include "formats/c_source.h"
#include "formats/decode.h"
#include "formats/glyph_pack.h"
#include "formats/header_line.h"
#include "formats/levels.h"
#include "forms/output_form.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace vexa {

namespace {

/// The text with its comments made blanks (strings and characters kept), so that a search for a
/// record finds no commented-out one and every offset stays where it was.
std::string withoutComments(const std::string &text)
{
    std::string out = text;
    for (std::size_t at = 0; at < out.size(); ++at) {
        const char ch = out[at];
        // A string or character literal is skipped whole, so a // inside it is no comment. The
        // character after a backslash is passed over too, or \" would end the string early.
        if (ch == '"' || ch == '\'') {
            for (++at; at < out.size() && out[at] != ch; ++at)
                if (out[at] == '\\')
                    ++at;
        } else if (out.compare(at, 2, "//") == 0) {
            // Stops at the line break and leaves it, so lines keep their numbers as well as their
            // offsets.
            for (; at < out.size() && out[at] != '\n'; ++at)
                out[at] = ' ';
        } else if (out.compare(at, 2, "/*") == 0) {
            // A comment that is never closed is blanked to the end of the text.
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
    // The cast is needed because std::isalnum is undefined for negative values, which a plain char
    // can hold for bytes over 127.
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
        // Whole words only, so MyGFXfont and GFXfontX are passed over. When the word ends the
        // text, text[at + 7] is the terminating null, which a std::string lets one read.
        if ((at > 0 && identifierChar(text[at - 1])) || identifierChar(text[at + 7]))
            continue;
        std::size_t k = at + 7;
        while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k])))
            ++k;
        std::string name;
        for (; k < text.size() && identifierChar(text[k]); ++k)
            name += text[k];
        // A pointer leaves the name empty, because its * is no identifier character. In "GFXfont
        // const NAME" the word read is const, and that spelling is passed over.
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
        // Counts the brackets open inside the record, so that a comma within a cast or a nested
        // list splits nothing.
        int depth = 0;
        std::size_t end = open + 1;
        for (; end < text.size(); ++end) {
            const char ch = text[end];
            if (ch == '(' || ch == '[' || ch == '{')
                ++depth;
            // The depth falls at each closing bracket, and one met at depth 0 ends the record. In
            // {(uint8_t *)B, G, 32, 126, 20} the ) takes the depth from 1 to 0, the four commas
            // split at depth 0, and the } finds 0 and stops the loop.
            if ((ch == ')' || ch == ']' || ch == '}') && depth-- == 0)
                break;
            if (ch == ',' && depth == 0) {
                record.items.push_back(item);
                item.clear();
            } else {
                item += ch;
            }
        }
        // The text ended before the closing brace, so the record is dropped.
        if (end >= text.size())
            continue;
        // A comma before the closing brace leaves only blanks here; counting them would give six
        // items where ReadGfxFont wants exactly five.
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
    // Words are tried from left to right and the first that names an array wins: in (uint8_t
    // *)NameBitmaps, uint8_t finds none and NameBitmaps does. The pointer returned is into arrays
    // and lasts as long as that vector stays unchanged.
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
    // Exactly one character between quotes, so 'A' gives 65. An escape such as '\n' is longer,
    // goes on to strtoll and is refused there.
    if (text.size() == 3 && text[0] == '\'' && text[2] == '\'') {
        value = static_cast<unsigned char>(text[1]);
        return true;
    }
    char *end = nullptr;
    // Base 0 lets the prefix decide: 32, 0x20 and 040 all give 32.
    value = std::strtoll(text.c_str(), &end, 0);
    // The suffixes of C integers are stepped over, so 126u passes; anything left after them makes
    // the item no number.
    while (end && (*end == 'u' || *end == 'U' || *end == 'l' || *end == 'L'))
        ++end;
    return end && *end == '\0';
}

/// A glyph's box as a font's record gives it: its offsets from the pen on the baseline (y to the
/// box's top, down positive, as GFX counts), its size, its advance, its first bit in the bitmap.
struct Box {
    std::uint32_t code;
    // Readers set width and height to 0 for a glyph with no dots, such as a space, which keeps its
    // advance.
    int xOffset, yOffset, width, height, advance;
    std::size_t bit;
};

/// The boxes placed in a cell: the pen where no glyph reaches left of it and the baseline where
/// the tallest glyph touches the top, or where the font says (baseline and origin at 0 or more);
/// the smallest cell that holds them, the font's own (cell) or the one asked for; the metrics
/// with the line height, the descent where the font gives one (else the line's rest) and each
/// advance. False with error set for a font larger than the cell, unless clip.
bool placeBoxes(const std::vector<Box> &boxes, int lineHeight, int descentBelow, int baseline,
    int origin, int cell, const FontImportOptions &options, const std::string &what,
    ImportedFont &font, std::string &error, int fontAscent = -1)
{
    // All four start at 0, so ink wholly under the baseline gives an ascent of 0, and ink wholly
    // right of the pen a leftmost of 0. A box with yOffset -12 and height 14 has 12 rows above the
    // baseline and 2 below.
    int ascent = 0, descent = 0, leftmost = 0, rightmost = 0;
    for (const Box &b : boxes)
        if (b.width > 0 && b.height > 0) {
            ascent = std::max(ascent, -b.yOffset);
            descent = std::max(descent, b.yOffset + b.height);
            leftmost = std::min(leftmost, b.xOffset);
            rightmost = std::max(rightmost, b.xOffset + b.width);
        }
    // A glyph that reaches 2 columns left of the pen (leftmost -2) puts the pen at column 2, so
    // that its ink starts at column 0.
    if (origin < 0)
        origin = -leftmost;
    // A font that gives its ascent keeps its baseline there, where its line fits the cell.
    if (baseline < 0 && fontAscent >= ascent) {
        // The rows counted here run from the font's own ascent, not from the tallest ink, down to
        // the lowest ink.
        const int line = std::max(origin + rightmost, fontAscent + descent);
        const int n = options.size ? options.size : cell ? cell : line <= 16 ? 16 : 32;
        const bool inkFits16 = std::max(origin + rightmost, ascent + descent) <= 16;
        // The font's ascent is not kept where it alone would force the larger cell. With ascent
        // 15, ink from 11 above to 3 below and 10 columns wide, line is 18 and n is 32, but the
        // ink needs just 14 rows; the baseline then falls back to 11 and the cell is 16. A size
        // asked for or given by the font lifts this rule.
        if (line <= n && !(inkFits16 && n > 16 && !options.size && !cell))
            baseline = fontAscent;
    }
    if (baseline < 0)
        baseline = ascent;
    const int wide = origin + rightmost, high = baseline + descent;
    // A baseline or origin given by the font may put ink above row 0 or left of column 0, which
    // the size needed does not show.
    const bool inside = origin + leftmost >= 0 && baseline - ascent >= 0;
    const int needed = std::max(wide, high);
    // The size asked for comes first, then the font's own cell, then 16 or 32 by need. A need over
    // 32 still gives 32 here and is refused just below, unless clip is set.
    const int n = options.size ? options.size : cell ? cell : needed <= 16 ? 16 : 32;
    if ((needed > n || !inside) && !options.clip) {
        // Needs at least one box; each reader makes sure of that before it calls. The glyph named
        // in the message is the one with the longest single side, the first of equals.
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
    // With clip the baseline may lie past the cell, so it is held to at most n, the line under the
    // last row, and the pen to the last column.
    m.baseline = std::min(baseline, n);
    m.origin = std::min(origin, n - 1);
    // Without an ascent of the font's own, the baseline's row stands for it. The descent is then
    // what the line has left: line height 20 with baseline 15 leaves 5, and never less than 0.
    m.ascent = fontAscent >= 0 ? std::min(fontAscent, 255) : m.baseline;
    m.descent
        = descentBelow >= 0 ? std::min(descentBelow, 255) : std::max(0, lineHeight - m.baseline);
    // A line height of 0 counts as not given, and the rows from the cell's top to the lowest ink
    // take its place.
    m.lineHeight = lineHeight > 0 ? std::min(lineHeight, 255) : high;
    m.comment = what + ", read in by vexa-glyph import";
    // The boxes move from pen terms to cell terms: with the baseline at 12, a yOffset of -12 puts
    // the top at row 0. Tops and lefts may be negative under clip, which Draw allows for. Glyphs
    // are added to the list, so the font must come in empty.
    for (const Box &b : boxes) {
        font.glyphs.push_back(
            {b.code, origin + b.xOffset, baseline + b.yOffset, b.width, b.height, b.bit});
        // Keyed by the character's file name, so if a code comes twice its later advance stands.
        m.advances[FileNameOfCharacter(b.code)] = b.advance;
    }
    return true;
}

} // namespace

void ImportedFont::Draw(
    std::size_t i, DotGrid &grid, std::uint32_t foreground, std::uint32_t background) const
{
    // The whole grid takes the background first; below, dots of level 0 are simply left alone.
    FillGrid(grid, ColorOfRgb(background));
    const Glyph &g = glyphs[i];
    const int n = grid.GridSize;
    std::vector<int> levels;
    PackRules rules;
    rules.bits = bits;
    rules.packing = Packing(packing);
    rules.width = g.width;
    // Held to the bitmap's end, so that the remaining length passed on cannot wrap round.
    const std::size_t start = std::min(g.bit / 8, bitmap.size());
    // Values of several bits and packed ones start on a whole byte, which is all that UnpackValues
    // is told. Plain 1-bit glyphs are read straight from the bitmap below instead, because those
    // of a u8g2 font follow each other without padding and may start in the middle of a byte.
    if (bits > 1 || packing != 0) {
        // Checked when the font was read: the code lies in the bitmap.
        UnpackValues(bitmap.data() + start, bitmap.size() - start,
            std::size_t(g.width) * std::size_t(g.height), rules, levels);
    }
    for (int k = 0; k < g.width * g.height; ++k) {
        int level = 0;
        if (levels.empty()) {
            const std::size_t bit = g.bit + std::size_t(k);
            // The highest bit of a byte is the left-most dot: bit 10 is in byte 1, shifted down by
            // 5.
            level = bitmap[bit / 8] >> (7 - bit % 8) & 1;
        } else {
            level = levels[std::size_t(k)];
        }
        // Dots run row by row: in a glyph 5 wide, k = 13 is column 3 of row 2, counted from the
        // glyph's left and top.
        const int c = g.left + k % g.width, r = g.top + k / g.width;
        // The range test is what cuts a clipped glyph at the cell's edge. Dots is indexed by
        // column first, then row.
        if (level && c >= 0 && r >= 0 && c < n && r < n)
            grid.Dots[c][r] = Blend(WidenLevel(level, bits), foreground, background);
    }
}

bool ReadGfxFont(const std::string &text, const FontImportOptions &options, ImportedFont &font,
    std::string &error)
{
    // Arrays are looked up by name for the record's first two items, so they are read before the
    // records. The order of work is: choose a record, check its five items, check each glyph
    // against the bitmap, then place the boxes.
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
        // Without a name a record is taken when it is the sole one; with several, record stays
        // null and the message lists them all.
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
    // Any count of items but five leaves both pointers null, and the test below short-circuits
    // before it touches items that are not there.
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
    // Both ends count: first 32 and last 126 make 95 glyphs.
    const std::size_t count = std::size_t(last - first + 1);
    // Six values belong to each glyph, so 95 glyphs need at least 570. More whole records than the
    // range names are accepted and not read; a part of a record is not.
    if (glyphs->values.size() / 6 < count || glyphs->values.size() % 6 != 0) {
        error = "its GFXfont " + name + " names " + std::to_string(count) + " glyphs, from "
            + FileNameOfCharacter(std::uint32_t(first)) + " to "
            + FileNameOfCharacter(std::uint32_t(last)) + ", and " + glyphs->name + " holds "
            + std::to_string(glyphs->values.size() / 6) + " records of 6 fields";
        return false;
    }
    font = ImportedFont();
    font.name = name;
    // Each value is cut to its low 8 bits.
    for (std::uint64_t v : bitmap->values)
        font.bitmap.push_back(std::uint8_t(v));
    const std::size_t bits = font.bitmap.size() * 8;
    // Each record, checked: its fields within their types, its bits within the bitmap.
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < count; ++i) {
        // The six fields in order are offset, width, height, advance, x offset and y offset;
        // record i belongs to code first + i.
        const std::uint64_t *g = &glyphs->values[6 * i];
        const std::uint32_t code = std::uint32_t(first) + std::uint32_t(i);
        if (g[0] > 0xFFFF || g[1] > 0xFF || g[2] > 0xFF || g[3] > 0xFF) {
            error = "its glyph " + CommentLabel(code) + " in " + glyphs->name
                + " has a field past what GFXglyph holds (a 16-bit offset, 8-bit sizes)";
            return false;
        }
        const int w = int(g[1]), h = int(g[2]), advance = int(g[3]);
        // The low byte is read as signed, so 0xFE gives -2.
        const int xOffset = int(std::int8_t(g[4] & 0xFF)), yOffset = int(std::int8_t(g[5] & 0xFF));
        // A code the font lacks has no size and no advance. A space has an advance and is kept.
        if (w == 0 && h == 0 && advance == 0)
            continue; // a gap
        const bool lit = w > 0 && h > 0;
        // The offset is in bytes and the glyph's rows follow one another without padding: offset
        // 10 with 7 x 9 dots ends at bit 80 + 63 = 143, so the bitmap must hold at least 18 bytes.
        if (lit && std::size_t(g[0]) * 8 + std::size_t(w) * std::size_t(h) > bits) {
            error = "its glyph " + CommentLabel(code) + " runs past the end of " + bitmap->name
                + " (" + std::to_string(font.bitmap.size()) + " bytes)";
            return false;
        }
        // When either side is 0 both become 0, so that the box is left out of the measuring and
        // has no dots to draw.
        boxes.push_back(
            {code, xOffset, yOffset, lit ? w : 0, lit ? h : 0, advance, std::size_t(g[0]) * 8});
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
    // The result is not looked at: a failure here does not refuse the font, and whatever was read
    // into defines is still searched.
    ReadCDefines(text, defines, ignored);
    std::uint64_t ownBaseline = 0, ownOrigin = 0;
    bool own = false;
    for (const auto &[macro, value] : defines) {
        // NAME_BASELINE is what marks the font as Vexa's own; NAME_ORIGIN without it has no
        // effect. A baseline of 32 is allowed, the line under the last row of the largest cell,
        // while the pen must lie in a column, 0 to 31.
        if (macro == name + "_BASELINE" && value <= 32) {
            own = true;
            ownBaseline = value;
        }
        if (macro == name + "_ORIGIN" && value < 32)
            ownOrigin = value;
    }
    HeaderLine line;
    // A first line that cannot be read, or gives another size, leaves the cell to be chosen by
    // need, with the baseline and origin still kept.
    const bool lined = own && HeaderLine::Parse(text.substr(0, text.find('\n')), line)
        && (line.gridSize == 16 || line.gridSize == 32);
    return placeBoxes(boxes, int(yAdvance), -1, own ? int(ownBaseline) : -1,
        own ? int(ownOrigin) : -1, lined ? line.gridSize : 0, options, "GFX font " + name, font,
        error);
}

} // namespace vexa

namespace vexa {

namespace {

/// The text with the first branch of each #if kept and every other branch, and every
/// preprocessor line, made blank: as LVGL 8 and 9 take lv_font_conv's files.
std::string firstBranches(const std::string &text)
{
    std::string out;
    std::vector<bool> keep; // of each open #if: whether its branch now is kept
    bool kept = true;
    // A line is kept when every open #if is in its first branch, so a first branch nested in a
    // dropped one stays dropped.
    const auto update
        = [&] { kept = std::all_of(keep.begin(), keep.end(), [](bool k) { return k; }); };
    // Conditions are not evaluated: the first branch is taken even of #if 0. Each line gives one
    // line break whether or not its text is kept, so line numbers still match the file.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        const std::size_t hash = line.find_first_not_of(" \t");
        if (hash != std::string::npos && line[hash] == '#') {
            const std::size_t word = line.find_first_not_of(" \t", hash + 1);
            // The word after the #, which may stand apart from it, ends at a blank or a bracket,
            // so "# if(X)" is read as if.
            const std::string directive = word == std::string::npos
                ? ""
                : line.substr(word, line.find_first_of(" \t(", word) - word);
            // An #else or #elif sets the top of the stack to false and nothing sets it back, so
            // later branches of the same #if stay out until #endif removes the entry. An #else or
            // #endif with no open #if is passed over.
            if (directive == "if" || directive == "ifdef" || directive == "ifndef")
                keep.push_back(true);
            else if ((directive == "else" || directive == "elif") && !keep.empty())
                keep.back() = false;
            else if (directive == "endif" && !keep.empty())
                keep.pop_back();
            update();
        } else if (kept) {
            out += line;
        }
        out += '\n';
        at = end + 1;
    }
    return out;
}

/// The initialiser of "NAME = {...}" or "NAME[] = {...}" (array when asked for), braces left
/// out; false when the text defines no such object.
bool bodyOf(const std::string &text, const std::string &name, bool array, std::string &body)
{
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        // The name must stand as a whole word: font in my_font or font_dsc does not count.
        if ((at > 0 && identifierChar(text[at - 1])) || identifierChar(text[at + name.size()]))
            continue;
        std::size_t k = text.find_first_not_of(" \t\r\n", at + name.size());
        if (k == std::string::npos)
            return false;
        // Each use of the name that lacks the shape asked for is passed over and the search goes
        // on, so &cmaps in another record does not hide the later "cmaps[] = {...}".
        if (array) {
            if (text[k] != '[')
                continue;
            k = text.find(']', k);
            if (k == std::string::npos)
                return false;
            k = text.find_first_not_of(" \t\r\n", k + 1);
        }
        if (k == std::string::npos || text[k] != '=')
            continue;
        k = text.find_first_not_of(" \t\r\n", k + 1);
        if (k == std::string::npos || text[k] != '{')
            continue;
        // Only braces count here, from the opening one at k. For {1, {2}} the depth goes 1, 2, 1,
        // 0 and the body is "1, {2}".
        int depth = 0;
        for (std::size_t end = k; end < text.size(); ++end) {
            if (text[end] == '{')
                ++depth;
            else if (text[end] == '}' && --depth == 0) {
                body = text.substr(k + 1, end - k - 1);
                return true;
            }
        }
        // The definition was found but its brace never closes, so no later use is tried.
        return false;
    }
    return false;
}

/// The items of an initialiser, split at the commas between them.
std::vector<std::string> itemsOf(const std::string &body)
{
    std::vector<std::string> items;
    std::string item;
    int depth = 0;
    for (char ch : body) {
        if (ch == '{' || ch == '(' || ch == '[')
            ++depth;
        else if (ch == '}' || ch == ')' || ch == ']')
            --depth;
        // Commas inside brackets of any kind belong to the item: {1, 2}, {3, 4} gives two items,
        // each with its braces.
        if (ch == ',' && depth == 0) {
            items.push_back(item);
            item.clear();
        } else {
            item += ch;
        }
    }
    // A comma at the end adds no empty item, so an item's index is also its place in the C array.
    if (item.find_first_not_of(" \t\r\n") != std::string::npos)
        items.push_back(item);
    return items;
}

std::string trimmed(const std::string &text)
{
    // More than blanks goes: a leading { or & and a trailing } are taken off too, so "{ .bpp = 4
    // }" becomes ".bpp = 4" and "&dsc" becomes "dsc". Text with nothing else in it gives an empty
    // string.
    const std::size_t b = text.find_first_not_of(" \t\r\n{&"),
                      e = text.find_last_not_of(" \t\r\n}");
    return b == std::string::npos || e < b ? std::string() : text.substr(b, e - b + 1);
}

/// The designated fields of a record's initialiser, .name = value, by name.
std::map<std::string, std::string> fieldsOf(const std::string &record)
{
    std::map<std::string, std::string> fields;
    for (const std::string &item : itemsOf(trimmed(record))) {
        // An item without a dot followed by an = is skipped, so a record written by position gives
        // no fields and its reader reports those it needs as missing. A field set twice keeps its
        // last value.
        const std::size_t dot = item.find('.'), equals = item.find('=');
        if (dot == std::string::npos || equals == std::string::npos || equals < dot)
            continue;
        fields[trimmed(item.substr(dot + 1, equals - dot - 1))] = trimmed(item.substr(equals + 1));
    }
    return fields;
}

// A missing field gives 0, as C does, and fails unless it is optional. A field that is there but
// holds no number fails in both cases.
bool fieldNumber(const std::map<std::string, std::string> &fields, const char *name,
    long long &value, bool needed = true)
{
    const auto found = fields.find(name);
    if (found == fields.end()) {
        value = 0;
        return !needed;
    }
    return numberOf(found->second, value);
}

/// The name a field gives (glyph_bitmap, &kern_classes, (void *)x): its last identifier.
std::string nameIn(const std::map<std::string, std::string> &fields, const char *name)
{
    const auto found = fields.find(name);
    std::string last, word;
    if (found == fields.end())
        return last;
    // The added blank ends the last word, which would otherwise not be stored. In (void *)x the
    // words are void and then x, so x is returned; NULL counts as no name.
    for (char ch : found->second + " ") {
        if (identifierChar(ch)) {
            word += ch;
        } else if (!word.empty()) {
            last = word;
            word.clear();
        }
    }
    return last == "NULL" ? std::string() : last;
}

/// An LVGL glyph descriptor: its bitmap index (bytes), advance (1/16 px), box and offsets (the
/// box's bottom left over the pen on the baseline).
struct LvglGlyph {
    // Wider than LVGL's own fields, so that values out of range arrive whole and placeLvgl can
    // refuse them.
    long long index, advance, w, h, x, y;
};

/// An LVGL character map: its range, first glyph id, and the lists its kind gives (codes for a
/// sparse map, glyph id offsets for a full one).
struct LvglMap {
    // Codes are start plus an offset, and glyph ids are first plus an offset. A map that is
    // neither sparse nor full uses the same running number for both.
    long long start = 0, length = 0, first = 0;
    bool sparse = false, full = false;
    std::vector<std::uint64_t> unicodes, ids;
};

/// LVGL's kerning: pairs of glyph ids (a holds them two by two) or classes (a and b the left and
/// right classes of each glyph id), the values in 4.4 and their scale in 12.4.
struct LvglKerning {
    bool present = false, classes = false;
    std::vector<std::uint64_t> a, b, values;
    // A scale of 16 stands for 1 in 12.4, which leaves the values as they are.
    long long leftCount = 0, rightCount = 0, scale = 16;
};

/// Each code's glyph id from the maps, in order of code. False with error set for an id past
/// the descriptors, a code past U+10FFFF, or more characters than the font has glyphs (which no
/// converter writes, and which would make a few bytes claim a great many files).
bool lvglCodes(const std::vector<LvglMap> &maps, std::size_t glyphCount,
    std::vector<std::pair<std::uint32_t, std::size_t>> &codes, std::string &error)
{
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const LvglMap &map = maps[m];
        // A sparse map has as many characters as its list, not as its range is long.
        const long long count = map.sparse ? (long long)map.unicodes.size() : map.length;
        for (long long k = 0; k < count; ++k) {
            // With start 0x20, a sparse entry of 5 means code 0x25, while entry k of a map without
            // a list means 0x20 + k.
            const std::uint64_t code = std::uint64_t(map.start)
                + (map.sparse ? map.unicodes[std::size_t(k)] : std::uint64_t(k));
            const std::uint64_t id = std::uint64_t(map.first)
                + (map.full ? map.ids[std::size_t(k)] : std::uint64_t(k));
            // The first code may truly have offset 0, since it takes the map's first glyph; at a
            // later place 0 can only mean that there is no glyph.
            if (map.full && !map.sparse && k > 0 && map.ids[std::size_t(k)] == 0)
                continue; // a code of the range the font lacks
            // Id 0 is refused with those past the end, since it is the reserved descriptor.
            // placeLvgl indexes the descriptors with these ids without testing them again.
            if (code > 0x10FFFF || id == 0 || id >= glyphCount) {
                error = "its character map " + std::to_string(m) + " gives "
                    + CommentLabel(std::uint32_t(std::min<std::uint64_t>(code, 0x10FFFF)))
                    + " a glyph id past its " + std::to_string(glyphCount)
                    + " descriptors, or a code past U+10FFFF";
                return false;
            }
            // Tested before each one is added and before repeats are removed, so a huge claimed
            // range stops as soon as the descriptors are outnumbered.
            if (codes.size() >= glyphCount) {
                error = "its character maps give more characters than its "
                    + std::to_string(glyphCount - 1) + " glyphs";
                return false;
            }
            codes.emplace_back(std::uint32_t(code), std::size_t(id));
        }
    }
    // Sorted by code and then id, so that of several entries for one code the lowest glyph id is
    // kept.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end(),
                    [](const auto &a, const auto &b) { return a.first == b.first; }),
        codes.end());
    if (codes.empty()) {
        error = "its character maps name no glyph";
        return false;
    }
    return true;
}

/// An LVGL font's glyphs placed in the cell and its kerning put into the metrics in whole
/// pixels, the font's bitmap, bits and packing already in font. False with error set for a box
/// past what LVGL's descriptor holds, a bitmap past its end, or a font larger than the cell.
bool placeLvgl(const std::vector<std::pair<std::uint32_t, std::size_t>> &codes,
    const std::vector<LvglGlyph> &glyphs, long long lineHeight, long long baseLine,
    const LvglKerning &kerning, const std::string &what, const std::string &bitmapName,
    const FontImportOptions &options, ImportedFont &font, std::string &error)
{
    // Just room for unpacking: each glyph is unpacked once here to learn whether its bitmap is
    // whole, and the levels are thrown away.
    std::vector<int> levels;
    // Advances come in sixteenths of a pixel and are rounded to the nearest: 136, or 8.5 pixels,
    // gives 9. A box with ofs_y -2 and height 12 has its top 10 rows above the baseline, so its y
    // is -10.
    std::vector<Box> boxes;
    // Indexed by glyph id, as kerning names glyphs, and filled with the file names that the
    // metrics use. An id that no character maps to stays empty and takes no part in kerning.
    std::vector<std::string> names(glyphs.size());
    for (const auto &[code, id] : codes) {
        const LvglGlyph &d = glyphs[id];
        // An index equal to the bitmap's size is let through, since a glyph without dots at the
        // end may point there; one with dots fails the unpacking below.
        if (d.w < 0 || d.w > 255 || d.h < 0 || d.h > 255 || d.x < -128 || d.x > 127 || d.y < -128
            || d.y > 127 || d.index < 0 || std::size_t(d.index) > font.bitmap.size()) {
            error = "its glyph " + CommentLabel(code)
                + " has a box or offset past what LVGL's descriptor holds, or an index past its "
                  "bitmap";
            return false;
        }
        PackRules rules;
        rules.bits = font.bits;
        rules.packing = Packing(font.packing);
        rules.width = int(d.w);
        const bool lit = d.w && d.h;
        if (lit
            && !UnpackValues(font.bitmap.data() + d.index,
                font.bitmap.size() - std::size_t(d.index), std::size_t(d.w * d.h), rules, levels)) {
            error = "its glyph " + CommentLabel(code) + " runs past the end of " + bitmapName;
            return false;
        }
        // ofs_y is the box's bottom over the baseline; a Box's y its top under it.
        boxes.push_back({code, int(d.x), -int(d.y + d.h), lit ? int(d.w) : 0, lit ? int(d.h) : 0,
            int((d.advance + 8) / 16), std::size_t(d.index) * 8});
        // If several codes share a glyph, the last code's name stands for that id in the kerning.
        names[id] = FileNameOfCharacter(code);
    }
    // The font's ascent is its line height less its base line: 20 and 4 give 16. Baseline and
    // origin are passed as -1, so placeBoxes decides whether that ascent is kept. An ascent below
    // 0 becomes -1, which stands for none given.
    if (!placeBoxes(boxes, int(std::clamp<long long>(lineHeight, 0, 255)),
            int(std::clamp<long long>(baseLine, 0, 255)), -1, -1, 0, options, what, font, error,
            int(std::clamp<long long>(lineHeight - baseLine, -1, 255))))
        return false;
    if (!kerning.present)
        return true;
    FontMetrics &m = font.metrics;
    // LVGL's values in 4.4, scaled by kern_scale in 12.4, made whole pixels.
    const auto put = [&](std::size_t left, std::size_t right, std::uint64_t raw) {
        // Four fraction bits times four make eight, so 256 is one pixel. The low byte is signed:
        // 0xE8 is -24, or -1.5 pixels; at scale 16 that is -384, which rounds to -2. Halves go
        // away from zero on both sides.
        const long long value = (long long)std::int8_t(raw & 0xFF) * kerning.scale;
        const long long pixels = value >= 0 ? (value + 128) / 256 : -((-value + 128) / 256);
        // Pairs that round to 0 are not stored.
        if (pixels && left < names.size() && right < names.size() && !names[left].empty()
            && !names[right].empty())
            m.kerning[{names[left], names[right]}] = int(pixels);
    };
    if (kerning.classes) {
        // The classes are spread out into single pairs, every character against every other and
        // itself, so the work grows with the square of the font's size.
        for (const auto &left : codes)
            for (const auto &right : codes) {
                const std::size_t l = left.second, r = right.second;
                // A glyph id past the end of a class list has no class, and so no kerning.
                if (l >= kerning.a.size() || r >= kerning.b.size())
                    continue;
                // Classes count from 1 and 0 means none. The table holds one row for each left
                // class: with 5 right classes, left 2 and right 3 is entry 1 x 5 + 2 = 7. The
                // readers have checked that it holds left times right values.
                const std::uint64_t a = kerning.a[l], b = kerning.b[r];
                if (a > 0 && b > 0 && a <= std::uint64_t(kerning.leftCount)
                    && b <= std::uint64_t(kerning.rightCount))
                    put(l, r,
                        kerning.values[std::size_t(
                            (a - 1) * std::uint64_t(kerning.rightCount) + (b - 1))]);
            }
    } else {
        // Pair p has its left glyph at 2p and its right one at 2p + 1, so pair 3 is entries 6 and
        // 7.
        for (std::size_t p = 0; p < kerning.values.size(); ++p)
            put(std::size_t(kerning.a[2 * p]), std::size_t(kerning.a[2 * p + 1]),
                kerning.values[p]);
    }
    return true;
}

} // namespace

bool ReadLvglFont(const std::string &text, const FontImportOptions &options, ImportedFont &font,
    std::string &error)
{
    // The first branches are chosen before anything is searched, so that a record written
    // differently for two LVGL versions is seen once. The arrays come from this cleaned text too,
    // and so cannot be taken from a dropped branch.
    const std::string source = withoutComments(firstBranches(text));
    std::vector<CArray> arrays;
    if (!ReadCArrays(source, arrays, error))
        return false;
    // The fonts: every "lv_font_t NAME = {".
    std::vector<std::string> fonts;
    for (std::size_t at = source.find("lv_font_t"); at != std::string::npos;
         at = source.find("lv_font_t", at + 9)) {
        if ((at > 0 && identifierChar(source[at - 1])) || identifierChar(source[at + 9]))
            continue;
        std::size_t k = source.find_first_not_of(" \t\r\n", at + 9);
        std::string name;
        for (; k < source.size() && identifierChar(source[k]); ++k)
            name += source[k];
        // A name counts when the text also defines it. An extern declaration followed by the
        // definition meets the name twice, and the search in fonts keeps it from being listed
        // twice, which would make one font look like two.
        std::string body;
        if (!name.empty() && bodyOf(source, name, false, body)
            && std::find(fonts.begin(), fonts.end(), name) == fonts.end())
            fonts.push_back(name);
    }
    std::string name;
    for (const std::string &f : fonts)
        if (f == options.name || (options.name.empty() && fonts.size() == 1))
            name = f;
    if (name.empty()) {
        std::string list;
        for (const std::string &f : fonts)
            list += (list.empty() ? "" : ", ") + f;
        error = fonts.empty() ? "it defines no lv_font_t"
            : options.name.empty()
            ? "it defines " + std::to_string(fonts.size()) + " LVGL fonts (" + list
                + "); give --name to read one"
            : "it defines no LVGL font named " + options.name + " (it has " + list + ")";
        return false;
    }
    std::string body;
    // The result needs no test: the name is in fonts because this same call succeeded for it.
    bodyOf(source, name, false, body);
    const std::map<std::string, std::string> top = fieldsOf(body);
    long long lineHeight = 0, baseLine = 0;
    std::string dscBody;
    const std::string dscName = nameIn(top, "dsc");
    if (!fieldNumber(top, "line_height", lineHeight) || !fieldNumber(top, "base_line", baseLine)
        || dscName.empty() || !bodyOf(source, dscName, false, dscBody)) {
        error = "its lv_font_t " + name
            + " gives no line_height, base_line or dsc that the file "
              "defines";
        return false;
    }
    const std::map<std::string, std::string> dsc = fieldsOf(dscBody);
    long long bpp = 0, format = 0, cmapNum = 0, kernScale = 0, kernClasses = 0;
    const CArray *bitmap = FindArray(arrays, nameIn(dsc, "glyph_bitmap"));
    std::string glyphsBody, cmapsBody;
    // bitmap_format, kern_scale and kern_classes may be left out and then count as 0, as in C; the
    // other fields and the three arrays must be there.
    if (!fieldNumber(dsc, "bpp", bpp) || !fieldNumber(dsc, "bitmap_format", format, false)
        || !fieldNumber(dsc, "cmap_num", cmapNum)
        || !fieldNumber(dsc, "kern_scale", kernScale, false)
        || !fieldNumber(dsc, "kern_classes", kernClasses, false) || !bitmap
        || !bodyOf(source, nameIn(dsc, "glyph_dsc"), true, glyphsBody)
        || !bodyOf(source, nameIn(dsc, "cmaps"), true, cmapsBody)) {
        error
            = "its " + dscName + " lacks bpp, cmap_num, its glyph_bitmap, glyph_dsc or cmaps array";
        return false;
    }
    if ((bpp != 1 && bpp != 2 && bpp != 3 && bpp != 4 && bpp != 8) || format < 0 || format > 2
        || (bpp == 3 && format == 0)) {
        error = "its " + dscName + " gives bpp " + std::to_string(bpp) + " and bitmap_format "
            + std::to_string(format)
            + ", where LVGL reads 1, 2, 4 or 8 bits a pixel (3 only "
              "compressed) and formats 0 to 2";
        return false;
    }
    // The glyph descriptors, id 0 among them.
    std::vector<LvglGlyph> descriptors;
    // A descriptor's place in the list is its glyph id, so none may be skipped, and one that lacks
    // a field refuses the font.
    for (const std::string &item : itemsOf(glyphsBody)) {
        const std::map<std::string, std::string> f = fieldsOf(item);
        LvglGlyph d {};
        if (!fieldNumber(f, "bitmap_index", d.index) || !fieldNumber(f, "adv_w", d.advance)
            || !fieldNumber(f, "box_w", d.w) || !fieldNumber(f, "box_h", d.h)
            || !fieldNumber(f, "ofs_x", d.x) || !fieldNumber(f, "ofs_y", d.y)) {
            error = "its glyph descriptor " + std::to_string(descriptors.size())
                + " is not {.bitmap_index, .adv_w, .box_w, .box_h, .ofs_x, .ofs_y}";
            return false;
        }
        descriptors.push_back(d);
    }
    const std::vector<std::string> mapItems = itemsOf(cmapsBody);
    // Fewer maps than the array holds are accepted, and the rest are not read.
    if (cmapNum < 0 || std::size_t(cmapNum) > mapItems.size()) {
        error = "its cmap_num is " + std::to_string(cmapNum) + ", and " + nameIn(dsc, "cmaps")
            + " holds " + std::to_string(mapItems.size());
        return false;
    }
    std::vector<LvglMap> maps;
    for (long long m = 0; m < cmapNum; ++m) {
        const std::map<std::string, std::string> f = fieldsOf(mapItems[std::size_t(m)]);
        LvglMap map;
        long long listLength = 0;
        const auto type = f.find("type");
        const std::string kind = type == f.end() ? "" : type->second;
        const CArray *unicodes = FindArray(arrays, nameIn(f, "unicode_list"));
        const CArray *ids = FindArray(arrays, nameIn(f, "glyph_id_ofs_list"));
        // The kind may be written as LVGL's name or as its number: 0 is full, 1 sparse and full, 3
        // sparse. Anything else, 2 among them, leaves both false, and the ids then follow the
        // codes one by one.
        map.full = kind.find("FULL") != std::string::npos || kind == "0" || kind == "1";
        map.sparse = kind.find("SPARSE") != std::string::npos || kind == "1" || kind == "3";
        // The limits on start, length and first keep the sums in lvglCodes from overflowing, and
        // the list sizes are checked here because the copies below and lvglCodes index them
        // freely.
        if (!fieldNumber(f, "range_start", map.start) || !fieldNumber(f, "range_length", map.length)
            || !fieldNumber(f, "glyph_id_start", map.first)
            || !fieldNumber(f, "list_length", listLength, false) || map.start < 0
            || map.start > 0x10FFFF || map.length < 0 || map.length > 0x10FFFF || map.first < 0
            || listLength < 0
            || (map.sparse && (!unicodes || unicodes->values.size() < std::size_t(listLength)))
            || (map.full && !ids)
            || (map.full
                && ids->values.size() < std::size_t(map.sparse ? listLength : map.length))) {
            error = "its character map " + std::to_string(m)
                + " is not one LVGL reads (range_start, range_length, glyph_id_start, its type's "
                  "lists)";
            return false;
        }
        // A sparse map's lists are as long as list_length, the others' as the range. Entries past
        // that are not copied.
        const std::size_t count = std::size_t(map.sparse ? listLength : map.length);
        if (map.sparse)
            map.unicodes.assign(unicodes->values.begin(), unicodes->values.begin() + count);
        if (map.full)
            map.ids.assign(ids->values.begin(), ids->values.begin() + count);
        maps.push_back(std::move(map));
    }
    std::vector<std::pair<std::uint32_t, std::size_t>> codes;
    // Resolved before the font is reset, so a failure up to here leaves the caller's font as it
    // was.
    if (!lvglCodes(maps, descriptors.size(), codes, error))
        return false;
    font = ImportedFont();
    font.name = name;
    // bits, packing and bitmap must be in place before placeLvgl, which unpacks each glyph by
    // them.
    font.bits = int(bpp);
    font.packing = int(format);
    for (std::uint64_t v : bitmap->values)
        font.bitmap.push_back(std::uint8_t(v));
    LvglKerning kerning;
    // Replaces the default of 16. Where kern_scale is left out this is 0, every pair then comes to
    // 0 pixels, and none is stored.
    kerning.scale = kernScale;
    const std::string kern = nameIn(dsc, "kern_dsc");
    std::string kernBody;
    // A kern_dsc of NULL gives an empty name, and the font is read without kerning.
    if (!kern.empty() && bodyOf(source, kern, false, kernBody)) {
        const std::map<std::string, std::string> k = fieldsOf(kernBody);
        kerning.present = true;
        kerning.classes = kernClasses != 0;
        if (kernClasses) {
            const CArray *values = FindArray(arrays, nameIn(k, "class_pair_values"));
            const CArray *lefts = FindArray(arrays, nameIn(k, "left_class_mapping"));
            const CArray *rights = FindArray(arrays, nameIn(k, "right_class_mapping"));
            // The table must hold every pair of classes, 3 left and 4 right needing 12 values,
            // since placeLvgl works out its index from the counts alone.
            if (!values || !lefts || !rights || !fieldNumber(k, "left_class_cnt", kerning.leftCount)
                || !fieldNumber(k, "right_class_cnt", kerning.rightCount) || kerning.leftCount < 0
                || kerning.rightCount < 0
                || values->values.size() < std::size_t(kerning.leftCount * kerning.rightCount)) {
                error = "its kerning classes " + kern + " lack their arrays or counts";
                return false;
            }
            kerning.a = lefts->values;
            kerning.b = rights->values;
            kerning.values = values->values;
        } else {
            const CArray *ids = FindArray(arrays, nameIn(k, "glyph_ids"));
            const CArray *values = FindArray(arrays, nameIn(k, "values"));
            long long count = 0;
            // Each pair takes two ids and one value, so 10 pairs need 20 ids and 10 values.
            if (!ids || !values || !fieldNumber(k, "pair_cnt", count) || count < 0
                || ids->values.size() < std::size_t(2 * count)
                || values->values.size() < std::size_t(count)) {
                error = "its kerning pairs " + kern + " lack their arrays or count";
                return false;
            }
            kerning.a = ids->values;
            kerning.values.assign(values->values.begin(), values->values.begin() + count);
        }
    }
    return placeLvgl(codes, descriptors, lineHeight, baseLine, kerning, "LVGL font " + name,
        nameIn(dsc, "glyph_bitmap"), options, font, error);
}

// Finds the file's tables, checks head, and turns glyf, cmap and kern into the same descriptors,
// maps and kerning that the C reader makes, so that lvglCodes and placeLvgl serve both. Nothing is
// read from a table before its size has been checked.
bool ReadLvglBinFont(const std::string &bytes, const FontImportOptions &options, ImportedFont &font,
    std::string &error)
{
    // Little-endian, from the highest byte down: 2C 01 gives 0x012C, or 300. It tests no bounds,
    // so whoever calls it must know that the bytes are there.
    const auto at = [&](std::size_t offset, int size) {
        std::uint32_t v = 0;
        for (int k = size - 1; k >= 0; --k)
            v = v << 8 | static_cast<unsigned char>(bytes[offset + std::size_t(k)]);
        return v;
    };
    // The tables one after another, each its length and its label first.
    struct Table {
        std::size_t start = 0, size = 0;
    };
    std::map<std::string, Table> tables;
    // Fewer than 8 bytes at the end cannot hold a length and a label, and are passed over.
    for (std::size_t offset = 0; offset + 8 <= bytes.size();) {
        const std::size_t size = at(offset, 4);
        const std::string label = bytes.substr(offset + 4, 4);
        // A table counts its own 8 bytes in its length. A length of 0 would keep the loop at the
        // same offset for ever.
        if (size < 8 || size > bytes.size() - offset) {
            error = "its table at byte " + std::to_string(offset) + " claims "
                + std::to_string(size) + " bytes, past the end of the file";
            return false;
        }
        // Of two tables with one label the first is used.
        if (!tables.count(label))
            tables[label] = {offset, size};
        offset += size;
    }
    // The least sizes that make the fixed reads below lie inside their tables; head, for one, is
    // read up to its byte 41.
    const std::size_t headSize = 44, cmapSize = 12, locaSize = 12;
    for (const auto &[label, least] : std::map<std::string, std::size_t> {
             {"head", headSize}, {"cmap", cmapSize}, {"loca", locaSize}, {"glyf", 8}})
        if (!tables.count(label) || tables[label].size < least) {
            error = "it has no " + label
                + " table of LVGL's binary font (head, cmap, loca and glyf are needed)";
            return false;
        }
    const std::size_t head = tables["head"].start;
    // Both are signed. The last call takes the line height from them: maxY 12 and minY -3 give a
    // line of 15 and a base line of 3, and so an ascent of 12.
    const int minY = std::int16_t(at(head + 26, 2)), maxY = std::int16_t(at(head + 28, 2));
    const long long defaultAdvance = at(head + 30, 2), kernScale = at(head + 32, 2);
    const int locaFormat = int(at(head + 34, 1)), idFormat = int(at(head + 35, 1)),
              advanceFormat = int(at(head + 36, 1)), bpp = int(at(head + 37, 1)),
              xyBits = int(at(head + 38, 1)), whBits = int(at(head + 39, 1)),
              advanceBits = int(at(head + 40, 1)), compression = int(at(head + 41, 1));
    // Sets error for a value that is not allowed and returns whether it is, so the chain below
    // stops at the first bad field with its name in the message.
    const auto field = [&](const char *name, int value, bool allowed) {
        if (!allowed)
            error = "its head gives " + std::string(name) + " " + std::to_string(value)
                + ", which LVGL's binary font does not have";
        return allowed;
    };
    if (!field("indexToLocFormat", locaFormat, locaFormat == 0 || locaFormat == 1)
        || !field("glyphIdFormat", idFormat, idFormat == 0 || idFormat == 1)
        || !field("advanceWidthFormat", advanceFormat, advanceFormat == 0 || advanceFormat == 1)
        || !field("bits per pixel", bpp,
            bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8 || (bpp == 3 && compression != 0))
        || !field("compression", compression, compression <= 2)
        || !field("the bbox x/y bits", xyBits, xyBits <= 16)
        || !field("the bbox w/h bits", whBits, whBits <= 16)
        || !field("the advanceWidth bits", advanceBits, advanceBits <= 16))
        return false;

    // loca: each glyph id's offset in glyf, never going back.
    const Table loca = tables["loca"], glyf = tables["glyf"];
    const std::size_t entry = locaFormat ? 4 : 2;
    const std::uint32_t glyphCount = at(loca.start + 8, 4);
    // Divided rather than multiplied, so that a huge count cannot overflow its way past the test.
    if (glyphCount < 1 || glyphCount > (loca.size - 12) / entry) {
        error = "its loca table says it holds " + std::to_string(glyphCount)
            + " offsets, and it has room for " + std::to_string((loca.size - 12) / entry);
        return false;
    }
    // One entry more than there are glyphs, set to the table's end, so that each glyph, the last
    // one too, ends where the next begins.
    std::vector<std::size_t> offsets(glyphCount + 1, glyf.size);
    for (std::uint32_t id = 0; id < glyphCount; ++id) {
        offsets[id] = at(loca.start + 12 + entry * id, int(entry));
        // The first 8 bytes of glyf are its length and label, so no glyph starts there. Because
        // offsets never fall and never pass the table's end, the length of a glyph below cannot
        // come out negative.
        if (offsets[id] < 8 || offsets[id] > glyf.size
            || (id > 0 && offsets[id] < offsets[id - 1])) {
            error = "its loca table gives glyph " + std::to_string(id) + " the offset "
                + std::to_string(offsets[id])
                + ", outside its glyf table or before the glyph ahead of it";
            return false;
        }
    }
    // glyf: each glyph a stream of bits, its fields then its bitmap, copied here to start on a
    // byte as the C font's bitmaps do.
    font = ImportedFont();
    font.name = "LVGL binary font";
    font.bits = bpp;
    font.packing = compression;
    std::vector<LvglGlyph> glyphs(glyphCount);
    // Id 0 is skipped and its descriptor stays all zero; lvglCodes lets no character use it.
    for (std::uint32_t id = 1; id < glyphCount; ++id) {
        const std::size_t begin = glyf.start + offsets[id], end = glyf.start + offsets[id + 1];
        BitReader in(reinterpret_cast<const std::uint8_t *>(bytes.data()) + begin, end - begin);
        bool whole = true;
        const auto read = [&](int count, bool sign) {
            unsigned v = 0;
            // The read comes before the test of whole, so every field is attempted, and one
            // failure keeps whole false to the end.
            whole = in.get(count, v) && whole;
            long long value = v;
            // Two's complement at the field's own width: in 4 bits 1101 is 13, its top bit is set,
            // and 13 - 16 gives -3.
            if (sign && count > 0 && (value >> (count - 1) & 1))
                value -= 1LL << count;
            return value;
        };
        LvglGlyph &g = glyphs[id];
        // With no bits set aside for it, every glyph has the advance given in head.
        g.advance = advanceBits ? read(advanceBits, false) : defaultAdvance;
        // Format 0 counts whole pixels while the descriptor wants sixteenths, so 9 becomes 144.
        if (advanceFormat == 0)
            g.advance *= 16;
        // The order of these reads is the order of the bits in the stream, so they cannot be
        // rearranged.
        g.x = read(xyBits, true);
        g.y = read(xyBits, true);
        g.w = read(whBits, false);
        g.h = read(whBits, false);
        if (!whole || begin == end) {
            error = "its glyph " + std::to_string(id) + " is shorter than its own fields";
            return false;
        }
        // Taken before the copy, so it is the byte where this glyph's bitmap will start.
        g.index = (long long)font.bitmap.size();
        // The rest a byte at a time, the last one's missing bits 0.
        for (std::size_t left = (end - begin) * 8 - in.position(); left > 0;) {
            const int count = int(std::min<std::size_t>(left, 8));
            unsigned v = 0;
            in.get(count, v);
            font.bitmap.push_back(std::uint8_t(v << (8 - count)));
            left -= std::size_t(count);
        }
    }

    // cmap: its subtables' headers, then their data, each by its offset from the table's start.
    const Table cmap = tables["cmap"];
    const std::uint32_t subtables = at(cmap.start + 8, 4);
    if (subtables > (cmap.size - 12) / 16) {
        error = "its cmap table says it holds " + std::to_string(subtables)
            + " subtables, and it has room for " + std::to_string((cmap.size - 12) / 16);
        return false;
    }
    std::vector<LvglMap> maps;
    for (std::uint32_t m = 0; m < subtables; ++m) {
        // Each header has 16 bytes: the data's offset, the first code, then the range's length,
        // first glyph id and entry count at two bytes each, and the type.
        const std::size_t header = cmap.start + 12 + 16 * m;
        const std::size_t data = at(header, 4), entries = at(header + 12, 2);
        const int type = int(at(header + 14, 1));
        LvglMap map;
        map.start = at(header + 4, 4);
        map.length = at(header + 8, 2);
        map.first = at(header + 10, 2);
        map.sparse = type == 1 || type == 3;
        map.full = type == 0 || type == 1;
        // Glyph id offsets take one byte each in a plain full map and two in a sparse one. So type
        // 0 over 95 codes needs 95 bytes, type 1 with 10 entries 20 + 20, type 3 with 10 entries
        // 20, and type 2 none.
        const std::size_t listed = map.sparse ? entries : std::size_t(map.length);
        const std::size_t need
            = (map.sparse ? 2 * entries : 0) + (map.full ? (map.sparse ? 2 : 1) * listed : 0);
        // A subtable that needs no lists may carry any offset. For the others the offset is tested
        // first, so that the subtraction after it cannot wrap round.
        if (type > 3 || map.start > 0x10FFFF
            || (need && (data > cmap.size || need > cmap.size - data))) {
            error = "its cmap subtable " + std::to_string(m)
                + " is not one LVGL reads (format 0 to 3, its lists inside the table)";
            return false;
        }
        for (std::size_t k = 0; map.sparse && k < entries; ++k)
            map.unicodes.push_back(at(cmap.start + data + 2 * k, 2));
        // The ids come right after the list of codes, where there is one.
        const std::size_t ids = cmap.start + data + (map.sparse ? 2 * entries : 0);
        for (std::size_t k = 0; map.full && k < listed; ++k)
            map.ids.push_back(map.sparse ? at(ids + 2 * k, 2) : at(ids + k, 1));
        maps.push_back(std::move(map));
    }
    std::vector<std::pair<std::uint32_t, std::size_t>> codes;
    if (!lvglCodes(maps, glyphs.size(), codes, error))
        return false;

    // kern: pairs of glyph ids, or classes; its format byte, then three bytes of padding.
    LvglKerning kerning;
    kerning.scale = kernScale;
    if (tables.count("kern")) {
        const Table kern = tables["kern"];
        const std::size_t body = kern.start + 12;
        // A table too short to hold its format byte gets -1, which matches neither format and is
        // refused below.
        const int format = kern.size >= 12 ? int(at(kern.start + 8, 1)) : -1;
        bool whole = false;
        kerning.present = true;
        // After the count come all the pairs' ids and then all the values. With one-byte ids a
        // pair takes 2 + 1 bytes, with two-byte ids 4 + 1.
        if (format == 0 && kern.size >= 16) {
            const std::size_t count = at(body, 4), pair = idFormat ? 4 : 2;
            whole = count <= (kern.size - 16) / (pair + 1);
            for (std::size_t p = 0; whole && p < count; ++p) {
                const std::size_t ids = body + 4 + pair * p;
                kerning.a.push_back(at(ids, int(pair / 2)));
                kerning.a.push_back(at(ids + pair / 2, int(pair / 2)));
                kerning.values.push_back(at(body + 4 + pair * count + p, 1));
            }
        } else if (format == 3 && kern.size >= 16) {
            // One length serves both class lists. The left list comes first, then the right one,
            // then the table of values, row by row for each left class.
            const std::size_t length = at(body, 2);
            kerning.classes = true;
            kerning.leftCount = at(body + 2, 1);
            kerning.rightCount = at(body + 3, 1);
            const std::size_t values = std::size_t(kerning.leftCount * kerning.rightCount);
            // Compared with what follows the 16 bytes already read; the loops below do nothing
            // when it does not fit.
            whole = 2 * length + values <= kern.size - 16;
            for (std::size_t k = 0; whole && k < length; ++k) {
                kerning.a.push_back(at(body + 4 + k, 1));
                kerning.b.push_back(at(body + 4 + length + k, 1));
            }
            for (std::size_t k = 0; whole && k < values; ++k)
                kerning.values.push_back(at(body + 4 + 2 * length + k, 1));
        }
        if (!whole) {
            error = "its kern table is not one LVGL reads (format 0 or 3, its counts inside "
                    "the table)";
            return false;
        }
    }
    // As LVGL's loader takes them: the line from the lowest glyph to the highest.
    return placeLvgl(codes, glyphs, maxY - minY, -minY, kerning, font.name, "its glyf table",
        options, font, error);
}

} // namespace vexa

namespace vexa {

// Has the font decoded into single dots by ReadU8g2Glyphs and packs them again as a plain 1-bit
// bitmap, so that Draw needs to know nothing of u8g2's own coding.
bool ReadU8g2Font(const std::string &text, const FontImportOptions &options, ImportedFont &font,
    std::string &error)
{
    std::string bytes;
    if (!ReadU8g2Bytes(text, options.name, bytes, error))
        return false;
    font = ImportedFont();
    font.name = options.name.empty() ? "u8g2 font" : options.name;
    std::vector<Box> boxes;
    // Runs on through all the glyphs without padding: after a first glyph of 35 dots the second
    // starts at bit 35.
    std::size_t bit = 0;
    const bool read = ReadU8g2Glyphs(
        bytes,
        [&](const U8g2Glyph &g, const std::vector<int> &lit, std::string &why) {
            // A false from here ends the reading with this message. It also stops the font at
            // 65536 glyphs.
            if (g.width > 255 || g.height > 255 || boxes.size() >= 65536) {
                why = "its glyph " + CommentLabel(g.code) + " is larger than u8g2 holds";
                return false;
            }
            // g.y is the box's bottom over the baseline, a Box's y its top: y -2 with height 9
            // gives -7.
            boxes.push_back({g.code, g.x, -(g.y + g.height), g.width, g.height, g.advance, bit});
            // The bit moves on for each dot, lit or not, and a new zero byte is added whenever one
            // is full. Bit 10 goes into the second byte as 0x20, highest bit first, as Draw reads
            // it.
            for (int v : lit) {
                if (bit % 8 == 0)
                    font.bitmap.push_back(0);
                if (v)
                    font.bitmap.back() = std::uint8_t(font.bitmap.back() | 0x80u >> (bit % 8));
                ++bit;
            }
            return true;
        },
        error);
    if (!read)
        return false;
    // placeBoxes needs at least one box.
    if (boxes.empty()) {
        error = "its u8g2 font has no glyph";
        return false;
    }
    const int lineHeight = static_cast<unsigned char>(bytes[10]);
    // Read as a signed byte and turned round, so -3 gives 3 rows under the baseline; a value above
    // the baseline becomes 0 in the call below.
    const int descent = -int(static_cast<signed char>(bytes[14]));
    // A font Vexa wrote says on its first line where its cells had the baseline and the pen.
    HeaderLine line;
    // All must hold: the line can be read, it tells of a u8g2 font, its cell is 16 or 32, and it
    // gives a baseline. Otherwise the cell is worked out from the boxes as for any other font.
    const bool own = HeaderLine::Parse(text.substr(0, text.find('\n')), line)
        && line.as == "a u8g2 font" && (line.gridSize == 16 || line.gridSize == 32)
        && line.baselineRow >= 0;
    return placeBoxes(boxes, lineHeight, std::max(descent, 0), own ? line.baselineRow : -1,
        own ? std::max(line.origin, 0) : -1, own ? line.gridSize : 0, options, "u8g2 font", font,
        error);
}

} // namespace vexa

namespace vexa {

// The file is a header of 24 bytes, one record of 28 bytes for each glyph, then the glyphs' pixels
// one after another. Records carry no offset, so the place of each bitmap is found by adding up
// the sizes before it.
bool ReadVlwFont(const std::string &bytes, const FontImportOptions &options, ImportedFont &font,
    std::string &error)
{
    // Big-endian and signed: 00 00 01 2C gives 300 and FF FF FF FE gives -2. It tests no bounds;
    // the size checks before each use do.
    const auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k)
            v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
        return std::int64_t(std::int32_t(v));
    };
    if (bytes.size() < 24) {
        error = "it is too short for a smooth font's header (24 bytes)";
        return false;
    }
    const std::int64_t count = word(0), size = word(8), ascent = word(16), descent = word(20);
    // The test for less than 1 comes first, so that a negative count is never cast to a huge
    // unsigned one.
    if (count < 1 || std::uint64_t(count) > (bytes.size() - 24) / 28) {
        error = "its header says it holds " + std::to_string(count)
            + " glyphs, and its bytes hold the records of at most "
            + std::to_string((bytes.size() - 24) / 28);
        return false;
    }
    font = ImportedFont();
    font.name = "smooth font";
    // A whole byte a pixel, which makes a glyph's bit offset its byte offset times 8.
    font.bits = 8;
    std::vector<Box> boxes;
    // The first byte after the records: with 95 glyphs, 24 + 2660 = 2684.
    std::size_t at = 24 + 28 * std::size_t(count);
    for (std::int64_t i = 0; i < count; ++i) {
        const std::size_t record = 24 + 28 * std::size_t(i);
        const std::int64_t code = word(record), height = word(record + 4), width = word(record + 8),
                           advance = word(record + 12), dY = word(record + 16),
                           dX = word(record + 20);
        // Checked before the sizes are multiplied and narrowed to int, so neither step can
        // overflow.
        if (code < 0 || code > 0x10FFFF || height < 0 || height > 255 || width < 0 || width > 255
            || advance < -255 || advance > 255 || dY < -255 || dY > 255 || dX < -255 || dX > 255) {
            error = "its glyph " + std::to_string(i)
                + "'s record has a code past U+10FFFF or a size or offset past 255";
            return false;
        }
        const std::size_t pixels = std::size_t(width) * std::size_t(height);
        // at never passes the file's end, by the count check at first and by this test after each
        // glyph, so the subtraction cannot wrap round.
        if (pixels > bytes.size() - at) {
            error = "its glyph " + CommentLabel(std::uint32_t(code)) + "'s bitmap runs past the "
                + "end of the file";
            return false;
        }
        const bool lit = width > 0 && height > 0;
        // dY counts up from the baseline to the top row, so 10 becomes a y of -10.
        boxes.push_back({std::uint32_t(code), int(dX), int(-dY), lit ? int(width) : 0,
            lit ? int(height) : 0, int(advance), at * 8});
        // Moved on for each glyph in the file's order; skipping one would shift the bitmaps of all
        // that follow.
        at += pixels;
    }
    // The whole file is kept, header and records too, because the offsets in the boxes count from
    // its first byte.
    font.bitmap.assign(bytes.begin(), bytes.end());
    // The font's size, which TFT_eSPI steps a line by (its yAdvance).
    return placeBoxes(boxes,
        int(std::clamp<std::int64_t>(size > 0 ? size : ascent + descent, 0, 255)),
        int(std::clamp<std::int64_t>(descent, 0, 255)), -1, -1, 0, options, "smooth font", font,
        error, int(std::clamp<std::int64_t>(ascent, -1, 255)));
}

} // namespace vexa
