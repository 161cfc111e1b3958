#pragma once

#include <atomic>
#include <climits>
#include <csignal>
#include <string>
#include <sys/types.h>

namespace vexa {

/// The most saves that run at once in one process: vexa-glyph's largest --jobs. Each holds one
/// temporary file at a time, so this many slots (and a few for other threads) always suffice.
inline constexpr int kMaxJobs = 1024;

/// Signals stay blocked on this thread while the object lives, so that a handler never runs in
/// between the calls it guards.
class SignalsHeld
{
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t m_before;
};

/// Where one temporary file is noted, so that a program ending on a signal can take it away from
/// its handler: fixed slots and atomics only, no lock and no allocation.
struct TemporarySlot {
    enum State : int { kFree, kReserved, kLive };
    std::atomic<int> state {kFree};
    int dirFd = -1;
    char name[NAME_MAX + 1] = {};
};

/// A slot for one temporary file; none (and no removal on a signal) when all are taken.
TemporarySlot *TakeTemporarySlot();
/// The slot back, once its file is renamed or removed.
void ReleaseTemporarySlot(TemporarySlot *slot);

/// Creates the new file name in the folder dirFd (O_EXCL, never through a link) with the mode
/// less the umask, and notes it in the slot (when there is one) before any signal can end the
/// program; -1 with errno set when it cannot be made. Once AbandonTemporaryFiles has been called
/// it makes nothing and waits for the program to end.
int CreateTemporaryFile(int dirFd, const std::string &name, mode_t mode, TemporarySlot *slot);

/// Removes every temporary file that saves in this process have made and not yet renamed, and
/// keeps any further save from making one; for a program about to end on a signal. Safe to call
/// from a signal handler: it takes no lock and allocates nothing.
void AbandonTemporaryFiles();

/// Whether AbandonTemporaryFiles has been called: a save failing after it failed only because
/// the program is ending.
bool TemporaryFilesAbandoned();

} // namespace vexa
