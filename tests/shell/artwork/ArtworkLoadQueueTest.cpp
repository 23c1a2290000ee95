// The load queue on its own, with jobs that wait at a gate: which loads run, in which order, and what each
// caller is told, without a cache, a file or a decoder.
#include "shell/artwork/ArtworkLoadQueue.h"
#include "ArtworkSupport.h"

#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace load_queue_test {

using artwork_test::Gate;

// Jobs that note what they ran (the key, and the step when one is named), wait at the gate, and answer a
// picture, or none for the keys without one. What they found they keep, as the cache keeps it in its store.
struct Jobs {
    Gate gate;
    QSet<QString> without; // set before any job runs
    std::mutex lock;
    QStringList ran;
    QHash<QString, QImage> kept;

    ArtworkLoadQueue::Run run() {
        return [this](const ArtworkLoadQueue::Job& job) -> std::optional<QImage> {
            {
                std::lock_guard guard(lock);
                ran << (job.step().isEmpty() ? job.key()
                                             : QString("%1@%2").arg(job.key()).arg(job.step().width()));
            }
            gate.pass();
            if (!job.wanted()) return std::nullopt;
            if (without.contains(job.key())) return QImage();
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::green);
            std::lock_guard guard(lock);
            kept.insert(job.key(), picture);
            return picture;
        };
    }
    int runs() {
        std::lock_guard guard(lock);
        return int(ran.size());
    }
    // Read under the lock: a load's future ends after its job, but through Qt's own locks, which
    // ThreadSanitizer does not see.
    QStringList ranSoFar() {
        std::lock_guard guard(lock);
        return ran;
    }
};

QFuture<QImage> ask(ArtworkLoadQueue& queue, const QString& key, const QSize& step = {}, int priority = 0) {
    std::optional<QFuture<QImage>> joined = queue.join(queue.ticket(), key, step, priority);
    EXPECT_TRUE(joined.has_value()) << qPrintable(key);
    return joined.value_or(QFuture<QImage>());
}

bool until(const std::function<bool()>& done) {
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

} // namespace load_queue_test

using namespace load_queue_test;

// One decoder is busy while a view asks for four covers, asks again for one of them, and leaves another.
TEST(ArtworkLoadQueue, OneLoadPerAddressAndSizeNewestFirstAndALeftLoadNeverRuns) {
    QThreadPool pool;
    Jobs jobs;
    ArtworkLoadQueue queue(pool, jobs.run());
    // A test that fails with the gate shut opens it as it leaves: the queue waits for its running load.
    const auto opened = qScopeGuard([&] { jobs.gate.open(); });
    queue.setWorkers(1);
    jobs.gate.close();
    QFuture<QImage> busy = ask(queue, "busy");
    ASSERT_TRUE(until([&] { return jobs.runs() == 1; }));

    QFuture<QImage> a = ask(queue, "a");
    QFuture<QImage> b = ask(queue, "b");
    QFuture<QImage> aAgain = ask(queue, "a"); // joins the load of "a", which is among the newest now
    QFuture<QImage> left = ask(queue, "left");
    QFuture<QImage> aLarger = ask(queue, "a", {64, 64});
    left.cancel();
    a.cancel(); // its other caller still waits
    jobs.gate.open();
    for (const QFuture<QImage>& f : {busy, b, aAgain, left, aLarger})
        artwork_test::settle(f);

    EXPECT_EQ(jobs.ranSoFar(), QStringList({"busy", "a@64", "a", "b"}));
    EXPECT_TRUE(left.isCanceled());
    EXPECT_TRUE(a.isCanceled());
    ASSERT_EQ(aAgain.resultCount(), 1);
    EXPECT_FALSE(aAgain.result().isNull());
    EXPECT_EQ(b.resultCount(), 1);
}

// A page of many covers opens on a busy machine: its wall asks for its tiles in the order they were made,
// each at the priority of its place in the entrance sweep (the first to come in highest), and the playing
// song's cover is asked for last, at the highest priority. The playing cover loads first, then the tiles in
// the sweep's order, whatever the order of the requests; among equals the newest request goes first. A
// tile asked for again at a higher priority (the playing album on the wall) takes that priority.
TEST(ArtworkLoadQueue, TheMostUrgentFirstThenTheNewest) {
    QThreadPool pool;
    Jobs jobs;
    ArtworkLoadQueue queue(pool, jobs.run());
    const auto opened = qScopeGuard([&] { jobs.gate.open(); });
    queue.setWorkers(1);
    jobs.gate.close();
    QList<QFuture<QImage>> asked{ask(queue, "busy")};
    ASSERT_TRUE(until([&] { return jobs.runs() == 1; }));

    // Made in this order; their places in the sweep: tile1 comes in first, then tile3, tile2, tile0.
    asked << ask(queue, "tile0", {}, -900) << ask(queue, "tile1", {}, 0) << ask(queue, "tile2", {}, -400)
          << ask(queue, "tile3", {}, -100);
    // Something else on the page at the usual priority, as recent as the tiles.
    asked << ask(queue, "grid", {}, 0);
    asked << ask(queue, "playing", {}, 100);
    // The playing album is on the wall too: one load, at the playing cover's priority.
    asked << ask(queue, "tile2", {}, 100);
    // A lower priority does not lower a load's.
    asked << ask(queue, "tile3", {}, -1000);
    jobs.gate.open();
    for (const QFuture<QImage>& f : asked)
        artwork_test::settle(f);

    EXPECT_EQ(jobs.ranSoFar(), QStringList({"busy", "tile2", "playing", "grid", "tile1", "tile3", "tile0"}));
}

// The seam with the cache's store: a caller takes a ticket, looks for a held picture, then joins. A load
// that ended in between kept its picture where the caller had already looked, so the queue sends the caller
// back to look again instead of loading the address a second time.
TEST(ArtworkLoadQueue, ACallerWhoLookedBeforeALoadEndedIsSentBackToLookAgain) {
    QThreadPool pool;
    Jobs jobs;
    ArtworkLoadQueue queue(pool, jobs.run());
    const auto opened = qScopeGuard([&] { jobs.gate.open(); });
    const ArtworkLoadQueue::Ticket looked = queue.ticket();
    EXPECT_FALSE(artwork_test::await(ask(queue, "a")).isNull());
    ASSERT_TRUE(jobs.kept.contains("a"));

    EXPECT_FALSE(queue.join(looked, "a", {}).has_value());
    EXPECT_FALSE(queue.join(looked, "b", {}).has_value()) << "any load that ended may have kept it";
    EXPECT_EQ(jobs.runs(), 1);
    // Looked at after that end (the store had dropped the picture since, say): a load of its own.
    EXPECT_FALSE(artwork_test::await(ask(queue, "a")).isNull());
    EXPECT_EQ(jobs.runs(), 2);

    // A running load is joined whatever the ticket says.
    jobs.gate.close();
    const ArtworkLoadQueue::Ticket beforeRun = queue.ticket();
    QFuture<QImage> running = ask(queue, "c");
    ASSERT_TRUE(until([&] { return jobs.runs() == 3; }));
    std::optional<QFuture<QImage>> joined = queue.join(beforeRun, "c", {});
    ASSERT_TRUE(joined.has_value());
    jobs.gate.open();
    EXPECT_EQ(artwork_test::await(*joined).cacheKey(), artwork_test::await(running).cacheKey());
    EXPECT_EQ(jobs.runs(), 3);
}

TEST(ArtworkLoadQueue, AMissIsAnsweredAtOnceUntilForgottenAndAForgottenLoadLeavesNone) {
    QThreadPool pool;
    Jobs jobs;
    jobs.without = {"none", "changed"};
    ArtworkLoadQueue queue(pool, jobs.run());
    const auto opened = qScopeGuard([&] { jobs.gate.open(); });

    EXPECT_TRUE(artwork_test::await(ask(queue, "none")).isNull());
    EXPECT_TRUE(queue.missed("none"));
    QFuture<QImage> again = ask(queue, "none");
    EXPECT_TRUE(again.isFinished());
    EXPECT_TRUE(again.result().isNull());
    EXPECT_EQ(jobs.runs(), 1);
    queue.forget("none");
    EXPECT_FALSE(queue.missed("none"));
    artwork_test::await(ask(queue, "none"));
    EXPECT_EQ(jobs.runs(), 2);

    // The file changes while it is read: the caller gets what was read, but no miss stays, and the next
    // caller reads it afresh.
    jobs.gate.close();
    QFuture<QImage> reading = ask(queue, "changed");
    ASSERT_TRUE(until([&] { return jobs.runs() == 3; }));
    queue.forget("changed");
    jobs.gate.open();
    artwork_test::settle(reading);
    EXPECT_EQ(reading.resultCount(), 1);
    EXPECT_FALSE(queue.missed("changed"));
    artwork_test::await(ask(queue, "changed"));
    EXPECT_EQ(jobs.runs(), 4);
}

// Loads not started go with the queue; a running one reaches back into it when it ends, so the queue waits
// for it (under AddressSanitizer a queue that did not would be used after it was freed).
TEST(ArtworkLoadQueue, GoingAwayItCancelsWhatWaitsAndWaitsForWhatRuns) {
    QThreadPool pool;
    Jobs jobs;
    auto queue = std::make_unique<ArtworkLoadQueue>(pool, jobs.run());
    const auto opened = qScopeGuard([&] { jobs.gate.open(); });
    queue->setWorkers(1);
    jobs.gate.close();
    QFuture<QImage> running = ask(*queue, "running");
    ASSERT_TRUE(until([&] { return jobs.runs() == 1; }));
    QFuture<QImage> waiting = ask(*queue, "waiting");

    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        jobs.gate.open();
    });
    queue.reset();
    opener.join();
    EXPECT_TRUE(running.isFinished());
    EXPECT_EQ(running.resultCount(), 1);
    EXPECT_TRUE(waiting.isCanceled());
    EXPECT_EQ(jobs.ranSoFar(), QStringList{"running"});
}
