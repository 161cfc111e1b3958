#pragma once

#include "grid/build_config.h"
#include "grid/dot_grid.h"

#include <optional>
#include <string>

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

/// Why an array name does not compile as a C identifier; empty when it does.
std::string identifierProblem(const std::string &name);

/// What one file's work came to: an error (the file failed), a warning, or neither.
struct Outcome {
    std::string error;
    std::string warning;
};

Outcome exportOne(const std::string &dotPath, int sizeOption, const std::string &outDir);
Outcome checkOne(const std::string &dotPath, int sizeOption, bool strict);
Outcome pngOne(const std::string &dotPath, int sizeOption, const std::string &outDir, int scale);
Outcome importOne(const std::string &imagePath, const std::string &dotPath);

} // namespace vexa::tool
