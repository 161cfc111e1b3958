/*
 * Turns the settings of a generated header into the one-line comment that opens it, and reads them
 * back from that comment. Text writes the line's inside, from the source or count to the maker's
 * mark; Parse takes the whole comment, finds the format name in it, reads size and kind before it
 * and hands the words after it to readWords. Writer and reader share most of their words through
 * constants, but a few, such as "bytes swapped" and "gamma ", are spelled out on both sides and
 * must be changed together. SameForm relies on the round trip, comparing two lines by parsing and
 * rewriting them.
 */
#include "formats/header_line.h"

#include "formats/c_header.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vexa {

namespace {

// Ends every line Text writes and is what IsOurs looks for, so a new wording makes headers already
// written unrecognised. Of the words below, those ending in a space are followed by a value and
// the rest stand alone.
const char kMadeBy[] = ", made by vexa-glyph";
const char kAs[] = "as ";
const char kFor[] = "for ";
const char kProgmem[] = "in program memory";
const char kWithSource[] = "defined in its .c file";
const char kAttribute[] = "attribute ";
const char kDithered[] = "dither ";
const char kRounded[] = "rounded";
const char kUnblended[] = "unblended";
const char kKey[] = "key ";
const char kColor[] = "color ";
const char kBackground[] = "background ";
const char kBaselineRow[] = "baseline ";
const char kOrigin[] = "origin ";

/// "NAME N", N a row or column of a cell, into value.
bool placeWord(const std::string &word, const char *name, int &value)
{
    // Takes one or two digits after the name, so the value is 0 to 99 and atoi cannot overflow.
    // value is left alone on false, which lets readWords try one name after another.
    const std::size_t n = std::strlen(name);
    if (word.size() <= n || word.size() > n + 2 || word.compare(0, n, name) != 0)
        return false;
    for (std::size_t i = n; i < word.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(word[i])))
            return false;
    value = std::atoi(word.c_str() + n);
    return true;
}

/// "NAME #RRGGBB": the colour into colour.
bool colourWord(const std::string &word, const char *name, std::uint32_t &colour)
{
    const std::size_t n = std::strlen(name);
    if (word.size() != n + 7 || word.compare(0, n, name) != 0 || word[n] != '#')
        return false;
    colour = std::uint32_t(std::strtoul(word.c_str() + n + 1, nullptr, 16));
    return true;
}

std::string colourText(const char *name, std::uint32_t colour)
{
    // The mask keeps the number at six digits, the exact length colourWord demands; with "#" and
    // the NUL that is 8 of the 16 bytes.
    char words[16];
    std::snprintf(words, sizeof words, "#%06X", unsigned(colour & 0xFFFFFF));
    return std::string(", ") + name + words;
}

// Glyphs and GfxFont share a word, so the word alone does not tell them apart; Parse does it by
// whether a format is named.
const char *kindWord(HeaderLine::Kind kind)
{
    switch (kind) {
    case HeaderLine::Kind::Glyph: return "glyph";
    case HeaderLine::Kind::Glyphs:
    case HeaderLine::Kind::GfxFont: return "glyphs";
    case HeaderLine::Kind::Icons: return "icons";
    case HeaderLine::Kind::Frames: return "frames";
    }
    return "";
}

bool endsWith(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size()
        && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

/// One of the words after the format: the bytes swapped, the order of the dots, the gamma.
void readWords(const std::string &words, HeaderLine &line)
{
    // For "rounded, baseline 12" the words start at 0 and 9; after the last one at becomes 22,
    // past the size of 20, and the loop ends. A word that matches nothing is skipped without
    // failing the line.
    for (std::size_t at = 0; at < words.size();) {
        std::size_t end = words.find(", ", at);
        if (end == std::string::npos)
            end = words.size();
        const std::string word = words.substr(at, end - at);
        at = end + 2;
        if (word.rfind(kAs, 0) == 0) {
            line.as = word.substr(std::strlen(kAs));
        } else if (word == "bytes swapped") {
            line.swapped = true;
        } else if (word.rfind("gamma ", 0) == 0) {
            line.gamma = std::strtod(word.c_str() + 6, nullptr);
        } else if (word.rfind(kFor, 0) == 0) {
            line.target = word.substr(std::strlen(kFor));
        } else if (word == kProgmem) {
            line.progmem = true;
        } else if (word == kWithSource) {
            line.withSource = true;
        } else if (word.rfind(kAttribute, 0) == 0) {
            line.attribute = word.substr(std::strlen(kAttribute));
        } else if (word == kUnblended) {
            // The empty bodies are intended: the tests store the value themselves, and || stops at
            // the first name that fits.
            line.unblended = true;
        } else if (colourWord(word, kKey, line.key) || colourWord(word, kColor, line.foreground)
            || colourWord(word, kBackground, line.background)) {
        } else if (placeWord(word, kBaselineRow, line.baselineRow)
            || placeWord(word, kOrigin, line.origin)) {
        } else if (word == kRounded) {
            line.quantizing.round = true;
        } else if (word == std::string(kDithered) + "ordered") {
            line.quantizing.dither = Dither::Ordered;
        } else if (word == std::string(kDithered) + "floyd-steinberg") {
            line.quantizing.dither = Dither::FloydSteinberg;
        } else if (word.rfind("rows", 0) == 0 || word.rfind("columns", 0) == 0) {
            DotOrder &o = line.order;
            o.columns = word.rfind("columns", 0) == 0;
            o.serpentine = word.find(" serpentine") != std::string::npos;
            o.fromBottom = word.find(" from the bottom ") != std::string::npos;
            o.fromRight = endsWith(word, " right");
        }
    }
}

} // namespace

std::string HeaderLine::Text() const
{
    const std::string n = std::to_string(gridSize);
    std::string text = kind == Kind::Glyph
        ? CommentSafe(source) + ": " + n + "x" + n + " glyph"
        : std::to_string(count) + " " + kindWord(kind) + " of " + n + "x" + n;
    // Without a format the line ends here, with none of the settings below; Parse reads this shape
    // in its GfxFont branch.
    if (!format)
        return text + " " + kAs + as + kMadeBy;
    text += std::string(" in ") + format->name;
    if (swapped)
        text += ", bytes swapped";
    if (!order.plain())
        text += ", " + order.describe();
    if (gamma > 0) {
        char words[32];
        std::snprintf(words, sizeof words, ", gamma %g", gamma);
        text += words;
    }
    // A library's own font says its form in its own words, and sets its own attribute.
    if (!target.empty() && as.empty())
        text += ", " + std::string(kFor) + CommentSafe(target);
    if (progmem)
        text += std::string(", ") + kProgmem;
    if (withSource)
        text += std::string(", ") + kWithSource;
    if (!attribute.empty() && as.empty()) {
        // its words kept apart from the next ones
        std::string words = CommentSafe(attribute);
        // A ", " inside the attribute would be split by readWords. The search resumes at the same
        // place because the moved comma may now stand before another space: "a,  b" becomes "a ,
        // b", then "a  ,b".
        for (std::size_t at = words.find(", "); at != std::string::npos; at = words.find(", ", at))
            words.replace(at, 2, " ,");
        text += ", " + std::string(kAttribute) + words;
    }
    // Dithering hides rounding, and unblended below hides the key colour, so a line read back does
    // not carry the hidden setting.
    if (quantizing.dither != Dither::None)
        text += std::string(", ") + kDithered
            + (quantizing.dither == Dither::Ordered ? "ordered" : "floyd-steinberg");
    else if (quantizing.round)
        text += std::string(", ") + kRounded;
    if (unblended)
        text += std::string(", ") + kUnblended;
    else if (key != 0)
        text += colourText(kKey, key);
    // White, and black for the background, go unwritten, so reading back gives whatever a fresh
    // HeaderLine holds; its initial colours have to agree with these tests.
    if (foreground != 0xFFFFFF)
        text += colourText(kColor, foreground);
    if (background != 0)
        text += colourText(kBackground, background);
    // Negative means not set; row or column 0 is a real place and is written.
    if (baselineRow >= 0)
        text += std::string(", ") + kBaselineRow + std::to_string(baselineRow);
    if (origin >= 0)
        text += std::string(", ") + kOrigin + std::to_string(origin);
    if (!as.empty())
        text += std::string(", ") + kAs + as;
    return text + kMadeBy;
}

bool HeaderLine::IsOurs(const std::string &firstLine)
{
    // The two ends cannot overlap, so a line that passes is long enough for Parse to cut both off.
    return firstLine.compare(0, 3, "/* ") == 0 && endsWith(firstLine, std::string(kMadeBy) + " */");
}

// The count is cleared, so sets differing only in their number of glyphs match, and so do lines
// with the same words in another order. If either line does not parse, only identical text
// matches.
bool HeaderLine::SameForm(const std::string &a, const std::string &b)
{
    HeaderLine one, other;
    if (!Parse(a, one) || !Parse(b, other))
        return a == b;
    one.count = other.count = 0;
    return one.Text() == other.Text();
}

bool HeaderLine::Parse(const std::string &text, HeaderLine &line)
{
    std::string first = text.substr(0, text.find('\n'));
    if (!first.empty() && first.back() == '\r') // CR LF line ends, from a checkout that made them
        first.pop_back();
    const std::string tail = std::string(kMadeBy) + " */";
    if (!IsOurs(first))
        return false;
    first = first.substr(3, first.size() - 3 - tail.size());
    // Clears what the caller's line held before. A false return from here on may leave it partly
    // filled.
    line = HeaderLine();
    // "COUNT glyphs of NxN as WORDS": the layout is all the library's, and no format is named.
    const std::size_t of = first.find(" glyphs of "), as = first.find(" as ");
    if (of != std::string::npos && as != std::string::npos && as > of
        && first.find(" in ") == std::string::npos) {
        line.kind = Kind::GfxFont;
        line.count = std::size_t(std::strtoull(first.c_str(), nullptr, 10));
        // " glyphs of " is 11 characters: in "96 glyphs of 16x16 as ..." it starts at 2, so atoi
        // reads from 13 and stops at the "x".
        line.gridSize = std::atoi(first.c_str() + of + 11);
        line.as = first.substr(as + 4);
        return line.gridSize == 16 || line.gridSize == 32;
    }
    // The last " in " that a format of the table follows: a dot file's name may hold the words,
    // and so may those after the format.
    std::size_t in = first.rfind(" in ");
    // A trailing "in program memory" is tried first, names no format, and the search moves left.
    // At position 0 it must stop, since in - 1 would wrap round and start again from the end.
    while (in != std::string::npos) {
        const std::string after = first.substr(in + 4);
        if (FindPixelFormat(after.substr(0, after.find(','))))
            break;
        in = in == 0 ? std::string::npos : first.rfind(" in ", in - 1);
    }
    if (in == std::string::npos)
        return false;
    // "SOURCE: NxN glyph" or "COUNT KIND of NxN"
    const std::string head = first.substr(0, in);
    const std::size_t x = head.rfind('x');
    if (x == std::string::npos)
        return false;
    // Walks back from the last "x" to the first digit before it: in "A: 16x16 glyph" from 5 to 3.
    std::size_t start = x;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(head[start - 1])))
        --start;
    line.gridSize = std::atoi(head.c_str() + start);
    bool known = false;
    for (Kind kind : {Kind::Glyphs, Kind::Icons, Kind::Frames}) {
        const std::string of = std::string(" ") + kindWord(kind) + " of ";
        const std::size_t at = head.find(of);
        if (at != std::string::npos) {
            line.kind = kind;
            line.count = std::size_t(std::strtoull(head.c_str(), nullptr, 10));
            known = true;
        }
    }
    if (!known && endsWith(head, " glyph")) {
        // Searching back from the size finds the last ": " before it, so a source name may itself
        // hold one.
        const std::size_t colon = head.rfind(": ", start);
        line.kind = Kind::Glyph;
        line.source = colon == std::string::npos ? std::string() : head.substr(0, colon);
        known = true;
    }
    const std::string rest = first.substr(in + 4);
    line.format = FindPixelFormat(rest.substr(0, rest.find(',')));
    const std::size_t comma = rest.find(", ");
    if (comma != std::string::npos)
        readWords(rest.substr(comma + 2), line);
    // The baseline may equal the grid size, being the row below the lit dots, while the origin is
    // a column inside the cell. Unset places of -1 pass both tests.
    return known && line.format && (line.gridSize == 16 || line.gridSize == 32)
        && line.baselineRow <= line.gridSize && line.origin < line.gridSize;
}

} // namespace vexa
