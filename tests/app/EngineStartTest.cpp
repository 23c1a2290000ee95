#include "core/Defaults.h"
#include "library/LibraryStore.h"
#include "platform/gst/GstStart.h"
#include "playback/Player.h"
#include "shell/TamskApp.h"
#include "support/PrivateBus.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

// GStreamer's plugins are loaded when the first song is asked for, and not before: a program left open to
// browse its library does not hold them. Each test runs in a process of its own (ctest), so GStreamer is
// not loaded when it begins.

namespace {
// A home whose music folder holds one song.
struct OneSongHome {
    TestHome home;
    QString music = home.folder("Music");
    QString song = music + "/Artist/Album/tone.mp3";
    OneSongHome() {
        Defaults defaults;
        defaults.set("libraryFolder", music);
        defaults.flush();
        QDir().mkpath(music + "/Artist/Album");
        EXPECT_TRUE(QFile::copy(fixturePath("tone.mp3"), song));
    }
    Song tone() const {
        Song s;
        s.url = FileUrl::fromPath(song);
        s.title = QStringLiteral("tone");
        s.duration = 2.0;
        return s;
    }
};
} // namespace

TEST(EngineStart, GStreamerWaitsForTheFirstSongAskedFor) {
    ASSERT_TRUE(usePrivateBus());
    OneSongHome home;
    TamskApp app;
    ASSERT_FALSE(app.handedOver());
    Player& player = app.player(); // made with the window
    app.library().scanAtStart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.library().startScanDone(); }, soonMs));
    EXPECT_EQ(app.library().songs().size(), 1);
    // Settled: the start's work is done, and nothing has asked for a song.
    QTest::qWait(300);
    EXPECT_FALSE(GstStart::begun()) << "loaded before a song was asked for";
    player.play(QList<Song>{home.tone()}, 0);
    EXPECT_TRUE(GstStart::begun());
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.log().listens().size() == 1; }, soonMs));
    EXPECT_TRUE(GstStart::readiness().result());
    EXPECT_FALSE(player.notice());
}

TEST(EngineStart, ASongAskedForDuringTheStartsScanPlays) {
    ASSERT_TRUE(usePrivateBus());
    OneSongHome home;
    TamskApp app;
    ASSERT_FALSE(app.handedOver());
    Player& player = app.player();
    app.library().scanAtStart();
    ASSERT_TRUE(app.library().scanning());
    const Song song = home.tone();
    player.play(QList<Song>{song}, 0);
    EXPECT_TRUE(GstStart::begun()); // at once, not after the scan
    // Played to its end (the tests' sink plays as fast as it can).
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.log().listens().size() == 1; }, soonMs));
    EXPECT_EQ(player.log().listens().first().path, song.path());
    EXPECT_FALSE(player.notice());
}
