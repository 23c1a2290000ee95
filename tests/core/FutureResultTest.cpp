#include "core/FutureResult.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// Says when it is gone, so a result handed over afterwards shows.
struct Receiver : QObject {
    explicit Receiver(bool* gone) : m_gone(gone) {}
    ~Receiver() override { *m_gone = true; }
    bool* m_gone;
};

QFuture<int> onPool(QThreadPool& pool, int value) {
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    QFuture<int> future = promise->future();
    pool.start([promise, value] {
        promise->addResult(value);
        promise->finish();
    });
    return future;
}

void deliver() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

// Receivers come and go while their futures finish on a pool, some gone before, some just as, some after.
TEST(WhenDone, HandsResultsToTheReceiversThreadAndNeverAfterItIsGone) {
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    struct Round {
        bool gone = false;
        int calls = 0;
        int got = -1;
        bool afterGone = false;
        bool offThread = false;
    };
    constexpr int rounds = 20000;
    std::vector<Round> r(rounds);
    QThread* const mainThread = QThread::currentThread();
    for (int i = 0; i < rounds; ++i) {
        auto* receiver = new Receiver(&r[i].gone);
        whenDone(onPool(pool, i), receiver, [&r, i, mainThread](int value) {
            Round& round = r[i];
            round.afterGone |= round.gone;
            round.offThread |= QThread::currentThread() != mainThread;
            round.got = value;
            ++round.calls;
        });
        if (i % 4 == 0) {
            // Kept until its result has come.
            for (int spins = 0; r[i].calls == 0 && spins < 1'000'000; ++spins)
                QCoreApplication::processEvents();
        } else {
            // Gone at once or a moment later, while the worker may be handing the result over.
            volatile int wait = 0;
            for (int k = 0; k < (i * 37) % 3000; ++k)
                wait = wait + 1;
        }
        delete receiver;
        if (i % 64 == 0) deliver();
    }
    pool.waitForDone();
    deliver();

    int afterGone = 0, offThread = 0, twice = 0, keptMissing = 0;
    for (int i = 0; i < rounds; ++i) {
        afterGone += r[i].afterGone;
        offThread += r[i].offThread;
        twice += r[i].calls > 1;
        if (i % 4 == 0) keptMissing += r[i].calls != 1 || r[i].got != i;
    }
    EXPECT_EQ(afterGone, 0);
    EXPECT_EQ(offThread, 0);
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(keptMissing, 0);
}

// What a finished future hands over, when, and that the watcher does not outlive its work.
TEST(WhenDone, HandsOverOnlyAResultAndLeavesNoWatcherBehind) {
    struct Case {
        const char* name;
        std::function<void(QPromise<int>&)> before; // before whenDone is called
        std::function<void(QPromise<int>&)> after;  // after it
        int atOnce;                                 // calls before the event loop runs
        int calls;                                  // calls in all
    };
    const auto result = [](QPromise<int>& p) {
        p.addResult(7);
        p.finish();
    };
    const auto empty = [](QPromise<int>& p) { p.finish(); };
    const auto cancelled = [](QPromise<int>& p) {
        p.addResult(7);
        p.future().cancel();
        p.finish();
    };
    const auto nothing = [](QPromise<int>&) {};
    const Case cases[] = {
        {"finished before", result, nothing, 1, 1},
        {"finished after", nothing, result, 0, 1},
        {"cancelled before", cancelled, nothing, 0, 0},
        {"cancelled after", nothing, cancelled, 0, 0},
        {"no result", nothing, empty, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QObject receiver;
        QPromise<int> promise;
        promise.start();
        c.before(promise);
        int calls = 0;
        whenDone(promise.future(), &receiver, [&](int value) {
            EXPECT_EQ(value, 7);
            ++calls;
        });
        c.after(promise);
        EXPECT_EQ(calls, c.atOnce);
        deliver();
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(receiver.findChildren<QFutureWatcherBase*>().isEmpty());
    }
}
