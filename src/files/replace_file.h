#pragma once

#include "files/temporary_files.h"

#include <functional>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace vexa {

/// The mark in the names of the temporary files and backup copies a save writes beside its
/// target.
inline constexpr const char kTempMark[] = ".vexa-save-";

/// A batch's folders: those it writes into, each opened once, and those whose new entries still
/// have to reach the disk; and its new files, whole and waiting to be made durable together and
/// renamed into place. A save into a batch's folder writes its temporary file and leaves it
/// here; a commit (every few hundred files, and at the end) flushes them all with one flush of
/// their file system, then renames each over its name; SyncAll then flushes each folder once,
/// however many files went into it. A crash or a kill at any moment leaves each output its old
/// content or its new, whole. Safe to share between threads.
class FolderSync
{
public:
    FolderSync() = default;
    ~FolderSync();
    FolderSync(const FolderSync &) = delete;
    FolderSync &operator=(const FolderSync &) = delete;

    /// The folder of a batch's outputs, opened (and its owner checked, as any batch's folder is)
    /// the first time the batch asks for it, then kept open for the rest of the batch, so that
    /// each file after the first is written relative to it with no look at the folder again.
    /// The descriptor stays the FolderSync's; -1 with errno set, or with why set when refused.
    int OpenFolder(const std::string &dirPath, std::string &why);
    /// The owner, group and mode of a new file in a folder OpenFolder opened, from the first new
    /// file newFd made there; false for a folder it did not open.
    bool NewFileOwner(int dirFd, int newFd, struct stat &st);
    /// Takes note of the open folder dirFd (which stays the caller's), shown as path in messages.
    void Add(int dirFd, const std::string &path);
    /// Takes a new file that is whole under its temporary name temp in the folder dirFd (one
    /// that OpenFolder opened, held open until SyncAll), not yet flushed, to be renamed over name
    /// once it is durable; its slot stays noted until then, so that a signal still takes it
    /// away. A batch of them is committed once it is large: false with error set when that
    /// commit fails.
    bool Defer(int dirFd, const std::string &dirPath, const std::string &temp,
        const std::string &name, TemporarySlot *slot, const std::string &path, std::string &error);
    /// Makes every deferred file durable together, with one flush of each file system they lie
    /// on, then renames each over its name and notes its folder; false with error naming the
    /// first that failed (that one, and any not yet renamed after a failed flush, are removed).
    bool Commit(std::string &error);
    /// Commits what is deferred, then flushes every folder noted since the last call; on failure
    /// error names the first folder.
    bool SyncAll(std::string &error);

private:
    struct Folder {
        int fd;
        unsigned long long device, inode;
        std::string path;
    };
    struct Opened {
        std::string path;
        int fd;
        bool written; ///< a file was renamed into it: it needs its flush
        bool ownerKnown;
        struct stat newFile; ///< owner, group and mode of a new file made in it
    };
    struct Deferred {
        int dirFd;
        std::string dirPath, temp, name, path;
        TemporarySlot *slot;
    };
    std::mutex m_mutex;
    std::mutex m_committing; ///< one commit at a time
    std::vector<Folder> m_folders;
    std::vector<Opened> m_opened;
    std::vector<Deferred> m_deferred;
};

/// How a save treats the name it is given.
struct SaveOptions {
    /// Whether a symbolic link at the name is followed to the file it points at (the editor,
    /// whose user chose the name) or refused (a batch over files from elsewhere).
    bool followLinks = true;
    /// Whether a file that another user owns, in a folder anyone may write and only owners may
    /// rename in (the system's temporary folder), is written (the editor) or refused as planted
    /// there (a batch).
    bool othersFiles = true;
    /// Where the folders go that need flushing; without one, ReplaceFile flushes at once.
    FolderSync *folders = nullptr;
};

/// Replaces the file at path with data, so that a crash at any moment leaves it readable as the
/// old or the new content, never empty, and an error leaves it as it was.
///
/// How, depends on what the file system keeps:
/// - a new file, or a file with one link whose owner and group the new copy can keep, in a folder
///   that can take a new file: the data goes into a hidden temporary file beside it, is flushed
///   and renamed over the old name (permission bits, owner and group carried over);
///   Extended attributes (ACLs among them) are copied to the new file; where they cannot be,
///   the file is written in place instead;
/// - a file with more than one hard link, whose owner, group or attributes a new copy cannot
///   have, or in a folder where no new file can be made: the file is written in place, keeping
///   its inode, links, owner, group and attributes; first a whole backup copy (made 0600, then
///   given the file's own mode) goes beside it when the folder allows one, and it is removed once
///   the new content is flushed. Without room for a backup, only content at least as long as the
///   old is written in place, in one write that leaves nothing to cut; shorter content is refused,
///   as a crash between the write and the cut would leave the two mixed.
/// Signals are held while the file is being written in place, so that an interrupted program
/// ends with the file whole. Should the write and the restoring of the old content both fail,
/// the message says the file is damaged and names the copy that holds its old content.
/// A file the real user may not write is refused ("Permission denied"), as is anything but a
/// regular file. Paths are handled relative to their open folder, so any path the target itself
/// can have works. On failure error names the path and the reason.
bool ReplaceFile(const std::string &path, const std::string &data, std::string &error,
    const SaveOptions &options = {});

/// Writes a file's new content to fd, from its start; false with err set to the errno when it
/// cannot.
using ContentWriter = std::function<bool(int fd, int &err)>;

/// ReplaceFile for content too large to hold whole: content writes it straight into the copy
/// that is renamed over the old file. Where the file must be written in place instead, content
/// writes into memory first, and that is written as ReplaceFile writes it.
bool ReplaceFileWith(const std::string &path, const ContentWriter &content, std::string &error,
    const SaveOptions &options = {});

/// Makes the folder at path, one level as mkdir makes it, in its parent opened as a batch opens
/// the folders it writes into (no link that another user planted followed on the way, no folder
/// of another user in a shared folder passed through): 0 when it is made or was there already,
/// else the errno, with why set when the way there was refused.
int MakeOutputFolder(const std::string &path, std::string &why);

/// What a check found at a path, its links followed as a save follows them: looked is false when
/// the path could not be followed that far (the caller looks for itself).
struct FoundFile {
    bool looked = false;
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
};

/// Whether ReplaceFile would take the path at all, without writing anything: what it refuses
/// before it writes (a link it may not follow, anything but a regular file, a file the user may
/// not write, a file planted by another user) is refused here with the same message. For a run
/// that checks all its outputs before it writes the first.
bool CheckReplaceable(const std::string &path, const SaveOptions &options, std::string &error,
    FoundFile *found = nullptr);

} // namespace vexa
