// The commands that make or read pictures: png, import and sheet, drawn with Qt.
#include "image_tool.h"

#include "files/dot_file.h"
#include "files/file_errors.h"
#include "files/path_names.h"
#include "formats/decode.h"
#include "formats/glyph_set.h"
#include "grid/grid_view.h"

#include <gif_lib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace vexa {

namespace {

constexpr std::size_t kMaxPictureFile = 1u << 20;

/// Picture memory that the png jobs of a run share: a job waits until its picture fits, so that
/// many jobs at a large scale never hold more than the budget (a picture larger than the whole
/// budget waits for all others and then runs alone).
class PictureBudget
{
public:
    explicit PictureBudget(std::size_t bytes)
        : m_left(bytes)
        , m_total(bytes)
    {
    }
    std::size_t take(std::size_t bytes)
    {
        bytes = std::min(bytes, m_total);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_freed.wait(lock, [&] { return m_left >= bytes; });
        m_left -= bytes;
        return bytes;
    }
    void give(std::size_t bytes)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_left += bytes;
        }
        m_freed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::size_t m_left, m_total;
};

PictureBudget &pictureBudget()
{
    static PictureBudget budget(kPictureBudget);
    return budget;
}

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

std::uint32_t be32(const std::string &b, std::size_t at)
{
    return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16
        | std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

/// A PNG holds every chunk up to IEND.
bool wholePng(const std::string &b)
{
    for (std::size_t at = 8; at + 8 <= b.size();) {
        const std::uint64_t length = be32(b, at);
        const bool end = b.compare(at + 4, 4, "IEND") == 0;
        at += 12 + length;
        if (at > b.size())
            return false;
        if (end)
            return true;
    }
    return false;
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
    if (format == "png")
        return wholePng(bytes);
    if (format == "bmp")
        return wholeBmp(bytes);
    if (format == "gif")
        return wholeGif(bytes);
    if (format == "jpeg" || format == "jpg")
        return wholeJpeg(bytes);
    return true;
}

} // namespace

namespace {

/// The pixels of the key colour made transparent.
QImage keyedOut(const QImage &image, const std::optional<std::uint32_t> &key)
{
    if (!key)
        return image;
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == *key)
                line[x] = 0;
    }
    return keyed;
}

} // namespace

Outcome pngOne(const std::string &dotPath, int sizeOption, const std::string &outDir, int scale,
    const std::optional<std::uint32_t> &key, const WriteRules &rules)
{
    return withGlyph(
        dotPath, sizeOption, [&](const GlyphKind &build, const DotGrid &grid, Outcome &outcome) {
            const int n = build.GridSize;
            // Scale 1 is the editor's own look: its cells on its silver lattice, framed by it. Any
            // other scale gives K-pixel square dots side by side.
            const bool lattice = scale == 1;
            const int pitch = lattice ? CellPitch : scale;
            const int side = lattice ? CellPitch * n + CellGap : n * scale;
            // The picture, its PNG and Qt's working copy while it encodes.
            const std::size_t held = pictureBudget().take(3 * 4 * std::size_t(side) * side);
            struct Release {
                std::size_t bytes;
                ~Release() { pictureBudget().give(bytes); }
            } release {held};
            QImage image(side, side, QImage::Format_RGB32);
            image.fill(qRgb(192, 192, 192));
            for (int r = 0; r < n; ++r) {
                for (int c = 0; c < n; ++c) {
                    const TColor v = grid.Dots[c][r];
                    const QRgb pixel = qRgb(redOf(v), greenOf(v), blueOf(v));
                    const int x0 = lattice ? CellGap + pitch * c : pitch * c;
                    const int y0 = lattice ? CellGap + pitch * r : pitch * r;
                    const int size = lattice ? CellSize : scale;
                    for (int y = y0; y < y0 + size; ++y) {
                        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                        std::fill(line + x0, line + x0 + size, pixel);
                    }
                }
            }
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!keyedOut(image, key).save(&buffer, "PNG")) {
                outcome.error = dotPath + ": the PNG could not be made";
                return;
            }
            writeOutput(pngPathFor(dotPath, build, outDir),
                std::string(png.constData(), std::size_t(png.size())), rules, outcome.error);
        });
}

namespace {

/// The picture at path, read whole; its size from its header first, refused past maxSide a side.
bool readPicture(const std::string &imagePath, std::size_t maxFile, int maxSide, QImage &image,
    std::string &error)
{
    std::string bytes;
    if (!readSmallFile(imagePath, maxFile, bytes, error))
        return false;
    if (bytes.size() > maxFile) {
        error = quotedPath(imagePath) + " is larger than " + std::to_string(maxFile >> 20)
            + " MiB, too large for glyphs' pictures";
        return false;
    }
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
    image = reader.read();
    if (image.isNull())
        return unreadable();
    return true;
}

/// The dots of an N x N glyph whose dots are scale x scale pixels from (x0, y0); alpha plays no
/// part, and each dot takes the pixel at its middle.
DotGrid dotsAt(const QImage &image, int n, int x0, int y0, int scale)
{
    DotGrid grid(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const QRgb pixel = image.pixel(x0 + c * scale + scale / 2, y0 + r * scale + scale / 2);
            grid.Dots[c][r] = rgbColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
        }
    return grid;
}

} // namespace

Outcome importOne(const std::string &imagePath, const std::string &dotPath, const WriteRules &rules)
{
    Outcome outcome;
    const auto build = kindFor(dotPath, 0);
    if (!build) {
        outcome.error = dotPath + ": the dot file's name must end in .L32 or .L16";
        return outcome;
    }
    const int n = build->GridSize;
    // A picture of 32 x 32 pixels is a few KiB in any format; a file of more is not one.
    QImage image;
    std::string error;
    if (!readPicture(imagePath, kMaxPictureFile, n, image, error)) {
        outcome.error = error.find(" pixels") == error.size() - 7 ? error + "; "
                + quotedPath(dotPath) + " needs " + std::to_string(n) + "\u00D7" + std::to_string(n)
                                                                  : error;
        return outcome;
    }
    if (image.width() != n || image.height() != n) {
        outcome.error = quotedPath(imagePath) + " is " + std::to_string(image.width()) + "\u00D7"
            + std::to_string(image.height()) + " pixels; " + quotedPath(dotPath) + " needs "
            + std::to_string(n) + "\u00D7" + std::to_string(n);
        return outcome;
    }
    saveGlyph(dotPath, *build, dotsAt(image, n, 0, 0, 1), rules, outcome);
    return outcome;
}

bool splitSheet(const std::string &imagePath, const SplitLayout &layout,
    std::vector<std::pair<std::string, DotGrid>> &glyphs, std::string &error)
{
    QImage image;
    if (!readPicture(imagePath, std::size_t(256) << 20, int(kSheetMaxSide), image, error))
        return false;
    const int n = layout.size, tile = n * layout.scale;
    const int across = (image.width() - 2 * layout.margin + layout.gap) / (tile + layout.gap);
    const int down = (image.height() - 2 * layout.margin + layout.gap) / (tile + layout.gap);
    const auto fits = [&](int cells, int side) {
        return cells > 0 && 2 * layout.margin + cells * tile + (cells - 1) * layout.gap == side;
    };
    if (!fits(across, image.width()) || !fits(down, image.height())) {
        error = quotedPath(imagePath) + " is " + std::to_string(image.width()) + "\u00D7"
            + std::to_string(image.height()) + " pixels, which cells of " + std::to_string(tile)
            + "\u00D7" + std::to_string(tile) + " pixels (" + std::to_string(n) + " dots at scale "
            + std::to_string(layout.scale) + ") " + std::to_string(layout.gap)
            + " apart and a margin of " + std::to_string(layout.margin) + " do not fill";
        return false;
    }
    std::vector<std::uint32_t> names;
    if (!layout.names.empty() && !DecodeUtf8(layout.names, names)) {
        error = "--names is not UTF-8 text";
        return false;
    }
    const std::size_t cells = std::size_t(across) * std::size_t(down);
    if (!names.empty() && names.size() < cells && layout.namesMustCover) {
        error = "the sheet has " + std::to_string(cells) + " cells, but --names gives "
            + std::to_string(names.size()) + " characters";
        return false;
    }
    const std::string stem = [&] {
        std::string name = fileNameOf(imagePath);
        const std::size_t dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(0, dot);
    }();
    const int digits = cells > 100 ? int(std::to_string(cells - 1).size()) : 2;
    for (std::size_t i = 0; i < cells; ++i) {
        const int col = int(i) % across, row = int(i) / across;
        DotGrid grid = dotsAt(image, n, layout.margin + col * (tile + layout.gap),
            layout.margin + row * (tile + layout.gap), layout.scale);
        bool oneColour = true;
        for (int c = 0; c < n && oneColour; ++c)
            for (int r = 0; r < n && oneColour; ++r)
                oneColour = grid.Dots[c][r] == grid.Dots[0][0];
        if (oneColour && !layout.keepEmpty)
            continue;
        if (!names.empty() && i >= names.size())
            break;
        char number[24];
        std::snprintf(number, sizeof number, "%s-%0*zu", stem.c_str(), digits, i);
        glyphs.emplace_back(
            names.empty() ? std::string(number) : FileNameOfCharacter(names[i]), grid);
    }
    return true;
}

Outcome sheetOne(const GlyphSet &set, const std::string &outPath, int scale, int columns,
    const std::optional<std::string> &text, bool labels, const std::optional<std::uint32_t> &key,
    const FontLayout *proportional, const WriteRules &rules)
{
    const int band = labels ? kSheetLabel : 0;
    Outcome outcome;
    const int tile = set.gridSize * scale;
    const auto drawGlyph = [&](QImage &image, const DotGrid &grid, int x0, int y0) {
        for (int r = 0; r < grid.GridSize; ++r)
            for (int c = 0; c < grid.GridSize; ++c) {
                const TColor v = grid.Dots[c][r];
                const QRgb pixel = qRgb(redOf(v), greenOf(v), blueOf(v));
                for (int y = y0 + r * scale; y < y0 + (r + 1) * scale; ++y) {
                    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                    std::fill(line + x0 + c * scale, line + x0 + (c + 1) * scale, pixel);
                }
            }
    };
    // The size first, so that no picture is drawn that could not be held or written.
    const auto tooLarge = [&](std::uint64_t width, std::uint64_t height, const char *smaller) {
        if (width <= kSheetMaxSide && height <= kSheetMaxSide && width * height <= kSheetMaxPixels)
            return false;
        outcome.error = outPath + ": the sheet would be " + std::to_string(width) + "\u00D7"
            + std::to_string(height) + " pixels, more than a sheet may have ("
            + std::to_string(kSheetMaxSide) + " a side, " + std::to_string(kSheetMaxPixels)
            + " in all); give " + smaller;
        return true;
    };
    QImage image;
    if (text) {
        // The text as the display shows it: glyphs side by side, no gap; a character the set
        // lacks is an empty cell with an outline.
        std::vector<std::uint32_t> codes;
        if (!DecodeUtf8(*text, codes)) {
            outcome.error = "the --text is not UTF-8 text";
            return outcome;
        }
        if (codes.empty()) {
            outcome.error = "the --text is empty";
            return outcome;
        }
        // Where each character starts, in dots: a cell apart, or proportionally, each glyph's lit
        // columns where the last one's advance ends.
        std::vector<std::int64_t> starts;
        std::vector<GlyphMetrics> metrics;
        std::int64_t width = 0;
        for (std::uint32_t code : codes) {
            const auto it = std::lower_bound(set.codes.begin(), set.codes.end(), code);
            const bool found = it != set.codes.end() && *it == code;
            GlyphMetrics m;
            m.width = m.advance = set.gridSize;
            if (found && proportional)
                m = MeasureGlyph(set.grids[std::size_t(it - set.codes.begin())], proportional->background,
                    proportional->spacing, proportional->spaceWidth);
            starts.push_back(width);
            metrics.push_back(m);
            width += found ? m.advance : set.gridSize;
        }
        if (tooLarge(std::uint64_t(width) * std::uint64_t(scale), std::uint64_t(tile),
                "a shorter --text or a smaller --scale"))
            return outcome;
        image = QImage(int(width) * scale, tile, QImage::Format_RGB32);
        if (image.isNull()) {
            outcome.error = outPath + ": there is not enough memory for the sheet";
            return outcome;
        }
        image.fill(qRgb(0, 0, 0));
        std::vector<std::string> missing;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const auto it = std::lower_bound(set.codes.begin(), set.codes.end(), codes[i]);
            const int x0 = int(starts[i]) * scale;
            if (it != set.codes.end() && *it == codes[i]) {
                const DotGrid &grid = set.grids[std::size_t(it - set.codes.begin())];
                if (!proportional) {
                    drawGlyph(image, grid, x0, 0);
                    continue;
                }
                // only the lit columns, so that no glyph covers its neighbour
                const GlyphMetrics &m = metrics[i];
                for (int c = m.left; c < m.left + (m.height ? m.width : 0); ++c)
                    for (int r = 0; r < grid.GridSize; ++r) {
                        const TColor v = grid.Dots[c][r];
                        for (int y = r * scale; y < (r + 1) * scale; ++y)
                            for (int x = 0; x < scale; ++x)
                                image.setPixel(x0 + (c - m.left) * scale + x, y, qRgb(redOf(v), greenOf(v), blueOf(v)));
                    }
                continue;
            }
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
    } else {
        const int count = int(set.codes.size());
        const int across = std::min(columns, count);
        const int down = (count + columns - 1) / columns;
        const std::uint64_t width = kSheetGap + std::uint64_t(across) * (tile + kSheetGap);
        const std::uint64_t height = kSheetGap + std::uint64_t(down) * (tile + band + kSheetGap);
        if (tooLarge(width, height, "a smaller --scale, fewer glyphs or more --columns"))
            return outcome;
        image = QImage(int(width), int(height), QImage::Format_RGB32);
        if (image.isNull()) {
            outcome.error = outPath + ": there is not enough memory for the sheet";
            return outcome;
        }
        image.fill(qRgb(255, 255, 255));
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < count; ++i) {
            const int x0 = kSheetGap + (i % columns) * (tile + kSheetGap);
            const int y0 = kSheetGap + (i / columns) * (tile + band + kSheetGap);
            drawGlyph(image, set.grids[std::size_t(i)], x0, y0);
            if (labels)
                painter.drawText(
                    QRect(x0 - kSheetGap / 2, y0 + tile + 2, tile + kSheetGap, kSheetLabel - 2),
                    Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                    QString::fromStdString(set.labels[std::size_t(i)]));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!keyedOut(image, key).save(&buffer, "PNG")) {
        outcome.error = outPath + ": the PNG could not be made";
        return outcome;
    }
    writeOutput(
        outPath, std::string(png.constData(), std::size_t(png.size())), rules, outcome.error);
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
    std::vector<GifColorType> colours(std::size_t(1) << std::max(bits, 1));
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = {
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
    ColorMapObject *map = ok ? GifMakeMapObject(int(colours.size()), colours.data()) : nullptr;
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
