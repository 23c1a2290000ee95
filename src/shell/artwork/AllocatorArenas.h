#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Cover loads read and decode pictures on several threads at once, and the C library gives each thread that
// finds the allocator busy an arena of its own, which keeps what that thread freed: after a fling through a
// grid of large covers the program stayed tens of MiB larger than the covers it holds. Called once at start,
// before those threads allocate, `share` makes every thread share a couple of arenas. The C library takes
// the limit only while it holds at most eight arenas, so the earlier the better.
namespace AllocatorArenas {

constexpr int count = 2;

inline void share() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, count);
#endif
}

} // namespace AllocatorArenas
