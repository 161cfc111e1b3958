// vexa-glyph font: a set of glyphs as one font header with its lookup.
#include "command.h"
#include "forms/output_form.h"

namespace vexa::tool {

namespace {

const char kSummary[]
    = "write a set of glyphs (A.L32, B.L32, ...) as one font header with a lookup";

const char kHelp[] = R"(usage: vexa-glyph font [--format FORMAT | --target TARGET] [--name NAME]
                       [--progmem] [--source] [--attribute TEXT] [--background #RRGGBB]
                       [--swap-bytes] [--gamma G] [--size 16|32] [--proportional] [--ranges]
                       [--baseline ROW] [--kerning font|none|auto] [--bpp 1|2|4|8]
                       [--color #RRGGBB] [--dither none|ordered|floyd-steinberg]
                       [--compress auto|none|METHOD] [--follow-links] -o FILE.h FILE...

Writes the dot files of a set as one C header: its index (NAME_FIRST for one run of characters,
else NAME_ranges for runs of four or more and NAME_codes for the rest, 16-bit while the
characters are), NAME_data (the glyphs, in the format; codes by default, one unsigned char a
dot), for indexed one palette for the set, NAME_index(code), the glyph's place in NAME_data or
-1, and NAME_glyph(code), which returns that character's data or a null pointer. A file's name
without its extension names its character: the character itself (A.L32, é.L32), U+ and 4 to 6
hex digits (U+0041.L32) or 0x and 1 to 6 hex digits (0x41.L32). All glyphs of a set have one size.
A set with a font.metrics beside its glyphs (render writes one) is laid out by the font's own
ascent, descent, line height, baseline, advances, bearings and kerning, on every target.

  -o, --output FILE.h  the header to write
  --name NAME          the name of its arrays (default: FILE's name without .h), made a C
                       identifier
  --format FORMAT      as for export
  --target TARGET      as for export, a target of one array a glyph, or a library's own font:
                       adafruit-gfxfont for Adafruit GFX's GFXfont; lvgl-font for an LVGL 9
                       lv_font_t NAME, in one C file (-o FILE.c); tft-espi-vlw for a TFT_eSPI
                       smooth font, written as BASE.vlw and as BASE.h, which holds the file's
                       bytes as NAME for tft.loadFont(NAME) from flash (BASE: FILE without .vlw
                       or .h); u8g2-font for a u8g2 font, NAME for u8g2.setFont(NAME), its
                       glyphs in u8g2's run-length code with the run widths that make it smallest
  --bpp 1|2|4|8        with lvgl-font: bits a pixel of the glyphs' alpha (default 4)
  --color COLOUR       with lvgl-font and tft-espi-vlw: the colour whose coverage over
                       --background is each pixel's alpha (default #FFFFFF)
  --dither HOW         formats of fewer levels than the dots: none (the default), ordered or
                       floyd-steinberg
  --baseline ROW       with a library's font: the baseline's row, from 0 at the top, the first
                       row under A (by default the row under most glyphs' lit dots)
  --compress HOW       none (the default): the bitmaps as they are; auto: the smallest of
                       that and the codes the form's reader knows, said in the report; or one
                       code: with lvgl-font rle (bitmap_format 2) or rle-rows (1, each row the
                       exclusive or of itself and the row above); a compressed LVGL font needs
                       LV_USE_FONT_COMPRESSED 1 in lv_conf.h, and says so at compile time; in the
                       font header, with --proportional and a 1-bit format or levels packed in
                       bytes (alpha2, alpha4 ...), rle: each box in a run-length code (u8g2's
                       runs for one bit, LVGL's code over row changes for levels; every box, or
                       with auto each where it is smaller), NAME_glyph_t then a handle that
                       NAME_next walks
  --ranges             with adafruit-gfxfont: one GFXfont a run of consecutive characters
                       (NAME_1, NAME_2 ..., listed in NAME_fonts), so that gaps cost nothing
  --proportional       each glyph only its lit box, in NAME_store0 ... (no NAME_data), with
                       NAME_widths, NAME_heights, NAME_lefts, NAME_tops, NAME_offsets and
                       NAME_advances beside it
  --spacing K          dots after each glyph (default 1)
  --space-width W      the width of a glyph with no dot lit (default a quarter of the grid)
  --kerning HOW        font (the default): the pairs of the set's font.metrics; none; auto:
                       pairs made from the glyphs' shapes, each pair's facing edges brought to
                       the set's usual gap and never closer than one clear column. The LVGL
                       font and the font header carry them; the GFX and smooth fonts cannot
  --progmem            the arrays in program memory, read on an AVR through pgm_read_* (the
                       far reads past 64 KiB of flash); NAME_glyph gives a NAME_glyph_t, and
                       NAME_element(glyph, k) reads element k of it, NAME_next(&glyph) the
                       next element in order
  --source             also write FILE.c, which defines what FILE.h declares
  --force              write the header even when it already holds these bytes (left alone,
                       its modification time renewed, without)
)";

// The value of --bpp, kept outside the Invocation because only validate() needs it, to turn it
// into a pixel format. It stays empty when the option is not given, which leaves the format alone.
std::optional<int> bpp;

// The ranges here are only the outer limits. --bpp takes 1 to 8, and validate() then refuses 3, 5,
// 6 and 7; --baseline takes 0 to 31, enough for a grid of 32, and run() compares it with the
// loaded glyphs.
OptionList options(Invocation &line)
{
    return Joined(
        {SetHeaderOptions(line), FontLayoutOptions(line.format.font), CompressOption(line),
            {Flag("--ranges", line.format.ranges),
                WholeNumber("--baseline", 0, 31, line.format.font.baseline),
                WholeNumber("--bpp", 1, 8, bpp)}});
}

// Does little itself: by now validate() has settled the format, and line.setForm has to point at
// the form that writes the set.
int run(Invocation &line)
{
    GlyphSet glyphs;
    // The order matters: baselineInside() needs the glyphs that loadSet() fills in, and || skips
    // it when loading fails.
    if (!loadSet(line, glyphs) || !baselineInside(line, glyphs, line.format.font))
        return 1;
    // The empty braces are the place where the frames command passes its delays; a font has none.
    return reported(writeSetAs(
        *line.setForm, glyphs, {line.output, setName(line), {}}, line.format, line.rules));
}

// Checks that depend on several options at once, each of which may be fine alone. It also changes
// the Invocation: --bpp becomes the pixel format here. Returns 0 when the options fit together,
// otherwise the status to stop with.
int validate(Invocation &line)
{
    FormatChoice &f = line.format;
    // Forms are told apart by address, so this must stay a reference. A copy would differ from
    // every form it is compared with below.
    const OutputForm &form = setFormOf(f, HeaderKind::Glyphs);
    if (bpp) {
        if (&form != &kLvglFontForm)
            return usageError("--bpp goes with --target lvgl-font");
        if (*bpp != 1 && *bpp != 2 && *bpp != 4 && *bpp != 8)
            return usageError("--bpp is 1, 2, 4 or 8");
    }
    // Forms that are not a C header of Vexa's own have no use for these three options. The message
    // reads f.target, which relies on such a form being chosen only through --target, never by
    // default.
    if (!form.cHeader && (f.progmem || f.source || !f.attribute.empty()))
        return usageError(std::string("--progmem, --source and --attribute go with Vexa's font "
                                      "header, not --target ")
            + f.target->name);
    const int status = CheckSetFormatOptions(line);
    if (status)
        return status;
    // Comes after CheckSetFormatOptions() so that this choice has the last word on the format. For
    // example, --bpp 2 looks up "alpha2". The four values let through above are what keeps the
    // name one of alpha1, alpha2, alpha4 and alpha8.
    if (bpp)
        f.format = FindPixelFormat("alpha" + std::to_string(*bpp));
    // Only the font header is held to these two rules; the other forms have compression codes of
    // their own.
    if (&form == &kFontHeaderForm && f.compress.kind != Compression::Kind::None) {
        if (!f.font.proportional)
            return usageError("--compress goes with --proportional in the font header: a cell "
                              "font's glyphs are found by their place, each the same size");
        // Applies when one method is asked for by name; auto is not stopped here, whatever the
        // format. One bit a dot passes with or without levels. Above that the format needs levels
        // and at most 4 bits: a 4-bit format with levels passes, while one with 8 bits, or with 2
        // bits and no levels, is refused. No format at all, a palette or planes are refused at any
        // depth. The null test has to come first, as the others read through the pointer.
        if (f.compress.kind == Compression::Kind::Method
            && (!f.format || f.format->palette || f.format->planar
                || (f.format->bitsPerDot != 1
                    && (f.format->level == PixelFormat::Level::None || f.format->bitsPerDot > 4))))
            return usageError("--compress rle goes with a format of one bit a dot or of levels "
                              "packed in bytes in the font header (mono, mono-lsb, alpha1, alpha2, "
                              "alpha4, gray2, gray4)");
    }
    // Elsewhere the flag would have no effect, so it is refused rather than silently ignored.
    if (&form != &kGfxFontForm && f.ranges)
        return usageError("--ranges goes with --target adafruit-gfxfont");
    // form.as is a C string, and this tests its first character, so it is true for an empty one;
    // the pointer itself must not be null. A baseline below 0 means the option was not given,
    // since the parser takes nothing under 0, and row 0 is a real choice.
    if (!*form.as && f.font.baseline >= 0)
        return usageError("--baseline goes with --target adafruit-gfxfont, lvgl-font, "
                          "tft-espi-vlw or u8g2-font");
    return 0;
}

} // namespace

// Unlike the frames and icons commands, whose form is fixed, this one picks its form from the
// options.
const Command &FontCommand()
{
    static const Command command = Command("font", kSummary, kHelp, run)
                                       .Writes(OutputKind::File, "the header to write as -o FILE.h")
                                       .Takes(options, validate)
                                       .TakesFontTargets()
                                       .WritesSet([](const Invocation &line) -> const OutputForm & {
                                           // Must be the same call as in validate(), with the same
                                           // HeaderKind. Otherwise the options would be checked
                                           // against one form and the set written by another.
                                           return setFormOf(line.format, HeaderKind::Glyphs);
                                       });
    return command;
}

} // namespace vexa::tool
