// Adafruit GFX's GFXfont: one packed bitmap of every glyph's lit box (rows most significant bit
// first, a glyph ending on a whole byte), a GFXglyph for every code from the first to the last
// (bitmap offset, width, height, x advance, x and y offset from the baseline; an empty one where
// the set has no glyph) and the GFXfont NAME. With --ranges, one GFXfont a run of consecutive
// characters instead, NAME_1, NAME_2 ..., listed in NAME_fonts, so that gaps cost nothing.

#include "formats/c_source.h"
#include "formats/glyph_pack.h"
#include "formats/targets.h"
#include "forms/output_form.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>

namespace vexa {

namespace {

/// The font, or false with error set for what the library cannot reach or the records cannot
/// hold: a code past U+00FF (the library takes 8-bit characters and reads first and last as
/// bytes) or a glyph that starts past byte 65,535 of its font's bitmap (bitmapOffset is 16-bit);
/// warning says what the empty records of gaps cost.
bool writeFont(std::string &out, std::string *source, const HeaderInfo &given,
    const std::vector<CodedGlyph> &glyphs, const FontSpacing &layout, bool ranges,
    std::string &error, std::string &warning)
{
    // The font may not take the name of the library's own records.
    HeaderInfo info = given;
    if (info.name == "GFXfont" || info.name == "GFXglyph")
        info.name += '_';
    // The library takes 8-bit characters, and reads a font's first and last as bytes too: a
    // font that reaches past U+00FF prints nothing at all, not even its ASCII.
    if (glyphs.back().code > 0xFF) {
        const auto past = std::find_if(
            glyphs.begin(), glyphs.end(), [](const CodedGlyph &g) { return g.code > 0xFF; });
        error = FileNameOfCharacter(past->code)
            + " is past U+00FF: Adafruit GFX takes 8-bit characters and reads a GFXfont's first "
              "and last as bytes, so no call of the library reaches it and a font holding it "
              "prints nothing at all; leave the characters past U+00FF out of the set, or write "
              "them as an LVGL font (--target lvgl-font) or a cell font (--format mono)";
        return false;
    }
    // The runs of consecutive characters, each [begin, end) in glyphs: one a font with ranges,
    // else one for the whole set, its gaps filled with empty records. With ranges, a gap of one
    // code stays in its run: its empty record (7 bytes on an AVR, 8 on a 32-bit chip) costs less
    // than another GFXfont and its place in NAME_fonts (11 and 16).
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        if (ranges && i > 0 && glyphs[i].code <= glyphs[i - 1].code + 2)
            runs.back().second = i + 1;
        else if (ranges || runs.empty())
            runs.emplace_back(i, i + 1);
        else
            runs.back().second = i + 1;
    const std::uint32_t gaps
        = glyphs.back().code - glyphs.front().code + 1 - std::uint32_t(glyphs.size());
    if (!ranges && gaps > 0)
        warning = "the gaps between the set's characters take " + std::to_string(gaps)
            + " empty GFXglyph records, " + std::to_string(7 * std::uint64_t(gaps))
            + " bytes of flash on an AVR (8 a record on a 32-bit chip); --ranges writes one "
              "GFXfont a run of consecutive characters instead";
    const int n = info.gridSize;
    const int baseline = BaselineOf(glyphs, layout);
    const FontLines lines = LinesOf(n, baseline, layout);
    const std::string &name = info.name;
    // GFXfont's pointers are 16-bit on an AVR: every array and record of the font goes where
    // the linker places what must lie in the first 64 KiB of flash, before other program-memory
    // data, whatever is linked with it. That is a section of its own, which avr-gcc's
    // program-memory attribute would replace with its own; the library reads it through
    // pgm_read_* all the same.
    HeaderInfo written = info;
    written.progmem = false;
    written.placement = "VEXA_GFX_FLASH";
    HeaderWriter header(out, written, HeaderKind::GfxFont, source);
    HeaderLine line = HeaderLineOf(info, HeaderLine::Kind::GfxFont, glyphs.size());
    line.format = nullptr; // the layout is all the library's
    line.as = kGfxFontForm.as;
    header.Open(line.Text());
    // The library's two records, as its documentation gives them, unless its header came first.
    // Where the y offsets count from, so that decode puts the glyphs back in their cells.
    header.Macro("_BASELINE", std::to_string(baseline));
    // Where the pen's origin lies in the cell, for a set with the font's metrics.
    if (layout.metrics)
        header.Macro("_ORIGIN", std::to_string(lines.origin));
    header.Text("#ifndef VEXA_GFX_FLASH\n#if defined(__AVR__)\n"
                "#define VEXA_GFX_FLASH __attribute__((section(\".progmem.gcc_vexa_gfx\")))\n"
                "#else\n#define VEXA_GFX_FLASH\n#endif\n#endif\n");
    header.Text(
        "#ifndef _GFXFONT_H_\n#define _GFXFONT_H_\n"
        "typedef struct {\n    uint16_t bitmapOffset;\n    uint8_t width;\n"
        "    uint8_t height;\n    uint8_t xAdvance;\n    int8_t xOffset;\n"
        "    int8_t yOffset;\n} GFXglyph;\n"
        "typedef struct {\n    uint8_t *bitmap;\n    GFXglyph *glyph;\n    uint16_t first;\n"
        "    uint16_t last;\n    uint8_t yAdvance;\n} GFXfont;\n#endif\n");
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string part = ranges ? "_" + std::to_string(r + 1) : std::string();
        std::vector<std::uint32_t> bitmap;
        std::string table;
        const std::uint32_t first = glyphs[runs[r].first].code,
                            last = glyphs[runs[r].second - 1].code;
        std::size_t next = runs[r].first;
        for (std::uint32_t code = first; code <= last; ++code) {
            if (glyphs[next].code != code) {
                table += "    {0, 0, 0, 0, 0, 0}, /* " + CommentLabel(code) + ", none */\n";
                continue;
            }
            const CodedGlyph &glyph = glyphs[next++];
            const DotGrid &grid = *glyph.grid;
            const GlyphPlace place = PlaceGlyph(glyph, layout);
            const GlyphMetrics &m = place.box;
            const std::size_t offset = bitmap.size();
            if (offset > 0xFFFF) {
                error = FileNameOfCharacter(code) + " would start at byte " + std::to_string(offset)
                    + " of the bitmap, past the 65,535 that a GFXglyph's 16-bit bitmapOffset "
                      "reaches; "
                    + (ranges ? std::string("split the run into fonts of fewer characters")
                              : "give --ranges for one GFXfont a run of consecutive characters, "
                                "or split the set into fonts of fewer glyphs");
                return false;
            }
            for (std::uint8_t byte : PackValues(LitBox(grid, m, layout.background), PackRules()))
                bitmap.push_back(byte);
            table += "    {" + std::to_string(offset) + ", "
                + std::to_string(m.height ? m.width : 0) + ", " + std::to_string(m.height) + ", "
                + std::to_string(place.advance) + ", " + std::to_string(place.fromPen) + ", "
                + std::to_string(m.top - baseline) + "}, /* " + CommentLabel(code) + " */\n";
        }
        std::string body;
        AppendInitialisers(body, bitmap.empty() ? std::vector<std::uint32_t> {0} : bitmap, 2);
        const std::string bitmaps = part + "_bitmaps", records = part + "_glyphs";
        header.Array(
            "uint8_t", bitmaps.c_str(), std::to_string(bitmap.empty() ? 1 : bitmap.size()), body);
        header.Array("GFXglyph", records.c_str(), std::to_string(last - first + 1), table);
        header.Object("GFXfont", part.c_str(),
            "{(uint8_t *)" + name + bitmaps + ", (GFXglyph *)" + name + records + ", "
                + std::to_string(first) + ", " + std::to_string(last) + ", "
                + std::to_string(lines.lineHeight) + "}",
            true);
    }
    if (ranges) {
        // The fonts in the order of their characters, for a driver that picks the one holding
        // a character: NAME_fonts[k]->first <= code <= ->last.
        std::string list;
        for (std::size_t r = 0; r < runs.size(); ++r)
            list += "    &" + name + "_" + std::to_string(r + 1) + ",\n";
        header.Macro("_FONT_COUNT", std::to_string(runs.size()));
        // The list itself const and beside the fonts in program memory, as the library reads
        // them: on an AVR a driver takes each through pgm_read_ptr.
        header.Array("GFXfont *const", "_fonts", std::to_string(runs.size()), list);
    }
    header.Close();
    return true;
}

/// The glyphs of a GFX font header this tool wrote, back in their cells: each GFXfont's glyph
/// records from its first character, their lit boxes at their x offsets (the cell's column; 0
/// for a proportional font) and at their y offsets from NAME_BASELINE. The records of gaps
/// (all 0) are passed over.
bool readFont(const std::string &text, int n,
    const std::vector<std::pair<std::string, std::uint64_t>> &defines, const DecodeOptions &options,
    const CodedGlyphSink &each, std::string &error)
{
    std::size_t read = 0;
    std::optional<std::uint64_t> baseline;
    std::uint64_t origin = 0; // the pen's column, where the font's metrics placed it
    for (const auto &[macro, value] : defines) {
        if (macro.size() > 9 && macro.compare(macro.size() - 9, 9, "_BASELINE") == 0)
            baseline = value;
        if (macro.size() > 7 && macro.compare(macro.size() - 7, 7, "_ORIGIN") == 0)
            origin = value;
    }
    if (!baseline) {
        error = "it defines no NAME_BASELINE (a GFX font of an older vexa-glyph), which places "
                "the glyphs in their cells";
        return false;
    }
    if (origin >= std::uint64_t(n)) {
        error = "its origin, column " + std::to_string(origin) + ", is not a column of its "
            + std::to_string(n) + "x" + std::to_string(n) + " cell";
        return false;
    }
    if (*baseline > std::uint64_t(n)) {
        error = "its base line, row " + std::to_string(*baseline) + ", is not a row of its "
            + std::to_string(n) + "x" + std::to_string(n) + " cell";
        return false;
    }
    std::vector<CArray> arrays;
    if (!ReadCArrays(text, arrays, error))
        return false;
    const TColor on = ColorOfRgb(options.foreground);
    for (const CArray &records : arrays) {
        const std::string &name = records.name;
        if (name.size() < 8 || name.compare(name.size() - 7, 7, "_glyphs") != 0)
            continue;
        const std::string font = name.substr(0, name.size() - 7);
        const CArray *bitmap = FindArray(arrays, font + "_bitmaps");
        // The font record: {(uint8_t *)FONT_bitmaps, (GFXglyph *)FONT_glyphs, first, last, n}.
        const std::string mark = "(GFXglyph *)" + name + ", ";
        const std::size_t at = text.find(mark);
        if (!bitmap || at == std::string::npos || records.values.size() % 6 != 0) {
            error = "its GFX font " + font + " lacks its bitmap or its record";
            return false;
        }
        const unsigned long long first
            = std::strtoull(text.c_str() + at + mark.size(), nullptr, 10);
        const std::size_t count = records.values.size() / 6;
        if (first > kLastCharacter || count > kLastCharacter + 1 - first) {
            error = "its GFX font " + font + " names characters past U+10FFFF";
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t *g = &records.values[6 * i];
            const std::uint64_t offset = g[0], width = g[1], height = g[2], advance = g[3];
            const int xOffset = int(std::int8_t(g[4] & 0xFF)),
                      yOffset = int(std::int8_t(g[5] & 0xFF));
            if (advance == 0 && width == 0 && height == 0)
                continue; // a gap
            const std::size_t bits = bitmap->values.size() * 8;
            if (width > std::uint64_t(n) || height > std::uint64_t(n) || offset > bits / 8
                || width * height > bits - offset * 8) {
                error = "its glyph " + std::to_string(i) + " is larger than its cell or runs past "
                    + "the end of " + font + "_bitmaps";
                return false;
            }
            DotGrid grid(n);
            FillGrid(grid, ColorOfRgb(options.background));
            for (std::size_t k = 0; k < width * height; ++k) {
                const std::size_t byte = std::size_t(offset) + k / 8;
                if (!(bitmap->values[byte] >> (7 - k % 8) & 1))
                    continue;
                const std::int64_t c = std::int64_t(origin) + xOffset + std::int64_t(k % width),
                                   r = std::int64_t(*baseline) + yOffset + std::int64_t(k / width);
                if (c < 0 || r < 0 || c >= n || r >= n) {
                    error = "its glyph " + std::to_string(i) + " lies outside its "
                        + std::to_string(n) + "x" + std::to_string(n) + " cell";
                    return false;
                }
                grid.Dots[std::size_t(c)][std::size_t(r)] = on;
            }
            ++read;
            if (!each(std::uint32_t(first + i), grid, error))
                return false;
        }
    }
    if (read == 0) {
        error = "it holds no GFX font";
        return false;
    }
    return true;
}

bool write(const FormWriting &in, FormWritten &out, std::string &error)
{
    // With --ranges there is no font of the set's own name: NAME_fonts lists NAME_1, NAME_2 ...
    HeaderInfo info = in.info;
    const LibraryTarget *target = FindLibraryTarget(info.target);
    if (target && in.ranges)
        info.call = target->callFor(info.name + "_1") + " (" + info.name + "_fonts lists "
            + info.name
            + "_1 on, each a run of consecutive characters: set the one whose first and last "
              "hold the character)";
    std::string header, source;
    if (!writeFont(header, in.source ? &source : nullptr, info, in.glyphs, in.layout, in.ranges,
            error, out.warning)) {
        error = "cannot be written as a GFXfont: " + error;
        return false;
    }
    const std::string left = KerningLeftOut(in.glyphs, in.layout, "a GFXfont");
    if (!left.empty())
        out.warning += (out.warning.empty() ? "" : "; ") + left;
    out.contents = {header};
    if (in.source)
        out.contents.push_back(source);
    return true;
}

bool read(const FormReading &in, const NamedGlyphSink &each, std::string &error)
{
    return readFont(
        in.text, in.line.gridSize, in.defines, in.options,
        [&](std::uint32_t code, const DotGrid &grid, std::string &why) {
            return each(FileNameOfCharacter(code) + DotExtensionFor(grid.GridSize), grid, why);
        },
        error);
}

} // namespace

extern const OutputForm kGfxFontForm = {"gfx-font", "a GFXfont", true, HeaderKind::GfxFont,
    "an Adafruit GFX font", SetHeaderFiles, -1, true, write, read};

} // namespace vexa
