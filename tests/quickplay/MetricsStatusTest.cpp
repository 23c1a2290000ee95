/*
 * Checks the Quickplay page's size and timing arithmetic and its library status line.
 * QuickplayMetrics is tested at several scales for rounding and tile sizes.
 * LibraryStatus::statusText is run through a table of import, scan and save-trouble cases under a
 * German locale. Two further tests follow a real LibraryStore: one through a scan that HeldScanner
 * keeps open, and one through a JSON write that FileSizeLimit makes fail until
 * JsonFile::retryUnsaved clears it. waitFor keeps the event loop turning, so updates from the scan
 * arrive while the test waits.
 */
#include "quickplay/LibraryStatus.h"
#include "quickplay/QuickplayMetrics.h"

#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "library/PlaylistLibrary.h"
#include "support/FileSizeLimit.h"
#include "support/TestHome.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using QuickplayView::Half;

// Each case pairs a scale with the expected heights of both halves. The collection height is not a
// whole number, so it is compared within a tolerance.
TEST(QuickplayMetrics, heightsRoundHalvesAwayFromZero) {
    struct Case {
        double scale;
        double collection;
        double smartDJ;
    };
    // 1.125 puts 4 × scale and 132 × scale on halves (4.5, 148.5): banker's rounding would give 268.18 − 1
    // and 172.
    for (const Case& c : {Case{1, 240.16, 156}, Case{2, 456.32, 288}, Case{1.125, 268.18, 173}}) {
        // Adds the scale to any failure inside the loop, so a failing case names itself.
        SCOPED_TRACE(c.scale);
        const QuickplayMetrics m{c.scale};
        EXPECT_NEAR(m.height(Half::collection), c.collection, 1e-9);
        EXPECT_DOUBLE_EQ(m.height(Half::smartDJ), c.smartDJ);
    }
}

// The second argument picks a tile within the cut. big has only tile 0, while wide has a tile 0
// wider than it is tall and a square tile 1.
TEST(QuickplayMetrics, cutSizes) {
    const QuickplayMetrics one{1};
    EXPECT_EQ(one.u(), 78);
    EXPECT_EQ(one.gap(), 4);
    EXPECT_EQ(one.tileSize(ColumnCut::big, 0), QSizeF(140, 140));
    EXPECT_EQ(one.tileSize(ColumnCut::medium, 0), QSizeF(109, 109));
    EXPECT_EQ(one.tileSize(ColumnCut::pair, 1), QSizeF(78, 78));
    EXPECT_EQ(one.tileSize(ColumnCut::wide, 0), QSizeF(140, 78));
    EXPECT_EQ(one.tileSize(ColumnCut::wide, 1), QSizeF(78, 78));
    // An index past the cut's tiles gives an empty size rather than failing.
    EXPECT_TRUE(one.tileSize(ColumnCut::big, 1).isEmpty());

    // At 1.5 the unit and gap scale exactly (78 × 1.5 = 117, 4 × 1.5 = 6). The big and medium
    // tiles are not 1.5 times their scale-1 sizes, which would be 210 and 163.5.
    const QuickplayMetrics half{1.5};
    EXPECT_EQ(half.u(), 117);
    EXPECT_EQ(half.gap(), 6);
    EXPECT_EQ(half.tileSize(ColumnCut::big, 0), QSizeF(211, 211));
    EXPECT_EQ(half.tileSize(ColumnCut::medium, 0), QSizeF(164, 164));
}

TEST(QuickplayMetrics, halvesAndArrivalTiming) {
    EXPECT_EQ(QuickplayView::rawValue(Half::smartDJ), QStringLiteral("smartDJ"));
    EXPECT_EQ(QuickplayView::halfFromRaw("collection"), Half::collection);
    EXPECT_EQ(QuickplayView::halfFromRaw("smartDJ"), Half::smartDJ);
    // Raw names match case-sensitively, so "SmartDJ" gives no half.
    EXPECT_EQ(QuickplayView::halfFromRaw("SmartDJ"), std::nullopt);
    // These points fit 50 ms plus 22 ms per index: index 3 gives 116 ms and index 10 gives 270 ms.
    EXPECT_NEAR(Arrival::delaySeconds(0), 0.05, 1e-12);
    EXPECT_NEAR(Arrival::delaySeconds(3), 0.116, 1e-12);
    EXPECT_NEAR(QuickplayLook::arrivalDelayMs(10), 270, 1e-9);
    EXPECT_EQ(QuickplayLook().slideMs(), 300);
    // The cubic through (0.1, 0.9) and (0.2, 1.0): halfway along its parameter it stands at
    // (0.2375, 0.8375).
    const QEasingCurve slide = Arrival::slide();
    EXPECT_NEAR(slide.valueForProgress(0.2375), 0.8375, 1e-3);
    // The slide must end exactly at 1 so that the arrival settles in place.
    EXPECT_DOUBLE_EQ(slide.valueForProgress(1), 1);
}

// The table shows the order of precedence: an import status first, then unsaved data, then scan
// progress. A scan with nothing counted reads "looking for songs", and a finished scan gives an
// empty line.
TEST(LibraryStatus, statusTextInOrder) {
    struct Case {
        const char* name;
        std::optional<QString> import;
        bool scanning;
        ScanProgress progress;
        QString want;
        std::optional<QString> trouble = std::nullopt;
    };
    const QList<Case> cases{
        {"an import status beats the scan",
         QStringLiteral("looking at what you dropped"),
         true,
         {25, 1200},
         "looking at what you dropped"},
        {"an import status without a scan",
         QStringLiteral("no songs in what you dropped"),
         false,
         {},
         "no songs in what you dropped"},
        {"nothing counted yet", std::nullopt, true, {0, 0}, "looking for songs"},
        {"progress in plain digits", std::nullopt, true, {25, 1200}, "reading 25 of 1200 songs"},
        {"a finished scan says nothing", std::nullopt, false, {1200, 1200}, ""},
        {"unsaved data beats the scan",
         std::nullopt,
         true,
         {25, 1200},
         "VELTO cannot save its data: the disk is full",
         QStringLiteral("the disk is full")},
        {"an import status beats unsaved data",
         QStringLiteral("copying 1 of 3 songs"),
         false,
         {},
         "copying 1 of 3 songs",
         QStringLiteral("the disk is full")},
    };
    // A locale that groups thousands ("1.200") must not reach the digits.
    const QLocale before;
    // German groups 1200 as "1.200". A failed EXPECT does not leave the loop, so the old default
    // locale is still restored afterwards.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LibraryStatus::statusText(c.import, c.scanning, c.progress, c.trouble), c.want);
    }
    QLocale::setDefault(before);
}

// A scanner the test holds inside the scan until it lets go, reporting the progress it was given.
struct HeldScanner {
    // Guards held, which the scan thread reads while the test thread sets it.
    std::mutex mutex;
    std::condition_variable cv;
    // Starts true, so a scan reports (0, 0) and then blocks until release().
    bool held = true;
    QList<Song> found;

    LibraryStore::ScanFunction function() {
        // Runs on whatever thread the library scans on. It reports (0, 0) before blocking, so the
        // test can see the "looking for songs" state, and it reports 25 of 1200 once released. It
        // returns found, which stays empty unless the test fills it.
        return [this](const FileUrl&, const QHash<QString, Song>&, const LibraryScanner::Progress& progress) {
            progress(0, 0);
            std::unique_lock lock(mutex);
            cv.wait(lock, [this] { return !held; });
            progress(25, 1200);
            return found;
        };
    }
    void release() {
        {
            // held changes under the mutex, so the waiter cannot miss the change between its check
            // and its wait. notify_all comes after the lock is dropped.
            std::lock_guard lock(mutex);
            held = false;
        }
        cv.notify_all();
    }
};

bool waitFor(const std::function<bool()>& done) {
    // qWaitFor processes events while it polls, for up to 5 s, so queued signals from the scan
    // thread reach the status object.
    return QTest::qWaitFor(done, 5000);
}

TEST(LibraryStatus, emptyLibraryFollowsAScanThatFindsNothing) {
    TestHome home;
    Defaults defaults;
    defaults.set(QStringLiteral("libraryFolder"), home.folder(QStringLiteral("Music")));
    HeldScanner scanner;
    LibraryStore library(defaults, scanner.function());
    LibraryStatus status;
    status.setLibrary(&library);
    QSignalSpy changes(&status, &LibraryStatus::changed);

    EXPECT_EQ(status.title(), QStringLiteral("your music goes here"));
    EXPECT_TRUE(status.offersButtons());
    EXPECT_TRUE(status.text().isEmpty());
    EXPECT_EQ(status.explanation(), QStringLiteral("VELTO looks for songs in ") + library.folder().path() +
                                        ", and keeps an eye on it for new ones. You can also drop songs or "
                                        "folders on this window to copy them in.");

    library.scan();
    // The scan runs off the test thread, so each state is waited for rather than read at once.
    ASSERT_TRUE(waitFor([&] { return library.scanning(); }));
    EXPECT_EQ(status.title(), QStringLiteral("reading your music"));
    EXPECT_FALSE(status.offersButtons());
    ASSERT_TRUE(waitFor([&] { return status.text() == QStringLiteral("looking for songs"); }));
    EXPECT_GT(changes.count(), 0);

    scanner.release();
    ASSERT_TRUE(waitFor([&] { return !library.scanning(); }));
    // The released scanner returns its empty found list, so the library stays empty and the status
    // goes back to its starting title.
    EXPECT_TRUE(library.songs().isEmpty());
    EXPECT_EQ(status.title(), QStringLiteral("your music goes here"));
    EXPECT_TRUE(status.offersButtons());
    EXPECT_TRUE(status.text().isEmpty());
}

// Whichever store's file cannot be written, every status line says so while it lasts, and goes quiet again
// once the held file is written.
TEST(LibraryStatus, saysWhileVeltoCannotSave) {
    TestHome home;
    Defaults defaults;
    LibraryStore library(defaults, [](const FileUrl&, const QHash<QString, Song>&,
                                      const LibraryScanner::Progress&) { return QList<Song>{}; });
    LibraryStatus status;
    status.setLibrary(&library);
    QSignalSpy changes(&status, &LibraryStatus::changed);
    {
        // The limit of 2 applies inside this block only, so the seven-byte write fails here and
        // the later retry can succeed.
        FileSizeLimit limit(2);
        EXPECT_FALSE(JsonFile::writeBytes(DataFolder::file(QStringLiteral("playlists.json")), "[1,2,3]"));
    }
    ASSERT_TRUE(waitFor([&] { return !status.text().isEmpty(); }));
    EXPECT_EQ(status.text(), QStringLiteral("VELTO cannot save its data: a file would pass the size limit"));
    EXPECT_TRUE(status.offersButtons());
    JsonFile::retryUnsaved();
    ASSERT_TRUE(waitFor([&] { return status.text().isEmpty(); }));
    EXPECT_EQ(TestHome::readFile(DataFolder::file(QStringLiteral("playlists.json"))), "[1,2,3]");
    // Exactly two changes: one when the trouble appears and one when the retry clears it.
    EXPECT_EQ(changes.count(), 2);
}

} // namespace
