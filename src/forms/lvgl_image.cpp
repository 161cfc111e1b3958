// LVGL 9's image of one glyph: NAME_map with the bytes as the colour format lays them out and the
// lv_image_dsc_t NAME with its header. RGB565 is little-endian, RGB888 blue, green, red; indexed
// is 2^bits palette entries of blue, green, red and alpha 0xFF, then the indices, most
// significant bits first; the level formats and RGB565A8 and ARGB8888 are the format's own bytes.

#include "formats/targets.h"
#include "forms/header_arrays.h"

#include <algorithm>
#include <cctype>

namespace vexa {

namespace {

std::vector<std::string> files(const std::string &base, const FormFileOptions &options)
{
    return HeaderFiles(base + ".h", options.source);
}

/// The image's bytes, its colour format's name and a row's bytes.
void imageBytes(const PixelFormat &format, const LibraryTarget &target, int n,
    const GlyphData &data, std::vector<std::uint32_t> &bytes, std::string &cf, int &stride)
{
    cf = target.lvglFormat;
    if (format.palette) {
        for (std::size_t i = 0; i < (std::size_t(1) << data.indexBits); ++i) {
            const std::uint32_t rgb = i < data.palette.size() ? data.palette[i] : 0;
            bytes.insert(bytes.end(), {rgb & 0xFF, (rgb >> 8) & 0xFF, rgb >> 16, 0xFF});
        }
        bytes.insert(bytes.end(), data.values.begin(), data.values.end());
        cf += std::to_string(data.indexBits);
        stride = (n * data.indexBits + 7) / 8;
    } else if (!format.planar && format.elementBits == 16) {
        for (std::uint16_t v : data.values)
            bytes.insert(bytes.end(), {std::uint32_t(v & 0xFF), std::uint32_t(v >> 8)});
        stride = 2 * n;
    } else if (!format.planar && format.bitsPerDot == 24) {
        for (std::size_t i = 0; i + 2 < data.values.size(); i += 3)
            bytes.insert(bytes.end(), {data.values[i + 2], data.values[i + 1], data.values[i]});
        stride = 3 * n;
    } else {
        // The values are the image's bytes; the stride is a row's (of the colour plane, with an
        // alpha plane after it).
        bytes.assign(data.values.begin(), data.values.end());
        stride = n * (format.planar ? 16 : format.bitsPerDot) / 8;
    }
}

bool write(const FormWriting &in, FormWritten &out, std::string &error)
{
    const HeaderInfo &info = in.info;
    const LibraryTarget *target = FindLibraryTarget(info.target);
    if (!target || !target->lvglFormat) {
        error = "an LVGL image is written for one of the lvgl- targets";
        return false;
    }
    const int n = info.gridSize;
    std::vector<std::uint32_t> bytes;
    std::string format;
    int stride = 0;
    imageBytes(*info.format, *target, n, *in.data, bytes, format, stride);
    std::string text, source;
    HeaderWriter header(text, info, HeaderKind::Glyph, in.source ? &source : nullptr);
    header.Open(HeaderLineOf(info).Text());
    header.Text("#if defined(LV_LVGL_H_INCLUDE_SIMPLE)\n#include \"lvgl.h\"\n#else\n"
                "#include \"lvgl/lvgl.h\"\n#endif\n");
    std::string body;
    AppendInitialisers(body, bytes, 2);
    if (in.source) {
        header.Array("uint8_t", "_map", std::to_string(bytes.size()), body);
    } else {
        // One copy of the map however many files include the header, as of the descriptor: a
        // weak definition, which the linker keeps once (where the compiler has none, each file
        // keeps its own).
        const std::string map = info.name + "_map";
        header.Text("\n#if defined(__GNUC__)\n__attribute__((weak)) const uint8_t " + map + "["
            + std::to_string(bytes.size()) + "]"
            + (info.attribute.empty() ? "" : " " + info.attribute)
            + (info.progmem ? " VEXA_PROGMEM" : "") + " = {\n" + body
            + "};\n#else\nstatic const uint8_t " + map + "[" + std::to_string(bytes.size())
            + "] = {\n" + body + "};\n#endif\n");
    }
    const std::string size = std::to_string(n);
    const std::string descriptor
        = "{\n    .header.magic = LV_IMAGE_HEADER_MAGIC,\n    .header.cf = " + format
        + ",\n    .header.flags = 0,\n    .header.w = " + size + ",\n    .header.h = " + size
        + ",\n    .header.stride = " + std::to_string(stride) + ",\n    .data_size = "
        + std::to_string(bytes.size()) + ",\n    .data = " + info.name + "_map,\n}";
    if (in.source) {
        header.Object("lv_image_dsc_t", "", descriptor);
    } else {
        // LV_IMAGE_DECLARE(NAME) in any other file reaches the descriptor: it has external
        // linkage, and the linker keeps one of the copies that the files including this make.
        header.Text("\n/* LV_IMAGE_DECLARE(" + info.name
            + ") reaches it from any file. */\n"
              "#if defined(__GNUC__)\n__attribute__((weak))\n#endif\nconst lv_image_dsc_t "
            + info.name + " = " + descriptor + ";\n");
    }
    header.Close();
    out.contents = {text};
    if (in.source)
        out.contents.push_back(source);
    return true;
}

/// The image's values in its pixel format, from its bytes as its colour format lays them out.
bool decodeMap(const std::vector<std::uint64_t> &bytes, const PixelFormat &format, int n,
    DecodeOptions &options, int indexBits, DotGrid &grid, std::string &error)
{
    std::vector<std::uint64_t> values;
    if (format.palette) {
        // 2^bits entries of blue, green, red and alpha, then the indices.
        const std::size_t entries = std::size_t(1) << indexBits;
        options.palette.clear();
        for (std::size_t i = 0; i < entries && 4 * i + 3 < bytes.size(); ++i)
            options.palette.push_back(
                std::uint32_t(bytes[4 * i + 2] << 16 | bytes[4 * i + 1] << 8 | bytes[4 * i]));
        options.indexBits = indexBits;
        values.assign(bytes.begin() + long(std::min(bytes.size(), 4 * entries)), bytes.end());
    } else if (!format.planar && format.elementBits == 16) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            values.push_back(bytes[i] | bytes[i + 1] << 8);
    } else if (!format.planar && format.bitsPerDot == 24) {
        for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
            values.insert(values.end(), {bytes[i + 2], bytes[i + 1], bytes[i]});
    } else {
        values = bytes;
    }
    return DecodeGlyph(format, n, values, nullptr, options, grid, error);
}

bool read(const FormReading &in, const NamedGlyphSink &each, std::string &error)
{
    // Its name is its macros' or, without any, the descriptor's: const lv_image_dsc_t NAME = {
    // at the start of a line (never a name that holds the type's name).
    std::string name = NameOfWidth(in.defines);
    const std::string declaration = "\nconst lv_image_dsc_t ";
    const std::size_t image = in.text.find(declaration);
    if (name.empty() && image != std::string::npos)
        for (std::size_t at = image + declaration.size(); at < in.text.size()
             && (std::isalnum(static_cast<unsigned char>(in.text[at])) || in.text[at] == '_');)
            name += in.text[at++];
    HeaderArrays header;
    if (!ReadHeaderArrays(in, header, error, name))
        return false;
    const CArray *map = header.find("_map");
    if (!map) {
        error = "it holds no " + header.name + "_map";
        return false;
    }
    const auto has = [&](const std::string &cf) { return in.text.find(cf) != std::string::npos; };
    // The colour format its descriptor names: each of the LVGL targets' (the indexed one's with
    // its bits), as the first line's target names it or, in an older line, as the header says.
    const int n = in.line.gridSize;
    for (const LibraryTarget &target : LibraryTargets()) {
        if (!target.lvglFormat || (!in.line.target.empty() && in.line.target != target.name))
            continue;
        const PixelFormat &format = target.pixelFormat();
        for (int bits : format.palette ? std::vector<int> {1, 2, 4, 8} : std::vector<int> {0}) {
            const std::string cf = target.lvglFormat + (bits ? std::to_string(bits) : "") + ",";
            if (!has(".header.cf = " + cf))
                continue;
            DecodeOptions options
                = format.level == PixelFormat::Level::None ? DecodeOptions() : header.options;
            DotGrid grid(n);
            return decodeMap(map->values, format, n, options, bits, grid, error)
                && each(StemOf(in.path) + DotExtensionFor(n), grid, error);
        }
    }
    error = "its LVGL colour format is none that Vexa writes";
    return false;
}

} // namespace

extern const OutputForm kLvglImageForm
    = {"lvgl-image", "", false, HeaderKind::Glyph, "", files, -1, true, write, read};

} // namespace vexa
