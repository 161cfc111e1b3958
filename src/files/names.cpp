/*
 * Works out file names, array names and include guards from text alone; nothing here looks at the
 * disk. A save goes from the chosen name through HasDotExtension to the dot path, and from that to
 * the export path. Names meant for C code are held against one set of tables: CIdentifier rewrites
 * a name and marks a taken one with an underscore, while identifierProblem changes nothing and
 * says what is wrong. The tables are constant, so the functions share no changing state and need
 * no order of calls.
 */
#include "files/names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vexa {

namespace {

/// The include guards' prefixes, by HeaderKind.
const char *const kGuardPrefixes[]
    = {"VEXA_GLYPH_", "VEXA_FONT_", "VEXA_ICONS_", "VEXA_FRAMES_", "VEXA_GFXFONT_"};

// Keywords of C and C++ together, with the alternative operator spellings. IsCKeyword searches
// from the front, so nothing depends on their order.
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

// Plain ASCII ranges, so that the locale has no say and the bytes of a UTF-8 letter are refused.
bool identifierByte(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')
        || ch == '_';
}

/// Whether name, from at, starts with one of the words; at moves past it.
bool takeOneOf(const std::string &name, std::size_t &at, std::initializer_list<const char *> words)
{
    // The first word that fits wins, so a word that begins another has to stand after it in the
    // list. at may equal the name's length, but beyond it compare would throw.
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
    // Takes what may follow the int: ptr or max, or a width with an optional _least or _fast
    // before it. Returns where the ending should start, or npos without a width. For
    // "uint_fast16_t" at goes from 4 past "_fast" to 9 and past "16" to 11, where "_t" is left.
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
        // Compares all that is left of the name, so "uint8_type" is not taken for "uint8_t".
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

} // namespace

std::string fileNameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The result can be opened as it stands: "a" gives "." and not an empty path, "/a" gives "/", and
// "x/a" gives "x".
std::string directoryOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// An empty outDir leaves the path alone. Otherwise its own folder is dropped: "a/b.h" with "out"
// or "out/" gives "out/b.h".
std::string inDir(const std::string &path, const std::string &outDir)
{
    if (outDir.empty())
        return path;
    return (outDir.back() == '/' ? outDir : outDir + "/") + fileNameOf(path);
}

std::string StemOf(const std::string &path)
{
    std::string name = fileNameOf(path);
    const std::size_t dot = name.rfind('.');
    // Only the last dot counts, so "a.b.c" gives "a.b". A dot at the very start begins a hidden
    // file's name, not an extension, and ".icons" stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool HasDotExtension(const std::string &name, const GlyphKind &kind)
{
    const std::size_t len = std::strlen(kind.DotExtension);
    if (name.size() < len)
        return false;
    const char *tail = name.c_str() + name.size() - len;
    // ".L32": the dot and the digits exactly, the letter in either case.
    for (std::size_t i = 0; i < len; ++i) {
        const char want = kind.DotExtension[i];
        const char got = tail[i];
        // Only the name's letter is raised, so the kind's own must be a capital to match. The cast
        // keeps toupper defined for bytes above 127.
        const bool same = i == 1 ? std::toupper((unsigned char)got) == want : got == want;
        if (!same)
            return false;
    }
    return true;
}

SaveNames DeriveSaveNames(const std::string &chosen, const GlyphKind &kind)
{
    SaveNames names;
    // Cut at the first NUL, where the system would end the path too.
    names.dotPath = chosen.substr(0, chosen.find('\0'));
    if (!HasDotExtension(names.dotPath, kind))
        names.dotPath += kind.DotExtension;
    // The dot stays and all after it is overwritten, counted from the end by the export
    // extension's length, so both extensions of a kind must be equally long. A small letter typed
    // in the dot file's extension does not carry over to the export.
    const std::size_t extLen = std::strlen(kind.ExportExtension);
    names.exportPath = names.dotPath;
    names.exportPath.replace(
        names.exportPath.size() - extLen + 1, extLen - 1, kind.ExportExtension + 1);
    return names;
}

std::optional<GlyphKind> kindFor(const std::string &dotPath, int sizeOption)
{
    // A size of 32 or 16 decides alone, whatever the extension says; with another value the
    // extension decides.
    if (sizeOption == 32)
        return kGlyph32;
    if (sizeOption == 16)
        return kGlyph16;
    if (HasDotExtension(dotPath, kGlyph32))
        return kGlyph32;
    if (HasDotExtension(dotPath, kGlyph16))
        return kGlyph16;
    return std::nullopt;
}

std::string exportPathFor(
    const std::string &dotPath, const GlyphKind &kind, const std::string &outDir)
{
    // The very name the editor's Save gives the export of this dot file.
    return inDir(DeriveSaveNames(dotPath, kind).exportPath, outDir);
}

std::string pngPathFor(const std::string &dotPath, const GlyphKind &kind, const std::string &outDir)
{
    std::string png = dotPath;
    // Another extension is kept: "a.bin" becomes "a.bin.png".
    if (HasDotExtension(png, kind))
        png.resize(png.size() - std::strlen(kind.DotExtension));
    return inDir(png + ".png", outDir);
}

std::string headerBaseFor(const std::string &dotPath, const GlyphKind &kind,
    const std::string &outDir, const std::string &chosenName)
{
    // The chosen name replaces the file name and keeps the folder. Without a slash, npos + 1 wraps
    // to 0 and the folder part is empty.
    if (!chosenName.empty())
        return inDir(dotPath.substr(0, dotPath.rfind('/') + 1) + chosenName, outDir);
    std::string base = dotPath;
    if (HasDotExtension(base, kind)) {
        base.resize(base.size() - std::strlen(kind.DotExtension));
    } else {
        // Here another extension goes as well, unlike in pngPathFor: "x/a.bin" loses 5 - 1 = 4
        // bytes and becomes "x/a". Searching the file name alone keeps a dot in a folder's name
        // from being taken for an extension.
        const std::string name = fileNameOf(base);
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0)
            base.resize(base.size() - (name.size() - dot));
    }
    return inDir(base, outDir);
}

// The result always differs from headerPath, so the source cannot land on its header: "f.h" gives
// "f.c", and "f.hpp" gives "f.hpp.c".
std::string FontSourcePath(const std::string &headerPath)
{
    const std::size_t n = headerPath.size();
    if (n > 2 && headerPath.compare(n - 2, 2, ".h") == 0)
        return headerPath.substr(0, n - 2) + ".c";
    return headerPath + ".c";
}

SmoothFontPaths SmoothFontPathsFor(const std::string &outPath)
{
    std::string base = outPath;
    // At most one ending is removed: "f.h.vlw" leaves "f.h" and gives "f.h.vlw" and "f.h.h". A
    // file called just ".h" in a folder keeps its name, so that the base does not end in a slash.
    for (const std::string tail : {".vlw", ".h"})
        if (base.size() > tail.size()
            && base.compare(base.size() - tail.size(), tail.size(), tail) == 0
            && base[base.size() - tail.size() - 1] != '/') {
            base.resize(base.size() - tail.size());
            break;
        }
    return {base + ".vlw", base + ".h"};
}

std::string SetNameFor(const std::string &headerPath, const std::string &chosenName)
{
    // Returned as given; neither this name nor the one from the header is made into an identifier
    // here.
    if (!chosenName.empty())
        return chosenName;
    std::string name = fileNameOf(headerPath);
    if (name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0)
        name.resize(name.size() - 2);
    return name;
}

std::string ArrayName(const std::string &exportPath)
{
    // On POSIX systems a backslash is an ordinary file-name character.
    const std::string name = fileNameOf(exportPath);
    // Cuts at the first dot, where StemOf cuts at the last: "a.b.c" gives "a". Without a dot, npos
    // takes the whole name, and a name that starts with a dot gives an empty one.
    return name.substr(0, name.find('.'));
}

bool IsCKeyword(const std::string &name)
{
    return std::find(std::begin(kKeywords), std::end(kKeywords), name) != std::end(kKeywords);
}

namespace {

/// The names that the libraries of the targets, and the headers a firmware includes beside them,
/// declare or define: an array or font of one of them would not compile.
struct LibraryNames {
    // Worded to follow "is a name of" in identifierProblem's message.
    const char *library;
    std::vector<const char *> names;
};

const std::vector<LibraryNames> &libraryNames()
{
    // Names are matched whole and by case. A name added here is both refused by identifierProblem
    // and given an underscore by CIdentifier.
    static const std::vector<LibraryNames> table = {
        {"the C library",
            {"NULL", "EOF", "errno", "offsetof", "assert", "bool", "true", "false", "size_t",
                "ptrdiff_t", "wchar_t", "max_align_t"}},
        {"avr-libc",
            {"PROGMEM", "PGM_P", "PSTR", "FLASHEND", "pgm_read_byte", "pgm_read_word",
                "pgm_read_dword", "pgm_read_byte_far", "pgm_read_word_far", "pgm_read_dword_far",
                "pgm_get_far_address"}},
        {"LVGL",
            {"lv_font_t", "lv_image_dsc_t", "lv_image_header_t", "lv_color_t",
                "lv_font_fmt_txt_glyph_dsc_t", "lv_font_fmt_txt_cmap_t", "lv_font_fmt_txt_dsc_t",
                "lv_font_glyph_dsc_t", "lv_font_get_glyph_dsc_fmt_txt",
                "lv_font_get_bitmap_fmt_txt", "lv_obj_t", "lv_image_set_src",
                "lv_obj_set_style_text_font", "LV_ATTRIBUTE_LARGE_CONST", "LV_FONT_DECLARE",
                "LV_IMAGE_DECLARE", "LV_FONT_SUBPX_NONE", "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY",
                "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY", "LV_IMAGE_HEADER_MAGIC",
                "LV_LVGL_H_INCLUDE_SIMPLE", "LV_COLOR_FORMAT_RGB565", "LV_COLOR_FORMAT_RGB888",
                "LV_COLOR_FORMAT_RGB565A8", "LV_COLOR_FORMAT_ARGB8888", "LV_COLOR_FORMAT_L8",
                "LV_COLOR_FORMAT_I1", "LV_COLOR_FORMAT_I2", "LV_COLOR_FORMAT_I4",
                "LV_COLOR_FORMAT_I8", "LV_COLOR_FORMAT_A1", "LV_COLOR_FORMAT_A2",
                "LV_COLOR_FORMAT_A4", "LV_COLOR_FORMAT_A8"}},
        {"Adafruit GFX", {"GFXfont", "GFXglyph", "Adafruit_GFX", "_GFXFONT_H_"}},
        {"TFT_eSPI", {"TFT_eSPI", "TFT_eSprite"}},
        {"u8g2", {"U8G2", "u8g2_t", "U8X8_PROGMEM"}},
    };
    return table;
}

} // namespace

// Empty text means that no library in the table has the name.
std::string LibraryOfName(const std::string &name)
{
    for (const LibraryNames &library : libraryNames())
        for (const char *taken : library.names)
            if (name == taken)
                return library.library;
    return {};
}

bool IsReservedName(const std::string &name)
{
    // C reserves these beginnings everywhere; an underscore before a small letter or a digit
    // passes.
    if (name.size() >= 2 && name[0] == '_'
        && (name[1] == '_' || (name[1] >= 'A' && name[1] <= 'Z')))
        return true;
    // GCC predefines linux, unix and i386 as macros on some targets, where an array so named would
    // turn into a number.
    static const char *const others[] = {"main", "linux", "unix", "i386"};
    return std::find(std::begin(others), std::end(others), name) != std::end(others)
        || isStdintName(name) || IsVexaMacro(name) || !LibraryOfName(name).empty();
}

// A guard is known by its prefix and its ending, whatever stands between. The two may share an
// underscore, so "VEXA_GLYPH_H" counts as one.
bool IsVexaMacro(const std::string &name)
{
    static const char *const macros[]
        = {"VEXA_PROGMEM", "VEXA_READ_8", "VEXA_READ_16", "VEXA_READ_32"};
    if (std::find(std::begin(macros), std::end(macros), name) != std::end(macros))
        return true;
    // The include guards: VEXA_GLYPH_a_H and the like.
    for (const char *guard : kGuardPrefixes)
        if (name.rfind(guard, 0) == 0 && name.size() > 2
            && name.compare(name.size() - 2, 2, "_H") == 0)
            return true;
    return false;
}

std::string CIdentifier(const std::string &name)
{
    std::string id = name;
    // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores. Different names can
    // meet: "a-b" and "a b" both give "a_b".
    for (char &ch : id)
        if (!identifierByte(ch))
            ch = '_';
    // Done before the tests below, so that they judge the name with its new start: "3d" is tested
    // as "_3d".
    if (id.empty() || (id[0] >= '0' && id[0] <= '9'))
        id.insert(0, "_");
    // The last test looks at the name with _WIDTH added: "INT8" would give <stdint.h>'s own
    // "INT8_WIDTH", so it becomes "INT8_". A keyword changes likewise, "int" to "int_".
    if (IsCKeyword(id) || IsReservedName(id) || isStdintName(id + "_WIDTH"))
        id += '_';
    return id;
}

// Reports the first problem found, spelling before meaning; empty text means there is none.
std::string identifierProblem(const std::string &name)
{
    if (name.empty())
        return "the array name is empty";
    if (name[0] >= '0' && name[0] <= '9')
        return "the array name \"" + name + "\" starts with a digit";
    for (char ch : name) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')
            || (ch >= '0' && ch <= '9') || ch == '_';
        if (!ok)
            return "the array name \"" + name
                + "\" holds a character other than letters, digits and _";
    }
    if (IsCKeyword(name))
        return "the array name \"" + name + "\" is a C or C++ keyword";
    // Asked before IsReservedName, which counts these names too, so that the message can say whose
    // name it is.
    const std::string library = LibraryOfName(name);
    if (!library.empty())
        return "the array name \"" + name + "\" is a name of " + library
            + ", which a firmware that includes it could not compile";
    // Vexa's own macros are reserved only in the headers that define them.
    if (IsReservedName(name) && !IsVexaMacro(name))
        return "the array name \"" + name + "\" is reserved in C, for the language and its library";
    return {};
}

std::string IncludeGuard(HeaderKind kind, const std::string &base)
{
    // The kind is the index, so the prefixes must stay in the order of HeaderKind's values.
    std::string guard = kGuardPrefixes[int(kind)];
    for (char ch : base) {
        // The underscore is escaped too, since it starts an escape. That keeps guards of different
        // bases apart: "a-b" gives "a_2Db" and "a_b" gives "a_5Fb".
        const bool plain = identifierByte(ch) && ch != '_';
        if (plain) {
            guard += ch;
        } else {
            // Room for the underscore, two hex digits and the NUL; the cast to unsigned char keeps
            // a byte above 127 to two digits.
            char escaped[4];
            std::snprintf(
                escaped, sizeof escaped, "_%02X", unsigned(static_cast<unsigned char>(ch)));
            guard += escaped;
        }
    }
    return guard + "_H";
}

// An ASCII letter, digit or listed sign names itself. The rest, the dot, slash and space among
// them, are written by code with at least four hex digits: "." gives "U+002E" and 0x1F600 gives
// "U+1F600".
std::string FileNameOfCharacter(std::uint32_t code)
{
    // (strchr finds the string's own NUL, so U+0000 is kept out by name.)
    if (code != 0 && code < 0x80
        && (std::isalnum(int(code)) || std::strchr("!#$%&()+,-;=@[]^_{}~", int(code))))
        return std::string(1, char(code));
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(code));
    return text;
}

std::optional<GlyphKind> exportKindFor(const std::string &path)
{
    // As with dot files, the letter may be in either case and the rest must match exactly. The
    // length test refuses a path that is nothing but the extension.
    for (const GlyphKind &kind : {kGlyph32, kGlyph16}) {
        const std::size_t len = std::strlen(kind.ExportExtension);
        if (path.size() > len
            && std::toupper(static_cast<unsigned char>(path[path.size() - len + 1])) == 'C'
            && path.compare(path.size() - len + 2, len - 2, kind.ExportExtension + 2) == 0
            && path[path.size() - len] == '.')
            return kind;
    }
    return std::nullopt;
}

// The ending is cut by length without being looked at, so kind must be the one exportKindFor found
// for this path.
std::string dotPathOfExport(const std::string &exportPath, const GlyphKind &kind)
{
    return exportPath.substr(0, exportPath.size() - std::strlen(kind.ExportExtension))
        + kind.DotExtension;
}

const char *DotExtensionFor(int gridSize)
{
    // Every size other than 16 gets the extension of the 32 grid.
    return gridSize == 16 ? kGlyph16.DotExtension : kGlyph32.DotExtension;
}

// Drops the folder, the extension and what follows the last dash, so the frames of one set share a
// file: "x/walk-b-07.L16" gives "walk-b.delays". A name without a dash keeps its whole stem.
std::string DelaysFileFor(const std::string &firstFrame)
{
    const std::string stem = StemOf(firstFrame);
    const std::size_t dash = stem.rfind('-');
    return (dash == std::string::npos ? stem : stem.substr(0, dash)) + ".delays";
}

std::string NumberedName(const std::string &stem, std::size_t i, int digits)
{
    char number[32];
    // digits is a least width, filled with zeros: 7 with 3 digits gives "007", while 1234 keeps
    // all four.
    std::snprintf(number, sizeof number, "%0*zu", digits, i);
    return stem + "-" + number;
}

} // namespace vexa
