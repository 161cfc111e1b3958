#pragma once

#include "files/replace_file.h"
#include "formats/pixel_formats.h"
#include "grid/build_config.h"
#include "grid/dot_grid.h"

#include <optional>
#include <string>
#include <vector>

namespace vexa::tool {

/// The build whose dot files a name holds: by its extension (".L32", ".l16" ...), or the given
/// size.
std::optional<BuildConfig> buildFor(const std::string &dotPath, int sizeOption);

/// Where the export of a dot file goes: beside it, or in outDir when one is given.
std::string exportPathFor(
    const std::string &dotPath, const BuildConfig &build, const std::string &outDir);

/// Where the PNG preview of a dot file goes: its name with ".png" for the extension.
std::string pngPathFor(
    const std::string &dotPath, const BuildConfig &build, const std::string &outDir);

/// Why an array name is not a C identifier; empty when it is.
std::string identifierProblem(const std::string &name);

/// How the commands treat the names they write and the names they read.
struct WriteRules {
    bool followLinks = false; ///< write through a symbolic link at an output's name
    bool anyName = false; ///< export array names that are not C identifiers as they are
    FolderSync *folders = nullptr;
};

/// Replaces an output file by the rules; an output that is a symbolic link is refused unless
/// they follow links.
bool writeOutput(
    const std::string &path, const std::string &data, const WriteRules &rules, std::string &error);

/// The format an export writes, and how.
struct FormatChoice {
    const PixelFormat *format = nullptr; ///< nullptr: the editor's codes
    EncodeOptions encode;
    std::string attribute; ///< after each array's declarator in a header
    bool raw = false; ///< also the array's bytes as BASE.bin (and BASE.pal)
    bool codes() const { return !format || format->codes; }
};

/// The files an export of the dot file writes: its .C32/.C16 for codes, BASE.h (and BASE.bin,
/// BASE.pal) for a header format; none when the grid size is unknown.
std::vector<std::string> exportOutputsFor(const std::string &dotPath, int sizeOption,
    const std::string &outDir, const FormatChoice &choice);

/// The array name an export of the dot file declares: byte for byte for codes, made a C
/// identifier for a header format; empty when the grid size is unknown.
std::string arrayNameFor(const std::string &dotPath, int sizeOption, const FormatChoice &choice);

/// What one file's work came to: an error (the file failed), a warning, or neither.
struct Outcome {
    std::string error;
    std::string warning;
};

Outcome exportOne(const std::string &dotPath, int sizeOption, const std::string &outDir,
    const FormatChoice &choice, const WriteRules &rules);
Outcome checkOne(
    const std::string &dotPath, int sizeOption, const FormatChoice &choice, bool strict);
Outcome pngOne(const std::string &dotPath, int sizeOption, const std::string &outDir, int scale,
    const WriteRules &rules);
Outcome importOne(
    const std::string &imagePath, const std::string &dotPath, const WriteRules &rules);

/// Bytes of picture memory that the png jobs of one run may hold at once.
inline constexpr std::size_t kPictureBudget = 48u << 20;

} // namespace vexa::tool
