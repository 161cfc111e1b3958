#include "forms/header_arrays.h"

#include "formats/glyph_pack.h"

#include <algorithm>

namespace vexa {

std::size_t HeaderArrays::valuesPerGlyph(const PixelFormat &format, int n) const
{
    return format.valuesPerGlyph(
        n, options.palette.empty() ? 0 : IndexBitsFor(options.palette.size()));
}

std::string NameOfWidth(const std::vector<std::pair<std::string, std::uint64_t>> &defines)
{
    std::string name;
    for (const auto &[macro, value] : defines)
        if (macro.size() > 6 && macro.compare(macro.size() - 6, 6, "_WIDTH") == 0)
            name = macro.substr(0, macro.size() - 6);
    return name;
}

bool DefinedValue(const std::vector<std::pair<std::string, std::uint64_t>> &defines,
    const std::string &macro, std::uint64_t &value)
{
    bool found = false;
    for (const auto &[name, v] : defines)
        if (name == macro) {
            value = v;
            found = true;
        }
    return found;
}

bool ReadHeaderArrays(
    const FormReading &in, HeaderArrays &out, std::string &error, const std::string &name)
{
    out.name = name.empty() ? NameOfWidth(in.defines) : name;
    if (out.name.empty()) {
        error = "it defines no NAME_WIDTH";
        return false;
    }
    if (!ReadCArrays(in.text, out.arrays, error))
        return false;
    const HeaderLine &d = in.line;
    out.options = in.options;
    out.options.swapBytes = d.swapped;
    out.options.order = d.order;
    // A colour and an alpha gives the key colour back where it left the dots out.
    if (d.format->level == PixelFormat::Level::Unblended && !d.unblended)
        out.options.background = d.key;
    if (const CArray *palette = out.find("_palette"))
        for (std::uint64_t v : palette->values)
            out.options.palette.push_back(std::uint32_t(v));
    return true;
}

bool ReadGlyphArray(
    const HeaderArrays &header, const char *suffix, CArray &data, std::string &error)
{
    if (const CArray *whole = header.find(suffix)) {
        data = *whole;
    } else if (header.find(std::string(suffix) + "0")) {
        // A set too large for one object on an AVR: its parts of whole glyphs, in order.
        data = CArray();
        for (int part = 0;; ++part) {
            const CArray *values = header.find(suffix + std::to_string(part));
            if (!values)
                break;
            if (values->dims.size() != 2) {
                error = "its part " + values->name + " is no two-dimensional array";
                return false;
            }
            data.values.insert(data.values.end(), values->values.begin(), values->values.end());
        }
        data.dims = {"", ""};
    } else {
        data = CArray();
    }
    if (data.dims.size() != 2) {
        error = "it holds no two-dimensional " + header.name + suffix;
        return false;
    }
    return true;
}

bool ReadCodedCells(const FormReading &in, const HeaderArrays &header, std::size_t per,
    CArray &data, std::string &error)
{
    const std::string &name = header.name;
    const CArray *offsets = header.find("_offsets"), *coded = header.find("_coded");
    std::uint64_t zeros = 0, ones = 0;
    DefinedValue(in.defines, name + "_RUN_ZEROS", zeros);
    DefinedValue(in.defines, name + "_RUN_ONES", ones);
    std::string store;
    if (!offsets || !coded || zeros < 1 || zeros > 8 || ones < 1 || ones > 8
        || coded->values.size() < (offsets->values.size() + 7) / 8
        || in.line.format->bitsPerDot != 1) {
        error = "its compressed cells lack their offsets, their marks or their run widths, or "
                "its format is not of one bit a dot";
        return false;
    }
    if (!ReadCStringObject(in.text, name + "_store0", store, error))
        return false;
    const bool msb = in.line.format->msbFirst;
    data.values.clear();
    data.dims = {std::to_string(offsets->values.size()), std::to_string(per)};
    std::vector<int> bits;
    for (std::size_t i = 0; i < offsets->values.size(); ++i) {
        const std::uint64_t at = offsets->values[i];
        const bool isCoded = coded->values[i / 8] >> (i % 8) & 1;
        bool good = at <= store.size();
        if (good && isCoded) {
            LowBitsReader code(
                reinterpret_cast<const std::uint8_t *>(store.data()) + at, store.size() - at);
            good = GetRunCode(code, per * 8, {int(zeros), int(ones)}, bits);
            for (std::size_t k = 0; good && k < per; ++k) {
                unsigned byte = 0;
                for (std::size_t b = 0; b < 8; ++b)
                    byte |= unsigned(bits[k * 8 + b]) << (msb ? 7 - b : b);
                data.values.push_back(byte);
            }
        } else if (good) {
            good = per <= store.size() - at;
            for (std::size_t k = 0; good && k < per; ++k)
                data.values.push_back(static_cast<unsigned char>(store[at + k]));
        }
        if (!good) {
            error = "its cell " + std::to_string(i) + " runs past its store or its code";
            return false;
        }
    }
    return true;
}

bool CountWholeGlyphs(const FormReading &in, const HeaderArrays &header, const CArray &data,
    std::size_t per, const char *what, std::size_t &count, std::string &error)
{
    count = per ? data.values.size() / per : 0;
    if (per == 0 || data.values.size() % per != 0) {
        error = "it holds " + std::to_string(data.values.size()) + " values, which are no "
            + "whole number of " + what + " of " + std::to_string(per)
            + " values; the last is cut short";
        return false;
    }
    // The count the header declares, where it gives one, must be the count it holds.
    std::uint64_t declared = 0;
    if (DefinedValue(in.defines, header.name + "_COUNT", declared) && declared != count) {
        error = "it declares " + std::to_string(declared) + " " + what + " (" + header.name
            + "_COUNT) and holds " + std::to_string(count);
        return false;
    }
    if (!data.dims.empty() && !data.dims[0].empty()) {
        const std::string &dim = data.dims[0];
        bool known = DefinedValue(in.defines, dim, declared);
        if (!known && dim.size() < 19
            && std::all_of(dim.begin(), dim.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            declared = std::stoull(dim);
            known = true;
        }
        if (known && declared != count) {
            error = "it declares " + std::to_string(declared) + " " + what + " and holds "
                + std::to_string(count);
            return false;
        }
    }
    return true;
}

bool PutWholeGlyph(const FormReading &in, const HeaderArrays &header, const CArray &data,
    std::size_t per, std::size_t i, const std::string &stem, const NamedGlyphSink &each,
    std::string &error)
{
    const int n = in.line.gridSize;
    DotGrid grid(n);
    const std::vector<std::uint64_t> values(
        data.values.begin() + long(i * per), data.values.begin() + long((i + 1) * per));
    if (!DecodeGlyph(*in.line.format, n, values, nullptr, header.options, grid, error)) {
        error = stem + " " + error;
        return false;
    }
    return each(stem + DotExtensionFor(n), grid, error);
}

} // namespace vexa
