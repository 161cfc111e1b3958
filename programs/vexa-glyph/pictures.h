#pragma once
// The picture commands that need no toolkit: png, and import of a PNG, through libpng. Built
// into both helpers; other picture formats are read by the image helper with Qt.

#include "outputs/glyph_outputs.h"
#include "outputs/sheet_geometry.h"
#include "pictures/png_file.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

/// The largest sheet: libpng writes no side longer, and a picture read whole takes 4 bytes a
/// pixel, so a GiB at the most.
inline constexpr std::uint64_t kSheetMaxSide = 1000000;
inline constexpr std::uint64_t kSheetMaxPixels = std::uint64_t(1) << 28;

/// Bytes of picture memory that the png jobs of one run may hold at once.
inline constexpr std::size_t kPictureBudget = 48u << 20;

/// A PNG written a row of pixels at a time, the pixels of the key colour (when there is one)
/// transparent: RGB rows without a key, RGBA with one.
class KeyedPng
{
public:
    KeyedPng(PngWriter::Sink sink, const std::optional<std::uint32_t> &key);
    explicit KeyedPng(std::string &out, const std::optional<std::uint32_t> &key);
    bool Begin(std::uint64_t width, std::uint64_t height);
    /// Pixel x of the row being made, 0xRRGGBB.
    void Put(std::size_t x, std::uint32_t rgb)
    {
        std::uint8_t *p = &m_row[m_channels * x];
        const bool clear = m_key && rgb == *m_key;
        p[0] = clear ? 0 : std::uint8_t(rgb >> 16);
        p[1] = clear ? 0 : std::uint8_t(rgb >> 8);
        p[2] = clear ? 0 : std::uint8_t(rgb);
        if (m_key)
            p[3] = clear ? 0 : 0xFF;
    }
    /// The row made, handed on; the next one starts.
    bool EndRow() { return m_writer.Row(m_row.data()); }
    bool End() { return m_writer.End(); }
    const std::string &Error() const { return m_writer.Error(); }

private:
    PngWriter m_writer;
    std::optional<std::uint32_t> m_key;
    std::size_t m_channels;
    std::vector<std::uint8_t> m_row;
};

/// png: the dot file drawn as a PNG, at scale 1 in the editor's look, at K > 1 in K-pixel dots;
/// dots of the key colour transparent; with as, as a display shows that format (ShowAs).
Outcome pngOne(const std::string &dotPath, int sizeOption, const std::string &outDir, int scale,
    const std::optional<std::uint32_t> &key, const FormatChoice *as, const WriteRules &rules);

/// The picture at path, read whole (at most maxFile bytes); its size from its header first,
/// refused past maxSide a side. A PNG through libpng; in the helper, any other format Qt reads.
bool loadPicture(const std::string &path, std::size_t maxFile, int maxSide, Picture &picture,
    std::string &error);

/// import: the picture of exactly N x N pixels into the dot file and its C array, as the
/// editor's Save writes them; with toCodes, each dot the nearest coded colour, dithered so.
Outcome importOne(const std::string &imagePath, const std::string &dotPath,
    const std::optional<Dither> &toCodes, const WriteRules &rules);

/// The most cells import --split reads from one sheet: a plane of Unicode.
inline constexpr std::size_t kMostSplitCells = 65536;

/// One glyph of a sheet: its file's name without the extension, and its dot file's bytes.
struct SheetGlyph {
    std::string name;
    std::string dots;
};

/// The glyphs of a sheet, read a row of pixels at a time (a PNG; another format is read whole),
/// so that no more than a row of cells is held besides the glyphs. False with error set when the
/// picture cannot be read, the cells do not fill it, or it holds more than kMostSplitCells.
bool splitSheet(const std::string &imagePath, const SheetGeometry &layout,
    std::vector<SheetGlyph> &glyphs, std::string &error);

/// A picture of a format other than PNG: read with Qt in vexa-glyph-image, whose structure is
/// checked first for whether it is whole; refused as "not a PNG file" in vexa-glyph-png.
bool readOtherPicture(const std::string &bytes, const std::string &path, int maxSide,
    Picture &picture, std::string &error);

} // namespace vexa
