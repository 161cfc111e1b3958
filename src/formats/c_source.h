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
    /// The line of its first negative value, whose two's complement values holds; 0 for none.
    int negativeLine = 0;
};

/// The initialised arrays of integers in C source text: hex, decimal, octal, binary and
/// character literals, with casts and suffixes; comments, strings and preprocessor lines passed
/// over. The text is read as a compiler reads it: CR LF line ends, lines joined by a backslash at
/// their end. Arrays whose initialisers are not all integers (strings, records) are left out.
/// False with error set ("line 12: ...") where the text cannot be read as C.
bool ReadCArrays(const std::string &text, std::vector<CArray> &arrays, std::string &error);

/// The array of that name among the arrays; nullptr for none.
const CArray *FindArray(const std::vector<CArray> &arrays, const std::string &name);

/// The strings that initialise the object NAME (NAME = { "..." "...", "..." }), one for each
/// element between commas, adjacent literals joined and escapes read as C reads them. False with
/// error set ("line 12: ...") when there is no such definition, its initialiser is not all
/// strings, or a string is not one C reads (an escape it lacks or whose value no char holds).
bool ReadCStrings(const std::string &text, const std::string &name,
    std::vector<std::string> &strings, std::string &error);

/// Every string literal of a C or C++ source (not those of preprocessor lines), its bytes as C
/// reads them (UTF-8, and escapes with \u and \U in UTF-8) and the line it starts on. False with
/// error set ("line 12: ...") for a string C does not read.
bool ReadCStringLiterals(const std::string &text,
    std::vector<std::pair<std::string, int>> &literals, std::string &error);

/// The bytes of the one string that initialises NAME, as ReadCStrings reads it.
bool ReadCStringObject(
    const std::string &text, const std::string &name, std::string &bytes, std::string &error);

/// The #define NAME VALUE lines whose value is a plain integer, as name and value. False with
/// error set, naming the line, for a value too large for any integer type.
bool ReadCDefines(const std::string &text,
    std::vector<std::pair<std::string, std::uint64_t>> &defines, std::string &error);

} // namespace vexa
