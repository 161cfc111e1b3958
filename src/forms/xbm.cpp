// The X bitmap of one glyph, BASE.xbm, that image programs read: NAME_width, NAME_height and
// NAME_bits, rows least significant bit first, 1 for a set dot. It has no first line to say what
// made it, so its own layout tells it.

#include "formats/c_source.h"
#include "forms/output_form.h"

#include <cctype>

namespace vexa {

namespace {

// The options play no part: one path comes back for any glyph, and write fills one text to go with
// it.
std::vector<std::string> files(const std::string &base, const FormFileOptions &)
{
    return {base + ".xbm"};
}

bool write(const FormWriting &in, FormWritten &out, std::string &)
{
    const HeaderInfo &info = in.info;
    const GlyphData &data = *in.data;
    // The grid is square, so this one number serves as both width and height.
    const std::string n = std::to_string(info.gridSize);
    std::string text;
    text += "#define " + info.name + "_width " + n + "\n";
    text += "#define " + info.name + "_height " + n + "\n";
    text += "static unsigned char " + info.name + "_bits[] = {\n";
    AppendInitialisers(text, std::vector<std::uint32_t>(data.values.begin(), data.values.end()), 2);
    text += "};\n";
    out.contents = {text};
    return true;
}

/// The glyph of an X bitmap: NAME_width and NAME_height (16 or 32), NAME_bits. Any program's
/// is read, in cells of its size.
bool readFile(const std::string &path, const std::string &bytes, int sizeOption,
    const DecodeOptions &options, const NamedGlyphSink &each, std::string &error)
{
    std::vector<std::pair<std::string, std::uint64_t>> defines;
    std::vector<CArray> arrays;
    if (!ReadCDefines(bytes, defines, error) || !ReadCArrays(bytes, arrays, error))
        return false;
    std::string name;
    std::uint64_t width = 0, height = 0;
    // The size test skips a macro that is just "_width", so name never becomes empty here:
    // "star_width" gives "star". When several macros end this way, the last one wins.
    for (const auto &[macro, value] : defines)
        if (macro.size() > 6 && macro.compare(macro.size() - 6, 6, "_width") == 0) {
            name = macro.substr(0, macro.size() - 6);
            width = value;
        }
    // A second pass, because the height may be defined before the width that gives the name.
    // Without a matching macro height stays 0 and the size check below refuses the file.
    for (const auto &[macro, value] : defines)
        if (macro == name + "_height")
            height = value;
    const CArray *bits = FindArray(arrays, name + "_bits");
    if (name.empty() || !bits) {
        error = "it is no X bitmap: it defines no NAME_width and NAME_bits";
        return false;
    }
    // A sizeOption of 0 takes the size from the file; any other value must equal it, so 16 refuses
    // a 32x32 bitmap.
    const std::uint64_t n = sizeOption ? std::uint64_t(sizeOption) : width;
    if (width != height || width != n || (n != 16 && n != 32)) {
        error = "its bitmap is " + std::to_string(width) + "x" + std::to_string(height)
            + ", not a glyph of 16x16 or 32x32";
        return false;
    }
    DotGrid grid {int(n)};
    if (!DecodeGlyph(
            *FindPixelFormat("xbm"), int(n), bits->values, &bits->lines, options, grid, error))
        return false;
    return each(StemOf(path) + DotExtensionFor(int(n)), grid, error);
}

} // namespace

// Compares the text strictly with the layout that write gives, so a changed space or an added
// comment makes the answer false. The values themselves are not decoded.
bool IsOwnXbm(const std::string &bytes)
{
    // #define NAME_width N, #define NAME_height N, static unsigned char NAME_bits[] = {, rows
    // of up to 16 "0xHH" two-digit values, "};": nothing else.
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\n', at);
        // Text after the last newline means no match, so the closing line must end in one too.
        if (end == std::string::npos)
            return false;
        lines.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    if (lines.size() < 4 || lines.back() != "};")
        return false;
    const std::string define = "#define ";
    if (lines[0].compare(0, define.size(), define) != 0)
        return false;
    const std::size_t width = lines[0].find("_width ");
    if (width == std::string::npos)
        return false;
    // The line starts with "#define ", so width is at least 8 and the subtraction cannot wrap. For
    // "#define star_width 16" width is 12, the name is the 4 characters from 8, and the size
    // starts at 19.
    const std::string name = lines[0].substr(define.size(), width - define.size());
    const auto isSize = [](const std::string &t) { return t == "16" || t == "32"; };
    if (!isSize(lines[0].substr(width + 7))
        || lines[1] != define + name + "_height " + lines[0].substr(width + 7)
        || lines[2] != "static unsigned char " + name + "_bits[] = {")
        return false;
    for (std::size_t i = 3; i + 1 < lines.size(); ++i) {
        const std::string &row = lines[i];
        // The final line is "};", so the last row of values is the one before it.
        const bool last = i + 2 == lines.size();
        if (row.compare(0, 4, "    ") != 0)
            return false;
        // Here at never passes the end of the row, which compare needs to avoid throwing, and k
        // counts the values already read, so a 17th is refused.
        for (std::size_t at = 4, k = 0;; ++k) {
            if (k == 16 || row.compare(at, 2, "0x") != 0 || at + 4 > row.size()
                || !std::isxdigit(static_cast<unsigned char>(row[at + 2]))
                || !std::isxdigit(static_cast<unsigned char>(row[at + 3])))
                return false;
            at += 4;
            // A row may end without a comma only when it is the last.
            if (at == row.size()) {
                if (!last)
                    return false;
                break;
            }
            if (row[at] != ',')
                return false;
            if (at + 1 == row.size())
                break;
            if (row[at + 1] != ' ')
                return false;
            at += 2;
        }
    }
    return true;
}

// A const at namespace scope is local to its file unless declared extern. The functions above in
// the unnamed namespace are reached from elsewhere through the pointers held here.
extern const OutputForm kXbmForm = {"xbm", "an X bitmap", false, HeaderKind::Glyph, "", files, -1,
    false, write, nullptr, IsOwnXbm, ".xbm", readFile};

} // namespace vexa
