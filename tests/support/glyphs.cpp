/*
 * Draws small grids from letters, reads and writes whole files, and sets up conditions for the
 * file tests: a temporary folder, a cap on file size, an unprivileged user. The last two run the
 * given function in a forked child, because a lowered limit or a dropped user id must not stay
 * with the test process. A bool comes back as the exit status, a string through a pipe.
 */
#include "support/glyphs.h"

#include "grid/color.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vexa::test {

namespace {
// A letter outside the table throws, so a typing slip in a drawn glyph stops the test instead of
// passing as black.
TColor colorOf(char ch)
{
    switch (ch) {
    case '.': return clBlack;
    case 'R': return clRed;
    case 'B': return clBlue;
    case 'W': return clWhite;
    case 'G': return clGreen;
    case 'O': return clOlive;
    case 'Y': return clYellow;
    default: throw std::invalid_argument(std::string("no colour for ") + ch);
    }
}
} // namespace

// Rows run downwards and Dots takes the column first, so glyph(16, {".R"}) sets Dots[1][0] to red.
// Cells left out keep what the DotGrid constructor gave; neither rows nor letters may outnumber
// gridSize.
DotGrid glyph(int gridSize, std::initializer_list<const char *> rows)
{
    DotGrid grid(gridSize);
    int r = 0;
    for (const char *row : rows) {
        for (int c = 0; row[c]; ++c)
            grid.Dots[c][r] = colorOf(row[c]);
        ++r;
    }
    return grid;
}

// Bytes 00 00 FF become {255, 0, 0}; without the casts a signed char of 0xFF would widen to a huge
// unsigned. An incomplete triple at the end is dropped: 7 bytes give two dots.
std::vector<Dot> dotsOf(const std::string &dotFile)
{
    std::vector<Dot> dots;
    for (std::size_t i = 0; i + 2 < dotFile.size(); i += 3)
        dots.push_back({static_cast<unsigned char>(dotFile[i + 2]),
            static_cast<unsigned char>(dotFile[i + 1]), static_cast<unsigned char>(dotFile[i])});
    return dots;
}

std::string dataPath(const std::string &name)
{
    return std::string(VEXA_TEST_DATA) + "/" + name;
}

std::map<std::string, std::string> metricsOf(const std::string &folder)
{
    std::map<std::string, std::string> out;
    std::istringstream lines(readFile(folder + "/font.metrics"));
    std::string line;
    while (std::getline(lines, line)) {
        // The last space parts key from value, since a key may hold spaces itself.
        const std::size_t last = line.rfind(' ');
        if (line.empty() || line[0] == '#' || last == std::string::npos)
            continue;
        out[line.substr(0, last)] = line.substr(last + 1);
    }
    return out;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

bool exists(const std::string &path)
{
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool underFileSizeLimit(long limit, const std::function<bool()> &check)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // A write past the limit then fails with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size {rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

unsigned testUserId()
{
    return ::geteuid() == 0 ? 65534 : ::geteuid();
}

unsigned testGroupId()
{
    return ::geteuid() == 0 ? 65534 : ::getegid();
}

std::string asTestUser(const std::function<std::string()> &work)
{
    if (::geteuid() != 0)
        return work();
    int result[2];
    if (::pipe(result) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(result[0]);
        // Groups go first: once the user id is dropped, the process may no longer change them.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
            || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(3);
        const std::string answer = work();
        const bool written
            = ::write(result[1], answer.data(), answer.size()) == ssize_t(answer.size());
        ::_exit(written ? 0 : 4);
    }
    ::close(result[1]);
    // Reading to the end comes before waitpid, or an answer larger than the pipe holds would leave
    // the child stuck in write and the parent waiting for it.
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(result[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, std::size_t(n));
    ::close(result[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the work as the test user did not finish");
    return answer;
}

TempDir::TempDir()
{
    const char *tmp = std::getenv("TMPDIR");
    // mkdtemp overwrites the six X in place, hence the writable string.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexa-test-XXXXXX";
    if (!::mkdtemp(&pattern[0]))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> TempDir::entriesOf(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = ::opendir(folder.c_str())) {
        while (const dirent *entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    // readdir promises no order. A folder that could not be opened yields an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vexa::test
