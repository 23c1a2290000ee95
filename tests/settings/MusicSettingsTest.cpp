/*
 * Tests MusicSettings, the music section of the settings page. It covers locale-grouped figures,
 * library counts and the duplicates note, and the watch switch, which writes to Defaults and
 * drives LibraryStore scans. It also covers the Last.fm key row, where the draft and editing state
 * live in SettingsController, the key and lookups live in LastFMStore, and MusicSettings joins the
 * two through setPage and setLastFM. A fixture seeds a fresh artist cache and a server that stalls
 * every request, so a started lookup run stays visibly in progress.
 */
#include "settings/MusicSettings.h"
#include "settings/SettingsController.h"

#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "core/SettingKeys.h"
#include "library/PlaylistLibrary.h"
#include "playback/LastFMFakeServer.h"
#include "playback/LastFMStore.h"
#include "support/TestHome.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Songs land at /m/<artist>/a/<n>.mp3 on album "a", so different n values give separate files by
// the same artist.
Song songBy(const QString& artist, int n = 1) {
    return makeSong(QStringLiteral("/m/%1/a/%2.mp3").arg(artist).arg(n), artist, QStringLiteral("a"));
}

// The figures read the process's default locale; each test puts back the one it found.
class LocaleGuard {
public:
    // m_saved is default-constructed from whatever default locale was current when the guard was
    // made, and it is written back on every exit, including a failed EXPECT.
    ~LocaleGuard() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

TEST(MusicSettings, FiguresAreGroupedByTheLocaleAndTheDuplicatesCountIsPlain) {
    LocaleGuard guard;
    struct Case {
        QLocale locale;
        qint64 n;
        QString shown;
    };
    // Grouping follows the locale: 12345 shows as "12,345" in en_US and "12.345" in de_DE, and
    // zero has nothing to group.
    for (const Case& c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), 12345, "12,345"},
                          Case{QLocale(QLocale::German, QLocale::Germany), 12345, "12.345"},
                          Case{QLocale(QLocale::English, QLocale::UnitedStates), 0, "0"}}) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(MusicSettings::figure(c.n), c.shown) << c.locale.name().toStdString();
    }
    // duplicatesText prints its count without grouping even under en_US, so 1234 stays "1234". The
    // wording is the same for a count of one, and zero yields an empty string.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(MusicSettings::duplicatesText(1234),
              "1234 more files are second copies of songs already here, and are left out.");
    EXPECT_EQ(MusicSettings::duplicatesText(1),
              "1 more files are second copies of songs already here, and are left out.");
    EXPECT_EQ(MusicSettings::duplicatesText(0), "");
}

// With no songs, every figure reads "0" and the size reads "0 MB". No duplicates line is shown.
TEST(MusicSettings, AnEmptyLibraryShowsZeroesAndNoDuplicatesLine) {
    TestHome home;
    Defaults defaults;
    auto library = libraryWith(defaults, {});
    MusicSettings music;
    music.setLibrary(library.get());
    EXPECT_EQ(music.songs(), "0");
    EXPECT_EQ(music.albums(), "0");
    EXPECT_EQ(music.artists(), "0");
    EXPECT_EQ(music.onDisk(), "0 MB");
    EXPECT_EQ(music.duplicatesNote(), "");
}

// The copy keeps the first song's tags and changes only its URL. The library therefore keeps one
// ABBA song and counts the copy as a duplicate: 2 songs, 2 artists, and a note for 1 copy.
TEST(MusicSettings, TheLibrarysSecondCopiesAreCountedInTheNote) {
    TestHome home;
    Defaults defaults;
    Song first = songBy(QStringLiteral("ABBA"));
    Song copy = first;
    copy.url = FileUrl::fromPath(QStringLiteral("/m/copy/ABBA.mp3"));
    auto library = libraryWith(defaults, {first, copy, songBy(QStringLiteral("Blur"))});
    MusicSettings music;
    music.setLibrary(library.get());
    ASSERT_EQ(library->duplicates().size(), 1);
    EXPECT_EQ(music.songs(), "2");
    EXPECT_EQ(music.artists(), "2");
    EXPECT_EQ(music.duplicatesNote(), MusicSettings::duplicatesText(1));
}

TEST(MusicSettings, TheWatchSwitchStoresWatchesAndScansOnlyWhenTurnedOn) {
    TestHome home;
    Defaults defaults;
    defaults.set(QStringLiteral("libraryFolder"), home.folder(QStringLiteral("Music")));
    // The scanner callback is counted through an atomic, so the count read here is sound whichever
    // thread runs it.
    std::atomic<int> scans{0};
    LibraryStore library(defaults,
                         [&](const FileUrl&, const QHash<QString, Song>&, const LibraryScanner::Progress&) {
                             ++scans;
                             return QList<Song>{};
                         });
    // The initial load must finish first, so that the scans counted below come only from the
    // switch.
    ASSERT_TRUE(waitLoaded(library));
    MusicSettings music;
    music.setLibrary(&library);
    const QString key = QString::fromLatin1(SettingKeys::watchFolder);

    music.setWatching(false);
    EXPECT_EQ(defaults.value(key), QJsonValue(false));
    EXPECT_FALSE(library.isWatching());
    // A short wait gives a stray scan time to show up before the test checks that turning the
    // switch off started none.
    QTest::qWait(50);
    EXPECT_EQ(scans.load(), 0);

    music.setWatching(true);
    EXPECT_EQ(defaults.value(key), QJsonValue(true));
    EXPECT_TRUE(library.isWatching());
    // The scan it asks for, and one more once the folders below are watched (a change between the two
    // would otherwise go unheard).
    EXPECT_TRUE(QTest::qWaitFor([&] { return scans.load() == 2 && !library.scanning(); }, 5000));
    // A further wait confirms that no third scan follows the expected two.
    QTest::qWait(50);
    EXPECT_EQ(scans.load(), 2);
}

// A library of three artists, every one of them looked up a moment ago, and a Last.fm that holds every
// request unanswered: a run that starts anyway was asked to look everyone up again.
class LastFMRow : public ::testing::Test {
protected:
    // Cache keys are lower-cased names stamped with the current time, so every library artist
    // already counts as looked up. The file is written before LastFMStore is built, so the store
    // finds it.
    LastFMRow() {
        QJsonObject cache;
        for (const QString& name : {QStringLiteral("abba"), QStringLiteral("blur"), QStringLiteral("cher")})
            cache.insert(name, LastFMArtist{{}, {}, Date::now()}.toJson());
        EXPECT_TRUE(JsonFile::write(LastFMStore::file(), QJsonDocument(cache)));
        library = libraryWith(defaults, {songBy(QStringLiteral("ABBA")), songBy(QStringLiteral("Blur")),
                                         songBy(QStringLiteral("Cher"))});
        // Every request stalls, so a started run stays at "looking up 1 of 3" for the rest of the
        // test.
        server.setHandler(
            [](const LastFMFakeServer::Request&) { return LastFMFakeServer::Response::stall(); });
        LastFMConnection connection;
        connection.endpoint = server.endpoint();
        // pause resumes on the next event-loop turn, so retries do not wait on real time.
        connection.pause = [](double, std::function<void()> resume) { QTimer::singleShot(0, resume); };
        lastFM = std::make_unique<LastFMStore>(defaults, connection);
        music.setLibrary(library.get());
        music.setLastFM(lastFM.get());
        // setPage connects MusicSettings to the controller that holds the key draft and the
        // editing flag.
        music.setPage(&page);
    }

    TestHome home;
    Defaults defaults;
    LastFMFakeServer server;
    std::unique_ptr<LibraryStore> library;
    std::unique_ptr<LastFMStore> lastFM;
    SettingsController page;
    MusicSettings music;
};

// The saved key is trimmed from " abc\n" to "abc". It is stored both in the LastFMStore and under
// its Defaults setting. The draft is emptied, editing ends, and a lookup of all three artists
// starts even though each was fresh. The first request keeps the library's spelling "ABBA" rather
// than the cache key.
TEST_F(LastFMRow, SavingTrimsStoresAndLooksEveryArtistUpAgain) {
    EXPECT_FALSE(music.connected());
    page.setKeyDraft(QStringLiteral(" abc\n"));
    EXPECT_TRUE(music.canSave());
    music.saveKey();
    EXPECT_EQ(lastFM->key(), "abc");
    EXPECT_EQ(defaults.value(LastFMStore::keySetting), QJsonValue(QStringLiteral("abc")));
    EXPECT_EQ(page.keyDraft(), "");
    EXPECT_FALSE(page.editingKey());
    EXPECT_TRUE(music.connected());
    EXPECT_EQ(lastFM->status(), "looking up 1 of 3");
    EXPECT_EQ(music.status().value("text").toString(), "Connected, looking up 1 of 3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, 5000));
    EXPECT_EQ(server.requests().front().artist(), "ABBA");
}

// A draft of only white space leaves everything as it was: the key is not set, nothing is written
// to Defaults, the draft stays untouched, and the status stays null.
TEST_F(LastFMRow, ADraftOfWhiteSpaceSavesNothing) {
    page.setKeyDraft(QStringLiteral(" \n"));
    EXPECT_FALSE(music.canSave());
    music.saveKey();
    EXPECT_EQ(lastFM->key(), "");
    EXPECT_FALSE(defaults.contains(LastFMStore::keySetting));
    EXPECT_EQ(page.keyDraft(), " \n");
    EXPECT_FALSE(music.connected());
    EXPECT_TRUE(lastFM->status().isNull());
}

// changeKey copies the stored key into the draft and shows the row as not connected while it is
// edited. cancelKey leaves the key and the new draft alone. forget clears the key, the draft and
// every cached artist.
TEST_F(LastFMRow, ChangeCancelAndForget) {
    page.setKeyDraft(QStringLiteral("abc"));
    music.saveKey();

    music.changeKey();
    EXPECT_EQ(page.keyDraft(), "abc");
    EXPECT_TRUE(page.editingKey());
    EXPECT_FALSE(music.connected());

    page.setKeyDraft(QStringLiteral("other"));
    music.cancelKey();
    EXPECT_TRUE(music.connected());
    EXPECT_EQ(lastFM->key(), "abc");
    EXPECT_EQ(page.keyDraft(), "other");

    page.setKeyDraft(QString());
    music.forget();
    EXPECT_EQ(lastFM->key(), "");
    EXPECT_FALSE(music.connected());
    EXPECT_EQ(page.keyDraft(), "");
    EXPECT_TRUE(lastFM->artists().isEmpty());
}

// Rules are tried in order. No key always gives the "Not connected" text. Trouble with a status
// text shows that text, off. Any other status text is prefixed with "Connected, ". Otherwise the
// counts are shown, on, even when trouble is set but no status is given.
TEST(MusicSettings, LastFMStatusFirstMatchWins) {
    const QString bad = LastFMStore::badKeyText;
    struct Case {
        bool hasKey;
        bool trouble;
        QString status;
        MusicSettings::Status shown;
    };
    for (const Case& c : {
             Case{false, true, bad, {"Not connected. Paste a free API key from Last.fm to start.", false}},
             Case{true, true, bad, {bad, false}},
             Case{true, false, "looking up 3 of 40", {"Connected, looking up 3 of 40", true}},
             Case{true, true, QString(), {"Connected. 25 of 40 artists looked up.", true}},
             Case{true, false, QString(), {"Connected. 25 of 40 artists looked up.", true}},
         })
        EXPECT_EQ(MusicSettings::lastFMStatus(c.hasKey, c.trouble, c.status, 25, 40), c.shown)
            << c.status.toStdString();
}

// The cache holds "abba" and "nobody", and the library holds ABBA and Blur. Only abba matches a
// library artist once names are lower-cased, so the count reads 1 of 2.
TEST(MusicSettings, LookedUpCountsLibraryArtistsByLowerCasedName) {
    TestHome home;
    Defaults defaults;
    defaults.set(LastFMStore::keySetting, QStringLiteral("KEY"));
    QJsonObject cache;
    for (const QString& name : {QStringLiteral("abba"), QStringLiteral("nobody")})
        cache.insert(name, LastFMArtist{{}, {}, Date::now()}.toJson());
    ASSERT_TRUE(JsonFile::write(LastFMStore::file(), QJsonDocument(cache)));
    auto library = libraryWith(defaults, {songBy(QStringLiteral("ABBA")), songBy(QStringLiteral("Blur"))});
    LastFMStore lastFM(defaults);
    MusicSettings music;
    music.setLibrary(library.get());
    music.setLastFM(&lastFM);
    EXPECT_EQ(music.lookedUp(), 1);
    EXPECT_EQ(music.status().value("text").toString(), "Connected. 1 of 2 artists looked up.");
    EXPECT_TRUE(music.status().value("on").toBool());

    // After forget the cache is empty, so no artist counts as looked up.
    lastFM.forget();
    EXPECT_EQ(music.lookedUp(), 0);
}

} // namespace
