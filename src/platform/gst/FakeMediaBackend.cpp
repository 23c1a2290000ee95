/*
 * Test double whose methods only update recorded fields. load(), and play() after a reset, queue a
 * ready report through the event loop. reset() marks the position NaN, which play() reads as the
 * item having to start again.
 */
#include "FakeMediaBackend.h"

quint64 FakeMediaBackend::load(const QString& path) {
    loads.append(path);
    m_position = 0;
    runningTime = 0;
    endReached = false;
    const quint64 generation = nextGeneration();
    reportReady();
    return generation;
}

void FakeMediaBackend::play() {
    m_running = true;
    // After a reset the item is opened again, and starts again.
    if (std::isnan(m_position) && !loads.isEmpty()) {
        m_position = 0;
        reportReady();
    }
}

void FakeMediaBackend::reset() {
    ++resets;
    m_running = false;
    m_position = NAN;
    runningTime = 0;
    endReached = false;
}

MediaBackend::Progress FakeMediaBackend::progress() const {
    Progress now;
    now.position = m_position;
    // After reset the position is NaN, so started stays false until play() reopens the item.
    now.started = !holdReady && !loads.isEmpty() && std::isfinite(m_position);
    if (m_running && now.started) now.runningTime = runningTime;
    now.duration = duration;
    now.ended = endReached;
    now.buffering = buffering;
    return now;
}

void FakeMediaBackend::reportReady() {
    const quint64 generation = this->generation();
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            // Checked when the queued call runs, not when it was queued: a load in between makes
            // this report stale, and holdReady set meanwhile suppresses it.
            if (!holdReady && generation == this->generation()) emit ready(generation);
        },
        Qt::QueuedConnection);
}

void FakeMediaBackend::seekTo(double seconds, bool exact) {
    seeks.append({seconds, exact});
    m_position = seconds;
    runningTime = 0;
    endReached = false;
}

void FakeMediaBackend::finish() {
    m_running = false;
    endReached = true;
    emit ended(generation());
}

void FakeMediaBackend::fail(const QString& message) {
    m_running = false;
    emit failed(generation(), message);
}
