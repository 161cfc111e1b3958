#include "formats/decode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace vexa {

namespace {

TColor fromRgb(std::uint32_t rgb)
{
    return rgbColor(int(rgb >> 16), int(rgb >> 8), int(rgb));
}

/// A channel of bits bits widened to 8 by repeating its top bits.
int widen(unsigned value, int bits)
{
    unsigned out = 0;
    for (int filled = 0; filled < 8; filled += bits)
        out = out << bits | value;
    return int(out >> ((8 + bits - 1) / bits * bits - 8));
}

} // namespace

std::size_t ValuesPerGlyph(const PixelFormat &format, int n, int indexBits)
{
    const std::size_t dots = std::size_t(n) * std::size_t(n);
    if (format.palette)
        return dots * std::size_t(indexBits) / 8;
    if (format.bitsPerDot == 1)
        return dots / 8;
    return format.bitsPerDot == 24 ? 3 * dots : dots;
}

bool DecodeGlyph(const PixelFormat &format, int n, const std::vector<std::uint64_t> &values,
    const std::vector<int> *lines, const DecodeOptions &options, DotGrid &out, std::string &error)
{
    int indexBits = options.indexBits;
    if (format.palette && indexBits == 0) {
        const std::size_t k = options.palette.size();
        indexBits = k <= 2 ? 1 : k <= 4 ? 2 : k <= 16 ? 4 : 8;
    }
    const std::size_t expected = ValuesPerGlyph(format, n, indexBits);
    if (values.size() != expected) {
        error = "holds " + std::to_string(values.size()) + " values, and a " + std::to_string(n)
            + "x" + std::to_string(n) + " glyph in " + format.name + " takes "
            + std::to_string(expected);
        return false;
    }
    const std::uint64_t most = format.codes ? 'G' : format.elementBits == 16 ? 0xFFFF : 0xFF;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint64_t v = values[i];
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
    const auto cellOf = [&](std::size_t k) { return options.order.cellAt(int(k), n); };
    const TColor on = fromRgb(options.foreground), off = fromRgb(options.background);
    const std::string name = format.name;
    if (format.codes) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            const std::uint64_t v = values[k];
            const int index = v <= 9 ? int(v) : v == 'G' ? 15 : int(v - 'A') + 10;
            out.at(Cell {int(k) % n, int(k) / n}) = kCodedColours[index];
        }
    } else if (format.elementBits == 16) {
        const bool bgr = name == "bgr565";
        for (std::size_t k = 0; k < values.size(); ++k) {
            unsigned v = unsigned(values[k]);
            if (options.swapBytes)
                v = (v & 0xFF) << 8 | v >> 8;
            int r = widen(v >> 11, 5), g = widen((v >> 5) & 63, 6), b = widen(v & 31, 5);
            if (bgr)
                std::swap(r, b);
            out.at(cellOf(k)) = rgbColor(r, g, b);
        }
    } else if (format.bitsPerDot == 24) {
        const bool grb = name == "grb888";
        for (std::size_t k = 0; k < values.size() / 3; ++k) {
            const int a = int(values[3 * k]), b = int(values[3 * k + 1]),
                      c = int(values[3 * k + 2]);
            out.at(cellOf(k)) = grb ? rgbColor(b, a, c) : rgbColor(a, b, c);
        }
    } else if (format.bitsPerDot == 8 && !format.palette) {
        for (std::size_t k = 0; k < values.size(); ++k) {
            const unsigned v = unsigned(values[k]);
            out.at(cellOf(k)) = rgbColor(widen(v >> 5, 3), widen((v >> 2) & 7, 3), widen(v & 3, 2));
        }
    } else if (format.palette) {
        std::size_t k = 0;
        for (std::uint64_t byte : values)
            for (int shift = 8 - indexBits; shift >= 0; shift -= indexBits, ++k) {
                const std::size_t index = std::size_t(byte >> shift) & ((1u << indexBits) - 1);
                if (index >= options.palette.size()) {
                    error = "dot " + std::to_string(k) + " takes colour " + std::to_string(index)
                        + " of a palette of " + std::to_string(options.palette.size());
                    return false;
                }
                out.at(Cell {int(k) % n, int(k) / n}) = fromRgb(options.palette[index]);
            }
    } else if (name == "mono-pages") {
        for (int page = 0; page < n / 8; ++page)
            for (int c = 0; c < n; ++c) {
                const std::uint64_t byte = values[std::size_t(page * n + c)];
                for (int bit = 0; bit < 8; ++bit)
                    out.Dots[c][page * 8 + bit] = (byte >> bit) & 1 ? on : off;
            }
    } else {
        // Rows of bits; XBM's and mono-lsb's least significant first.
        const bool msbFirst = name == "mono" || name == "mask";
        std::size_t k = 0;
        for (std::uint64_t byte : values)
            for (int bit = 0; bit < 8; ++bit, ++k) {
                const bool set = (byte >> (msbFirst ? 7 - bit : bit)) & 1;
                out.at(Cell {int(k) % n, int(k) / n}) = set ? on : off;
            }
    }
    return true;
}

std::string FileNameOfCharacter(std::uint32_t code)
{
    if (code < 0x80 && (std::isalnum(int(code)) || std::strchr("!#$%&()+,-;=@[]^_{}~", int(code))))
        return std::string(1, char(code));
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(code));
    return text;
}

} // namespace vexa
