#pragma once
// PNG files through libpng, without any toolkit: a writer that takes a picture a row at a time,
// so that no more than a row need be held, and a reader of whole small pictures.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace vexa {

/// Encodes a PNG of 8-bit RGB or RGBA rows, handing its bytes on as they come: appended to a
/// string, or to a sink (false from the sink fails the call that wrote).
class PngWriter
{
public:
    using Sink = std::function<bool(const char *bytes, std::size_t size)>;
    explicit PngWriter(std::string &out);
    explicit PngWriter(Sink sink);
    ~PngWriter();
    PngWriter(const PngWriter &) = delete;
    PngWriter &operator=(const PngWriter &) = delete;

    /// The header: width x height pixels, RGBA when alpha, else RGB.
    bool Begin(std::uint32_t width, std::uint32_t height, bool alpha);
    /// The next row, top to bottom: 3 or 4 bytes a pixel, as Begin said.
    bool Row(const std::uint8_t *pixels);
    /// The end of the picture, after its last row.
    bool End();
    /// What libpng said when a call returned false.
    const std::string &Error() const { return m_error; }

private:
    struct State;
    State *m_state;
    Sink m_sink;
    std::string m_error;
};

/// Whether bytes start as a PNG file does: its 8-byte signature. Needs no libpng, so that a
/// program can tell a PNG without loading it.
inline bool IsPng(const std::string &bytes)
{
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

/// A picture as 0xAARRGGBB pixels, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const
    {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

/// What a PNG read a row at a time is handed: its size first (and whether it is larger than
/// the read allows, when it ends there), then each row from the top as 0xAARRGGBB pixels. A
/// false from either stops the read, which then returns false with error empty.
struct PngRowReader {
    std::function<bool(int width, int height, bool tooLarge)> begin;
    std::function<bool(int y, const std::uint32_t *pixels)> row;
};

/// Reads a PNG as ReadPng does, handing each row on as it is decoded, so that only a row need
/// be held (an interlaced picture, which comes in passes over all its rows, is held whole).
bool ReadPngRows(const std::string &bytes, int maxSide, std::uint64_t maxPixels,
    const PngRowReader &reader, std::string &error);

/// Reads a PNG of any colour type and depth into 8-bit channels; no gamma is applied. Its size
/// comes from its header first: more than maxSide pixels a side or maxPixels in all is refused
/// before any row is decoded, false with error empty and the picture's width and height set. A
/// file cut short, or that libpng rejects, gives false with error set to why.
bool ReadPng(const std::string &bytes, int maxSide, std::uint64_t maxPixels, Picture &picture,
    std::string &error);

} // namespace vexa
