// A mono BDF 2.1 font of a set, for the X font tools (bdftopcf) and the libraries that read BDF:
// a dot is set where it is not the background; each glyph's ENCODING, BBX of its lit dots, DWIDTH
// (the cell, or its proportional advance), and the font's ascent and descent from the set's
// baseline.

#include "formats/glyph_pack.h"
#include "forms/output_form.h"

#include <cstdio>

namespace vexa {

namespace {

void writeFont(std::string &out, const std::string &name, int gridSize,
    const std::vector<CodedGlyph> &glyphs, const FontSpacing &layout)
{
    std::vector<const DotGrid *> grids;
    for (const CodedGlyph &g : glyphs)
        grids.push_back(g.grid);
    const int n = gridSize;
    const int ascent
        = layout.baseline >= 0 ? layout.baseline : SetBaseline(grids, layout.background);
    const int descent = n - ascent;
    out += "STARTFONT 2.1\n";
    out += "FONT -vexa-" + name + "-medium-r-normal--" + std::to_string(n) + "-"
        + std::to_string(10 * n) + "-75-75-" + (layout.proportional ? "p" : "c") + "-"
        + std::to_string(10 * n) + "-iso10646-1\n";
    out += "SIZE " + std::to_string(n) + " 75 75\n";
    out += "FONTBOUNDINGBOX " + std::to_string(n) + " " + std::to_string(n) + " 0 "
        + std::to_string(-descent) + "\n";
    out += "STARTPROPERTIES 6\nFONT_ASCENT " + std::to_string(ascent) + "\nFONT_DESCENT "
        + std::to_string(descent) + "\nSPACING \"" + (layout.proportional ? "P" : "C")
        + "\"\nFAMILY_NAME \"" + name + "\"\nCHARSET_REGISTRY \"ISO10646\"\n"
        + "CHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
    out += "CHARS " + std::to_string(glyphs.size()) + "\n";
    for (const CodedGlyph &g : glyphs) {
        GlyphMetrics m
            = MeasureGlyph(*g.grid, layout.background, layout.spacing, layout.spaceWidth);
        const int advance = layout.proportional ? m.advance : n;
        const int xOffset = layout.proportional ? 0 : m.left;
        char glyphName[24];
        std::snprintf(glyphName, sizeof glyphName, "uni%04X", unsigned(g.code));
        out += std::string("STARTCHAR ") + glyphName + "\nENCODING " + std::to_string(g.code)
            + "\n";
        out += "SWIDTH " + std::to_string(advance * 1000 / n) + " 0\nDWIDTH "
            + std::to_string(advance) + " 0\n";
        if (m.height == 0) {
            out += "BBX 0 0 0 0\nBITMAP\nENDCHAR\n";
            continue;
        }
        out += "BBX " + std::to_string(m.width) + " " + std::to_string(m.height) + " "
            + std::to_string(xOffset) + " " + std::to_string(ascent - (m.top + m.height))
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
    return true;
}

} // namespace

extern const OutputForm kBdfFontForm
    = {"bdf", "a BDF font", true, HeaderKind::Glyphs, "", files, -1, false, write, nullptr};

} // namespace vexa
