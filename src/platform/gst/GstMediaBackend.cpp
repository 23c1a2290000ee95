#include "GstMediaBackend.h"
#include "GstStart.h"
#include "core/FileNames.h"
#include "core/HandOff.h"

#include <QDebug>
#include <QPointer>
#include <cmath>
#include <gst/gst.h>

namespace {
// playbin's "flags": audio only, volume applied in software.
constexpr guint playFlagAudio = 1u << 1;
constexpr guint playFlagSoftVolume = 1u << 4;

QString sinkFromEnvironment() {
    return qEnvironmentVariable("VELTO_AUDIO_SINK");
}
} // namespace

GstMediaBackend::GstMediaBackend(std::optional<QString> sinkDescription, QObject* parent)
    : MediaBackend(parent) {
    // Nothing plays without it; said plainly rather than failing later on a missing element.
    if (!GstStart::ready()) qFatal("GStreamer cannot be initialised");
    m_pipeline = gst_element_factory_make("playbin", nullptr);
    Q_ASSERT(m_pipeline);
    gst_object_ref_sink(m_pipeline);
    g_object_set(m_pipeline, "flags", playFlagAudio | playFlagSoftVolume, nullptr);
    // Audio only does not keep playbin from trying the machine's video sinks: for a file with a video track
    // (a Matroska or MP4 film) it still makes each installed one to ask whether it takes the stream as it
    // is, and some of them (DirectFB's, with GStreamer's further plugins) take the process down where no
    // screen of theirs is. Given a video sink of ours, it asks that one alone.
    g_object_set(m_pipeline, "video-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    // Installed once, while the pipeline is still stopped (playbin takes filters only then); each new
    // stream tells the tap's sink its format before any of its samples.
    g_object_set(m_pipeline, "audio-filter", m_audioTap.element(), nullptr);

    const QString description = sinkDescription.value_or(sinkFromEnvironment()).trimmed();
    GstElement* sink = nullptr;
    if (!description.isEmpty()) {
        GError* error = nullptr;
        sink = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
        if (!sink) {
            qWarning() << "audio sink" << description << "cannot be made:" << (error ? error->message : "");
        }
        if (error) g_error_free(error);
    }
    if (!sink) {
        sink = gst_element_factory_make("autoaudiosink", nullptr);
        m_defaultSink = sink;
    }
    if (sink) g_object_set(m_pipeline, "audio-sink", sink, nullptr);

    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, reinterpret_cast<GstBusSyncHandler>(&GstMediaBackend::onBusMessage), this,
                             nullptr);
    gst_object_unref(bus);
}

GstMediaBackend::~GstMediaBackend() {
    // Stopping joins the streaming threads, so no bus message can arrive once the handler is gone.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(m_pipeline);
}

int GstMediaBackend::onBusMessage(GstBus*, GstMessage* message, void* data) {
    auto* self = static_cast<GstMediaBackend*>(data);
    Kind kind;
    QString text;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        kind = Kind::Ended;
        break;
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        kind = Kind::Failed;
        text = error ? QString::fromUtf8(error->message) : QString();
        if (error) g_error_free(error);
        break;
    }
    case GST_MESSAGE_WARNING: {
        GError* error = nullptr;
        gst_message_parse_warning(message, &error, nullptr);
        kind = Kind::Warning;
        text = error ? QString::fromUtf8(error->message) : QString();
        if (error) g_error_free(error);
        break;
    }
    case GST_MESSAGE_ASYNC_DONE:
        kind = Kind::AsyncDone;
        break;
    case GST_MESSAGE_BUFFERING: {
        gint percent = 100;
        gst_message_parse_buffering(message, &percent);
        self->m_buffering.store(percent < 100 ? percent : -1);
        return GST_BUS_PASS;
    }
    default:
        return GST_BUS_PASS;
    }
    const quint64 generation = self->m_busGeneration.load();
    if (kind == Kind::AsyncDone) {
        self->m_startedGeneration.store(generation);
        self->m_seeksLanded.store(self->m_seeksAsked.load());
    } else if (kind == Kind::Ended) {
        self->m_endedGeneration.store(generation);
    }
    // A queued call to a destroyed object is discarded by Qt, and the destructor stops the threads first.
    QMetaObject::invokeMethod(
        self, handOff([self, generation, kind, text] { self->handle(generation, kind, text); }),
        Qt::QueuedConnection);
    // Passed on rather than dropped here: messages dropped on the streaming threads left about 85 KB per
    // song behind in this GStreamer (measured on a bare playbin), while those queued and then cleared from
    // this object's thread are released in full. The queue is cleared at every load and every report.
    return GST_BUS_PASS;
}

void GstMediaBackend::clearBus() {
    GstBus* bus = gst_element_get_bus(m_pipeline);
    while (GstMessage* message = gst_bus_pop(bus))
        gst_message_unref(message);
    gst_object_unref(bus);
}

quint64 GstMediaBackend::load(const QString& path) {
    // READY stops the streaming threads: whatever the old item still posts is posted before the
    // generation moves on, so it is recognised as stale.
    gst_element_set_state(m_pipeline, GST_STATE_READY);
    clearBus();
    const quint64 generation = nextGeneration();
    m_busGeneration.store(generation);
    m_pendingSeek.reset();
    m_seekTarget.reset();
    m_buffering.store(-1);
    m_prerolled = false;
    m_readyReported = false;
    m_hasItem = true;

    // The path's own bytes: a name that is no UTF-8 (an old rip's) is still the file's name.
    gchar* uri = gst_filename_to_uri(FileNames::bytes(path).constData(), nullptr);
    g_object_set(m_pipeline, "uri", uri ? uri : "file:///", nullptr);
    g_free(uri);
    g_object_set(m_pipeline, "volume", double(m_volume), nullptr);
    gst_element_set_state(m_pipeline, m_running ? GST_STATE_PLAYING : GST_STATE_PAUSED);
    return generation;
}

void GstMediaBackend::play() {
    m_running = true;
    if (m_hasItem) gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
}

void GstMediaBackend::pause() {
    m_running = false;
    if (m_hasItem) gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
}

void GstMediaBackend::reset() {
    m_running = false;
    m_prerolled = false;
    // Opened again later, the item has to start again, and says so again.
    m_readyReported = false;
    m_pendingSeek.reset();
    m_seekTarget.reset();
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    // The streaming threads have stopped: opened again, the item starts afresh.
    m_startedGeneration.store(0);
    m_endedGeneration.store(0);
    m_buffering.store(-1);
}

void GstMediaBackend::setVolume(float volume) {
    m_volume = volume;
    g_object_set(m_pipeline, "volume", double(volume), nullptr);
}

void GstMediaBackend::seekExact(double seconds) {
    seek(seconds, true);
}
void GstMediaBackend::seekFast(double seconds) {
    seek(seconds, false);
}

void GstMediaBackend::seek(double seconds, bool exact) {
    if (!m_hasItem || !std::isfinite(seconds)) return;
    const Seek wanted{std::max(0.0, seconds), exact};
    m_seekTarget = wanted.seconds;
    // Moved back from its end, the item plays on.
    m_endedGeneration.store(0);
    // Before the item has prerolled there is nothing to seek in yet: the seek waits for it.
    if (!m_prerolled || !applySeek(wanted)) m_pendingSeek = wanted;
}

bool GstMediaBackend::applySeek(const Seek& seek) {
    m_seeksAsked.fetch_add(1);
    const auto flags = GstSeekFlags(
        GST_SEEK_FLAG_FLUSH |
        (seek.exact ? GST_SEEK_FLAG_ACCURATE : GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_NEAREST));
    const bool done = gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME, flags,
                                              gint64(std::llround(seek.seconds * double(GST_SECOND))));
    // A flushing seek makes the pipeline preroll again; the next ASYNC_DONE says it landed.
    if (done) m_prerolled = false;
    return done;
}

double GstMediaBackend::position() const {
    if (m_seekTarget) return *m_seekTarget;
    if (!m_hasItem) return NAN;
    gint64 nanoseconds = -1;
    if (!gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &nanoseconds) || nanoseconds < 0) return NAN;
    return double(nanoseconds) / double(GST_SECOND);
}

MediaBackend::Progress GstMediaBackend::progress() const {
    Progress now;
    now.position = position();
    if (!m_hasItem) return now;
    const quint64 generation = this->generation();
    now.started = m_startedGeneration.load() == generation;
    now.ended = m_endedGeneration.load() == generation;
    now.buffering = m_buffering.load();
    GstState state = GST_STATE_VOID_PENDING;
    GstState pending = GST_STATE_VOID_PENDING;
    gst_element_get_state(m_pipeline, &state, &pending, 0);
    if (now.started && state == GST_STATE_PLAYING && pending == GST_STATE_VOID_PENDING) {
        const GstClockTime running = gst_element_get_current_running_time(m_pipeline);
        if (GST_CLOCK_TIME_IS_VALID(running)) now.runningTime = double(running) / double(GST_SECOND);
        // A seek that has landed, though this thread has not heard so yet: the engine's time is the truth.
        if (m_seekTarget && !m_pendingSeek && m_seeksLanded.load() == m_seeksAsked.load()) {
            gint64 nanoseconds = -1;
            if (gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &nanoseconds) && nanoseconds >= 0)
                now.position = double(nanoseconds) / double(GST_SECOND);
        }
    }
    gint64 length = -1;
    if (gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &length) && length > 0)
        now.duration = double(length) / double(GST_SECOND);
    return now;
}

void GstMediaBackend::handle(quint64 generation, Kind kind, const QString& text) {
    clearBus();
    if (generation != this->generation()) return;
    switch (kind) {
    case Kind::AsyncDone:
        m_prerolled = true;
        if (m_pendingSeek) {
            const Seek pending = *m_pendingSeek;
            m_pendingSeek.reset();
            if (applySeek(pending)) return; // landed at the next ASYNC_DONE
        }
        m_seekTarget.reset();
        checkOutput();
        if (!m_readyReported) {
            m_readyReported = true;
            emit ready(generation);
        }
        break;
    case Kind::Ended:
        m_running = false;
        m_seekTarget.reset();
        emit ended(generation);
        break;
    case Kind::Failed:
        m_running = false;
        m_pendingSeek.reset();
        m_seekTarget.reset();
        emit failed(generation, text);
        break;
    case Kind::Warning:
        // The default output tells of a failed connection this way and then carries on into nothing.
        checkOutput();
        break;
    }
}

void GstMediaBackend::checkOutput() {
    if (!m_defaultSink || m_outputReported || !GST_IS_BIN(m_defaultSink)) return;
    // The auto-detected output falls back to a fake sink when no device or sound server can be opened.
    bool silent = false;
    GstIterator* it = gst_bin_iterate_sinks(GST_BIN(m_defaultSink));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* factory = gst_element_get_factory(element);
        if (factory && g_strcmp0(GST_OBJECT_NAME(factory), "fakesink") == 0) silent = true;
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    if (silent) {
        m_outputReported = true;
        emit outputUnavailable(QStringLiteral("no audio output device could be opened"));
    }
}
