#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

/// One initialised array of integers in C source: its name, its declared sizes, and its values
/// in order (nested braces flattened), each with the line it stands on.
struct CArray {
    std::string name;
    std::vector<std::string> dims; ///< as written between the brackets, "" for []
    std::vector<std::uint64_t> values;
    std::vector<int> lines;
    int line = 0; ///< where the declaration starts
};

/// The initialised arrays of integers in C source text: hex, decimal, octal, binary and
/// character literals, with casts and suffixes; comments, strings and preprocessor lines passed
/// over. Arrays whose initialisers are not all integers (strings, records) are left out. False
/// with error set ("line 12: ...") where the text cannot be read as C.
bool ReadCArrays(const std::string &text, std::vector<CArray> &arrays, std::string &error);

/// The bytes of the string literals that initialise the object NAME (NAME = { "..." "..." }),
/// escapes read as C reads them. False with error set when there is no such definition or its
/// initialiser is not all strings.
bool ReadCStringObject(
    const std::string &text, const std::string &name, std::string &bytes, std::string &error);

/// The #define NAME VALUE lines of integer value, as name and value.
std::vector<std::pair<std::string, std::uint64_t>> ReadCDefines(const std::string &text);

} // namespace vexa
