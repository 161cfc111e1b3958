#pragma once
// The heap's peak over a stretch of a fuzz target's run, through the sanitizer's allocation
// hooks: a reader's memory must stay in proportion to its input, whatever the input claims.

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstddef>

namespace heap {

inline std::atomic<std::size_t> held {0}, peak {0};

inline void onMalloc(const volatile void *, std::size_t size)
{
    const std::size_t now = held += size;
    std::size_t highest = peak;
    while (now > highest && !peak.compare_exchange_weak(highest, now)) { }
}

inline void onFree(const volatile void *pointer)
{
    held -= __sanitizer_get_allocated_size(const_cast<const void *>(pointer));
}

/// Once, at the start of the target.
inline void watch()
{
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}

/// The bytes held now, which the peak is measured from: the peak starts again here.
inline std::size_t mark()
{
    const std::size_t now = held;
    peak = now;
    return now;
}

/// How far the heap rose above mark since it was taken.
inline std::size_t rise(std::size_t mark)
{
    return peak - mark;
}

} // namespace heap
