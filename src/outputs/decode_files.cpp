#include "outputs/decode_files.h"

#include "files/file_errors.h"
#include "files/names.h"
#include "files/small_file.h"
#include "formats/c_source.h"
#include "formats/glyph_set.h"
#include "formats/header_line.h"
#include "formats/lvgl_font.h"
#include "formats/smooth_fonts.h"
#include "grid/glyph_kind.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>

namespace vexa {

namespace {

constexpr std::size_t kMaxSource = 64u << 20;

bool readWhole(const std::string &path, std::string &bytes, std::string &error)
{
    if (!ReadSmallFile(path, kMaxSource, bytes, error, [&](const struct stat &st) {
            return S_ISREG(st.st_mode)
                ? std::string()
                : "Cannot open " + quotedPath(path) + ": it is not a regular file";
        }))
        return false;
    if (bytes.size() > kMaxSource) {
        error = quotedPath(path) + " is larger than 64 MiB, too large for glyphs";
        return false;
    }
    return true;
}

/// Where the glyphs of a file go as they are read: the caller's sink, counted against the limit.
class Glyphs
{
public:
    explicit Glyphs(const GlyphSink &sink)
        : m_sink(sink)
    {
    }

    bool put(std::string fileName, const DotGrid &grid, std::string &error)
    {
        if (++m_count > kMaxDecodedGlyphs) {
            error = "it holds more than " + std::to_string(kMaxDecodedGlyphs)
                + " glyphs, the most one file may make";
            return false;
        }
        DecodedGlyph glyph {std::move(fileName), grid};
        return m_sink(glyph, error);
    }
    std::size_t count() const { return m_count; }

private:
    const GlyphSink &m_sink;
    std::size_t m_count = 0;
};

/// A value of an array as the signed number it was written as (its two's complement is kept).
std::int64_t signedValue(std::uint64_t value)
{
    return value > std::uint64_t(INT64_MAX) ? -std::int64_t(~value) - 1 : std::int64_t(value);
}

/// The values of bytes as a little-endian controller holds them, of 8 or 16 bits.
std::vector<std::uint64_t> littleEndianValues(const std::string &bytes, int elementBits)
{
    std::vector<std::uint64_t> values;
    const bool wide = elementBits == 16;
    for (std::size_t i = 0; i + (wide ? 1 : 0) < bytes.size(); i += wide ? 2 : 1)
        values.push_back(std::uint64_t(static_cast<unsigned char>(bytes[i]))
            | (wide ? std::uint64_t(static_cast<unsigned char>(bytes[i + 1])) << 8 : 0));
    return values;
}

/// Values of a slice of an array: count values from first.
std::vector<std::uint64_t> slice(const CArray &a, std::size_t first, std::size_t count)
{
    return std::vector<std::uint64_t>(
        a.values.begin() + long(first), a.values.begin() + long(first + count));
}

bool decodeLvgl(const std::string &text, const std::vector<CArray> &arrays, const std::string &name,
    int n, const DecodeOptions &colors, DotGrid &grid, std::string &error)
{
    const CArray *map = FindArray(arrays, name + "_map");
    if (!map) {
        error = "it holds no " + name + "_map";
        return false;
    }
    const std::vector<std::uint64_t> &bytes = map->values;
    const auto has
        = [&](const std::string &format) { return text.find(format) != std::string::npos; };
    DecodeOptions options;
    std::vector<std::uint64_t> values;
    if (has("LV_COLOR_FORMAT_RGB565,")) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            values.push_back(bytes[i] | bytes[i + 1] << 8);
        return DecodeGlyph(*FindPixelFormat("rgb565"), n, values, nullptr, options, grid, error);
    }
    if (has("LV_COLOR_FORMAT_RGB888,")) {
        for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
            values.insert(values.end(), {bytes[i + 2], bytes[i + 1], bytes[i]});
        return DecodeGlyph(*FindPixelFormat("rgb888"), n, values, nullptr, options, grid, error);
    }
    for (int bits : {1, 2, 4, 8}) {
        if (!has("LV_COLOR_FORMAT_I" + std::to_string(bits) + ","))
            continue;
        // 2^bits entries of blue, green, red and alpha, then the indices.
        const std::size_t entries = std::size_t(1) << bits;
        for (std::size_t i = 0; i < entries && 4 * i + 3 < bytes.size(); ++i)
            options.palette.push_back(
                std::uint32_t(bytes[4 * i + 2] << 16 | bytes[4 * i + 1] << 8 | bytes[4 * i]));
        options.indexBits = bits;
        values.assign(bytes.begin() + long(std::min(bytes.size(), 4 * entries)), bytes.end());
        return DecodeGlyph(*FindPixelFormat("indexed"), n, values, nullptr, options, grid, error);
    }
    // The level formats: the image's bytes are the format's values.
    for (const LibraryTarget &target : LibraryTargets()) {
        if (target.lvgl < LvglLayout::L8)
            continue;
        if (has(std::string(LvglColorFormat(target.lvgl)) + ","))
            return DecodeGlyph(target.pixelFormat(), n, bytes, nullptr, colors, grid, error);
    }
    error = "its LVGL colour format is none that Vexa writes";
    return false;
}

/// The bytes of a font's store: NAME_store, or its parts NAME_store0, NAME_store1 ... in order.
bool readStoreParts(const std::string &text, const std::string &name,
    std::vector<std::string> &parts, std::string &error)
{
    if (text.find(name + "_store0") == std::string::npos) {
        parts.emplace_back();
        return ReadCStringObject(text, name + "_store", parts.back(), error);
    }
    for (int part = 0;; ++part) {
        const std::string store = name + "_store" + std::to_string(part);
        if (text.find(store + " ") == std::string::npos)
            return true;
        parts.emplace_back();
        if (!ReadCStringObject(text, store, parts.back(), error))
            return false;
    }
}

/// The glyphs of a proportional font back in their cells: each box's dots at its left and top,
/// the rest NAME_BACKGROUND (for 1-bit formats, the background asked for).
bool decodeBoxes(const std::string &text, const std::vector<CArray> &arrays,
    const std::vector<std::pair<std::string, std::uint64_t>> &defines, const std::string &name,
    int n, const PixelFormat &format, const DecodeOptions &options,
    const std::function<std::vector<std::uint64_t>(std::size_t)> &codesOf, Glyphs &glyphs,
    std::string &error)
{
    const CArray *offsets = FindArray(arrays, name + "_offsets");
    const CArray *widths = FindArray(arrays, name + "_widths"),
                 *heights = FindArray(arrays, name + "_heights");
    const CArray *lefts = FindArray(arrays, name + "_lefts"),
                 *tops = FindArray(arrays, name + "_tops");
    if (!offsets || !widths || !heights || !lefts || !tops) {
        error = "its proportional glyphs lack their metrics (" + name
            + "_widths, _heights, _lefts, _tops)";
        return false;
    }
    const std::size_t count = offsets->values.size();
    const std::vector<std::uint64_t> codes = codesOf(count);
    if (codes.size() != count || widths->values.size() != count || heights->values.size() != count
        || lefts->values.size() != count || tops->values.size() != count) {
        error = "its codes, metrics and boxes do not match";
        return false;
    }
    std::vector<std::string> parts;
    if (!readStoreParts(text, name, parts, error))
        return false;
    std::uint32_t background = 0;
    for (const auto &[macro, value] : defines)
        if (macro == name + "_BACKGROUND")
            background = std::uint32_t(value);
    const int elementBytes = format.elementBits / 8;
    const int indexBits = format.palette ? IndexBitsFor(options.palette.size()) : 1;
    const std::size_t per = format.valuesPerDot();
    std::size_t part = 0, at = 0; // where the next box starts: the part and its element
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t wide = signedValue(widths->values[i]),
                           high = signedValue(heights->values[i]);
        const std::int64_t boxLeft = signedValue(lefts->values[i]),
                           boxTop = signedValue(tops->values[i]);
        if (!BoxInCell(boxLeft, boxTop, wide, high, n)) {
            error = "its glyph " + std::to_string(i) + "'s box does not lie in a "
                + std::to_string(n) + "x" + std::to_string(n) + " cell";
            return false;
        }
        // Each now within the cell, so that nothing below can overflow.
        const int w = int(wide), h = int(high);
        const int boxWidth = h ? w : 0;
        const int left = boxWidth ? int(boxLeft) : 0, top = boxWidth ? int(boxTop) : 0;
        const std::size_t elements = format.bitsPerDot == 1 || format.palette
            ? (std::size_t(boxWidth) * std::size_t(h) * std::size_t(indexBits) + 7) / 8
            : std::size_t(boxWidth) * std::size_t(h) * per;
        if (offsets->values[i] != at) {
            ++part;
            at = 0;
        }
        if (part >= parts.size() || offsets->values[i] != at
            || (at + elements) * std::size_t(elementBytes) > parts[part].size()) {
            error = "its glyph " + std::to_string(i) + "'s box does not lie where its metrics say";
            return false;
        }
        const std::string &bytes = parts[part];
        const auto element = [&](std::size_t k) {
            const std::size_t byte = (at + k) * std::size_t(elementBytes);
            std::uint64_t v = static_cast<unsigned char>(bytes[byte]);
            if (elementBytes == 2)
                v |= std::uint64_t(static_cast<unsigned char>(bytes[byte + 1])) << 8;
            return v;
        };
        DotGrid grid(n);
        if (format.bitsPerDot == 1 || format.palette) {
            FillGrid(grid, ColorOfRgb(format.bitsPerDot == 1 ? options.background : background));
            for (int k = 0; k < boxWidth * h; ++k) {
                const std::size_t bit = std::size_t(k) * std::size_t(indexBits);
                const unsigned byte = unsigned(element(bit / 8));
                const int shift = format.palette || format.msbFirst ? 8 - indexBits - int(bit % 8)
                                                                    : int(bit % 8);
                const unsigned v = byte >> shift & ((1u << indexBits) - 1);
                std::uint32_t rgb = format.palette
                    ? (v < options.palette.size() ? options.palette[v] : 0)
                    : (v ? options.foreground : options.background);
                grid.Dots[left + k % boxWidth][top + k / boxWidth] = ColorOfRgb(rgb);
            }
        } else {
            // The cell as the format encodes the background, the box's values put in.
            DotGrid plain(n);
            FillGrid(plain, ColorOfRgb(background));
            GlyphData encoded;
            EncodeOptions encode;
            encode.swapBytes = options.swapBytes;
            if (!format.encode(plain, encode, encoded, error))
                return false;
            std::vector<std::uint64_t> values(encoded.values.begin(), encoded.values.end());
            for (int k = 0; k < boxWidth * h; ++k)
                for (std::size_t c = 0; c < per; ++c)
                    values[(std::size_t(top + k / boxWidth) * std::size_t(n)
                               + std::size_t(left + k % boxWidth))
                            * per
                        + c]
                        = element(std::size_t(k) * per + c);
            if (!DecodeGlyph(format, n, values, nullptr, options, grid, error))
                return false;
        }
        if (codes[i] > kLastCharacter) {
            error = "its glyph " + std::to_string(i) + "'s code is past U+10FFFF";
            return false;
        }
        if (!glyphs.put(
                FileNameOfCharacter(std::uint32_t(codes[i])) + DotExtensionFor(n), grid, error))
            return false;
        at += elements;
    }
    return true;
}

/// The glyphs of a smooth font's bytes, each named by its character.
bool decodeVlw(const std::string &bytes, int sizeOption, const DecodeOptions &options,
    Glyphs &glyphs, std::string &error)
{
    return ReadVlw(
        bytes, sizeOption, options.foreground, options.background,
        [&](std::uint32_t code, const DotGrid &grid, std::string &why) {
            return glyphs.put(
                FileNameOfCharacter(code) + DotExtensionFor(grid.GridSize), grid, why);
        },
        error);
}

bool decodeInto(const std::string &path, const DecodeRequest &request, Glyphs &glyphs,
    std::string &error, std::string *delays)
{
    if (delays)
        delays->clear();
    std::string text;
    if (!readWhole(path, text, error))
        return false;
    const auto failed = [&](const std::string &why) {
        error = quotedPath(path) + ": " + why;
        return false;
    };
    DecodeOptions options = request.options;
    options.swapBytes = request.swapBytes;
    if (!request.format && path.size() > 4 && path.compare(path.size() - 4, 4, ".vlw") == 0)
        return decodeVlw(text, request.size, options, glyphs, error) || failed(error);
    // The editor's own C array tells its size and format by its extension.
    const std::optional<GlyphKind> exported = request.format ? std::nullopt : exportKindFor(path);
    if (exported) {
        DecodeRequest asExported = request;
        asExported.format = FindPixelFormat("codes");
        asExported.size = exported->GridSize;
        const std::string dotFile = fileNameOf(dotPathOfExport(path, *exported));
        const GlyphSink renamed = [&](DecodedGlyph &glyph, std::string &why) {
            return glyphs.put(dotFile, glyph.grid, why);
        };
        Glyphs one(renamed);
        return decodeInto(path, asExported, one, error, nullptr);
    }

    if (request.format) {
        const int n = request.size;
        DotGrid grid(n);
        std::vector<std::uint64_t> values;
        const std::vector<int> *lines = nullptr;
        CArray chosen;
        const bool raw = path.size() > 4 && path.compare(path.size() - 4, 4, ".bin") == 0;
        if (raw) {
            values = littleEndianValues(text, request.format->elementBits);
            if (request.format->palette) {
                std::string pal;
                const std::string palPath = path.substr(0, path.size() - 4) + ".pal";
                if (!readWhole(palPath, pal, error))
                    return false;
                for (std::size_t i = 0; i + 2 < pal.size(); i += 3)
                    options.palette.push_back(
                        std::uint32_t(static_cast<unsigned char>(pal[i])) << 16
                        | std::uint32_t(static_cast<unsigned char>(pal[i + 1])) << 8
                        | std::uint32_t(static_cast<unsigned char>(pal[i + 2])));
            }
        } else {
            std::vector<CArray> arrays;
            if (!ReadCArrays(text, arrays, error))
                return failed(error);
            const CArray *a = request.array.empty() ? (arrays.empty() ? nullptr : &arrays.front())
                                                    : FindArray(arrays, request.array);
            if (!a)
                return failed(request.array.empty() ? "it holds no initialised array of integers"
                                                    : "it holds no array named " + request.array);
            chosen = *a;
            if (chosen.negativeLine)
                return failed("line " + std::to_string(chosen.negativeLine) + ": " + chosen.name
                    + " holds a negative value");
            values = chosen.values;
            lines = &chosen.lines;
            if (request.format->palette) {
                const CArray *palette = FindArray(arrays, chosen.name + "_palette");
                if (!palette)
                    return failed(
                        "an indexed array needs its palette, " + chosen.name + "_palette");
                for (std::uint64_t v : palette->values)
                    options.palette.push_back(std::uint32_t(v));
            }
        }
        if (!DecodeGlyph(*request.format, n, values, lines, options, grid, error))
            return failed((raw ? std::string("it ") : "its array " + chosen.name + " ") + error);
        return glyphs.put((raw ? StemOf(path) : chosen.name) + DotExtensionFor(n), grid, error)
            || failed(error);
    }

    using Kind = HeaderLine::Kind;
    HeaderLine d;
    if (!HeaderLine::Parse(text, d))
        return failed("its first line is not that of a header Vexa wrote; give --format and "
                      "--size to read an array of another program's");
    std::vector<std::pair<std::string, std::uint64_t>> defines;
    if (!ReadCDefines(text, defines, error))
        return failed(error);
    if (d.library == HeaderLine::Library::LvglFont)
        return ReadLvglFont(
                   text, d, request.options,
                   [&](std::uint32_t code, const DotGrid &grid, std::string &why) {
                       return glyphs.put(
                           FileNameOfCharacter(code) + DotExtensionFor(grid.GridSize), grid, why);
                   },
                   error)
            || failed(error);
    if (d.library == HeaderLine::Library::SmoothFont) {
        std::vector<CArray> arrays;
        if (!ReadCArrays(text, arrays, error) || arrays.empty())
            return failed(arrays.empty() && error.empty() ? "it holds no array" : error);
        const std::string bytes(arrays.front().values.begin(), arrays.front().values.end());
        return decodeVlw(bytes, d.gridSize, request.options, glyphs, error) || failed(error);
    }
    if (d.kind == Kind::GfxFont)
        return ReadGfxFont(
                   text, d.gridSize, defines, request.options,
                   [&](std::uint32_t code, const DotGrid &grid, std::string &why) {
                       return glyphs.put(
                           FileNameOfCharacter(code) + DotExtensionFor(grid.GridSize), grid, why);
                   },
                   error)
            || failed(error);
    std::string name;
    for (const auto &[macro, value] : defines)
        if (macro.size() > 6 && macro.compare(macro.size() - 6, 6, "_WIDTH") == 0)
            name = macro.substr(0, macro.size() - 6);
    // An LVGL image, as its first line says (one of an earlier vexa-glyph names no target: its
    // declaration starts a line), never as a name that holds the type's name.
    const LibraryTarget *target = d.target.empty() ? nullptr : FindLibraryTarget(d.target);
    const std::string declaration = "\nconst lv_image_dsc_t ";
    const std::size_t image
        = target && target->lvgl == LvglLayout::None ? std::string::npos : text.find(declaration);
    const bool lvglImage = image != std::string::npos;
    if (name.empty() && lvglImage) {
        // const lv_image_dsc_t NAME = {
        std::size_t at = image + declaration.size();
        while (at < text.size()
            && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
            name += text[at++];
    }
    if (name.empty())
        return failed("it defines no NAME_WIDTH");
    // A header that only declares its arrays has them in the C file beside it.
    const bool declaresOnly = text.find("\nextern const ") != std::string::npos;
    if (declaresOnly && path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0) {
        std::string source;
        if (!readWhole(path.substr(0, path.size() - 2) + ".c", source, error))
            return failed("its arrays are defined in the C file beside it, which cannot be read ("
                + error + ")");
        text += "\n" + source;
    }
    std::vector<CArray> arrays;
    if (!ReadCArrays(text, arrays, error))
        return failed(error);
    options.swapBytes = d.swapped;
    options.order = d.order;
    // A colour and an alpha gives the key colour back where it left the dots out.
    if (d.format->level == PixelFormat::Level::Unblended && !d.unblended)
        options.background = d.key;
    if (const CArray *palette = FindArray(arrays, name + "_palette"))
        for (std::uint64_t v : palette->values)
            options.palette.push_back(std::uint32_t(v));
    const int n = d.gridSize;
    const char *extension = DotExtensionFor(n);
    const auto decodeOne = [&](const std::vector<std::uint64_t> &values, const std::string &file) {
        DotGrid grid(n);
        if (!DecodeGlyph(*d.format, n, values, nullptr, options, grid, error))
            return failed(file + " " + error);
        return glyphs.put(file + extension, grid, error) || failed(error);
    };

    if (d.kind == Kind::Glyph) {
        if (lvglImage) {
            DotGrid grid(n);
            if (!decodeLvgl(text, arrays, name, n, options, grid, error))
                return failed(error);
            return glyphs.put(StemOf(path) + extension, grid, error) || failed(error);
        }
        const CArray *data = FindArray(arrays, name);
        if (!data)
            return failed("it holds no array " + name);
        return decodeOne(data->values, StemOf(path));
    }
    const std::string dataName = name + (d.kind == Kind::Frames ? "_frames" : "_data");
    const CArray *data = FindArray(arrays, dataName);
    CArray stored;
    if (!data && d.kind != Kind::Glyphs && FindArray(arrays, dataName + "0")) {
        // A set too large for one object on an AVR: its parts, NAME_frames0, NAME_frames1 ...
        // of whole glyphs, one after the other.
        for (int part = 0;; ++part) {
            const CArray *values = FindArray(arrays, dataName + std::to_string(part));
            if (!values)
                break;
            if (values->dims.size() != 2)
                return failed("its part " + values->name + " is no two-dimensional array");
            stored.values.insert(stored.values.end(), values->values.begin(), values->values.end());
        }
        stored.dims = {"", ""};
        data = &stored;
    }
    if (!data && d.kind == Kind::Glyphs && text.find(name + "_store") != std::string::npos) {
        // A font's glyphs as the bytes of one string, 16-bit values little-endian; a large
        // font's in parts, NAME_store0, NAME_store1 ..., one after the other.
        std::vector<std::string> parts;
        if (!readStoreParts(text, name, parts, error))
            return failed(error);
        std::string bytes;
        for (const std::string &part : parts)
            bytes += part;
        stored.values = littleEndianValues(bytes, d.format->elementBits);
        stored.dims = {"", ""};
        data = &stored;
    }
    if (!data || data->dims.size() != 2)
        return failed(
            "it holds no two-dimensional " + name + (d.kind == Kind::Frames ? "_frames" : "_data"));
    // A font's characters in its data's order: from NAME_FIRST on, or its ranges' and then its
    // single codes (all of them its codes, in a header of an earlier vexa-glyph).
    const auto codesOfFont = [&](std::size_t count) {
        std::vector<std::uint64_t> fontCodes;
        std::optional<std::uint64_t> first;
        for (const auto &[macro, value] : defines)
            if (macro == name + "_FIRST")
                first = value;
        if (first) {
            for (std::size_t i = 0; i < count; ++i)
                fontCodes.push_back(*first + i);
        } else {
            if (const CArray *ranges = FindArray(arrays, name + "_ranges"))
                for (std::size_t i = 0; i + 2 < ranges->values.size() && fontCodes.size() <= count;
                     i += 3)
                    for (std::uint64_t code = ranges->values[i];
                         code <= ranges->values[i + 1] && fontCodes.size() <= count; ++code)
                        fontCodes.push_back(code);
            if (const CArray *singles = FindArray(arrays, name + "_codes"))
                fontCodes.insert(fontCodes.end(), singles->values.begin(), singles->values.end());
        }
        return fontCodes;
    };
    // A proportional font: each glyph's lit box, where its metrics say.
    if (d.kind == Kind::Glyphs && FindArray(arrays, name + "_offsets"))
        return decodeBoxes(
                   text, arrays, defines, name, n, *d.format, options, codesOfFont, glyphs, error)
            || failed(error);
    const std::size_t per = d.format->valuesPerGlyph(
        n, options.palette.empty() ? 0 : IndexBitsFor(options.palette.size()));
    const char *what = d.kind == Kind::Frames ? "frames"
        : d.kind == Kind::Icons               ? "icons"
                                              : "glyphs";
    const std::size_t count = per ? data->values.size() / per : 0;
    if (per == 0 || data->values.size() % per != 0)
        return failed("it holds " + std::to_string(data->values.size()) + " values, which are no "
            + "whole number of " + what + " of " + std::to_string(per)
            + " values; the last is cut short");
    // The count the header declares, where it gives one, must be the count it holds.
    for (const auto &[macro, value] : defines)
        if (macro == name + "_COUNT" && value != count)
            return failed("it declares " + std::to_string(value) + " " + what + " (" + macro
                + ") and holds " + std::to_string(count));
    if (!data->dims.empty() && !data->dims[0].empty()) {
        std::uint64_t declared = 0;
        bool known = false;
        for (const auto &[macro, value] : defines)
            if (macro == data->dims[0]) {
                declared = value;
                known = true;
            }
        if (!known
            && std::all_of(data->dims[0].begin(), data->dims[0].end(),
                [](char c) { return c >= '0' && c <= '9'; })
            && data->dims[0].size() < 19) {
            declared = std::stoull(data->dims[0]);
            known = true;
        }
        if (known && declared != count)
            return failed("it declares " + std::to_string(declared) + " " + what + " and holds "
                + std::to_string(count));
    }
    std::vector<std::string> names;
    if (d.kind == Kind::Icons && !ReadCStrings(text, name + "_names", names, error))
        return failed(error);
    const std::vector<std::uint64_t> fontCodes
        = d.kind == Kind::Glyphs ? codesOfFont(count) : std::vector<std::uint64_t>();
    if (d.kind == Kind::Glyphs && fontCodes.size() != count)
        return failed("its codes and its glyphs do not match");
    if (d.kind == Kind::Icons && names.size() != count)
        return failed("its names and its icons do not match");
    const CArray *times = FindArray(arrays, name + "_delays");
    if (d.kind == Kind::Frames && (!times || times->values.size() != count))
        return failed("its delays and its frames do not match");
    if (d.kind == Kind::Frames && delays) {
        for (std::uint64_t ms : times->values)
            *delays += (delays->empty() ? "" : ",") + std::to_string(ms);
    }
    // Names come from the file, so each must be a dot file's name in the folder chosen.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string problem = GlyphFileNameProblem(names[i]);
        if (!problem.empty())
            return failed("icon " + std::to_string(i) + "'s name \"" + Shortened(names[i])
                + "\" cannot name a file: " + problem + "; nothing of it was written");
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::string file = d.kind == Kind::Glyphs
            ? FileNameOfCharacter(std::uint32_t(fontCodes[i]))
            : d.kind == Kind::Icons ? names[i]
                                    : NumberedName(name, i);
        if (!decodeOne(slice(*data, i * per, per), file))
            return false;
    }
    return true;
}

} // namespace

bool DecodeFile(const std::string &path, const DecodeRequest &request, const GlyphSink &sink,
    std::string &error, std::string *delays)
{
    Glyphs glyphs(sink);
    return decodeInto(path, request, glyphs, error, delays);
}

bool DecodeFile(const std::string &path, const DecodeRequest &request,
    std::vector<DecodedGlyph> &glyphs, std::string &error, std::string *delays)
{
    return DecodeFile(
        path, request,
        [&](DecodedGlyph &glyph, std::string &) {
            glyphs.push_back(std::move(glyph));
            return true;
        },
        error, delays);
}

} // namespace vexa
