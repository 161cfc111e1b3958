#include "formats/smooth_fonts.h"

#include "formats/levels.h"

#include <algorithm>

namespace vexa {

namespace {

/// The bytes a character map record takes on a 32-bit controller, against which a run of codes
/// is weighed: as a range of its own it costs one, in a sparse list 2 bytes a code.
constexpr std::size_t kCmapBytes = 20;

/// The longest run or span one character map holds: its lengths and offsets are 16-bit.
constexpr std::uint32_t kMostInMap = 65535;

void putBigEndian(std::string &out, std::int32_t value)
{
    const auto v = std::uint32_t(value);
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

std::int32_t readBigEndian(const std::string &bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k)
        v = v << 8 | static_cast<unsigned char>(bytes[at + k]);
    return std::int32_t(v);
}

/// One character map: glyphs [first, end) of the font, as one range or a sparse list.
struct CharacterMap {
    std::size_t first = 0, end = 0;
    bool sparse = false;
};

/// The maps of the codes: each run of consecutive codes that costs more in a sparse list than a
/// map of its own is a range; the codes between such runs are one map (a range when they are one
/// run, else a sparse list), split where they would span more than a map holds.
std::vector<CharacterMap> characterMaps(const std::vector<SmoothGlyph> &glyphs)
{
    std::vector<CharacterMap> runs;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        if (!runs.empty() && glyphs[i].code == glyphs[i - 1].code + 1
            && i - runs.back().first < kMostInMap)
            runs.back().end = i + 1;
        else
            runs.push_back({i, i + 1, false});
    std::vector<CharacterMap> maps;
    CharacterMap pending;
    std::size_t pendingRuns = 0;
    const auto flush = [&] {
        if (pendingRuns == 0)
            return;
        pending.sparse = pendingRuns > 1;
        maps.push_back(pending);
        pendingRuns = 0;
    };
    for (const CharacterMap &run : runs) {
        if (2 * (run.end - run.first) > kCmapBytes) {
            flush();
            maps.push_back(run);
            continue;
        }
        // A map's range_length is 16-bit: its codes span at most kMostInMap.
        if (pendingRuns > 0 && glyphs[run.end - 1].code - glyphs[pending.first].code >= kMostInMap)
            flush();
        if (pendingRuns == 0)
            pending = run;
        pending.end = run.end;
        ++pendingRuns;
    }
    flush();
    return maps;
}

} // namespace

SmoothFont MakeSmoothFont(const std::vector<CodedGlyph> &glyphs, const EncodeOptions &options,
    const FontSpacing &layout, int bits)
{
    SmoothFont font;
    font.bits = bits;
    CoverageOf coverage(options.foreground, options.background);
    std::vector<int> votes(kMaxGridSize + 1, 0);
    for (const CodedGlyph &g : glyphs) {
        const int n = g.grid->GridSize;
        font.gridSize = n;
        std::vector<int> plane(std::size_t(n) * std::size_t(n));
        for (int k = 0; k < n * n; ++k)
            plane[std::size_t(k)] = coverage(g.grid->at(Cell {k % n, k / n}));
        const std::vector<int> levels
            = QuantizePlane(plane, n, bits, Quantizing {options.quantizing.dither, true});
        int left = n, right = -1, top = n, bottom = -1;
        for (int k = 0; k < n * n; ++k)
            if (levels[std::size_t(k)] > 0) {
                left = std::min(left, k % n);
                right = std::max(right, k % n);
                top = std::min(top, k / n);
                bottom = std::max(bottom, k / n);
            }
        SmoothGlyph glyph;
        glyph.code = g.code;
        if (right >= 0) {
            glyph.left = layout.proportional ? 0 : left;
            glyph.top = top;
            glyph.width = right - left + 1;
            glyph.height = bottom - top + 1;
            for (int r = top; r <= bottom; ++r)
                for (int c = left; c <= right; ++c)
                    glyph.levels.push_back(levels[std::size_t(r * n + c)]);
            ++votes[std::size_t(bottom + 1)];
        }
        const int spaceWidth = layout.spaceWidth > 0 ? layout.spaceWidth : n / 4;
        glyph.advance = !layout.proportional ? n
            : glyph.height                   ? glyph.width + layout.spacing
                                             : spaceWidth + layout.spacing;
        font.glyphs.push_back(std::move(glyph));
    }
    const auto most = std::max_element(votes.begin(), votes.begin() + font.gridSize + 1);
    font.baseline = layout.baseline >= 0 ? layout.baseline
        : *most > 0                      ? int(most - votes.begin())
                                         : font.gridSize;
    return font;
}

bool WriteLvglFont(
    std::string &out, const HeaderInfo &info, const SmoothFont &font, std::string &error)
{
    if (font.glyphs.size() > kMostInMap) {
        error = "it holds " + std::to_string(font.glyphs.size())
            + " glyphs, and LVGL's character "
              "maps number glyphs in 16 bits (glyph_id_start), so a font holds at most 65,535; "
              "split the set into fonts of fewer";
        return false;
    }
    HeaderLine line = HeaderLineOf(info, HeaderLine::Kind::Glyphs, font.glyphs.size());
    line.library = HeaderLine::Library::LvglFont;
    const std::string &name = info.name;
    out += "/* " + line.Text() + " */\n";
    out += "/* LVGL 9: LV_FONT_DECLARE(" + name + "); lv_obj_set_style_text_font(label, &" + name
        + ", 0); */\n";
    out += "#if defined(LV_LVGL_H_INCLUDE_SIMPLE)\n#include \"lvgl.h\"\n#else\n"
           "#include \"lvgl/lvgl.h\"\n#endif\n\n"
           "#ifndef LV_ATTRIBUTE_LARGE_CONST\n#define LV_ATTRIBUTE_LARGE_CONST\n#endif\n";

    // The boxes, packed bits a pixel from the most significant, each glyph from a whole byte.
    std::string bitmap, descriptors;
    std::size_t offset = 0;
    for (const SmoothGlyph &g : font.glyphs) {
        if (offset >= (std::size_t(1) << 20)) {
            error = "its bitmaps pass LVGL's 1 MiB at " + CommentLabel(g.code)
                + "; give a smaller "
                  "--bpp";
            return false;
        }
        std::vector<std::uint16_t> bytes;
        BitPacker packer(bytes, true);
        for (int level : g.levels)
            packer.Push(unsigned(level), font.bits);
        for (std::size_t pushed = g.levels.size() * std::size_t(font.bits); pushed % 8;
             pushed += std::size_t(font.bits))
            packer.Push(0, font.bits);
        if (!bytes.empty()) {
            bitmap += "\n    /* " + CommentLabel(g.code) + " */\n";
            AppendInitialisers(bitmap, std::vector<std::uint32_t>(bytes.begin(), bytes.end()), 2);
            bitmap.insert(bitmap.size() - 1, ","); // more glyphs may follow
        }
        const int ofsY = g.height ? font.baseline - (g.top + g.height) : 0;
        descriptors += "    {.bitmap_index = " + std::to_string(offset) + ", .adv_w = "
            + std::to_string(16 * g.advance) + ", .box_w = " + std::to_string(g.width)
            + ", .box_h = " + std::to_string(g.height) + ", .ofs_x = " + std::to_string(g.left)
            + ", .ofs_y = " + std::to_string(ofsY) + "}, /* " + CommentLabel(g.code) + " */\n";
        offset += bytes.size();
    }
    if (bitmap.empty())
        bitmap = "    0x00\n";
    out += "\n/* Each glyph's box, " + std::to_string(font.bits)
        + " bits a pixel from the most significant, row after row. */\n"
          "static LV_ATTRIBUTE_LARGE_CONST const uint8_t "
        + name + "_glyph_bitmap[] = {" + bitmap + "};\n";
    out += "\nstatic const lv_font_fmt_txt_glyph_dsc_t " + name
        + "_glyph_dsc[] = {\n"
          "    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0}, "
          "/* id 0: none */\n"
        + descriptors + "};\n";

    const std::vector<CharacterMap> maps = characterMaps(font.glyphs);
    std::string records;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        const CharacterMap &map = maps[m];
        const std::uint32_t start = font.glyphs[map.first].code;
        const std::uint32_t length = font.glyphs[map.end - 1].code - start + 1;
        std::string list = "NULL";
        if (map.sparse) {
            list = name + "_unicode_list_" + std::to_string(m);
            std::vector<std::uint32_t> offsets;
            for (std::size_t i = map.first; i < map.end; ++i)
                offsets.push_back(font.glyphs[i].code - start);
            out += "\nstatic const uint16_t " + list + "[] = {\n";
            AppendInitialisers(out, offsets, 4);
            out += "};\n";
        }
        records += "    {.range_start = " + std::to_string(start) + ", .range_length = "
            + std::to_string(length) + ", .glyph_id_start = " + std::to_string(map.first + 1)
            + ",\n        .unicode_list = " + list + ", .glyph_id_ofs_list = NULL, .list_length = "
            + std::to_string(map.sparse ? map.end - map.first : 0)
            + ",\n        .type = LV_FONT_FMT_TXT_CMAP_"
            + (map.sparse ? "SPARSE_TINY" : "FORMAT0_TINY") + "},\n";
    }
    if (maps.empty())
        records = "    {.range_start = 0, .range_length = 0, .glyph_id_start = 0, .unicode_list = "
                  "NULL,\n        .glyph_id_ofs_list = NULL, .list_length = 0,\n        .type = "
                  "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY},\n";
    out += "\nstatic const lv_font_fmt_txt_cmap_t " + name + "_cmaps[] = {\n" + records + "};\n";
    out += "\nstatic const lv_font_fmt_txt_dsc_t " + name + "_dsc = {\n    .glyph_bitmap = " + name
        + "_glyph_bitmap,\n    .glyph_dsc = " + name + "_glyph_dsc,\n    .cmaps = " + name
        + "_cmaps,\n    .kern_dsc = NULL,\n    .kern_scale = 0,\n    .cmap_num = "
        + std::to_string(maps.size()) + ",\n    .bpp = " + std::to_string(font.bits)
        + ",\n    .kern_classes = 0,\n    .bitmap_format = 0,\n};\n";
    out += "\nconst lv_font_t " + name
        + " = {\n    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n"
          "    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n    .line_height = "
        + std::to_string(font.gridSize)
        + ",\n    .base_line = " + std::to_string(font.gridSize - font.baseline)
        + ", /* from the bottom of the line */\n    .subpx = LV_FONT_SUBPX_NONE,\n"
          "    .underline_position = -1,\n    .underline_thickness = 1,\n    .dsc = &"
        + name + "_dsc,\n    .fallback = NULL,\n    .user_data = NULL,\n};\n";
    return true;
}

std::string VlwBytes(const SmoothFont &font)
{
    std::string out;
    for (std::int32_t v : {std::int32_t(font.glyphs.size()), 11, font.gridSize, 0, font.baseline,
             font.gridSize - font.baseline})
        putBigEndian(out, v);
    for (const SmoothGlyph &g : font.glyphs)
        for (std::int32_t v : {std::int32_t(g.code), g.height, g.width, g.advance,
                 g.height ? font.baseline - g.top : 0, g.left, 0})
            putBigEndian(out, v);
    for (const SmoothGlyph &g : font.glyphs)
        for (int level : g.levels)
            out += char(WidenLevel(level, font.bits));
    return out;
}

void WriteVlwHeader(
    std::string &out, const HeaderInfo &given, const SmoothFont &font, const std::string &vlw)
{
    HeaderInfo info = given;
    info.attribute = "PROGMEM";
    info.call = "TFT_eSPI: tft.loadFont(" + info.name
        + "); tft.drawString(text, x, y); "
          "tft.unloadFont();";
    HeaderLine line = HeaderLineOf(info, HeaderLine::Kind::Glyphs, font.glyphs.size());
    line.library = HeaderLine::Library::SmoothFont;
    HeaderWriter header(out, info, HeaderKind::Glyphs);
    header.Open(line.Text());
    header.Text("#ifndef PROGMEM\n#define PROGMEM\n#endif\n");
    std::vector<std::uint32_t> values;
    for (char byte : vlw)
        values.push_back(static_cast<unsigned char>(byte));
    std::string body;
    AppendInitialisers(body, values, 2);
    header.Array("uint8_t", "", std::to_string(vlw.size()), body);
    header.Close();
}

bool ReadVlw(const std::string &bytes, int sizeOption, std::uint32_t foreground,
    std::uint32_t background, const VlwGlyphSink &each, std::string &error)
{
    if (bytes.size() < 24) {
        error = "it is too short for a smooth font's header";
        return false;
    }
    const std::int32_t count = readBigEndian(bytes, 0), size = readBigEndian(bytes, 8),
                       ascent = readBigEndian(bytes, 16);
    const int n = sizeOption      ? sizeOption
        : size > 0 && size <= 16  ? 16
        : size > 16 && size <= 32 ? 32
                                  : 0;
    if (n != 16 && n != 32) {
        error = "its font size is " + std::to_string(size)
            + ", which fits no cell of 16 or 32 dots; give --size 16 or 32 to read it into one";
        return false;
    }
    if (count < 0 || std::size_t(count) > (bytes.size() - 24) / 28) {
        error = "it says it holds " + std::to_string(count) + " glyphs, more than its bytes";
        return false;
    }
    std::size_t at = 24 + 28 * std::size_t(count);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t record = 24 + 28 * std::size_t(i);
        const std::uint32_t code = std::uint32_t(readBigEndian(bytes, record));
        const std::int32_t height = readBigEndian(bytes, record + 4),
                           width = readBigEndian(bytes, record + 8),
                           dY = readBigEndian(bytes, record + 16),
                           dX = readBigEndian(bytes, record + 20);
        const std::int64_t top = std::int64_t(ascent) - dY;
        if (code > 0x10FFFF) {
            error = "its glyph " + std::to_string(i) + "'s code, " + std::to_string(code)
                + ", is past U+10FFFF";
            return false;
        }
        if (width < 0 || height < 0
            || (width && height
                && (dX < 0 || top < 0 || dX + std::int64_t(width) > n || top + height > n))) {
            error = "its glyph " + CommentLabel(code) + " does not lie in a " + std::to_string(n)
                + "x" + std::to_string(n) + " cell";
            return false;
        }
        const std::size_t pixels = std::size_t(width) * std::size_t(height);
        if (pixels > bytes.size() - at) {
            error = "its glyph " + CommentLabel(code) + "'s bitmap is cut short";
            return false;
        }
        DotGrid grid(n);
        const TColor off = Blend(0, foreground, background);
        for (auto &column : grid.Dots)
            column.fill(off);
        for (std::size_t k = 0; k < pixels; ++k)
            grid.Dots[dX + int(k % std::size_t(width))][int(top) + int(k / std::size_t(width))]
                = Blend(static_cast<unsigned char>(bytes[at + k]), foreground, background);
        at += pixels;
        if (!each(code, grid, error))
            return false;
    }
    return true;
}

} // namespace vexa
