#pragma once

#include "grid/glyph_kind.h"

#include <ctime>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vexa {

/// The dot files of one folder in the byte order of their names, for paging through them. The
/// sorted list is read once and then kept while the folder stays as it was (the same folder,
/// modification and change times), so each step after the first costs a stat and a binary
/// search, whatever the folder holds; a file added or removed between steps is seen.
class FolderPages
{
public:
    /// The time in seconds, to tell a folder changed moments ago from one that has been still.
    using Clock = std::time_t (*)();
    explicit FolderPages(Clock clock = [] { return std::time(nullptr); })
        : m_clock(clock)
    {
    }

    /// The next (step 1) or previous (step -1) dot file of the kind's extension in the folder of
    /// current; nothing at the end of the folder. current itself need not exist any more.
    std::optional<std::string> Neighbour(
        const std::string &current, const GlyphKind &kind, int step);
    /// The first (step 1) or last (step -1) dot file of the kind's extension in the folder;
    /// nothing in a folder without one.
    std::optional<std::string> End(const std::string &folder, const GlyphKind &kind, int step);

    /// Where current stands among the dot files of its folder: its place from 1 and how many
    /// there are; nothing when it is not one of them.
    struct Place {
        std::size_t at = 0, of = 0;
    };
    std::optional<Place> PlaceOf(const std::string &current, const GlyphKind &kind);

private:
    bool stillCurrent(const std::string &folder, const GlyphKind &kind) const;
    bool reread(const std::string &folder, const GlyphKind &kind);

    Clock m_clock;
    std::string m_folder;
    const GlyphKind *m_build = nullptr;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    struct timespec m_modified {
    }, m_changed {};
    bool m_trusted = false;
    std::vector<std::string> m_names;
};

} // namespace vexa
