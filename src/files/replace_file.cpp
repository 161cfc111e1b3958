#include "files/replace_file.h"

#include "files/file_errors.h"
#include "files/path_names.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {

namespace {

/// Follows symbolic links from path to the name that is to be replaced. A dangling link yields
/// the name it points at, which is then created.
bool resolveTarget(const std::string &path, std::string &target, int &err)
{
    target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st = {};
        if (::lstat(target.c_str(), &st) != 0) {
            err = errno;
            return err == ENOENT;
        }
        if (!S_ISLNK(st.st_mode))
            return true;
        std::string link(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(target.c_str(), &link[0], link.size());
        if (n < 0) {
            err = errno;
            return false;
        }
        link.resize(std::size_t(n));
        target = link.front() == '/' ? link : directoryOf(target) + "/" + link;
    }
    err = ELOOP;
    return false;
}

std::string randomSuffix()
{
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 rng {std::random_device {}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof digits) - 2);
    std::string s(8, ' ');
    for (char &ch : s)
        ch = digits[pick(rng)];
    return s;
}

bool writeAll(int fd, const std::string &data, int &err)
{
    const char *p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

} // namespace

bool ReplaceFile(const std::string &path, const std::string &data, std::string &error)
{
    int err = 0;
    std::string target;
    if (!resolveTarget(path, target, err)) {
        error = cannot("save", path, err);
        return false;
    }

    struct stat old = {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        error = S_ISDIR(old.st_mode)
            ? cannot("save", path, EISDIR)
            : "Cannot save " + quotedPath(path) + ": it is not a regular file";
        return false;
    }

    // A hidden name beside the target, marked as ours; the base is cut short so that the
    // temporary name fits a file-name component even when the target's own name nearly fills it.
    const std::string dir = directoryOf(target);
    const std::string base = fileNameOf(target).substr(0, 64);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = dir + "/." + base + kTempMark + randomSuffix();
        // 0666 less the umask for a new file, as any other program would create it.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) {
            error = cannot("save", path, errno);
            return false;
        }
    }
    if (fd < 0) {
        error = cannot("save", path, EEXIST);
        return false;
    }

    FdCloser closer(fd);
    bool ok = true;
    if (exists) {
        // Keep the replaced file's permissions, and its owner where we may.
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            err = errno;
            ok = false;
        }
        if (ok && ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
            err = errno;
            ok = false;
        }
    }
    ok = ok && writeAll(fd, data, err);
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (!closer.close() && ok) {
        err = errno;
        ok = false;
    }
    // The data is on disk before the rename, so the name shows either the old file or the whole
    // new one, whatever happens. The directory itself is not synced: a rename lost to a power
    // failure leaves the old file, which is still whole.
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        error = cannot("save", path, err);
        return false;
    }

    return true;
}

} // namespace vexa
