#include "formats/c_header.h"

#include "formats/glyph_set.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace vexa {

namespace {

const char *const kKeywords[] = {"_Alignas", "_Alignof", "_Atomic", "_BitInt", "_Bool", "_Complex",
    "_Decimal128", "_Decimal32", "_Decimal64", "_Generic", "_Imaginary", "_Noreturn",
    "_Static_assert", "_Thread_local", "alignas", "alignof", "and", "and_eq", "asm", "auto",
    "bitand", "bitor", "bool", "break", "case", "catch", "char", "char16_t", "char32_t", "char8_t",
    "class", "co_await", "co_return", "co_yield", "compl", "concept", "const", "const_cast",
    "consteval", "constexpr", "constinit", "continue", "decltype", "default", "delete", "do",
    "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "float",
    "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
    "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "private", "protected",
    "public", "register", "reinterpret_cast", "requires", "restrict", "return", "short", "signed",
    "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template", "this",
    "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "typeof",
    "typeof_unqual", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
    "while", "xor", "xor_eq"};

bool identifierByte(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')
        || ch == '_';
}

/// Text safe inside a C comment: printable ASCII, other characters of UTF-8 as U+XXXX, any
/// other byte ?, and no end of the comment.
std::string commentSafe(const std::string &text)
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
        std::size_t length = 2;
        while (length <= 4 && i + length <= text.size()
            && !DecodeUtf8(text.substr(i, length), code))
            ++length;
        if (length <= 4 && i + length <= text.size() && code.size() == 1) {
            out += CommentLabel(code.front());
            i += length - 1;
        } else {
            out += '?';
        }
    }
    return out;
}

/// Whether name, from at, starts with one of the words; at moves past it.
bool takeOneOf(const std::string &name, std::size_t &at, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        const std::size_t n = std::char_traits<char>::length(word);
        if (name.compare(at, n, word) == 0) {
            at += n;
            return true;
        }
    }
    return false;
}

/// The names <stdint.h> declares or defines, C23's _WIDTH macros among them: u?int(_least|
/// _fast)?N_t, u?int(ptr|max)_t, U?INT(_LEAST|_FAST)?N_(MIN|MAX|WIDTH|C), U?INT(PTR|MAX)_(...),
/// (PTRDIFF|SIG_ATOMIC|SIZE|WCHAR|WINT)_(MIN|MAX|WIDTH).
bool isStdintName(const std::string &name)
{
    const auto widthThen = [&](std::size_t at, bool upper) {
        if (!takeOneOf(name, at, {"PTR", "MAX", "ptr", "max"})) {
            if (upper)
                takeOneOf(name, at, {"_LEAST", "_FAST"});
            else
                takeOneOf(name, at, {"_least", "_fast"});
            if (!takeOneOf(name, at, {"8", "16", "32", "64"}))
                return std::string::npos;
        }
        return at;
    };
    std::size_t at = 0;
    if (takeOneOf(name, at, {"uint", "int"})) {
        at = widthThen(at, false);
        return at != std::string::npos && name.compare(at, std::string::npos, "_t") == 0;
    }
    at = 0;
    if (takeOneOf(name, at, {"UINT", "INT"})) {
        at = widthThen(at, true);
        return at != std::string::npos && takeOneOf(name, at, {"_MIN", "_MAX", "_WIDTH", "_C"})
            && at == name.size();
    }
    at = 0;
    return takeOneOf(name, at, {"PTRDIFF", "SIG_ATOMIC", "SIZE", "WCHAR", "WINT"})
        && takeOneOf(name, at, {"_MIN", "_MAX", "_WIDTH"}) && at == name.size();
}

std::string hex(std::uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, unsigned(value));
    return text;
}

} // namespace

bool IsCKeyword(const std::string &name)
{
    return std::find(std::begin(kKeywords), std::end(kKeywords), name) != std::end(kKeywords);
}

bool IsReservedName(const std::string &name)
{
    if (name.size() >= 2 && name[0] == '_' && (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z')))
        return true;
    static const char *const others[] = {"main", "linux", "unix", "i386"};
    return std::find(std::begin(others), std::end(others), name) != std::end(others)
        || isStdintName(name);
}

std::string CIdentifier(const std::string &name)
{
    std::string id = name;
    for (char &ch : id)
        if (!identifierByte(ch))
            ch = '_';
    if (id.empty() || (id[0] >= '0' && id[0] <= '9'))
        id.insert(0, "_");
    if (IsCKeyword(id) || IsReservedName(id) || isStdintName(id + "_WIDTH"))
        id += '_';
    return id;
}

std::string IncludeGuard(const char *prefix, const std::string &base)
{
    std::string guard = prefix;
    for (char ch : base) {
        const bool plain = identifierByte(ch) && ch != '_';
        if (plain) {
            guard += ch;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "_%02X", unsigned(static_cast<unsigned char>(ch)));
            guard += escaped;
        }
    }
    return guard + "_H";
}

std::string CommentLabel(std::uint32_t code)
{
    if (code > 0x20 && code < 0x7F)
        return std::string(1, char(code));
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(code));
    return text;
}

std::string HeaderComment(const HeaderInfo &info, const std::string &what)
{
    const std::string n = std::to_string(info.gridSize);
    return "/* " + commentSafe(info.sourceName) + ": " + n + "x" + n + " " + what + " in "
        + info.format->name + (info.swapBytes ? ", bytes swapped" : "")
        + ", made by vexa-glyph */\n";
}

void AppendInitialisers(std::string &out, const std::vector<std::uint32_t> &values, int hexDigits)
{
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

HeaderWriter::HeaderWriter(std::string &out, const HeaderInfo &info, const char *guardPrefix)
    : m_out(out)
    , m_info(info)
    , m_guard(IncludeGuard(guardPrefix, info.guardBase))
{
}

void HeaderWriter::Open(const std::string &comment)
{
    m_out += "/* " + comment + " */\n";
    m_out += "#ifndef " + m_guard + "\n#define " + m_guard + "\n\n#include <stdint.h>\n\n";
}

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

void HeaderWriter::Array(
    const char *type, const char *suffix, const std::string &dims, const std::string &body)
{
    const std::string attribute = m_info.attribute.empty() ? "" : " " + m_info.attribute;
    m_out += std::string("\nstatic const ") + type + " " + m_info.name + suffix + "[" + dims + "]"
        + attribute + " = {\n" + body + "};\n";
}

void HeaderWriter::Close()
{
    m_out += "\n#endif /* " + m_guard + " */\n";
}

void WriteGlyphHeader(std::string &out, const HeaderInfo &info, const GlyphData &data)
{
    const std::string n = std::to_string(info.gridSize);
    HeaderWriter header(out, info, "VEXA_GLYPH_");
    const std::string comment = HeaderComment(info, "glyph");
    header.Open(comment.substr(3, comment.size() - 7));
    header.Macro("_WIDTH", n);
    header.Macro("_HEIGHT", n);
    if (info.format->palette)
        header.Palette(data.palette, data.indexBits);
    std::string body;
    AppendInitialisers(body, std::vector<std::uint32_t>(data.values.begin(), data.values.end()),
        data.elementBits / 4);
    header.Array(info.format->elementType(), "", std::to_string(data.values.size()), body);
    header.Close();
}

std::string RawBytes(const GlyphData &data)
{
    // 16-bit values as they lie in a little-endian controller's memory; swapped values thus
    // come out big-endian.
    std::string out;
    for (std::uint16_t v : data.values) {
        out += char(v & 0xFF);
        if (data.elementBits == 16)
            out += char(v >> 8);
    }
    return out;
}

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
