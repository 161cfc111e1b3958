/*
 * Turns command-line words into settings of an Invocation in two passes. First, functions return
 * lists of options whose callbacks parse one value and write it through a captured reference into
 * the Invocation or FontSpacing they were built from, so that object must stay in place as long as
 * the list is used. A callback answers with an empty string when it accepts the value and with the
 * message to show when it doesn't. Afterwards the Check functions judge the settings together,
 * since options may come in any order, and fill in what follows from them, such as a target's
 * format. They return 0 to go on, else usageError's status.
 */
#include "options.h"

#include "run.h"

#include "files/temporary_files.h"
#include "forms/output_form.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vexa::tool {

namespace {

/// #RRGGBB as 0xRRGGBB.
bool parseColor(const char *text, std::uint32_t &color)
{
    if (std::strlen(text) != 7 || text[0] != '#')
        return false;
    // The digits are checked one by one because strtoul would also take a sign, leading space or a
    // 0x prefix. The cast keeps a byte above 127 from reaching isxdigit as a negative number,
    // which is undefined. "#1A2B3C" gives 0x1A2B3C.
    for (const char *p = text + 1; *p; ++p)
        if (!std::isxdigit(static_cast<unsigned char>(*p)))
            return false;
    color = std::uint32_t(std::strtoul(text + 1, nullptr, 16));
    return true;
}

} // namespace

// Leaves value untouched when it returns false; the overload of WholeNumber for an optional counts
// on that.
bool ParseWholeNumber(const char *text, int low, int high, int &value)
{
    char *end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    // errno catches a number too large for long, end == text an empty or non-numeric word, and
    // *end a tail such as the "px" of "12px". The range is tested while n is still a long, so the
    // cast to int below cannot cut off digits.
    if (errno != 0 || end == text || *end != '\0' || n < low || n > high)
        return false;
    value = int(n);
    return true;
}

namespace {

std::string wholeNumberError(const char *name, int low, int high)
{
    return std::string(name) + " is a whole number from " + std::to_string(low) + " to "
        + std::to_string(high);
}

} // namespace

Option Flag(const char *name, bool &on)
{
    // The second field is the short name, null until a caller such as JobsOption sets it; the
    // false says that no value follows the option.
    return {name, nullptr, name, false, [&on](const char *) {
                on = true;
                return std::string();
            }};
}

Option Valued(const char *name, std::function<std::string(const char *)> parse)
{
    return {name, nullptr, name, true, std::move(parse)};
}

Option WholeNumber(const char *name, int low, int high, int &value)
{
    // The name is captured as a pointer, not copied, so it has to outlive the option; the callers
    // here pass string literals.
    return Valued(name, [=, &value](const char *v) {
        return ParseWholeNumber(v, low, high, value) ? std::string()
                                                     : wholeNumberError(name, low, high);
    });
}

// For settings where "not given" differs from every number: the optional stays empty unless the
// option appears. Refused text still fills it, with 0, so the message returned is what tells
// success from failure.
Option WholeNumber(const char *name, int low, int high, std::optional<int> &value)
{
    return Valued(name, [=, &value](const char *v) {
        int n = 0;
        const bool good = ParseWholeNumber(v, low, high, n);
        value = n;
        return good ? std::string() : wholeNumberError(name, low, high);
    });
}

Option Color(const char *name, std::uint32_t &color)
{
    return Valued(name, [=, &color](const char *v) {
        return parseColor(v, color) ? std::string()
                                    : std::string(name) + " is a colour written #RRGGBB";
    });
}

// Keeps "no colour given" apart from black: #000000 yields an optional that holds 0, while leaving
// the option out yields an empty one. CheckFormatOptions needs the difference for --color.
Option Color(const char *name, std::optional<std::uint32_t> &color)
{
    return Valued(name, [=, &color](const char *v) {
        std::uint32_t rgb = 0;
        const bool good = parseColor(v, rgb);
        color = rgb;
        return good ? std::string() : std::string(name) + " is a colour written #RRGGBB";
    });
}

Option Text(const char *name, std::string &text, bool nonEmpty)
{
    return Valued(name, [=, &text](const char *v) {
        text = v;
        return nonEmpty && !*v ? std::string(name) + " needs a name that is not empty"
                               : std::string();
    });
}

OptionList Joined(std::initializer_list<OptionList> groups)
{
    OptionList all;
    for (const OptionList &group : groups)
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

OptionList SetHeaderOptions(Invocation &line)
{
    return Joined({OutputOptions(line), FormatOptions(line), ForceOption(line), SizeOption(line)});
}

// The result keeps the order of group, not that of names, and a name that matches nothing is
// passed over silently. Matching is on the long name, so the output option is picked by
// "--output", not "-o". The copies write to the same settings as the originals.
OptionList Only(const OptionList &group, std::initializer_list<const char *> names)
{
    OptionList some;
    for (const Option &option : group)
        if (std::any_of(names.begin(), names.end(),
                [&](const char *name) { return std::strcmp(name, option.name) == 0; }))
            some.push_back(option);
    return some;
}

OptionList OutputOptions(Invocation &line)
{
    // Built as "-o" and renamed afterwards: the callback has already captured its name, so an
    // empty value is reported as "-o needs a name that is not empty" even though the option is
    // listed as --output.
    Option output = Text("-o", line.output, true);
    output.name = "--output";
    output.shortName = "-o";
    return {output, Flag("--follow-links", line.rules.followLinks)};
}

OptionList SizeOption(Invocation &line)
{
    return {Valued("--size", [&line](const char *v) {
        // The range alone would let 17 to 31 through, so the second test keeps only its two ends:
        // 24 parses and is then refused.
        return ParseWholeNumber(v, 16, 32, line.size) && (line.size == 16 || line.size == 32)
            ? std::string()
            : std::string("--size is 16 or 32");
    })};
}

OptionList JobsOption(Invocation &line)
{
    Option jobs = WholeNumber("--jobs", 1, kMaxJobs, line.jobs);
    jobs.shortName = "-j";
    return {jobs};
}

OptionList FormatOptions(Invocation &line)
{
    FormatChoice &f = line.format;
    return {
        Valued("--format",
            [&f](const char *v) {
                // Null stands for an unknown name here, and later for no choice at all, where
                // CheckFormatOptions falls back to the first pixel format.
                f.format = FindPixelFormat(v);
                return f.format ? std::string()
                                : std::string("unknown format \"") + v
                        + "\"; \"vexa-glyph formats\" lists them";
            }),
        Valued("--target",
            [&f](const char *v) {
                f.target = FindLibraryTarget(v);
                return f.target ? std::string()
                                : std::string("unknown target \"") + v
                        + "\"; \"vexa-glyph targets\" lists them";
            }),
        Flag("--swap-bytes", f.encode.swapBytes),
        Color("--background", f.encode.background),
        Color("--color", line.color),
        Valued("--dither",
            [&f](const char *v) {
                const std::string how = v;
                // A misspelt word also ends as None, so the return looks at the word itself: None
                // is accepted only if "none" was written.
                f.encode.quantizing.dither = how == "ordered" ? Dither::Ordered
                    : how == "floyd-steinberg"                ? Dither::FloydSteinberg
                                                              : Dither::None;
                return how == "none" || f.encode.quantizing.dither != Dither::None
                    ? std::string()
                    : std::string("--dither is none, ordered or floyd-steinberg");
            }),
        Flag("--round", f.encode.quantizing.round),
        Flag("--unblend", f.encode.unblend),
        Valued("--gamma",
            [&f](const char *v) {
                char *end = nullptr;
                f.gamma = std::strtod(v, &end);
                // The *v test is for an empty value, where strtod stops at once and *end is
                // already the terminator. NaN fails both comparisons. As the lowest accepted value
                // is 0.1, CheckFormatOptions can read a gamma above 0 as one that was given.
                return *v && *end == '\0' && f.gamma >= 0.1 && f.gamma <= 10
                    ? std::string()
                    : std::string("--gamma is a number from 0.1 to 10");
            }),
        Flag("--progmem", f.progmem),
        Flag("--source", f.source),
        Valued("--attribute",
            [&f](const char *v) {
                f.attribute = v;
                return f.attribute.find_first_of("\n\r") == std::string::npos
                    ? std::string()
                    : std::string("--attribute is one line of text");
            }),
        Text("--name", f.name, true),
    };
}

OptionList GlyphLayoutOptions(Invocation &line)
{
    // Creates line.order on first use, so that its having a value means that at least one of
    // --order, --serpentine and --start was given. The callbacks capture this helper by value
    // because it is a local that is gone once the list is returned.
    const auto order = [&line]() -> DotOrder & {
        if (!line.order)
            line.order.emplace();
        return *line.order;
    };
    return {
        Color("--key", line.key),
        Valued("--order",
            [order](const char *v) {
                const std::string text = v;
                order().columns = text == "columns";
                return text == "rows" || text == "columns"
                    ? std::string()
                    : std::string("--order is rows or columns");
            }),
        {"--serpentine", nullptr, "--serpentine", false,
            [order](const char *) {
                order().serpentine = true;
                return std::string();
            }},
        Valued("--start",
            [order](const char *v) {
                const std::string corner = v;
                DotOrder &o = order();
                // Both flags are assigned each time, so a later --start replaces an earlier one
                // entirely: bottom-right sets both, top-left clears both. An unknown word clears
                // both too, hence the separate test for top-left in the return.
                o.fromRight = corner == "top-right" || corner == "bottom-right";
                o.fromBottom = corner == "bottom-left" || corner == "bottom-right";
                return o.fromRight || o.fromBottom || corner == "top-left"
                    ? std::string()
                    : std::string("--start is top-left, top-right, bottom-left or bottom-right");
            }),
        Flag("--raw", line.format.raw),
    };
}

OptionList ForceOption(Invocation &line)
{
    return {Flag("--force", line.format.force)};
}

OptionList FontLayoutOptions(FontSpacing &layout)
{
    return {
        Flag("--proportional", layout.proportional),
        WholeNumber("--spacing", 0, 32, layout.spacing),
        WholeNumber("--space-width", 1, 32, layout.spaceWidth),
        Valued("--kerning",
            [&layout](const char *v) {
                const std::string how = v;
                using K = FontSpacing::Kerning;
                // Auto takes in unknown words as well as "auto"; the return below tells them
                // apart.
                layout.kerning = how == "font" ? K::Font : how == "none" ? K::None : K::Auto;
                return how == "font" || how == "none" || how == "auto"
                    ? std::string()
                    : std::string("--kerning is font, none or auto");
            }),
    };
}

// Run it once for an Invocation, after parsing: it stores the target's format in f.format, and a
// second run would take that for a --format given beside --target. With oneArrayOnly, as
// CheckSetFormatOptions calls it, targets that make several arrays are refused, while the limits
// on codes and on --name with several files do not apply.
int CheckFormatOptions(Invocation &line, bool oneArrayOnly)
{
    FormatChoice &f = line.format;
    f.encode.key = line.key.value_or(0);
    if (line.order)
        f.encode.order = *line.order;
    if (f.target) {
        if (f.format)
            return usageError("--target chooses the format; give --target or --format, not both");
        if (f.encode.swapBytes)
            return usageError("--target sends the bytes as its library reads them; leave out "
                              "--swap-bytes");
        // Each target's form must be one that FindOutputForm knows, since the result is
        // dereferenced at once. The plain glyph header is recognised below by its address, so
        // comparing with a copy of kGlyphHeaderForm would not work.
        const OutputForm &form = *FindOutputForm(f.target->form);
        if (form.set && !line.fontTargets)
            return usageError(
                std::string("--target ") + f.target->name + " makes a font; give it to font");
        // A glyph form of the library's own (an LVGL image's map and descriptor), or a mask.
        if (oneArrayOnly && (f.target->mask || (!form.set && &form != &kGlyphHeaderForm)))
            return usageError(std::string("--target ") + f.target->name
                + " makes more than one array a glyph; a font takes a target of one");
        // Must come before the checks below, which then judge a target's format just like one
        // named with --format.
        f.format = &f.target->pixelFormat();
    }
    // A font of the editor's codes takes them all; an export of them is the editor's own C array.
    if (!oneArrayOnly && f.codes() && (f.raw || f.encode.swapBytes || !f.attribute.empty()))
        return usageError(
            "--raw, --swap-bytes and --attribute go with a --format other than codes");
    if (!oneArrayOnly && f.codes() && (f.progmem || f.source))
        return usageError("--progmem and --source go with a --format other than codes");
    // With neither option given, the first entry of PixelFormats() is the default, so the order of
    // that table matters. The default is used for the checks only; f.format stays null.
    const PixelFormat &format = f.format ? *f.format : PixelFormats().front();
    // Even "--order rows" or "--start top-left" is refused with an unordered format, because
    // giving the option counts, not whether it changes the order.
    if (line.order && !format.ordered())
        return usageError(std::string("--order, --serpentine and --start go with a format of "
                                      "whole values a dot, not ")
            + format.name);
    if (f.encode.quantizing.dither != Dither::None && !format.quantizes())
        return usageError(std::string("--dither goes with a format of fewer levels than the dots "
                                      "(rgb565, rgb332, gray4, alpha4 ...), not ")
            + format.name);
    if (f.encode.quantizing.round
        && (!format.quantizes() || format.bitsPerDot == 1
            || format.level == PixelFormat::Level::Gray
            || format.level == PixelFormat::Level::Alpha))
        return usageError(
            std::string("--round goes with a colour format of fewer bits a channel "
                        "(rgb565, bgr565, rgb332, rgb565a8; grey and alpha levels are "
                        "always the nearest), not ")
            + format.name);
    if (f.encode.unblend && format.level != PixelFormat::Level::Unblended)
        return usageError(std::string("--unblend goes with a format of a colour and an alpha "
                                      "(rgb565a8, argb8888), not ")
            + format.name);
    if (line.color && format.level != PixelFormat::Level::Alpha)
        return usageError(std::string("--color goes with an alpha format (alpha1 ... alpha8), not ")
            + format.name);
    // White unless --color was given. It is set whatever the format, though only alpha formats
    // accept the option.
    f.encode.foreground = line.color.value_or(0xFFFFFF);
    // A font in a library's own structures, which keep boxes of levels whatever the format.
    const bool libraryFont = f.target && *FindOutputForm(f.target->form)->as;
    // Two kinds of planar format still pass: one whose level is None, and one that goes into a
    // library's font.
    if (f.font.proportional && !libraryFont && format.level != PixelFormat::Level::None
        && format.planar)
        return usageError(std::string("--proportional takes a format of whole values a dot or of "
                                      "levels packed in bytes, not ")
            + format.name);
    if (f.gamma > 0 && !format.colored())
        return usageError(std::string("--gamma goes with a colour format, not ") + format.name);
    // The form depends on format and target together, so this has to wait until the target's
    // format is in place.
    if (!FormOf(format, f.target, HeaderKind::Glyph).cHeader && (f.progmem || f.source))
        return usageError("--progmem and --source go with a C header, not an X bitmap");
    if (!f.name.empty() && line.files.size() > 1 && !oneArrayOnly)
        return usageError("--name names the export of one dot file; give one file");
    return 0;
}

int NeedsItsOutput(Invocation &line)
{
    // Empty can only mean that -o was left out, as the option itself refuses an empty value.
    if (line.output.empty())
        return usageError(line.command + ": give the file to write with -o");
    return 0;
}

OptionList CompressOption(Invocation &line)
{
    return {Valued("--compress", [&line](const char *v) {
        Compression &c = line.format.compress;
        const std::string value = v;
        // Any other word is kept as a method's name without judging it, because which codes exist
        // depends on the output form; CheckCompression looks it up once the form is known. An
        // empty value lands here as well and is refused by the return.
        c.kind = value == "none" ? Compression::Kind::None
            : value == "auto"    ? Compression::Kind::Auto
                                 : Compression::Kind::Method;
        // Cleared for auto and none, so that "--compress rle --compress auto" leaves no method
        // behind.
        c.method = c.kind == Compression::Kind::Method ? value : std::string();
        return value.empty() ? std::string("--compress is auto, none or a code's name")
                             : std::string();
    })};
}

int CheckCompression(const Invocation &line, const OutputForm &form)
{
    const Compression &c = line.format.compress;
    if (c.kind == Compression::Kind::None)
        return 0;
    const std::string codes = form.compressions;
    const std::string what = form.title && *form.title ? form.title : "this form";
    if (codes.empty())
        return usageError("--compress goes with the forms that have codes (the font header, "
                          "--target lvgl-font); "
            + what + " has none");
    // The list of codes is separated by spaces, and padding both sides with a space makes the
    // search match whole words: in "rle", the name "rle" is found but "rl" is not. Auto passes for
    // each form that has codes.
    if (c.kind == Compression::Kind::Method
        && (" " + codes + " ").find(" " + c.method + " ") == std::string::npos)
        return usageError(
            "--compress " + c.method + ": " + what + " knows auto, none and " + codes);
    return 0;
}

int CheckCellCompression(const Invocation &line)
{
    const FormatChoice &f = line.format;
    // Only a named method is checked; auto and none pass. A null format is refused with the rest,
    // so a format that comes from a target counts only if CheckFormatOptions has run first. A
    // palette format is refused even at one bit a dot.
    if (f.compress.kind == Compression::Kind::Method
        && (!f.format || f.format->bitsPerDot != 1 || f.format->palette))
        return usageError("--compress rle goes with a format of one bit a dot (mono, mono-lsb, "
                          "mono-pages)");
    return 0;
}

int CheckSetFormatOptions(Invocation &line)
{
    const int status = NeedsItsOutput(line);
    // A missing output is reported first, and the format options are then not looked at, so the
    // user gets one message at a time.
    return status ? status : CheckFormatOptions(line, true);
}

} // namespace vexa::tool
