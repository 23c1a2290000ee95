/*
 * Keeps a player's requests until make() builds the real engine, then replays them into it and
 * passes every later call straight through. Each method branches on m_engine: with it the call
 * goes to the engine, without it the request is stored in m_path, m_running, m_seek, m_volume or
 * m_tap. Generations stay this object's own, and m_engineGeneration maps the engine's current one
 * onto them, so engine reports on a replaced item are dropped.
 */
#include "DeferredMediaBackend.h"

#include <utility>

DeferredMediaBackend::DeferredMediaBackend(Factory factory, QObject* parent)
    : DeferredMediaBackend(std::move(factory), {}, parent) {}

DeferredMediaBackend::DeferredMediaBackend(Factory factory, Wanted wanted, QObject* parent)
    : MediaBackend(parent), m_factory(std::move(factory)), m_wanted(std::move(wanted)) {}

// The engine goes first: it stops its streaming threads, which may still write into the tap.
DeferredMediaBackend::~DeferredMediaBackend() = default;

void DeferredMediaBackend::make() {
    // Clearing m_factory below makes every later call return here.
    if (m_engine || !m_factory) return;
    m_engine = m_factory();
    m_factory = nullptr;
    MediaBackend* engine = m_engine.get();
    // Engine reports carry the engine's generation; they are re-emitted under generation() only
    // while they match m_engineGeneration.
    connect(engine, &MediaBackend::ready, this, [this](quint64 g) { forward(g, &MediaBackend::ready); });
    connect(engine, &MediaBackend::ended, this, [this](quint64 g) { forward(g, &MediaBackend::ended); });
    connect(engine, &MediaBackend::failed, this, [this](quint64 g, const QString& message) {
        if (g == m_engineGeneration) emit failed(generation(), message);
    });
    connect(engine, &MediaBackend::outputUnavailable, this, &MediaBackend::outputUnavailable);
    // Volume and tap are always handed over, since setVolume and setTapSink store them even with
    // no item kept.
    engine->setVolume(m_volume);
    engine->setTapSink(m_tap);
    if (m_path) {
        // Seek and play follow the load because they act on the loaded item; for example load,
        // seekFast(30), play() before make() reach the engine in that same order.
        m_engineGeneration = engine->load(*m_path);
        if (m_seek) m_seek->exact ? engine->seekExact(m_seek->seconds) : engine->seekFast(m_seek->seconds);
        if (m_running) engine->play();
    }
    // From here m_path and m_seek are only read in branches taken without an engine.
    m_path.reset();
    m_seek.reset();
}

void DeferredMediaBackend::forward(quint64 engineGeneration, void (MediaBackend::*signal)(quint64)) {
    if (engineGeneration == m_engineGeneration) emit(this->*signal)(generation());
}

quint64 DeferredMediaBackend::load(const QString& path) {
    // The generation moves on in both branches, so a load kept for later still replaces the
    // earlier item; its engine generation is learned at make().
    const quint64 generation = nextGeneration();
    if (m_engine) {
        m_engineGeneration = m_engine->load(path);
    } else {
        m_path = path;
        m_seek.reset(); // a seek belongs to the item it was asked for
        // std::exchange empties m_wanted before the call, so only the first load made without an
        // engine announces it.
        if (const Wanted wanted = std::exchange(m_wanted, nullptr)) wanted();
    }
    return generation;
}

void DeferredMediaBackend::play() {
    if (m_engine) return m_engine->play();
    // With no item kept, play() is ignored, as are the seeks below.
    if (m_path) m_running = true;
}

void DeferredMediaBackend::pause() {
    if (m_engine) return m_engine->pause();
    m_running = false;
}

void DeferredMediaBackend::seekExact(double seconds) {
    if (m_engine) return m_engine->seekExact(seconds);
    // A later seek replaces an earlier one, so only the last is replayed.
    if (m_path) m_seek = Seek{seconds, true};
}

void DeferredMediaBackend::seekFast(double seconds) {
    if (m_engine) return m_engine->seekFast(seconds);
    if (m_path) m_seek = Seek{seconds, false};
}

void DeferredMediaBackend::setVolume(float volume) {
    // Kept even once the engine exists, though volume() then asks the engine.
    m_volume = volume;
    if (m_engine) m_engine->setVolume(volume);
}

float DeferredMediaBackend::volume() const {
    return m_engine ? m_engine->volume() : m_volume;
}

double DeferredMediaBackend::position() const {
    if (m_engine) return m_engine->position();
    // As the engine answers while a seek is under way: where the item is going.
    return m_seek ? m_seek->seconds : NAN;
}

bool DeferredMediaBackend::isRunning() const {
    return m_engine ? m_engine->isRunning() : m_running;
}

void DeferredMediaBackend::reset() {
    if (m_engine) return m_engine->reset();
    // The item stays: a later play() opens it again, from its start.
    m_running = false;
    m_seek.reset();
}

void DeferredMediaBackend::setTapSink(AudioTapSink* sink) {
    m_tap = sink;
    if (m_engine) m_engine->setTapSink(sink);
}

MediaBackend::Progress DeferredMediaBackend::progress() const {
    if (m_engine) return m_engine->progress();
    // Before make(), the other fields keep Progress's defaults; starting is true while an item
    // waits for the engine.
    Progress now;
    now.position = position();
    now.starting = m_path.has_value();
    return now;
}
