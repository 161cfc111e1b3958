#pragma once

#include <string>

namespace vexa {

/// The part of a path after its last "/", the whole path when it has none.
std::string fileNameOf(const std::string &path);

/// The folder a path names its file in: "." for a bare name, "/" for a file in the root.
std::string directoryOf(const std::string &path);

} // namespace vexa
