// Good short songs on a busy machine: plays lists of two-second songs through the real engine while busy
// loops hold twice the cores and the GUI thread itself is now and then held up (as a page being built holds
// it), and counts the songs the player wrongly gave up as making no progress, and the lists that stopped
// before their end. Both should be 0. The songs are made afresh on every run (a sine in MP3, Ogg Vorbis, FLAC
// and WAV, as the machine's encoders allow), so that runs compare.
//
// VELTO_SOAK_SONGS (default 40) sets the songs per list, VELTO_SOAK_ROUNDS (default 3) the lists,
// VELTO_SOAK_LOAD (default twice the cores) the busy loops, VELTO_SOAK_GUI_HOLD_MS (default 1500) the
// longest hold of the GUI thread (0 for none).
#include "core/Defaults.h"
#include "platform/gst/GstMediaBackend.h"
#include "platform/gst/GstStart.h"
#include "playback/Player.h"
#include "support/BusyLoops.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <gst/gst.h>
#include <random>
#include <thread>
#include <vector>

namespace {

int setting(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

// Encodes two seconds of a tone into `path` with the given encoder; false when it is not installed here.
bool makeSong(const QString& path, const char* encoder, int hertz) {
    const QString description =
        QStringLiteral("audiotestsrc num-buffers=86 samplesperbuffer=1024 freq=%1 ! audioconvert ! %2 ! "
                       "filesink location=\"%3\"")
            .arg(hertz)
            .arg(QLatin1String(encoder), path);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (error) g_error_free(error);
    if (!pipeline) return false;
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message =
        gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool done = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return done && QFileInfo(path).size() > 0;
}

QList<Song> makeSongs(const QString& folder, int count) {
    struct Kind {
        const char* encoder;
        const char* suffix;
    };
    const Kind kinds[] = {
        {"lamemp3enc", "mp3"}, {"vorbisenc ! oggmux", "ogg"}, {"flacenc", "flac"}, {"wavenc", "wav"}};
    QList<Song> songs;
    for (int i = 0; i < count; ++i) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            const Kind& kind = kinds[(i + attempt) % 4];
            const QString path = QStringLiteral("%1/short-%2.%3").arg(folder).arg(i).arg(kind.suffix);
            if (!makeSong(path, kind.encoder, 220 + 20 * i)) continue;
            Song song;
            song.url = FileUrl::fromPath(path);
            song.title = QFileInfo(path).fileName();
            song.duration = 86.0 * 1024.0 / 44100.0;
            songs << song;
            break;
        }
    }
    return songs;
}

} // namespace

static void BM_ShortSongsUnderLoadAreNeverGivenUp(benchmark::State& state) {
    if (!GstStart::ready()) {
        state.SkipWithError("GStreamer cannot be initialised");
        return;
    }
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QDir().mkpath(home.path() + "/songs");
    const QList<Song> songs = makeSongs(home.path() + "/songs", setting("VELTO_SOAK_SONGS", 40));
    if (songs.isEmpty()) {
        state.SkipWithError("no encoder to make the songs with");
        return;
    }
    const int rounds = setting("VELTO_SOAK_ROUNDS", 3);
    const int holdMs = setting("VELTO_SOAK_GUI_HOLD_MS", 1500);
    int falseReports = 0, stoppedLists = 0, played = 0;
    double seconds = 0;
    for (auto _ : state) {
        BusyLoops load(setting("VELTO_SOAK_LOAD", 2 * int(std::thread::hardware_concurrency())));
        std::mt19937 random(5);
        // Now and then the GUI thread is held up, as building a page or reading a file holds it.
        QTimer hold;
        hold.setInterval(700);
        QObject::connect(&hold, &QTimer::timeout, [&] {
            if (holdMs > 0) QThread::msleep(random() % quint32(holdMs));
        });
        hold.start();
        QElapsedTimer clock;
        clock.start();
        for (int round = 0; round < rounds; ++round) {
            Defaults defaults;
            GstMediaBackend engine(QStringLiteral("fakesink sync=true"));
            Player player(defaults, engine);
            const qsizetype listenedBefore = player.log().listens().size();
            QEventLoop wait;
            QObject::connect(&player, &Player::noticeChanged, [&] {
                if (!player.noticeText().startsWith(QLatin1String("couldn't play"))) return;
                ++falseReports;
                std::fprintf(stderr, "given up: %s (%s)\n", qPrintable(player.current()->title),
                             qPrintable(player.noticeText()));
            });
            QObject::connect(&player, &Player::isPlayingChanged, &wait, [&] {
                if (!player.isPlaying()) wait.quit();
            });
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
            player.play(songs, 0);
            // Each song has its length and a stall limit of slack; the list ends paused on its last song.
            limit.start(int(songs.size()) * (2000 + Player::defaultStallLimitMs));
            wait.exec();
            const bool atTheEnd = player.index() == songs.size() - 1 && player.position() == 0;
            if (!atTheEnd) {
                ++stoppedLists;
                std::fprintf(stderr, "list stopped at song %d of %d, %.3f s in\n", player.index() + 1,
                             int(songs.size()), player.position());
            }
            played += int(player.log().listens().size() - listenedBefore);
        }
        seconds = double(clock.elapsed()) / 1000.0;
    }
    state.counters["songs"] = double(songs.size() * rounds);
    state.counters["played"] = played;
    state.counters["falseNoProgress"] = falseReports;
    state.counters["stoppedLists"] = stoppedLists;
    state.counters["busyLoops"] = setting("VELTO_SOAK_LOAD", 2 * int(std::thread::hardware_concurrency()));
    state.counters["seconds"] = seconds;
}
BENCHMARK(BM_ShortSongsUnderLoadAreNeverGivenUp)->Iterations(1)->Unit(benchmark::kSecond);
