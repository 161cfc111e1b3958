#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace vexa {

/// Why a file of this kind or size is not read, given what fstat says of it; empty to read it.
using FileCheck = std::function<std::string(const struct stat &)>;

/// Reads the file at path into bytes: opened without waiting on a pipe or a device, looked at
/// by check before anything is read, then at most limit + 1 bytes of it (more than limit tells a
/// larger file), and no more memory set aside than the file holds. On failure error names the
/// path and the reason ("Cannot open ...", "Cannot read ...", or check's own words).
bool ReadSmallFile(const std::string &path, std::size_t limit, std::string &bytes,
    std::string &error, const FileCheck &check);

} // namespace vexa
