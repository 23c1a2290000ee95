#include "playback/StallWatch.h"

#include <gtest/gtest.h>
#include <vector>

// Named, not anonymous: the tests of a folder compile together.
namespace stall_watch_test {
using Progress = MediaBackend::Progress;
using Kind = StallWatch::Verdict::Kind;

// One look at the engine: when (on the caller's clock) and what it said.
struct Look {
    qint64 at;
    Progress engine;
};

// The engine playing the song on its own clock: `position` seconds in, its clock having run `running`.
Progress playing(double position, double running, double duration = NAN) {
    return {.position = position, .runningTime = running, .duration = duration, .started = true};
}
Progress ended(Progress progress) {
    progress.ended = true;
    return progress;
}
// The engine before it has the song on its clock: no running time, maybe no position either.
Progress notStarted(double position = NAN) {
    return {.position = position};
}

const char* name(Kind kind) {
    switch (kind) {
    case Kind::playingOn:
        return "playing on";
    case Kind::atTheEnd:
        return "at the end";
    case Kind::stalled:
        return "stalled";
    case Kind::waitUntil:
        return "wait";
    }
    return "?";
}

// Each case loads a song at 0 (position 0, the engine's clock starting again), looks at the engine as
// listed, and reads the verdict at the last look. The limit is the default one, and a song that got going
// may stand still a second while it is within that limit of its start.
TEST(StallWatch, JudgesProgressOnTheEnginesClockWithAnEndMarginAndAStartGrace) {
    constexpr int limit = StallWatch::defaultLimitMs;
    static_assert(limit == 4500 && StallWatch::afterStartMs == 1000 && StallWatch::endMarginSeconds == 0.5,
                  "the cases below are laid out for these");
    struct Case {
        const char* name;
        std::vector<Look> looks;
        StallWatch::Verdict verdict;
        double songLength = 0; // what the library says, for an engine that does not know
    } cases[] = {
        // Never gets going: off the engine's clock the standstill runs on the caller's clock from the load.
        {"never reaches the output, within the limit", {{4000, notStarted()}}, {Kind::waitUntil, limit}},
        {"never reaches the output, at the limit", {{limit, notStarted()}}, {Kind::stalled}},
        {"started and never moves, within the limit", {{4000, playing(0, 4.4)}}, {Kind::waitUntil, 4100}},
        {"started and never moves, at the limit", {{4000, playing(0, 4.5)}}, {Kind::stalled}},
        // Engine clock against wall clock: a look delayed by a busy GUI thread judges by what the engine's
        // clock ran, not by how late the look came.
        {"a late look at a song that played on",
         {{500, playing(0.5, 0.5)}, {9000, playing(9, 9)}},
         {Kind::waitUntil, 9000 + limit}},
        {"a late look at a song that stood still briefly",
         {{1000, playing(1, 1)}, {9000, playing(1, 1.5)}},
         {Kind::waitUntil, 9500}},
        {"the wall clock ran on while the engine's clock stood",
         {{1000, playing(1, 1)}, {20000, playing(1, 1)}},
         {Kind::waitUntil, 21000}},
        // Start grace: a broken file that plays a moment and spins stands still a second, not the limit.
        {"spins after 0.9 s, a moment",
         {{900, playing(0.9, 0.9)}, {1800, playing(0.9, 1.8)}},
         {Kind::waitUntil, 1900}},
        {"spins after 0.9 s, a second",
         {{900, playing(0.9, 0.9)}, {1900, playing(0.9, 1.9)}},
         {Kind::stalled}},
        {"spins after 4 s", {{4000, playing(4, 4)}, {5000, playing(4, 5)}}, {Kind::stalled}},
        {"well under way, a network hiccup",
         {{12000, playing(12, 12)}, {16000, playing(12, 16)}},
         {Kind::waitUntil, 16500}},
        {"well under way, standing still the limit",
         {{12000, playing(12, 12)}, {16500, playing(12, 16.5)}},
         {Kind::stalled}},
        // End margin: close to its length the song has ended, its report on the way; one that never
        // comes is taken as come after the limit.
        {"within the margin of its end",
         {{1600, playing(1.6, 1.6, 2)}, {4000, playing(1.6, 4, 2)}},
         {Kind::waitUntil, 4000 + 2100}},
        {"just outside the margin of its end",
         {{1400, playing(1.4, 1.4, 2)}, {4000, playing(1.4, 4, 2)}},
         {Kind::stalled}},
        {"its end never reported",
         {{1600, playing(1.6, 1.6, 2)}, {6100, playing(1.6, 6.1, 2)}},
         {Kind::atTheEnd}},
        {"the length from the library when the engine has none",
         {{1600, playing(1.6, 1.6)}, {4000, playing(1.6, 4)}},
         {Kind::waitUntil, 6100},
         2},
        {"the engine saw its end",
         {{1600, playing(1.6, 1.6, 2)}, {9000, ended(playing(2, 9, 2))}},
         {Kind::playingOn}},
        // Other signs of progress.
        {"data arriving into the buffer",
         {{1000, {.buffering = 10}}, {4000, {.buffering = 40}}, {8000, {.buffering = 40}}},
         {Kind::waitUntil, 4000 + limit}},
        {"the engine still being made", {{10000, {.starting = true}}}, {Kind::waitUntil, 10000 + limit}},
        {"the engine reopened the song: its clock, and the start grace, begin again",
         {{3000, playing(3, 3)}, {3500, playing(3, 0.2)}, {3600, playing(3, 0.3)}},
         {Kind::waitUntil, 3600 + 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StallWatch watch;
        watch.restart(0, 0, true);
        for (const Look& look : c.looks)
            watch.see(look.engine, c.songLength, look.at);
        const StallWatch::Verdict verdict = watch.verdict(c.looks.back().at);
        EXPECT_EQ(verdict.kind, c.verdict.kind) << name(verdict.kind);
        EXPECT_EQ(verdict.until, c.verdict.until);
    }
}

// A resume watches from wherever the engine turns out to stand: the first position seen is no move, and the
// engine's clock, which ran before the pause, is taken up where it is. A seek starts everything again.
TEST(StallWatch, AResumeTakesUpTheSongWhereItStands) {
    StallWatch watch;
    watch.restart(0, 0, true);
    watch.see(playing(30, 30), 0, 30000);
    watch.restart(40000); // paused a while, then resumed
    watch.see(playing(30, 30.1), 0, 40100);
    watch.see(playing(30, 33), 0, 43000);
    // No move seen: the song gets the whole limit, counted on the engine's clock from the first look.
    EXPECT_EQ(watch.verdict(43000), (StallWatch::Verdict{Kind::waitUntil, 43000 + 4500 - 2900}));
    watch.see(playing(30, 34.6), 0, 44500);
    EXPECT_EQ(watch.verdict(44500).kind, Kind::stalled);

    // Sought to 10 s: the standstill is counted from the seek, whatever stood before it.
    watch.restart(45000, 10, true);
    watch.see(playing(10, 0.5), 0, 45500);
    EXPECT_EQ(watch.verdict(45500), (StallWatch::Verdict{Kind::waitUntil, 45500 + 4000}));

    // A quick seek lands somewhere unknown: where the song turns out to stand is no move either, so a song
    // whose time only shows up late gets no more time for that.
    watch.restart(50000, NAN, true);
    watch.see(notStarted(20), 0, 53000);
    EXPECT_EQ(watch.verdict(53000), (StallWatch::Verdict{Kind::waitUntil, 54500}));
    EXPECT_EQ(watch.verdict(54500).kind, Kind::stalled);
}

// Off the engine's clock the verdict moves on with the time asked about; a shorter limit holds every rule
// to it, and the start grace is never longer than the limit.
TEST(StallWatch, AShorterLimitBoundsEveryWait) {
    StallWatch watch;
    watch.setLimit(400);
    watch.restart(0, 0, true);
    watch.see(notStarted(), 0, 100);
    EXPECT_EQ(watch.verdict(100), (StallWatch::Verdict{Kind::waitUntil, 400}));
    EXPECT_EQ(watch.verdict(400).kind, Kind::stalled);

    watch.restart(0, 0, true);
    watch.see(playing(0.1, 0.1), 0, 100);
    watch.see(playing(0.1, 0.3), 0, 300);
    EXPECT_EQ(watch.verdict(300), (StallWatch::Verdict{Kind::waitUntil, 500}));
}

} // namespace stall_watch_test
