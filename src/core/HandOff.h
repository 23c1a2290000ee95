#pragma once

#include <type_traits>
#include <utility>

// Work handed to another thread through Qt's thread pool or a queued call is ordered by Qt's
// own locks. In a Qt not built for ThreadSanitizer those locks are invisible to it (QMutex is a futex of
// its own), so everything the handing thread wrote before the hand-off — the work's captured values and
// what they point to — looks like a race against the other thread's reads of it.
//
// `handOff(work)` wraps `work` so that ThreadSanitizer is told of the hand-off: each copy or move of the
// wrapper (the last one made by our code is the object the other thread runs) releases at its own
// address once its contents are written, and running it acquires at that address first. Only the hand-off
// itself is ordered, never what the work does once it runs: a race inside the work is still reported.
// Outside a ThreadSanitizer build the wrapper holds the work and does nothing else.
//
// It is how a worker of ours hands its result (or a report) back: a call queued to the owner,
//     QMetaObject::invokeMethod(owner, handOff([owner, result] { owner->take(result); }),
//     Qt::QueuedConnection);
// with the owner stopping and joining its worker before it goes, so that nothing is queued to it afterwards
// and what is still queued is dropped, unrun, with the owner. The result travels inside the call: no lock
// or shared slot of the owner's own. A result many callers wait for is a QFuture instead, taken with
// `whenDone` (FutureResult.h), which needs no join: its watcher goes with the receiver.
//
// The wrapper is not trivially copyable, so a std::function keeps it on the heap and moves only its
// address: the object run is the one last released.

#if defined(__SANITIZE_THREAD__)
#define VELTO_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELTO_THREAD_SANITIZER 1
#endif
#endif

#ifdef VELTO_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

template <typename Work> class HandedOff {
public:
    explicit HandedOff(Work work) : m_work(std::move(work)) { release(); }
    // A copy may be made on the receiving side (QtConcurrent copies the work before it runs it): it takes
    // the original over before reading it.
    HandedOff(const HandedOff& other) : m_work((other.acquire(), other.m_work)) { release(); }
    HandedOff(HandedOff&& other) noexcept(std::is_nothrow_move_constructible_v<Work>)
        : m_work((other.acquire(), std::move(other.m_work))) {
        release();
    }
    HandedOff& operator=(const HandedOff&) = delete;
    HandedOff& operator=(HandedOff&&) = delete;
    ~HandedOff() { acquire(); } // the work's captures may be let go of on either thread

    decltype(auto) operator()() {
        acquire();
        return m_work();
    }

private:
    void release() {
#ifdef VELTO_THREAD_SANITIZER
        __tsan_release(this);
#endif
    }
    void acquire() const {
#ifdef VELTO_THREAD_SANITIZER
        __tsan_acquire(const_cast<HandedOff*>(this));
#endif
    }

    Work m_work;
};

template <typename Work> HandedOff<std::decay_t<Work>> handOff(Work&& work) {
    return HandedOff<std::decay_t<Work>>(std::forward<Work>(work));
}
