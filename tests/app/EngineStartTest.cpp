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

// GStreamer's plugins are loaded only once the start's reading of the library is done, so that a rebuild of
// their registry takes no cores from it; a song asked for sooner loads them at once. Each test runs in a
// process of its own (ctest), so GStreamer is not loaded when it begins.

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
};
} // namespace

TEST(EngineStart, GStreamerLoadsOnceTheStartsScanIsDone) {
    ASSERT_TRUE(usePrivateBus());
    OneSongHome home;
    TamskApp app;
    ASSERT_FALSE(app.handedOver());
    ASSERT_FALSE(GstStart::begun()) << "loaded before the program asked for it";
    app.player(); // made with the window
    app.library().scanAtStart();
    EXPECT_FALSE(GstStart::begun());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.library().startScanDone(); }, soonMs));
    EXPECT_EQ(app.library().songs().size(), 1);
    EXPECT_TRUE(GstStart::begun());
    // And the engine is made from it, with nothing asked of it yet.
    ASSERT_TRUE(QTest::qWaitFor([] { return GstStart::readiness().isFinished(); }, soonMs));
    EXPECT_TRUE(GstStart::readiness().result());
}

TEST(EngineStart, ASongAskedForDuringTheStartsScanPlays) {
    ASSERT_TRUE(usePrivateBus());
    OneSongHome home;
    TamskApp app;
    ASSERT_FALSE(app.handedOver());
    Player& player = app.player();
    app.library().scanAtStart();
    ASSERT_TRUE(app.library().scanning());
    Song song;
    song.url = FileUrl::fromPath(home.song);
    song.title = QStringLiteral("tone");
    song.duration = 2.0;
    player.play(QList<Song>{song}, 0);
    EXPECT_TRUE(GstStart::begun()); // at once, not after the scan
    // Played to its end (the tests' sink plays as fast as it can).
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.log().listens().size() == 1; }, soonMs));
    EXPECT_EQ(player.log().listens().first().path, song.path());
    EXPECT_FALSE(player.notice());
}
