// The picture commands that need Qt: sheet (for its labels' text), pictures of formats other
// than PNG, and the GIF of frames.
#include "image_tool.h"
#include "label_font.h"

#include "files/dot_file.h"
#include "files/file_errors.h"
#include "files/names.h"
#include "formats/decode.h"
#include "formats/glyph_set.h"
#include "grid/grid_view.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <unistd.h>

namespace vexa {

namespace {

std::uint32_t le32(const std::string &b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8
        | std::uint32_t(std::uint8_t(b[at + 2])) << 16
        | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

std::uint32_t le16(const std::string &b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8;
}

/// A BMP holds its pixel rows, or its run-length stream to the end-of-bitmap mark.
bool wholeBmp(const std::string &b)
{
    if (b.size() < 26)
        return false;
    const std::uint64_t offset = le32(b, 10), header = le32(b, 14);
    if (le32(b, 2) > b.size() || offset > b.size())
        return false;
    std::uint64_t width = 0, height = 0, bits = 0, compression = 0;
    if (header == 12) {
        width = le16(b, 18);
        height = le16(b, 20);
        bits = le16(b, 24);
    } else if (header >= 40 && b.size() >= 34) {
        width = std::uint64_t(std::abs(std::int64_t(std::int32_t(le32(b, 18)))));
        height = std::uint64_t(std::abs(std::int64_t(std::int32_t(le32(b, 22)))));
        bits = le16(b, 28);
        compression = le32(b, 30);
    } else {
        return false;
    }
    if (compression == 1 || compression == 2) {
        // Pairs of bytes: a run, or 0 and an escape (end of line, end of bitmap, a move, or a
        // literal run padded to a whole pair).
        for (std::size_t at = std::size_t(offset); at + 2 <= b.size();) {
            const unsigned count = std::uint8_t(b[at]), value = std::uint8_t(b[at + 1]);
            at += 2;
            if (count != 0 || value == 0)
                continue;
            if (value == 1)
                return true;
            if (value == 2) {
                at += 2;
                continue;
            }
            const std::size_t bytes = compression == 1 ? value : (value + 1) / 2;
            at += (bytes + 1) & ~std::size_t(1);
        }
        return false;
    }
    const std::uint64_t row = (bits * width + 31) / 32 * 4;
    return offset + row * height <= b.size();
}

/// A GIF's blocks run whole to its trailer.
bool wholeGif(const std::string &b)
{
    if (b.size() < 13)
        return false;
    std::size_t at = 13;
    const auto table = [&](unsigned flags) {
        if (flags & 0x80)
            at += 3u << ((flags & 7) + 1);
    };
    const auto subBlocks = [&] {
        while (at < b.size()) {
            const unsigned size = std::uint8_t(b[at++]);
            if (size == 0)
                return true;
            at += size;
        }
        return false;
    };
    table(std::uint8_t(b[10]));
    while (at < b.size()) {
        const unsigned block = std::uint8_t(b[at++]);
        if (block == 0x3B)
            return true;
        if (block == 0x21) {
            ++at; // the label
            if (!subBlocks())
                return false;
        } else if (block == 0x2C) {
            if (at + 10 > b.size())
                return false;
            const unsigned flags = std::uint8_t(b[at + 8]);
            at += 9;
            table(flags);
            ++at; // the code size
            if (!subBlocks())
                return false;
        } else {
            return false;
        }
    }
    return false;
}

/// A JPEG's scan is followed by its end-of-image mark (inside the scan, FF never stands before
/// D9).
bool wholeJpeg(const std::string &b)
{
    const std::size_t scan = b.find("\xFF\xDA");
    return scan != std::string::npos && b.find("\xFF\xD9", scan) != std::string::npos;
}

/// Whether a picture of one of the common formats holds all the data its header promises; a
/// decoder given a cut file fills the rest with whatever memory held, or quietly with grey.
bool wholePicture(const std::string &bytes, const QByteArray &format)
{
    if (format == "bmp")
        return wholeBmp(bytes);
    if (format == "gif")
        return wholeGif(bytes);
    if (format == "jpeg" || format == "jpg")
        return wholeJpeg(bytes);
    return true;
}

} // namespace

bool readOtherPicture(const std::string &bytes, const std::string &imagePath, int maxSide,
    Picture &picture, std::string &error)
{
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const auto unreadable = [&] {
        error = quotedPath(imagePath) + " is not a picture this program can read ("
            + reader.errorString().toStdString() + ")";
        return false;
    };
    // The size from the picture's header, so that nothing too large is ever decoded.
    const QSize size = reader.size();
    if (!size.isValid() && !reader.canRead())
        return unreadable();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide)) {
        error = quotedPath(imagePath) + " is " + std::to_string(size.width()) + "\u00D7"
            + std::to_string(size.height()) + " pixels";
        return false;
    }
    if (!wholePicture(bytes, reader.format())) {
        error = quotedPath(imagePath) + " is cut short: it holds less than its "
            + reader.format().toUpper().toStdString() + " header promises";
        return false;
    }
    reader.setAllocationLimit(int(kSheetMaxPixels * 4 >> 20));
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return unreadable();
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.resize(std::size_t(picture.width) * std::size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        std::copy(line, line + picture.width,
            picture.pixels.begin() + std::ptrdiff_t(y) * std::ptrdiff_t(picture.width));
    }
    return true;
}

namespace {

/// The sheet's PNG, a band of pixel rows at a time: each band is drawn with Qt (for the labels'
/// text), turned into rows and handed to libpng, so that no more than one band is ever held.
class BandedPng : public KeyedPng
{
public:
    using KeyedPng::KeyedPng;
    /// The rows of band, top to bottom.
    bool rows(const QImage &band)
    {
        for (int y = 0; y < band.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(band.constScanLine(y));
            for (int x = 0; x < band.width(); ++x)
                Put(std::size_t(x), line[x] & 0xFFFFFF);
            if (!EndRow())
                return false;
        }
        return true;
    }
};

bool writeAll(int fd, const char *bytes, std::size_t size, int &err)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            return false;
        }
        bytes += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace

namespace {

/// A glyph's dots into the picture at (x0, y0), each a square of scale pixels.
void drawGlyph(QImage &image, const DotGrid &grid, int scale, int x0, int y0)
{
    for (int r = 0; r < grid.GridSize; ++r)
        for (int c = 0; c < grid.GridSize; ++c) {
            const TColor v = grid.Dots[c][r];
            const QRgb pixel = qRgb(redOf(v), greenOf(v), blueOf(v));
            for (int y = y0 + r * scale; y < y0 + (r + 1) * scale; ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                std::fill(line + x0 + c * scale, line + x0 + (c + 1) * scale, pixel);
            }
        }
}

/// Why a sheet of that size may not be drawn (what to give instead: smaller); empty when it may.
std::string tooLarge(
    const std::string &outPath, std::uint64_t width, std::uint64_t height, const char *smaller)
{
    if (width <= kSheetMaxSide && height <= kSheetMaxSide && width * height <= kSheetMaxPixels)
        return {};
    return outPath + ": the sheet would be " + std::to_string(width) + "\u00D7"
        + std::to_string(height) + " pixels, more than a sheet may have ("
        + std::to_string(kSheetMaxSide) + " a side, " + std::to_string(kSheetMaxPixels)
        + " in all); give " + smaller;
}

/// The text as the display shows it: glyphs side by side, no gap; a character the set lacks is
/// an empty cell with an outline. One band, as tall as a glyph. False with outcome's error set.
bool drawText(const GlyphSet &set, const std::string &outPath, const std::string &text, int scale,
    const FontSpacing *proportional, QImage &image, Outcome &outcome)
{
    const int tile = set.gridSize * scale;
    // The text as the display shows it: glyphs side by side, no gap; a character the set
    // lacks is an empty cell with an outline. One band, as tall as a glyph.
    std::vector<std::uint32_t> codes;
    if (!DecodeUtf8(text, codes)) {
        outcome.error = "the --text is not UTF-8 text";
        return false;
    }
    if (codes.empty()) {
        outcome.error = "the --text is empty";
        return false;
    }
    // Where each character starts, in dots, as the device lays the text out: by the set's
    // metrics where it has them, else a cell apart, or proportionally each glyph's lit columns
    // where the last one's advance ends.
    const FontSpacing layout = proportional ? *proportional : FontSpacing();
    std::int64_t width = 0;
    const std::vector<TextPlace> places = LayOutText(set, codes, layout, width);
    outcome.error = tooLarge(outPath, std::uint64_t(width) * std::uint64_t(scale),
        std::uint64_t(tile), "a shorter --text or a smaller --scale");
    if (!outcome.error.empty())
        return false;
    image = QImage(int(std::max<std::int64_t>(width, 1)) * scale, tile, QImage::Format_RGB32);
    if (image.isNull()) {
        outcome.error = outPath + ": there is not enough memory for the sheet";
        return false;
    }
    const std::vector<std::uint32_t> dots = TextLineDots(set, places, width, layout);
    const std::size_t wide = std::size_t(std::max<std::int64_t>(width, 1));
    for (int y = 0; y < tile; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const std::uint32_t *row = dots.data() + std::size_t(y / scale) * wide;
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xFF000000u | row[x / scale];
    }
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const TextPlace &at = places[i];
        const int x0 = int(at.pen) * scale;
        if (at.glyph >= 0)
            continue;
        for (int k = 0; k < tile; ++k) {
            image.setPixel(x0 + k, 0, qRgb(128, 128, 128));
            image.setPixel(x0 + k, tile - 1, qRgb(128, 128, 128));
            image.setPixel(x0, k, qRgb(128, 128, 128));
            image.setPixel(x0 + tile - 1, k, qRgb(128, 128, 128));
        }
        const std::string label = CharacterLabel(codes[i]);
        if (std::find(missing.begin(), missing.end(), label) == missing.end())
            missing.push_back(label);
    }
    for (const std::string &label : missing)
        outcome.warning += std::string(outcome.warning.empty() ? "" : "; ")
            + "the set has no glyph for " + label;
    return true;
}

} // namespace

Outcome sheetOne(const GlyphSet &set, const std::string &outPath, int scale, int columns,
    const std::optional<std::string> &text, bool labels, const std::optional<std::uint32_t> &key,
    const FontSpacing *proportional, const WriteRules &rules)
{
    const int band = labels ? kSheetLabel : 0;
    Outcome outcome;
    const int tile = set.gridSize * scale;
    const auto noMemory = [&] {
        outcome.error = outPath + ": there is not enough memory for the sheet";
        return outcome;
    };
    // What draws the picture into the encoder, band by band; false with failure set when a
    // glyph cannot be loaded.
    std::function<bool(BandedPng &, std::string & failure)> paint;
    QImage image;
    if (text) {
        if (!drawText(set, outPath, *text, scale, proportional, image, outcome))
            return outcome;
        paint = [&](BandedPng &encoder, std::string &) {
            return encoder.Begin(std::uint64_t(image.width()), std::uint64_t(image.height()))
                && encoder.rows(image);
        };
    } else {
        const int count = int(set.codes.size());
        const int across = std::min(columns, count);
        const int down = (count + columns - 1) / columns;
        const int pitch = tile + band + kSheetGap;
        const std::uint64_t width = kSheetGap + std::uint64_t(across) * (tile + kSheetGap);
        const std::uint64_t height = kSheetGap + std::uint64_t(down) * std::uint64_t(pitch);
        outcome.error
            = tooLarge(outPath, width, height, "a smaller --scale, fewer glyphs or more --columns");
        if (!outcome.error.empty())
            return outcome;
        // The gap above the first row, then a band a row of glyphs: its tiles, their labels and
        // the gap under them; each row's dot files are loaded as it is drawn.
        QImage top(int(width), kSheetGap, QImage::Format_RGB32);
        image = QImage(int(width), pitch, QImage::Format_RGB32);
        if (top.isNull() || image.isNull())
            return noMemory();
        top.fill(qRgb(255, 255, 255));
        paint = [&, top, width, height, count, down](BandedPng &encoder, std::string &failure) {
            bool ok = encoder.Begin(width, height) && encoder.rows(top);
            std::optional<LabelFont> font;
            if (labels)
                font.emplace(12);
            DotGrid grid(set.gridSize);
            for (int row = 0; ok && row < down; ++row) {
                image.fill(qRgb(255, 255, 255));
                for (int i = row * columns; i < std::min(count, (row + 1) * columns); ++i) {
                    const int x0 = kSheetGap + (i % columns) * (tile + kSheetGap);
                    if (!LoadDotFile(set.files[std::size_t(i)], grid, failure))
                        return false;
                    drawGlyph(image, grid, scale, x0, 0);
                    if (font)
                        font->Draw(image, x0 - kSheetGap / 2, tile + kSheetGap, tile + 2,
                            set.labels[std::size_t(i)]);
                }
                ok = encoder.rows(image);
            }
            return ok;
        };
    }
    // Encoded straight into the new file as the bands come, so that however many glyphs the
    // set has, only a band of pixels is held.
    std::string failure;
    const auto content = [&](int fd, int &err) {
        BandedPng encoder(
            [&](const char *bytes, std::size_t size) { return writeAll(fd, bytes, size, err); },
            key);
        if (paint(encoder, failure) && encoder.End())
            return true;
        if (failure.empty() && err == 0)
            failure = outPath + ": the PNG could not be made (" + encoder.Error() + ")";
        return false;
    };
    if (!writeOutputWith(outPath, content, rules, outcome.error) && !failure.empty())
        outcome.error = failure;
    return outcome;
}

} // namespace vexa

namespace vexa {

namespace {

int appendToString(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<std::string *>(gif->UserData)
        ->append(reinterpret_cast<const char *>(bytes), std::size_t(length));
    return length;
}

} // namespace

Outcome gifOne(const GlyphSet &set, const std::vector<unsigned> &delays, const std::string &outPath,
    int scale, const std::optional<std::uint32_t> &key, const WriteRules &rules)
{
    Outcome outcome;
    // One colour table for every frame: the frames' colours in order of first appearance.
    std::vector<const DotGrid *> grids;
    for (const DotGrid &grid : set.grids)
        grids.push_back(&grid);
    std::vector<std::uint32_t> palette;
    int bits = 0;
    std::string error;
    if (!MakePalette(grids, palette, bits, error)) {
        outcome.error = outPath + ": the frames have " + error.substr(0, error.find(','))
            + "; a GIF holds 256";
        return outcome;
    }
    std::vector<GifColorType> colors(std::size_t(1) << std::max(bits, 1));
    for (std::size_t i = 0; i < palette.size(); ++i)
        colors[i] = {
            GifByteType(palette[i] >> 16), GifByteType(palette[i] >> 8), GifByteType(palette[i])};
    const auto indexOf = [&](TColor v) {
        return int(std::find(palette.begin(), palette.end(), rgbValue(v)) - palette.begin());
    };
    const int transparent
        = key ? int(std::find(palette.begin(), palette.end(), *key) - palette.begin()) : -1;
    const int side = set.gridSize * scale;
    std::string gifBytes;
    int code = 0;
    GifFileType *gif = EGifOpen(&gifBytes, appendToString, &code);
    bool ok = gif != nullptr;
    ColorMapObject *map = ok ? GifMakeMapObject(int(colors.size()), colors.data()) : nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, side, side, 8, 0, map) == GIF_OK;
    }
    // Played in a loop, as LED panels show them.
    static const GifByteType netscape[] = "NETSCAPE2.0";
    static const GifByteType loop[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
        && EGifPutExtensionBlock(gif, 11, netscape) == GIF_OK
        && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    std::vector<GifPixelType> line(static_cast<std::size_t>(side));
    for (std::size_t f = 0; ok && f < set.grids.size(); ++f) {
        GraphicsControlBlock control = {};
        control.DisposalMode = DISPOSE_BACKGROUND;
        control.DelayTime = int((delays[f] + 5) / 10); // hundredths of a second
        control.TransparentColor = transparent >= 0 && transparent < int(palette.size())
            ? transparent
            : NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK
            && EGifPutImageDesc(gif, 0, 0, side, side, false, nullptr) == GIF_OK;
        const DotGrid &grid = set.grids[f];
        for (int y = 0; ok && y < side; ++y) {
            for (int x = 0; x < side; ++x)
                line[std::size_t(x)] = GifPixelType(indexOf(grid.Dots[x / scale][y / scale]));
            ok = EGifPutLine(gif, line.data(), side) == GIF_OK;
        }
    }
    if (gif && EGifCloseFile(gif, &code) != GIF_OK)
        ok = false;
    GifFreeMapObject(map);
    if (!ok) {
        outcome.error = outPath + ": the GIF could not be made (" + GifErrorString(code) + ")";
        return outcome;
    }
    writeOutput(outPath, gifBytes, rules, outcome.error);
    return outcome;
}

} // namespace vexa
