// The characters of a set: their file names, UTF-8 and the character sets of the options.
#include "formats/glyph_set.h"

#include "formats/c_source.h"

#include <unordered_set>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>

namespace vexa {

namespace {

// Reads text from the index from to its end as one hexadecimal number, so any other character
// there fails the whole. The count is an unsigned subtraction: from must not pass text.size().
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
        // Each digit moves the earlier ones up four bits: "41" gives 4, then 4 << 4 | 1 = 65. The
        // callers' most of 6 digits keeps the number within 32 bits.
        value = value << 4 | std::uint32_t(digit);
    }
    return true;
}

// The codes 0xD800 to 0xDFFF are the halves of UTF-16 pairs and stand for no character of their
// own.
bool isCharacter(std::uint32_t code)
{
    return code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
}

} // namespace

// Appends to codes without clearing them. On failure the characters before the bad byte stay in
// codes, so a caller must not use them after false; empty text is valid and adds none.
bool DecodeUtf8(const std::string &text, std::vector<std::uint32_t> &codes)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte tell the length: 110 for two bytes, 1110 for three, 11110
        // for four. A continuation byte in the lead's place, or 0xF8 and above, gives 0 and fails.
        const int length = lead < 0x80 ? 1
            : (lead >> 5) == 6         ? 2
            : (lead >> 4) == 14        ? 3
            : (lead >> 3) == 30        ? 4
                                       : 0;
        // A sequence cut off by the end of the text fails here, before the loop below would read
        // past it.
        if (length == 0 || i + std::size_t(length) > text.size())
            return false;
        // The mask keeps the lead's own bits, 0x1F for two bytes. So 0xC3 0xA9 gives 3, then 3 <<
        // 6 | 0x29 = 0xE9.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next >> 6) != 2)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // The shortest form only, and characters only.
        static const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // The length is the index into least. 0xC0 0x80 decodes to 0, which is below the 0x80 that
        // two bytes must reach, so a character has one spelling only.
        if (code < least[length] || !isCharacter(code))
            return false;
        codes.push_back(code);
        i += std::size_t(length);
    }
    return true;
}

// The inverse of DecodeUtf8 for one character: 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29, the bytes
// 0xC3 0xA9. A code that is no character leaves out as it was.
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

// Returns the first problem found as words that can follow "because", or an empty string for a
// usable name. The test for an empty name must come before name[0] is looked at, and the decoding
// before the test for control characters.
std::string GlyphFileNameProblem(const std::string &name)
{
    constexpr std::size_t kMostBytes = 255 - 4; // a file name's bytes, less ".L32"
    std::vector<std::uint32_t> codes;
    if (name.empty())
        return "it is empty";
    if (name.find('/') != std::string::npos)
        return "it holds a \"/\", which would put the file in another folder";
    if (name[0] == '.')
        return "it starts with \".\", which would hide the file or name a folder";
    if (!DecodeUtf8(name, codes))
        return "it is not UTF-8";
    // Codes are tested, not bytes: 0x80 to 0x9F are control characters as codes, but as bytes they
    // also occur inside the UTF-8 of ordinary letters.
    for (std::uint32_t c : codes)
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            return c == 0 ? "it holds a NUL, which would cut the name short"
                          : "it holds a control character";
    // The limit counts bytes: 126 letters of two bytes each make 252, one more than the 251
    // allowed.
    if (name.size() > kMostBytes)
        return "it is longer than a file name may be";
    return {};
}

// A name that begins with U+ or 0x and goes on must be a valid code to its end; it is not tried as
// plain text after that. Any other name must be exactly one character: "U+0041" and "A" both give
// 65, "AB" gives nothing.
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
    // An empty name decodes without error but to no codes, so the size must be tested too.
    if (DecodeUtf8(name, codes) && codes.size() == 1)
        return codes.front();
    return std::nullopt;
}

// Works in two passes: the first turns the text into items, the second expands the ranges between
// them. Codes already in the vector stay in front and take part in the removal of repeats. On
// failure codes may hold a part of the set.
bool ParseCharacterSet(
    const std::string &text, std::vector<std::uint32_t> &codes, std::string &error)
{
    std::vector<std::uint32_t> chars;
    if (!DecodeUtf8(text, chars)) {
        error = "the set is not UTF-8 text";
        return false;
    }
    // Items first: a character, or U+ and 4 to 6 hex digits.
    std::vector<std::uint32_t> items;
    // Runs parallel to items, so both must grow together. It is true only for a "-" that may join
    // a range; a hyphen written as U+002D is false and stays a character.
    std::vector<bool> dash;
    // The code after a prefix of two characters at i: its hex digits, up to take of them, must
    // be least to 6 of a character; i is left on the last.
    const auto hexItem
        = [&](std::size_t &i, std::size_t take, std::size_t least, const char *prefix) {
              std::string digits;
              std::size_t k = i + 2;
              // The test against 0x80 comes first because std::isxdigit is defined only for values
              // an unsigned char holds (and EOF).
              while (k < chars.size() && digits.size() < take && chars[k] < 0x80
                  && std::isxdigit(int(chars[k])))
                  digits += char(chars[k++]);
              std::uint32_t code = 0;
              if (!hexDigits(digits, 0, least, 6, code) || !isCharacter(code)) {
                  error = "\"" + text + "\" has a " + prefix + " without " + std::to_string(least)
                      + " to 6 hex digits of a character";
                  return false;
              }
              items.push_back(code);
              dash.push_back(false);
              // The outer loop's ++i then goes on to the character after the digits.
              i = k - 1;
              return true;
          };
    for (std::size_t i = 0; i < chars.size(); ++i) {
        // The digits are taken greedily, up to six: "U+0041BC" is the one character 0x41BC, not
        // U+0041 followed by BC.
        if (chars[i] == 'U' && i + 1 < chars.size() && chars[i + 1] == '+') {
            if (!hexItem(i, 6, 4, "U+"))
                return false;
            continue;
        }
        // 0x and 1 to 6 hex digits, as C and other converters write a code (0x20-0x7E); a
        // seventh digit is read so that it is not taken for a character of its own.
        if (chars[i] == '0' && i + 2 < chars.size() && (chars[i + 1] == 'x' || chars[i + 1] == 'X')
            && chars[i + 2] < 0x80 && std::isxdigit(int(chars[i + 2]))) {
            if (!hexItem(i, 7, 1, "0x"))
                return false;
            continue;
        }
        // A range of decimal codes, both ends of two digits or more (32-126); a single digit is
        // the character itself (0-9).
        const auto digitsAt = [&](std::size_t k) {
            std::size_t end = k;
            while (end < chars.size() && chars[end] >= '0' && chars[end] <= '9')
                ++end;
            return end - k;
        };
        // Seven digits are enough for the last character, 1114111, and cannot overflow 32 bits. In
        // "32-126" first is 2 and second is 3; i moves on by 5 to the last digit.
        if (const std::size_t first = digitsAt(i);
            first >= 2 && first <= 7 && i + first < chars.size() && chars[i + first] == '-') {
            const std::size_t second = digitsAt(i + first + 1);
            // Where the second number is too short, nothing is consumed and the digits are read as
            // characters: "10-9" becomes 1 and then the range 0-9.
            if (second >= 2 && second <= 7) {
                const auto value = [&](std::size_t k, std::size_t n) {
                    std::uint32_t v = 0;
                    for (std::size_t d = 0; d < n; ++d)
                        v = v * 10 + (chars[k + d] - '0');
                    return v;
                };
                const std::uint32_t from = value(i, first), to = value(i + first + 1, second);
                if (!isCharacter(from) || !isCharacter(to)) {
                    error = "\"" + text + "\" has a decimal range past the last character";
                    return false;
                }
                items.insert(items.end(), {from, '-', to});
                dash.insert(dash.end(), {false, true, false});
                i += first + second;
                continue;
            }
        }
        items.push_back(chars[i]);
        dash.push_back(chars[i] == '-');
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A "-" at the start or the end of the set has no neighbour to join and is the character
        // itself.
        const bool range = dash[i] && i > 0 && i + 1 < items.size();
        if (!range) {
            codes.push_back(items[i]);
            continue;
        }
        const std::uint32_t from = items[i - 1], to = items[i + 1];
        if (to < from) {
            error = "the range " + CharacterLabel(from) + "-" + CharacterLabel(to)
                + " runs backwards";
            return false;
        }
        // The range's start is in codes already, from the step before, so this begins one after
        // it. A range across the surrogates, such as U+D7FF-U+E000, passes over them.
        for (std::uint32_t code = from + 1; code <= to; ++code)
            if (isCharacter(code))
                codes.push_back(code);
        ++i; // its end is in already
    }
    if (codes.empty()) {
        error = "the set names no character";
        return false;
    }
    // Each character once, where it is first named: a string pasted from a user interface
    // repeats them.
    std::vector<std::uint32_t> once;
    std::unordered_set<std::uint32_t> seen;
    for (std::uint32_t code : codes)
        if (seen.insert(code).second)
            once.push_back(code);
    codes.swap(once);
    return true;
}

// Gives the character itself where it can be seen, otherwise its code: a space becomes "U+0020".
// The soft hyphen, 0xAD, is written as a code because it is usually invisible, and so is a code
// that AppendUtf8 refuses.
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

namespace {

// Compares case and all, and wants at least one character before the tail: a file named just ".c"
// does not match.
bool endsWithAny(const std::string &name, std::initializer_list<const char *> tails)
{
    for (const char *tail : tails) {
        const std::size_t n = std::strlen(tail);
        if (name.size() > n && name.compare(name.size() - n, n, tail) == 0)
            return true;
    }
    return false;
}

/// A gettext catalogue as C strings: the quoted text of its msgid, msgid_plural and msgstr lines
/// and of the lines that continue them, every other line left empty so that lines keep their
/// numbers.
std::string poStrings(const std::string &bytes)
{
    std::string out;
    bool inString = false; // the last keyword line was a string's
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        at = end + 1;
        std::size_t start = line.find_first_not_of(" \t");
        // Without a space after the word, find gives npos and the count is huge; substr then stops
        // at the end of the line.
        const std::string word = start == std::string::npos
            ? std::string()
            : line.substr(start, line.find(' ', start) - start);
        // Only the beginning is compared for msgstr, so that plural forms such as msgstr[0] count
        // too.
        const bool keyword = word == "msgid" || word == "msgid_plural" || word == "msgctxt"
            || word.rfind("msgstr", 0) == 0;
        // A keyword line sets the state, a line that begins with a quote keeps it, and any other
        // line ends it. So msgctxt drops its own text and the quoted lines that continue it.
        if (keyword)
            inString = word != "msgctxt";
        else if (start == std::string::npos || line[start] != '"')
            inString = false;
        const std::size_t quote = line.find('"');
        out += inString && quote != std::string::npos ? line.substr(quote) : std::string();
        out += '\n';
    }
    return out;
}

} // namespace

// Picks the reader by the name's ending, then appends each character not yet in uses with the file
// and line where it is first met. Calls for several files can share one uses, and the earlier file
// keeps the character. A failure on a later line leaves the characters of earlier lines in uses.
bool CharactersOfFile(const std::string &name, const std::string &bytes,
    std::vector<CharacterUse> &uses, std::string &error)
{
    std::vector<std::pair<std::string, int>> texts;
    const bool source
        = endsWithAny(name, {".c", ".h", ".cc", ".cpp", ".cxx", ".hh", ".hpp", ".hxx", ".ino"});
    if (source || endsWithAny(name, {".po", ".pot"})) {
        if (!ReadCStringLiterals(source ? bytes : poStrings(bytes), texts, error)) {
            error = name + ": " + error;
            return false;
        }
    } else {
        // Plain text, a line at a time.
        int line = 1;
        // With <= an empty file still gives one empty line; at then becomes size + 1 and ends the
        // loop.
        for (std::size_t at = 0; at <= bytes.size();) {
            std::size_t end = bytes.find('\n', at);
            if (end == std::string::npos)
                end = bytes.size();
            texts.emplace_back(bytes.substr(at, end - at), line++);
            at = end + 1;
        }
    }
    std::unordered_set<std::uint32_t> seen;
    for (const CharacterUse &use : uses)
        seen.insert(use.code);
    for (const auto &[text, line] : texts) {
        std::vector<std::uint32_t> codes;
        if (!DecodeUtf8(text, codes)) {
            error = name + ": line " + std::to_string(line) + " is not UTF-8 text";
            return false;
        }
        // Control characters need no glyph, so tabs and the CR of a CR LF line end are passed over
        // here.
        for (std::uint32_t code : codes)
            if (code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0)
                && seen.insert(code).second)
                uses.push_back({code, name, line});
    }
    return true;
}

} // namespace vexa
