#include "files/replace_file.h"

#include "files/file_errors.h"
#include "files/names.h"
#include "files/temporary_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace vexa {

namespace {

/// A file to be replaced: its folder, held open, and its name in that folder.
struct Target {
    int dirFd = -1;
    bool borrowed = false; ///< dirFd is a batch's folder, which the batch keeps open
    std::string dirPath; ///< the folder as messages show it
    std::string name;
    bool exists = false;
    struct stat st = {}; ///< what is at the name now, when it exists
    ~Target()
    {
        if (dirFd >= 0 && !borrowed)
            ::close(dirFd);
    }
};

/// The effective user, which no part of the program changes: asked for once.
uid_t effectiveUser()
{
    static const uid_t user = ::geteuid();
    return user;
}

int openFolder(int atFd, const std::string &dir)
{
    return ::openat(atFd, dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

/// Opens the folder a batch writes into without taking what another user may have put in its
/// way, on any step of the path: the path is walked a name at a time, as the kernel walks it, and
/// at each step a symbolic link is followed only when its owner is the user or the owner of the
/// folder it lies in, or nobody else may write that folder (the rule the kernel applies in shared
/// temporary folders, which not every kernel enforces, and there only for the last name); and a
/// folder of another user (not root) in a folder anyone may write is refused, as a file there
/// would be, since whatever lies below it is that user's to choose. -1 with errno set, or with
/// why set when it is refused.
int openOutputFolder(std::string dir, std::string &why)
{
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    // The names still to walk, the first at the back.
    std::vector<std::string> names;
    const auto push = [&names](const std::string &path) {
        std::vector<std::string> steps;
        for (std::size_t at = 0; at <= path.size();) {
            std::size_t end = path.find('/', at);
            if (end == std::string::npos)
                end = path.size();
            if (end > at && path.compare(at, end - at, ".") != 0)
                steps.push_back(path.substr(at, end - at));
            at = end + 1;
        }
        names.insert(names.end(), steps.rbegin(), steps.rend());
    };
    push(dir);
    const auto refused = [&](int fd, std::string text) {
        ::close(fd);
        why = std::move(text);
        errno = EPERM;
        return -1;
    };
    const auto failed = [](int fd) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    };
    // Each step through a handle that asks nothing of the folder but the right to pass it, as
    // the kernel's own walk does; the last is opened for reading at the end.
    const int opath = O_PATH | O_DIRECTORY | O_CLOEXEC;
    int fd = ::open(!dir.empty() && dir.front() == '/' ? "/" : ".", opath);
    struct stat here = {};
    if (fd < 0 || ::fstat(fd, &here) != 0)
        return fd < 0 ? -1 : failed(fd);
    std::string walked = !dir.empty() && dir.front() == '/' ? "/" : "";
    for (int links = 0; !names.empty();) {
        const std::string name = names.back();
        names.pop_back();
        const std::string shown = walked + name;
        struct stat st = {};
        if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return failed(fd);
        if (S_ISLNK(st.st_mode)) {
            if ((here.st_mode & S_IWOTH) && st.st_uid != effectiveUser()
                && st.st_uid != here.st_uid)
                return refused(fd,
                    "its folder " + quotedPath(shown)
                        + " is a symbolic link that "
                          "another user (uid "
                        + std::to_string(st.st_uid)
                        + ") made in a folder anyone may write, so it may lead anywhere");
            if (++links > 40) {
                ::close(fd);
                errno = ELOOP;
                return -1;
            }
            std::string link(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
            const ssize_t n = ::readlinkat(fd, name.c_str(), &link[0], link.size());
            if (n <= 0)
                return n < 0 ? failed(fd) : (::close(fd), errno = ENOENT, -1);
            link.resize(std::size_t(n));
            push(link);
            if (link.front() == '/') {
                ::close(fd);
                fd = ::open("/", opath);
                if (fd < 0 || ::fstat(fd, &here) != 0)
                    return fd < 0 ? -1 : failed(fd);
                walked = "/";
            }
            continue;
        }
        const int next = ::openat(fd, name.c_str(), opath | O_NOFOLLOW);
        if (next < 0 || ::fstat(next, &st) != 0) {
            if (next >= 0)
                ::close(next);
            return failed(fd);
        }
        if (name != ".." && st.st_uid != effectiveUser() && st.st_uid != 0
            && (here.st_mode & S_ISVTX) && (here.st_mode & S_IWOTH)) {
            ::close(next);
            return refused(fd,
                "its folder " + quotedPath(shown) + " belongs to another user (uid "
                    + std::to_string(st.st_uid) + ") in a folder anyone may write");
        }
        ::close(fd);
        fd = next;
        here = st;
        walked = shown + "/";
    }
    const int folder = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int err = errno;
    ::close(fd);
    errno = err;
    return folder;
}

/// Opens the folder of path and, when following links, walks symbolic links (relative to the
/// folder each one lies in) to the name that is to be replaced. A dangling link yields the name it
/// points at, which is then created. A batch's folder is opened as openOutputFolder opens it.
bool resolveTarget(
    const std::string &path, const SaveOptions &options, Target &t, std::string &error)
{
    const bool followLinks = options.followLinks;
    if (path.empty()) {
        error = cannot("save", path, ENOENT);
        return false;
    }
    t.dirPath = directoryOf(path);
    t.name = fileNameOf(path);
    std::string why;
    if (options.othersFiles) {
        t.dirFd = openFolder(AT_FDCWD, t.dirPath);
    } else if (options.folders) {
        // A batch opens and checks each of its folders once, and works in it from then on.
        t.dirFd = options.folders->OpenFolder(t.dirPath, why);
        t.borrowed = t.dirFd >= 0;
    } else {
        t.dirFd = openOutputFolder(t.dirPath, why);
    }
    if (!why.empty()) {
        error = "Cannot save " + quotedPath(path) + ": " + why;
        return false;
    }
    for (int hops = 0;; ++hops) {
        if (t.dirFd < 0) {
            error = cannot("save", path, errno);
            return false;
        }
        if (t.name.empty() || t.name == "." || t.name == "..") {
            error = cannot("save", path, EISDIR);
            return false;
        }
        struct stat &st = t.st;
        if (::fstatat(t.dirFd, t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                return true;
            error = cannot("save", path, errno);
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            t.exists = true;
            return true;
        }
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
        if (!t.borrowed)
            ::close(t.dirFd);
        t.borrowed = false;
        t.dirFd = next;
        t.dirPath = link.front() == '/' ? linkDir : t.dirPath + "/" + linkDir;
        t.name = fileNameOf(link);
    }
}

std::string randomSuffix()
{
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Seeded from the kernel: std::random_device first asks the processor what it offers,
    // which costs a one-file run a fifth of its own time (more where a hypervisor answers).
    thread_local std::mt19937 rng {[] {
        std::uint32_t seed = 0;
        if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != ssize_t(sizeof seed))
            seed = std::random_device {}();
        return seed;
    }()};
    std::uniform_int_distribution<int> pick(0, int(sizeof digits) - 2);
    std::string s(8, ' ');
    for (char &ch : s)
        ch = digits[pick(rng)];
    return s;
}

/// Makes a new hidden file beside the target, marked as ours; the base is cut short so that the
/// name fits a file-name component even when the target's own name nearly fills it. With a slot,
/// the file is one that AbandonTemporaryFiles removes; backup copies have none, as they may be
/// all that is left of the old file.
int createBeside(const Target &t, std::string &name, TemporarySlot *slot, mode_t mode, int &err)
{
    const std::string base = t.name.substr(0, 64);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = "." + base + kTempMark + randomSuffix();
        const int fd = CreateTemporaryFile(t.dirFd, name, mode, slot);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            err = errno;
            return -1;
        }
    }
    err = EEXIST;
    return -1;
}

/// Writes data at offset; written (if given) counts the bytes that went in, however it ends.
bool writeAllAt(
    int fd, const std::string &data, off_t offset, int &err, std::size_t *written = nullptr)
{
    const char *p = data.data();
    std::size_t left = data.size();
    if (written)
        *written = 0;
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
        if (written)
            *written += std::size_t(n);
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

/// The target's own name as a path the attribute calls take: through the open folder, so that
/// any path the target can have works.
std::string throughFolder(const Target &t)
{
    static const bool proc = ::access("/proc/self/fd", X_OK) == 0;
    if (!proc)
        return (t.dirPath == "/" ? "" : t.dirPath) + "/" + t.name;
    return "/proc/self/fd/" + std::to_string(t.dirFd) + "/" + t.name;
}

#ifndef SYS_listxattrat
#define SYS_listxattrat 465 // Linux 6.13, one number on every architecture
#endif

/// How many bytes the names of the target's extended attributes take, asked through the open
/// folder: with listxattrat where the kernel has it, which spares the lookup of a path through
/// /proc that a batch would otherwise pay for every file; -1 with errno set on failure.
ssize_t attributeNamesSize(const Target &t)
{
    static std::atomic<bool> noListAt {false};
    if (!noListAt.load(std::memory_order_relaxed)) {
        const long size = ::syscall(
            SYS_listxattrat, t.dirFd, t.name.c_str(), AT_SYMLINK_NOFOLLOW, nullptr, std::size_t(0));
        if (size >= 0 || errno == ENOTSUP)
            return ssize_t(size);
        // an older kernel, or a sandbox that refuses calls it does not know: the path way, and
        // the path way alone from now on when the call is not there
        if (errno == ENOSYS || errno == EPERM)
            noListAt.store(true, std::memory_order_relaxed);
    }
    return ::llistxattr(throughFolder(t).c_str(), nullptr, 0);
}

/// Gives the new file every extended attribute of the target (ACLs are kept as attributes);
/// false when one cannot be read or given, and then the file is better written in place.
bool copyAttributes(const Target &t, int toFd)
{
    ssize_t size = attributeNamesSize(t);
    if (size < 0)
        return errno == ENOTSUP; // a file system without attributes has none to lose
    if (size == 0)
        return true;
    const std::string from = throughFolder(t);
    std::string names(std::size_t(size), '\0');
    size = ::llistxattr(from.c_str(), &names[0], names.size());
    if (size < 0)
        return false;
    names.resize(std::size_t(size));
    for (std::size_t at = 0; at < names.size();) {
        const char *name = names.c_str() + at;
        at += std::strlen(name) + 1;
        const ssize_t length = ::lgetxattr(from.c_str(), name, nullptr, 0);
        if (length < 0)
            return false;
        std::string value(std::size_t(length), '\0');
        const ssize_t got = ::lgetxattr(from.c_str(), name, &value[0], value.size());
        if (got < 0 || ::fsetxattr(toFd, name, value.data(), std::size_t(got), 0) != 0)
            return false;
    }
    return true;
}

enum class Renamed { Done, Failed, NotHere };

/// The rename way: a new copy beside the target, renamed over it. NotHere when the copy could not
/// keep what the file system gives the old file, or the folder takes no new file.
Renamed replaceByRename(const std::string &path, const Target &t, const ContentWriter &content,
    const struct stat *old, const SaveOptions &options, std::string &error)
{
    int err = 0;
    std::string temp;
    TemporarySlot *slot = TakeTemporarySlot();
    // A batch's waiting files hold slots: committed, they give them back.
    const bool batched = options.folders && t.borrowed;
    if (!slot && batched) {
        if (!options.folders->Commit(error))
            return Renamed::Failed;
        slot = TakeTemporarySlot();
    }
    // 0666 less the umask for a new file, as any other program would create it.
    const int fd = createBeside(t, temp, slot, 0666, err);
    if (fd < 0) {
        ReleaseTemporarySlot(slot);
        if (old && (err == EACCES || err == EPERM))
            return Renamed::NotHere;
        error = cannot("save", path, err);
        return Renamed::Failed;
    }
    FdCloser closer(fd);
    auto giveUp = [&] {
        ::unlinkat(t.dirFd, temp.c_str(), 0);
        ReleaseTemporarySlot(slot);
    };

    if (old) {
        // Who a new file in this folder belongs to and its mode: the same for every file a batch
        // makes in one folder, so learnt from its first.
        struct stat mine = {};
        if (!(t.borrowed && options.folders && options.folders->NewFileOwner(t.dirFd, fd, mine)))
            ::fstat(fd, &mine);
        // Owner and group first: changing them clears the set-id bits that fchmod then restores.
        const bool sameOwners = mine.st_uid == old->st_uid && mine.st_gid == old->st_gid;
        const bool sameMode = sameOwners && (mine.st_mode & 07777) == (old->st_mode & 07777);
        // The attributes last, since a change of mode rewrites an ACL's mask.
        if ((!sameOwners && ::fchown(fd, old->st_uid, old->st_gid) != 0)
            || (!sameMode && ::fchmod(fd, old->st_mode & 07777) != 0) || !copyAttributes(t, fd)) {
            closer.close();
            giveUp();
            return Renamed::NotHere;
        }
    }
    bool ok = content(fd, err);
    // A batch's file is made durable with the rest of its batch, before any is renamed.
    if (ok && !batched && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    if (!closer.close() && ok) {
        err = errno;
        ok = false;
    }
    if (ok && batched) {
        if (!options.folders->Defer(t.dirFd, t.dirPath, temp, t.name, slot, path, error))
            return Renamed::Failed;
        return Renamed::Done;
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
    ReleaseTemporarySlot(slot);
    if (options.folders) {
        options.folders->Add(t.dirFd, t.dirPath);
    } else if (::fsync(t.dirFd) != 0) {
        error = cannot("save", path, errno);
        return Renamed::Failed;
    }
    return Renamed::Done;
}

/// Where the old content goes when the file is damaged and its folder held no backup: a private
/// file in the user's temporary folder. Its path, or empty when none could be made.
std::string rescueCopy(const Target &t, const std::string &oldData)
{
    // $TMPDIR first, then /tmp: the first that takes the whole copy.
    const char *tmp = std::getenv("TMPDIR");
    std::vector<std::string> folders;
    if (tmp && tmp[0] == '/')
        folders.push_back(tmp);
    if (folders.empty() || folders.front() != "/tmp")
        folders.push_back("/tmp");
    for (const std::string &folder : folders) {
        std::string path = folder + "/" + t.name.substr(0, 64) + ".vexa-rescue-XXXXXX";
        const int fd = ::mkostemp(&path[0], O_CLOEXEC); // 0600
        if (fd < 0)
            continue;
        FdCloser closer(fd);
        int err = 0;
        if (!writeAllAt(fd, oldData, 0, err) || ::fsync(fd) != 0 || !closer.close()) {
            ::unlink(path.c_str());
            continue;
        }
        return path;
    }
    return {};
}

/// The in-place way: the same inode gets the new content. A whole backup copy of the old content
/// goes beside it first where the folder allows; should the write fail, the old content is put
/// back. Signals wait until the file is whole again, new or old.
bool replaceInPlace(
    const std::string &path, const Target &t, const std::string &data, std::string &error)
{
    SignalsHeld held;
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
        // Private while it is written, then the file's own permissions and never more: the copy
        // holds the same content as the file.
        const int b = createBeside(t, backup, nullptr, 0600, err);
        if (b < 0 && err != EACCES && err != EPERM) {
            error = cannot("save", path, err);
            return false;
        }
        if (b >= 0) {
            FdCloser backupCloser(b);
            bool ok = writeAllAt(b, oldData, 0, err);
            if (ok
                && (::fchmod(b, st.st_mode & 0777) != 0 || ::fsync(b) != 0 || !backupCloser.close()
                    || ::fsync(t.dirFd) != 0)) {
                err = errno;
                ok = false;
            }
            if (!ok) {
                ::unlinkat(t.dirFd, backup.c_str(), 0);
                error = cannot("save", path, err);
                return false;
            }
        } else {
            backup.clear(); // the folder takes no new file
            if (data.size() < oldData.size()) {
                error = "Cannot save " + quotedPath(path)
                    + ": it can only be written in place, its folder has no room for a backup "
                      "copy, and the new content is shorter, which a crash could leave mixed "
                      "with the old; let the folder take new files, or save somewhere else";
                return false;
            }
        }
    }

    // Content no shorter than the old needs no cut, so nothing lies between the write and the
    // flush; a shorter one is cut only once it is written.
    std::size_t written = 0;
    const auto write = [&](const std::string &content, int &e) {
        if (!writeAllAt(fd, content, 0, e, &written))
            return false;
        if (off_t(content.size()) < st.st_size && ::ftruncate(fd, off_t(content.size())) != 0) {
            e = errno;
            return false;
        }
        if (::fsync(fd) != 0) {
            e = errno;
            return false;
        }
        return true;
    };
    if (!write(data, err)) {
        error = cannot("save", path, err);
        int ignored = 0;
        st.st_size = off_t(std::max(data.size(), oldData.size())); // what may be there now
        if (readable && write(oldData, ignored)) {
            if (!backup.empty())
                ::unlinkat(t.dirFd, backup.c_str(), 0);
            return false;
        }
        if (!readable && written > 0) {
            // A file the user may write but not read: its old content was never to be had, so
            // a write that stopped part way has left it mixed, and it must be said.
            error += "; " + quotedPath(path)
                + " is left damaged, part new and part old, and its old content could not be "
                  "kept, since you may not read it";
            return false;
        }
        if (!readable)
            return false; // nothing of it was written
        const std::string copy = backup.empty() ? rescueCopy(t, oldData) : t.dirPath + "/" + backup;
        error += "; " + quotedPath(path) + " is left damaged, "
            + (copy.empty() ? std::string("and its old content could not be kept anywhere")
                            : "and its old content is kept in " + quotedPath(copy));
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

/// Whether an existing target is refused before anything is written, with error set when it is.
bool refuseExisting(
    const std::string &path, const Target &t, const SaveOptions &options, std::string &error)
{
    const struct stat &old = t.st;
    if (!S_ISREG(old.st_mode)) {
        error = S_ISDIR(old.st_mode)
            ? cannot("save", path, EISDIR)
            : "Cannot save " + quotedPath(path) + ": it is not a regular file";
        return true;
    }
    // A file the user may not write stays as it is, even where the folder would let a rename
    // replace it. Checked for the real user, as any shell's test -w does.
    if (::faccessat(t.dirFd, t.name.c_str(), W_OK, 0) != 0) {
        error = cannot("save", path, errno);
        return true;
    }
    if (!options.othersFiles && old.st_uid != effectiveUser()) {
        // In a shared folder with the sticky bit, anyone may leave a file at a name another
        // will write; writing into it would leave the content in the planter's hands.
        struct stat folder = {};
        if (::fstat(t.dirFd, &folder) == 0 && (folder.st_mode & S_ISVTX)
            && (folder.st_mode & S_IWOTH)) {
            error = "Cannot save " + quotedPath(path) + ": it belongs to another user (uid "
                + std::to_string(old.st_uid) + ") in a folder anyone may write";
            return true;
        }
    }
    return false;
}

} // namespace

FolderSync::~FolderSync()
{
    for (const Folder &f : m_folders)
        ::close(f.fd);
    for (const Opened &o : m_opened)
        ::close(o.fd);
}

int MakeOutputFolder(const std::string &path, std::string &why)
{
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const int parent = openOutputFolder(directoryOf(folder), why);
    if (parent < 0)
        return errno;
    const int made
        = ::mkdirat(parent, fileNameOf(folder).c_str(), 0777) == 0 || errno == EEXIST ? 0 : errno;
    ::close(parent);
    return made;
}

int FolderSync::OpenFolder(const std::string &dirPath, std::string &why)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Opened &o : m_opened)
        if (o.path == dirPath)
            return o.fd;
    const int fd = openOutputFolder(dirPath, why);
    if (fd >= 0)
        m_opened.push_back({dirPath, fd, false, false, {}});
    return fd;
}

bool FolderSync::NewFileOwner(int dirFd, int newFd, struct stat &st)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Opened &o : m_opened)
        if (o.fd == dirFd) {
            if (!o.ownerKnown) {
                if (::fstat(newFd, &o.newFile) != 0)
                    return false;
                o.ownerKnown = true;
            }
            st = o.newFile;
            return true;
        }
    return false;
}

void FolderSync::Add(int dirFd, const std::string &path)
{
    {
        // A folder the batch opened itself needs no look to be told from the others.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Opened &o : m_opened)
            if (o.fd == dirFd) {
                o.written = true;
                return;
            }
    }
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

namespace {

/// The new files a batch holds before it commits them: few enough that the temporary slots,
/// which --jobs share, never run out for long.
constexpr std::size_t kMostDeferred = 256;

} // namespace

bool FolderSync::Defer(int dirFd, const std::string &dirPath, const std::string &temp,
    const std::string &name, TemporarySlot *slot, const std::string &path, std::string &error)
{
    std::size_t waiting = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deferred.push_back({dirFd, dirPath, temp, name, path, slot});
        waiting = m_deferred.size();
    }
    return waiting < kMostDeferred || Commit(error);
}

bool FolderSync::Commit(std::string &error)
{
    std::lock_guard<std::mutex> committing(m_committing);
    std::vector<Deferred> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_deferred);
    }
    if (batch.empty())
        return true;
    // Every new file's data on the disk before any name shows it: one flush a file system.
    bool ok = true;
    std::vector<dev_t> flushed;
    for (const Deferred &d : batch) {
        struct stat st = {};
        if (::fstat(d.dirFd, &st) != 0
            || std::find(flushed.begin(), flushed.end(), st.st_dev) == flushed.end()) {
            if (::syncfs(d.dirFd) != 0) {
                error = cannot("save", d.path, errno);
                ok = false;
                break;
            }
            flushed.push_back(st.st_dev);
        }
    }
    for (const Deferred &d : batch) {
        if (ok && ::renameat(d.dirFd, d.temp.c_str(), d.dirFd, d.name.c_str()) != 0) {
            error = cannot("save", d.path, errno);
            ok = false;
            ::unlinkat(d.dirFd, d.temp.c_str(), 0);
        } else if (!ok) {
            ::unlinkat(d.dirFd, d.temp.c_str(), 0);
        } else {
            Add(d.dirFd, d.dirPath);
        }
        ReleaseTemporarySlot(d.slot);
    }
    return ok;
}

bool FolderSync::SyncAll(std::string &error)
{
    bool ok = Commit(error);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Folder &f : m_folders) {
        if (::fsync(f.fd) != 0 && ok) {
            error = cannot("flush the folder", f.path, errno);
            ok = false;
        }
        ::close(f.fd);
    }
    m_folders.clear();
    for (const Opened &o : m_opened) {
        if (o.written && ::fsync(o.fd) != 0 && ok) {
            error = cannot("flush the folder", o.path, errno);
            ok = false;
        }
        ::close(o.fd);
    }
    m_opened.clear();
    return ok;
}

namespace {

/// The rename way where it serves, else in place: with the data when it is held (whole), else
/// written by content into memory first.
bool replace(const std::string &path, const ContentWriter &content, const std::string *data,
    std::string &error, const SaveOptions &options)
{
    Target t;
    if (!resolveTarget(path, options, t, error))
        return false;

    if (!t.exists)
        return replaceByRename(path, t, content, nullptr, options, error) == Renamed::Done;
    if (refuseExisting(path, t, options, error))
        return false;
    const struct stat old = t.st;
    if (old.st_nlink == 1) {
        const Renamed renamed = replaceByRename(path, t, content, &old, options, error);
        if (renamed != Renamed::NotHere)
            return renamed == Renamed::Done;
    }
    if (data)
        return replaceInPlace(path, t, *data, error);
    // memory that no path names
    const int memory = ::memfd_create("vexa-content", MFD_CLOEXEC);
    if (memory < 0) {
        error = cannot("save", path, errno);
        return false;
    }
    FdCloser closer(memory);
    std::string whole;
    int err = 0;
    if (!content(memory, err) || !readAll(memory, whole, err)) {
        error = cannot("save", path, err);
        return false;
    }
    return replaceInPlace(path, t, whole, error);
}

} // namespace

bool ReplaceFile(const std::string &path, const std::string &data, std::string &error,
    const SaveOptions &options)
{
    return replace(
        path, [&](int fd, int &err) { return writeAllAt(fd, data, 0, err); }, &data, error,
        options);
}

bool ReplaceFileWith(const std::string &path, const ContentWriter &content, std::string &error,
    const SaveOptions &options)
{
    return replace(path, content, nullptr, error, options);
}

bool CheckReplaceable(
    const std::string &path, const SaveOptions &options, std::string &error, FoundFile *found)
{
    Target t;
    if (!resolveTarget(path, options, t, error))
        return false;
    if (found)
        *found = {true, t.exists, t.st.st_dev, t.st.st_ino};
    return !t.exists || !refuseExisting(path, t, options, error);
}

} // namespace vexa
