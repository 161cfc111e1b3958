#pragma once
// Glyph fixtures and file helpers shared by the tests.

#include "grid/dot_grid.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vexa::test {

/// A grid drawn from text rows: '.' for black and the letters below for colours.
DotGrid glyph(int gridSize, std::initializer_list<const char *> rows);

/// The reference files folder.
std::string dataPath(const std::string &name);
std::string readFile(const std::string &path);
/// The words of a set's font.metrics, a line each: "ascent" -> "15", "advance A" -> "11".
std::map<std::string, std::string> metricsOf(const std::string &folder);
void writeFile(const std::string &path, const std::string &bytes);
bool exists(const std::string &path);

/// One dot of a dot file, as red, green and blue.
struct Dot {
    unsigned r, g, b;
    unsigned long rgb() const { return (r << 16) | (g << 8) | b; }
};

/// The dots of a dot file's bytes (blue, green, red each), in file order.
std::vector<Dot> dotsOf(const std::string &dotFile);

/// Runs check in a child process whose files may grow to at most limit bytes, as on a disk that
/// fills up part way through a write; true when check returned true there.
bool underFileSizeLimit(long limit, const std::function<bool()> &check);

/// The ordinary user whose saves the permission tests make: nobody (65534) when the tests run as
/// root, who may write anything, and the tests' own user otherwise.
unsigned testUserId();
unsigned testGroupId();

/// Runs work as the test user, in a child process when the tests run as root (as setpriv
/// --reuid=65534 --regid=65534 --clear-groups would), and returns what it returned.
std::string asTestUser(const std::function<std::string()> &work);

/// Whether this build runs under the sanitizers, which take memory of their own and do not run
/// under a tracer.
constexpr bool kSanitized =
#ifdef VEXA_SANITIZED
    true;
#else
    false;
#endif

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
    std::vector<std::string> entries() const { return entriesOf(m_path); }
    static std::vector<std::string> entriesOf(const std::string &folder);

private:
    std::string m_path;
};

} // namespace vexa::test
