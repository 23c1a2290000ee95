/*
 * Checks how the player keeps likes, play counts, history, repeat and volume in its Defaults store
 * across PlayerRig::restart, which builds a new player over the same store. Each stored key is
 * read and range-checked on its own, so one bad value falls back without taking the others with
 * it. The queue and shuffle are never stored. The tests also cover clearing the history, which
 * leaves likes and counts alone, and notices, whose ids change even when the text repeats.
 */
#include "PlayerRig.h"

#include "core/DataFolder.h"
#include "core/JsonFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(PlayerState, LikesAddOnlyWhatIsNew) {
    PlayerRig p;
    const Song a = songNumber(1), b = songNumber(2);
    p->toggleLike(a);
    QSignalSpy stored(p.defaults.get(), &Defaults::changed);
    // Song a is already liked and the duplicates count once, so only b is new: one addition and
    // one Defaults::changed.
    EXPECT_EQ(p->like({a, a, b, b}), 1);
    EXPECT_EQ(stored.count(), 1);
    EXPECT_EQ(p->like({a, b}), 0);
    EXPECT_EQ(stored.count(), 1); // nothing added, nothing stored
    EXPECT_TRUE(p->isLiked(b));
    EXPECT_FALSE(p->isLiked(std::nullopt));
    p->toggleLike(std::nullopt);
    EXPECT_EQ(stored.count(), 1);

    // Two toggles leave b liked, as it was before them.
    p->toggleLike(b);
    p->toggleLike(b);
    EXPECT_TRUE(p->isLiked(b));
    p.restart();
    EXPECT_EQ(p->likes(), (QSet<QString>{a.path(), b.path()}));
}

TEST(PlayerState, CountsAndHistorySurviveARestart) {
    PlayerRig p;
    p->setRepeatAll(true);
    p->setVolume(0.35);
    p->play(songs(2), 0);
    p->jump(1);
    p->jump(0);
    // Songs started 0, 1, 0 give two entries with the latest first: a replayed song moves to the
    // front instead of being listed again, while its count goes to 2.
    EXPECT_EQ(p->historyPaths(), (QStringList{songNumber(0).path(), songNumber(1).path()}));
    EXPECT_EQ(p->plays(songNumber(0)), 2);
    EXPECT_EQ(p->plays(std::nullopt), 0);

    p.restart();
    EXPECT_EQ(p->historyPaths(), (QStringList{songNumber(0).path(), songNumber(1).path()}));
    EXPECT_EQ(p->plays(songNumber(0)), 2);
    EXPECT_EQ(p->plays(songNumber(1)), 1);
    EXPECT_TRUE(p->repeatAll());
    EXPECT_EQ(p->volume(), 0.35);
    EXPECT_FLOAT_EQ(p.backend.volume(), 0.35f);
    // Never stored: every run starts with an empty queue and shuffle off.
    EXPECT_TRUE(p->queue().isEmpty());
    EXPECT_FALSE(p->shuffle());
}

TEST(PlayerState, HistoryKeepsTheSixtyLatest) {
    PlayerRig p;
    p->play(songs(61), 0);
    for (int i = 1; i < 61; ++i)
        p->next(false);
    // Songs 0 … 60 were started; the oldest, song 0, is dropped to keep sixty.
    ASSERT_EQ(p->historyPaths().size(), 60);
    EXPECT_EQ(p->historyPaths().first(), songNumber(60).path());
    EXPECT_EQ(p->historyPaths().last(), songNumber(1).path());
    EXPECT_EQ(p.defaults->stringList("history"), p->historyPaths());
}

TEST(PlayerState, WrongStoredValuesFallBackOneByOne) {
    PlayerRig p;
    p.defaults->set("playCounts",
                    QJsonObject{{"/a.mp3", 3}, {"/b.mp3", "four"}, {"/c.mp3", 2.5}, {"/d.mp3", 0}});
    p.defaults->set("history", QJsonArray{"/a.mp3", 5});
    p.defaults->set("likes", "not a list");
    p.defaults->set("repeatAll", "yes");
    p.defaults->set("volume", "loud");
    p.restart();
    // "four" and 2.5 are not whole numbers and are dropped, while 0 is kept; a history holding a
    // non-string is dropped as a whole.
    EXPECT_EQ(p->playCounts(), (QHash<QString, int>{{"/a.mp3", 3}, {"/d.mp3", 0}}));
    EXPECT_TRUE(p->historyPaths().isEmpty());
    EXPECT_TRUE(p->likes().isEmpty());
    EXPECT_FALSE(p->repeatAll());
    // 0.7 is the start volume used whenever the stored one cannot be read.
    EXPECT_EQ(p->volume(), 0.7);
}

// A stored number outside what it can mean is read like one of the wrong type: a volume outside 0 … 1 is
// the start volume (the footer, the system's media controls and the engine all get a volume they can
// take), a negative play count is no count, and the highest count a play can reach stays there.
TEST(PlayerState, StoredNumbersAreCheckedAsTheyAreRead) {
    // What is stored, the volume the player should end up with, and the text it should show for
    // it.
    struct Case {
        double stored;
        double volume;
        const char* text;
    };
    const Case cases[] = {
        {1e308, 0.7, "volume 70"}, {-1e308, 0.7, "volume 70"}, {1.0000001, 0.7, "volume 70"},
        {-0.01, 0.7, "volume 70"}, {1, 1, "volume 100"},       {0, 0, "muted"},
        {0.35, 0.35, "volume 35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        PlayerRig p;
        p.defaults->set("volume", c.stored);
        p.restart();
        EXPECT_EQ(p->volume(), c.volume);
        EXPECT_FLOAT_EQ(p.backend.volume(), float(c.volume));
        EXPECT_EQ(p->volumeText(), c.text);
    }

    PlayerRig p;
    // The -3 count is discarded; 2147483647 is the largest int, and a further play must leave it
    // there.
    p.defaults->set("playCounts", QJsonObject{{"/a.mp3", -3}, {songNumber(0).path(), 2147483647}});
    p.restart();
    EXPECT_EQ(p->playCounts(), (QHash<QString, int>{{songNumber(0).path(), 2147483647}}));
    p->play({songNumber(0)}, 0);
    EXPECT_EQ(p->plays(songNumber(0)), 2147483647);
}

// A play stores every count the player holds, those read at start included, and none it could not read.
TEST(PlayerState, APlayStoresEveryCountAndOnlyThose) {
    PlayerRig p;
    p.defaults->set("playCounts", QJsonObject{{"/a.mp3", 3}, {"/b.mp3", "four"}, {"/d.mp3", 0}});
    p.restart();
    p->play({songNumber(0)}, 0);
    // Song 0 is started twice, so its count is 2, and it is stored next to the counts read at
    // start.
    p->jump(0);
    EXPECT_EQ(p.defaults->value("playCounts"),
              QJsonValue(QJsonObject{{"/a.mp3", 3}, {"/d.mp3", 0}, {songNumber(0).path(), 2}}));
}

TEST(PlayerState, ClearHistoryEmptiesTheLogButKeepsLikesAndCounts) {
    PlayerRig p;
    p->play(songs(3), 0);
    p->toggleLike(songNumber(0));
    p->next(false);
    p->next(false);
    ASSERT_EQ(p->log().listens().size(), 2);
    p->clearHistory();
    EXPECT_TRUE(p->historyPaths().isEmpty());
    EXPECT_TRUE(p->log().listens().isEmpty());
    // The log is written in the background, so the file is read only after pending writes finish.
    JsonFile::waitForWrites();
    EXPECT_EQ(TestHome::readFile(DataFolder::file("listening.json")), "[]");
    EXPECT_TRUE(p->isLiked(songNumber(0)));
    // Song 2 was started by the second next, and clearing the history leaves its count of 1.
    EXPECT_EQ(p->plays(songNumber(2)), 1);
    p.restart();
    EXPECT_TRUE(p->historyPaths().isEmpty());
    EXPECT_TRUE(p->log().listens().isEmpty());
}

TEST(PlayerState, NoticesAreNewEveryTime) {
    PlayerRig p;
    p->play(songs(1), 0);
    p->enqueue({songNumber(4)});
    const Player::Notice first = *p->notice();
    p->enqueue({songNumber(4)});
    EXPECT_EQ(p->notice()->text, first.text);
    // The same enqueue twice gives the same text but a new id, so the second notice is shown
    // again.
    EXPECT_NE(p->notice()->id, first.id);

    Song blue = songNumber(0);
    blue.title = "Blue";
    // One song is described by its title in curly quotes; any other number of songs is described
    // by a count.
    EXPECT_EQ(Player::describe({blue}), QStringLiteral("\u201CBlue\u201D"));
    EXPECT_EQ(Player::describe({}), QStringLiteral("0 songs"));
    EXPECT_EQ(Player::describe(songs(2)), QStringLiteral("2 songs"));
}
