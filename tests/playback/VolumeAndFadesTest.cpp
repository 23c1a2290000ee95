#include "playback/VolumeAndFades.h"
#include "SteppedFadeClock.h"
#include "core/Defaults.h"
#include "platform/gst/FakeMediaBackend.h"
#include "support/TestHome.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The volume part over a fake engine that plays, with fades stepped by hand.
struct LoudnessRig {
    TestHome home;
    Defaults defaults;
    FakeMediaBackend engine;
    SteppedFadeClock clock;
    std::unique_ptr<VolumeAndFades> loudness;

    explicit LoudnessRig(std::optional<QJsonValue> stored = std::nullopt) {
        if (stored) defaults.set(VolumeAndFades::volumeKey, *stored);
        loudness = std::make_unique<VolumeAndFades>(defaults, engine);
        loudness->setFadeClock(clock);
        engine.play();
    }
    float heard() const { return engine.volume(); }
};
} // namespace

// Only a volume is read as one: anything outside 0 … 1, or not a number, is the start volume. The engine
// plays at what was read from the start.
TEST(VolumeAndFades, AStoredVolumeIsReadOnlyWhenItIsOne) {
    const std::pair<std::optional<QJsonValue>, double> cases[] = {
        {std::nullopt, 0.7}, {QJsonValue(1e308), 0.7}, {QJsonValue(-0.01), 0.7}, {QJsonValue("loud"), 0.7},
        {QJsonValue(0), 0},  {QJsonValue(1), 1},       {QJsonValue(0.35), 0.35},
    };
    for (const auto& [stored, volume] : cases) {
        SCOPED_TRACE(volume);
        LoudnessRig rig(stored);
        EXPECT_EQ(rig.loudness->volume(), volume);
        EXPECT_FLOAT_EQ(rig.heard(), float(volume));
    }

    LoudnessRig rig;
    QSignalSpy changed(rig.loudness.get(), &VolumeAndFades::volumeChanged);
    rig.loudness->setVolume(NAN);
    rig.loudness->setVolume(INFINITY);
    EXPECT_EQ(rig.loudness->volume(), 0.7);
    EXPECT_EQ(changed.count(), 0);
    rig.loudness->setVolume(0.25);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FLOAT_EQ(rig.heard(), 0.25f);
    EXPECT_EQ(rig.defaults.value(VolumeAndFades::volumeKey).toDouble(), 0.25);
}

// The player keeps its volume within 0 … 1 whoever sets it (a control, a menu command, the desktop): what is
// asked beyond an end is that end, heard and stored; what is no number changes nothing.
TEST(VolumeAndFades, TheVolumeStaysWithinItsRange) {
    const struct {
        double asked;
        double volume;
    } cases[] = {
        {-0.5, 0}, {-1e308, 0}, {1.5, 1},   {1e308, 1},      {0.3, 0.3},
        {0, 0},    {1, 1},      {NAN, 0.4}, {INFINITY, 0.4}, {-INFINITY, 0.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        LoudnessRig rig;
        rig.loudness->setVolume(0.4);
        rig.loudness->setVolume(c.asked);
        EXPECT_EQ(rig.loudness->volume(), c.volume);
        EXPECT_FLOAT_EQ(rig.heard(), float(c.volume));
        EXPECT_EQ(rig.defaults.value(VolumeAndFades::volumeKey).toDouble(), c.volume);
    }
}

// Every control that steps the volume moves it by the player's one step, and stops at the ends.
TEST(VolumeAndFades, AStepStopsAtTheEnds) {
    const struct {
        double from;
        int direction;
        double to;
    } cases[] = {
        {0.5, +1, 0.55}, {0.5, -1, 0.45}, {0.98, +1, 1}, {1, +1, 1}, {0.02, -1, 0}, {0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " by " << c.direction);
        EXPECT_DOUBLE_EQ(VolumeAndFades::stepped(c.from, c.direction), c.to);
    }
}

// A pause fades out over 16 steps of 0.02 s and only then pauses the engine, leaving it at the volume for
// the next start; a resume from the stopped engine rises from silence over 16 steps of 0.01375 s.
TEST(VolumeAndFades, PauseAndResumeFadeOnTheClock) {
    LoudnessRig rig;
    rig.loudness->setVolume(0.5);
    rig.loudness->pause();
    for (int step = 1; step < 16; ++step) {
        ASSERT_TRUE(rig.clock.step());
        EXPECT_TRUE(rig.engine.isRunning()) << step;
        EXPECT_NEAR(rig.heard(), VolumeFade::volumeAt(step, 0.5f, 0.0f), 1e-6) << step;
    }
    ASSERT_TRUE(rig.clock.step());
    EXPECT_FALSE(rig.engine.isRunning());
    EXPECT_FLOAT_EQ(rig.heard(), 0.5f);
    EXPECT_EQ(rig.clock.slept, QList<double>(16, 0.02));

    rig.clock.slept.clear();
    rig.loudness->resume();
    EXPECT_TRUE(rig.engine.isRunning());
    EXPECT_FLOAT_EQ(rig.heard(), 0.0f);
    EXPECT_EQ(rig.clock.runOut(), 16);
    EXPECT_FLOAT_EQ(rig.heard(), 0.5f);
    EXPECT_EQ(rig.clock.slept, QList<double>(16, 0.22 / 16));

    // Resumed during the pause's fade, the engine never pauses and rises from where the fade got to.
    rig.loudness->pause();
    rig.clock.steps(6);
    const float lowered = rig.heard();
    rig.loudness->resume();
    EXPECT_FLOAT_EQ(rig.heard(), lowered);
    while (rig.clock.step())
        EXPECT_TRUE(rig.engine.isRunning());
    EXPECT_FLOAT_EQ(rig.heard(), 0.5f);

    // With the fade turned off the pause is at once.
    rig.defaults.set("fadeOnPause", false);
    rig.loudness->pause();
    EXPECT_FALSE(rig.engine.isRunning());
    EXPECT_FALSE(rig.clock.step());
}

// What ends a fade early: a pause made at once (the pause is done, nothing more fades), a song start (the
// engine is at the volume), and a volume the user sets while a resume fade rises.
TEST(VolumeAndFades, AFadeEndsEarlyAtTheVolume) {
    struct Case {
        const char* name;
        bool resumeFirst; // the fade under way rises after a resume, else falls for a pause
        std::function<void(VolumeAndFades&)> act;
        bool running;
        float heard;
    };
    const Case cases[] = {
        {"pause at once", false, [](VolumeAndFades& v) { v.pauseAtOnce(); }, false, 0.7f},
        {"song start during a pause", false, [](VolumeAndFades& v) { v.settle(); }, true, 0.7f},
        {"song start during a resume", true, [](VolumeAndFades& v) { v.settle(); }, true, 0.7f},
        {"mute during a resume", true, [](VolumeAndFades& v) { v.toggleMute(); }, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoudnessRig rig;
        if (c.resumeFirst) {
            rig.loudness->pauseAtOnce();
            rig.loudness->resume();
        } else {
            rig.loudness->pause();
        }
        rig.clock.steps(3);
        c.act(*rig.loudness);
        EXPECT_FALSE(rig.clock.step());
        EXPECT_EQ(rig.engine.isRunning(), c.running);
        EXPECT_FLOAT_EQ(rig.heard(), c.heard);
    }
}
