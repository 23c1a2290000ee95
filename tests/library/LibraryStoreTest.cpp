#include "library/LibraryStore.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "library/LibraryCache.h"
#include "library/LibraryCacheFile.h"
#include "support/FileSizeLimit.h"
#include "support/Songs.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Stands in for the scanner so a test decides what a scan finds and when it ends.
class FakeScanner {
public:
    struct Call {
        QString folder;
        QHash<QString, Song> known;
    };

    // What a scan of a folder finds; folders not listed find nothing.
    void setSongs(const QString& folder, QList<Song> songs) {
        std::lock_guard lock(m_mutex);
        m_songs[folder] = std::move(songs);
    }
    void setReports(QList<std::pair<qsizetype, qsizetype>> reports) {
        std::lock_guard lock(m_mutex);
        m_reports = std::move(reports);
    }
    // While held, scans wait inside the scanner.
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
    QList<Call> calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    bool waiting() const {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }

    LibraryStore::ScanFunction function() {
        return [this](const FileUrl& folder, const QHash<QString, Song>& known,
                      const LibraryScanner::Progress& p) {
            std::unique_lock lock(m_mutex);
            m_calls.append({folder.path(), known});
            m_waiting = true;
            m_cv.wait(lock, [this] { return !m_held; });
            m_waiting = false;
            const auto reports = m_reports;
            const QList<Song> songs = m_songs.value(folder.path());
            lock.unlock();
            for (auto [done, total] : reports)
                p(done, total);
            return songs;
        };
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_held = false;
    bool m_waiting = false;
    QList<Call> m_calls;
    QHash<QString, QList<Song>> m_songs;
    QList<std::pair<qsizetype, qsizetype>> m_reports;
};

// The cache is read on a worker; the collection arrives a moment after the store is made.
bool storeLoaded(const LibraryStore& store) {
    return QTest::qWaitFor([&] { return store.loaded(); }, soonMs);
}

bool waitIdle(const LibraryStore& store) {
    return QTest::qWaitFor([&] { return !store.scanning(); }, soonMs);
}

QList<Song> cachedSongs() {
    return Song::listFromJson(QJsonDocument::fromJson(TestHome::readFile(LibraryCacheFile::path())).array())
        .value_or(QList<Song>{});
}

void writeCache(const QList<Song>& songs) {
    ASSERT_TRUE(LibraryCacheFile::write(LibraryCache::encode(songs)));
}

QStringList sortedTitles(const QList<Song>& songs) {
    QStringList out;
    for (const Song& s : songs)
        out.append(s.title);
    out.sort();
    return out;
}

} // namespace

TEST(LibraryStore, StartsFromCacheAndEditsWithoutScanning) {
    TestHome home;
    const QString music = home.folder("Music");
    Song blue1 = makeSong(music + "/Joni/Blue/1.mp3", "Joni", "Blue", "All I Want");
    Song blue2 = makeSong(music + "/Joni/Blue/2.mp3", "Joni", "Blue", "My Old Man");
    blue2.added = Date{5000};
    Song hejira = makeSong(music + "/Joni/Hejira/1.flac", "Joni", "Hejira", "Coyote");
    hejira.added = Date{5000};
    hejira.bytes = 10;
    Song apple = makeSong(music + "/Fiona/1.mp3", "fiona", "apple", "Criminal");
    apple.added = Date{5000};
    writeCache({blue1, blue2, hejira, apple});
    LibraryEdits edits;
    edits.songTitles.insert(blue1.url.path(), "All I Want (edit)");
    edits.covers.insert(blue1.albumID(), "C.jpg");
    ASSERT_TRUE(edits.save());

    Defaults defaults;
    defaults.set("libraryFolder", music);
    FakeScanner scanner;
    LibraryStore store(defaults, scanner.function());
    ASSERT_TRUE(storeLoaded(store));
    QTest::qWait(50);
    EXPECT_TRUE(scanner.calls().isEmpty());
    EXPECT_FALSE(store.scanning());
    EXPECT_EQ(store.folder().path(), music);

    EXPECT_EQ(store.songs().size(), 4);
    EXPECT_EQ(store.song(blue1.url.path())->title, "All I Want (edit)");
    EXPECT_FALSE(store.song(music + "/nothing.mp3"));
    EXPECT_EQ(store.totalBytes(), 3 * 4'000'000 + 10);

    ASSERT_TRUE(store.artist("JONI"));
    EXPECT_EQ(store.artist("joni")->albums.size(), 2);
    EXPECT_FALSE(store.artist("Jon"));
    ASSERT_TRUE(store.album(blue1.albumID()));
    EXPECT_EQ(store.album(blue1.albumID())->cover, edits.cover(blue1.albumID()));
    EXPECT_FALSE(store.album("joni"));

    // Artwork: the chosen cover, the first song of the album, or the song itself when it has no album.
    EXPECT_EQ(store.artworkURL(blue2), *edits.cover(blue1.albumID()));
    EXPECT_EQ(store.artworkURL(hejira), hejira.url);
    const Song gone = makeSong("/elsewhere/x.mp3", "Nobody", "Nothing");
    EXPECT_EQ(store.artworkURL(gone), gone.url);

    // Newest first; the same instant in plain title order, capitals first.
    QStringList recent;
    for (const Album& a : store.recentlyAdded())
        recent.append(a.title);
    EXPECT_EQ(recent, QStringList({"Blue", "Hejira", "apple"}));
}

TEST(LibraryStore, BrokenCacheIsSetAsideAndTheCollectionStartsEmpty) {
    TestHome home;
    TestHome::writeFile(LibraryCacheFile::path(), R"([{"url":"file:///m/a.mp3","title":"A"}])");
    Defaults defaults;
    FakeScanner scanner;
    LibraryStore store(defaults, scanner.function());
    ASSERT_TRUE(storeLoaded(store));
    EXPECT_TRUE(store.songs().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(LibraryCacheFile::path()));
    EXPECT_EQ(QDir(home.dataHome() + "/VELTO").entryList({"library-2.json.unreadable-*"}).size(), 1);
    // Without a stored folder the music folder is the user's XDG music folder.
    EXPECT_FALSE(store.folder().isEmpty());
}

TEST(LibraryStore, ScanPublishesOnTheGuiThreadAndSavesTheRawSongs) {
    TestHome home;
    const QString music = home.folder("Music");
    Defaults defaults;
    defaults.set("libraryFolder", music);
    // One folder, mixed artists, one song twice: the cache must keep them unresolved and doubled.
    const QList<Song> found{
        makeSong(music + "/x/1.mp3", "Ann", "Mix"), makeSong(music + "/x/2.mp3", "Bob", "Mix"),
        makeSong(music + "/x/2.flac", "Bob", "Mix", "2"), makeSong(music + "/x/3.mp3", "Cy", "Mix")};
    FakeScanner scanner;
    scanner.setSongs(music, found);
    scanner.setReports({{0, 60}, {25, 60}, {50, 60}});
    TestHome::writeFile(home.dataHome() + "/VELTO/library.json", "[]");

    const int guiNiceness = getpriority(PRIO_PROCESS, 0);
    int scanNiceness = guiNiceness;
    auto scanFunction = scanner.function();
    LibraryStore store(
        defaults, [&](const FileUrl& f, const QHash<QString, Song>& k, const LibraryScanner::Progress& p) {
            scanNiceness = getpriority(PRIO_PROCESS, 0); // this thread's
            return scanFunction(f, k, p);
        });
    ASSERT_TRUE(storeLoaded(store));
    QList<QThread*> publishedOn;
    QList<qsizetype> songsAtProgress;
    QObject::connect(&store, &LibraryStore::songsChanged,
                     [&] { publishedOn.append(QThread::currentThread()); });
    QObject::connect(&store, &LibraryStore::scanProgressChanged,
                     [&] { songsAtProgress.append(store.songs().size()); });
    store.scan();
    EXPECT_TRUE(store.scanning());
    ASSERT_TRUE(waitIdle(store));

    EXPECT_EQ(publishedOn, QList<QThread*>{qApp->thread()});
    EXPECT_GT(scanNiceness, 0); // the scan yields to the interface
    // Progress arrives before the result, coalesced (reports made together reach the window as one).
    ASSERT_FALSE(songsAtProgress.isEmpty());
    EXPECT_EQ(songsAtProgress.count(0), songsAtProgress.size());
    EXPECT_EQ(store.scanProgress(), (ScanProgress{50, 60})); // kept after the scan
    EXPECT_EQ(store.songs().size(), 3);
    EXPECT_EQ(store.duplicates().size(), 1);
    EXPECT_EQ(store.artists().size(), 1);
    EXPECT_EQ(store.artists()[0].name, "Various Artists");
    EXPECT_EQ(cachedSongs(), found); // as scanned: unresolved, duplicates present
    EXPECT_FALSE(QFileInfo::exists(home.dataHome() + "/VELTO/library.json"));

    // The next scan starts from what this one found, keyed by path.
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    ASSERT_EQ(scanner.calls().size(), 2);
    const auto known = scanner.calls()[1].known;
    EXPECT_EQ(known.size(), 4);
    EXPECT_EQ(known.value(music + "/x/2.mp3"), found[1]);
}

// A first start has no cache file: the store is loaded (and empty) as it is made, and the start's scan
// begins at once, not after an answer from the event loop (which comes only once the window is made). The
// start's scan is asked for once, however many ask; a cached start's waits for the cached songs.
TEST(LibraryStore, StartsTheStartsScanAtOnceWithoutACacheAndOnlyOnce) {
    TestHome home;
    const QString music = home.folder("Music");
    Defaults defaults;
    defaults.set("libraryFolder", music);
    defaults.set("watchFolder", false); // the scan after the watch's walk is not the start's
    const QList<Song> found{makeSong(music + "/a.mp3", "Ann", "A")};
    FakeScanner scanner;
    scanner.setSongs(music, found);
    scanner.hold();
    {
        LibraryStore store(defaults, scanner.function());
        // What waits for the start's scan (GStreamer's loading) hears of its end once, and not before.
        QSignalSpy ended(&store, &LibraryStore::startScanEnded);
        EXPECT_TRUE(store.loaded());
        store.scanAtStart();
        EXPECT_TRUE(store.scanning());
        ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.waiting(); }, 5000));
        store.scanAtStart(); // the window's first show, later
        EXPECT_EQ(ended.size(), 0);
        EXPECT_FALSE(store.startScanDone());
        scanner.release();
        ASSERT_TRUE(waitIdle(store));
        QTest::qWait(50);
        EXPECT_FALSE(store.scanning());
        EXPECT_EQ(scanner.calls().size(), 1);
        EXPECT_EQ(cachedSongs(), found);
        EXPECT_EQ(ended.size(), 1);
        EXPECT_TRUE(store.startScanDone());
        // A later scan is not the start's.
        store.scan();
        ASSERT_TRUE(waitIdle(store));
        EXPECT_EQ(ended.size(), 1);
    }

    // Now with the cache: the start's scan waits for its songs and reuses them; it ends only after them.
    LibraryStore store(defaults, scanner.function());
    QSignalSpy ended(&store, &LibraryStore::startScanEnded);
    EXPECT_FALSE(store.loaded());
    store.scanAtStart();
    EXPECT_FALSE(store.scanning());
    ASSERT_TRUE(storeLoaded(store));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.calls().size() == 3; }, 5000));
    EXPECT_EQ(scanner.calls().last().known.size(), 1);
    ASSERT_TRUE(waitIdle(store));
    EXPECT_EQ(ended.size(), 1);
}

TEST(LibraryStore, RescanThatFindsNothingNewPublishesAndWritesNothing) {
    TestHome home;
    const QString music = home.folder("Music");
    Defaults defaults;
    defaults.set("libraryFolder", music);
    const QList<Song> found{makeSong(music + "/a.mp3", "Ann", "A"), makeSong(music + "/b.mp3", "Bob", "B")};
    writeCache(found);
    FakeScanner scanner;
    scanner.setSongs(music, {found[1], found[0]}); // finished in another order
    LibraryStore store(defaults, scanner.function());
    ASSERT_TRUE(storeLoaded(store));
    QSignalSpy published(&store, &LibraryStore::songsChanged);
    const auto inode = [] {
        struct stat st {};
        return ::stat(QFile::encodeName(LibraryCacheFile::path()).constData(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode();
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    EXPECT_EQ(published.size(), 0);
    EXPECT_EQ(inode(), before);

    // A cache file that went missing is written again even so.
    QFile::remove(LibraryCacheFile::path());
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    EXPECT_EQ(sortedTitles(cachedSongs()), sortedTitles(found));

    // One changed song: published and saved.
    Song changed = found[0];
    changed.modified = Date{2000};
    changed.title = "A2";
    scanner.setSongs(music, {changed, found[1]});
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    EXPECT_EQ(published.size(), 1);
    EXPECT_EQ(store.song(changed.url.path())->title, "A2");
    EXPECT_EQ(sortedTitles(cachedSongs()), QStringList({"A2", "b"}));
}

TEST(LibraryStore, RequestsDuringAScanMakeExactlyOneMore) {
    TestHome home;
    Defaults defaults;
    FakeScanner scanner;
    LibraryStore store(defaults, scanner.function());
    ASSERT_TRUE(storeLoaded(store));
    QList<bool> states;
    QObject::connect(&store, &LibraryStore::scanningChanged, [&] { states.append(store.scanning()); });

    scanner.hold();
    store.scan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.waiting(); }, soonMs));
    store.scan();
    store.scan();
    store.scan();
    EXPECT_EQ(scanner.calls().size(), 1);
    scanner.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.size() == 4; }, soonMs));
    QTest::qWait(100);
    EXPECT_EQ(scanner.calls().size(), 2);
    EXPECT_EQ(states, QList<bool>({true, false, true, false}));
    EXPECT_FALSE(store.scanning());
}

TEST(LibraryStore, CacheKeepsTagTitlesUnderTheUsersEdits) {
    TestHome home;
    const QString music = home.folder("Music");
    Defaults defaults;
    defaults.set("libraryFolder", music);
    const Song song = makeSong(music + "/a.mp3", "Ann", "Album", "Tag Title");
    LibraryEdits edits;
    edits.songTitles.insert(song.url.path(), "My Title");
    ASSERT_TRUE(edits.save());
    FakeScanner scanner;
    scanner.setSongs(music, {song});
    {
        LibraryStore store(defaults, scanner.function());
        ASSERT_TRUE(storeLoaded(store));
        store.scan();
        ASSERT_TRUE(waitIdle(store));
        EXPECT_EQ(store.song(song.url.path())->title, "My Title");
    }
    EXPECT_EQ(sortedTitles(cachedSongs()), QStringList{"Tag Title"});
    LibraryStore next(defaults, scanner.function());
    ASSERT_TRUE(storeLoaded(next));
    ASSERT_TRUE(next.song(song.url.path()));
    EXPECT_EQ(next.song(song.url.path())->title, "My Title");
    EXPECT_EQ(next.song(song.url.path())->taggedTitle, "Tag Title");
}

TEST(LibraryStore, MissingFolderEmptiesTheCollectionButKeepsTheCache) {
    TestHome home;
    const QString music = home.path() + "/Unplugged";
    Defaults defaults;
    defaults.set("libraryFolder", music);
    const QList<Song> songs{makeSong(music + "/a.mp3", "Ann", "A"), makeSong(music + "/b.mp3", "Bob", "B")};
    writeCache(songs);
    const QByteArray cacheBefore = TestHome::readFile(LibraryCacheFile::path());

    FakeScanner scanner; // finds nothing, as the scanner does for a missing folder
    LibraryStore store(defaults, scanner.function());
    ASSERT_TRUE(storeLoaded(store));
    EXPECT_EQ(store.songs().size(), 2);
    for (int i = 0; i < 2; ++i) { // twice: the second scan starts from an empty collection
        store.scan();
        ASSERT_TRUE(waitIdle(store));
        EXPECT_TRUE(store.songs().isEmpty());
        EXPECT_EQ(TestHome::readFile(LibraryCacheFile::path()), cacheBefore);
        EXPECT_EQ(scanner.calls().last().known.size(), 2);
    }

    // The disk is back: the scan still knows the cached songs, and the cache is written again.
    QDir().mkpath(music);
    scanner.setSongs(music, songs.mid(0, 1));
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    EXPECT_EQ(scanner.calls().last().known.size(), 2);
    EXPECT_EQ(cachedSongs(), songs.mid(0, 1));

    // An existing but empty folder where songs were (the mount point an unmounted disk leaves) shows an
    // empty collection, but the cache stays for the disk's return.
    scanner.setSongs(music, {});
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    EXPECT_TRUE(store.songs().isEmpty());
    EXPECT_EQ(cachedSongs(), songs.mid(0, 1));
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    EXPECT_EQ(scanner.calls().last().known.size(), 1);
}

// A scan's cache write runs off the GUI thread; one that fails (a full disk) leaves the cache file as it
// was, never a part of the new one, while the collection shows what the scan found. The text is held and
// lands with the next retry of failed writes.
TEST(LibraryStore, AFailedCacheWriteKeepsTheOldCache) {
    TestHome home;
    const QString music = home.folder("Music");
    Defaults defaults;
    defaults.set("libraryFolder", music);
    const Song a = makeSong(music + "/A/1.mp3", "Ann", "A", "One");
    const Song b = makeSong(music + "/B/1.mp3", "Bob", "B", "Two");
    writeCache({a});
    const QByteArray before = TestHome::readFile(LibraryCacheFile::path());
    FakeScanner scanner;
    scanner.setSongs(music, {a, b});
    LibraryStore store(defaults, scanner.function());
    ASSERT_TRUE(storeLoaded(store));
    {
        FileSizeLimit full(rlim_t(before.size())); // the new cache is longer
        store.scan();
        ASSERT_TRUE(waitIdle(store));
    }
    EXPECT_EQ(store.songs().size(), 2);
    EXPECT_EQ(TestHome::readFile(LibraryCacheFile::path()), before);
    EXPECT_TRUE(QDir(home.dataHome() + "/VELTO").entryList({"library-2.json.*"}).isEmpty());

    JsonFile::retryUnsaved();
    JsonFile::waitForWrites();
    EXPECT_FALSE(JsonFile::hasUnsaved());
    EXPECT_EQ(cachedSongs(), (QList<Song>{a, b}));
}

// The collection's lists are no properties QML could bind: each read would copy the whole list, and at
// 100,000 songs a binding re-evaluated at every change stalls the window. Views go through list models.
TEST(LibraryStore, PublishesNoWholeListToQml) {
    const QMetaObject& meta = LibraryStore::staticMetaObject;
    const QList<QMetaType> lists{QMetaType::fromType<QList<Song>>(), QMetaType::fromType<QList<Album>>(),
                                 QMetaType::fromType<QList<Artist>>()};
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        EXPECT_FALSE(lists.contains(meta.property(i).metaType())) << meta.property(i).name();
}

TEST(LibraryStore, ChoosingAFolder) {
    TestHome home;
    const QString oldFolder = home.folder("Old");
    const QString newFolder = home.folder("New");
    Defaults defaults;
    defaults.set("libraryFolder", oldFolder);
    FakeScanner scanner;
    scanner.setSongs(oldFolder, {makeSong(oldFolder + "/a.mp3", "Ann", "A")});
    scanner.setSongs(newFolder, {makeSong(newFolder + "/b.mp3", "Bob", "B")});
    LibraryStore store(defaults, scanner.function());
    ASSERT_TRUE(storeLoaded(store));
    QSignalSpy folderChanged(&store, &LibraryStore::folderChanged);

    for (const QUrl& nothing : {QUrl(), QUrl("https://example.com/music")})
        store.useFolder(nothing);
    EXPECT_EQ(folderChanged.size(), 0);
    EXPECT_TRUE(scanner.calls().isEmpty());

    store.scan();
    ASSERT_TRUE(waitIdle(store));
    ASSERT_EQ(store.songs().size(), 1);

    // Chosen while a scan of the old folder runs: that scan publishes, then the new folder is scanned.
    scanner.hold();
    store.scan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.waiting(); }, soonMs));
    store.useFolder(QUrl::fromLocalFile(newFolder + "/"));
    EXPECT_TRUE(store.songs().isEmpty()); // emptied at once
    EXPECT_EQ(store.folder().path(), newFolder);
    EXPECT_EQ(folderChanged.size(), 1);
    EXPECT_EQ(defaults.stringValue("libraryFolder"), newFolder);
    scanner.release();
    // And once the new folder's watch has walked its folders, one more scan of it finds what changed
    // there before the watch was in place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.calls().size() == 4 && !store.scanning(); }, soonMs));
    EXPECT_EQ(scanner.calls()[1].folder, oldFolder);
    EXPECT_EQ(scanner.calls()[2].folder, newFolder);
    EXPECT_EQ(scanner.calls()[3].folder, newFolder);
    EXPECT_EQ(sortedTitles(store.songs()), QStringList{"b"});
    EXPECT_EQ(sortedTitles(cachedSongs()), QStringList{"b"});
}

TEST(LibraryStore, WatchSwitchIsStoredAndTurningItOnScans) {
    TestHome home;
    Defaults defaults;
    FakeScanner scanner;
    LibraryStore store(defaults, scanner.function());
    ASSERT_TRUE(storeLoaded(store));
    store.setWatching(false);
    EXPECT_EQ(defaults.value("watchFolder"), QJsonValue(false));
    QTest::qWait(50);
    EXPECT_TRUE(scanner.calls().isEmpty());
    store.setWatching(true);
    EXPECT_EQ(defaults.value("watchFolder"), QJsonValue(true));
    EXPECT_TRUE(store.scanning());
    ASSERT_TRUE(waitIdle(store));
    EXPECT_EQ(scanner.calls().size(), 1);
}

TEST(LibraryStore, ScansARealFolder) {
    TestHome home;
    const QString music = home.folder("Music");
    QDir().mkpath(music + "/Test Artist/Test Album");
    for (const char* name : {"a.mp3", "b.mp3"})
        ASSERT_TRUE(QFile::copy(fixturePath("tone.mp3"), music + "/Test Artist/Test Album/" + name));
    ASSERT_TRUE(QFile::copy(fixturePath("tone.flac"), music + "/Test Artist/Test Album/c.flac"));
    TestHome::writeFile(music + "/notes.txt", "not a song");
    Defaults defaults;
    defaults.set("libraryFolder", music);

    LibraryStore store(defaults);
    ASSERT_TRUE(storeLoaded(store));
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    EXPECT_EQ(store.scanProgress(), (ScanProgress{0, 3}));
    EXPECT_EQ(store.songs().size(), 2); // the two copies of one recording count once
    EXPECT_EQ(store.duplicates().size(), 1);
    ASSERT_EQ(store.albums().size(), 1);
    EXPECT_EQ(store.albums()[0].title, "Test Album");
    EXPECT_EQ(store.albums()[0].artist, "Test Artist");
    EXPECT_EQ(cachedSongs().size(), 3);

    // Nothing changed: the same songs again, from what the last scan knew.
    const QList<Song> before = store.songs();
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    EXPECT_EQ(sortedTitles(store.songs()), sortedTitles(before));
    EXPECT_TRUE(store.song(music + "/Test Artist/Test Album/c.flac"));
}

TEST(LibraryStore, WatchedFolderPicksUpNewSongsAndTheSwitchStopsIt) {
    TestHome home;
    const QString music = home.folder("Music");
    Defaults defaults;
    defaults.set("libraryFolder", music);
    LibraryStore store(defaults);
    ASSERT_TRUE(storeLoaded(store));
    EXPECT_TRUE(store.isWatching()); // on unless switched off
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    EXPECT_TRUE(store.songs().isEmpty());

    QDir().mkpath(music + "/New Artist");
    ASSERT_TRUE(QFile::copy(fixturePath("tone.flac"), music + "/New Artist/song.flac"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.songs().size() == 1; }, soonMs));

    // Switched off, the store holds no watcher at all: nothing is left that could start a scan (a dropped
    // watcher says nothing more, as the watcher's own tests show), so no wall-clock wait is needed here.
    store.setWatching(false);
    EXPECT_FALSE(store.isWatching());
    ASSERT_TRUE(waitIdle(store));
    EXPECT_FALSE(store.scanning());
    EXPECT_EQ(store.songs().size(), 1);
}

// The real scanner, whose first scan that finds songs waits, once it has read the folder, until the test
// lets it end; only a scan that begins after arm() when the test says so.
class HeldFirstScan {
public:
    explicit HeldFirstScan(bool armed = true) : m_armed(armed) {}
    void arm() {
        std::lock_guard lock(m_mutex);
        m_armed = true;
    }
    LibraryStore::ScanFunction function() {
        return [this](const FileUrl& folder, const QHash<QString, Song>& known,
                      const LibraryScanner::Progress& progress) {
            bool armed;
            {
                std::lock_guard lock(m_mutex);
                armed = m_armed;
            }
            QList<Song> songs = LibraryScanner::scan(folder, known, progress);
            std::unique_lock lock(m_mutex);
            if (armed && !songs.isEmpty() && m_holds++ == 0) m_cv.wait(lock, [this] { return m_released; });
            return songs;
        };
    }
    bool firstRead() const {
        std::lock_guard lock(m_mutex);
        return m_holds > 0;
    }
    void release() {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_cv.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_holds = 0;
    bool m_armed;
    bool m_released = false;
};

// An album folder in `music` holding a copy of the test tone under each of `songs`, with `music` set as the
// library folder; gives the album folder.
QString albumOfTones(Defaults& defaults, const QString& music, const QStringList& songs) {
    const QString album = music + "/Artist/Album";
    QDir().mkpath(album);
    for (const QString& name : songs)
        EXPECT_TRUE(QFile::copy(fixturePath("tone.mp3"), album + "/" + name)) << name.toStdString();
    defaults.set("libraryFolder", music);
    return album;
}

// As albumOfTones, then scanned once and cached, so that the next store made over it starts from the cache.
QString cachedAlbumOfTones(Defaults& defaults, const QString& music, const QStringList& songs) {
    const QString album = albumOfTones(defaults, music, songs);
    LibraryStore first(defaults);
    first.scanAtStart();
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.startScanDone(); }, soonMs));
    return album;
}

// The names of the song files in the collection, duplicates included.
QStringList fileNames(const LibraryStore& store) {
    QStringList out;
    for (const QList<Song>* list : {&store.songs(), &store.duplicates()})
        for (const Song& s : *list)
            out.append(QFileInfo(s.path()).fileName());
    out.sort();
    return out;
}

// On a first start the folders are watched only once the first scan has read them: a song that appears or
// goes in a folder the scan has already looked at, while it still runs, is in the collection or gone from
// it soon after all the same.
TEST(LibraryStore, WhatChangesWhileTheFirstScanRunsIsFoundAfterIt) {
    struct Case {
        const char* name;
        QStringList before;
        std::function<void(const QString& album)> change;
        QStringList after;
    };
    const auto copyTone = [](const QString& to) { ASSERT_TRUE(QFile::copy(fixturePath("tone.mp3"), to)); };
    const QList<Case> cases{
        {"added", {"a.mp3"}, [&](const QString& album) { copyTone(album + "/b.mp3"); }, {"a.mp3", "b.mp3"}},
        {"removed",
         {"a.mp3", "b.mp3"},
         [](const QString& album) { ASSERT_TRUE(QFile::remove(album + "/b.mp3")); },
         {"a.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        Defaults defaults;
        const QString album = albumOfTones(defaults, home.folder("Music"), c.before);
        HeldFirstScan scanner;
        LibraryStore store(defaults, scanner.function());
        ASSERT_TRUE(store.isWatching());
        store.scanAtStart();
        ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.firstRead(); }, soonMs));
        c.change(album);
        scanner.release();
        // The copies are one recording: all but one are set aside as duplicates.
        const auto names = [&] { return fileNames(store); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return !store.scanning() && names() == c.after; }, soonMs))
            << names().join(", ").toStdString();
        // And the folder is watched from then on.
        if (QFile::exists(album + "/b.mp3"))
            ASSERT_TRUE(QFile::remove(album + "/b.mp3"));
        else
            copyTone(album + "/b.mp3");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !store.scanning() && names() != c.after; }, soonMs));
    }
}

// Watches whose walk of the folders below is slow, as in a large library: the walk a store asks to begin at
// once reaches the folders only when the test says, after whatever the test changed meanwhile.
class SlowWalks {
public:
    LibraryStore::WatcherMaker maker() {
        return [this](const FileUrl& folder, std::function<void()> onChange, FolderWatcher::Tree tree) {
            auto watcher = FolderWatcher::make(folder, std::move(onChange), 100, FolderWatcher::Tree::later);
            if (watcher && tree == FolderWatcher::Tree::now) m_late.append(watcher.get());
            return watcher;
        };
    }
    void arrive() {
        for (const QPointer<FolderWatcher>& w : std::exchange(m_late, {}))
            if (w) w->watchTree();
    }

private:
    QList<QPointer<FolderWatcher>> m_late;
};

// Whatever makes a new watch and scans (a new folder, the watch turned on, the folder back): a song that
// appears in a folder after that scan has read it, and before the new watch has reached the folder, is in
// the collection soon after all the same, and the folder is watched from then on.
TEST(LibraryStore, WhatChangesWhileANewWatchIsMadeIsFoundAfterIt) {
    struct Case {
        const char* name;
        // Sets the store up before the change; `music` holds Artist/Album/a.mp3 unless moved away.
        std::function<void(Defaults&, const QString& music, const QString& home)> before;
        std::function<void(LibraryStore&, const QString& music, const QString& home)> act;
    };
    const QList<Case> cases{
        {"a new folder",
         [](Defaults& defaults, const QString&, const QString& home) {
             QDir().mkpath(home + "/Old");
             defaults.set("libraryFolder", home + "/Old");
         },
         [](LibraryStore& store, const QString& music, const QString&) {
             store.useFolder(QUrl::fromLocalFile(music));
         }},
        {"the watch turned on",
         [](Defaults& defaults, const QString&, const QString&) { defaults.set("watchFolder", false); },
         [](LibraryStore& store, const QString&, const QString&) { store.setWatching(true); }},
        {"the folder back",
         [](Defaults&, const QString& music, const QString& home) {
             ASSERT_TRUE(QDir().rename(music, home + "/Away"));
         },
         [](LibraryStore&, const QString& music, const QString& home) {
             ASSERT_TRUE(QDir().rename(home + "/Away", music));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        const QString music = home.path() + "/Music";
        Defaults defaults;
        const QString album = albumOfTones(defaults, music, {"a.mp3"});
        HeldFirstScan scanner(false);
        SlowWalks walks;
        c.before(defaults, music, home.path());
        LibraryStore store(defaults, scanner.function(), {}, walks.maker());
        store.setReturnPollInterval(50);
        ASSERT_TRUE(storeLoaded(store));
        store.scan();
        ASSERT_TRUE(waitIdle(store));

        scanner.arm();
        c.act(store, music, home.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.firstRead(); }, soonMs));
        ASSERT_TRUE(QFile::copy(fixturePath("tone.mp3"), album + "/b.mp3"));
        walks.arrive();
        scanner.release();
        const QStringList both{"a.mp3", "b.mp3"};
        EXPECT_TRUE(QTest::qWaitFor([&] { return !store.scanning() && fileNames(store) == both; }, soonMs))
            << fileNames(store).join(", ").toStdString();
        ASSERT_TRUE(QFile::remove(album + "/b.mp3"));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !store.scanning() && fileNames(store) == QStringList{"a.mp3"}; }, soonMs));
    }
}

// On a cached start the watch walks the folders once the cache is in: the start's scan waits for that walk,
// so that a change in a folder cannot fall between the scan's look at it and the walk's watch on it.
// Meanwhile the collection is the cache's.
TEST(LibraryStore, TheCachedStartsScanWaitsForTheWatchedFolders) {
    TestHome home;
    Defaults defaults;
    const QString album = cachedAlbumOfTones(defaults, home.folder("Music"), {"a.mp3"});
    SlowWalks walks;
    LibraryStore store(defaults, {}, {}, walks.maker());
    store.scanAtStart();
    ASSERT_TRUE(storeLoaded(store));
    EXPECT_EQ(fileNames(store), QStringList{"a.mp3"});
    EXPECT_FALSE(store.scanning());
    ASSERT_TRUE(QFile::copy(fixturePath("tone.mp3"), album + "/b.mp3"));
    walks.arrive();
    const QStringList both{"a.mp3", "b.mp3"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.startScanDone() && fileNames(store) == both; }, soonMs))
        << fileNames(store).join(", ").toStdString();
    // Turned off while the scan waits, the watch takes the wait with it: the scan runs at once.
    SlowWalks offWalks;
    LibraryStore off(defaults, {}, {}, offWalks.maker());
    off.scanAtStart();
    ASSERT_TRUE(storeLoaded(off));
    off.setWatching(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return off.startScanDone(); }, soonMs));
}

// The walk of every folder below the music folder (seconds at a large library) is no part of what a cached
// start waits for: the watch is made once the cache's collection is in, and then it hears changes as ever.
TEST(LibraryStore, TheCachedStartMakesItsWatchOnceTheCacheIsIn) {
    TestHome home;
    Defaults defaults;
    const QString album = cachedAlbumOfTones(defaults, home.folder("Music"), {"a.mp3"});
    std::atomic<bool> go{false};
    const auto heldReader = [&]() -> std::optional<QList<Song>> {
        while (!go)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return LibraryCacheFile::read();
    };
    QList<FolderWatcher::Tree> made;
    const auto maker = [&](const FileUrl& folder, std::function<void()> onChange, FolderWatcher::Tree tree) {
        made.append(tree);
        return FolderWatcher::make(folder, std::move(onChange), 100, tree);
    };
    LibraryStore store(defaults, {}, heldReader, maker);
    store.scanAtStart();
    EXPECT_TRUE(made.isEmpty());
    EXPECT_FALSE(store.isWatching());
    go = true;
    ASSERT_TRUE(storeLoaded(store));
    EXPECT_EQ(made, QList<FolderWatcher::Tree>{FolderWatcher::Tree::now});
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.startScanDone(); }, soonMs));
    ASSERT_TRUE(QFile::copy(fixturePath("tone.mp3"), album + "/b.mp3"));
    const QStringList both{"a.mp3", "b.mp3"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store.scanning() && fileNames(store) == both; }, soonMs))
        << fileNames(store).join(", ").toStdString();
}

TEST(LibraryStore, BringInCopiesWithStatusThenScans) {
    TestHome home;
    const QString music = home.folder("Music");
    const QString drop = home.folder("Drop");
    ASSERT_TRUE(QFile::copy(fixturePath("tone.flac"), drop + "/dropped.flac"));
    Defaults defaults;
    defaults.set("libraryFolder", music);
    defaults.set("watchFolder", false);
    LibraryStore store(defaults);
    ASSERT_TRUE(storeLoaded(store));

    QStringList statuses;
    QObject::connect(&store, &LibraryStore::importStatusChanged,
                     [&] { statuses.append(store.importStatusText()); });
    store.bringIn(QList<QUrl>{QUrl::fromLocalFile(drop), QUrl("https://example.com/song.mp3")});
    EXPECT_EQ(store.importStatusText(), "looking at what you dropped");
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.songs().size() == 1; }, soonMs));
    EXPECT_TRUE(QFileInfo::exists(music + "/Test Artist/Test Album/dropped.flac"));
    EXPECT_EQ(statuses, (QStringList{"looking at what you dropped", "copying 1 of 1 songs", "added 1 song"}));
    // The end text goes by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.importStatus().has_value(); },
                                LibraryImporter::statusClearMs + 2000));

    // The same song again is already here.
    store.bringIn(QList<QUrl>{QUrl::fromLocalFile(drop)});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return store.importStatusText() == "added 0 songs, 1 already here"; }, soonMs));
}

TEST(LibraryStore, ScanNamesTheFilesThatChangedSinceTheLastOne) {
    TestHome home;
    const QString music = home.folder("Music");
    ASSERT_TRUE(QFile::copy(fixturePath("tone.flac"), music + "/a.flac"));
    ASSERT_TRUE(QFile::copy(fixturePath("tone.mp3"), music + "/b.mp3"));
    Defaults defaults;
    defaults.set("libraryFolder", music);
    defaults.set("watchFolder", false);
    LibraryStore store(defaults);
    ASSERT_TRUE(storeLoaded(store));
    QSignalSpy rewritten(&store, &LibraryStore::filesRewritten);
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    EXPECT_EQ(rewritten.count(), 0); // new files are not "changed"

    QFile a(music + "/a.flac");
    ASSERT_TRUE(a.open(QIODevice::ReadWrite));
    ASSERT_TRUE(a.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
    a.close();
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    ASSERT_EQ(rewritten.count(), 1);
    EXPECT_EQ(rewritten.first().first().value<QList<FileUrl>>(),
              QList<FileUrl>{FileUrl::fromPath(music + "/a.flac")});
}

// The cache is read on a worker: the store (and with it the window) is there before a slow read ends, a
// scan asked for meanwhile waits for the cached songs, and the collection arrives in one step: every list
// is in place when the first signal comes.
TEST(LibraryStore, CacheArrivesInOneStepAfterASlowRead) {
    TestHome home;
    const QString music = home.folder("Music");
    Defaults defaults;
    defaults.set("libraryFolder", music);
    const QList<Song> songs{makeSong(music + "/A/a.mp3", "Ann", "A"),
                            makeSong(music + "/B/b.mp3", "Bob", "B")};
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
    const auto slowReader = [&]() -> std::optional<QList<Song>> {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return released; });
        return songs;
    };
    FakeScanner scanner;
    scanner.setSongs(music, songs);
    LibraryStore store(defaults, scanner.function(), slowReader);
    EXPECT_FALSE(store.loaded());
    EXPECT_TRUE(store.songs().isEmpty());
    store.scan();
    QTest::qWait(50);
    EXPECT_TRUE(scanner.calls().isEmpty());

    struct Seen {
        qsizetype songs, albums, artists;
    };
    QList<Seen> seen;
    const auto record = [&] {
        seen.append({store.songs().size(), store.albums().size(), store.artists().size()});
    };
    for (auto signal :
         {&LibraryStore::songsChanged, &LibraryStore::albumsChanged, &LibraryStore::artistsChanged})
        QObject::connect(&store, signal, record);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    ASSERT_TRUE(storeLoaded(store));
    ASSERT_EQ(seen.size(), 3);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.songs, 2);
        EXPECT_EQ(s.albums, 2);
        EXPECT_EQ(s.artists, 2);
    }
    // The scan that waited starts from the cached songs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scanner.calls().isEmpty(); }, soonMs));
    EXPECT_EQ(scanner.calls().first().known.size(), 2);
}

// An edit made while the cache is still being read is laid over the cached songs when they arrive.
TEST(LibraryStore, EditDuringTheCacheReadIsKept) {
    TestHome home;
    Defaults defaults;
    const Song song = makeSong("/m/A/a.mp3", "Ann", "A");
    std::atomic<bool> go{false};
    LibraryStore store(
        defaults, [](auto&&...) { return QList<Song>{}; },
        [&]() -> std::optional<QList<Song>> {
            while (!go)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return QList<Song>{song};
        });
    store.editor().rename(song, "Renamed");
    go = true;
    ASSERT_TRUE(storeLoaded(store));
    ASSERT_EQ(store.songs().size(), 1);
    EXPECT_EQ(store.songs().first().title, "Renamed");
}

// Views update only the rows a scan touched, from what the store says the scan changed.
TEST(LibraryStore, ScanTellsWhatItChanged) {
    TestHome home;
    const QString music = home.folder("Music");
    Defaults defaults;
    defaults.set("libraryFolder", music);
    const Song kept = makeSong(music + "/A/1.mp3", "Ann", "A", "One");
    const Song retagged = makeSong(music + "/A/2.mp3", "Ann", "A", "Two");
    const Song gone = makeSong(music + "/B/1.mp3", "Bob", "B", "Gone");
    const Song added = makeSong(music + "/C/1.mp3", "Cy", "C", "New");
    writeCache({kept, retagged, gone});
    Song two = retagged;
    two.title = "Two (live)";
    FakeScanner scanner;
    scanner.setSongs(music, {kept, two, added});
    LibraryStore store(defaults, scanner.function());
    ASSERT_TRUE(storeLoaded(store));
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    const LibraryChange& change = store.lastChange();
    EXPECT_EQ(change.addedSongs, QList<FileUrl>{added.url});
    EXPECT_EQ(change.removedSongs, QList<FileUrl>{gone.url});
    EXPECT_EQ(change.changedSongs, QList<FileUrl>{retagged.url});
    EXPECT_EQ(change.addedArtists, QStringList{"cy"});
    EXPECT_EQ(change.removedArtists, QStringList{"bob"});
}

// The first load names every song to the views in its handlers; what views read there is whole even though
// the store lets the list go afterwards.
TEST(LibraryStore, FirstLoadTellsEverySongInItsHandler) {
    TestHome home;
    const QString music = home.folder("Music");
    Defaults defaults;
    defaults.set("libraryFolder", music);
    const QList<Song> songs{makeSong(music + "/A/1.mp3", "Ann", "A", "One"),
                            makeSong(music + "/B/1.mp3", "Bob", "B", "Two")};
    writeCache(songs);
    FakeScanner scanner;
    scanner.setSongs(music, songs);
    LibraryStore store(defaults, scanner.function());
    QStringList told, artistsTold;
    QObject::connect(&store, &LibraryStore::songsChanged, [&] {
        for (const FileUrl& url : store.lastChange().addedSongs)
            told += url.path();
    });
    QObject::connect(&store, &LibraryStore::artistsChanged,
                     [&] { artistsTold += store.lastChange().addedArtists; });
    ASSERT_TRUE(storeLoaded(store));
    told.sort();
    EXPECT_EQ(told, (QStringList{songs[0].path(), songs[1].path()}));
    EXPECT_EQ(artistsTold, (QStringList{"ann", "bob"}));
}

// A scan derives its albums and artists on its worker with the edits of its start; an edit made while it
// ran must not be lost when the result arrives.
TEST(LibraryStore, EditDuringAScanIsKept) {
    TestHome home;
    const QString music = home.folder("Music");
    Defaults defaults;
    defaults.set("libraryFolder", music);
    const Song song = makeSong(music + "/A/a.mp3", "Ann", "A");
    FakeScanner scanner;
    scanner.setSongs(music, {song});
    LibraryStore store(defaults, scanner.function());
    ASSERT_TRUE(storeLoaded(store));
    scanner.hold();
    store.scan();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.waiting(); }, soonMs));
    store.editor().rename(song, "Renamed");
    scanner.release();
    ASSERT_TRUE(waitIdle(store));
    ASSERT_EQ(store.songs().size(), 1);
    EXPECT_EQ(store.songs().first().title, "Renamed");
    EXPECT_EQ(store.albums().size(), 1);
}

// A music folder missing at start, or gone while watched, is looked for again: when it is back the store
// watches and scans it without being asked.
TEST(LibraryStore, MissingFolderIsScannedWhenItComesBack) {
    TestHome home;
    const QString music = home.path() + "/Disk/Music";
    Defaults defaults;
    defaults.set("libraryFolder", music);
    LibraryStore store(defaults);
    store.setReturnPollInterval(50);
    ASSERT_TRUE(storeLoaded(store));
    store.scan();
    ASSERT_TRUE(waitIdle(store));
    EXPECT_TRUE(store.songs().isEmpty());

    QDir().mkpath(music + "/Band");
    ASSERT_TRUE(QFile::copy(fixturePath("tone.flac"), music + "/Band/song.flac"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.songs().size() == 1; }, soonMs));
    EXPECT_TRUE(store.isWatching());

    // Unplugged (moved away), the collection empties and the cache stays; plugged in again, it is back.
    const QByteArray cache = TestHome::readFile(LibraryCacheFile::path());
    ASSERT_TRUE(QDir().rename(music, home.path() + "/Away"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.songs().isEmpty() && !store.scanning(); }, soonMs));
    EXPECT_EQ(TestHome::readFile(LibraryCacheFile::path()), cache);
    ASSERT_TRUE(QDir().rename(home.path() + "/Away", music));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.songs().size() == 1; }, soonMs));
}
