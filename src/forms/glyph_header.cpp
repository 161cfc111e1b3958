// Vexa's header of one glyph: NAME_WIDTH, NAME_HEIGHT, for a palette format the palette, and
// the array, all static const; with a mask, NAME_mask beside it. C99 and C++17 take it without
// warning. With --source the arrays go into BASE.c and the header declares them; with --raw the
// array's bytes go to BASE.bin too (and a palette's to BASE.pal).

#include "forms/header_arrays.h"

namespace vexa {

namespace {

std::vector<std::string> files(const std::string &base, const FormFileOptions &options)
{
    std::vector<std::string> out = HeaderFiles(base + ".h", options.source);
    if (options.raw) {
        out.push_back(base + ".bin");
        if (options.palette)
            out.push_back(base + ".pal");
    }
    return out;
}

bool write(const FormWriting &in, FormWritten &out, std::string &)
{
    const HeaderInfo &info = in.info;
    const GlyphData &data = *in.data;
    const std::string n = std::to_string(info.gridSize);
    std::string text, source;
    HeaderWriter header(text, info, HeaderKind::Glyph, in.source ? &source : nullptr);
    header.Open(HeaderLineOf(info).Text());
    header.Macro("_WIDTH", n);
    header.Macro("_HEIGHT", n);
    if (info.format->palette)
        header.Palette(data.palette, data.indexBits);
    std::string body;
    AppendInitialisers(body, std::vector<std::uint32_t>(data.values.begin(), data.values.end()),
        data.elementBits / 4);
    header.Array(info.format->elementType(), "", std::to_string(data.values.size()), body);
    if (in.mask) {
        body.clear();
        AppendInitialisers(
            body, std::vector<std::uint32_t>(in.mask->values.begin(), in.mask->values.end()), 2);
        header.Array("uint8_t", "_mask", std::to_string(in.mask->values.size()), body);
    }
    header.Close();
    out.contents = {text};
    if (in.source)
        out.contents.push_back(source);
    if (in.raw) {
        out.contents.push_back(RawBytes(data));
        if (info.format->palette)
            out.contents.push_back(PaletteBytes(data));
    }
    return true;
}

bool read(const FormReading &in, const NamedGlyphSink &each, std::string &error)
{
    HeaderArrays header;
    if (!ReadHeaderArrays(in, header, error))
        return false;
    const CArray *data = header.find("");
    if (!data) {
        error = "it holds no array " + header.name;
        return false;
    }
    return PutWholeGlyph(in, header, *data, data->values.size(), 0, StemOf(in.path), each, error);
}

} // namespace

extern const OutputForm kGlyphHeaderForm
    = {"glyph-header", "", false, HeaderKind::Glyph, "", files, -1, true, write, read};

} // namespace vexa
