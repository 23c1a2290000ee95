#include "library/LibraryWatch.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QDir>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What a test does to the watch and its owner, one step at a time.
enum class Step {
    watch,
    watchForScan,
    watchThenScan,
    walkWithoutScan,
    scanOnceWatched,
    scanEnded,
    // The slow walk of a watch made to walk at once reaches the folders (as in a large library, it waits).
    arrive,
    // Waits until the newest watch has walked every folder below.
    walked,
    switchOff,
    removeFolder,
};

// An owner that counts the scans asked of it, over a music folder with a folder below; its watches' walks
// of the folders below begin only when the watch or the test says.
struct Owner {
    explicit Owner(const QString& music) : folder(FileUrl::fromPath(music)) {}
    FileUrl folder;
    bool wanted = true;
    int scans = 0;
    QList<QPointer<FolderWatcher>> late;
    QPointer<FolderWatcher> newest;

    LibraryWatch::Owner hooks() {
        return {[this] { return folder; }, [this] { return wanted; }, [this] { ++scans; },
                [](const QString&) {}};
    }
    LibraryWatch::WatcherMaker maker() {
        return [this](const FileUrl& at, std::function<void()> onChange, FolderWatcher::Tree tree) {
            auto watcher = FolderWatcher::make(at, std::move(onChange), 100, FolderWatcher::Tree::later);
            newest = watcher.get();
            if (watcher && tree == FolderWatcher::Tree::now) late.append(watcher.get());
            return watcher;
        };
    }
};

} // namespace

// A scan that runs while the folders below are not yet watched is followed, once they are, by exactly one
// more; a scan asked for while they are being walked waits for the walk, and however often it is asked,
// one scan follows; nothing keeps a scan waiting for a walk that will not come.
TEST(LibraryWatch, TheScansAroundTheWalkOfTheFoldersBelow) {
    struct Case {
        const char* name;
        QList<Step> steps;
        int scans;
    };
    using enum Step;
    const QList<Case> cases{
        {"a watch made for a scan walks once it ends, then scans once more",
         {watchThenScan, scanEnded, walked},
         2},
        {"the scan after the walk ending walks nothing more",
         {watchThenScan, scanEnded, walked, scanEnded},
         2},
        {"scans asked during the walk make one scan after it",
         {watch, scanOnceWatched, scanOnceWatched, arrive, walked},
         1},
        {"a scan asked once the folders are watched runs at once",
         {watch, arrive, walked, scanOnceWatched},
         1},
        {"a scan asked while the watch waits for a scan is that scan", {watchForScan, scanOnceWatched}, 1},
        {"and the walk after it scans once more", {watchForScan, scanOnceWatched, scanEnded, walked}, 2},
        {"walked without a scan: none follows", {watchForScan, walkWithoutScan, walked, scanEnded}, 0},
        {"the watch turned off runs the scan that waited for its walk",
         {watch, scanOnceWatched, switchOff},
         1},
        {"without a watch a scan runs at once", {switchOff, scanOnceWatched}, 1},
        {"a folder gone runs the scan that waited for its walk",
         {watch, scanOnceWatched, removeFolder, watch},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        const QString music = home.folder("Music");
        QDir().mkpath(music + "/Artist/Album");
        Owner owner(music);
        LibraryWatch watch(owner.hooks(), owner.maker());
        for (const Step step : c.steps) {
            switch (step) {
            case Step::watch:
                watch.watch();
                break;
            case Step::watchForScan:
                watch.watchForScan();
                break;
            case Step::watchThenScan:
                watch.watchThenScan();
                break;
            case Step::walkWithoutScan:
                watch.walkWithoutScan();
                break;
            case Step::scanOnceWatched:
                watch.scanOnceWatched();
                break;
            case Step::scanEnded:
                watch.scanEnded();
                break;
            case Step::arrive:
                for (const QPointer<FolderWatcher>& w : std::exchange(owner.late, {}))
                    if (w) w->watchTree();
                break;
            case Step::walked:
                ASSERT_TRUE(owner.newest);
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return owner.newest && owner.newest->treeWatched(); }, soonMs));
                break;
            case Step::switchOff:
                owner.wanted = false;
                watch.watch();
                EXPECT_FALSE(watch.watching());
                break;
            case Step::removeFolder:
                ASSERT_TRUE(QDir(music).removeRecursively());
                break;
            }
        }
        EXPECT_EQ(owner.scans, c.scans);
    }
}

// A folder that cannot be watched (a disk not plugged in yet) is looked for now and then; once it is there
// it is watched and scanned, and its folders below are walked after that scan.
TEST(LibraryWatch, AMissingFolderIsWatchedAndScannedWhenItComesBack) {
    TestHome home;
    const QString music = home.path() + "/Music";
    Owner owner(music);
    LibraryWatch watch(owner.hooks(), owner.maker());
    watch.setReturnPollInterval(20);
    watch.watch();
    EXPECT_FALSE(watch.watching());
    EXPECT_TRUE(watch.following());
    QDir().mkpath(music + "/Artist");
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.scans == 1; }, soonMs));
    EXPECT_TRUE(watch.watching());
    EXPECT_TRUE(owner.late.isEmpty());
    watch.scanEnded();
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.scans == 2; }, soonMs));

    // Switched off, nothing is looked for.
    owner.wanted = false;
    ASSERT_TRUE(QDir(music).removeRecursively());
    watch.watch();
    watch.watchForReturn();
    EXPECT_FALSE(watch.following());
}
