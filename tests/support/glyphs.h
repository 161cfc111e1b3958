#pragma once
// Glyph fixtures and file helpers shared by the tests.

#include "grid/dot_grid.h"

#include <functional>
#include <string>
#include <vector>

namespace vexa::test {

/// A grid drawn from text rows: '.' for black and the letters below for colours.
DotGrid glyph(int gridSize, std::initializer_list<const char *> rows);

/// The reference files folder.
std::string dataPath(const std::string &name);
std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &bytes);
bool exists(const std::string &path);

/// Runs check in a child process whose files may grow to at most limit bytes, as on a disk that
/// fills up part way through a write; true when check returned true there.
bool underFileSizeLimit(long limit, const std::function<bool()> &check);

/// A fresh, empty folder under the system's temporary folder, removed with the object.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return m_path; }
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }
    /// The names in the folder, sorted.
    std::vector<std::string> entries() const;

private:
    std::string m_path;
};

} // namespace vexa::test
