// The GUI thread's work when the player moves to the next song, with a full listening log of 5,000 listens
// and 5,000 counted songs: the listen of the song left is logged, the new song's count and the history are
// raised and stored, and the engine is told. Goal: 2 ms per song change. Reported as the GUI thread's CPU
// time, and as wall time (which also holds what the thread waits for, such as a disk).
#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "platform/gst/FakeMediaBackend.h"
#include "playback/Player.h"
#include "support/ThreadClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

Song songNumber(int n) {
    Song s;
    s.url = FileUrl::fromPath(QStringLiteral("/home/user/Music/Artist %1/Album %2/%3 Song.flac")
                                  .arg(n / 20)
                                  .arg(n / 10)
                                  .arg(n % 10 + 1));
    s.title = QStringLiteral("Song %1").arg(n);
    s.artist = s.albumArtist = QStringLiteral("Artist %1").arg(n / 20);
    s.album = QStringLiteral("Album %1").arg(n / 10);
    s.duration = 180 + n % 120;
    return s;
}

struct Rig {
    QTemporaryDir home;
    std::unique_ptr<Defaults> defaults;
    FakeMediaBackend backend;
    std::unique_ptr<Player> player;
    QList<Song> queue;

    Rig() {
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        QJsonArray listens;
        for (int i = 0; i < 5000; ++i) {
            const Song s = songNumber(i * 7 % 100'000);
            listens.append(
                Listen{s.path(), s.albumArtist, Date{7e8 + i * 200.0}, 150.5, s.duration, i % 5 == 0}
                    .toJson());
        }
        JsonFile::write(DataFolder::file(QStringLiteral("listening.json")), QJsonDocument(listens));
        defaults = std::make_unique<Defaults>();
        QJsonObject counts;
        for (int i = 0; i < 5000; ++i)
            counts.insert(songNumber(i * 13 % 100'000).path(), i % 17 + 1);
        defaults->set(QStringLiteral("playCounts"), counts);
        player = std::make_unique<Player>(*defaults, backend);
        if (player->log().listens().size() != 5000) qFatal("the listening log was not read");
        for (int i = 0; i < 1000; ++i)
            queue.append(songNumber(i * 97 % 100'000));
        player->play(queue, 0);
    }
};

void songChange(benchmark::State& state) {
    Rig rig;
    double cpu = 0;
    for (auto _ : state) {
        if (rig.player->index() + 1 >= rig.player->queue().size()) {
            state.PauseTiming();
            rig.player->play(rig.queue, 0);
            state.ResumeTiming();
        }
        const double before = threadSeconds();
        QElapsedTimer wall;
        wall.start();
        rig.player->next(false);
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
        cpu += threadSeconds() - before;
        // What the change queued for the event loop (the engine's start, writers' notes) is not the
        // change's own cost, but it must not pile up across iterations.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["gui_cpu_ms"] = benchmark::Counter(cpu * 1e3 / double(state.iterations()));
    state.counters["listens"] = double(rig.player->log().listens().size());
}
BENCHMARK(songChange)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2);

} // namespace
