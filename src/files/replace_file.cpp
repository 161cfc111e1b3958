#include "files/replace_file.h"

#include "files/file_errors.h"
#include "files/path_names.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <list>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {

namespace {

/// A file to be replaced: its folder, held open, and its name in that folder.
struct Target {
    int dirFd = -1;
    std::string dirPath; ///< the folder as messages show it
    std::string name;
    ~Target()
    {
        if (dirFd >= 0)
            ::close(dirFd);
    }
};

int openFolder(int atFd, const std::string &dir)
{
    return ::openat(atFd, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

/// Opens the folder of path and, when following links, walks symbolic links (relative to the
/// folder each one lies in) to the name that is to be replaced. A dangling link yields the name it
/// points at, which is then created.
bool resolveTarget(const std::string &path, bool followLinks, Target &t, std::string &error)
{
    if (path.empty()) {
        error = cannot("save", path, ENOENT);
        return false;
    }
    t.dirPath = directoryOf(path);
    t.name = fileNameOf(path);
    t.dirFd = openFolder(AT_FDCWD, t.dirPath);
    for (int hops = 0;; ++hops) {
        if (t.dirFd < 0) {
            error = cannot("save", path, errno);
            return false;
        }
        if (t.name.empty() || t.name == "." || t.name == "..") {
            error = cannot("save", path, EISDIR);
            return false;
        }
        struct stat st = {};
        if (::fstatat(t.dirFd, t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                return true;
            error = cannot("save", path, errno);
            return false;
        }
        if (!S_ISLNK(st.st_mode))
            return true;
        if (!followLinks) {
            error = "Cannot save " + quotedPath(path) + ": it is a symbolic link";
            return false;
        }
        if (hops == 40) {
            error = cannot("save", path, ELOOP);
            return false;
        }
        std::string link(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlinkat(t.dirFd, t.name.c_str(), &link[0], link.size());
        if (n < 0) {
            error = cannot("save", path, errno);
            return false;
        }
        link.resize(std::size_t(n));
        const std::string linkDir = directoryOf(link);
        const int next = openFolder(t.dirFd, linkDir);
        ::close(t.dirFd);
        t.dirFd = next;
        t.dirPath = link.front() == '/' ? linkDir : t.dirPath + "/" + linkDir;
        t.name = fileNameOf(link);
    }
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

/// The temporary files of this process that are not renamed or removed yet, so that a program
/// ending on a signal can take them away.
struct LiveTemporaries {
    std::mutex mutex;
    std::list<std::pair<int, std::string>> files; ///< folder descriptor, name in it
};

LiveTemporaries &liveTemporaries()
{
    static LiveTemporaries *live = new LiveTemporaries; // outlives every thread still saving
    return *live;
}

using LiveEntry = std::list<std::pair<int, std::string>>::iterator;

/// Makes a new hidden file beside the target, marked as ours; the base is cut short so that the
/// name fits a file-name component even when the target's own name nearly fills it. Registered
/// files are removed by AbandonTemporaryFiles; backup copies are not, as they may be all that is
/// left of the old file.
int createBeside(const Target &t, std::string &name, bool registered, LiveEntry &entry, int &err)
{
    const std::string base = t.name.substr(0, 64);
    LiveTemporaries &live = liveTemporaries();
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = "." + base + kTempMark + randomSuffix();
        std::lock_guard<std::mutex> lock(live.mutex);
        // 0666 less the umask for a new file, as any other program would create it.
        const int fd = ::openat(
            t.dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            if (registered)
                entry = live.files.emplace(live.files.end(), t.dirFd, name);
            return fd;
        }
        if (errno != EEXIST) {
            err = errno;
            return -1;
        }
    }
    err = EEXIST;
    return -1;
}

void forget(LiveEntry entry)
{
    LiveTemporaries &live = liveTemporaries();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.files.erase(entry);
}

bool writeAllAt(int fd, const std::string &data, off_t offset, int &err)
{
    const char *p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, left, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        p += n;
        offset += n;
        left -= std::size_t(n);
    }
    return true;
}

bool readAll(int fd, std::string &data, int &err)
{
    data.clear();
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            return false;
        }
        if (n == 0)
            return true;
        data.append(buffer, std::size_t(n));
        offset += n;
    }
}

/// Content at offset 0 and the file cut to its length, flushed.
bool overwrite(int fd, const std::string &data, int &err)
{
    if (!writeAllAt(fd, data, 0, err))
        return false;
    if (::ftruncate(fd, off_t(data.size())) != 0 || ::fsync(fd) != 0) {
        err = errno;
        return false;
    }
    return true;
}

enum class Renamed { Done, Failed, NotHere };

/// The rename way: a new copy beside the target, renamed over it. NotHere when the copy could not
/// keep what the file system gives the old file, or the folder takes no new file.
Renamed replaceByRename(const std::string &path, const Target &t, const std::string &data,
    const struct stat *old, const SaveOptions &options, std::string &error)
{
    int err = 0;
    std::string temp;
    LiveEntry entry;
    const int fd = createBeside(t, temp, true, entry, err);
    if (fd < 0) {
        if (old && (err == EACCES || err == EPERM))
            return Renamed::NotHere;
        error = cannot("save", path, err);
        return Renamed::Failed;
    }
    FdCloser closer(fd);
    auto giveUp = [&] {
        ::unlinkat(t.dirFd, temp.c_str(), 0);
        forget(entry);
    };

    if (old) {
        struct stat mine = {};
        ::fstat(fd, &mine);
        // Owner and group first: changing them clears the set-id bits that fchmod then restores.
        const bool sameOwners = mine.st_uid == old->st_uid && mine.st_gid == old->st_gid;
        if ((!sameOwners && ::fchown(fd, old->st_uid, old->st_gid) != 0)
            || ::fchmod(fd, old->st_mode & 07777) != 0) {
            closer.close();
            giveUp();
            return Renamed::NotHere;
        }
    }
    bool ok = writeAllAt(fd, data, 0, err);
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (!closer.close() && ok) {
        err = errno;
        ok = false;
    }
    // The data is on disk before the rename, so the name shows either the old file or the whole
    // new one, whatever happens; the folder is flushed after, so that the new name lasts too.
    if (ok && ::renameat(t.dirFd, temp.c_str(), t.dirFd, t.name.c_str()) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        giveUp();
        error = cannot("save", path, err);
        return Renamed::Failed;
    }
    forget(entry);
    if (options.folders) {
        options.folders->Add(t.dirFd, t.dirPath);
    } else if (::fsync(t.dirFd) != 0) {
        error = cannot("save", path, errno);
        return Renamed::Failed;
    }
    return Renamed::Done;
}

/// The in-place way: the same inode gets the new content. A whole backup copy of the old content
/// goes beside it first where the folder allows; should the write fail, the old content is put
/// back.
bool replaceInPlace(
    const std::string &path, const Target &t, const std::string &data, std::string &error)
{
    int err = 0;
    bool readable = true;
    int fd = ::openat(t.dirFd, t.name.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        readable = false; // write-only: there is no old content to keep
        fd = ::openat(t.dirFd, t.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) {
        error = cannot("save", path, errno);
        return false;
    }
    FdCloser closer(fd);
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "Cannot save " + quotedPath(path) + ": it is not a regular file";
        return false;
    }
    std::string oldData;
    if (readable && !readAll(fd, oldData, err)) {
        error = cannot("save", path, err);
        return false;
    }

    std::string backup;
    if (readable) {
        LiveEntry unused;
        const int b = createBeside(t, backup, false, unused, err);
        if (b < 0 && err != EACCES && err != EPERM) {
            error = cannot("save", path, err);
            return false;
        }
        if (b >= 0) {
            FdCloser backupCloser(b);
            bool ok = writeAllAt(b, oldData, 0, err);
            if (ok && (::fsync(b) != 0 || !backupCloser.close() || ::fsync(t.dirFd) != 0)) {
                err = errno;
                ok = false;
            }
            if (!ok) {
                ::unlinkat(t.dirFd, backup.c_str(), 0);
                error = cannot("save", path, err);
                return false;
            }
        } else {
            backup.clear(); // the folder takes no new file: no backup, as in any editor
        }
    }

    if (!overwrite(fd, data, err)) {
        error = cannot("save", path, err);
        int ignored = 0;
        if (readable && overwrite(fd, oldData, ignored)) {
            if (!backup.empty())
                ::unlinkat(t.dirFd, backup.c_str(), 0);
        } else if (!backup.empty()) {
            error += "; the old content is kept in " + quotedPath(t.dirPath + "/" + backup);
        }
        return false;
    }
    if (!closer.close()) {
        error = cannot("save", path, errno);
        return false;
    }
    if (!backup.empty())
        ::unlinkat(t.dirFd, backup.c_str(), 0);
    return true;
}

} // namespace

FolderSync::~FolderSync()
{
    for (const Folder &f : m_folders)
        ::close(f.fd);
}

void FolderSync::Add(int dirFd, const std::string &path)
{
    struct stat st = {};
    if (::fstat(dirFd, &st) != 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Folder &f : m_folders)
        if (f.device == st.st_dev && f.inode == st.st_ino)
            return;
    const int fd = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (fd >= 0)
        m_folders.push_back({fd, st.st_dev, st.st_ino, path});
    else
        ::fsync(dirFd); // out of descriptors: flush this one now rather than never
}

bool FolderSync::SyncAll(std::string &error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bool ok = true;
    for (const Folder &f : m_folders) {
        if (::fsync(f.fd) != 0 && ok) {
            error = cannot("flush the folder", f.path, errno);
            ok = false;
        }
        ::close(f.fd);
    }
    m_folders.clear();
    return ok;
}

bool ReplaceFile(const std::string &path, const std::string &data, std::string &error,
    const SaveOptions &options)
{
    Target t;
    if (!resolveTarget(path, options.followLinks, t, error))
        return false;

    struct stat old = {};
    if (::fstatat(t.dirFd, t.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) {
            error = cannot("save", path, errno);
            return false;
        }
        return replaceByRename(path, t, data, nullptr, options, error) == Renamed::Done;
    }
    if (!S_ISREG(old.st_mode)) {
        error = S_ISDIR(old.st_mode)
            ? cannot("save", path, EISDIR)
            : "Cannot save " + quotedPath(path) + ": it is not a regular file";
        return false;
    }
    // A file the user may not write stays as it is, even where the folder would let a rename
    // replace it. Checked for the real user, as any shell's test -w does.
    if (::faccessat(t.dirFd, t.name.c_str(), W_OK, 0) != 0) {
        error = cannot("save", path, errno);
        return false;
    }
    if (old.st_nlink == 1) {
        const Renamed renamed = replaceByRename(path, t, data, &old, options, error);
        if (renamed != Renamed::NotHere)
            return renamed == Renamed::Done;
    }
    return replaceInPlace(path, t, data, error);
}

void AbandonTemporaryFiles()
{
    LiveTemporaries &live = liveTemporaries();
    live.mutex.lock(); // held for good: no save makes another temporary file after this
    for (const auto &[dirFd, name] : live.files)
        ::unlinkat(dirFd, name.c_str(), 0);
    live.files.clear();
}

} // namespace vexa
