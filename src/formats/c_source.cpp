#include "formats/c_source.h"

#include <cctype>

namespace vexa {

namespace {

/// A token of C: an identifier or keyword, a number, a character literal's value, or a single
/// punctuation character.
struct Token {
    enum Kind { Word, Number, Punct, End } kind;
    std::string text;
    std::string bytes; ///< a string's, as C reads them
    std::uint64_t value = 0;
    int line = 0;
    bool bad = false; ///< a number that does not read as one
};

class Lexer
{
public:
    explicit Lexer(const std::string &text)
        : m_text(text)
    {
    }

    Token next()
    {
        skipSpaceAndComments();
        Token t {Token::End, {}, {}, 0, m_line};
        if (m_at >= m_text.size())
            return t;
        const char ch = m_text[m_at];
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
                if (m_text[m_at] == '\\') {
                    ++m_at;
                    t.bytes += char(escape(t));
                } else {
                    t.bytes += m_text[m_at++];
                }
            }
            t.bad = t.bad || m_at >= m_text.size() || m_text[m_at] != '"';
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
                ++m_line;
                ++m_at;
                m_lineStart = true;
            } else if (std::isspace(static_cast<unsigned char>(ch))) {
                ++m_at;
            } else if (ch == '#' && m_lineStart) {
                // A preprocessor line, with its continuations.
                while (m_at < m_text.size() && m_text[m_at] != '\n') {
                    if (m_text[m_at] == '\\' && m_at + 1 < m_text.size()
                        && m_text[m_at + 1] == '\n') {
                        ++m_line;
                        ++m_at;
                    }
                    ++m_at;
                }
            } else if (m_text.compare(m_at, 2, "//") == 0) {
                while (m_at < m_text.size() && m_text[m_at] != '\n')
                    ++m_at;
            } else if (m_text.compare(m_at, 2, "/*") == 0) {
                const std::size_t end = m_text.find("*/", m_at + 2);
                for (std::size_t i = m_at; i < (end == std::string::npos ? m_text.size() : end);
                     ++i)
                    m_line += m_text[i] == '\n';
                m_at = end == std::string::npos ? m_text.size() : end + 2;
            } else {
                m_lineStart = false;
                return;
            }
        }
    }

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
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                                                   : 99;
            if (digit >= base || value > (UINT64_MAX >> 4)) {
                t.bad = true;
                return;
            }
            value = value * std::uint64_t(base) + std::uint64_t(digit);
        }
        t.value = value;
    }

    /// The value of the escape after a backslash, from the character after it: simple, octal of
    /// up to three digits, or hex of any number.
    std::uint64_t escape(Token &t)
    {
        std::uint64_t value = 0;
        const char c = m_at < m_text.size() ? m_text[m_at++] : '\0';
        static const std::string simple = "n\nt\tr\ra\ab\bf\fv\v\\\\''\"\"??";
        if (c == 'x') {
            int digits = 0;
            for (; m_at < m_text.size() && std::isxdigit(static_cast<unsigned char>(m_text[m_at]));
                 ++digits) {
                const char d = char(std::tolower(static_cast<unsigned char>(m_text[m_at++])));
                value = value * 16 + std::uint64_t(d <= '9' ? d - '0' : d - 'a' + 10);
            }
            t.bad = t.bad || digits == 0;
        } else if (c >= '0' && c <= '7') {
            value = std::uint64_t(c - '0');
            for (int k = 0;
                 k < 2 && m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '7'; ++k)
                value = value * 8 + std::uint64_t(m_text[m_at++] - '0');
        } else {
            const std::size_t i = simple.find(c);
            value = i != std::string::npos && i % 2 == 0
                ? std::uint64_t(static_cast<unsigned char>(simple[i + 1]))
                : std::uint64_t(static_cast<unsigned char>(c));
        }
        return value;
    }

    void character(Token &t)
    {
        ++m_at; // the opening quote
        std::uint64_t value = 0;
        if (m_at < m_text.size() && m_text[m_at] == '\\') {
            ++m_at;
            value = escape(t);
        } else if (m_at < m_text.size()) {
            value = static_cast<unsigned char>(m_text[m_at++]);
        }
        if (m_at < m_text.size() && m_text[m_at] == '\'')
            ++m_at;
        else
            t.bad = true;
        t.value = value;
        t.text = "'";
    }

    const std::string &m_text;
    std::size_t m_at = 0;
    int m_line = 1;
    bool m_lineStart = true;
};

} // namespace

bool ReadCArrays(const std::string &text, std::vector<CArray> &arrays, std::string &error)
{
    Lexer lexer(text);
    std::vector<Token> window; // the tokens since the last ; or }, to find a declarator
    for (Token t = lexer.next(); t.kind != Token::End; t = lexer.next()) {
        if (!(t.kind == Token::Punct && t.text == "{" && !window.empty()
                && window.back().kind == Token::Punct && window.back().text == "=")) {
            if (t.kind == Token::Punct && (t.text == ";" || t.text == "}" || t.text == "{"))
                window.clear();
            else
                window.push_back(t);
            continue;
        }
        // NAME [dims] ... = { : the name is the word before the first [.
        CArray array;
        std::size_t bracket = 0;
        while (bracket < window.size()
            && !(window[bracket].kind == Token::Punct && window[bracket].text == "["))
            ++bracket;
        if (bracket == 0 || bracket == window.size() || window[bracket - 1].kind != Token::Word) {
            window.clear();
            // not an array: pass over the braces
            int depth = 1;
            for (Token u = lexer.next(); depth > 0 && u.kind != Token::End; u = lexer.next())
                depth += u.kind == Token::Punct ? (u.text == "{") - (u.text == "}") : 0;
            continue;
        }
        array.name = window[bracket - 1].text;
        array.line = window[bracket - 1].line;
        std::string dim;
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
                    error
                        = "line " + std::to_string(u.line) + ": \"" + u.text + "\" is not a number";
                    return false;
                }
                if (negative) {
                    error = "line " + std::to_string(u.line) + ": " + array.name
                        + " holds a negative value";
                    return false;
                }
                array.values.push_back(u.value);
                array.lines.push_back(u.line);
            } else if (u.kind == Token::Punct && u.text == "(") {
                // a cast: ( words and * ) before a value
                for (Token v = lexer.next(); !(v.kind == Token::Punct && v.text == ")");
                     v = lexer.next())
                    if (v.kind == Token::End || (v.kind == Token::Punct && v.text != "*")) {
                        integers = false;
                        break;
                    }
            } else if (u.kind == Token::Punct && u.text == "-") {
                negative = true;
                continue;
            } else if (u.kind == Token::Punct && (u.text == "," || u.text == "+")) {
            } else {
                integers = false; // a string, a name, a designator: not an array of integers
            }
            negative = false;
        }
        if (integers && !array.values.empty())
            arrays.push_back(std::move(array));
    }
    return true;
}

bool ReadCStringObject(
    const std::string &text, const std::string &name, std::string &bytes, std::string &error)
{
    Lexer lexer(text);
    // NAME, then anything but ; { and = (an attribute), then = and {
    bool named = false;
    for (Token t = lexer.next(); t.kind != Token::End; t = lexer.next()) {
        const bool punct = t.kind == Token::Punct;
        if (t.kind == Token::Word && t.text == name) {
            named = true;
        } else if (named && punct && t.text == "=") {
            if (lexer.next().text != "{")
                break;
            for (Token u = lexer.next(); !(u.kind == Token::Punct && u.text == "}");
                 u = lexer.next()) {
                if (u.kind != Token::Punct || u.text != "\"" || u.bad) {
                    error = "line " + std::to_string(u.line) + ": the initialiser of " + name
                        + (u.kind == Token::End ? " does not end" : " holds more than strings");
                    return false;
                }
                bytes += u.bytes;
            }
            return true;
        } else if (named && punct && (t.text == ";" || t.text == "{")) {
            named = false;
        }
    }
    error = "it defines no " + name;
    return false;
}

std::vector<std::pair<std::string, std::uint64_t>> ReadCDefines(const std::string &text)
{
    std::vector<std::pair<std::string, std::uint64_t>> defines;
    std::size_t at = 0;
    while ((at = text.find("#define ", at)) != std::string::npos) {
        at += 8;
        const std::size_t end = text.find('\n', at);
        const std::string line
            = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::size_t space = line.find(' ');
        if (space == std::string::npos)
            continue;
        const std::string value = line.substr(space + 1);
        if (!value.empty() && std::isdigit(static_cast<unsigned char>(value[0])))
            defines.emplace_back(line.substr(0, space), std::stoull(value, nullptr, 0));
    }
    return defines;
}

} // namespace vexa
