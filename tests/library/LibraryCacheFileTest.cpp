#include "library/LibraryCacheFile.h"
#include "library/LibraryCache.h"
#include "support/Songs.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

ino_t cacheInode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The text with white space after it up to a whole number of pages.
QByteArray pageLong(QByteArray text) {
    const qsizetype page = 4096;
    text.append(QByteArray((page - text.size() % page) % page, ' '));
    return text;
}

QList<Song> songsInCacheFile() {
    return LibraryCache::decode(TestHome::readFile(LibraryCacheFile::path())).value_or(QList<Song>{});
}

} // namespace

// The window comes up while the file is read: nothing arrives before the read ends, and then the collection
// derived with the edits arrives on the owner's thread, with the count of songs the file held.
TEST(LibraryCacheFile, ReadsOnAWorkerAndHandsTheCollectionOver) {
    TestHome home;
    const Song a = makeSong("/m/A/a.mp3", "Ann", "A", "Tag Title");
    const Song b = makeSong("/m/B/b.mp3", "Bob", "B");
    LibraryEdits edits;
    edits.songTitles.insert(a.url.path(), "My Title");
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
    LibraryCacheFile file([&]() -> std::optional<QList<Song>> {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return released; });
        return QList<Song>{a, b, a}; // one path twice: the derivation keeps it once
    });
    std::optional<LibraryCacheFile::Loaded> loaded;
    QThread* arrivedOn = nullptr;
    file.load(edits, [&](LibraryCacheFile::Loaded l) {
        arrivedOn = QThread::currentThread();
        loaded = std::move(l);
    });
    QTest::qWait(50);
    EXPECT_FALSE(loaded);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    cv.notify_all();
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.has_value(); }, soonMs));
    EXPECT_EQ(arrivedOn, qApp->thread());
    ASSERT_TRUE(loaded->collection);
    EXPECT_EQ(loaded->rawSize, 3);
    EXPECT_EQ(loaded->collection->scanned.size(), 2);
    EXPECT_EQ(titles(loaded->collection->songs).count("My Title"), 1);
    // What the views are told comes with it: every song, album and artist added.
    EXPECT_EQ(loaded->change.addedSongs.size(), 2);
    EXPECT_EQ(loaded->change.addedAlbums.size(), 2);
    EXPECT_EQ(loaded->change.addedArtists, (QStringList{"ann", "bob"}));
}

// A missing file gives no songs; one that cannot be decoded gives none either and is set aside, not lost.
// The owner is told in every case: until then the collection counts as loading.
TEST(LibraryCacheFile, MissingOrBrokenFileGivesNoSongs) {
    const Song song = makeSong("/m/a.mp3", "Ann", "A");
    // Megabytes of text, which is read in pieces.
    QList<Song> many;
    for (int i = 0; i < 40000; ++i)
        many.append(makeSong(QStringLiteral("/m/%1/a.mp3").arg(i), "Ann", "A"));
    struct Case {
        const char* name;
        std::optional<QByteArray> text;
        bool songs;
        bool setAside;
        QList<Song> read{};
    };
    const QList<Case> cases{
        {"missing", std::nullopt, false, false},
        {"not JSON", QByteArray("[{"), false, true},
        {"a song without a required key", QByteArray(R"([{"url":"file:///m/a.mp3","title":"A"}])"), false,
         true},
        {"empty", QByteArray(""), false, true},
        {"songs", LibraryCache::encode({song}), true, false, {song}},
        // Ending at the end of a page: nothing may be read past the file's last byte.
        {"songs up to a page's end", pageLong(LibraryCache::encode({song})), true, false, {song}},
        {"many songs up to a page's end", pageLong(LibraryCache::encode(many)), true, false, many},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        TestHome home;
        if (t.text) TestHome::writeFile(LibraryCacheFile::path(), *t.text);
        std::optional<LibraryCacheFile::Loaded> loaded;
        LibraryCacheFile file;
        file.load({}, [&](LibraryCacheFile::Loaded l) { loaded = std::move(l); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.has_value(); }, soonMs));
        EXPECT_EQ(loaded->collection.has_value(), t.songs);
        if (t.songs) {
            EXPECT_TRUE(loaded->collection->scanned == t.read);
        }
        EXPECT_EQ(QFileInfo::exists(LibraryCacheFile::path()), t.songs);
        EXPECT_EQ(QDir(home.dataHome() + "/VELTO").entryList({"library-2.json.unreadable-*"}).size(),
                  t.setAside ? 1 : 0);
    }
}

// After a scan the file is written unless it is there holding the very songs; the former format's file goes
// either way. Whether it holds them follows from the write.
TEST(LibraryCacheFile, SavesAfterAScanOnlyWhatItDoesNotHold) {
    TestHome home;
    const QList<Song> songs{makeSong("/m/a.mp3", "Ann", "A"), makeSong("/m/b.mp3", "Bob", "B")};
    const QString former = LibraryCacheFile::formerPath();
    LibraryCacheFile file;
    EXPECT_FALSE(file.holdsScanned(1));

    // Not known to hold them: written, from the songs when the scan made no text.
    TestHome::writeFile(former, "[]");
    file.saveScanned(songs, {}, true, 1);
    EXPECT_EQ(songsInCacheFile(), songs);
    EXPECT_TRUE(file.holdsScanned(1));
    EXPECT_FALSE(QFileInfo::exists(former));

    // Held and unchanged: left as it is.
    const ino_t before = cacheInode(LibraryCacheFile::path());
    TestHome::writeFile(former, "[]");
    file.saveScanned(songs, {}, true, 1);
    EXPECT_EQ(cacheInode(LibraryCacheFile::path()), before);
    EXPECT_FALSE(QFileInfo::exists(former));

    // Changed: written from the text the scan made.
    file.saveScanned(songs.mid(0, 1), LibraryCache::encode(songs.mid(1)), false, 1);
    EXPECT_EQ(songsInCacheFile(), songs.mid(1));

    // Held but gone from the disk: written again.
    ASSERT_TRUE(QFile::remove(LibraryCacheFile::path()));
    file.saveScanned(songs, {}, true, 1);
    EXPECT_EQ(songsInCacheFile(), songs);

    // A write that fails leaves the file not holding them, so that the next unchanged scan tries again.
    ASSERT_TRUE(QFile::remove(LibraryCacheFile::path()));
    ASSERT_TRUE(QDir().mkpath(LibraryCacheFile::path())); // a folder where the file goes
    TestHome::writeFile(former, "[]");
    file.saveScanned(songs, {}, false, 1);
    EXPECT_FALSE(file.holdsScanned(1));
    EXPECT_FALSE(QFileInfo::exists(former));
}

// Going away during a read waits for it; what it read reaches nobody.
TEST(LibraryCacheFile, DestructionDuringAReadWaitsForIt) {
    TestHome home;
    std::atomic<bool> readEnded{false};
    bool told = false;
    {
        LibraryCacheFile file([&]() -> std::optional<QList<Song>> {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            readEnded = true;
            return QList<Song>{};
        });
        file.load({}, [&](LibraryCacheFile::Loaded) { told = true; });
    }
    EXPECT_TRUE(readEnded);
    QTest::qWait(50);
    EXPECT_FALSE(told);
}
