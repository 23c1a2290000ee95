#include "GstStart.h"

#include <QPromise>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>
#include <mutex>

#include <gst/gst.h>
#include <sys/resource.h>

namespace GstStart {

namespace {
std::once_flag started;
std::atomic<bool> wasBegun{false};
// The promise is declared before the loader's future, so that at the program's end the loader is waited for
// (the future's destruction joins it) before the promise it answers goes.
struct Loading {
    // Started from the first, so that a future taken before the initialisation begins waits for it.
    Loading() { promise.start(); }
    QPromise<bool> promise;
    std::shared_future<bool> initialised;
};
Loading& loading() {
    static Loading l;
    return l;
}

// Below the window, level with the scan (ScanRunner): the window comes first, and a song the user asks for
// while the library is read waits no longer than the reading lets it. Lower still, a busy machine (a build
// running beside) could keep the registry from ever being read. Linux keeps a niceness per thread (0 names
// the calling one), and the registry's helper processes, started from this thread, take it over.
void yieldToTheWindow() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno == 0) setpriority(PRIO_PROCESS, 0, std::min(nice + 10, 19));
}
} // namespace

void begin() {
    std::call_once(started, [] {
        Loading& l = loading();
        wasBegun = true;
        l.initialised = std::async(std::launch::async, [&l] {
                            yieldToTheWindow();
                            const bool ok = gst_init_check(nullptr, nullptr, nullptr);
                            l.promise.addResult(ok);
                            l.promise.finish();
                            return ok;
                        }).share();
    });
}

bool ready() {
    begin();
    return loading().initialised.get();
}

QFuture<bool> readiness() {
    return loading().promise.future();
}

bool begun() {
    return wasBegun;
}

} // namespace GstStart
