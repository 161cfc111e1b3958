// Vexa's header of an icon set: glyphs named by purpose, in the order given. NAME_WIDTH,
// NAME_HEIGHT, NAME_COUNT, an enum of the names made identifiers in capitals after PREFIX_
// (ICONS_BATTERY_FULL), NAME_names, NAME_data, and NAME_icon(name), which returns the icon of that
// name or a null pointer.

#include "files/file_errors.h"
#include "formats/glyph_set.h"
#include "forms/header_arrays.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace vexa {

namespace {

std::string upper(std::string text)
{
    for (char &ch : text)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

/// A C string literal of the text, every byte but plain ASCII escaped.
std::string literal(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += char(ch);
        } else if (ch >= 0x20 && ch < 0x7F && ch != '?') {
            out += char(ch);
        } else {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", unsigned(ch));
            out += octal;
        }
    }
    return out + "\"";
}

bool writeHeader(std::string &out, std::string *source, const HeaderInfo &info,
    const EncodeOptions &options, const std::vector<std::string> &names,
    const std::vector<const DotGrid *> &grids, const Compression &compress, std::string &note,
    std::string &error)
{
    EncodedSet encoded;
    if (!EncodeSet(*info.format, options, grids, encoded, error))
        return false;
    const std::vector<GlyphData> &data = encoded.data;
    // The enum's names: PREFIX_NAME, every name made an identifier in capitals.
    const std::string prefix = upper(info.name);
    std::vector<std::string> ids;
    // Macros of the header itself and of Vexa's, and what C reserves, are made distinct as
    // reserved names are (an icon named "width" in a set named ICONS).
    const std::vector<std::string> macros = {info.name + "_WIDTH", info.name + "_HEIGHT",
        info.name + "_COUNT", info.name + "_BITS", info.name + "_COLOURS"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::string id = prefix + "_" + upper(CIdentifier(names[i]));
        while (std::find(macros.begin(), macros.end(), id) != macros.end() || IsReservedName(id)
            || IsCKeyword(id))
            id += '_';
        for (std::size_t j = 0; j < ids.size(); ++j)
            if (ids[j] == id) {
                error = "\"" + names[j] + "\" and \"" + names[i] + "\" both give the name " + id;
                return false;
            }
        ids.push_back(id);
    }
    HeaderWriter header(out, info, HeaderKind::Icons, source);
    OpenSetHeader(header, info, HeaderLine::Kind::Icons, names.size(), encoded);
    std::string enumeration = "\nenum " + info.name + "_id {\n";
    for (std::size_t i = 0; i < ids.size(); ++i)
        enumeration += "    " + ids[i] + (i + 1 < ids.size() ? ",\n" : "\n");
    header.Text(enumeration + "};\n");
    std::string strings;
    for (std::size_t i = 0; i < names.size(); ++i)
        strings += "    " + literal(names[i]) + (i + 1 < names.size() ? ",\n" : "\n");
    header.Array("char *const", "_names", std::to_string(names.size()), strings, false);
    std::vector<std::string> labels;
    for (const std::string &name : names)
        labels.push_back(CommentSafe(name));
    const bool coded = compress.kind != Compression::Kind::None && info.format->bitsPerDot == 1
        && !info.format->palette;
    if (coded) {
        if (!WriteCodedSetArray(header, info, data, labels, "item",
                compress.kind == Compression::Kind::Method, note, error))
            return false;
    } else {
        WriteSetArray(header, info, "_data", data, labels, "item");
    }
    const char *element = info.format->elementType();
    const std::string &name = info.name;
    const bool parted = coded || SetPartSize(*info.format, data) < data.size();
    header.Function(std::string("The icon of a name, or ")
            + (coded         ? "one whose at is 0"
                    : parted ? "0"
                             : "a null pointer")
            + " when the set has none.",
        (parted ? name + "_item_t " : std::string("const ") + element + " *") + name
            + "_icon(const char *name)",
        "    uint32_t i, k;\n"
        "    for (i = 0; i < "
            + name
            + "_COUNT; ++i) {\n"
              "        for (k = 0; name[k] && name[k] == "
            + name
            + "_names[i][k]; ++k) {\n"
              "        }\n"
              "        if (name[k] == "
            + name
            + "_names[i][k])\n"
              "            return "
            + name + (parted ? "_item(i);\n" : "_data[i];\n") + "    }\n"
            + (coded ? "    return " + name + "_item(" + name + "_COUNT);\n"
                     : std::string("    return 0;\n")));
    if (info.progmem && !parted)
        header.Inline("Element k of an icon, read from wherever it lives.",
            std::string(element) + " " + name + "_element(const " + element + " *icon, uint32_t k)",
            std::string("    return ") + header.Read(info.format->elementBits, "&icon[k]") + ";\n");
    header.Close();
    return true;
}

/// The set's header, and the C file beside it with --source.
bool write(const FormWriting &in, FormWritten &out, std::string &error)
{
    std::vector<const DotGrid *> grids;
    for (const CodedGlyph &g : in.glyphs)
        grids.push_back(g.grid);
    std::string header, source;
    if (!writeHeader(header, in.source ? &source : nullptr, in.info, in.encode, in.names, grids,
            in.compress, out.note, error)) {
        error = "cannot be written as " + std::string(in.info.format->name) + ": " + error;
        return false;
    }
    if (in.compress.kind == Compression::Kind::Auto && out.note.empty())
        out.note = "icons kept as they are: the run-length code takes formats of one bit a dot";
    out.contents = {header};
    if (in.source)
        out.contents.push_back(source);
    return true;
}

bool read(const FormReading &in, const NamedGlyphSink &each, std::string &error)
{
    HeaderArrays header;
    CArray data;
    if (!ReadHeaderArrays(in, header, error))
        return false;
    const std::size_t per = header.valuesPerGlyph(*in.line.format, in.line.gridSize);
    if (header.find("_coded") ? !ReadCodedCells(in, header, per, data, error)
                              : !ReadGlyphArray(header, "_data", data, error))
        return false;
    std::size_t count = 0;
    std::vector<std::string> names;
    if (!CountWholeGlyphs(in, header, data, per, "icons", count, error)
        || !ReadCStrings(in.text, header.name + "_names", names, error))
        return false;
    if (names.size() != count) {
        error = "its names and its icons do not match";
        return false;
    }
    // Names come from the file, so each must be a dot file's name in the folder chosen.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string problem = GlyphFileNameProblem(names[i]);
        if (!problem.empty()) {
            error = "icon " + std::to_string(i) + "'s name \"" + Shortened(names[i])
                + "\" cannot name a file: " + problem + "; nothing of it was written";
            return false;
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        if (!PutWholeGlyph(in, header, data, per, i, names[i], each, error))
            return false;
    return true;
}

} // namespace

extern const OutputForm kIconSetForm = {"icons", "", true, HeaderKind::Icons, "", SetHeaderFiles,
    -1, true, write, read, nullptr, nullptr, nullptr, "rle"};

} // namespace vexa
