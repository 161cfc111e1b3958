#pragma once

#include <string>

namespace vexa {

/// The mark in the names of the temporary files a save writes beside its target.
inline constexpr const char kTempMark[] = ".vexa-save-";

/// Replaces the file at path with data so that it is always either wholly the old or wholly the
/// new content: the data goes into a new temporary file beside the target, is flushed to disk and
/// renamed over it. A replaced file keeps its permission bits; a symbolic link keeps pointing at
/// the file it names, which is the one replaced. On failure the target is as it was, no temporary
/// file is left, and error names the path and the reason.
bool ReplaceFile(const std::string &path, const std::string &data, std::string &error);

} // namespace vexa
