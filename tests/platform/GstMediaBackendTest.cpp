/*
 * Drives GstMediaBackend end to end on fixture files, mostly through a synchronised fakesink so
 * that time passes as it would on a device. Each load returns a generation number, and the ready,
 * ended and failed signals carry it. The tests check it to tell a current item's signals from a
 * replaced one's. The tests also cover seeks made before and after the item is ready, a pause that
 * freezes the position, and a reset that clears it to NaN. Further tests cover a volume set before
 * loading, broken files that fail rather than hang, and a missing output device reported once
 * while playback goes on.
 */
#include "platform/gst/GstMediaBackend.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <cmath>
#include <gst/gst.h>
#include <gtest/gtest.h>

namespace {
// Real time, so that positions and ends come as they would from a sound card.
const QString realTime = QStringLiteral("fakesink sync=true");

// QTest::qWaitFor turns the event loop while it polls, so signals queued from the pipeline are
// delivered during the wait.
bool waitFor(const std::function<bool()>& done, int ms) {
    return QTest::qWaitFor(done, ms);
}
} // namespace

class EveryFormat : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryFormat, PlaysSeeksAndEnds) {
    GstMediaBackend engine(realTime);
    QSignalSpy ready(&engine, &MediaBackend::ready);
    QSignalSpy ended(&engine, &MediaBackend::ended);
    QSignalSpy failed(&engine, &MediaBackend::failed);
    // The generation this load returns must come back as the first argument of ready and ended.
    const quint64 generation = engine.load(fixturePath(GetParam()));
    engine.play();
    ASSERT_TRUE(ready.wait(soonMs)) << GetParam();
    EXPECT_EQ(ready.first().first().toULongLong(), generation);
    ASSERT_TRUE(waitFor([&] { return engine.position() > 0.2; }, soonMs));

    engine.seekExact(1.5);
    EXPECT_EQ(engine.position(), 1.5); // the target until the seek has landed
    ASSERT_TRUE(waitFor([&] { return engine.position() > 1.55; }, soonMs));
    // This upper bound shows that playback went on from the target rather than from somewhere
    // later.
    EXPECT_LT(engine.position(), 1.9);
    ASSERT_TRUE(ended.wait(soonMs));
    EXPECT_EQ(ended.first().first().toULongLong(), generation);
    // Once ended has been emitted, the engine no longer counts as running.
    EXPECT_FALSE(engine.isRunning());
    EXPECT_TRUE(failed.isEmpty());
}
INSTANTIATE_TEST_SUITE_P(Fixtures, EveryFormat,
                         ::testing::Values("tone.mp3", "tone.flac", "tone.m4a", "tone.ogg", "tone.wav"));

TEST(GstMediaBackend, SeekBeforeTheItemIsReadyWaitsForIt) {
    GstMediaBackend engine(realTime);
    QSignalSpy ready(&engine, &MediaBackend::ready);
    engine.load(fixturePath("tone.flac"));
    // The seek is asked before ready, so it has to be kept and applied once the item can seek. The
    // bounds of 1.25 to 1.7 show that playback started from it.
    engine.seekExact(1.2);
    engine.play();
    ASSERT_TRUE(ready.wait(soonMs));
    ASSERT_TRUE(waitFor([&] { return engine.position() > 1.25; }, soonMs));
    EXPECT_LT(engine.position(), 1.7);
}

TEST(GstMediaBackend, FastSeekLandsNearTheTarget) {
    GstMediaBackend engine(realTime);
    QSignalSpy ready(&engine, &MediaBackend::ready);
    engine.load(fixturePath("tone.mp3"));
    engine.pause();
    ASSERT_TRUE(ready.wait(soonMs));
    engine.seekFast(1.0);
    QTest::qWait(300);
    // A fast seek may land off the target, so 0.4 s either side is accepted while paused.
    EXPECT_NEAR(engine.position(), 1.0, 0.4);
}

TEST(GstMediaBackend, EndOfTheReplacedItemIsNotReported) {
    GstMediaBackend engine(realTime);
    QSignalSpy ended(&engine, &MediaBackend::ended);
    engine.load(fixturePath("tone.wav"));
    engine.play();
    engine.seekExact(1.95);
    ASSERT_TRUE(waitFor([&] { return engine.position() > 1.96; }, soonMs));
    // Its end of stream is posted, and waits in the event queue, when the next song replaces it.
    QThread::msleep(300);
    const quint64 second = engine.load(fixturePath("tone.ogg"));
    ASSERT_TRUE(ended.wait(soonMs));
    // Only one end is reported, and it carries the second generation, not the replaced item's.
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.first().first().toULongLong(), second);
}

TEST(GstMediaBackend, PauseStopsTheClockAndResetFreesTheItem) {
    GstMediaBackend engine(realTime);
    QSignalSpy ready(&engine, &MediaBackend::ready);
    engine.load(fixturePath("tone.ogg"));
    engine.play();
    ASSERT_TRUE(ready.wait(soonMs));
    QTest::qWait(300);
    engine.pause();
    EXPECT_FALSE(engine.isRunning());
    QTest::qWait(100);
    const double paused = engine.position();
    QTest::qWait(400);
    // Over 400 ms the paused position may drift by no more than 0.01 s.
    EXPECT_NEAR(engine.position(), paused, 0.01);

    engine.reset();
    EXPECT_TRUE(std::isnan(engine.position()));
    // Playing again opens the same file from its start.
    engine.play();
    ASSERT_TRUE(waitFor([&] { return engine.position() > 0.1; }, soonMs));
    EXPECT_LT(engine.position(), 1.0);
}

class BrokenFile : public ::testing::TestWithParam<const char*> {};

TEST_P(BrokenFile, FailsInsteadOfHanging) {
    GstMediaBackend engine(realTime);
    QSignalSpy failed(&engine, &MediaBackend::failed);
    QSignalSpy ended(&engine, &MediaBackend::ended);
    // An absolute path is used as given, which covers a file that does not exist. Any other name
    // is a fixture.
    const QString path = QString::fromUtf8(GetParam()).startsWith('/') ? QString::fromUtf8(GetParam())
                                                                       : fixturePath(GetParam());
    const quint64 generation = engine.load(path);
    engine.play();
    ASSERT_TRUE(failed.wait(soonMs)) << GetParam();
    EXPECT_EQ(failed.first().first().toULongLong(), generation);
    // The second signal argument is a message, and it must not be empty.
    EXPECT_FALSE(failed.first().at(1).toString().isEmpty());
    EXPECT_FALSE(engine.isRunning());
    EXPECT_TRUE(ended.isEmpty());
}
INSTANTIATE_TEST_SUITE_P(Fixtures, BrokenFile,
                         ::testing::Values("empty.mp3", "truncated.flac", "garbage.m4a", "huge-frame.mp3",
                                           "/nonexistent/velto/song.mp3"));

TEST(GstMediaBackend, VolumeIsAppliedToThePipeline) {
    GstMediaBackend engine(realTime);
    engine.setVolume(0.25f);
    engine.load(fixturePath("tone.wav"));
    double volume = 0;
    // The pipeline's "volume" property is a double, so it is read into a double.
    g_object_get(engine.pipeline(), "volume", &volume, nullptr);
    EXPECT_DOUBLE_EQ(volume, 0.25);
    EXPECT_FLOAT_EQ(engine.volume(), 0.25f);
}

TEST(GstMediaBackend, NoOutputDeviceIsReportedAndPlaybackGoesOn) {
    // With a real device the default output would find it, and there would be nothing to report.
    if (QFileInfo::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound device";
    // No sound server to reach and no device: the default output falls back to a silent sink.
    qputenv("PULSE_SERVER", "unix:/nonexistent/velto-pulse");
    // An empty sink description picks the default output instead of the synchronised fakesink.
    GstMediaBackend engine(QString{});
    QSignalSpy unavailable(&engine, &MediaBackend::outputUnavailable);
    QSignalSpy ready(&engine, &MediaBackend::ready);
    engine.load(fixturePath("tone.wav"));
    engine.play();
    ASSERT_TRUE(ready.wait(soonMs));
    // Exactly one report comes, while ready still arrives and the engine keeps running.
    EXPECT_EQ(unavailable.size(), 1);
    EXPECT_TRUE(engine.isRunning());
    qunsetenv("PULSE_SERVER");
}
