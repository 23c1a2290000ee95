#include "StallWatch.h"

#include <algorithm>

void StallWatch::restart(qint64 now, double position, bool clockRestarts) {
    m_seen = {};
    m_lastPosition = position;
    m_progressSince = now;
    m_moved = false;
    m_runningSince = m_lastRunning = NAN;
    m_clockRestarts = clockRestarts;
    m_lastBuffering = -1;
}

void StallWatch::noteProgress(const MediaBackend::Progress& progress, qint64 now) {
    m_progressSince = now;
    // Unknown while the song is not on the engine's clock: then it counts from the next look that is.
    m_runningSince = progress.started ? progress.runningTime : NAN;
    m_clockRestarts = false;
}

void StallWatch::see(const MediaBackend::Progress& progress, double songLength, qint64 now) {
    m_seen = progress;
    m_songLength = songLength;
    if (std::isfinite(progress.position) && !(std::abs(progress.position - m_lastPosition) < 0.001)) {
        // The first time seen after a resume is where the song stands, not a move: a song whose time only
        // shows up late gets no more time for that.
        if (std::isfinite(m_lastPosition)) {
            m_moved = true;
            noteProgress(progress, now);
        }
        m_lastPosition = progress.position;
    }
    // Data arriving into a buffer is progress too, though the position waits for it. An engine still being
    // made has not had the song yet: its time counts from the engine's arrival.
    if ((progress.buffering >= 0 && progress.buffering != m_lastBuffering) || progress.starting)
        noteProgress(progress, now);
    m_lastBuffering = progress.buffering;

    // A load or a seek starts the engine's clock again at 0; after a resume it is taken up at the first look.
    if (onClock(progress)) {
        if (!std::isfinite(m_runningSince)) m_runningSince = m_clockRestarts ? 0.0 : progress.runningTime;
        // The engine's clock started again (the engine reopened the song): so does the standstill.
        else if (std::isfinite(m_lastRunning) && progress.runningTime < m_lastRunning)
            m_runningSince = 0;
        m_lastRunning = progress.runningTime;
    }
}

StallWatch::Verdict StallWatch::verdict(qint64 now) const {
    using Kind = Verdict::Kind;
    if (m_progressSince < 0 || m_seen.ended) return {Kind::playingOn};
    const bool clock = onClock(m_seen) && std::isfinite(m_runningSince);
    const qint64 still =
        clock ? qint64(std::llround((m_seen.runningTime - m_runningSince) * 1000.0)) : now - m_progressSince;
    const double length = m_seen.duration > 0 ? m_seen.duration : m_songLength;
    const bool atEnd = m_seen.started && length > 0 && std::isfinite(m_seen.position) &&
                       m_seen.position >= length - endMarginSeconds;
    if (atEnd) {
        // Ended, not stalled: the end is awaited for as long as a standstill would be.
        if (still >= m_limitMs) return {Kind::atTheEnd};
        return {Kind::waitUntil, now + (m_limitMs - still)};
    }
    // Stalled soon after it got going: within the limit of its start, a short standstill is enough.
    const bool early = m_moved && clock && m_runningSince * 1000.0 < m_limitMs;
    const qint64 allowed = early ? std::min(afterStartMs, m_limitMs) : m_limitMs;
    if (still >= allowed) return {Kind::stalled};
    return {Kind::waitUntil, now + (allowed - still)};
}
