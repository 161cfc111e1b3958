/*
 * Reads one file back into glyphs and hands each to the caller's sink as it is decoded. decodeInto
 * tries its ways in a fixed order: a form known by the file's extension, an export known by its
 * name, a raw file or C array when the request gives a format, and otherwise the form that the
 * header's first line tells. Each glyph passes through Glyphs::put, which counts it, so the limit
 * holds whichever way is taken. Glyphs handed over before a failure are not taken back.
 */
#include "outputs/decode_files.h"

#include "files/file_errors.h"
#include "files/names.h"
#include "files/small_file.h"
#include "formats/c_source.h"
#include "formats/header_line.h"
#include "forms/output_form.h"
#include "grid/glyph_kind.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

namespace vexa {

namespace {

// In bytes, 64 x 1048576 = 67108864. readWhole's message spells the figure out, so the two change
// together.
constexpr std::size_t kMaxSource = 64u << 20;

bool endsWith(const std::string &text, const char *tail)
{
    // The size is compared first, since text.size() - n would wrap round for a text shorter than
    // the tail.
    const std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool readWhole(const std::string &path, std::string &bytes, std::string &error)
{
    // The callback judges the opened file by its stat: an empty string lets the read go on, any
    // other text is the refusal. Directories, pipes and devices are turned away here.
    if (!ReadSmallFile(path, kMaxSource, bytes, error, [&](const struct stat &st) {
            return S_ISREG(st.st_mode)
                ? std::string()
                : "Cannot open " + quotedPath(path) + ": it is not a regular file";
        }))
        return false;
    // The size is tested again on what was read; a file of exactly 64 MiB passes.
    if (bytes.size() > kMaxSource) {
        error = quotedPath(path) + " is larger than 64 MiB, too large for glyphs";
        return false;
    }
    return true;
}

/// Where the glyphs of a file go as they are read: the caller's sink, counted against the limit.
class Glyphs
{
public:
    // The sink is kept by reference, so it must outlive this object.
    explicit Glyphs(const GlyphSink &sink)
        : m_sink(sink)
    {
    }

    bool put(std::string fileName, const DotGrid &grid, std::string &error)
    {
        // Counted before it is handed on: glyph 131072 passes and glyph 131073 is refused without
        // reaching the sink.
        if (++m_count > kMaxDecodedGlyphs) {
            error = "it holds more than " + std::to_string(kMaxDecodedGlyphs)
                + " glyphs, the most one file may make";
            return false;
        }
        // A local the sink may move from, as the collecting DecodeFile does.
        DecodedGlyph glyph {std::move(fileName), grid};
        return m_sink(glyph, error);
    }
    std::size_t count() const { return m_count; }

private:
    const GlyphSink &m_sink;
    std::size_t m_count = 0;
};

bool decodeInto(const std::string &path, const DecodeRequest &request, Glyphs &glyphs,
    std::string &error, std::string *delays)
{
    // Emptied before anything can fail, so that a caller never sees delays left from an earlier
    // file.
    if (delays)
        delays->clear();
    std::string text;
    if (!readWhole(path, text, error))
        return false;
    // Returns false so that "|| failed(error)" can add the path to a message already in error.
    // Passing error itself works because the new text is built in full before it is assigned.
    const auto failed = [&](const std::string &why) {
        error = quotedPath(path) + ": " + why;
        return false;
    };
    DecodeOptions options = request.options;
    options.swapBytes = request.swapBytes;
    const NamedGlyphSink put = [&](const std::string &file, const DotGrid &grid, std::string &why) {
        return glyphs.put(file, grid, why);
    };
    // A form's own file that has no first line, by its name.
    for (const OutputForm *form : OutputForms())
        if (!request.format && form->extension && endsWith(path, form->extension))
            return form->readFile(path, text, request.size, options, put, error) || failed(error);
    // The editor's own C array tells its size and format by its extension.
    const std::optional<GlyphKind> exported = request.format ? std::nullopt : exportKindFor(path);
    // The second call has a format set, which keeps it out of both name checks and sends it to the
    // array branch below. The sink in between replaces the array's name with that of the dot file
    // the export came from.
    if (exported) {
        DecodeRequest asExported = request;
        asExported.format = FindPixelFormat("codes");
        asExported.size = exported->GridSize;
        const std::string dotFile = fileNameOf(dotPathOfExport(path, *exported));
        const GlyphSink renamed = [&](DecodedGlyph &glyph, std::string &why) {
            return glyphs.put(dotFile, glyph.grid, why);
        };
        // Counts for the inner call alone; each glyph is counted again in the caller's glyphs by
        // the renaming sink.
        Glyphs one(renamed);
        return decodeInto(path, asExported, one, error, nullptr);
    }

    if (request.format) {
        const int n = request.size;
        DotGrid grid(n);
        std::vector<std::uint64_t> values;
        const std::vector<int> *lines = nullptr;
        CArray chosen;
        // The name must be longer than the extension: a file called just ".bin" is read as C
        // source.
        const bool raw = path.size() > 4 && path.compare(path.size() - 4, 4, ".bin") == 0;
        if (raw) {
            values = LittleEndianValues(text, request.format->elementBits);
            if (request.format->palette) {
                std::string pal;
                const std::string palPath = path.substr(0, path.size() - 4) + ".pal";
                if (!readWhole(palPath, pal, error))
                    return false;
                // Three bytes make one 0xRRGGBB entry: 12 34 56 in hex gives 0x123456. One or two
                // bytes left over at the end are dropped.
                for (std::size_t i = 0; i + 2 < pal.size(); i += 3)
                    options.palette.push_back(
                        std::uint32_t(static_cast<unsigned char>(pal[i])) << 16
                        | std::uint32_t(static_cast<unsigned char>(pal[i + 1])) << 8
                        | std::uint32_t(static_cast<unsigned char>(pal[i + 2])));
            }
        } else {
            std::vector<CArray> arrays;
            if (!ReadCArrays(text, arrays, error))
                return failed(error);
            const CArray *a = request.array.empty() ? (arrays.empty() ? nullptr : &arrays.front())
                                                    : FindArray(arrays, request.array);
            if (!a)
                return failed(request.array.empty() ? "it holds no initialised array of integers"
                                                    : "it holds no array named " + request.array);
            // Copied because arrays ends with this block, while lines points into chosen and is
            // used by DecodeGlyph after it.
            chosen = *a;
            if (chosen.negativeLine)
                return failed("line " + std::to_string(chosen.negativeLine) + ": " + chosen.name
                    + " holds a negative value");
            values = chosen.values;
            lines = &chosen.lines;
            if (request.format->palette) {
                const CArray *palette = FindArray(arrays, chosen.name + "_palette");
                if (!palette)
                    return failed(
                        "an indexed array needs its palette, " + chosen.name + "_palette");
                for (std::uint64_t v : palette->values)
                    options.palette.push_back(std::uint32_t(v));
            }
        }
        if (!DecodeGlyph(*request.format, n, values, lines, options, grid, error))
            return failed((raw ? std::string("it ") : "its array " + chosen.name + " ") + error);
        // The glyph is named after the raw file's stem or the array, with the extension that goes
        // with its size.
        return glyphs.put((raw ? StemOf(path) : chosen.name) + DotExtensionFor(n), grid, error)
            || failed(error);
    }

    HeaderLine d;
    if (!HeaderLine::Parse(text, d))
        return failed("its first line is not that of a header Vexa wrote; give --format and "
                      "--size to read an array of another program's");
    std::vector<std::pair<std::string, std::uint64_t>> defines;
    if (!ReadCDefines(text, defines, error))
        return failed(error);
    // The form may be null, or one that has no read function; both are refused below.
    const OutputForm *form = FormOfLine(d);
    // An LVGL image of an earlier vexa-glyph, whose first line names no target: its descriptor
    // starts a line.
    if (form == &kGlyphHeaderForm && d.target.empty()
        && text.find("\nconst lv_image_dsc_t ") != std::string::npos)
        form = &kLvglImageForm;
    if (!form || !form->read)
        return failed("its first line names no form that decode reads");
    // A header that only declares its arrays has them in the C file beside it.
    const bool declaresOnly = text.find("\nextern const ") != std::string::npos;
    // The C file has the same path with its last letter changed, font.h to font.c. The first line
    // and the defines have already been taken from the header, so the C file adds nothing to those
    // two.
    if (declaresOnly && endsWith(path, ".h")) {
        std::string source;
        if (!readWhole(path.substr(0, path.size() - 2) + ".c", source, error))
            return failed("its arrays are defined in the C file beside it, which cannot be read ("
                + error + ")");
        // The line break makes the C file's first line start a line of its own, as searches for
        // "\n..." expect.
        text += "\n" + source;
    }
    const FormReading reading {text, path, d, defines, request.options, delays};
    return form->read(reading, put, error) || failed(error);
}

} // namespace

bool DecodeFile(const std::string &path, const DecodeRequest &request, const GlyphSink &sink,
    std::string &error, std::string *delays)
{
    // A fresh count for each file, so the limit is per call.
    Glyphs glyphs(sink);
    return decodeInto(path, request, glyphs, error, delays);
}

bool DecodeFile(const std::string &path, const DecodeRequest &request,
    std::vector<DecodedGlyph> &glyphs, std::string &error, std::string *delays)
{
    // Glyphs are added to what the vector already holds, and those read before a failure stay in
    // it.
    return DecodeFile(
        path, request,
        [&](DecodedGlyph &glyph, std::string &) {
            glyphs.push_back(std::move(glyph));
            return true;
        },
        error, delays);
}

} // namespace vexa
