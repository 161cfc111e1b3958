/*
 * Turns one dot file into its exports or a PNG, checks exports against it, and turns a picture
 * back into a dot file. Most work runs through withGlyph, which settles the grid size, loads the
 * dots and hands both to a callback; import goes the other way. Results are built in memory first
 * and reach the disk through writeOutput, so a failed conversion writes nothing. Failures travel
 * as text in the Outcome, where an empty error means success. The jobs of a run share the picture
 * budget, which bounds the memory their images hold at once.
 */
#include "glyph_tool.h"

#include "files/c_export.h"
#include "files/dot_file.h"
#include "files/file_errors.h"
#include "files/path_names.h"
#include "files/replace_file.h"
#include "files/save_names.h"
#include "formats/c_header.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa::tool {

namespace {

// 1 MiB. importOne passes this as the read limit and then compares the size read with it.
constexpr std::size_t kMaxPictureFile = 1u << 20;

// Moves a path into outDir by its file name alone: x/a.h with out gives out/a.h. Without an outDir
// the path stays as it is, beside its source.
std::string inDir(const std::string &path, const std::string &outDir)
{
    if (outDir.empty())
        return path;
    return (outDir.back() == '/' ? outDir : outDir + "/") + fileNameOf(path);
}

/// The whole of a regular file, or an error naming it; at most limit bytes are read, and no more
/// is set aside than the file holds.
bool readSmallFile(
    const std::string &path, std::size_t limit, std::string &bytes, std::string &error)
{
    // O_NONBLOCK makes the open of a pipe without a writer return at once instead of waiting, and
    // O_NOCTTY keeps a terminal from becoming the controlling one. The kind of file is then
    // checked on the open descriptor, so the file checked is the file read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = cannot("open", path, errno);
        return false;
    }
    FdCloser closer(fd);
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        error = cannot("open", path, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "Cannot open " + quotedPath(path) + ": it is not a regular file";
        return false;
    }
    // One byte more than needed, for two reasons: the read that finds the end has room without
    // growing the buffer, and a file over the limit shows itself by filling limit + 1 bytes. A
    // 300-byte file under a limit of 1000 gets 301 bytes: the first read returns 300, the next 0.
    bytes.resize(std::min(limit, std::size_t(st.st_size)) + 1);
    std::size_t got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &bytes[got], bytes.size() - got);
        // A signal interrupted the read before it got anything, so it is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = cannot("read", path, errno);
            return false;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
        if (got == bytes.size()) {
            // More than the limit is in hand, which is all a caller needs to know. The function
            // still returns true; callers notice the excess by size or by comparison.
            if (got > limit)
                break;
            // Since got is at most limit here, the new size is larger than got, and the next read
            // is not asked for 0 bytes, which would look like the end of the file.
            bytes.resize(std::min(limit + 1, 2 * got)); // it grew since fstat
        }
    }
    bytes.resize(got);
    return true;
}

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
    // Returns the amount really taken, which can be less than asked; that amount, not the request,
    // must go back through give(). With a budget of 100, a request for 150 becomes 100 and waits
    // until everything else has been returned.
    std::size_t take(std::size_t bytes)
    {
        bytes = std::min(bytes, m_total);
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested under the lock and again after each wake-up, so a spurious
        // wake-up or another job taking the memory first does no harm.
        m_freed.wait(lock, [&] { return m_left >= bytes; });
        m_left -= bytes;
        return bytes;
    }
    void give(std::size_t bytes)
    {
        {
            // The lock ends with this block, so the threads woken below do not run straight into
            // it.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_left += bytes;
        }
        // All are woken because the waiters need different amounts: a single one woken might still
        // not fit while another would.
        m_freed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    // m_left stays between 0 and m_total as long as each take() is matched by one give() of the
    // amount it returned.
    std::size_t m_left, m_total;
};

PictureBudget &pictureBudget()
{
    // Shared by all threads; C++ guarantees that the first use constructs it once even when
    // several arrive together.
    static PictureBudget budget(kPictureBudget);
    return budget;
}

/// Loads the dot file and runs work on its glyph; the outcome holds why, when it cannot be
/// loaded.
template <typename Work> Outcome withGlyph(const std::string &dotPath, int sizeOption, Work work)
{
    Outcome outcome;
    // The kind comes first because the grid has to be made in its size before the file is loaded
    // into it.
    const auto build = buildFor(dotPath, sizeOption);
    if (!build) {
        outcome.error
            = dotPath + ": the grid size is not in the name (.L32 or .L16); give --size 16 or 32";
        return outcome;
    }
    DotGrid grid(build->GridSize);
    // The work runs only on a loaded glyph and reports its own failures in the same outcome.
    if (LoadDotFile(dotPath, grid, outcome.error))
        work(*build, grid, outcome);
    return outcome;
}

} // namespace

// An explicit size wins over the name, so a.L16 with 32 is taken as a 32-dot grid. Any other
// value, such as the 0 of an option not given, leaves the choice to the extension, and nullopt
// means that neither settled it.
std::optional<BuildConfig> buildFor(const std::string &dotPath, int sizeOption)
{
    if (sizeOption == 32)
        return kVexa32;
    if (sizeOption == 16)
        return kVexa16;
    if (HasDotExtension(dotPath, kVexa32))
        return kVexa32;
    if (HasDotExtension(dotPath, kVexa16))
        return kVexa16;
    return std::nullopt;
}

std::string exportPathFor(
    const std::string &dotPath, const BuildConfig &build, const std::string &outDir)
{
    // The very name the editor's Save gives the export of this dot file.
    return inDir(DeriveSaveNames(dotPath, build).exportPath, outDir);
}

std::string pngPathFor(
    const std::string &dotPath, const BuildConfig &build, const std::string &outDir)
{
    std::string png = dotPath;
    if (HasDotExtension(png, build))
        png.resize(png.size() - std::strlen(build.DotExtension));
    return inDir(png + ".png", outDir);
}

bool writeOutput(
    const std::string &path, const std::string &data, const WriteRules &rules, std::string &error)
{
    SaveOptions options;
    options.followLinks = rules.followLinks;
    options.folders = rules.folders;
    if (ReplaceFile(path, data, error, options))
        return true;
    if (!rules.followLinks) {
        // The hint is added when the message ends in exactly these words, so they have to match
        // what ReplaceFile writes. Should they differ, the write still fails with its plain
        // message and only the hint is lost.
        static const std::string link = ": it is a symbolic link";
        if (error.size() >= link.size()
            && error.compare(error.size() - link.size(), link.size(), link) == 0)
            error += " (--follow-links writes through it)";
    }
    return false;
}

// Returns an empty string for a usable name, otherwise the first problem found, worded so that the
// caller can put a file name before it and advice after it.
std::string identifierProblem(const std::string &name)
{
    if (name.empty())
        return "the array name is empty";
    if (name[0] >= '0' && name[0] <= '9')
        return "the array name \"" + name + "\" starts with a digit";
    for (char ch : name) {
        // Plain ASCII ranges are compared instead of using isalnum, so the locale has no say and
        // each byte of a UTF-8 letter is refused.
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')
            || (ch >= '0' && ch <= '9') || ch == '_';
        if (!ok)
            return "the array name \"" + name
                + "\" holds a character other than letters, digits and _";
    }
    if (IsCKeyword(name))
        return "the array name \"" + name + "\" is a C or C++ keyword";
    return {};
}

namespace {

/// The dot file's name without its extension, where a header export and its raw files go.
std::string headerBaseFor(
    const std::string &dotPath, const BuildConfig &build, const std::string &outDir)
{
    std::string base = dotPath;
    if (HasDotExtension(base, build)) {
        base.resize(base.size() - std::strlen(build.DotExtension));
    } else {
        // The dot is looked for in the file name alone, so one in a folder's name is not mistaken
        // for an extension: v1.2/a stays whole and x/a.dat becomes x/a. A dot in first place is
        // kept too, or .dat would leave no name at all.
        const std::string name = fileNameOf(base);
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0)
            base.resize(base.size() - (name.size() - dot));
    }
    return inDir(base, outDir);
}

/// The files of a header export with their contents; false with error set when the glyph does
/// not go into the format.
bool makeHeaderExport(const std::string &dotPath, const BuildConfig &build, const DotGrid &grid,
    const std::string &outDir, const FormatChoice &choice,
    std::vector<std::pair<std::string, std::string>> &files, std::string &error)
{
    GlyphData data;
    // The encoder's own reason is left in error and then wrapped with the file and the format.
    if (!choice.format->encode(grid, choice.encode, data, error)) {
        error = dotPath + ": cannot be written as " + choice.format->name + ": " + error;
        return false;
    }
    HeaderInfo info;
    info.sourceName = fileNameOf(dotPath);
    // The name is turned into an identifier here, so a header export needs no name check, unlike
    // the codes export in exportOne.
    info.name = CIdentifier(ArrayName(DeriveSaveNames(dotPath, build).exportPath));
    info.gridSize = build.GridSize;
    info.format = choice.format;
    // Swapping bytes has a meaning for 16-bit elements alone; for other widths the header must not
    // claim it.
    info.swapBytes = choice.encode.swapBytes && data.elementBits == 16;
    info.attribute = choice.attribute;
    const std::string base = headerBaseFor(dotPath, build, outDir);
    std::string header;
    WriteGlyphHeader(header, info, data);
    // The path and contents are collected, not written, because checkOne needs the same list for
    // comparison.
    files.emplace_back(base + ".h", std::move(header));
    if (choice.raw) {
        files.emplace_back(base + ".bin", RawBytes(data));
        // The palette file depends on the encoded data, while exportOutputsFor has to foretell it
        // from the format's name. The two must agree.
        if (!data.palette.empty())
            files.emplace_back(base + ".pal", PaletteBytes(data));
    }
    return true;
}

/// Colours of the glyph that the codes export writes as 0, as a check reports them.
std::string lostColours(const std::string &dotPath, const DotGrid &grid)
{
    int count = 0;
    std::string first;
    for (int r = 0; r < grid.GridSize; ++r)
        for (int c = 0; c < grid.GridSize; ++c) {
            const TColor v = grid.Dots[c][r];
            // Black is rightly written as 0. Any other colour whose code is also 0 would come back
            // as black, and those are the ones counted.
            if (v == clBlack || std::strcmp(ColorCode(v), "0") != 0)
                continue;
            // Each lost dot is counted but only the first three are described: with five, the
            // message says 5, lists three places and ends the list with dots.
            if (++count <= 3) {
                // Room for the hash sign, six hex digits and the closing null.
                char colour[8];
                std::snprintf(colour, sizeof colour, "#%06X", unsigned(rgbValue(v)));
                first += std::string(count > 1 ? ", " : "") + "row " + std::to_string(r)
                    + " column " + std::to_string(c) + " " + colour;
            }
        }
    if (count == 0)
        return {};
    return dotPath + ": " + std::to_string(count)
        + (count == 1 ? " dot has a colour" : " dots have colours")
        + " that the C array writes as 0, like black (" + first + (count > 3 ? ", ..." : "")
        + "); draw with the sixteen custom colours of the colour dialog";
}

/// The file as it is, "" with missing set when there is none, or false with error set.
bool readExisting(const std::string &path, std::size_t expected, std::string &bytes, bool &missing,
    std::string &error)
{
    // errno is looked at only when access has failed. Other failures, such as a folder that may
    // not be searched, are not "missing" and go on to readSmallFile, which reports them.
    missing = ::access(path.c_str(), F_OK) != 0 && errno == ENOENT;
    // The expected size serves as the limit: for an export of 500 bytes at most 501 are read,
    // enough to show that a longer file differs.
    return missing || readSmallFile(path, expected, bytes, error);
}

} // namespace

// Tells the paths an export will write without opening the dot file, so it has to follow the
// naming of exportOne and makeHeaderExport. The list is empty when the grid size is unknown.
std::vector<std::string> exportOutputsFor(const std::string &dotPath, int sizeOption,
    const std::string &outDir, const FormatChoice &choice)
{
    const auto build = buildFor(dotPath, sizeOption);
    if (!build)
        return {};
    if (choice.codes())
        return {exportPathFor(dotPath, *build, outDir)};
    const std::string base = headerBaseFor(dotPath, *build, outDir);
    std::vector<std::string> outputs {base + ".h"};
    if (choice.raw) {
        outputs.push_back(base + ".bin");
        // No glyph has been encoded at this point, so the format's name stands in for the question
        // whether there is a palette.
        if (std::string(choice.format->name) == "indexed")
            outputs.push_back(base + ".pal");
    }
    return outputs;
}

std::string arrayNameFor(const std::string &dotPath, int sizeOption, const FormatChoice &choice)
{
    const auto build = buildFor(dotPath, sizeOption);
    if (!build)
        return {};
    const std::string name = ArrayName(DeriveSaveNames(dotPath, *build).exportPath);
    // The codes export writes the name as it is, while a header export makes it an identifier
    // first; this returns the name each would use.
    return choice.codes() ? name : CIdentifier(name);
}

Outcome exportOne(const std::string &dotPath, int sizeOption, const std::string &outDir,
    const FormatChoice &choice, const WriteRules &rules)
{
    return withGlyph(
        dotPath, sizeOption, [&](const BuildConfig &build, const DotGrid &grid, Outcome &outcome) {
            if (!choice.codes()) {
                std::vector<std::pair<std::string, std::string>> files;
                // Every file of the export is made before the first is written, so a glyph that
                // does not go into the format leaves the old files alone.
                if (!makeHeaderExport(dotPath, build, grid, outDir, choice, files, outcome.error))
                    return;
                // Written in order, the header first, stopping at the first failure; files already
                // written stay in place.
                for (const auto &[path, bytes] : files)
                    if (!writeOutput(path, bytes, rules, outcome.error))
                        return;
                return;
            }
            const std::string exportPath = exportPathFor(dotPath, build, outDir);
            // The name goes into the C text byte for byte; from a file of unknown origin only a
            // plain identifier is let through.
            const std::string problem = identifierProblem(ArrayName(exportPath));
            if (!problem.empty() && !rules.anyName) {
                outcome.error = dotPath + ": " + problem
                    + ", not a C identifier; rename the dot file (letters, digits and _, not "
                      "starting with a digit, not a keyword), or give --any-name to write it as "
                      "it is";
                return;
            }
            std::string text;
            WriteCArrayExport(text, grid, exportPath);
            // The return value is not needed, because a failure has already put its message in the
            // outcome.
            writeOutput(exportPath, text, rules, outcome.error);
        });
}

Outcome checkOne(
    const std::string &dotPath, int sizeOption, const FormatChoice &choice, bool strict)
{
    return withGlyph(
        dotPath, sizeOption, [&](const BuildConfig &build, const DotGrid &grid, Outcome &outcome) {
            // Builds the export again just as exportOne would and compares it byte for byte with
            // the files on disk. Nothing is written.
            std::vector<std::pair<std::string, std::string>> files;
            if (choice.codes()) {
                // No output folder is passed, so the export is looked for beside its dot file.
                const std::string exportPath = exportPathFor(dotPath, build, "");
                std::string text;
                WriteCArrayExport(text, grid, exportPath);
                files.emplace_back(exportPath, std::move(text));
            } else if (!makeHeaderExport(dotPath, build, grid, "", choice, files, outcome.error)) {
                return;
            }
            for (const auto &[path, expected] : files) {
                // Fresh for each file, since a missing one leaves it empty.
                std::string actual;
                bool missing = false;
                if (!readExisting(path, expected.size(), actual, missing, outcome.error))
                    return;
                if (missing) {
                    outcome.error = dotPath + ": its export " + quotedPath(path) + " is missing";
                    return;
                }
                if (actual != expected) {
                    outcome.error = dotPath + ": its export " + quotedPath(path)
                        + " is out of date (run vexa-glyph export"
                        + (choice.codes() ? "" : " with the same options") + ")";
                    return;
                }
            }
            // The checks below concern the C array alone: a header export makes its name an
            // identifier, and lostColours looks at the codes of the array.
            if (!choice.codes())
                return;
            const std::string problem = identifierProblem(ArrayName(files.front().first));
            // Checked after the comparison, so an export written with --any-name can be up to date
            // and still be reported for its name.
            if (!problem.empty()) {
                outcome.error = files.front().first + ": " + problem
                    + ", not a C identifier (rename the dot file)";
                return;
            }
            (strict ? outcome.error : outcome.warning) = lostColours(dotPath, grid);
        });
}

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
            // The lattice has one line more than it has cells: 16 dots give 11 * 16 + 1 = 177
            // pixels and 32 give 353. At scale 4, 32 dots give 128.
            const int side = lattice ? 11 * n + 1 : n * scale;
            // The picture, its PNG and Qt's working copy while it encodes.
            const std::size_t held = pictureBudget().take(3 * 4 * std::size_t(side) * side);
            // Returns the memory on every way out of the callback. It is declared before the image
            // and the buffers, so they are destroyed first and the budget is not given back while
            // they still hold their memory. At 353 pixels a side the share is 3 * 4 * 353 * 353 =
            // 1495308 bytes.
            struct Release {
                std::size_t bytes;
                ~Release() { pictureBudget().give(bytes); }
            } release {held};
            // This format stores each pixel as one 32-bit QRgb, which the cast of the scan lines
            // below relies on.
            QImage image(side, side, QImage::Format_RGB32);
            // Whatever the cells leave uncovered stays silver and forms the lattice; at other
            // scales the dots cover every pixel.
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
            // Encoded into memory rather than to a path, so that the file itself is written under
            // the same rules as the other outputs.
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
    // No size option is passed, so the extension of the target must tell the grid size.
    const auto build = buildFor(dotPath, 0);
    if (!build) {
        outcome.error = dotPath + ": the dot file's name must end in .L32 or .L16";
        return outcome;
    }
    // A picture of 32 x 32 pixels is a few KiB in any format; a file of more is not one.
    std::string bytes;
    if (!readSmallFile(imagePath, kMaxPictureFile, bytes, outcome.error))
        return outcome;
    // The read stops one byte past the limit, so this comparison can tell a file that is too large
    // from one of exactly 1 MiB.
    if (bytes.size() > kMaxPictureFile) {
        outcome.error = quotedPath(imagePath) + " is larger than "
            + std::to_string(kMaxPictureFile >> 20) + " MiB, too large for a glyph's picture";
        return outcome;
    }
    // fromRawData makes no copy: bytes must stay unchanged and outlive data, the buffer and the
    // reader, which its earlier declaration ensures.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // This helper and wrongSize fill in the error and return the outcome, so each failure below is
    // a single return.
    auto unreadable = [&] {
        outcome.error = quotedPath(imagePath) + " is not a picture this program can read ("
            + reader.errorString().toStdString() + ")";
        return outcome;
    };
    // The size from the picture's header, so that nothing of another size is ever decoded.
    const QSize size = reader.size();
    // Some formats do not give a size before decoding. An invalid size is therefore no error by
    // itself as long as the reader recognises the picture; the size is then checked after
    // decoding.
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
    // Catches the pictures whose header gave no size, and any whose decoded size differs from the
    // one announced. After this the loops below stay inside the image.
    if (image.width() != n || image.height() != n)
        return wrongSize(image.width(), image.height());
    DotGrid grid(n);
    // Dots is indexed by column and then row, matching the x and y order of pixel().
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const QRgb pixel = image.pixel(c, r); // alpha plays no part
            grid.Dots[c][r] = rgbColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
        }
    std::string dots;
    // The whole text is made first and then written in one call, so the dot file is replaced only
    // after the picture has been read completely.
    WriteDotFile(dots, grid);
    writeOutput(dotPath, dots, rules, outcome.error);
    return outcome;
}

} // namespace vexa::tool
