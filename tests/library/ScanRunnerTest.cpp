#include "library/ScanRunner.h"
#include "library/LibraryCache.h"
#include "support/Songs.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A scan function the test holds and releases. A held scan also ends when the runner asks it to stop, as
// the scanner does between two files.
class HeldScan {
public:
    void setSongs(QList<Song> songs) {
        std::lock_guard lock(m_mutex);
        m_songs = std::move(songs);
    }
    void setReports(QList<ScanProgress> reports) {
        std::lock_guard lock(m_mutex);
        m_reports = std::move(reports);
    }
    void hold() {
        std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_cv.notify_all();
    }
    bool waiting() const {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    QStringList folders() const {
        std::lock_guard lock(m_mutex);
        return m_folders;
    }
    bool sawStop() const {
        std::lock_guard lock(m_mutex);
        return m_sawStop;
    }
    bool returned() const {
        std::lock_guard lock(m_mutex);
        return m_returned;
    }

    ScanRunner::ScanFunction function() {
        return [this](const FileUrl& folder, const QHash<QString, Song>&, const LibraryScanner::Progress& p,
                      const LibraryScanner::StopFlag& stop) {
            std::unique_lock lock(m_mutex);
            m_folders.append(folder.path());
            m_waiting = true;
            // Gives up after a while, so that a runner that never stops fails the test instead of hanging.
            const auto until = std::chrono::steady_clock::now() + 10s;
            while (m_held && !stop && std::chrono::steady_clock::now() < until)
                m_cv.wait_for(lock, 5ms);
            m_sawStop = stop;
            m_waiting = false;
            const QList<ScanProgress> reports = m_reports;
            const QList<Song> songs = m_songs;
            lock.unlock();
            for (const ScanProgress& r : reports)
                p(r.done, r.total);
            lock.lock();
            m_returned = true;
            return songs;
        };
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_held = false;
    bool m_waiting = false;
    bool m_sawStop = false;
    bool m_returned = false;
    QStringList m_folders;
    QList<Song> m_songs;
    QList<ScanProgress> m_reports;
};

// What a store hands a scan whose collection was derived from `known`.
ScanStart startFrom(const QString& folder, const QList<Song>& known, const LibraryEdits& edits = {}) {
    const DerivedCollection c = DerivedCollection::build(known, edits);
    ScanStart start;
    start.folder = FileUrl::fromPath(folder);
    start.raw = c.raw;
    start.songs = c.songs;
    start.duplicates = c.duplicates;
    start.albums = c.albums;
    start.artists = c.artists;
    start.edits = edits;
    return start;
}

} // namespace

// The next scan starts from what is there when it starts, not from what was there when it was asked for:
// a folder chosen during a scan is the one the follow-up scan reads.
TEST(ScanRunner, RequestsDuringAScanMakeExactlyOneMoreFromTheStateItStartsIn) {
    HeldScan scan;
    QString folder = "/music/old";
    QStringList published;
    ScanRunner runner(scan.function(),
                      {[&] { return startFrom(folder, {}); },
                       [&](ScanResult& r) { published.append(r.folder.path()); }, [](ScanResult&) {}});
    QList<bool> states;
    QObject::connect(&runner, &ScanRunner::scanningChanged, [&] { states.append(runner.scanning()); });

    scan.hold();
    runner.request();
    EXPECT_TRUE(runner.scanning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return scan.waiting(); }, soonMs));
    folder = "/music/new";
    for (int i = 0; i < 3; ++i)
        runner.request();
    EXPECT_EQ(scan.folders().size(), 1);
    scan.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.size() == 4; }, soonMs));
    QTest::qWait(100);
    EXPECT_EQ(scan.folders(), (QStringList{"/music/old", "/music/new"}));
    EXPECT_EQ(published, scan.folders());
    EXPECT_EQ(states, QList<bool>({true, false, true, false}));
}

// Progress, the result and the end of the scan reach the owner on its own thread, in that order: the
// collection changes while the scan still shows as running, and what follows it (the cache) after.
TEST(ScanRunner, ResultComesBackOnTheOwnersThreadAfterItsProgress) {
    TestHome home;
    HeldScan scan;
    scan.setReports({{0, 60}, {25, 60}, {50, 60}});
    scan.setSongs({makeSong(home.folder("Music") + "/a.mp3", "Ann", "A")});
    QStringList events;
    const auto on = [&](const QString& what) {
        events.append(what + (QThread::currentThread() == qApp->thread() ? "" : " off the owner's thread"));
    };
    ScanRunner* runnerAt = nullptr;
    ScanRunner runner(
        scan.function(),
        {[&] { return startFrom(home.folder("Music"), {}); },
         [&](ScanResult& r) {
             on(QString("publish %1 songs while scanning: %2").arg(r.songs.size()).arg(runnerAt->scanning()));
         },
         [&](ScanResult&) { on(QString("settle while scanning: %1").arg(runnerAt->scanning())); }});
    runnerAt = &runner;
    QObject::connect(&runner, &ScanRunner::progressChanged, [&] {
        on(QString("progress %1 of %2").arg(runner.progress().done).arg(runner.progress().total));
    });
    QObject::connect(&runner, &ScanRunner::scanningChanged,
                     [&] { on(QString("scanning: %1").arg(runner.scanning())); });
    runner.request();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.scanning(); }, soonMs));

    // Reports made together reach the owner as one, the newest; all of them before the result.
    const QStringList progress = events.filter("progress");
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), "progress 50 of 60");
    EXPECT_LT(events.lastIndexOf(progress.last()), events.indexOf("publish 1 songs while scanning: 1"));
    for (const QString& p : progress)
        events.removeOne(p);
    EXPECT_EQ(events, (QStringList{"scanning: 1", "publish 1 songs while scanning: 1", "scanning: 0",
                                   "settle while scanning: 0"}));
    EXPECT_EQ(runner.progress(), (ScanProgress{50, 60})); // kept after the scan
}

// A clock the scan steps by hand; the runner reads it on its worker.
class SteppedScanClock : public Clock {
public:
    double now() const override { return m_now.load(); }
    void set(double seconds) { m_now.store(seconds); }

private:
    std::atomic<double> m_now{0};
};

// Each hand-back of progress redraws the owner's status line, so a scan reporting every 10 ms is handed
// back only a few times a second; the result still brings the newest report.
TEST(ScanRunner, HandsProgressBackAFewTimesASecond) {
    SteppedScanClock clock;
    const auto scanFunction = [&](const FileUrl&, const QHash<QString, Song>&,
                                  const LibraryScanner::Progress& p, const LibraryScanner::StopFlag&) {
        for (int ms = 0; ms <= 1000; ms += 10) {
            clock.set(ms / 1000.0);
            p(ms / 10, 100);
        }
        return QList<Song>{};
    };
    ScanRunner runner(scanFunction,
                      {[&] { return startFrom("/music", {}); }, [](ScanResult&) {}, [](ScanResult&) {}},
                      nullptr, clock);
    // Every hand-back is one call queued to the runner's thread, whether or not the owner takes them apart.
    struct CountCalls : QObject {
        int calls = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MetaCall) ++calls;
            return false;
        }
    } handBacks;
    runner.installEventFilter(&handBacks);
    runner.request();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.scanning(); }, soonMs));

    // One second of reports: at 0, 0.25, 0.5, 0.75 and 1 s, and the result's.
    EXPECT_GE(handBacks.calls, 4);
    EXPECT_LE(handBacks.calls, 6);
    EXPECT_EQ(runner.progress(), (ScanProgress{100, 100}));
}

// What the worker works out, so that the owner only swaps it in: whether anything changed, the collection
// derived with the edits of the start, what changed, which files were rewritten, and the cache's text only
// when the cache file needs it.
TEST(ScanRunner, WorksOutWhatTheScanChanged) {
    TestHome home;
    const QString music = home.folder("Music");
    const Song a = makeSong(music + "/A/1.mp3", "Ann", "A", "One");
    const Song b = makeSong(music + "/B/1.mp3", "Bob", "B", "Two");
    Song aRetagged = a;
    aRetagged.title = "One (live)";
    aRetagged.modified = Date{2000};
    const Song c = makeSong(music + "/C/1.mp3", "Cy", "C", "New");
    LibraryEdits edits;
    edits.songTitles.insert(b.url.path(), "My Two");

    struct Case {
        const char* name;
        QList<Song> found;
        bool cacheHoldsScanned;
        bool unchanged;
        bool cacheText;
        QList<FileUrl> rewritten;
        QList<FileUrl> added;
    };
    const QList<Case> cases{
        {"the same songs, in another order, already in the cache", {b, a}, true, true, false, {}, {}},
        {"the same songs, not in the cache", {b, a}, false, true, true, {}, {}},
        {"one re-tagged and one new", {aRetagged, b, c}, true, false, true, {a.url}, {c.url}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        HeldScan scan;
        scan.setSongs(t.found);
        std::optional<ScanResult> result;
        ScanRunner runner(scan.function(),
                          {[&] {
                               ScanStart start = startFrom(music, {a, b}, edits);
                               start.cacheHoldsScanned = t.cacheHoldsScanned;
                               return start;
                           },
                           [&](ScanResult& r) { result = std::move(r); }, [](ScanResult&) {}});
        runner.request();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.scanning(); }, soonMs));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->unchanged, t.unchanged);
        EXPECT_EQ(result->known.size(), 2);
        EXPECT_FALSE(result->folderMissing);
        EXPECT_EQ(result->rewritten, t.rewritten);
        EXPECT_EQ(result->change.addedSongs, t.added);
        EXPECT_EQ(result->collection.has_value(), !t.unchanged);
        if (result->collection) {
            EXPECT_EQ(result->collection->songs.size(), t.found.size());
            for (const Song& s : result->collection->songs) {
                if (s.url == b.url) {
                    EXPECT_EQ(s.title, "My Two");
                }
            }
        }
        EXPECT_EQ(!result->cacheJson.isNull(), t.cacheText);
        if (t.cacheText) {
            EXPECT_EQ(LibraryCache::decode(result->cacheJson), t.found);
        }
    }
}

// The cache file is written on the worker as soon as the folder is read, beside the derivation and before
// the result reaches the owner, so that the GUI thread never waits for the disk; the owner hears whether it
// went through. Nothing is written where the file holds the songs, nor where the folder is gone (the file
// is kept for its return).
TEST(ScanRunner, WritesTheCacheOnTheWorkerWhereTheFileNeedsIt) {
    TestHome home;
    const QString music = home.folder("Music");
    const Song a = makeSong(music + "/A/1.mp3", "Ann", "A", "One");
    const Song b = makeSong(music + "/B/1.mp3", "Bob", "B", "Two");
    struct Case {
        const char* name;
        QString folder;
        QList<Song> known;
        QList<Song> found;
        bool cacheHoldsScanned;
        bool writeWorks;
        std::optional<bool> written; // none: no write
    };
    const QList<Case> cases{
        {"a first scan", music, {}, {a, b}, false, true, true},
        {"a first scan whose write fails", music, {}, {a, b}, false, false, false},
        {"a new song", music, {a}, {a, b}, true, true, true},
        {"the same songs, the file holding them", music, {a, b}, {b, a}, true, true, std::nullopt},
        {"the same songs, the file not holding them", music, {a, b}, {b, a}, false, true, true},
        {"the folder gone", home.path() + "/gone", {a, b}, {}, true, true, std::nullopt},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        HeldScan scan;
        scan.setSongs(t.found);
        std::mutex mutex;
        QStringList events;
        QByteArray writtenText;
        const auto note = [&](const QString& what) {
            std::lock_guard lock(mutex);
            events.append(what +
                          (QThread::currentThread() == qApp->thread() ? " on the owner's thread" : ""));
        };
        std::optional<ScanResult> result;
        ScanRunner runner(scan.function(), {[&] {
                                                ScanStart start = startFrom(t.folder, t.known);
                                                start.cacheHoldsScanned = t.cacheHoldsScanned;
                                                start.writeCache = [&](const QByteArray& text) {
                                                    note("write");
                                                    writtenText = text;
                                                    return t.writeWorks;
                                                };
                                                return start;
                                            },
                                            [&](ScanResult& r) {
                                                note("publish");
                                                result = std::move(r);
                                            },
                                            [](ScanResult&) {}});
        runner.request();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !runner.scanning(); }, soonMs));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->cacheWritten, t.written);
        if (t.written) {
            EXPECT_EQ(events, (QStringList{"write", "publish on the owner's thread"}));
            EXPECT_EQ(LibraryCache::decode(writtenText), t.found);
            // Written, the text is let go rather than carried to the owner.
            EXPECT_TRUE(result->cacheJson.isEmpty());
        } else {
            EXPECT_EQ(events, QStringList{"publish on the owner's thread"});
        }
    }
}

// Going away during a scan stops it between two files and waits for it; its result reaches nobody.
TEST(ScanRunner, DestructionDuringAScanStopsItAndWaits) {
    HeldScan scan;
    int taken = 0;
    {
        ScanRunner runner(scan.function(), {[] { return startFrom("/music", {}); },
                                            [&](ScanResult&) { ++taken; }, [&](ScanResult&) { ++taken; }});
        scan.hold();
        runner.request();
        ASSERT_TRUE(QTest::qWaitFor([&] { return scan.waiting(); }, soonMs));
    }
    EXPECT_TRUE(scan.returned());
    EXPECT_TRUE(scan.sawStop());
    QTest::qWait(50);
    EXPECT_EQ(taken, 0);
}

// What the worker handed back but the owner's thread had not yet taken when the runner went (a report, and
// a result that came just before the end) goes with the runner: nothing runs on it afterwards.
TEST(ScanRunner, HandBacksStillQueuedWhenTheRunnerGoesReachNobody) {
    struct Case {
        const char* name;
        bool waitForStop; // the scan reports, then runs until the runner stops it; else it ends at once
    };
    for (const Case& t : {Case{"a report", true}, Case{"a report and the result", false}}) {
        SCOPED_TRACE(t.name);
        std::atomic<bool> reported{false};
        const auto scanFunction = [&](const FileUrl&, const QHash<QString, Song>&,
                                      const LibraryScanner::Progress& p,
                                      const LibraryScanner::StopFlag& stop) {
            p(1, 2);
            reported = true;
            const auto until = std::chrono::steady_clock::now() + 10s;
            while (t.waitForStop && !stop && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(1ms);
            return QList<Song>{};
        };
        int taken = 0, reports = 0;
        {
            ScanRunner runner(scanFunction, {[] { return startFrom("/music", {}); },
                                             [&](ScanResult&) { ++taken; }, [&](ScanResult&) { ++taken; }});
            QObject::connect(&runner, &ScanRunner::progressChanged, [&] { ++reports; });
            runner.request();
            // Waited for without the event loop, so nothing handed back is taken before the runner goes.
            while (!reported)
                std::this_thread::sleep_for(1ms);
            if (!t.waitForStop) std::this_thread::sleep_for(100ms); // the worker hands its result back
        }
        QTest::qWait(50);
        EXPECT_EQ(taken, 0);
        EXPECT_EQ(reports, 0);
    }
}
