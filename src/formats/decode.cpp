/*
 * Turns the stored values of a glyph back into a grid of dots, with helpers for boxes, colours and
 * raw bytes. DecodeGlyph checks the count and the range of the values first and only then calls
 * the format's own decoder, which can rely on both. LittleEndianValues makes such values from
 * bytes.
 */
#include "formats/decode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace vexa {

bool BoxInCell(std::int64_t left, std::int64_t top, std::int64_t w, std::int64_t h, int n)
{
    if (w < 0 || h < 0 || w > n || h > n)
        return false;
    // Subtracting from n cannot overflow as left + w could, since w and h lie between 0 and n
    // here. With n = 16 and w = 4, left may be at most 12.
    return w == 0 || h == 0 || (left >= 0 && top >= 0 && left <= n - w && top <= n - h);
}

TColor ColorOfRgb(std::uint32_t rgb)
{
    return rgbColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF));
}

void FillGrid(DotGrid &grid, TColor colour)
{
    for (auto &column : grid.Dots)
        column.fill(colour);
}

std::vector<std::uint64_t> LittleEndianValues(const std::string &bytes, int elementBits)
{
    std::vector<std::uint64_t> values;
    const bool wide = elementBits == 16;
    // For 16 bits the bytes 0x34 0x12 give 0x1234; an odd byte at the end is dropped.
    for (std::size_t i = 0; i + (wide ? 1 : 0) < bytes.size(); i += wide ? 2 : 1)
        values.push_back(std::uint64_t(static_cast<unsigned char>(bytes[i]))
            | (wide ? std::uint64_t(static_cast<unsigned char>(bytes[i + 1])) << 8 : 0));
    return values;
}

bool DecodeGlyph(const PixelFormat &format, int n, const std::vector<std::uint64_t> &values,
    const std::vector<int> *lines, const DecodeOptions &options, DotGrid &out, std::string &error)
{
    DecodeOptions fitted = options;
    // The width of an index must be settled before valuesPerGlyph, whose count depends on it.
    if (format.palette && fitted.indexBits == 0)
        fitted.indexBits = IndexBitsFor(options.palette.size());
    const std::size_t expected = format.valuesPerGlyph(n, fitted.indexBits);
    if (values.size() != expected) {
        error = "holds " + std::to_string(values.size()) + " values, and a " + std::to_string(n)
            + "x" + std::to_string(n) + " glyph in " + format.name + " takes "
            + std::to_string(expected);
        return false;
    }
    const std::uint64_t most = format.codes ? 'G' : format.elementBits == 16 ? 0xFFFF : 0xFF;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint64_t v = values[i];
        // A codes format takes the numbers 0 to 9 and the letters A to G as characters, without F.
        const bool code = !format.codes || v <= 9 || (v >= 'A' && v <= 'G' && v != 'F');
        if (v > most || !code) {
            char text[32];
            std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(v));
            error = "value " + std::to_string(i) + " (" + text + ")"
                + (lines ? " on line " + std::to_string((*lines)[i]) : std::string())
                + " is out of the range of " + format.name;
            return false;
        }
    }
    if (!format.decoder) {
        error = std::string(format.name) + " has no decoder";
        return false;
    }
    return format.decoder(format, n, values, fitted, out, error);
}

} // namespace vexa
