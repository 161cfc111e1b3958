// png and import of a PNG through libpng, with no toolkit loaded.
#include "pictures.h"

#include "files/dot_file.h"
#include "files/file_errors.h"
#include "files/names.h"
#include "formats/decode.h"
#include "grid/grid_view.h"

#include <algorithm>
#include <condition_variable>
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

std::string sizeText(int width, int height)
{
    return std::to_string(width) + "\u00D7" + std::to_string(height);
}

/// The dots of an N x N glyph whose dots are scale x scale pixels from (x0, y0); alpha plays no
/// part, and each dot takes the pixel at its middle.
DotGrid dotsAt(const Picture &picture, int n, int x0, int y0, int scale)
{
    DotGrid grid(n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const std::uint32_t pixel
                = picture.at(x0 + c * scale + scale / 2, y0 + r * scale + scale / 2);
            grid.Dots[c][r]
                = rgbColor(int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF));
        }
    return grid;
}

} // namespace

KeyedPng::KeyedPng(PngWriter::Sink sink, const std::optional<std::uint32_t> &key)
    : m_writer(std::move(sink))
    , m_key(key)
    , m_channels(key ? 4 : 3)
{
}

KeyedPng::KeyedPng(std::string &out, const std::optional<std::uint32_t> &key)
    : m_writer(out)
    , m_key(key)
    , m_channels(key ? 4 : 3)
{
}

bool KeyedPng::Begin(std::uint64_t width, std::uint64_t height)
{
    m_row.resize(std::size_t(width) * m_channels);
    return m_writer.Begin(std::uint32_t(width), std::uint32_t(height), m_key.has_value());
}

Outcome pngOne(const std::string &dotPath, int sizeOption, const std::string &outDir, int scale,
    const std::optional<std::uint32_t> &key, const FormatChoice *as, const WriteRules &rules)
{
    return withGlyph(
        dotPath, sizeOption, [&](const GlyphKind &kind, const DotGrid &dots, Outcome &outcome) {
            const int n = kind.GridSize;
            DotGrid grid = dots;
            std::string error;
            if (as && !ShowAs(*as, grid, error)) {
                outcome.error = dotPath + ": cannot be shown as "
                    + (as->target ? as->target->name : as->format->name) + ": " + error;
                return;
            }
            // Scale 1 is the editor's own look: its cells on its silver lattice, framed by it. Any
            // other scale gives K-pixel square dots side by side.
            const bool lattice = scale == 1;
            const int pitch = lattice ? CellPitch : scale;
            const int side = lattice ? CellPitch * n + CellGap : n * scale;
            const std::size_t channels = key ? 4 : 3;
            // A row of pixels and the PNG, which the flat colours keep far smaller than the
            // pixels it holds.
            const std::size_t held = pictureBudget().take(2 * channels * std::size_t(side) * side);
            struct Release {
                std::size_t bytes;
                ~Release() { pictureBudget().give(bytes); }
            } release {held};
            std::string png;
            KeyedPng writer(png, key);
            bool ok = writer.Begin(std::uint64_t(side), std::uint64_t(side));
            const std::uint32_t silver = 0xC0C0C0;
            for (int y = 0; ok && y < side; ++y) {
                // Which row of dots this pixel row crosses, if any (the lattice's lines cross
                // none).
                const int inRow = lattice ? y - CellGap : y;
                const int r = inRow >= 0 ? inRow / pitch : -1;
                const bool onDots = r >= 0 && r < n && (!lattice || inRow % pitch < CellSize);
                for (int x = 0; x < side; ++x) {
                    const int inColumn = lattice ? x - CellGap : x;
                    const int c = inColumn >= 0 ? inColumn / pitch : -1;
                    const bool dot
                        = onDots && c >= 0 && c < n && (!lattice || inColumn % pitch < CellSize);
                    writer.Put(std::size_t(x), dot ? rgbValue(grid.Dots[c][r]) : silver);
                }
                ok = writer.EndRow();
            }
            if (!ok || !writer.End()) {
                outcome.error = dotPath + ": the PNG could not be made (" + writer.Error() + ")";
                return;
            }
            writeOutput(pngPathFor(dotPath, kind, outDir), png, rules, outcome.error);
        });
}

bool loadPicture(
    const std::string &path, std::size_t maxFile, int maxSide, Picture &picture, std::string &error)
{
    std::string bytes;
    if (!readRegularFile(path, maxFile, bytes, error))
        return false;
    if (bytes.size() > maxFile) {
        error = quotedPath(path) + " is larger than " + std::to_string(maxFile >> 20)
            + " MiB, too large for glyphs' pictures";
        return false;
    }
    if (!IsPng(bytes)) {
        return readOtherPicture(bytes, path, maxSide, picture, error);
    }
    if (!wholePng(bytes)) {
        error = quotedPath(path) + " is cut short: it holds less than its PNG header promises";
        return false;
    }
    std::string why;
    if (ReadPng(bytes, maxSide, kSheetMaxPixels, picture, why))
        return true;
    error = why.empty()
        ? quotedPath(path) + " is " + sizeText(picture.width, picture.height) + " pixels"
        : quotedPath(path) + " is not a picture this program can read (" + why + ")";
    return false;
}

Outcome importOne(const std::string &imagePath, const std::string &dotPath,
    const std::optional<Dither> &toCodes, const WriteRules &rules)
{
    Outcome outcome;
    const auto kind = kindFor(dotPath, 0);
    if (!kind) {
        outcome.error = dotPath + ": the dot file's name must end in .L32 or .L16";
        return outcome;
    }
    const int n = kind->GridSize;
    const std::string needs = quotedPath(dotPath) + " needs " + sizeText(n, n);
    // A picture of 32 x 32 pixels is a few KiB in any format; a file of more is not one.
    Picture picture;
    std::string error;
    if (!loadPicture(imagePath, kMaxPictureFile, n, picture, error)) {
        outcome.error = error.find(" pixels") == error.size() - 7 ? error + "; " + needs : error;
        return outcome;
    }
    if (picture.width != n || picture.height != n) {
        outcome.error = quotedPath(imagePath) + " is " + sizeText(picture.width, picture.height)
            + " pixels; " + needs;
        return outcome;
    }
    DotGrid grid = dotsAt(picture, n, 0, 0, 1);
    if (toCodes)
        QuantizeToCodes(grid, *toCodes);
    saveGlyph(dotPath, *kind, grid, rules, outcome);
    return outcome;
}

/// The cells of a sheet as its rows of pixels come: each dot takes the pixel at its middle, and
/// each whole row of cells becomes glyphs, a band of them held at a time.
struct SheetCells {
    const std::string &imagePath;
    const SheetGeometry &layout;
    const std::vector<std::uint32_t> &names;
    const std::string stem;
    std::vector<SheetGlyph> &glyphs;
    std::string &error;
    const int n = layout.size, tile = n * layout.scale, pitch = tile + layout.gap;
    int across = 0, down = 0, digits = 2;
    std::size_t cells = 0;
    std::vector<DotGrid> band {}; ///< the row of cells being read, a row of dots at a time

    /// Whether cells of the layout fill the picture, and are few enough.
    bool begin(int width, int height, bool tooLarge)
    {
        if (tooLarge) {
            error = quotedPath(imagePath) + " is " + sizeText(width, height)
                + " pixels, more than a sheet may be (" + std::to_string(kSheetMaxSide)
                + " a side, " + std::to_string(kSheetMaxPixels) + " in all)";
            return false;
        }
        across = (width - 2 * layout.margin + layout.gap) / pitch;
        down = (height - 2 * layout.margin + layout.gap) / pitch;
        const auto fits = [&](int count, int side) {
            return count > 0 && 2 * layout.margin + count * tile + (count - 1) * layout.gap == side;
        };
        if (!fits(across, width) || !fits(down, height)) {
            error = quotedPath(imagePath) + " is " + sizeText(width, height)
                + " pixels, which cells of " + sizeText(tile, tile) + " pixels ("
                + std::to_string(n) + " dots at scale " + std::to_string(layout.scale) + ") "
                + std::to_string(layout.gap) + " apart and a margin of "
                + std::to_string(layout.margin) + " do not fill";
            return false;
        }
        cells = std::size_t(across) * std::size_t(down);
        if (cells > kMostSplitCells) {
            error = quotedPath(imagePath) + " holds " + std::to_string(cells) + " cells ("
                + std::to_string(across) + " across, " + std::to_string(down)
                + " down); import --split reads at most " + std::to_string(kMostSplitCells)
                + ", so check --size, --scale, --gap and --margin, or split the sheet";
            return false;
        }
        // The names go to the cells one for one, in reading order, the cells of one colour
        // among them; the empty cells past the last name may go without.
        if (names.size() > cells) {
            error = quotedPath(imagePath) + " holds " + std::to_string(cells) + " cells ("
                + std::to_string(across) + " across, " + std::to_string(down)
                + " down), and --names gives " + std::to_string(names.size())
                + " characters; give one a cell";
            return false;
        }
        digits = cells > 100 ? int(std::to_string(cells - 1).size()) : 2;
        band.clear();
        band.reserve(std::size_t(across));
        for (int col = 0; col < across; ++col)
            band.emplace_back(n);
        return true;
    }

    bool row(int y, const std::uint32_t *pixels)
    {
        // Each dot takes the pixel at its middle; rows that cross no dot's middle are passed.
        const int inGrid = y - layout.margin;
        if (inGrid < 0)
            return true;
        const int cellRow = inGrid / pitch, in = inGrid % pitch;
        if (cellRow >= down || in >= tile || in % layout.scale != layout.scale / 2)
            return true;
        const int r = in / layout.scale;
        for (int col = 0; col < across; ++col)
            for (int c = 0; c < n; ++c) {
                const std::uint32_t pixel
                    = pixels[layout.margin + col * pitch + c * layout.scale + layout.scale / 2];
                band[std::size_t(col)].Dots[c][r]
                    = rgbColor(int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF));
            }
        if (r < n - 1)
            return true;
        return takeBand(cellRow);
    }

    /// The row of cells is whole: each one all of one colour is left out unless asked for.
    bool takeBand(int cellRow)
    {
        for (int col = 0; col < across; ++col) {
            const DotGrid &grid = band[std::size_t(col)];
            const std::size_t i = std::size_t(cellRow) * std::size_t(across) + std::size_t(col);
            bool oneColor = true;
            for (int c = 0; c < n && oneColor; ++c)
                for (int rr = 0; rr < n && oneColor; ++rr)
                    oneColor = grid.Dots[c][rr] == grid.Dots[0][0];
            if (oneColor && !layout.keepEmpty)
                continue;
            if (!names.empty() && i >= names.size()) {
                error = quotedPath(imagePath) + " holds " + std::to_string(cells)
                    + " cells, and --names gives " + std::to_string(names.size())
                    + " characters, but cell " + std::to_string(i + 1) + " (row "
                    + std::to_string(cellRow + 1) + ", column " + std::to_string(col + 1)
                    + ") holds a glyph; give a character for every cell up to the last that does";
                return false;
            }
            SheetGlyph cell;
            cell.name
                = names.empty() ? NumberedName(stem, i, digits) : FileNameOfCharacter(names[i]);
            WriteDotFile(cell.dots, grid);
            glyphs.push_back(std::move(cell));
        }
        return true;
    }
};

bool splitSheet(const std::string &imagePath, const SheetGeometry &layout,
    std::vector<SheetGlyph> &glyphs, std::string &error)
{
    const std::size_t maxFile = std::size_t(256) << 20;
    std::string bytes;
    if (!readRegularFile(imagePath, maxFile, bytes, error))
        return false;
    if (bytes.size() > maxFile) {
        error = quotedPath(imagePath) + " is larger than 256 MiB, too large for glyphs' pictures";
        return false;
    }
    std::vector<std::uint32_t> names;
    if (!layout.names.empty() && !DecodeUtf8(layout.names, names)) {
        error = "--names is not UTF-8 text";
        return false;
    }
    const std::string stem = [&] {
        std::string name = fileNameOf(imagePath);
        const std::size_t dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(0, dot);
    }();
    SheetCells sheet {imagePath, layout, names, stem, glyphs, error};
    PngRowReader reader;
    reader.begin = [&](int width, int height, bool tooLarge) {
        return sheet.begin(width, height, tooLarge);
    };
    reader.row = [&](int y, const std::uint32_t *pixels) { return sheet.row(y, pixels); };

    if (IsPng(bytes)) {
        if (!wholePng(bytes)) {
            error = quotedPath(imagePath)
                + " is cut short: it holds less than its PNG header promises";
            return false;
        }
        std::string why;
        if (ReadPngRows(bytes, int(kSheetMaxSide), kSheetMaxPixels, reader, why))
            return true;
        if (error.empty())
            error = quotedPath(imagePath) + " is not a picture this program can read (" + why + ")";
        return false;
    }
    // Any other format, read whole by Qt in the helper that links it.
    Picture image;
    if (!readOtherPicture(bytes, imagePath, int(kSheetMaxSide), image, error))
        return false;
    if (!reader.begin(image.width, image.height, false))
        return false;
    for (int y = 0; y < image.height; ++y)
        reader.row(y, image.pixels.data() + std::size_t(y) * std::size_t(image.width));
    return true;
}

} // namespace vexa
