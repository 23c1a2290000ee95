#pragma once

#include "artwork/AllocatorArenas.h"

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// How the program holds its memory, chosen once at the start of main, before any thread or window exists.
// The program and the benchmarks that start it whole both call `configure`, so what a benchmark measures
// is what a user runs.
namespace ProcessMemory {

// The largest block the C library keeps in its heaps; anything larger is mapped on its own.
constexpr int mappedFrom = 1024 * 1024;
// The side of the texture atlas Qt Quick packs small pictures into, unless the user set their own.
constexpr int atlasSide = 512;

inline void configure() {
    // First, before any thread starts.
    AllocatorArenas::share();
#if defined(__GLIBC__)
    // Decoded covers are blocks of megabytes, made and dropped on several threads. glibc raises its mmap
    // threshold after the first such block is freed, and from then on keeps them in per-thread heaps it
    // never gives back: after scrolling a large album grid the program held gigabytes it no longer used. A
    // fixed threshold keeps big blocks mapped on their own, so they return to the system when dropped.
    mallopt(M_MMAP_THRESHOLD, mappedFrom);
#endif
    // Qt Quick packs small pictures (icons, washes, small covers) into one shared texture whose size
    // follows the window: 2048 × 1024 (8 MB) for a 1280 × 800 window, 4096 × 4096 (64 MB) on a 4K screen,
    // all of it made at the first icon. What the start page shows fills a small part of that; a 512 × 512
    // atlas (1 MB) batches the icons as well, and a picture that does not fit gets a texture of its own
    // size, freed with the picture. Under a software GL (llvmpipe) the atlas is process memory; on a GPU it
    // is video memory. A user's own QSG_ATLAS_* setting wins.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH"))
        qputenv("QSG_ATLAS_WIDTH", QByteArray::number(atlasSide));
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT"))
        qputenv("QSG_ATLAS_HEIGHT", QByteArray::number(atlasSide));
}

} // namespace ProcessMemory
