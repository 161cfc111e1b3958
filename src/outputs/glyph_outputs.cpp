/*
 * Turns glyphs into the files the tool writes and guards what is already on disk. Single glyphs
 * run through exportGlyph, which builds the contents in memory before writing, and checkGlyph,
 * which builds the same contents and compares them with the files. Sets are gathered by
 * loadGlyphSet, turned into contents by writeSetAs and can be laid out as a line of text by
 * LayOutText and TextLineDots. Writes end in writeOutput or writeOutputWith, which turn WriteRules
 * into SaveOptions and add the fitting option to a refusal. Functions that look for an objection
 * return an empty string when there is none.
 */
#include "outputs/glyph_outputs.h"

#include "files/c_export.h"
#include "files/dot_file.h"
#include "files/file_errors.h"
#include "files/names.h"
#include "files/replace_file.h"
#include "files/small_file.h"
#include "formats/c_header.h"
#include "formats/decode.h"
#include "formats/glyph_set.h"
#include "formats/targets.h"
#include "forms/output_form.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {

// The lambda is the test ReadSmallFile applies to the file's stat: an empty string accepts it, any
// other text is the refusal. Folders, pipes and devices are refused this way.
bool readRegularFile(
    const std::string &path, std::size_t limit, std::string &bytes, std::string &error)
{
    return ReadSmallFile(path, limit, bytes, error, [&](const struct stat &st) {
        return S_ISREG(st.st_mode)
            ? std::string()
            : "Cannot open " + quotedPath(path) + ": it is not a regular file";
    });
}

namespace {

// One rule sets two options: following links also permits writing to files of others, so the two
// cannot be chosen apart here.
SaveOptions saveOptionsFor(const WriteRules &rules)
{
    SaveOptions options;
    options.followLinks = rules.followLinks;
    options.othersFiles = rules.followLinks;
    options.folders = rules.folders;
    return options;
}

/// A write's result, its refusal (when the rules refused it) made to say which option lets it
/// through.
bool explained(bool written, std::string &error, const WriteRules &rules)
{
    // With followLinks already on, a hint to give --follow-links would be useless, so the error
    // stays as it came.
    if (written || rules.followLinks)
        return written;
    // The length is compared first, since the start position of the compare would wrap round for
    // an error shorter than the tail.
    const auto endsWith = [&](const std::string &tail) {
        return error.size() >= tail.size()
            && error.compare(error.size() - tail.size(), tail.size(), tail) == 0;
    };
    // The kind of refusal is known only by the wording at its end, so a change to these messages
    // where they are made must be repeated here or the hint is lost.
    if (endsWith(": it is a symbolic link"))
        error += " (--follow-links writes through it)";
    else if (endsWith(" in a folder anyone may write"))
        error += ", who could then change what is written (--follow-links writes into it)";
    return false;
}

/// Whether the regular file at path, ours and writable by us, holds exactly data; if so its
/// times are renewed. Anything else (no file, a link the rules do not follow, another owner, a
/// file we may not write, another size, a read error) says no, and the output goes through
/// ReplaceFile as usual, which refuses or reports what it must.
bool alreadyHolds(const std::string &path, const std::string &data, const WriteRules &rules)
{
    // O_NONBLOCK keeps the open from waiting when the path is a pipe with no writer, and
    // O_NOFOLLOW makes it fail on a final symbolic link. Either way the file is opened before it
    // is examined, so the checks below concern the very file that is read.
    const int fd = ::open(
        path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (rules.followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0)
        return false;
    struct stat st {
    };
    // The owner must match both the real and the effective user. Comparing the size here, before
    // any read, settles most changed files cheaply and bounds the buffer below to the size of
    // data.
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid()
        && st.st_uid == ::geteuid() && (st.st_mode & S_IWUSR)
        && st.st_size == static_cast<off_t>(data.size());
    std::string held(same ? data.size() : 0, '\0');
    // A read may return fewer bytes than asked, so it goes on from done. An interrupted read is
    // tried again; an end of file before the expected size, as when the file shrinks meanwhile,
    // gives n = 0 and counts as different.
    for (std::size_t done = 0; same && done < held.size();) {
        const ssize_t n = ::read(fd, &held[done], held.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        same = n > 0;
        done += same ? std::size_t(n) : 0;
    }
    // A null times argument sets both times to now, so tools that compare dates see a fresh
    // output. If that fails the answer is no, and the file is written anew.
    same = same && held == data && ::futimens(fd, nullptr) == 0;
    ::close(fd);
    return same;
}

} // namespace

// With keepCurrent, a file that already holds the data is not replaced, and success is returned
// without touching error.
bool writeOutput(
    const std::string &path, const std::string &data, const WriteRules &rules, std::string &error)
{
    if (rules.keepCurrent && alreadyHolds(path, data, rules))
        return true;
    return explained(ReplaceFile(path, data, error, saveOptionsFor(rules)), error, rules);
}

// The content comes from a callback rather than a string, so there is nothing to compare
// beforehand and rules.keepCurrent has no effect here.
bool writeOutputWith(const std::string &path, const ContentWriter &content, const WriteRules &rules,
    std::string &error)
{
    return explained(ReplaceFileWith(path, content, error, saveOptionsFor(rules)), error, rules);
}

// Uses the same SaveOptions as the writes, so a check made ahead judges a path by the same rules
// as the write that follows.
bool checkOutput(
    const std::string &path, const WriteRules &rules, std::string &error, FoundFile *found)
{
    return explained(CheckReplaceable(path, saveOptionsFor(rules), error, found), error, rules);
}

namespace {

/// What a header says of the options that made it, its format set already: the attribute,
/// program memory, bytes swapped, the order of the dots, gamma, target, levels and colours.
void takeOptions(HeaderInfo &info, const FormatChoice &choice)
{
    info.attribute = choice.attribute;
    info.progmem = choice.inFlash();
    // Swapping is recorded only for formats with 16-bit elements; for others the header does not
    // mention it even when the option was given.
    info.swapBytes = choice.encode.swapBytes && info.format->elementBits == 16;
    info.order = choice.encode.order;
    info.gamma = choice.gamma;
    if (choice.target)
        info.target = choice.target->name;
    info.quantizing = choice.encode.quantizing;
    info.unblend = choice.encode.unblend;
    info.key = choice.encode.key;
    info.foreground = choice.encode.foreground;
    info.background = choice.encode.background;
}

/// What a header export says of the glyph: its names, size, format and options.
HeaderInfo headerInfoFor(
    const std::string &dotPath, const GlyphKind &kind, const FormatChoice &choice)
{
    HeaderInfo info;
    info.sourceName = fileNameOf(dotPath);
    // A name the user gave wins; otherwise the name is derived from the path of the codes export,
    // whatever format is chosen. CIdentifier is applied in both cases.
    info.name = CIdentifier(
        choice.name.empty() ? ArrayName(DeriveSaveNames(dotPath, kind).exportPath) : choice.name);
    info.gridSize = kind.GridSize;
    // Built with an empty output folder and cut to the file name, so the guard does not change
    // with the folder the header is written to.
    info.guardBase = fileNameOf(headerBaseFor(dotPath, kind, "", choice.name));
    info.format = choice.format;
    takeOptions(info, choice);
    // With a separate source file, the source has to include its header, whose name is the guard
    // base with .h.
    if (choice.source)
        info.headerFile = info.guardBase + ".h";
    if (choice.target)
        info.call = choice.target->callFor(info.name);
    return info;
}

/// The form a header export takes in the format and target chosen.
const OutputForm &glyphFormOf(const FormatChoice &choice)
{
    return FormOf(*choice.format, choice.target, HeaderKind::Glyph);
}

// The format may be null here, as it can be for a set; the palette option is then false.
FormFileOptions fileOptionsOf(const FormatChoice &choice)
{
    FormFileOptions options;
    options.source = choice.source;
    options.raw = choice.raw;
    options.palette = choice.format && choice.format->palette;
    return options;
}

/// The files of a header export with their contents; false with error set when the glyph does
/// not go into the format.
bool makeHeaderExport(const std::string &dotPath, const GlyphKind &kind, const DotGrid &original,
    const std::string &outDir, const FormatChoice &choice,
    std::vector<std::pair<std::string, std::string>> &files, std::string &error)
{
    // Gamma is applied to a copy, because the mask further down is made from the untouched
    // original. Nothing is written here: files receives pairs of path and content, and only after
    // both encoding and writing the form have succeeded.
    DotGrid grid = original;
    if (choice.gamma > 0)
        ApplyGamma(grid, choice.gamma);
    GlyphData data, mask;
    if (!choice.format->encode(grid, choice.encode, data, error)) {
        error = dotPath + ": cannot be written as " + choice.format->name + ": " + error;
        return false;
    }
    // Only a target that asks for a mask gets one. It is encoded from the original grid, so gamma
    // cannot shift which dots it covers.
    const bool masked = choice.target && choice.target->mask;
    if (masked)
        FindPixelFormat("mask")->encode(original, choice.encode, mask, error);
    const OutputForm &form = glyphFormOf(choice);
    FormWriting in;
    in.info = headerInfoFor(dotPath, kind, choice);
    in.encode = choice.encode;
    in.source = choice.source;
    in.raw = choice.raw;
    // The form is handed pointers to the local data and mask, which are valid only until this
    // function returns.
    in.data = &data;
    in.mask = masked ? &mask : nullptr;
    FormWritten out;
    if (!form.write(in, out, error)) {
        error = dotPath + ": " + error;
        return false;
    }
    const std::vector<std::string> paths
        = form.files(headerBaseFor(dotPath, kind, outDir, choice.name), fileOptionsOf(choice));
    // Paths and contents belong together by index, so a form must list its files in the order it
    // writes their contents; extras on either side are dropped.
    for (std::size_t i = 0; i < paths.size() && i < out.contents.size(); ++i)
        files.emplace_back(paths[i], std::move(out.contents[i]));
    return true;
}

/// Colours of the glyph that the codes export writes as 0, as a check reports them.
std::string lostColors(const std::string &dotPath, const DotGrid &grid)
{
    // Counts every affected dot but spells out only the first three. With 5 such dots, for
    // example, the text says 5 dots, names three of them and ends in an ellipsis.
    int count = 0;
    std::string first;
    for (int r = 0; r < grid.GridSize; ++r)
        for (int c = 0; c < grid.GridSize; ++c) {
            // Dots is indexed by column first and row second, while the loops go row by row so
            // that the reported dots come in reading order.
            const TColor v = grid.Dots[c][r];
            // Black is meant to be written as 0, so only another colour whose code is also 0
            // counts as lost.
            if (v == clBlack || std::strcmp(ColorCode(v), "0") != 0)
                continue;
            if (++count <= 3) {
                // Eight characters hold the number sign, six hexadecimal digits and the closing
                // null.
                char color[8];
                std::snprintf(color, sizeof color, "#%06X", unsigned(rgbValue(v)));
                first += std::string(count > 1 ? ", " : "") + "row " + std::to_string(r)
                    + " column " + std::to_string(c) + " " + color;
            }
        }
    if (count == 0)
        return {};
    return dotPath + ": " + std::to_string(count)
        + (count == 1 ? " dot has a colour" : " dots have colours")
        + " that the C array writes as 0, like black (" + first + (count > 3 ? ", ..." : "")
        + "); draw with the sixteen custom colours of the colour dialog";
}

/// Whether two texts differ only in CR LF against LF line ends, as git's conversion leaves them.
bool sameButLineEnds(const std::string &a, const std::string &b)
{
    // Drops a CR only when an LF follows directly: CR LF becomes LF, while a lone CR, or one at
    // the very end, stays and still counts as a difference.
    const auto plain = [](std::string text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                out += text[i];
        return out;
    };
    return plain(a) == plain(b);
}

/// The file as it is, "" with missing set when there is none, or false with error set.
bool readExisting(const std::string &path, std::size_t expected, std::string &bytes, bool &missing,
    std::string &error)
{
    // Only ENOENT means missing. Any other failure of access, such as a folder that may not be
    // searched, goes on to the read, which reports it.
    missing = ::access(path.c_str(), F_OK) != 0 && errno == ENOENT;
    return missing || readRegularFile(path, expected, bytes, error);
}

} // namespace

// Names the files exportGlyph would write, without writing them. It must use the same base, name
// and file options as makeHeaderExport, or the two lists would drift apart. When the grid size
// cannot be told, the list is empty.
std::vector<std::string> exportOutputsFor(const std::string &dotPath, int sizeOption,
    const std::string &outDir, const FormatChoice &choice)
{
    const auto kind = kindFor(dotPath, sizeOption);
    if (!kind)
        return {};
    if (choice.codes())
        return {exportPathFor(dotPath, *kind, outDir)};
    return glyphFormOf(choice).files(
        headerBaseFor(dotPath, *kind, outDir, choice.name), fileOptionsOf(choice));
}

namespace {

/// Larger than any X bitmap this tool writes (a 32 x 32 glyph's is under 1 KB).
constexpr std::size_t kMostOwnBitmap = 4096;

bool endsWith(const std::string &text, const char *tail)
{
    const std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// Without a line feed, find gives npos and the whole text is the line. A trailing CR is dropped,
// so a header whose line ends were converted is still recognised.
std::string firstLineOf(const std::string &bytes)
{
    std::string line = bytes.substr(0, bytes.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::string notOurs(const std::string &output, const std::string &why)
{
    return "will not write " + quotedPath(output) + ": " + why
        + ", so it may be someone's own; give --name or -o for another name, or --force to "
          "replace it";
}

} // namespace

// Compares only first lines, that of the file in place against that of the new content. Paths not
// ending in .h or .c, files that are absent and empty files raise no objection.
std::string replacesOtherSet(const std::string &path, const std::string &content)
{
    const bool cFile = endsWith(path, ".h") || endsWith(path, ".c");
    std::string bytes, error;
    if (!cFile || ::access(path.c_str(), F_OK) != 0 || !readRegularFile(path, 512, bytes, error)
        || bytes.empty())
        return {};
    const std::string firstLine = firstLineOf(bytes), ours = firstLineOf(content);
    if (!HeaderLine::IsOurs(firstLine))
        return notOurs(path, "its first line is none that Vexa writes");
    // HeaderLine decides here whether the two lines belong to the same form; replacesOtherHeader,
    // in contrast, asks for the whole line to be equal.
    if (HeaderLine::SameForm(firstLine, ours))
        return {};
    // The substr takes off the comment marks, three characters at each end: a line of 9 characters
    // leaves the 3 from position 3. This relies on IsOurs having accepted the line above.
    return "will not write " + quotedPath(path) + ": it holds what another export wrote ("
        + firstLine.substr(3, firstLine.size() - 6)
        + "), which this one would replace; give -o for "
        + "another name, or --force to replace it";
}

// The counterpart of replacesOtherSet for a single glyph. It needs no new content, because it
// rebuilds the first line that this export would write from the options alone.
std::string replacesOtherHeader(const std::string &dotPath, int sizeOption,
    const FormatChoice &choice, const std::string &output)
{
    const auto kind = kindFor(dotPath, sizeOption);
    // The codes export is exempt from this check, as is a forced one; without a known grid size
    // there is no header to compare with.
    if (choice.force || choice.codes() || !kind)
        return {};
    // A header this tool wrote says what made it on its first line; an X bitmap has no comment,
    // and is this tool's when it is laid out as this tool lays one out.
    std::string bytes, error;
    if (::access(output.c_str(), F_OK) != 0
        || !readRegularFile(output, kMostOwnBitmap, bytes, error) || bytes.empty())
        return {};
    const bool cFile = endsWith(output, ".h") || endsWith(output, ".c");
    const OutputForm &form = glyphFormOf(choice);
    // Some forms can tell their own files from the bytes. For them that answer is final and the
    // first line is not looked at, so a file made with other options is replaced without
    // objection.
    if (form.ownFile) {
        if (form.ownFile(bytes))
            return {};
        return notOurs(output, std::string("it is ") + form.title + " that Vexa did not write");
    }
    const std::string firstLine = firstLineOf(bytes);
    // A missing first line of ours is an objection only for a .h or .c file; other files pass.
    if (!HeaderLine::IsOurs(firstLine))
        return cFile ? notOurs(output, "its first line is none that Vexa writes") : std::string();
    // Made from the same headerInfoFor as the export, so any option that shows in the line, such
    // as another format or target, makes the two differ.
    const std::string ours
        = "/* " + HeaderLineOf(headerInfoFor(dotPath, *kind, choice)).Text() + " */";
    if (firstLine == ours)
        return {};
    return "will not write " + quotedPath(output) + ": it holds what another export wrote ("
        + firstLine.substr(3, firstLine.size() - 6) + "), which this one would replace; give "
        + "--name for another name, or --force to replace it";
}

// Gives the name the export will use, or an empty string when the grid size cannot be told.
std::string arrayNameFor(const std::string &dotPath, int sizeOption, const FormatChoice &choice)
{
    const auto kind = kindFor(dotPath, sizeOption);
    if (!kind)
        return {};
    if (!choice.name.empty())
        return CIdentifier(choice.name);
    const std::string name = ArrayName(DeriveSaveNames(dotPath, *kind).exportPath);
    // For codes the derived name is returned unchanged, as exportGlyph writes it byte for byte and
    // refuses a bad one rather than altering it.
    return choice.codes() ? name : CIdentifier(name);
}

// Failure is reported through outcome.error, which the writing helpers fill directly, so their
// return values serve only to stop early.
Outcome exportGlyph(const std::string &dotPath, int sizeOption, const std::string &outDir,
    const FormatChoice &choice, const WriteRules &rules)
{
    return withGlyph(
        dotPath, sizeOption, [&](const GlyphKind &kind, const DotGrid &grid, Outcome &outcome) {
            if (!choice.codes()) {
                std::vector<std::pair<std::string, std::string>> files;
                // All contents are complete before the first write, so a glyph that does not go
                // into the format leaves the files on disk as they were.
                if (!makeHeaderExport(dotPath, kind, grid, outDir, choice, files, outcome.error))
                    return;
                // Stops at the first file that fails; those written before it stay written.
                for (const auto &[path, bytes] : files)
                    if (!writeOutput(path, bytes, rules, outcome.error))
                        return;
                return;
            }
            const std::string exportPath = exportPathFor(dotPath, kind, outDir);
            // The name goes into the C text byte for byte; from a file of unknown origin only a
            // plain identifier is let through.
            const std::string problem = identifierProblem(ArrayName(exportPath));
            if (!problem.empty() && !rules.anyName) {
                outcome.error = dotPath + ": " + problem
                    + ", which no C array may be called; rename the dot file (letters, digits and "
                      "_, not starting with a digit, not a keyword or reserved name), or give "
                      "--any-name to write it as it is";
                return;
            }
            std::string text;
            WriteCArrayExport(text, grid, exportPath);
            writeOutput(exportPath, text, rules, outcome.error);
        });
}

// Rebuilds the export in memory with the functions exportGlyph uses and compares byte for byte, so
// any change to the output makes existing exports count as out of date. With strict, lost colours
// are an error instead of a warning.
Outcome checkGlyph(
    const std::string &dotPath, int sizeOption, const FormatChoice &choice, bool strict)
{
    return withGlyph(
        dotPath, sizeOption, [&](const GlyphKind &kind, const DotGrid &grid, Outcome &outcome) {
            std::vector<std::pair<std::string, std::string>> files;
            if (choice.codes()) {
                // The empty folder means that the export is looked for in its default place, not
                // in an output folder given at export time.
                const std::string exportPath = exportPathFor(dotPath, kind, "");
                std::string text;
                WriteCArrayExport(text, grid, exportPath);
                files.emplace_back(exportPath, std::move(text));
            } else if (!makeHeaderExport(dotPath, kind, grid, "", choice, files, outcome.error)) {
                return;
            }
            for (const auto &[path, expected] : files) {
                std::string actual;
                bool missing = false;
                if (!readExisting(path, expected.size(), actual, missing, outcome.error))
                    return;
                if (missing) {
                    outcome.error = dotPath + ": its export " + quotedPath(path) + " is missing";
                    return;
                }
                // Line ends are compared only after the exact comparison has failed, to give the
                // more useful of the two messages.
                if (actual != expected) {
                    outcome.error = dotPath + ": its export " + quotedPath(path)
                        + (sameButLineEnds(actual, expected)
                                ? " differs only in its line ends; git converts them unless "
                                  "*.C32 and *.C16 are marked -text in .gitattributes"
                                : " is out of date (run vexa-glyph export"
                                    + std::string(choice.codes() ? "" : " with the same options")
                                    + ")");
                    return;
                }
            }
            // The name and the lost colours concern only the C array of codes, so a header export
            // is done here.
            if (!choice.codes())
                return;
            const std::string problem = identifierProblem(ArrayName(files.front().first));
            if (!problem.empty()) {
                outcome.error = files.front().first + ": " + problem
                    + ", which no C array may be called (rename the dot file)";
                return;
            }
            (strict ? outcome.error : outcome.warning) = lostColors(dotPath, grid);
        });
}

// Goes through all files and gathers their errors before giving up, so that one run shows every
// problem. The errors list must come in empty, as anything already in it makes the load fail.
bool loadGlyphSet(const std::vector<std::string> &files, int sizeOption, GlyphSet &set,
    std::vector<std::string> &errors, const SetLoading &how)
{
    const bool byName = how.byName, inOrder = how.inOrder, repeats = how.repeats,
               keepDots = how.keepDots;
    struct Entry {
        std::uint32_t code;
        std::size_t file;
        std::string name;
        std::size_t grid; ///< in grids, when the dots are kept
    };
    std::vector<Entry> entries;
    std::vector<DotGrid> grids;
    std::string firstSized;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string &path = files[i];
        const auto kind = kindFor(path, sizeOption);
        if (!kind) {
            errors.push_back(path
                + ": the grid size is not in the name (.L32 or .L16); give "
                  "--size 16 or 32");
            continue;
        }
        // A set with gridSize 0 takes its size from the first file whose size is known; later ones
        // must match it. A file that sets the size does so even if it then fails to load.
        if (set.gridSize == 0) {
            set.gridSize = kind->GridSize;
            firstSized = path;
        } else if (set.gridSize != kind->GridSize) {
            errors.push_back(quotedPath(path) + " is " + std::to_string(kind->GridSize) + "x"
                + std::to_string(kind->GridSize) + ", but " + quotedPath(firstSized) + " is "
                + std::to_string(set.gridSize) + "x" + std::to_string(set.gridSize)
                + "; the glyphs of a set have one size");
            continue;
        }
        const std::string name = fileNameOf(headerBaseFor(path, *kind, ""));
        const auto code = CharacterOfName(name);
        // With byName, a file whose name is no character is kept under kNoCharacter and is told
        // apart by its name.
        if (!code && !byName) {
            errors.push_back(quotedPath(path) + ": \"" + name
                + "\" names no character; name a glyph file by " + kCharacterNameForms);
            continue;
        }
        // The dots are loaded even when they are not kept, so an unreadable file is reported in
        // either case.
        DotGrid grid(kind->GridSize);
        std::string error;
        if (!LoadDotFile(path, grid, error)) {
            errors.push_back(error);
            continue;
        }
        // The index is taken before the push, so it is the place the grid is about to get. When
        // dots are not kept it is 0 for every entry and is not used.
        entries.push_back({code ? *code : kNoCharacter, i, name, grids.size()});
        if (keepDots)
            grids.push_back(grid);
    }
    // Sorting works on indices, so entries stay in place and each still points to its own file and
    // grid.
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The sort is stable, so entries with equal codes keep the order in which they were given.
    if (!inOrder)
        std::stable_sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return entries[a].code < entries[b].code; });
    // A separate ordering by code and then name puts duplicates side by side even when inOrder
    // keeps the given order, so comparing neighbours finds them.
    std::vector<std::size_t> byKey = order;
    std::stable_sort(byKey.begin(), byKey.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].code != entries[b].code ? entries[a].code < entries[b].code
                                                  : entries[a].name < entries[b].name;
    });
    for (std::size_t i = 1; i < byKey.size(); ++i) {
        const Entry &before = entries[byKey[i - 1]], &here = entries[byKey[i]];
        // Equal codes clash, except that entries without a character clash only when their names
        // are equal too: two called logo do, logo and menu do not.
        const bool same
            = here.code == before.code && (here.code != kNoCharacter || here.name == before.name);
        if (same && !repeats)
            errors.push_back(quotedPath(files[before.file]) + " and " + quotedPath(files[here.file])
                + " are both the glyph of "
                + (here.code == kNoCharacter ? "\"" + here.name + "\""
                                             : CharacterLabel(here.code)));
    }
    // Added only when nothing else was reported; files that all failed have already said why.
    if (entries.empty() && errors.empty())
        errors.push_back("no glyph given");
    // Past this point there is at least one entry, which the use of the first file for the metrics
    // folder relies on.
    if (!errors.empty())
        return false;
    // The lists of the set run in parallel: index i means the same glyph in all of them. Only
    // grids may be empty, when dots are not kept. Codes ascend unless inOrder was asked for, and
    // LayOutText depends on that.
    for (std::size_t i : order) {
        set.codes.push_back(entries[i].code);
        if (keepDots)
            set.grids.push_back(grids[entries[i].grid]);
        set.files.push_back(files[entries[i].file]);
        set.labels.push_back(
            entries[i].code == kNoCharacter ? entries[i].name : CharacterLabel(entries[i].code));
        set.names.push_back(entries[i].name);
    }
    // The font's own metrics, in the folder of its glyphs.
    const std::string metricsPath = inDir(kFontMetricsFile, directoryOf(set.files.front()));
    // The folder is that of the first glyph after sorting. An absent metrics file is no error; one
    // that cannot be read or parsed fails the load, though the set's lists are filled by then.
    if (how.metrics && ::access(metricsPath.c_str(), F_OK) == 0) {
        std::string text, error;
        FontMetrics metrics;
        // Up to 1,048,576 bytes are asked for.
        if (!readRegularFile(metricsPath, 1u << 20, text, error)) {
            errors.push_back(error);
            return false;
        }
        if (!ReadFontMetrics(text, set.gridSize, metrics, error)) {
            errors.push_back(quotedPath(metricsPath) + ": " + error);
            return false;
        }
        set.metrics = std::move(metrics);
    }
    return true;
}

// The two paths saveGlyph writes, in the order it writes them.
std::vector<std::string> saveFilesFor(const std::string &dotPath, const GlyphKind &kind)
{
    const SaveNames names = DeriveSaveNames(dotPath, kind);
    return {names.dotPath, names.exportPath};
}

// The dot file goes first, and the export follows only if that succeeded. If the export then
// fails, the new dot file stays beside the old export.
void saveGlyph(const std::string &dotPath, const GlyphKind &kind, const DotGrid &grid,
    const WriteRules &rules, Outcome &outcome)
{
    const SaveNames names = DeriveSaveNames(dotPath, kind);
    std::string bytes;
    WriteDotFile(bytes, grid);
    if (!writeOutput(names.dotPath, bytes, rules, outcome.error))
        return;
    // One buffer serves both files; it is emptied so that the dot file's bytes cannot end up in
    // the export.
    bytes.clear();
    WriteCArrayExport(bytes, grid, names.exportPath);
    writeOutput(names.exportPath, bytes, rules, outcome.error);
}

namespace {

/// What a header of several glyphs says of itself.
HeaderInfo setInfo(const GlyphSet &set, const SetOutput &output, const FormatChoice &choice)
{
    HeaderInfo info;
    info.sourceName = fileNameOf(output.path);
    info.name = CIdentifier(output.name);
    info.guardBase = output.name;
    info.gridSize = set.gridSize;
    // takeOptions reads the format's element size, so a choice without a format needs this
    // fallback set before that call.
    info.format = choice.format ? choice.format : FindPixelFormat("codes");
    takeOptions(info, choice);
    if (choice.source)
        info.headerFile = fileNameOf(output.path);
    return info;
}

/// Writes a set's files in order, after each is checked against what is there: a C file that
/// Vexa did not write, or that a set of another form, target or options wrote, is replaced only
/// with --force. Binary files (a .vlw) are taken as they are.
void writeSetFiles(const std::vector<std::pair<std::string, std::string>> &files,
    const FormatChoice &choice, const WriteRules &rules, Outcome &outcome)
{
    // All files are checked before the first is written, so an objection to the second of a pair
    // leaves the first as it was.
    for (const auto &[path, content] : files) {
        const std::string problem = choice.force ? std::string() : replacesOtherSet(path, content);
        if (!problem.empty()) {
            outcome.error = problem + "; nothing was written";
            return;
        }
    }
    // From here on a failed write stops the rest, but files already written are not restored.
    for (const auto &[path, content] : files)
        if (!writeOutput(path, content, rules, outcome.error))
            return;
}

} // namespace

std::vector<std::string> setOutputsFor(
    const OutputForm &form, const std::string &path, const FormatChoice &choice)
{
    return form.files(path, fileOptionsOf(choice));
}

// The result keeps a pointer to grid, so the grid must outlive it and must not move. Metrics are
// looked up by the glyph's name, not its code; a glyph without an entry keeps the defaults.
CodedGlyph CodedGlyphOf(const GlyphSet &set, std::size_t i, const DotGrid &grid)
{
    CodedGlyph glyph {i < set.codes.size() ? set.codes[i] : kNoCharacter, &grid};
    if (set.metrics && i < set.names.size()) {
        const auto it = set.metrics->advances.find(set.names[i]);
        if (it != set.metrics->advances.end())
            glyph.advance = it->second;
        const auto moved = set.metrics->pens.find(set.names[i]);
        if (moved != set.metrics->pens.end())
            glyph.pen = moved->second;
    }
    return glyph;
}

// Works along the line with width as the running pen. With advances 10 and 8 and a kerning of -1
// between them, the first pen is 0, the second 10 - 1 = 9, and the width ends at 17. The set's
// codes must ascend, as they are searched by bisection.
std::vector<TextPlace> LayOutText(const GlyphSet &set, const std::vector<std::uint32_t> &codes,
    const FontSpacing &given, std::int64_t &width)
{
    // A copy, so that the set's metrics can be attached; it points into the set, which must
    // therefore stay alive during the call.
    FontSpacing layout = given;
    if (set.metrics)
        layout.metrics = &*set.metrics;
    // The kerning of the set's pairs, by their codes, as the fonts of the set write it.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> kerning;
    // Kerning is worked out only when metrics exist or automatic kerning was asked for; otherwise
    // the map stays empty and no pair moves the pen.
    if (!set.grids.empty() && (layout.metrics || layout.kerning == FontSpacing::Kerning::Auto)) {
        std::vector<CodedGlyph> glyphs;
        for (std::size_t i = 0; i < set.grids.size(); ++i)
            glyphs.push_back(CodedGlyphOf(set, i, set.grids[i]));
        for (const KernPair &pair : KerningOf(glyphs, layout))
            kerning[{pair.left, pair.right}] = pair.value;
    }
    std::vector<TextPlace> places;
    width = 0;
    long before = -1; // the glyph before, for the pair's kerning
    for (std::uint32_t code : codes) {
        TextPlace text;
        // Finds the first code not below the one wanted, so with repeated codes the first glyph is
        // taken. Equality has to be tested next, since the search also stops at a larger code.
        const auto it = std::lower_bound(set.codes.begin(), set.codes.end(), code);
        if (it != set.codes.end() && *it == code && !set.grids.empty()) {
            text.glyph = long(it - set.codes.begin());
            const std::size_t i = std::size_t(text.glyph);
            text.place = PlaceGlyph(CodedGlyphOf(set, i, set.grids[i]), layout);
            // The kerning goes into width before the pen is recorded, so it moves this glyph and
            // everything after it, not the one before.
            if (before >= 0) {
                const auto kern = kerning.find({set.codes[std::size_t(before)], set.codes[i]});
                if (kern != kerning.end())
                    width += kern->second;
            }
        } else {
            // A character the set lacks, or any character when no dots were kept, takes one empty
            // cell: in a set of 16 the next pen lies 16 further on.
            text.place.advance = set.gridSize;
        }
        text.pen = width;
        width += text.place.advance;
        before = text.glyph;
        places.push_back(text);
    }
    return places;
}

// Returns the dots row by row, so row r and column c lie at r * wide + c, with one row for each
// row of the cell.
std::vector<std::uint32_t> TextLineDots(const GlyphSet &set, const std::vector<TextPlace> &places,
    std::int64_t width, const FontSpacing &layout)
{
    // With proportional spacing or metrics only the glyph's box is drawn; otherwise the whole cell
    // is copied, its background included.
    const bool boxes = layout.proportional || set.metrics;
    const int n = set.gridSize;
    // At least one column, so an empty text still gives an image with the cell's height.
    const std::size_t wide = std::size_t(std::max<std::int64_t>(width, 1));
    std::vector<std::uint32_t> dots(wide * std::size_t(n), boxes ? layout.background : 0);
    for (const TextPlace &at : places) {
        if (at.glyph < 0)
            continue;
        const DotGrid &grid = set.grids[std::size_t(at.glyph)];
        const GlyphMetrics &m = at.place.box;
        // Columns of the cell to copy, the end excluded: a box with left 3 and width 5 gives 3 to
        // 7. A box of height 0 belongs to a blank glyph and gives none.
        const int from = boxes ? m.left : 0, to = boxes ? m.left + (m.height ? m.width : 0) : n;
        for (int c = from; c < to; ++c) {
            // Moves a cell column to the line. With pen 10, fromPen 1 and left 3, cell column 3
            // lands at 11 and column 7 at 15.
            const std::int64_t column = at.pen + (boxes ? at.place.fromPen + (c - m.left) : c);
            // A box may start left of its pen or reach past its advance, so columns outside the
            // line are cut off instead of running into a neighbouring row.
            if (column < 0 || column >= std::int64_t(wide))
                continue;
            for (int r = 0; r < n; ++r) {
                const std::uint32_t v = rgbValue(grid.Dots[c][r]);
                // When boxes are drawn, background dots are skipped, so a glyph whose box overlaps
                // the one before does not wipe out its dots.
                if (!boxes || v != layout.background)
                    dots[std::size_t(r) * wide + std::size_t(column)] = v;
            }
        }
    }
    return dots;
}

// A choice without a format takes the form for codes, the same fallback as in setInfo, so the form
// and the header's first line agree.
const OutputForm &setFormOf(const FormatChoice &choice, HeaderKind kind)
{
    return FormOf(choice.format ? *choice.format : *FindPixelFormat("codes"), choice.target, kind);
}

// Collects everything the form needs, lets it produce all contents, then pairs these with
// setOutputsFor's paths and writes them. The form may add a warning or a note even when it
// succeeds.
Outcome writeSetAs(const OutputForm &form, const GlyphSet &set, const SetOutput &output,
    const FormatChoice &choice, const WriteRules &rules)
{
    Outcome outcome;
    FormWriting in;
    in.info = setInfo(set, output, choice);
    // A font says the call that draws it; an icon set's and frames' arrays are no one call's.
    if (choice.target && (form.kind == HeaderKind::Glyphs || form.kind == HeaderKind::GfxFont))
        in.info.call = choice.target->callFor(in.info.name);
    in.encode = choice.encode;
    in.source = choice.source;
    in.layout = choice.font;
    // Set after the layout is copied, so the background used for spacing is the one the dots are
    // encoded with, whatever the font options held.
    in.layout.background = choice.encode.background;
    in.ranges = choice.ranges;
    in.compress = choice.compress;
    in.names = set.names;
    in.files = set.files;
    in.delays = output.delays;
    // The glyphs with the gamma applied.
    std::vector<DotGrid> grids(set.grids);
    const bool isFont = form.kind == HeaderKind::Glyphs || form.kind == HeaderKind::GfxFont;
    if (set.metrics && isFont) {
        // The first line says where the font's records count from in the cell; icons and frames
        // are cells, whatever font their glyphs came from.
        in.layout.metrics = &*set.metrics;
        // A baseline given as an option wins when it is 0 or more: 12 replaces the metrics' 11,
        // while -1 leaves the 11.
        in.info.baselineRow
            = choice.font.baseline >= 0 ? choice.font.baseline : set.metrics->baseline;
        in.info.origin = set.metrics->origin;
    }
    // The glyphs point into grids, which already has its full size; adding to it later would leave
    // those pointers dangling.
    for (std::size_t i = 0; i < grids.size(); ++i) {
        if (choice.gamma > 0)
            ApplyGamma(grids[i], choice.gamma);
        in.glyphs.push_back(CodedGlyphOf(set, i, grids[i]));
    }
    FormWritten out;
    if (!form.write(in, out, outcome.error)) {
        outcome.error = output.path + ": " + outcome.error;
        return outcome;
    }
    outcome.warning = out.warning;
    outcome.note = out.note.empty() ? "" : output.path + ": " + out.note;
    // The same path list that setOutputsFor gives to callers, matched with the contents by index.
    const std::vector<std::string> paths = setOutputsFor(form, output.path, choice);
    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t i = 0; i < paths.size() && i < out.contents.size(); ++i)
        files.emplace_back(paths[i], std::move(out.contents[i]));
    writeSetFiles(files, choice, rules, outcome);
    return outcome;
}

// Encodes the grid and decodes the result back into it, so that grid ends up showing what the
// format keeps of the glyph, such as reduced colours.
bool ShowAs(const FormatChoice &choice, DotGrid &grid, std::string &error)
{
    // Without a format the first one in PixelFormats is used here, not a lookup of codes as for
    // the forms of a set.
    const PixelFormat &format = choice.format ? *choice.format : PixelFormats().front();
    // Works on a copy, so a glyph that cannot be encoded leaves grid unchanged. Gamma is applied
    // only when the format is coloured.
    DotGrid shown = grid;
    if (choice.gamma > 0 && format.colored())
        ApplyGamma(shown, choice.gamma);
    GlyphData data;
    if (!format.encode(shown, choice.encode, data, error))
        return false;
    // The decoding has to mirror the encoding: with another byte or dot order the values would be
    // read back as a scrambled picture.
    DecodeOptions options;
    options.swapBytes = choice.encode.swapBytes;
    options.order = choice.encode.order;
    options.background = choice.encode.background;
    // An alpha format stores how much of the foreground covers a dot, not its colour, so the
    // colour must be supplied to get the picture back.
    if (format.level == PixelFormat::Level::Alpha)
        options.foreground = choice.encode.foreground;
    // The palette and the width of its indices come from the encoded data, since they belong to
    // this glyph's encoding and not to the options.
    options.palette = data.palette;
    options.indexBits = data.indexBits;
    return DecodeGlyph(format, grid.GridSize,
        std::vector<std::uint64_t>(data.values.begin(), data.values.end()), nullptr, options, grid,
        error);
}

} // namespace vexa
