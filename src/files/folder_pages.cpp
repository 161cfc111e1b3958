/*
 * Answers paging questions from one cached, sorted list of a folder's dot file names. Each query
 * checks the list against a stat of the folder, reads the folder again if they disagree, and then
 * finds its place in the sorted names.
 */
#include "files/folder_pages.h"

#include "files/names.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {

namespace {

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

bool FolderPages::stillCurrent(const std::string &folder, const GlyphKind &kind) const
{
    // The kind is compared by address, so an equal kind held in another object causes a new
    // reading.
    if (!m_trusted || folder != m_folder || &kind != m_build)
        return false;
    struct stat st {
    };
    return ::stat(folder.c_str(), &st) == 0 && st.st_dev == m_device && st.st_ino == m_inode
        && sameTime(st.st_mtim, m_modified) && sameTime(st.st_ctim, m_changed);
}

bool FolderPages::reread(const std::string &folder, const GlyphKind &kind)
{
    // Emptied and distrusted first, so that a failure below leaves no old list for a later call.
    m_trusted = false;
    m_names.clear();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {
    };
    // The times are taken before the entries, so that a change during the reading differs from
    // them at the next check. On success the stream owns fd, and closedir closes both.
    DIR *dir = ::fstat(fd, &st) == 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const dirent *entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (HasDotExtension(name, kind))
            m_names.push_back(std::move(name));
    }
    ::closedir(dir);
    std::sort(m_names.begin(), m_names.end());
    m_folder = folder;
    m_build = &kind;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    m_modified = st.st_mtim;
    m_changed = st.st_ctim;
    // A folder's times move in the kernel's clock ticks, so a change in the same tick as the
    // reading would leave them as they were: a list read within a second or two of the folder's
    // last change is used once and read again next time.
    m_trusted = m_clock() - std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) >= 2;
    return true;
}

std::optional<std::string> FolderPages::Neighbour(
    const std::string &current, const GlyphKind &kind, int step)
{
    const std::string folder = directoryOf(current);
    const std::string name = fileNameOf(current);
    if (!stillCurrent(folder, kind) && !reread(folder, kind))
        return std::nullopt;
    std::string found;
    if (step > 0) {
        // Finds the first name after this one, whether or not it is still listed: from b, among a
        // and c, it gives c.
        const auto next = std::upper_bound(m_names.begin(), m_names.end(), name);
        if (next == m_names.end())
            return std::nullopt;
        found = *next;
    } else {
        // Stops at the name or where it would stand, so the entry before is the previous page:
        // from b, among a and c, it stops at c and gives a.
        const auto at = std::lower_bound(m_names.begin(), m_names.end(), name);
        if (at == m_names.begin())
            return std::nullopt;
        found = *(at - 1);
    }
    // A bare name is answered with a bare name, without the "./" that its folder would add.
    if (current.find('/') == std::string::npos)
        return found;
    return (folder == "/" ? folder : folder + "/") + found;
}

std::optional<std::string> FolderPages::End(
    const std::string &folder, const GlyphKind &kind, int step)
{
    if ((!stillCurrent(folder, kind) && !reread(folder, kind)) || m_names.empty())
        return std::nullopt;
    return (folder == "/" ? folder : folder + "/") + (step > 0 ? m_names.front() : m_names.back());
}

std::optional<FolderPages::Place> FolderPages::PlaceOf(
    const std::string &current, const GlyphKind &kind)
{
    const std::string folder = directoryOf(current);
    if (!stillCurrent(folder, kind) && !reread(folder, kind))
        return std::nullopt;
    const auto at = std::lower_bound(m_names.begin(), m_names.end(), fileNameOf(current));
    // The search gives a place even for a name that is not listed, hence the comparison.
    if (at == m_names.end() || *at != fileNameOf(current))
        return std::nullopt;
    return Place {std::size_t(at - m_names.begin()) + 1, m_names.size()};
}

} // namespace vexa
