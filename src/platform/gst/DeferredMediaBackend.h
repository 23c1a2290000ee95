#pragma once

#include "MediaBackend.h"

#include <functional>
#include <memory>
#include <optional>

// Stands for a media engine that cannot be made yet. GStreamer's engine needs the plugin registry, which is
// rebuilt after a plugin update (or on a machine's first run) in up to a second or two; the window must not
// wait for that, and nothing needs the engine before the user asks for sound. Until make() is called this
// keeps what it is told (the item to load, whether it should play, a seek, the volume, the tap), answers
// as an engine whose item has not started yet, and then hands all of it to the engine the factory makes;
// from there on every call goes through. Reports keep this object's generations: a report of an item the
// engine has since replaced is dropped here, as the caller would drop it.
class DeferredMediaBackend final : public MediaBackend {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<MediaBackend>()>;
    // Told once, the first time an item is loaded before the engine is made: from then on the engine is
    // wanted as soon as it can be had (its making may not have begun yet).
    using Wanted = std::function<void()>;

    explicit DeferredMediaBackend(Factory factory, QObject* parent = nullptr);
    DeferredMediaBackend(Factory factory, Wanted wanted, QObject* parent = nullptr);
    ~DeferredMediaBackend() override;

    // Makes the engine and gives it what was asked for meanwhile. Once only; later calls do nothing.
    void make();
    bool isMade() const { return m_engine != nullptr; }

    quint64 load(const QString& path) override;
    void play() override;
    void pause() override;
    void seekExact(double seconds) override;
    void seekFast(double seconds) override;
    void setVolume(float volume) override;
    float volume() const override;
    double position() const override;
    bool isRunning() const override;
    void reset() override;
    void setTapSink(AudioTapSink* sink) override;
    Progress progress() const override;

private:
    struct Seek {
        double seconds;
        bool exact;
    };

    // Reports of the engine's current item, in this object's generation.
    void forward(quint64 engineGeneration, void (MediaBackend::*signal)(quint64));

    Factory m_factory;
    Wanted m_wanted;
    std::unique_ptr<MediaBackend> m_engine;
    // The engine's generation that stands for this object's current one.
    quint64 m_engineGeneration = 0;

    // What is kept until the engine is made.
    std::optional<QString> m_path;
    bool m_running = false;
    std::optional<Seek> m_seek;
    float m_volume = 1.0f;
    AudioTapSink* m_tap = nullptr;
};
