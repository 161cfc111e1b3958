// Vexa's header of an animation: NAME_delays (milliseconds) and NAME_frames, in the order
// given.

#include "formats/glyph_set.h"
#include "forms/header_arrays.h"

namespace vexa {

namespace {

// Encodes the grids first, so a set that cannot be encoded fails before anything is put into the
// header. A null source means no C file is wanted. Labels pair delays[i] with grids[i], so delays
// needs at least one entry per grid.
bool writeHeader(std::string &out, std::string *source, const HeaderInfo &info,
    const EncodeOptions &options, const std::vector<unsigned> &delays,
    const std::vector<const DotGrid *> &grids, const Compression &compress, std::string &note,
    std::string &error)
{
    EncodedSet encoded;
    if (!EncodeSet(*info.format, options, grids, encoded, error))
        return false;
    const std::vector<GlyphData> &data = encoded.data;
    HeaderWriter header(out, info, HeaderKind::Frames, source);
    OpenSetHeader(header, info, HeaderLine::Kind::Frames, grids.size(), encoded);
    std::string body;
    AppendInitialisers(body, std::vector<std::uint32_t>(delays.begin(), delays.end()), 4);
    header.Array("uint16_t", "_delays", std::to_string(delays.size()), body);
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < grids.size(); ++i)
        labels.push_back("frame " + std::to_string(i) + ", " + std::to_string(delays[i]) + " ms");
    // The coded form is used only for formats of one bit a dot with no palette. Other formats get
    // the plain _frames array even when compression was asked for, and this branch leaves note
    // untouched.
    if (compress.kind != Compression::Kind::None && info.format->bitsPerDot == 1
        && !info.format->palette) {
        if (!WriteCodedSetArray(header, info, data, labels, "frame",
                compress.kind == Compression::Kind::Method, note, error))
            return false;
    } else {
        WriteSetArray(header, info, "_frames", data, labels, "frame");
    }
    header.Close();
    return true;
}

/// The set's header, and the C file beside it with --source.
bool write(const FormWriting &in, FormWritten &out, std::string &error)
{
    std::vector<const DotGrid *> grids;
    for (const CodedGlyph &g : in.glyphs)
        grids.push_back(g.grid);
    std::string header, source;
    if (!writeHeader(header, in.source ? &source : nullptr, in.info, in.encode, in.delays, grids,
            in.compress, out.note, error)) {
        error = "cannot be written as " + std::string(in.info.format->name) + ": " + error;
        return false;
    }
    // A note still empty under Auto is taken to mean that the plain branch ran, so a note set
    // while coding is not overwritten.
    if (in.compress.kind == Compression::Kind::Auto && out.note.empty())
        out.note = "frames kept as they are: the run-length code takes formats of one bit a dot";
    // The header always comes first, and the C file follows only when one was asked for.
    out.contents = {header};
    if (in.source)
        out.contents.push_back(source);
    return true;
}

bool read(const FormReading &in, const NamedGlyphSink &each, std::string &error)
{
    HeaderArrays header;
    CArray data;
    if (!ReadHeaderArrays(in, header, error))
        return false;
    const std::size_t per = header.valuesPerGlyph(*in.line.format, in.line.gridSize);
    // The presence of a _coded array decides how the cells are read. Both ways fill data with
    // plain values, so the steps below need not know which was used.
    if (header.find("_coded") ? !ReadCodedCells(in, header, per, data, error)
                              : !ReadGlyphArray(header, "_frames", data, error))
        return false;
    std::size_t count = 0;
    if (!CountWholeGlyphs(in, header, data, per, "frames", count, error))
        return false;
    // Every frame needs its own delay: 3 frames with 2 delays, or with no _delays array, are
    // refused before any frame is handed on.
    const CArray *times = header.find("_delays");
    if (!times || times->values.size() != count) {
        error = "its delays and its frames do not match";
        return false;
    }
    // Delays go back as one comma-separated string, so 100, 100 and 250 appended to an empty
    // string give "100,100,250".
    if (in.delays)
        for (std::uint64_t ms : times->values)
            *in.delays += (in.delays->empty() ? "" : ",") + std::to_string(ms);
    // Frames go to the sink in array order, and the first failure ends the read, with earlier
    // frames already delivered.
    for (std::size_t i = 0; i < count; ++i)
        if (!PutWholeGlyph(in, header, data, per, i, NumberedName(header.name, i), each, error))
            return false;
    return true;
}

} // namespace

extern const OutputForm kFramesForm = {"frames", "", true, HeaderKind::Frames, "", SetHeaderFiles,
    -1, true, write, read, nullptr, nullptr, nullptr, "rle"};

} // namespace vexa
