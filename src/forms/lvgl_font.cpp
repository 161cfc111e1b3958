// LVGL 9's own font, lv_font_t in its "fmt_txt" form: the glyph descriptors, the bitmaps packed
// 1 to 8 bits a pixel, and the character maps; written from a set's smooth font, and read back.

#include "formats/glyph_pack.h"
#include "forms/output_form.h"

#include "formats/c_source.h"
#include "formats/levels.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>

namespace vexa {

namespace {

/// The bytes a character map record takes on a 32-bit controller, against which a run of codes
/// is weighed: as a range of its own it costs one, in a sparse list 2 bytes a code.
constexpr std::size_t kCmapBytes = 20;

/// The longest run or span one character map holds: its lengths and offsets are 16-bit.
constexpr std::uint32_t kMostInMap = 65535;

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

/// One record of an array of structures: its fields' texts by name.
using Record = std::vector<std::pair<std::string, std::string>>;

/// The records of an array of structures that this tool wrote with designated initialisers,
/// NAME[] = { {.field = value, ...}, ... }, each given to each as it is read, so that a long
/// array is never held as text twice. Comments are passed over. False when there is no such
/// array.
bool readRecords(const std::string &text, const std::string &name,
    const std::function<void(const Record &)> &each)
{
    const std::size_t start = text.find(" " + name + "[] = {");
    if (start == std::string::npos)
        return false;
    std::size_t at = text.find('{', start) + 1;
    Record record;
    std::string field;
    bool inRecord = false;
    const auto endField = [&] {
        const std::size_t equals = field.find('=');
        if (equals != std::string::npos) {
            const auto trim = [](std::string t) {
                const std::size_t b = t.find_first_not_of(" \n\t.");
                const std::size_t e = t.find_last_not_of(" \n\t");
                return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
            };
            record.emplace_back(trim(field.substr(0, equals)), trim(field.substr(equals + 1)));
        }
        field.clear();
    };
    while (at < text.size()) {
        if (text.compare(at, 2, "/*") == 0) {
            const std::size_t end = text.find("*/", at + 2);
            at = end == std::string::npos ? text.size() : end + 2;
            continue;
        }
        const char c = text[at++];
        if (!inRecord) {
            if (c == '}')
                return true;
            inRecord = c == '{';
            continue;
        }
        if (c == ',' || c == '}') {
            endField();
            if (c == '}') {
                each(record);
                record.clear();
                inRecord = false;
            }
        } else if (field.size() < 256) { // no field this tool writes is longer
            field += c;
        }
    }
    return false;
}

/// A field of a record as a number, clamped to what a long holds; fallback when it is not there.
long fieldOf(const Record &record, const char *name, long fallback = 0)
{
    for (const auto &[key, value] : record)
        if (key == name)
            return std::strtol(value.c_str(), nullptr, 10);
    return fallback;
}

std::string textOf(const Record &record, const char *name)
{
    for (const auto &[key, value] : record)
        if (key == name)
            return value;
    return {};
}

/// What decode needs of an LVGL glyph descriptor, each field clamped to what its type holds (no
/// cell comes near either end), so that a long array of them takes little more than its text.
struct LvglBox {
    std::int32_t index;
    std::int16_t w, h, left, ofsY;
};

template <typename Int> Int clamped(long value)
{
    return Int(
        std::clamp<long>(value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
}

/// The glyphs of an LVGL font that vexa-glyph wrote, back in their cells: the character maps
/// give each glyph id its code, its descriptor its box and where it sits from the base line, and
/// its bitmap the levels, each the colour at that alpha over the background. Every box, offset
/// and code is checked first.
bool readFont(const std::string &text, const HeaderLine &line, const DecodeOptions &options,
    const CodedGlyphSink &each, std::string &error)
{
    const int n = line.gridSize, bits = line.format->bitsPerDot;
    if ((bits != 1 && bits != 2 && bits != 4 && bits != 8) || line.format->palette
        || line.format->codes || *line.format->channels) {
        error = std::string("its first line names ") + line.format->name
            + ", which is no level format of an LVGL font (1, 2, 4 or 8 bits a pixel)";
        return false;
    }
    const std::size_t font = text.find("\nconst lv_font_t ");
    if (font == std::string::npos) {
        error = "it defines no lv_font_t";
        return false;
    }
    std::string name;
    for (std::size_t at = font + 17; at < text.size()
         && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_');
         ++at)
        name += text[at];
    std::vector<CArray> arrays;
    if (!ReadCArrays(text, arrays, error))
        return false;
    std::vector<LvglBox> boxes;
    std::vector<Record> maps;
    const CArray *bitmap = FindArray(arrays, name + "_glyph_bitmap");
    // Counted first, so that the boxes take what they need and no more.
    std::size_t descriptors = 0;
    readRecords(text, name + "_glyph_dsc", [&](const Record &) { ++descriptors; });
    boxes.reserve(descriptors);
    if (!bitmap
        || !readRecords(text, name + "_glyph_dsc",
            [&](const Record &d) {
                boxes.push_back({clamped<std::int32_t>(fieldOf(d, "bitmap_index")),
                    clamped<std::int16_t>(fieldOf(d, "box_w")),
                    clamped<std::int16_t>(fieldOf(d, "box_h")),
                    clamped<std::int16_t>(fieldOf(d, "ofs_x")),
                    clamped<std::int16_t>(fieldOf(d, "ofs_y"))});
            })
        || !readRecords(text, name + "_cmaps", [&](const Record &map) { maps.push_back(map); })) {
        error = "it holds no " + name + "_glyph_bitmap, _glyph_dsc and _cmaps";
        return false;
    }
    const std::size_t baseLine = text.find(".base_line = ", font);
    const long base = baseLine == std::string::npos
        ? 0
        : std::strtol(text.c_str() + baseLine + 13, nullptr, 10);
    if (base < -n || base > 2 * n) {
        error = "its base line lies " + std::to_string(base) + " rows above the bottom of a "
            + std::to_string(n) + "x" + std::to_string(n) + " cell";
        return false;
    }
    // The cell's baseline and the pen's column: where the first line says (a font with its
    // metrics), else the base line from the cell's bottom and column 0.
    const long baseline = line.baselineRow >= 0 ? line.baselineRow : n - base;
    const long origin = line.origin >= 0 ? line.origin : 0;
    // Each glyph id's code, from the maps.
    constexpr std::uint32_t kNoCode = 0xFFFFFFFF;
    std::vector<std::uint32_t> codes(boxes.size(), kNoCode);
    for (const auto &map : maps) {
        const long start = fieldOf(map, "range_start"), length = fieldOf(map, "range_length"),
                   first = fieldOf(map, "glyph_id_start");
        const std::string list = textOf(map, "unicode_list");
        const CArray *offsets = list == "NULL" ? nullptr : FindArray(arrays, list);
        if (list != "NULL" && !offsets) {
            error = "it holds no " + list;
            return false;
        }
        const std::size_t count
            = offsets ? offsets->values.size() : std::size_t(std::max(length, 0L));
        if (start < 0 || std::uint64_t(start) > kLastCharacter || length < 0 || first < 0
            || std::size_t(first) > codes.size() || count > codes.size() - std::size_t(first)) {
            error = "a character map names more glyphs than it has descriptors";
            return false;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint64_t code = std::uint64_t(start) + (offsets ? offsets->values[k] : k);
            if ((offsets && offsets->values[k] > kLastCharacter) || code > kLastCharacter) {
                error = "a character map names a code past U+10FFFF";
                return false;
            }
            codes[std::size_t(first) + k] = std::uint32_t(code);
        }
    }
    // The code of the bitmaps: plain, or run-length coded with or without the row filter.
    const std::size_t format = text.find("\n    .bitmap_format = ");
    const long packing
        = format == std::string::npos ? 0 : std::strtol(text.c_str() + format + 22, nullptr, 10);
    if (packing < 0 || packing > 2) {
        error = "its bitmap_format is " + std::to_string(packing)
            + ", where LVGL knows 0 (plain), 1 and 2 (compressed)";
        return false;
    }
    PackRules rules;
    rules.bits = bits;
    rules.packing = Packing(packing);
    std::vector<std::uint8_t> bytes(bitmap->values.size());
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = std::uint8_t(bitmap->values[k]);
    std::vector<int> levels;
    const TColor off = Blend(0, options.foreground, options.background);
    for (std::size_t id = 1; id < boxes.size(); ++id) {
        if (codes[id] == kNoCode)
            continue;
        const LvglBox &d = boxes[id];
        // Bounded first, so that nothing below can overflow.
        const bool small = d.h >= 0 && d.h <= n && d.ofsY >= -2 * n && d.ofsY <= 2 * n;
        const long top = small ? baseline - d.ofsY - d.h : -1;
        const std::size_t count = small && d.w >= 0 && d.w <= n ? std::size_t(d.w * d.h) : 0;
        rules.width = d.w;
        if (!small || !BoxInCell(d.left + origin, top, d.w, d.h, n) || d.index < 0
            || std::size_t(d.index) > bytes.size()
            || !UnpackValues(bytes.data() + d.index, bytes.size() - std::size_t(d.index), count,
                rules, levels)) {
            error = "its glyph " + CommentLabel(codes[id]) + " does not lie in a "
                + std::to_string(n) + "x" + std::to_string(n) + " cell or in its bitmap";
            return false;
        }
        DotGrid grid(n);
        FillGrid(grid, off);
        const long w = d.w, left = d.left + origin;
        for (std::size_t k = 0; k < count; ++k)
            grid.Dots[left + long(k) % w][top + long(k) / w]
                = Blend(WidenLevel(levels[k], bits), options.foreground, options.background);
        if (!each(codes[id], grid, error))
            return false;
    }
    return true;
}

/// How the kerning went into the font: the descriptor's kern_dsc, and whether as classes.
struct KerningTables {
    std::string dsc = "NULL";
    bool classes = false;
};

/// The kerning, with kern_scale 256 (16.0 in 12.4) a value whole pixels, in LVGL's smaller form:
/// pairs of glyph ids (by the left, then the right) and their values, or classes, the glyphs
/// whose kerning against every other is alike sharing one on each side, and a value for each
/// pair of classes.
KerningTables writeKerning(std::string &out, const std::string &name, const SmoothFont &font,
    const std::vector<KernPair> &kerning)
{
    KerningTables tables;
    if (kerning.empty())
        return tables;
    const auto idOf = [&](std::uint32_t code) {
        std::size_t low = 0, high = font.glyphs.size();
        while (low < high) {
            const std::size_t middle = low + (high - low) / 2;
            if (font.glyphs[middle].code < code)
                low = middle + 1;
            else
                high = middle;
        }
        return std::uint32_t(low + 1);
    };
    const std::size_t glyphs = font.glyphs.size() + 1; // id 0 too
    // The classes: a left glyph's row of values against every right one, then a right glyph's
    // column against every left class; alike ones share a class, numbered from 1.
    std::map<std::uint32_t, std::map<std::uint32_t, int>> rows;
    for (const KernPair &pair : kerning)
        rows[idOf(pair.left)][idOf(pair.right)] = pair.value;
    std::vector<std::uint32_t> leftClass(glyphs, 0), rightClass(glyphs, 0);
    std::map<std::map<std::uint32_t, int>, std::uint32_t> lefts;
    for (const auto &[id, row] : rows)
        leftClass[id] = lefts.emplace(row, std::uint32_t(lefts.size() + 1)).first->second;
    std::map<std::uint32_t, std::map<std::uint32_t, int>> columns;
    for (const auto &[id, row] : rows)
        for (const auto &[right, value] : row)
            columns[right][leftClass[id]] = value;
    std::map<std::map<std::uint32_t, int>, std::uint32_t> rights;
    for (const auto &[id, column] : columns)
        rightClass[id] = rights.emplace(column, std::uint32_t(rights.size() + 1)).first->second;
    const bool wide = font.glyphs.size() > 255;
    const std::size_t pairBytes = kerning.size() * (wide ? 5 : 3);
    const std::size_t classBytes = 2 * glyphs + lefts.size() * rights.size();
    tables.classes = lefts.size() <= 255 && rights.size() <= 255 && classBytes < pairBytes;
    if (tables.classes) {
        std::vector<int> values(lefts.size() * rights.size(), 0);
        for (const auto &[column, right] : rights)
            for (const auto &[left, value] : column)
                values[(left - 1) * rights.size() + (right - 1)] = value;
        out += "\nstatic const int8_t " + name + "_kern_class_values[] = {\n";
        AppendSignedInitialisers(out, values);
        out += "};\n\nstatic const uint8_t " + name + "_kern_left_class_mapping[] = {\n";
        AppendInitialisers(out, leftClass, 2);
        out += "};\n\nstatic const uint8_t " + name + "_kern_right_class_mapping[] = {\n";
        AppendInitialisers(out, rightClass, 2);
        out += "};\n\nstatic const lv_font_fmt_txt_kern_classes_t " + name
            + "_kern_classes = {\n    .class_pair_values = " + name
            + "_kern_class_values,\n    .left_class_mapping = " + name
            + "_kern_left_class_mapping,\n    .right_class_mapping = " + name
            + "_kern_right_class_mapping,\n    .left_class_cnt = " + std::to_string(lefts.size())
            + ",\n    .right_class_cnt = " + std::to_string(rights.size()) + ",\n};\n";
        tables.dsc = "&" + name + "_kern_classes";
        return tables;
    }
    std::vector<std::uint32_t> ids;
    std::vector<int> values;
    for (const KernPair &pair : kerning) {
        ids.insert(ids.end(), {idOf(pair.left), idOf(pair.right)});
        values.push_back(pair.value);
    }
    out += std::string("\nstatic const ") + (wide ? "uint16_t " : "uint8_t ") + name
        + "_kern_pair_glyph_ids[] = {\n";
    AppendInitialisers(out, ids, wide ? 4 : 2);
    out += "};\n\nstatic const int8_t " + name + "_kern_pair_values[] = {\n";
    AppendSignedInitialisers(out, values);
    out += "};\n";
    out += "\nstatic const lv_font_fmt_txt_kern_pair_t " + name
        + "_kern_pairs = {\n    .glyph_ids = " + name + "_kern_pair_glyph_ids,\n    .values = "
        + name + "_kern_pair_values,\n    .pair_cnt = " + std::to_string(kerning.size())
        + ",\n    .glyph_ids_size = " + (wide ? "1" : "0") + ",\n};\n";
    tables.dsc = "&" + name + "_kern_pairs";
    return tables;
}

/// The font in C: the packed bitmaps, the glyph descriptors (id 0 reserved), the character maps
/// (a run of codes as a range, the rest as sparse lists, whichever of the two is smaller; none
/// longer than a 16-bit length holds), the lv_font_fmt_txt_dsc_t and the lv_font_t NAME with its
/// line height and base line. False with error set for what LVGL's fields cannot hold (a bitmap
/// past 1 MiB, more than 65,535 glyphs).
bool writeFont(std::string &out, const HeaderInfo &info, const SmoothFont &font,
    const PackRules &packing, const std::vector<KernPair> &kerning, std::string &error)
{
    if (font.glyphs.size() > kMostInMap) {
        error = "it holds " + std::to_string(font.glyphs.size())
            + " glyphs, and LVGL's character "
              "maps number glyphs in 16 bits (glyph_id_start), so a font holds at most 65,535; "
              "split the set into fonts of fewer";
        return false;
    }
    HeaderLine line = HeaderLineOf(info, HeaderLine::Kind::Glyphs, font.glyphs.size());
    line.as = kLvglFontForm.as;
    const std::string &name = info.name;
    out += "/* " + line.Text() + " */\n";
    out += "/* LVGL 9: LV_FONT_DECLARE(" + name + "); lv_obj_set_style_text_font(label, &" + name
        + ", 0); */\n";
    out += "#if defined(LV_LVGL_H_INCLUDE_SIMPLE)\n#include \"lvgl.h\"\n#else\n"
           "#include \"lvgl/lvgl.h\"\n#endif\n\n"
           "#ifndef LV_ATTRIBUTE_LARGE_CONST\n#define LV_ATTRIBUTE_LARGE_CONST\n#endif\n";
    const bool compressed = packing.packing != Packing::Plain;
    if (compressed)
        out += "\n/* Its bitmaps are compressed: LVGL draws them with LV_USE_FONT_COMPRESSED 1 in "
               "lv_conf.h. */\n#if !defined(LV_USE_FONT_COMPRESSED) || !LV_USE_FONT_COMPRESSED\n"
               "#error \""
            + name
            + " is a compressed font: set LV_USE_FONT_COMPRESSED to 1 in lv_conf.h, or write it "
              "with vexa-glyph font --compress none\"\n#endif\n";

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
        PackRules rules = packing;
        rules.width = g.width;
        const std::vector<std::uint8_t> bytes = PackValues(g.levels, rules);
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
        + " bits a pixel from the most significant, row after row"
        + (compressed ? std::string(packing.packing == Packing::Rle ? ", run-length coded"
                                                                    : ", each row the exclusive or "
                                                                      "of itself and the row above "
                                                                      "it, run-length coded")
                      : std::string())
        + ". */\n"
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
    const KerningTables kern = writeKerning(out, name, font, kerning);
    out += "\nstatic const lv_font_fmt_txt_dsc_t " + name + "_dsc = {\n    .glyph_bitmap = " + name
        + "_glyph_bitmap,\n    .glyph_dsc = " + name + "_glyph_dsc,\n    .cmaps = " + name
        + "_cmaps,\n    .kern_dsc = " + kern.dsc + ",\n    .kern_scale = "
        + (kerning.empty() ? "0" : "256") + ",\n    .cmap_num = " + std::to_string(maps.size())
        + ",\n    .bpp = " + std::to_string(font.bits)
        + ",\n    .kern_classes = " + (kern.classes ? "1" : "0")
        + ",\n    .bitmap_format = " + std::to_string(int(packing.packing)) + ",\n};\n";
    out += "\nconst lv_font_t " + name
        + " = {\n    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n"
          "    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n    .line_height = "
        + std::to_string(font.lineHeight) + ",\n    .base_line = " + std::to_string(font.descent)
        + ", /* from the bottom of the line */\n    .subpx = LV_FONT_SUBPX_NONE,\n"
        + (compressed ? ""
                      : "#if LVGL_VERSION_MAJOR > 9 || (LVGL_VERSION_MAJOR == 9 && "
                        "LVGL_VERSION_MINOR >= 3)\n    .static_bitmap = 1, /* drawn straight from "
                        "its bitmap */\n#endif\n")
        + "    .underline_position = "
        + std::to_string(font.underlineThickness ? font.underlinePosition : -1)
        + ",\n    .underline_thickness = "
        + std::to_string(font.underlineThickness ? font.underlineThickness : 1) + ",\n    .dsc = &"
        + name + "_dsc,\n    .fallback = NULL,\n    .user_data = NULL,\n};\n";
    return true;
}

std::vector<std::string> files(const std::string &output, const FormFileOptions &)
{
    return {output};
}

/// What LVGL calls each code of its bitmaps, for the report.
std::string packingName(Packing packing)
{
    switch (packing) {
    case Packing::Plain: return "plain (bitmap_format 0)";
    case Packing::RleOfRowChanges: return "run-length coded after the row filter (bitmap_format 1)";
    case Packing::Rle: return "run-length coded (bitmap_format 2)";
    }
    return "";
}

/// The code of the font's bitmaps: LVGL takes one for the whole font. --compress auto weighs
/// the three over every glyph and takes the smallest, plain on a tie; note says what it saved.
Packing chosenPacking(const SmoothFont &font, const Compression &compress, std::string &note)
{
    const Packing codes[] = {Packing::Plain, Packing::RleOfRowChanges, Packing::Rle};
    if (compress.kind == Compression::Kind::None)
        return Packing::Plain;
    std::size_t sizes[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c)
        for (const SmoothGlyph &g : font.glyphs) {
            PackRules rules;
            rules.bits = font.bits;
            rules.packing = codes[c];
            rules.width = g.width;
            sizes[c] += PackValues(g.levels, rules).size();
        }
    int chosen = 0;
    if (compress.kind == Compression::Kind::Method)
        chosen = compress.method == "rle" ? 2 : 1;
    else
        for (int c = 1; c < 3; ++c)
            if (sizes[c] < sizes[chosen])
                chosen = c;
    const auto percent = [&](std::size_t size) {
        return std::to_string(sizes[0] ? (size * 100 + sizes[0] / 2) / sizes[0] : 100) + "%";
    };
    note = "bitmaps " + packingName(codes[chosen]) + ", " + std::to_string(sizes[chosen])
        + " bytes (" + percent(sizes[chosen]) + " of plain)";
    for (int c = 0; c < 3; ++c)
        if (c != chosen)
            note += std::string(note.back() == ')' ? "; " : ", ") + packingName(codes[c]) + " "
                + std::to_string(sizes[c]) + " bytes";
    return codes[chosen];
}

bool write(const FormWriting &in, FormWritten &out, std::string &error)
{
    const int bits = in.info.format->bitsPerDot;
    const SmoothFont font = MakeSmoothFont(in.glyphs, in.encode, in.layout, bits);
    // The boxes packed bits a pixel from the most significant, each glyph from a whole byte, as
    // they are or run-length coded, as LVGL's bitmap_format says.
    PackRules packing;
    packing.bits = bits;
    packing.packing = chosenPacking(font, in.compress, out.note);
    std::string text;
    if (!writeFont(text, in.info, font, packing, KerningOf(in.glyphs, in.layout), error)) {
        error = "cannot be written as an LVGL font: " + error;
        return false;
    }
    out.contents = {text};
    return true;
}

bool read(const FormReading &in, const NamedGlyphSink &each, std::string &error)
{
    return readFont(
        in.text, in.line, in.options,
        [&](std::uint32_t code, const DotGrid &grid, std::string &why) {
            return each(FileNameOfCharacter(code) + DotExtensionFor(grid.GridSize), grid, why);
        },
        error);
}

} // namespace

extern const OutputForm kLvglFontForm = {"lvgl-font", "an LVGL font", true, HeaderKind::Glyphs,
    "an LVGL font", files, 0, false, write, read, nullptr, nullptr, nullptr, "rle rle-rows"};

} // namespace vexa
