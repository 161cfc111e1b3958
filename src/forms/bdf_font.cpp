// A mono BDF 2.1 font of a set, for the X font tools (bdftopcf) and the libraries that read BDF:
// a dot is set where it is not the background; each glyph's ENCODING, BBX of its lit dots, DWIDTH
// (the cell, or its proportional advance), and the font's ascent and descent from the set's
// baseline.

#include "formats/glyph_pack.h"
#include "forms/output_form.h"

#include <algorithm>
#include <cstdio>

namespace vexa {

namespace {

void writeFont(std::string &out, const std::string &name, int gridSize,
    const std::vector<CodedGlyph> &glyphs, const FontSpacing &layout)
{
    const int n = gridSize;
    // The baseline's row in the cell; the font's ascent and descent, the cell's without metrics.
    const int baseline = BaselineOf(glyphs, layout);
    const FontLines lines = LinesOf(n, baseline, layout);
    const int ascent = lines.ascent, descent = lines.descent;
    // The font's size in pixels: the cell, or with the font's metrics its ascent and descent.
    const int size = layout.metrics ? std::max(1, ascent + descent) : n;
    const bool proportional = layout.proportional || layout.metrics;
    out += "STARTFONT 2.1\n";
    out += "FONT -vexa-" + name + "-medium-r-normal--" + std::to_string(size) + "-"
        + std::to_string(10 * size) + "-75-75-" + (proportional ? "p" : "c") + "-"
        + std::to_string(10 * size) + "-iso10646-1\n";
    out += "SIZE " + std::to_string(size) + " 75 75\n";
    // The cell, from the pen's origin on the baseline.
    out += "FONTBOUNDINGBOX " + std::to_string(n) + " " + std::to_string(n) + " "
        + std::to_string(-lines.origin) + " " + std::to_string(-(n - baseline)) + "\n";
    out += "STARTPROPERTIES 6\nFONT_ASCENT " + std::to_string(ascent) + "\nFONT_DESCENT "
        + std::to_string(descent) + "\nSPACING \"" + (proportional ? "P" : "C")
        + "\"\nFAMILY_NAME \"" + name + "\"\nCHARSET_REGISTRY \"ISO10646\"\n"
        + "CHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
    out += "CHARS " + std::to_string(glyphs.size()) + "\n";
    for (const CodedGlyph &g : glyphs) {
        const GlyphPlace place = PlaceGlyph(g, layout);
        const GlyphMetrics &m = place.box;
        const int advance = place.advance, xOffset = place.fromPen;
        char glyphName[24];
        std::snprintf(glyphName, sizeof glyphName, "uni%04X", unsigned(g.code));
        out += std::string("STARTCHAR ") + glyphName + "\nENCODING " + std::to_string(g.code)
            + "\n";
        out += "SWIDTH " + std::to_string(advance * 1000 / size) + " 0\nDWIDTH "
            + std::to_string(advance) + " 0\n";
        if (m.height == 0) {
            out += "BBX 0 0 0 0\nBITMAP\nENDCHAR\n";
            continue;
        }
        out += "BBX " + std::to_string(m.width) + " " + std::to_string(m.height) + " "
            + std::to_string(xOffset) + " " + std::to_string(baseline - (m.top + m.height))
            + "\nBITMAP\n";
        // Each row from a whole byte, in hex.
        PackRules rows;
        rows.rowValues = m.width;
        const std::vector<std::uint8_t> bytes
            = PackValues(LitBox(*g.grid, m, layout.background), rows);
        const std::size_t rowBytes = std::size_t(m.width + 7) / 8;
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", unsigned(bytes[at]));
            out += hex;
            if ((at + 1) % rowBytes == 0)
                out += "\n";
        }
        out += "ENDCHAR\n";
    }
    out += "ENDFONT\n";
}

std::vector<std::string> files(const std::string &output, const FormFileOptions &)
{
    return {output};
}

bool write(const FormWriting &in, FormWritten &out, std::string &error)
{
    for (std::size_t i = 0; i < in.glyphs.size(); ++i) {
        // BDF tools (bdftopcf, which drops them without a word, among them) take 16-bit codes.
        if (in.glyphs[i].code > 0xFFFF) {
            error = CommentLabel(in.glyphs[i].code) + " ("
                + (i < in.files.size() ? fileNameOf(in.files[i]) : std::string())
                + ") lies past U+FFFF, which a BDF font cannot carry to its tools; leave it out "
                  "of the set; nothing was written";
            return false;
        }
    }
    std::string bdf;
    writeFont(bdf, in.info.name, in.info.gridSize, in.glyphs, in.layout);
    out.contents = {bdf};
    out.warning = KerningLeftOut(in.glyphs, in.layout, "a BDF font");
    return true;
}

} // namespace

extern const OutputForm kBdfFontForm
    = {"bdf", "a BDF font", true, HeaderKind::Glyphs, "", files, -1, false, write, nullptr};

} // namespace vexa
