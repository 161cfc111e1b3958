// vexa-glyph frames: an animation's frames as one header with their delays, and a GIF.
#include "command.h"
#include "forms/output_form.h"
#include "program.h"

#include <algorithm>

namespace vexa::tool {

namespace {

const char kSummary[]
    = "write the frames of an animation as one header with their delays, and a GIF";

const char kHelp[]
    = R"(usage: vexa-glyph frames [--delay MS | --delays LIST] [--format FORMAT | --target TARGET]
                         [--name NAME] [--progmem] [--source] [--gif FILE.gif] [--scale K]
                         [--key #RRGGBB] [--size 16|32] [--compress auto|none|rle]
                         [--follow-links] -o FILE.h FILE...

Writes the frames of an animation, in the order given, as one C header: NAME_frames[COUNT][...]
in the format and NAME_delays[COUNT], each frame's time in milliseconds; with --gif, also an
animated GIF that plays them in a loop, K pixels a dot, dots of the --key colour transparent.

  -o, --output FILE.h  the header to write
  --delay MS           every frame's time (default 100)
  --delays LIST        each frame's time, as 100,100,250,...
  --gif FILE.gif       the preview to write
  --scale K            pixels a dot in the GIF, 1 to 64 (default 4)
  --key COLOUR         the colour made transparent in the GIF
  --format FORMAT      as for export, and --target, --progmem, --source and --force as for font
  --compress HOW       with a format of one bit a dot: none (the default); auto, each frame
                       as it is or in a run-length code, whichever is smaller (said in the
                       report); rle, every one coded. NAME_frame(i) then gives a handle that
                       NAME_next walks, a byte as the plain set holds it at a time
)";

// State between the steps of this command: the option parsers fill it, validate() turns the delays
// into times, and helper(), alsoWrites() and run() read it. Delay, delays and scale are optional
// so that validate() can tell an option left out from one given with its default value.
struct {
    std::optional<unsigned> delay; ///< milliseconds, every frame's
    std::optional<std::vector<unsigned>> delays; ///< each frame's
    std::vector<unsigned> times; ///< what the header takes, one a frame
    std::string gif;
    std::optional<int> scale;
} frames;

/// A frame's time: milliseconds from 10 to 65535.
bool milliseconds(const std::string &text, unsigned &ms)
{
    // ms is assigned even when the text is refused, so a caller has to look at the result before
    // using it.
    int n = 0;
    const bool good = ParseWholeNumber(text.c_str(), 10, 65535, n);
    ms = unsigned(n);
    return good;
}

// An option parser returns an empty string for success and the message to show otherwise. The
// number is read straight into the optional, which must therefore hold a value first.
std::string delayOption(const char *value)
{
    frames.delay.emplace();
    return milliseconds(value, *frames.delay)
        ? std::string()
        : "--delay is a whole number of milliseconds from 10 to 65535";
}

std::string delaysOption(const char *value)
{
    // Starts a fresh list, so a second --delays replaces the first instead of adding to it.
    frames.delays.emplace();
    const std::string list = value;
    // Runs while at is no more than the size, not just below it, so that an empty last piece is
    // still looked at: in "100," the second pass starts at 4, the size, and hands an empty text to
    // milliseconds(). An empty list gets one such pass too.
    for (std::size_t at = 0; at <= list.size();) {
        // Without a further comma find() gives npos, and min() makes that the end of the text. For
        // "100,250" the pieces end at 3 and 7; at then becomes 8, past the size of 7, and the loop
        // stops.
        const std::size_t comma = std::min(list.find(',', at), list.size());
        unsigned ms = 0;
        if (!milliseconds(list.substr(at, comma - at), ms))
            return "--delays is a list of milliseconds from 10 to 65535, as 100,100,250";
        frames.delays->push_back(ms);
        at = comma + 1;
    }
    return {};
}

// Of the glyph layout options only --key is let in, for the GIF's transparent colour.
OptionList options(Invocation &line)
{
    return Joined(
        {SetHeaderOptions(line), Only(GlyphLayoutOptions(line), {"--key"}), CompressOption(line),
            {Valued("--delay", delayOption), Valued("--delays", delaysOption),
                Text("--gif", frames.gif, true), WholeNumber("--scale", 1, 64, frames.scale)}});
}

int validate(Invocation &line)
{
    if (const int status = CheckCellCompression(line))
        return status;
    if (frames.delay && frames.delays)
        return usageError("frames: give --delay or --delays, not both");
    // Each frame needs exactly one time: three files with --delays 100,250 are refused.
    if (frames.delays && frames.delays->size() != line.files.size())
        return usageError("frames: --delays gives " + std::to_string(frames.delays->size())
            + " times for " + std::to_string(line.files.size()) + " frames");
    if (frames.gif.empty() && (frames.scale || line.key))
        return usageError("frames: --scale and --key go with --gif");
    // Comes after the count check, so times has one entry a file in either case. Three files with
    // --delay 40 give 40, 40, 40, and with neither option 100, 100, 100.
    frames.times = frames.delays
        ? *frames.delays
        : std::vector<unsigned>(line.files.size(), frames.delay.value_or(100u));
    return CheckSetFormatOptions(line);
}

// Asks for the image helper only when there is a GIF to write. It reads what the option parsers
// stored, so its answer is right only after parsing.
Helper helper(const Invocation &)
{
    return frames.gif.empty() ? Helper::None : Helper::Image;
}

// Names the second output besides the header. Keep it in step with run(), which writes to the same
// path.
std::vector<std::string> alsoWrites(const Invocation &)
{
    if (frames.gif.empty())
        return {};
    return {frames.gif};
}

int run(Invocation &line)
{
    GlyphSet set;
    // Frames are named as any files are, and stay in the order given.
    SetLoading how;
    // The order given must survive loading, because the times are matched to the frames by
    // position.
    how.byName = how.inOrder = how.repeats = true;
    how.metrics = false;
    if (!loadSet(line, set, how))
        return 1;
    const SetOutput output {line.output, setName(line), frames.times};
    if (frames.gif.empty())
        return reported(writeSetAs(*line.setForm, set, output, line.format, line.rules));
    // Asked before the header is written, so that a GIF path that is refused leaves no header
    // behind without its preview.
    if (refusesAnOutput(line, {frames.gif}, false, "the GIF to write as --gif FILE.gif"))
        return 1;
    const int status = reported(writeSetAs(*line.setForm, set, output, line.format, line.rules));
    if (status)
        return status; // the header refused: nothing else either
    // The GIF gets the same set and times as the header, so the preview plays what the header
    // holds. The default of 4 pixels a dot is filled in only here, which keeps the optional empty
    // for the check in validate().
    return reported(ThisProgram().pictures.gif(
        set, frames.times, frames.gif, frames.scale.value_or(4), line.key, line.rules));
}

} // namespace

// The form is the same whatever the options, so the lambda ignores the Invocation.
const Command &FramesCommand()
{
    static const Command command
        = Command("frames", kSummary, kHelp, run)
              .Writes(OutputKind::File, "the header to write as -o FILE.h")
              .AlsoWrites(alsoWrites)
              .Takes(options, validate)
              .WritesSet([](const Invocation &) -> const OutputForm & { return kFramesForm; })
              .RunIn(helper);
    return command;
}

} // namespace vexa::tool
