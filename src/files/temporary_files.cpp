#include "files/temporary_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace vexa {

namespace {

constexpr int kSlots = kMaxJobs + 64; // the jobs' and any other thread's
TemporarySlot g_slots[kSlots];
std::atomic<int> g_creating {0};
std::atomic<bool> g_abandoned {false};

} // namespace

SignalsHeld::SignalsHeld()
{
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &m_before);
}

SignalsHeld::~SignalsHeld()
{
    pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
}

TemporarySlot *TakeTemporarySlot()
{
    for (TemporarySlot &slot : g_slots) {
        // A look first, which costs far less than an exchange: a batch holds hundreds of slots.
        if (slot.state.load(std::memory_order_relaxed) != TemporarySlot::kFree)
            continue;
        int expected = TemporarySlot::kFree;
        if (slot.state.compare_exchange_strong(expected, TemporarySlot::kReserved))
            return &slot;
    }
    return nullptr;
}

void ReleaseTemporarySlot(TemporarySlot *slot)
{
    if (slot)
        slot->state.store(TemporarySlot::kFree);
}

int CreateTemporaryFile(int dirFd, const std::string &name, mode_t mode, TemporarySlot *slot)
{
    // Signals wait while the file is made and its slot marked, so that no handler on this thread
    // runs in between.
    SignalsHeld held;
    g_creating.fetch_add(1);
    if (g_abandoned.load()) {
        g_creating.fetch_sub(1);
        for (;;)
            ::pause(); // the program is ending; make nothing more
    }
    const int fd
        = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    const int error = errno;
    if (fd >= 0 && slot) {
        slot->dirFd = dirFd;
        std::memcpy(slot->name, name.c_str(), name.size() + 1);
        slot->state.store(TemporarySlot::kLive);
    }
    g_creating.fetch_sub(1);
    errno = error;
    return fd;
}

bool TemporaryFilesAbandoned()
{
    return g_abandoned.load();
}

void AbandonTemporaryFiles()
{
    // No new temporary file from here on; those being made are waited for (on other threads:
    // this one holds signals while it makes one), then every live one is removed.
    g_abandoned.store(true);
    while (g_creating.load() > 0) { }
    for (TemporarySlot &slot : g_slots)
        if (slot.state.load() == TemporarySlot::kLive)
            ::unlinkat(slot.dirFd, slot.name, 0);
}

} // namespace vexa
