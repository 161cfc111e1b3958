// vexa-glyph render: characters of a TrueType, OpenType, BDF or PCF font into dot files, through
// FreeType, in the picture helper so that the data commands load nothing more.
#include "image_tool.h"

#include "files/file_errors.h"
#include "files/small_file.h"
#include "formats/c_header.h"
#include "formats/decode.h"

#include "freetype_handles.h"

#include <hb-ft.h>
#include <hb-ot.h>

#include <algorithm>
#include <memory>

namespace vexa {

namespace {

/// FreeType's own words for an error, from the table its header lists (FT_Error_String has
/// them only in a FreeType built to keep them).
const char *ftErrorText(FT_Error error)
{
#undef FTERRORS_H_
// The braces of the list's macros open and close across them, which the formatter cannot follow.
// clang-format off
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERRORDEF(e, v, s) \
    case v: \
        return s;
#define FT_ERROR_END_LIST }
// clang-format on
#include FT_ERRORS_H
    return nullptr;
}

std::string ftError(FT_Error error)
{
    const char *text = FT_Error_String(error);
    if (!text)
        text = ftErrorText(error);
    return text ? text : "FreeType error " + std::to_string(error);
}

/// The most characters whose every pair is shaped for kerning: a million pairs, a second or so.
constexpr std::size_t kMostKernedCharacters = 1024;

/// A font's pair kerning at the size drawn, in whole pixels, from HarfBuzz's shaping of each pair
/// of the characters (its GPOS and kern tables, with FreeType's hinted advances as the rest):
/// how much farther the second glyph's pen stands than the first's advance puts it. Pairs
/// the shaping replaces (a ligature) are left out.
void kerningOf(FT_Face f, FT_Int32 loadFlags, const std::vector<std::uint32_t> &codes,
    std::map<std::pair<std::string, std::string>, int> &kerning)
{
    hb_font_t *font = hb_ft_font_create_referenced(f);
    hb_ft_font_set_load_flags(font, loadFlags);
    hb_face_t *face = hb_font_get_face(font);
    hb_blob_t *kern = hb_face_reference_table(face, HB_TAG('k', 'e', 'r', 'n'));
    const bool kerns = hb_ot_layout_has_positioning(face) || hb_blob_get_length(kern) > 0;
    hb_blob_destroy(kern);
    hb_buffer_t *buffer = hb_buffer_create();
    std::vector<hb_codepoint_t> glyphs;
    for (std::uint32_t code : codes) {
        hb_codepoint_t glyph = 0;
        glyphs.push_back(hb_font_get_nominal_glyph(font, code, &glyph) ? glyph : 0);
    }
    for (std::size_t a = 0; kerns && a < codes.size(); ++a) {
        if (!glyphs[a])
            continue;
        const hb_position_t advance = hb_font_get_glyph_h_advance(font, glyphs[a]);
        for (std::size_t b = 0; b < codes.size(); ++b) {
            if (!glyphs[b])
                continue;
            const std::uint32_t pair[2] = {codes[a], codes[b]};
            hb_buffer_clear_contents(buffer);
            hb_buffer_add_utf32(buffer, pair, 2, 0, 2);
            hb_buffer_guess_segment_properties(buffer);
            hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
            hb_shape(font, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t *at = hb_buffer_get_glyph_positions(buffer, nullptr);
            if (count != 2 || info[0].codepoint != glyphs[a] || info[1].codepoint != glyphs[b])
                continue;
            // In 26.6 pixels, as hb-ft scales the font; whole pixels, the nearest.
            const hb_position_t moved = at[0].x_advance - advance;
            const int pixels = int(moved >= 0 ? (moved + 32) / 64 : -((-moved + 32) / 64));
            if (pixels != 0)
                kerning[{FileNameOfCharacter(codes[a]), FileNameOfCharacter(codes[b])}] = pixels;
        }
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
}

/// A font file up to this size is read; the largest CJK fonts are a few tens of MiB.
constexpr std::size_t kMaxFontFile = std::size_t(256) << 20;

/// The font's bytes, read here first so that a pipe, a device or a folder is refused rather than
/// waited on, and FreeType reads them from memory, which outlive the face.
bool readFontFile(const RenderRequest &request, std::string &bytes, std::string &error)
{
    if (!ReadSmallFile(request.font, kMaxFontFile, bytes, error, [&](const struct stat &st) {
            return S_ISREG(st.st_mode) ? std::string()
                                       : "Cannot read " + quotedPath(request.font)
                    + " as a font: it is not a regular file";
        }))
        return false;
    if (bytes.size() > kMaxFontFile) {
        error = "Cannot read " + quotedPath(request.font) + " as a font: it is larger than "
            + std::to_string(kMaxFontFile >> 20) + " MiB";
        return false;
    }
    return true;
}

/// The face at the size the request asks, mapping Unicode to its glyphs.
bool openFace(const RenderRequest &request, const std::string &bytes, FreeTypeLibrary &library,
    FreeTypeFace &face, std::string &error)
{
    FT_Error e = FT_Init_FreeType(&library.handle);
    if (!e)
        e = FT_New_Memory_Face(library.handle, reinterpret_cast<const FT_Byte *>(bytes.data()),
            FT_Long(bytes.size()), 0, &face.handle);
    if (e) {
        error = "Cannot read " + quotedPath(request.font) + " as a font: " + ftError(e);
        return false;
    }
    const int n = request.size;
    FT_Face f = face.handle;
    // A bitmap font at its own size, dot for dot: the strike asked for, or the largest that fits.
    if (!FT_IS_SCALABLE(f)) {
        int best = -1;
        for (int i = 0; i < f->num_fixed_sizes; ++i) {
            const int height = f->available_sizes[i].height;
            const bool fits = request.pixelSize ? height == request.pixelSize : height <= n;
            if (fits && (best < 0 || height > f->available_sizes[best].height))
                best = i;
        }
        if (best < 0) {
            error = quotedPath(request.font) + " has no bitmaps "
                + (request.pixelSize ? std::to_string(request.pixelSize) + " pixels high"
                                     : "that fit " + std::to_string(n) + " rows");
            return false;
        }
        e = FT_Select_Size(f, best);
    } else {
        // The size whose ascent and descent together fill the cell, unless given; never more
        // than the cell's own height, whatever the font's metrics claim (an ascent of a few
        // units would ask for thousands of pixels, of which the cell shows none).
        int size = request.pixelSize;
        if (!size) {
            const std::int64_t extent = std::int64_t(f->ascender) - f->descender;
            size = extent > 0
                ? int(std::min<std::int64_t>(n, n * std::int64_t(f->units_per_EM) / extent))
                : n;
        }
        e = FT_Set_Pixel_Sizes(f, 0, FT_UInt(std::max(1, size)));
    }
    if (e) {
        error = quotedPath(request.font) + ": " + ftError(e);
        return false;
    }
    // Characters are asked for by code point, so the font must map Unicode to its glyphs; a
    // font in another encoding (koi8-r, cp1251) would otherwise find none of them.
    if (FT_Select_Charmap(f, FT_ENCODING_UNICODE)) {
        error = quotedPath(request.font)
            + " maps no Unicode characters to its glyphs (a font in another encoding); use a "
              "Unicode or ISO 8859-1 version of it";
        return false;
    }
    return true;
}

// Each glyph's ink first, as dots from the pen's origin on the baseline (x right, y down).
struct Ink {
    std::uint32_t code;
    std::vector<std::pair<int, int>> dots;
    std::vector<int> coverage; ///< with levels, each dot's, 1 to 255
    int left = 0, right = -1, top = 0, bottom = -1;
    int advance = 0; ///< the pen's move in whole pixels, hinted, as FreeType gives it
};

/// Each character's ink as FreeType renders it; a character the font lacks goes to missing.
bool inksOf(const RenderRequest &request, FT_Face f, bool antialiased, bool leveled,
    std::vector<Ink> &inks, std::vector<std::string> &missing, std::string &error)
{
    FT_Error e = 0;
    // No characters asked for: every character the font maps, in order (import of a font).
    std::vector<std::uint32_t> codes = request.codes;
    if (codes.empty()) {
        FT_UInt index = 0;
        for (FT_ULong code = FT_Get_First_Char(f, &index); index != 0;
             code = FT_Get_Next_Char(f, code, &index))
            if (code <= 0x10FFFF)
                codes.push_back(std::uint32_t(code));
    }
    for (std::uint32_t code : codes) {
        if (FT_Get_Char_Index(f, code) == 0) {
            missing.push_back(CommentLabel(code));
            continue;
        }
        e = FT_Load_Char(f, code,
            FT_LOAD_RENDER
                | (antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
        if (e) {
            error = quotedPath(request.font) + ": " + CommentLabel(code) + ": " + ftError(e);
            return false;
        }
        const FT_GlyphSlot slot = f->glyph;
        const FT_Bitmap &bitmap = slot->bitmap;
        Ink ink;
        ink.code = code;
        ink.advance = int((slot->advance.x + 32) >> 6);
        for (unsigned y = 0; y < bitmap.rows; ++y)
            for (unsigned x = 0; x < bitmap.width; ++x) {
                const unsigned char *row = bitmap.buffer + std::ptrdiff_t(y) * bitmap.pitch;
                const bool set = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                    ? (row[x / 8] >> (7 - x % 8)) & 1
                    : leveled ? row[x] > 0
                              : row[x] >= request.threshold;
                if (!set)
                    continue;
                const int dx = slot->bitmap_left + int(x), dy = int(y) - slot->bitmap_top;
                if (ink.dots.empty()) {
                    ink.left = ink.right = dx;
                    ink.top = ink.bottom = dy;
                }
                ink.left = std::min(ink.left, dx);
                ink.right = std::max(ink.right, dx);
                ink.top = std::min(ink.top, dy);
                ink.bottom = std::max(ink.bottom, dy);
                ink.dots.emplace_back(dx, dy);
                if (leveled)
                    ink.coverage.push_back(row[x]);
            }
        inks.push_back(std::move(ink));
    }
    return true;
}

/// The glyph of an ink in its cell: its dots at the column and baseline given, in the colour (or
/// with levels, the colour over the background at each dot's coverage). False with error set
/// for ink that falls outside the cell, unless the request clips it.
bool glyphOfInk(const RenderRequest &request, const Ink &ink, int dx, int dy, bool leveled,
    DotGrid &grid, int &cut, std::string &error)
{
    const int n = request.size;
    const TColor on
        = rgbColor(int(request.color >> 16), int(request.color >> 8), int(request.color));
    const TColor off = rgbColor(
        int(request.background >> 16), int(request.background >> 8), int(request.background));
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            grid.Dots[c][r] = off;
    bool clipped = false;
    cut = 0;
    std::vector<int> plane(std::size_t(n) * std::size_t(n), 0);
    for (std::size_t k = 0; k < ink.dots.size(); ++k) {
        const int c = dx + ink.dots[k].first, r = dy + ink.dots[k].second;
        if (c < 0 || r < 0 || c >= n || r >= n) {
            clipped = true;
            ++cut;
            continue;
        }
        grid.Dots[c][r] = on;
        if (leveled)
            plane[std::size_t(r * n + c)] = ink.coverage[k];
    }
    if (leveled) {
        // Each dot the colour over the background at its coverage, in as many levels.
        int bits = 1;
        while ((1 << bits) < request.levels)
            ++bits;
        const std::vector<int> levels
            = QuantizePlane(plane, n, bits, Quantizing {request.dither, true});
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c)
                grid.Dots[c][r] = Blend(WidenLevel(levels[std::size_t(r * n + c)], bits),
                    request.color, request.background);
    }
    if (clipped && !request.clip) {
        error = quotedPath(request.font) + ": " + CommentLabel(ink.code) + " does not fit a "
            + std::to_string(n) + "x" + std::to_string(n) + " cell at this size ("
            + std::to_string(ink.right - ink.left + 1) + "x"
            + std::to_string(ink.bottom - ink.top + 1) + " dots of ink"
            + (request.baseline >= 0 ? " on baseline row " + std::to_string(request.baseline) : "")
            + "); give a smaller --pixel-size, or --clip to cut it";
        return false;
    }
    return true;
}

/// The font's lines at its size, in whole pixels as FreeType rounds them, its underline, and
/// where the baseline and the pen lie in the cell.
void linesOf(FT_Face f, int ascent, int baseline, int column, FontMetrics &metrics)
{
    const FT_Size_Metrics &size = f->size->metrics;
    metrics.ascent = ascent;
    metrics.descent = int((-size.descender + 63) >> 6);
    metrics.lineHeight = std::max(1, int((size.height + 32) >> 6));
    metrics.baseline = baseline;
    metrics.origin = column;
    if (FT_IS_SCALABLE(f) && f->underline_thickness > 0) {
        // The underline's top from the baseline, and its thickness, at this size.
        const FT_Long position = FT_MulFix(f->underline_position, size.y_scale);
        const FT_Long thickness = FT_MulFix(f->underline_thickness, size.y_scale);
        metrics.underlineThickness = std::max(1, int((thickness + 32) >> 6));
        metrics.underlinePosition = int((position + 32) >> 6);
    }
    metrics.comment = std::string(f->family_name ? f->family_name : "a font") + " "
        + (f->style_name ? f->style_name : "") + " at " + std::to_string(size.y_ppem)
        + " pixels, drawn by vexa-glyph render";
}

} // namespace

bool renderFont(const RenderRequest &request, RenderedFont &font, std::string &error)
{
    auto &glyphs = font.glyphs;
    auto &missing = font.missing;
    std::string bytes;
    FreeTypeLibrary library;
    FreeTypeFace face;
    if (!readFontFile(request, bytes, error) || !openFace(request, bytes, library, face, error))
        return false;
    const int n = request.size;
    FT_Face f = face.handle;
    const bool leveled = FT_IS_SCALABLE(f) && request.levels > 0;
    const bool antialiased = FT_IS_SCALABLE(f) && (request.threshold > 0 || leveled);
    std::vector<Ink> inks;
    if (!inksOf(request, f, antialiased, leveled, inks, missing, error))
        return false;
    // The set's ink, all glyphs on one origin.
    int left = 0, right = -1, top = 0, bottom = -1;
    bool any = false;
    for (const Ink &ink : inks) {
        if (ink.dots.empty())
            continue;
        left = any ? std::min(left, ink.left) : ink.left;
        right = any ? std::max(right, ink.right) : ink.right;
        top = any ? std::min(top, ink.top) : ink.top;
        bottom = any ? std::max(bottom, ink.bottom) : ink.bottom;
        any = true;
    }
    // Where the origin goes in the cell: a column that keeps the set's ink inside (the origin
    // at column 0 unless a left bearing reaches past it), and the baseline --baseline gives,
    // else the font's ascent below the top, moved as little as keeps the ink inside.
    const auto placed = [](int at, int low, int high) {
        return high < low ? at : std::max(low, std::min(at, high));
    };
    const int column = any ? placed(0, -left, n - 1 - right) : 0;
    const int ascent = int((f->size->metrics.ascender + 63) >> 6);
    int baseline = request.baseline >= 0 ? request.baseline
        : any                            ? placed(ascent, -top, n - 1 - bottom)
                                         : ascent;
    if (any && bottom - top + 1 > n && request.baseline < 0) {
        // No baseline keeps the set's ink in the cell: the size that would, or with --clip the
        // baseline that cuts the fewest dots.
        if (!request.clip) {
            // The size that would fit: the set's height, and its widest glyph, in the cell.
            int widest = 0;
            for (const Ink &ink : inks)
                widest = std::max(widest, ink.right - ink.left + 1);
            const int size = int(f->size->metrics.y_ppem);
            const int most = std::max(bottom - top + 1, widest);
            error = quotedPath(request.font) + ": the set's ink is "
                + std::to_string(bottom - top + 1) + " rows high (" + std::to_string(-top)
                + " above the baseline, " + std::to_string(bottom + 1) + " below it at "
                + std::to_string(size) + " pixels), more than the " + std::to_string(n)
                + " rows of the cell; --pixel-size " + std::to_string(std::max(1, size * n / most))
                + " would fit it, or --clip cuts what does not fit";
            return false;
        }
        long fewest = -1;
        for (int row = 0; row <= n; ++row) {
            long cut = 0;
            for (const Ink &ink : inks)
                for (const auto &[x, y] : ink.dots)
                    cut += row + y < 0 || row + y >= n;
            if (fewest < 0 || cut < fewest) {
                fewest = cut;
                baseline = row;
            }
        }
    }
    FontMetrics &metrics = font.metrics;
    linesOf(f, ascent, baseline, column, metrics);
    // The font's pair kerning among the characters drawn, for an outline font that has some.
    if (request.kerning && FT_IS_SCALABLE(f)) {
        std::vector<std::uint32_t> codes;
        for (const Ink &ink : inks)
            codes.push_back(ink.code);
        if (codes.size() <= kMostKernedCharacters)
            kerningOf(f,
                antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME,
                codes, metrics.kerning);
        else
            font.warning = "the set's " + std::to_string(codes.size())
                + " characters are more than the " + std::to_string(kMostKernedCharacters)
                + " whose pairs are shaped for kerning, so font.metrics holds none";
    }
    std::string clippedText; // each glyph --clip cut, and how many dots
    for (const Ink &ink : inks) {
        // A set wider than the cell: each glyph moved in as little as it needs, its own pen
        // where it is drawn; all of them keep the one baseline.
        const int dx = ink.dots.empty() ? column : placed(column, -ink.left, n - 1 - ink.right);
        DotGrid grid(n);
        int cut = 0;
        if (!glyphOfInk(request, ink, dx, baseline, leveled, grid, cut, error))
            return false;
        if (cut > 0)
            clippedText += std::string(clippedText.empty() ? "" : ", ") + CommentLabel(ink.code)
                + " " + std::to_string(cut);
        glyphs.emplace_back(ink.code, grid);
        const std::string name = FileNameOfCharacter(ink.code);
        metrics.advances[name] = ink.advance;
        if (dx != column)
            metrics.pens[name] = dx;
    }
    if (!clippedText.empty())
        font.warning += std::string(font.warning.empty() ? "" : "; ")
            + "--clip cut dots of glyphs that do not fit the cell on baseline row "
            + std::to_string(baseline) + ": " + clippedText;
    return true;
}

} // namespace vexa
