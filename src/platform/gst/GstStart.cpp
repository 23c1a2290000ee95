#include "GstStart.h"

#include <QPromise>
#include <atomic>
#include <future>
#include <mutex>

#include <gst/gst.h>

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
} // namespace

void begin() {
    std::call_once(started, [] {
        Loading& l = loading();
        wasBegun = true;
        l.initialised = std::async(std::launch::async, [&l] {
                            // At the priority of whoever asked (a thread inherits its maker's
                            // niceness): a song asked for from the window loads GStreamer at the
                            // window's, a file the scan reads with it at the scan's.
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
