/*
 * Picks integer arrays, strings and numeric macros out of C source text without compiling it.
 * Continued lines are joined first, a small lexer then makes tokens, and the readers look for the
 * few token patterns they know, passing over much of what does not fit. Preprocessor lines give no
 * tokens, so both branches of an #if are read, and macros need a line scan of their own. The lexer
 * marks a malformed token instead of failing; the reader that meets it decides whether that is an
 * error. Readers append to the caller's vectors without clearing them, so results found before a
 * failure stay there.
 */
#include "formats/c_source.h"

#include "files/file_errors.h"
#include "formats/glyph_set.h"

#include <cctype>

namespace vexa {

namespace {

/// A token of C: an identifier or keyword, a number, a character literal's value, or a single
/// punctuation character.
struct Token {
    // A string is a Punct whose text is one double quote, which no other token has; a character
    // constant is a Number whose text is one single quote. Readers tell them apart by these texts.
    enum Kind { Word, Number, Punct, End } kind;
    std::string text;
    std::string bytes; ///< a string's, as C reads them
    std::uint64_t value = 0;
    // Where the token starts in the text as given, with the line ends taken out by joining counted
    // in.
    int line = 0;
    bool bad = false; ///< a number, character or string that does not read as one
    std::string why; ///< what is wrong with it, when bad and there is more to say
};

/// The text as the compiler sees it after its first phases: CR LF line ends read as LF, and each
/// backslash at a line's end (blanks may stand between, as GCC and Clang allow) joined with the
/// next line. splices holds the offset in the result of each line end taken out, in order.
std::string joinedLines(const std::string &text, std::vector<std::size_t> &splices)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // A backslash with no line end after it falls through and is kept, since escapes in
        // strings and character constants need it.
        if (ch == '\\') {
            std::size_t j = i + 1;
            while (j < text.size() && (text[j] == ' ' || text[j] == '\t'))
                ++j;
            if (j + 1 < text.size() && text[j] == '\r' && text[j + 1] == '\n')
                ++j;
            if (j < text.size() && text[j] == '\n') {
                splices.push_back(out.size());
                i = j;
                continue;
            }
        }
        // Only the CR of a CR LF pair is dropped. A lone CR stays and counts as white space
        // between tokens.
        if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += ch;
    }
    return out;
}

// Hands out the tokens of one text in order, with no way back. It does not fail: a token that does
// not read properly comes out with bad set, and past the end each call returns End again, which
// the readers' nested loops rely on to stop.
class Lexer
{
public:
    explicit Lexer(const std::string &text)
        : m_text(joinedLines(text, m_splices))
    {
    }

    Token next()
    {
        skipSpaceAndComments();
        // Must follow the skipping, so that m_at is the token's first character. A splice exactly
        // at that place counts too, because the token then begins on the line after the backslash.
        while (m_spliced < m_splices.size() && m_splices[m_spliced] <= m_at)
            ++m_spliced;
        // The values are given in the order of Token's fields, so a field added in the middle of
        // Token must be added here as well.
        Token t {Token::End, {}, {}, 0, m_line + int(m_spliced), false, {}};
        if (m_at >= m_text.size())
            return t;
        const char ch = m_text[m_at];
        // The casts to unsigned char matter: the character functions of <cctype> are undefined for
        // a negative char, which bytes of UTF-8 can be.
        if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '_') {
            const std::size_t from = m_at;
            while (m_at < m_text.size()
                && (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '_'))
                ++m_at;
            t.kind = Token::Word;
            t.text = m_text.substr(from, m_at - from);
            return t;
        }
        if (std::isdigit(static_cast<unsigned char>(ch))) {
            t.kind = Token::Number;
            number(t);
            return t;
        }
        if (ch == '\'') {
            t.kind = Token::Number;
            character(t);
            return t;
        }
        if (ch == '"') {
            // A string: one punctuation token, its bytes as C reads them in bytes.
            ++m_at;
            while (m_at < m_text.size() && m_text[m_at] != '"' && m_text[m_at] != '\n') {
                // escapeInto takes the escaped character along, so an escaped quote does not end
                // the string.
                if (m_text[m_at] == '\\') {
                    ++m_at;
                    escapeInto(t.bytes, t);
                } else {
                    t.bytes += m_text[m_at++];
                }
            }
            // The string stopped at a line end or at the end of the text. An escape's reason,
            // found earlier, is kept in preference to this one.
            if (m_at >= m_text.size() || m_text[m_at] != '"') {
                t.bad = true;
                if (t.why.empty())
                    t.why = "a string does not end on its line";
            }
            ++m_at;
            t.kind = Token::Punct;
            t.text = "\"";
            return t;
        }
        t.kind = Token::Punct;
        t.text = std::string(1, ch);
        ++m_at;
        return t;
    }

private:
    void skipSpaceAndComments()
    {
        while (m_at < m_text.size()) {
            const char ch = m_text[m_at];
            if (ch == '\n') {
                // Counts only line ends left after joining; next() adds the splices passed so far.
                ++m_line;
                ++m_at;
                m_lineStart = true;
            } else if (std::isspace(static_cast<unsigned char>(ch))) {
                ++m_at;
            } else if (ch == '#' && m_lineStart) {
                // A preprocessor line (its continuations are joined already).
                while (m_at < m_text.size() && m_text[m_at] != '\n')
                    ++m_at;
            } else if (m_text.compare(m_at, 2, "//") == 0) {
                while (m_at < m_text.size() && m_text[m_at] != '\n')
                    ++m_at;
            } else if (m_text.compare(m_at, 2, "/*") == 0) {
                const std::size_t end = m_text.find("*/", m_at + 2);
                // Line ends inside the comment are counted before jumping over it. A comment that
                // is never closed runs to the end of the text.
                for (std::size_t i = m_at; i < (end == std::string::npos ? m_text.size() : end);
                     ++i)
                    m_line += m_text[i] == '\n';
                m_at = end == std::string::npos ? m_text.size() : end + 2;
            } else {
                // A token starts here, so a # later on the same line is ordinary punctuation.
                // White space and comments leave the flag alone, so a # after them still opens a
                // preprocessor line.
                m_lineStart = false;
                return;
            }
        }
    }

    // Takes the whole run of letters, digits and ' separators first and checks it afterwards, so
    // 12ab is one bad token and not a number followed by a name. A point is not part of the run:
    // 1.5 comes out as 1, a point and 5.
    void number(Token &t)
    {
        const std::size_t from = m_at;
        while (m_at < m_text.size()
            && (std::isalnum(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '\''))
            ++m_at;
        std::string digits = m_text.substr(from, m_at - from);
        t.text = digits;
        std::string clean;
        for (char c : digits)
            if (c != '\'')
                clean += c;
        // Suffixes u, l, ll in any case.
        while (!clean.empty()
            && (std::tolower(static_cast<unsigned char>(clean.back())) == 'u'
                || std::tolower(static_cast<unsigned char>(clean.back())) == 'l'))
            clean.pop_back();
        // The prefix counts only with something after it. A bare 0x is therefore taken as octal
        // and refused at the x, while a single 0 stays decimal.
        int base = 10;
        std::size_t at = 0;
        if (clean.size() > 2 && clean[0] == '0' && (clean[1] == 'x' || clean[1] == 'X')) {
            base = 16;
            at = 2;
        } else if (clean.size() > 2 && clean[0] == '0' && (clean[1] == 'b' || clean[1] == 'B')) {
            base = 2;
            at = 2;
        } else if (clean.size() > 1 && clean[0] == '0') {
            base = 8;
            at = 1;
        }
        std::uint64_t value = 0;
        for (; at < clean.size(); ++at) {
            const char c = char(std::tolower(static_cast<unsigned char>(clean[at])));
            // Anything that is no hex digit becomes 99, above every base, so the one test below
            // refuses it as well as an 8 in an octal number.
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                                                   : 99;
            if (digit >= base) {
                t.bad = true;
                t.why = "\"" + Shortened(digits) + "\" is not a number";
                return;
            }
            // Tests before multiplying, since unsigned arithmetic would wrap unnoticed. Sixteen
            // hex digits F just pass: before the last, value equals (UINT64_MAX - 15) / 16. A
            // seventeenth digit is refused.
            if (value > (UINT64_MAX - std::uint64_t(digit)) / std::uint64_t(base)) {
                t.bad = true;
                t.why = Shortened(digits) + " is too large for any integer type";
                return;
            }
            value = value * std::uint64_t(base) + std::uint64_t(digit);
        }
        t.value = value;
    }

    /// The escape after a backslash, from the character after it, as the bytes of a plain
    /// string: simple, octal of up to three digits, hex of any number, or a universal character
    /// name (in UTF-8). One that C does not have, or whose value no char holds, makes the token
    /// bad, with the escape named.
    void escapeInto(std::string &bytes, Token &t)
    {
        // The backslash's own place, so that the message quotes the escape from there up to the
        // last character read.
        const std::size_t from = m_at - 1;
        // Only the first fault of a token is described; later ones leave its reason as it is.
        const auto refuse = [&](const std::string &why) {
            if (!t.bad)
                t.why = "the escape " + Shortened(m_text.substr(from, m_at - from)) + " " + why;
            t.bad = true;
        };
        const char c = m_at < m_text.size() ? m_text[m_at++] : '\0';
        // Pairs of an escape's letter, at an even index, and the byte it stands for, at the odd
        // index after it. For n, find gives 0 and the byte is at 1. A match at an odd index is a
        // raw control character after the backslash, which is refused.
        static const std::string simple = "n\nt\tr\ra\ab\bf\fv\v\\\\''\"\"??";
        if (c == 'x') {
            std::uint64_t value = 0;
            int digits = 0;
            bool large = false;
            for (; m_at < m_text.size() && std::isxdigit(static_cast<unsigned char>(m_text[m_at]));
                 ++digits) {
                const char d = char(std::tolower(static_cast<unsigned char>(m_text[m_at++])));
                value = value * 16 + std::uint64_t(d <= '9' ? d - '0' : d - 'a' + 10);
                // Stays set once the value has passed 0xFF, so a long run of digits that wraps
                // value round to something small is still refused. Leading zeros do no harm:
                // \x0041 is 0x41.
                large = large || value > 0xFF;
            }
            if (digits == 0)
                refuse("has no hex digit");
            else if (large)
                refuse("is out of the range of a char");
            bytes += char(value);
        } else if (c >= '0' && c <= '7') {
            unsigned value = unsigned(c - '0');
            // Two more digits at most, so \1234 is the byte 0123 (83) followed by the character 4.
            // Three digits can reach 0777, or 511, hence the range check.
            for (int k = 0;
                 k < 2 && m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '7'; ++k)
                value = value * 8 + unsigned(m_text[m_at++] - '0');
            if (value > 0xFF)
                refuse("is out of the range of a char");
            bytes += char(value);
        } else if (c == 'u' || c == 'U') {
            const int want = c == 'u' ? 4 : 8;
            std::uint32_t code = 0;
            int digits = 0;
            for (; digits < want && m_at < m_text.size()
                 && std::isxdigit(static_cast<unsigned char>(m_text[m_at]));
                 ++digits) {
                const char d = char(std::tolower(static_cast<unsigned char>(m_text[m_at++])));
                code = code * 16 + std::uint32_t(d <= '9' ? d - '0' : d - 'a' + 10);
            }
            // C allows $, @ and ` and anything from U+00A0 that is a character.
            const bool allowed = code == 0x24 || code == 0x40 || code == 0x60
                || (code >= 0xA0 && (code < 0xD800 || code > 0xDFFF) && code <= 0x10FFFF);
            if (digits < want)
                refuse("needs " + std::to_string(want) + " hex digits");
            else if (!allowed)
                refuse("names no character a string may hold");
            else
                AppendUtf8(bytes, code);
        } else {
            const std::size_t i = simple.find(c);
            if (i == std::string::npos || i % 2 != 0 || c == '\0')
                refuse("is not one of C's");
            bytes += i != std::string::npos && i % 2 == 0 ? simple[i + 1] : c;
        }
    }

    void character(Token &t)
    {
        ++m_at; // the opening quote
        std::string bytes;
        if (m_at < m_text.size() && m_text[m_at] == '\\') {
            ++m_at;
            escapeInto(bytes, t);
        } else if (m_at < m_text.size()) {
            bytes += m_text[m_at++];
        }
        if (m_at < m_text.size() && m_text[m_at] == '\'' && bytes.size() == 1) {
            ++m_at;
        } else if (!t.bad) {
            t.bad = true;
            t.why = "a character constant holds one character between two quotes";
        }
        // Goes through unsigned char, so the value lies in 0 to 255 and '\xFF' gives 255, not a
        // negative number widened to 64 bits.
        t.value = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
        t.text = "'";
    }

    // Must be declared before m_text: members are initialised in this order, and joinedLines fills
    // this vector while m_text is being made.
    std::vector<std::size_t> m_splices;
    const std::string m_text;
    std::size_t m_spliced = 0; ///< the splices before m_at
    std::size_t m_at = 0;
    int m_line = 1;
    bool m_lineStart = true;
};

} // namespace

// Collects every array whose initialiser reads as integers and quietly leaves out the others, so
// true with nothing added is a normal result. An unfinished initialiser or a malformed number in
// an array's list stops the whole read.
bool ReadCArrays(const std::string &text, std::vector<CArray> &arrays, std::string &error)
{
    Lexer lexer(text);
    // The tokens since the last ; { or }, to find a declarator. A declarator is a few dozen
    // tokens; past kMostTokens, whatever it is is no array of ours, and the window keeps only
    // its last token, so that memory stays in proportion to the text however it runs on.
    constexpr std::size_t kMostTokens = 512;
    std::vector<Token> window;
    bool overlong = false;
    for (Token t = lexer.next(); t.kind != Token::End; t = lexer.next()) {
        // Only a { straight after = opens an initialiser. Braces of functions, structs and enums
        // just empty the window, so their contents are scanned for definitions too.
        if (!(t.kind == Token::Punct && t.text == "{" && !window.empty()
                && window.back().kind == Token::Punct && window.back().text == "=")) {
            if (t.kind == Token::Punct && (t.text == ";" || t.text == "}" || t.text == "{")) {
                window.clear();
                overlong = false;
            } else {
                if (window.size() == kMostTokens) {
                    overlong = true;
                    // The last token may be the = before a {. Keeping it lets that initialiser
                    // still be recognised, and then passed over because overlong is set.
                    window.erase(window.begin(), window.end() - 1);
                }
                window.push_back(std::move(t));
            }
            continue;
        }
        // NAME [dims] ... = { : the name is the word before the first [.
        CArray array;
        std::size_t bracket = 0;
        while (bracket < window.size()
            && !(window[bracket].kind == Token::Punct && window[bracket].text == "["))
            ++bracket;
        // No [ at all means a scalar or a record, and a [ without a name before it is no
        // declarator either.
        if (overlong || bracket == 0 || bracket == window.size()
            || window[bracket - 1].kind != Token::Word) {
            window.clear();
            overlong = false;
            // not an array: pass over the braces
            int depth = 1;
            // The loop's step runs once more after the closing brace, so the token behind it,
            // normally the ;, is used up here. The loop over the values below does the same.
            for (Token u = lexer.next(); depth > 0 && u.kind != Token::End; u = lexer.next())
                depth += u.kind == Token::Punct ? (u.text == "{") - (u.text == "}") : 0;
            continue;
        }
        array.name = window[bracket - 1].text;
        array.line = window[bracket - 1].line;
        std::string dim;
        // For font[95][16] PROGMEM = the sizes become 95 and 16. The words after the last ] gather
        // in dim but are never stored, as no ] follows them. An empty [] is stored as an empty
        // string.
        for (std::size_t i = bracket + 1; i < window.size(); ++i) {
            if (window[i].kind == Token::Punct && window[i].text == "]") {
                array.dims.push_back(dim);
                dim.clear();
            } else if (!(window[i].kind == Token::Punct && window[i].text == "[")) {
                dim += window[i].text;
            }
        }
        window.clear();
        // The initialiser list: numbers, commas, nested braces, casts.
        int depth = 1;
        bool integers = true;
        bool negative = false;
        for (Token u = lexer.next(); depth > 0; u = lexer.next()) {
            if (u.kind == Token::End) {
                error = "line " + std::to_string(array.line) + ": the initialiser of " + array.name
                    + " does not end";
                return false;
            }
            if (u.kind == Token::Punct && u.text == "{") {
                ++depth;
            } else if (u.kind == Token::Punct && u.text == "}") {
                --depth;
            } else if (u.kind == Token::Number) {
                if (u.bad) {
                    error = "line " + std::to_string(u.line) + ": "
                        + (u.why.empty() ? "\"" + Shortened(u.text) + "\" is not a number" : u.why);
                    return false;
                }
                // Keeps the line of the first negative value only; 0 means there is none.
                if (negative && array.negativeLine == 0)
                    array.negativeLine = u.line;
                // Negative values are held in two's complement over 64 bits: -1 becomes
                // 0xFFFFFFFFFFFFFFFF, whose low 8 or 16 bits are what a narrower element would
                // hold.
                array.values.push_back(negative ? std::uint64_t(0) - u.value : u.value);
                array.lines.push_back(u.line);
            } else if (u.kind == Token::Punct && u.text == "(") {
                // a cast: ( words and * ) before a value
                for (Token v = lexer.next(); !(v.kind == Token::Punct && v.text == ")");
                     v = lexer.next())
                    if (v.kind == Token::End || (v.kind == Token::Punct && v.text != "*")) {
                        // Not a cast, so the array will be left out, but reading goes on to find
                        // its closing brace. If the text ended here, the outer loop gets End again
                        // and reports it.
                        integers = false;
                        break;
                    }
            } else if (u.kind == Token::Punct && u.text == "-") {
                negative = true;
                // Skips the reset below, so that the sign reaches the number that comes next.
                continue;
            } else if (u.kind == Token::Punct && (u.text == "," || u.text == "+")) {
            } else {
                integers = false; // a string, a name, a designator: not an array of integers
            }
            negative = false;
        }
        // Nested braces were flattened, so values is one run in source order, with lines holding
        // the source line of each value at the same index.
        if (integers && !array.values.empty())
            arrays.push_back(std::move(array));
    }
    return true;
}

// Reads the first initialiser given to name, either a single string or a flat list in braces.
// Adjacent literals join as in C, so { "ab" "c", "d", } gives abc and d. An empty list succeeds
// and adds nothing.
bool ReadCStrings(const std::string &text, const std::string &name,
    std::vector<std::string> &strings, std::string &error)
{
    Lexer lexer(text);
    // NAME, then anything but ; { and = (its sizes, an attribute), then = and { or a string
    bool named = false;
    for (Token t = lexer.next(); t.kind != Token::End; t = lexer.next()) {
        const bool punct = t.kind == Token::Punct;
        if (t.kind == Token::Word && t.text == name) {
            named = true;
        } else if (named && punct && t.text == "=") {
            Token u = lexer.next();
            if (u.kind == Token::Punct && u.text == "\"") {
                // NAME = "..." "...";: one string, its literals joined
                strings.emplace_back();
                // Ends at the ; only. The end of the text is no string either, so a missing ; is
                // reported as an error and the loop cannot run on.
                for (; !(u.kind == Token::Punct && u.text == ";"); u = lexer.next()) {
                    if (u.bad && u.kind == Token::Punct && u.text == "\"") {
                        error = "line " + std::to_string(u.line) + ": " + u.why;
                        return false;
                    }
                    if (u.kind != Token::Punct || u.text != "\"") {
                        error = "line " + std::to_string(u.line) + ": the initialiser of " + name
                            + " holds more than strings";
                        return false;
                    }
                    strings.back() += u.bytes;
                }
                return true;
            }
            // The name is given something other than strings, such as a number; the search ends
            // here and reports that name is not defined.
            if (u.text != "{")
                break;
            bool after = false; // a string since the last comma
            for (Token u = lexer.next(); !(u.kind == Token::Punct && u.text == "}");
                 u = lexer.next()) {
                const auto fail = [&](const std::string &why) {
                    error = "line " + std::to_string(u.line) + ": " + why;
                    return false;
                };
                if (u.kind == Token::End)
                    return fail("the initialiser of " + name + " does not end");
                if (u.bad && u.kind == Token::Punct && u.text == "\"")
                    return fail(u.why);
                // A comma counts only after a string. That allows one trailing comma, while a
                // leading or doubled one falls through to the error below.
                if (u.kind == Token::Punct && u.text == "," && after) {
                    after = false;
                    continue;
                }
                if (u.kind != Token::Punct || u.text != "\"")
                    return fail("the initialiser of " + name + " holds more than strings");
                if (!after)
                    strings.emplace_back();
                strings.back() += u.bytes;
                after = true;
            }
            return true;
        } else if (named && punct && (t.text == ";" || t.text == "{")) {
            // This was a declaration or some other use of the name, such as an extern line; a
            // later definition can still match.
            named = false;
        }
    }
    error = "it defines no " + name;
    return false;
}

bool ReadCStringLiterals(
    const std::string &text, std::vector<std::pair<std::string, int>> &literals, std::string &error)
{
    Lexer lexer(text);
    for (Token t = lexer.next(); t.kind != Token::End; t = lexer.next()) {
        // Names in #include lines do not turn up here, as the lexer skips those lines, and a '"'
        // constant does not open a string. Adjacent literals stay separate, each with its own
        // line.
        if (t.kind != Token::Punct || t.text != "\"")
            continue;
        if (t.bad) {
            error = "line " + std::to_string(t.line) + ": " + t.why;
            return false;
        }
        literals.emplace_back(t.bytes, t.line);
    }
    return true;
}

bool ReadCStringObject(
    const std::string &text, const std::string &name, std::string &bytes, std::string &error)
{
    std::vector<std::string> strings;
    if (!ReadCStrings(text, name, strings, error))
        return false;
    if (strings.size() > 1) {
        error = "the initialiser of " + name + " is more than one string";
        return false;
    }
    // Empty braces give no string at all, which counts as an empty object and not as an error.
    bytes = strings.empty() ? std::string() : std::move(strings.front());
    return true;
}

// Finds the macros whose whole value is one number. Others, such as 1.5, -1, (5) or a character
// constant, are passed over without an error; a single malformed number is an error. A name
// defined twice is added twice, in source order.
bool ReadCDefines(const std::string &text,
    std::vector<std::pair<std::string, std::uint64_t>> &defines, std::string &error)
{
    std::vector<std::size_t> splices;
    const std::string joined = joinedLines(text, splices);
    std::size_t spliced = 0;
    int line = 0;
    const auto blanks = [&](std::size_t &at) {
        while (at < joined.size() && (joined[at] == ' ' || joined[at] == '\t'))
            ++at;
    };
    for (std::size_t start = 0; start < joined.size(); ++line) {
        std::size_t end = joined.find('\n', start);
        if (end == std::string::npos)
            end = joined.size();
        while (spliced < splices.size() && splices[spliced] <= start)
            ++spliced;
        std::size_t at = start;
        // Moved on at once, so that each continue below goes to the next line.
        start = end + 1;
        // # define NAME VALUE, blanks allowed around the #
        blanks(at);
        if (at >= end || joined[at] != '#')
            continue;
        ++at;
        blanks(at);
        if (joined.compare(at, 6, "define") != 0)
            continue;
        at += 6;
        const std::size_t nameAt = at;
        blanks(at);
        // Without a blank after define this is some other word, such as defined.
        if (at == nameAt)
            continue;
        const std::size_t nameFrom = at;
        while (
            at < end && (std::isalnum(static_cast<unsigned char>(joined[at])) || joined[at] == '_'))
            ++at;
        // Only a ( touching the name makes parameters; after a blank it belongs to the value.
        if (at == nameFrom || (at < end && joined[at] == '('))
            continue; // no name, or a macro with parameters
        const std::string macro = joined.substr(nameFrom, at - nameFrom);
        Lexer value(joined.substr(at, end - at));
        const Token number = value.next();
        // The lexer drops comments, so a number with a comment behind it still counts as plain.
        // This lexer sees only the value, so its own line numbers mean nothing here.
        if (number.kind != Token::Number || number.text == "'" || value.next().kind != Token::End)
            continue; // not a plain number
        if (number.bad) {
            error = "line " + std::to_string(line + 1 + int(spliced)) + ": the value of " + macro
                + ": "
                + (number.why.empty() ? "\"" + Shortened(number.text) + "\" is not a number"
                                      : number.why);
            return false;
        }
        defines.emplace_back(macro, number.value);
    }
    return true;
}

// Names may repeat, as ReadCArrays keeps duplicates; the first one wins. The pointer is into the
// vector, so it holds only until that vector is changed or destroyed.
const CArray *FindArray(const std::vector<CArray> &arrays, const std::string &name)
{
    for (const CArray &a : arrays)
        if (a.name == name)
            return &a;
    return nullptr;
}

} // namespace vexa
