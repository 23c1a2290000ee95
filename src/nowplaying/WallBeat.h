#pragma once

#include <algorithm>
#include <cmath>

// Where the window is drawn in software, every frame is a picture of the whole window made on the CPU.
// What moves on the Now Playing wall (the drift, a tile's turn) then steps on one shared beat of the
// monotonic clock rather than at every display frame, so that moves due at the same moment share a frame.
namespace WallBeat {

// While music plays, a turn steps 20 times a second there: it still reads as a card swinging over, in four
// or five steps each way, and shares its frames with the light band's, drawn as often.
constexpr int softwareStepMs = 50;
// Paused, nothing else draws: the wall's moves are all its frames, and it steps five times a second. A turn
// is then two steps (out near edge-on with the old picture, at rest with the new one), and the drift moves
// on with them, or two points at a time between turns.
constexpr int softwarePausedStepMs = 200;

// The first beat of `beatMs` (> 0) that lies at least `atLeastMs` after `now` (seconds), in milliseconds of
// the clock: a whole multiple of the beat, so that times counted from it on the beat come out whole too.
inline double nextBeatMs(double now, int atLeastMs, int beatMs) {
    const double due = now * 1000 + std::max(atLeastMs, 1);
    return std::ceil(due / beatMs - 1e-9) * beatMs;
}

// Milliseconds from `now` (seconds) to the first beat of `beatMs` that lies at least `atLeastMs` ahead;
// just `atLeastMs` when there is no beat.
inline int delayToBeat(double now, int atLeastMs, int beatMs) {
    if (beatMs <= 0) return std::max(atLeastMs, 0);
    return std::max(int(std::lround(nextBeatMs(now, atLeastMs, beatMs) - now * 1000)), 1);
}

} // namespace WallBeat
