// The commands that make or read pictures: png, import and sheet, drawn with Qt.
#include "glyph_tool.h"

#include "files/dot_file.h"
#include "files/file_errors.h"
#include "formats/glyph_set.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace vexa::tool {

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

} // namespace

Outcome pngOne(const std::string &dotPath, int sizeOption, const std::string &outDir, int scale,
    const WriteRules &rules)
{
    return withGlyph(
        dotPath, sizeOption, [&](const BuildConfig &build, const DotGrid &grid, Outcome &outcome) {
            const int n = build.GridSize;
            // Scale 1 is the editor's own look: 10-pixel cells on a 1-pixel silver lattice, framed
            // by it. Any other scale gives K-pixel square dots side by side.
            const bool lattice = scale == 1;
            const int pitch = lattice ? 11 : scale;
            const int side = lattice ? 11 * n + 1 : n * scale;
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
                    const int x0 = lattice ? 1 + pitch * c : pitch * c;
                    const int y0 = lattice ? 1 + pitch * r : pitch * r;
                    const int size = lattice ? 10 : scale;
                    for (int y = y0; y < y0 + size; ++y) {
                        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                        std::fill(line + x0, line + x0 + size, pixel);
                    }
                }
            }
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "PNG")) {
                outcome.error = dotPath + ": the PNG could not be made";
                return;
            }
            writeOutput(pngPathFor(dotPath, build, outDir),
                std::string(png.constData(), std::size_t(png.size())), rules, outcome.error);
        });
}

Outcome importOne(const std::string &imagePath, const std::string &dotPath, const WriteRules &rules)
{
    Outcome outcome;
    const auto build = buildFor(dotPath, 0);
    if (!build) {
        outcome.error = dotPath + ": the dot file's name must end in .L32 or .L16";
        return outcome;
    }
    // A picture of 32 x 32 pixels is a few KiB in any format; a file of more is not one.
    std::string bytes;
    if (!readSmallFile(imagePath, kMaxPictureFile, bytes, outcome.error))
        return outcome;
    if (bytes.size() > kMaxPictureFile) {
        outcome.error = quotedPath(imagePath) + " is larger than "
            + std::to_string(kMaxPictureFile >> 20) + " MiB, too large for a glyph's picture";
        return outcome;
    }
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    auto unreadable = [&] {
        outcome.error = quotedPath(imagePath) + " is not a picture this program can read ("
            + reader.errorString().toStdString() + ")";
        return outcome;
    };
    // The size from the picture's header, so that nothing of another size is ever decoded.
    const QSize size = reader.size();
    if (!size.isValid() && !reader.canRead())
        return unreadable();
    const int n = build->GridSize;
    auto wrongSize = [&](int width, int height) {
        outcome.error = quotedPath(imagePath) + " is " + std::to_string(width) + "\u00D7"
            + std::to_string(height) + " pixels; " + quotedPath(dotPath) + " needs "
            + std::to_string(n) + "\u00D7" + std::to_string(n);
        return outcome;
    };
    if (size.isValid() && (size.width() != n || size.height() != n))
        return wrongSize(size.width(), size.height());
    const QImage image = reader.read();
    if (image.isNull())
        return unreadable();
    if (image.width() != n || image.height() != n)
        return wrongSize(image.width(), image.height());
    DotGrid grid(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const QRgb pixel = image.pixel(c, r); // alpha plays no part
            grid.Dots[c][r] = rgbColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
        }
    std::string dots;
    WriteDotFile(dots, grid);
    writeOutput(dotPath, dots, rules, outcome.error);
    return outcome;
}

Outcome sheetOne(const GlyphSet &set, const std::string &outPath, int scale, int columns,
    const std::optional<std::string> &text, const WriteRules &rules)
{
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
        image = QImage(int(codes.size()) * tile, tile, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 0));
        std::vector<std::string> missing;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const auto it = std::lower_bound(set.codes.begin(), set.codes.end(), codes[i]);
            const int x0 = int(i) * tile;
            if (it != set.codes.end() && *it == codes[i]) {
                drawGlyph(image, set.grids[std::size_t(it - set.codes.begin())], x0, 0);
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
        image = QImage(kSheetGap + across * (tile + kSheetGap),
            kSheetGap + down * (tile + kSheetLabel + kSheetGap), QImage::Format_RGB32);
        image.fill(qRgb(255, 255, 255));
        QPainter painter(&image);
        QFont font = painter.font();
        font.setPixelSize(12);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < count; ++i) {
            const int x0 = kSheetGap + (i % columns) * (tile + kSheetGap);
            const int y0 = kSheetGap + (i / columns) * (tile + kSheetLabel + kSheetGap);
            drawGlyph(image, set.grids[std::size_t(i)], x0, y0);
            painter.drawText(QRect(x0 - kSheetGap / 2, y0 + tile + 2, tile + kSheetGap, kSheetLabel - 2),
                Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                QString::fromStdString(CharacterLabel(set.codes[std::size_t(i)])));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        outcome.error = outPath + ": the PNG could not be made";
        return outcome;
    }
    writeOutput(outPath, std::string(png.constData(), std::size_t(png.size())), rules, outcome.error);
    return outcome;
}

} // namespace vexa::tool
