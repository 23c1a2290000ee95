#include "PlayerRig.h"
#include "core/FutureResult.h"
#include "platform/gst/DeferredMediaBackend.h"
#include "platform/gst/GstMediaBackend.h"
#include "platform/gst/GstStart.h"
#include "support/Waits.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// The engine arrives after the window: whatever was asked of the player before it did still happens.

namespace {
// A player on an engine made only when the test says, a fake one the test can look into.
struct LateRig {
    TestHome home;
    Defaults defaults;
    FakeMediaBackend* engine = nullptr;
    int wanted = 0; // how often the engine was called for
    DeferredMediaBackend backend{[this] {
                                     auto made = std::make_unique<FakeMediaBackend>();
                                     engine = made.get();
                                     return made;
                                 },
                                 [this] { ++wanted; }};
    Player player{defaults, backend};
};
} // namespace

TEST(PlayerLateEngine, ASongAskedForBeforeTheEngineIsMadePlaysOnceItIs) {
    LateRig rig;
    rig.player.setStallLimit(100);
    // Nothing but a song calls for the engine (the program begins loading GStreamer then).
    rig.player.setVolume(0.5);
    rig.player.seek(3);
    EXPECT_EQ(rig.wanted, 0);
    rig.player.play(songs(2), 0);
    EXPECT_EQ(rig.wanted, 1);
    rig.player.seek(42);
    rig.player.setVolume(0.3);
    const float asked = rig.backend.volume();
    ASSERT_LT(asked, 1.0f);
    // Far past the stall limit: an engine still being made is no sign of a song that cannot play.
    QTest::qWait(400);
    EXPECT_FALSE(rig.player.notice());
    EXPECT_EQ(rig.player.index(), 0);
    ASSERT_EQ(rig.engine, nullptr);

    rig.backend.make();
    ASSERT_NE(rig.engine, nullptr);
    EXPECT_EQ(rig.engine->loads, QStringList{songNumber(0).path()});
    EXPECT_EQ(rig.engine->seeks, (QList<FakeMediaBackend::Seek>{{42, true}}));
    EXPECT_TRUE(rig.engine->isRunning());
    EXPECT_EQ(rig.engine->tapSink(), &rig.player.levels());
    EXPECT_FLOAT_EQ(rig.engine->volume(), asked);

    // The engine's reports reach the player as its own: the song ends and the next one is loaded.
    rig.engine->setPosition(43);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.player.isPlaying(); }, soonMs));
    rig.engine->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.player.index() == 1; }, soonMs));
    EXPECT_EQ(rig.engine->currentPath(), songNumber(1).path());
    EXPECT_TRUE(rig.engine->isRunning());
    EXPECT_FALSE(rig.player.notice());
    EXPECT_EQ(rig.wanted, 1);
}

TEST(PlayerLateEngine, WhatWasUndoneBeforeTheEngineIsMadeStaysUndone) {
    LateRig rig;
    rig.player.play(songs(3), 0);
    rig.player.next();
    rig.player.seek(30);
    rig.player.toggle();
    // Paused once the fade has run out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.backend.isRunning(); }, soonMs));
    rig.backend.make();
    // Only the song the player is at, and paused.
    EXPECT_EQ(rig.engine->loads, QStringList{songNumber(1).path()});
    EXPECT_FALSE(rig.engine->isRunning());
    EXPECT_EQ(rig.engine->seeks, (QList<FakeMediaBackend::Seek>{{30, true}}));
}

TEST(PlayerLateEngine, AReportOfAReplacedItemIsDropped) {
    LateRig rig;
    rig.backend.make();
    QSignalSpy ended(&rig.backend, &MediaBackend::ended);
    rig.backend.load(QStringLiteral("/music/a.mp3"));
    const quint64 engineFirst = rig.engine->generation();
    const quint64 second = rig.backend.load(QStringLiteral("/music/b.mp3"));
    emit rig.engine->ended(engineFirst);
    EXPECT_EQ(ended.count(), 0);
    emit rig.engine->ended(rig.engine->generation());
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0).at(0).toULongLong(), second);
}

// The real engine, made late.
TEST(PlayerLateEngine, TheRealEngineMadeLatePlaysTheSongToItsEnd) {
    TestHome home;
    // The registry is built from nothing in the test's home, as after a plugin update: the slowest load.
    qunsetenv("GST_REGISTRY");
    Defaults defaults;
    // As the program makes it: GStreamer begins to load when a song is asked for, unless it has already.
    DeferredMediaBackend backend(
        [] { return std::make_unique<GstMediaBackend>(QStringLiteral("fakesink sync=true")); },
        [] { GstStart::begin(); });
    Player player(defaults, backend);
    Song song;
    song.url = FileUrl::fromPath(fixturePath(QStringLiteral("tone.mp3")));
    song.title = QStringLiteral("tone");
    song.duration = 2.0;
    player.play(QList<Song>{song}, 0);
    player.seek(1.0);
    // Made as the program makes it: once GStreamer has loaded, which may take longer than the player lets a
    // song stand still (here the test's own registry is built from nothing), while the player goes on.
    whenDone(GstStart::readiness(), &backend, [&backend](bool) { backend.make(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.log().listens().size() == 1; }, soonMs));
    EXPECT_EQ(player.log().listens().first().path, song.path());
    EXPECT_GE(player.log().listens().first().seconds, 1.0);
    EXPECT_FALSE(player.notice());
}
