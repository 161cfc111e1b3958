// vexa-glyph decode: headers, raw files and C arrays back into dot files.
#include "command.h"
#include "program.h"

#include "files/file_errors.h"
#include "outputs/decode_files.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa::tool {

namespace {

const char kSummary[] = "turn headers, raw files and C arrays back into dot files";

const char kHelp[]
    = R"(usage: vexa-glyph decode [-o DIR] [--png] [--format FORMAT --size 16|32 [--swap-bytes]
                         [--array NAME]] [--color #RRGGBB] [--background #RRGGBB]
                         [--follow-links] [--force] FILE...

Turns headers that vexa-glyph wrote (a glyph, a font, a GFX font, an LVGL font's .c file, a
TFT_eSPI smooth font's .vlw file or its .h, an icon set or frames, in any format and target) back
into dot files, reading the format and size from the file itself: a glyph's
header gives BASE.L32, a font's one file for each character (named by the set's name rule), an
icon set's its names, frames NAME-00, NAME-01, ... and NAME.delays (their delays, as frames
--delays takes them). The editor's C arrays (a.C32, a.C16) give a.L32 and a.L16, and an X bitmap
of 16x16 or 32x32 (BASE.xbm, any program's) gives BASE.L16 or BASE.L32. With --format
and --size, reads a raw .bin file (indexed: its palette from the .pal beside it) or the named
(or first) initialised array of integers of any C source. The codes, rgb888, grb888 and indexed
formats give back the exact colours, and argb8888 the exact dots; the others give each channel
widened by repeating its top bits (a 5-bit r becomes (r << 3) | (r >> 2)), grey levels as greys,
and alpha levels as --color over --background at that alpha. A wrong number of values, or a value out of the
format's range, is an error that says which and where.

  -o, --output DIR     write into DIR instead of beside each file
  --png                also draw each glyph as a PNG, as "vexa-glyph png" does
  --format FORMAT      the format of a raw file or another program's array
  --size 16|32         its grid size; alone, the cell that a .vlw file's glyphs go into (by
                       default the smallest that its font size fits)
  --force              replace dot files that hold other dots (drawn since), and write again
                       those that hold the same
  --swap-bytes         16-bit values with their two bytes swapped
  --array NAME         the array to read; the first initialised one by default
  --color COLOUR       1-bit formats: the colour of a set dot; alpha formats and fonts: the
                       colour at full alpha (default #FFFFFF)
  --background COLOUR  1-bit formats: the colour of a clear dot; alpha: of alpha 0 (default
                       #000000)
  --follow-links       write through a symbolic link at an output's name
)";

// The options --png, --array and --color are stored here directly as they are parsed; format,
// size, byte order and background arrive in the Invocation, and validate copies them over.
struct {
    bool png = false;
    DecodeRequest request;
} decode;

OptionList options(Invocation &line)
{
    return Joined({OutputOptions(line),
        Only(FormatOptions(line), {"--format", "--swap-bytes", "--background"}), SizeOption(line),
        ForceOption(line),
        {Flag("--png", decode.png), Text("--array", decode.request.array),
            Color("--color", decode.request.options.foreground)}});
}

bool isVlw(const std::string &path)
{
    // The name must be longer than the ending, so a bare ".vlw" does not count while "a.vlw" does.
    // The match is case-sensitive: "A.VLW" is not taken for one.
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".vlw") == 0;
}

int validate(Invocation &line)
{
    DecodeRequest &request = decode.request;
    // A size of 0 stands for one not given.
    if (line.format.format && line.size == 0)
        return usageError("decode: --format goes with --size 16 or 32, which a raw file or "
                          "another program's array does not tell");
    // Without --format, --size is accepted only when every file is a .vlw: "a.vlw b.vlw" passes,
    // "a.vlw b.h" is refused. With no files at all, all_of is true.
    const bool allVlw = std::all_of(line.files.begin(), line.files.end(), isVlw);
    if (!line.format.format
        && ((line.size && !allVlw) || line.format.encode.swapBytes || !request.array.empty()))
        return usageError("decode: --size, --swap-bytes and --array go with --format");
    // DecodeFile is given only the request, not the Invocation, so an option left out of these
    // copies would be accepted and then have no effect. They rely on validate being called before
    // run.
    request.format = line.format.format;
    request.size = line.size;
    request.swapBytes = line.format.encode.swapBytes;
    request.options.background = line.format.encode.background;
    return 0;
}

Helper helper(const Invocation &)
{
    // Drawing needs libpng, which vexa-glyph itself does not link, so with --png the whole
    // command, decoding included, runs in vexa-glyph-png.
    return decode.png ? Helper::Png : Helper::None;
}

/// Why decode may not write the dots to path: a dot file there that holds other dots (the user's
/// own drawing, since), which only --force replaces. Empty when it may.
std::string keepsOtherDots(const std::string &path, const std::string &dots)
{
    // O_NOFOLLOW makes a symbolic link fail to open instead of comparing the file it points to.
    // O_NONBLOCK keeps a FIFO at this name from blocking the open until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {}; // nothing there, or what the checks of every output say
    struct stat st = {};
    // One byte more than the dots, so that a longer file shows: for 3072 bytes of dots the buffer
    // has 3073, and a file of 5000 reads as 3073, which is not equal even if it begins with the
    // same dots.
    std::string held(dots.size() + 1, '\0');
    // Stays -1 for anything but a regular file, which then gets no refusal from this function.
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        got = ::pread(fd, held.data(), held.size(), 0);
    ::close(fd);
    // An empty file reads as 0 bytes, so it counts as holding other dots and is kept as well.
    if (got < 0 || (std::size_t(got) == dots.size() && held.compare(0, dots.size(), dots) == 0))
        return {};
    return quotedPath(path)
        + " holds other dots than decode would write there; give --force to "
          "replace it";
}

/// The names of a run's glyphs, one after the other in one string: a font of a hundred
/// thousand glyphs takes a megabyte here, not the ten that as many strings would.
class NameList
{
public:
    void push(const std::string &name)
    {
        // The start is noted before the name is added, while the size of m_bytes is still the
        // offset where the name will begin. Offsets have 32 bits, so the joined names must stay
        // under 4 GiB.
        m_starts.push_back(std::uint32_t(m_bytes.size()));
        m_bytes += name;
    }
    std::size_t size() const { return m_starts.size(); }
    std::string operator[](std::size_t i) const
    {
        // A name ends where the next begins, the last one at the end of the bytes. After "A.L32"
        // and "B.L32" the starts are 0 and 5, so name 0 is bytes 0 to 4 and name 1 is bytes 5 to
        // 9. The index must be below size(); it is not checked.
        const std::size_t end = i + 1 < m_starts.size() ? m_starts[i + 1] : m_bytes.size();
        return m_bytes.substr(m_starts[i], end - m_starts[i]);
    }
    // Only shrinks the list: a count at or above the present size changes nothing.
    void resize(std::size_t count)
    {
        if (count >= m_starts.size())
            return;
        // The bytes are cut first, because the offset to cut them at is lost once m_starts is
        // shortened.
        m_bytes.resize(m_starts[count]);
        m_starts.resize(count);
    }

private:
    std::string m_bytes;
    std::vector<std::uint32_t> m_starts;
};

int run(Invocation &line)
{
    // Each file is read twice. The first reading names every output and checks it, holding no
    // glyph, so that nothing is written when any is refused; the second writes each glyph as it
    // is read.
    struct Input {
        // Folder keeps its closing slash, so a name can be appended to it as it is.
        std::string file, folder, delays;
        std::size_t first, count; // its glyphs' names: names[first] on
    };
    std::vector<Input> inputs;
    NameList names;
    std::vector<std::string> refusals;
    int status = 0;
    // The checks and the writes both get their paths from here, so what was checked is what is
    // written.
    const auto pathOf = [&](const Input &input, const std::string &name) {
        return inDir(input.folder + name, line.output);
    };
    for (const std::string &file : line.files) {
        // "fonts/a.h" gives the folder "fonts/". Without a slash rfind gives npos, and npos + 1
        // wraps to 0, so the folder is empty.
        Input input {file, file.substr(0, file.rfind('/') + 1), "", names.size(), 0};
        std::string error;
        const GlyphSink name = [&](DecodedGlyph &g, std::string &) {
            names.push(g.fileName);
            if (line.rules.keepCurrent) {
                std::string dots;
                WriteDotFile(dots, g.grid);
                const std::string kept = keepsOtherDots(pathOf(input, g.fileName), dots);
                // A refusal is collected and the reading goes on, so that one run names every dot
                // file that stands in the way.
                if (!kept.empty())
                    refusals.push_back(kept);
            }
            return true;
        };
        // Remembered so that a file that fails partway can take back its own refusals and leave
        // those of earlier files.
        const std::size_t refused = refusals.size();
        if (!DecodeFile(file, decode.request, name, error, &input.delays)) {
            report(error);
            status = 1;
            // The glyphs read before the error have already pushed their names. If first is 3 and
            // two were pushed, the list goes from 5 back to 3, and the next input's range starts
            // there. The failed file is left out of the second reading, while the others are still
            // decoded and the exit status stays 1.
            names.resize(input.first);
            refusals.resize(refused);
            continue;
        }
        input.count = names.size() - input.first;
        inputs.push_back(std::move(input));
    }
    for (const std::string &why : refusals)
        report(why);
    // A single refusal stops the whole run, including inputs that had none.
    if (!refusals.empty()) {
        report("decode: nothing was written");
        return 1;
    }
    std::vector<std::string> outputs, pictures;
    for (const Input &input : inputs)
        for (std::size_t i = input.first; i < input.first + input.count; ++i) {
            outputs.push_back(pathOf(input, names[i]));
            // A name that kindFor finds no kind for gets no picture path to check.
            if (decode.png)
                if (const std::optional<GlyphKind> kind = kindFor(outputs.back(), 0))
                    pictures.push_back(pngPathFor(outputs.back(), *kind, ""));
        }
    // The dot files fill the front of outputs, and the drawing loop at the end uses this count to
    // stop before the pictures and delays files that are appended next.
    const std::size_t dotFiles = outputs.size();
    outputs.insert(outputs.end(), pictures.begin(), pictures.end());
    // The delays file is named after the input's first glyph. With a count of 0,
    // names[input.first] would be another input's name or lie past the end, hence the test, which
    // is repeated where the file is written.
    for (const Input &input : inputs)
        if (!input.delays.empty() && input.count)
            outputs.push_back(pathOf(input, DelaysFileFor(names[input.first])));
    // Gets the dot files, pictures and delays files of all inputs in one list, before the first
    // write.
    if (!folderTakesOutputs(line, line.output, outputs))
        return 1;

    for (const Input &input : inputs) {
        std::size_t k = input.first;
        std::string error;
        const GlyphSink write = [&](DecodedGlyph &g, std::string &why) {
            // The second reading must give the same names in the same order as the first, since
            // only those paths were checked. A different or additional glyph stops this file with
            // an error; changed dots under the same name are not noticed here.
            if (k >= input.first + input.count || names[k] != g.fileName) {
                why = "it changed while it was being read";
                return false;
            }
            ++k;
            std::string dots, failure;
            WriteDotFile(dots, g.grid);
            // A failed write is reported and sets the exit status, but the sink still returns
            // true, so the file's remaining glyphs are written.
            if (!writeOutput(pathOf(input, g.fileName), dots, line.rules, failure)) {
                report(failure);
                status = 1;
            }
            return true;
        };
        std::string delays;
        if (!DecodeFile(input.file, decode.request, write, error, &delays)) {
            report(error);
            status = 1;
            continue;
        }
        // The text comes from this second reading and gets a newline at its end, the name from the
        // first.
        if (!delays.empty() && input.count
            && !writeOutput(pathOf(input, DelaysFileFor(names[input.first])), delays + "\n",
                line.rules, error)) {
            report(error);
            status = 1;
        }
    }
    // The pictures are drawn from the dot files, which must be in place first.
    std::string error;
    // A failed commit sets status, which is why the next condition tests it again: no picture is
    // drawn from dot files that may not be in place.
    if (status == 0 && decode.png && line.rules.folders && !line.rules.folders->Commit(error)) {
        report(error);
        status = 1;
    }
    if (status == 0 && decode.png)
        for (std::size_t i = 0; i < dotFiles; ++i)
            status |= reported(ThisProgram().pictures.png(
                outputs[i], 0, "", 1, std::nullopt, nullptr, line.rules));
    return status;
}

} // namespace

const Command &DecodeCommand()
{
    // WritesDotFiles rather than Writes, because these outputs are meant to have the names of dot
    // files.
    static const Command command = Command("decode", kSummary, kHelp, run)
                                       .WritesDotFiles(OutputKind::Folder)
                                       .Takes(options, validate)
                                       .RunIn(helper);
    return command;
}

} // namespace vexa::tool
