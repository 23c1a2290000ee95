#include "ProcessMemory.h"

#include "library/LibraryStore.h"

#include <QObject>
#include <QQuickWindow>
#include <dlfcn.h>
#include <memory>
#include <string>

namespace ProcessMemory {

namespace {

// jemalloc's control call, looked up rather than linked: a sanitizer's build runs on the sanitizer's
// allocator, and the tests on the C library's.
using Control = int (*)(const char*, void*, size_t*, void*, size_t);
Control control() {
    static const auto found = reinterpret_cast<Control>(dlsym(RTLD_DEFAULT, "mallctl"));
    return found;
}

template <typename T> bool read(Control c, const std::string& name, T& value) {
    size_t size = sizeof value;
    return c(name.c_str(), &value, &size, nullptr, 0) == 0 && size == sizeof value;
}

// Runs `then` once on the GUI thread, after the next frame of `window` is on the screen; at once when there
// is no window shown, which may never draw one. Dropped with `context`.
void afterNextFrame(QQuickWindow* window, QObject* context, std::function<void()> then) {
    if (!window || !window->isVisible()) {
        then();
        return;
    }
    // Frames are swapped on the render thread, and several may be queued before the first call runs.
    auto* once = new QObject(context);
    auto done = std::make_shared<bool>(false);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, once,
        [once, done, then = std::move(then)] {
            if (std::exchange(*done, true)) return;
            once->deleteLater();
            then();
        },
        Qt::QueuedConnection);
}

} // namespace

void keepFreedMemoryFor(ssize_t ms) {
    const Control c = control();
    if (!c) return;
    c("arenas.dirty_decay_ms", nullptr, nullptr, &ms, sizeof ms); // arenas made later
    unsigned arenas = 0;
    if (!read(c, "arenas.narenas", arenas)) return;
    for (unsigned i = 0; i < arenas; ++i) {
        const std::string name = "arena." + std::to_string(i) + ".dirty_decay_ms";
        c(name.c_str(), nullptr, nullptr, &ms, sizeof ms);
    }
    if (ms == 0) c("arena.4096.purge", nullptr, nullptr, nullptr, 0); // 4096: every arena
}

void holdFreedMemoryThroughTheStart(LibraryStore& library, std::function<QQuickWindow*()> window) {
    // Loaded already, with no cache to read: the collection comes from a first scan.
    if (library.loaded()) {
        keepFreedMemoryFor(firstScanKeepMs);
    } else {
        keepFreedMemoryFor(cacheReadKeepMs);
        QObject::connect(&library, &LibraryStore::loadedChanged, &library, [&library, window] {
            if (!library.loaded() || library.startScanDone()) return;
            afterNextFrame(window ? window() : nullptr, &library, [&library] {
                // A scan that ended first handed them back already, and keeps freed pages from then on.
                if (!library.startScanDone()) keepFreedMemoryFor(0);
            });
        });
    }
    QObject::connect(&library, &LibraryStore::startScanEnded, &library, [] {
        keepFreedMemoryFor(0); // what the start kept goes back now
        keepFreedMemoryFor(startedKeepMs);
    });
}

} // namespace ProcessMemory
