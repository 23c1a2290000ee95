/*
 * These tests cover LikesAndCounts, which keeps liked song paths, play counts and a recent-play
 * history in Defaults. Each test runs in its own TestHome. An inner-scope LikesAndCounts makes
 * changes, and a second one on a fresh Defaults reads them back, so persistence is checked through
 * the settings file rather than memory. The cases cover toggling and bulk liking, damaged or
 * mistyped settings files, and counting plays into a bounded history.
 */
#include "playback/LikesAndCounts.h"
#include "core/Defaults.h"
#include "support/TestHome.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Each n gives a distinct path, so differently numbered songs stay separate entries in the like
// set, the counts and the history.
Song likedSong(int n) {
    Song song;
    song.url = FileUrl::fromPath(QStringLiteral("/music/l%1.mp3").arg(n));
    song.title = QStringLiteral("L%1").arg(n);
    return song;
}
} // namespace

TEST(LikesAndCounts, LikesAreStoredAtEachChangeAndReadBack) {
    TestHome home;
    const Song a = likedSong(1), b = likedSong(2);
    {
        Defaults defaults;
        LikesAndCounts memory(defaults);
        QSignalSpy changed(&memory, &LikesAndCounts::likesChanged);
        QSignalSpy stored(&defaults, &Defaults::changed);
        memory.toggleLike(a);
        memory.toggleLike(b);
        memory.toggleLike(b);
        // Here a is liked and b has been toggled on and off again, so only the first b is added
        // and the result is 1.
        EXPECT_EQ(memory.like({a, b, b}), 1); // repeats count once, what is liked already not at all
        EXPECT_EQ(memory.like({a, b}), 0);
        memory.toggleLike(std::nullopt);
        // The four are the three toggles and the like that added b; the like that added nothing
        // and the null toggle emit nothing.
        EXPECT_EQ(changed.count(), 4);
        EXPECT_EQ(stored.count(), 4); // nothing added, nothing stored
        EXPECT_EQ(memory.likedPaths(), (QStringList{a.path(), b.path()}));
    }
    Defaults defaults;
    LikesAndCounts memory(defaults);
    EXPECT_EQ(memory.likes(), (QSet<QString>{a.path(), b.path()}));
    EXPECT_FALSE(memory.isLiked(std::nullopt));
}

// A settings file that cannot be read, or holds values of the wrong type, costs only what is wrong in it;
// what the listener does next is kept as usual.
TEST(LikesAndCounts, WhatCannotBeReadStartsEmptyAndTheNextChangesAreKept) {
    struct Case {
        const char* name;
        QByteArray file;
        QStringList likes;
        QHash<QString, int> counts;
        QStringList history;
    };
    // In "wrong types", only the non-negative integer count for /a.mp3 survives. The string,
    // negative, fractional and beyond-int counts are dropped, and so are the string likes and the
    // whole history because of its 5.
    const Case cases[] = {
        {"not JSON", "{\"likes\": [\"/a.mp3\"", {}, {}, {}},
        {"not an object", "[1, 2]", {}, {}, {}},
        {"wrong types",
         R"({"likes": "/a.mp3", "history": ["/a.mp3", 5],
             "playCounts": {"/a.mp3": 3, "/b.mp3": "four", "/c.mp3": -1, "/d.mp3": 2.5, "/e.mp3": 1e12}})",
         {},
         {{"/a.mp3", 3}},
         {}},
        {"as stored",
         R"({"likes": ["/b.mp3", "/a.mp3"], "history": ["/a.mp3", "/b.mp3"], "playCounts": {"/a.mp3": 1}})",
         {"/a.mp3", "/b.mp3"},
         {{"/a.mp3", 1}},
         {"/a.mp3", "/b.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHome home;
        TestHome::writeFile(Defaults::standardPath(), c.file);
        const Song song = likedSong(7);
        {
            Defaults defaults;
            LikesAndCounts memory(defaults);
            EXPECT_EQ(memory.likedPaths(), c.likes);
            EXPECT_EQ(memory.playCounts(), c.counts);
            EXPECT_EQ(memory.historyPaths(), c.history);
            memory.toggleLike(song);
            memory.countPlay(song.path());
        }
        Defaults defaults;
        LikesAndCounts memory(defaults);
        EXPECT_TRUE(memory.isLiked(song));
        EXPECT_EQ(memory.plays(song), 1);
        // The readable counts plus the new song, e.g. 1 + 1 = 2 for "as stored", so saving after a
        // bad read keeps what was good.
        EXPECT_EQ(memory.playCounts().size(), c.counts.size() + 1);
        EXPECT_EQ(memory.historyPaths().first(), song.path());
    }
}

// Each start counts one play, stored with every count read, and moves the song to the front of a history
// of at most sixty; the highest count there is stays there.
TEST(LikesAndCounts, AStartCountsAndLeadsTheHistory) {
    TestHome home;
    Defaults defaults;
    constexpr int most = std::numeric_limits<int>::max();
    defaults.set("playCounts", QJsonObject{{likedSong(0).path(), most}, {"/kept.mp3", 4}});
    LikesAndCounts memory(defaults);
    QStringList told;
    QObject::connect(&memory, &LikesAndCounts::playCountsChanged, [&] { told.append("counts"); });
    QObject::connect(&memory, &LikesAndCounts::historyPathsChanged, [&] { told.append("history"); });

    // 61 starts for songs 0 to 60 plus a second start of song 5 make 62 plays, each telling counts
    // then history, hence 124 entries.
    for (int i = 0; i <= 60; ++i)
        memory.countPlay(likedSong(i).path());
    memory.countPlay(likedSong(5).path());
    EXPECT_EQ(told.size(), 2 * 62);
    EXPECT_EQ(told.mid(0, 2), (QStringList{"counts", "history"}));

    EXPECT_EQ(memory.plays(likedSong(0)), most);
    EXPECT_EQ(memory.plays(likedSong(5)), 2);
    EXPECT_EQ(memory.plays(std::nullopt), 0);
    const QStringList history = memory.historyPaths();
    ASSERT_EQ(history.size(), LikesAndCounts::historyLimit);
    EXPECT_EQ(history.first(), likedSong(5).path());
    EXPECT_EQ(history.count(likedSong(5).path()), 1);
    EXPECT_EQ(history[1], likedSong(60).path());
    EXPECT_EQ(history.last(), likedSong(1).path()); // the first started fell off

    const QJsonObject stored = defaults.value("playCounts").toObject();
    // The 61 songs played plus the /kept.mp3 count that was already stored.
    EXPECT_EQ(stored.size(), 62);
    EXPECT_EQ(stored.value(likedSong(0).path()).toInt(), most);
    EXPECT_EQ(stored.value("/kept.mp3").toInt(), 4);
    EXPECT_EQ(defaults.stringList("history"), history);

    // Clearing empties the history in memory and in Defaults, but the play counts are untouched.
    memory.clearHistory();
    EXPECT_TRUE(memory.historyPaths().isEmpty());
    EXPECT_TRUE(defaults.stringList("history").isEmpty());
    EXPECT_EQ(memory.plays(likedSong(5)), 2); // the counts stay
}
