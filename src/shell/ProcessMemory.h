#pragma once

#include "artwork/AllocatorArenas.h"

#include <QByteArray>
#include <QtGlobal>
#include <dlfcn.h>
#include <functional>
#include <sys/types.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

class LibraryStore;
class QQuickWindow;

// How the program holds its memory, chosen once at the start of main, before any thread or window exists.
// The program and the benchmarks are linked with the same allocator and the same settings
// (velto_use_shipped_allocator in src/app/CMakeLists.txt), and those that start it whole call `configure`
// too, so what a benchmark measures is what a user runs.
namespace ProcessMemory {

// jemalloc's settings (its malloc_conf, handed to it by src/app/ShippedAllocator.cpp), read before the first
// allocation, in velto and in every benchmark alike.
// - Two arenas, as the C library was given (AllocatorArenas): each thread's own cache serves most
//   allocations without a lock, so the scan's readers need no more, and fewer arenas keep less memory
//   scattered.
// - Freed pages go back to the system at once while the program starts, not after a delay: with a
//   second's delay, a cached start of 100,000 songs held 5 to 20 MiB more once it had settled. Once the
//   start has ended they are kept a second (see holdFreedMemoryThroughTheStart).
// - Blocks up to 256 KiB are kept in the freeing thread's own cache (the default stops at 32 KiB). Above
//   that size each allocation takes its arena's lock, and a zeroed one (calloc) is cleared by handing its
//   pages back to the system and faulting them in again. Both cost most while other threads run on every
//   core (the first scan's readers, a cached start's reading of the cache): the GL driver clears hundreds
//   of such blocks as the window is made, and each page handed back stops every core of the process to
//   flush its address cache. Cached blocks are cleared with memset.
inline constexpr char allocatorSettings[] = "narenas:2,background_thread:true,max_background_threads:1,"
                                            "dirty_decay_ms:0,muzzy_decay_ms:0,tcache_max:262144";

// How long freed pages are kept for the next allocation before they go back to the system, from now on; at
// 0 those kept so far go now. Nothing without jemalloc.
void keepFreedMemoryFor(ssize_t ms);
// Hands every freed page kept so far back to the system now: what a process that has settled holds once the
// kept time has passed, measured without waiting for it.
inline void handBackFreedMemory() {
    using Control = int (*)(const char*, void*, size_t*, void*, size_t);
    if (const auto control = reinterpret_cast<Control>(dlsym(RTLD_DEFAULT, "mallctl")))
        control("arena.4096.purge", nullptr, nullptr, nullptr, 0); // 4096: every arena
#if defined(__GLIBC__)
    else
        malloc_trim(0);
#endif
}

// Each page handed back makes the kernel stop every core the process runs on to flush its address cache, and
// a page taken again is faulted in and cleared. On a first scan, with eight readers on those cores while the
// window is made, that cost a quarter of the start's CPU time: pages freed during it are kept a second and
// taken again instead. A cached start keeps them a second too while the cache is read into the collection
// and the window is made: building the collection frees a key for every song and an index of every path, and
// the GL driver's first frames free and take window-sized blocks, all of it while every core is busy, and
// handing each page back held the collection's first showing back, the more so on a loaded machine. Once the
// collection's first frame is on the screen, the pages kept go back and those freed by the start's scan go
// back at once: kept through the scan, the memory reused ends up spread wider, and the program holds more
// once it has settled. Handing them back as the collection arrived put the purge (and a page handed back with
// every block the views freed) on the GUI thread just before that frame; after it the user already sees the
// collection, and the program holds as little once settled. Handing them to jemalloc's background thread
// instead (a short decay) left the settled start holding more. Once the
// start's scan has ended, what was kept goes back, and from then on freed pages are kept a second. Drawn in
// software, every frame makes and frees a window-sized image: handed back at once, each frame paid a flush of
// every core and faulted the same pages in again, and playing cost a whole core on the collection's pages;
// kept a second, a quarter of one. Kept a quarter of a second, the image's pages are already partly handed
// back when the next frame comes (12 a second under the pages), and it costs more. Called before the scan is
// asked for; `window` gives the main window once it is made (none: the pages go back as the collection
// arrives).
constexpr ssize_t firstScanKeepMs = 1000;
constexpr ssize_t cacheReadKeepMs = 1000;
constexpr ssize_t startedKeepMs = 1000;
void holdFreedMemoryThroughTheStart(LibraryStore& library, std::function<QQuickWindow*()> window);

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
