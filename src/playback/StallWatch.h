#pragma once

#include "platform/gst/MediaBackend.h"

#include <QtGlobal>
#include <cmath>

// Whether the song that plays is getting anywhere. Some broken files keep the decoder busy forever without
// reaching an end or an error; they have to be told from a disk that spins up, a network share that
// hiccups, a GUI thread that looked late, and a song whose end is on its way. The watch keeps what it has
// seen of the engine since the song was loaded, sought or resumed, and answers from that and the time now;
// the player keeps the timers and acts on the answer.
//
// Progress is judged from the engine itself: while the song plays on the engine's clock, a standstill is
// the time that clock ran while the position stood still, so a late look sees the song as far on as it
// really is. Before the engine has started the song (and while a seek settles) there is no such clock, and
// the standstill runs on the caller's monotonic clock from the last progress.
class StallWatch {
public:
    // How long a song may go without making progress before it counts as unplayable. A song is given this
    // long from its start to get going (a disk may have to spin up); once under way that long it may stand
    // still this long too (a network share that hiccups). It is kept short enough that a song that never
    // gets going is told within five seconds of its start.
    static constexpr int defaultLimitMs = 4500;
    // How long a song that got going may stand still on the engine's clock while it is still within the
    // limit of its start. A broken file often plays a moment and then stalls with its decoder spinning: it
    // is let go at once rather than a whole limit later, so it is told within the limit of its start.
    static constexpr int afterStartMs = 1000;
    // A song whose position is this close to its length is at its end, not stalled: the engine's report of
    // the end may be on its way (audio outputs drain their buffers first, a busy thread hands it on late).
    static constexpr double endMarginSeconds = 0.5;

    struct Verdict {
        enum class Kind {
            // Nothing to wait for: the song is not being watched, or the engine has seen its end and its
            // report is on its way.
            playingOn,
            // Standing at its end longer than the limit: the engine's report of the end never came, and the
            // end is taken as come so that the list goes on.
            atTheEnd,
            // No progress for as long as allowed: the song cannot play.
            stalled,
            // Fine for now; nothing changes unless the engine is looked at again by `until`.
            waitUntil,
        };
        Kind kind = Kind::playingOn;
        qint64 until = 0; // waitUntil only: on the caller's clock
        friend bool operator==(const Verdict&, const Verdict&) = default;
    };

    void setLimit(int milliseconds) { m_limitMs = milliseconds; }
    int limit() const { return m_limitMs; }

    // Watches anew from `now`: at a load or a seek from `position`, with the engine's clock starting again
    // at 0 (`clockRestarts`); at a resume from wherever the engine turns out to stand (NaN).
    void restart(qint64 now, double position = NAN, bool clockRestarts = false);
    // Takes in one look at the engine, made at `now`. `songLength` stands in for the length while the
    // engine does not know it (0: not known either).
    void see(const MediaBackend::Progress& progress, double songLength, qint64 now);
    // What to make of the song as last seen, at `now` (the time of that look, or later).
    Verdict verdict(qint64 now) const;

private:
    void noteProgress(const MediaBackend::Progress& progress, qint64 now);
    static bool onClock(const MediaBackend::Progress& progress) {
        return progress.started && std::isfinite(progress.runningTime);
    }

    int m_limitMs = defaultLimitMs;
    MediaBackend::Progress m_seen; // the last look
    double m_songLength = 0;
    qint64 m_progressSince = -1; // when the song last made progress; -1 before any song
    bool m_moved = false;        // whether the position has moved since the load, seek or resume
    double m_lastPosition = 0;
    // The engine's running time when the song last made progress (NaN: at the next look on its clock); and
    // the last seen, to notice the engine's clock starting again.
    double m_runningSince = NAN;
    double m_lastRunning = NAN;
    bool m_clockRestarts = false; // the engine's clock starts again at 0 for this watch (a load or a seek)
    int m_lastBuffering = -1;
};
