// Broken songs that never get going: how long after its start the player tells of each, and how many cores
// the process spends meanwhile. The songs are the corpus's files broken in ten ways each (cut short, bytes
// zeroed, bytes scrambled, the middle taken out), made afresh with a fixed seed on every run, so that runs
// compare. VELTO_STALL_FILES, a folder, plays its files instead.
#include "core/Defaults.h"
#include "platform/gst/GstMediaBackend.h"
#include "playback/Player.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <sys/resource.h>

namespace {

// Sums user and system CPU time of the whole process, all its threads included, so that CPU time
// over wall time gives cores; 1.2 s user plus 0.3 s system gives 1.5.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Ten broken copies of each file of `from` in `into`.
QStringList mutate(const QString& from, const QString& into) {
    // One generator serves all files in name order, so a file's breakage also depends on the files
    // sorted before it.
    std::mt19937 random(71);
    QStringList out;
    const QFileInfoList files = QDir(from).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        if (info.fileName() == QLatin1String("README.md")) continue;
        QFile source(info.absoluteFilePath());
        if (!source.open(QIODevice::ReadOnly)) continue;
        const QByteArray whole = source.readAll();
        // Files under 64 bytes are skipped, which also keeps the modulo in any() from dividing by
        // zero.
        if (whole.size() < 64) continue;
        // Truncates toward zero: at(0.1) on a 10,000-byte file gives 1,000.
        const auto at = [&](double fraction) { return qsizetype(double(whole.size()) * fraction); };
        const auto any = [&] { return qsizetype(random() % quint32(whole.size())); };
        QList<QByteArray> broken;
        broken << whole.left(at(0.02)) << whole.left(at(0.1)) << whole.left(at(0.5));
        // One and two runs of up to 512 zero bytes each; the min clips a run that starts near the
        // end.
        for (int zeroed : {1, 2}) {
            QByteArray b = whole;
            for (int i = 0; i < zeroed; ++i) {
                const qsizetype start = any();
                for (qsizetype j = start; j < std::min(b.size(), start + 512); ++j)
                    b[j] = 0;
            }
            broken << b;
        }
        // Single bytes set to random values, 8 and then 64 of them; a new value may equal the old
        // one.
        for (int flips : {8, 64}) {
            QByteArray b = whole;
            for (int i = 0; i < flips; ++i)
                b[any()] = char(random());
            broken << b;
        }
        // Drops the middle half: on 10,000 bytes, the first 2,500 are joined to the last 2,500.
        broken << whole.left(at(0.25)) + whole.mid(at(0.75));
        {
            // Keeps the first 1,024 bytes and scrambles the rest.
            QByteArray b = whole;
            for (qsizetype j = std::min<qsizetype>(b.size(), 1024); j < b.size(); ++j)
                b[j] = char(random());
            broken << b;
        }
        {
            // Scrambles the first 4,096 bytes and keeps the rest; with 3 cuts, 2 zeroings, 2 flip
            // sets and the three above, each file yields ten copies.
            QByteArray b = whole;
            for (qsizetype j = 0; j < std::min<qsizetype>(b.size(), 4096); ++j)
                b[j] = char(random());
            broken << b;
        }
        // Names run from -0 to -9; a copy that cannot be fully written is left out of the list.
        for (qsizetype i = 0; i < broken.size(); ++i) {
            const QString name =
                QStringLiteral("%1/%2-%3.%4").arg(into, info.completeBaseName()).arg(i).arg(info.suffix());
            QFile target(name);
            if (target.open(QIODevice::WriteOnly) && target.write(broken[i]) == broken[i].size()) out << name;
        }
    }
    return out;
}

// Takes the list by value so the sort leaves the caller's list alone; the index floor(p·n) is
// clamped, so p = 1 gives the largest value and, with 20 values, p = 0.95 gives index 19.
double percentile(QList<double> values, double p) {
    if (values.isEmpty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size())))];
}

} // namespace

static void BM_NeverMovingSongsAreTold(benchmark::State& state) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QStringList files;
    const QString given = qEnvironmentVariable("VELTO_STALL_FILES");
    // A given folder is played as is, without breaking; subfolders are skipped.
    if (!given.isEmpty()) {
        for (const QFileInfo& info : QDir(given).entryInfoList(QDir::Files, QDir::Name))
            files << info.absoluteFilePath();
    } else {
        QDir().mkpath(home.path() + "/broken");
        files = mutate(QStringLiteral(VELTO_CORPUS_DIR), home.path() + "/broken");
    }
    QList<double> toldAfter, cores;
    int ended = 0, failed = 0, played = 0;
    for (auto _ : state) {
        // A fresh settings object, engine and player for each run of the loop.
        Defaults defaults;
        // The sink the tests use unless VELTO_AUDIO_SINK names another ("" for the system's own output).
        GstMediaBackend engine(qEnvironmentVariableIsSet("VELTO_AUDIO_SINK")
                                   ? std::nullopt
                                   : std::optional<QString>(QStringLiteral("fakesink sync=true")));
        Player player(defaults, engine);
        for (const QString& path : std::as_const(files)) {
            Song song;
            song.url = FileUrl::fromPath(path);
            song.title = QFileInfo(path).fileName();
            bool told = false, done = false, moved = false;
            // Waited for in the event loop's own sleep, so that the process's CPU time is the player's.
            QEventLoop wait;
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &wait, &QEventLoop::quit);
            // Any notice from the player counts as telling of the song.
            const auto toldConnection = QObject::connect(&player, &Player::noticeChanged, [&] {
                told = true;
                wait.quit();
            });
            const auto endConnection = QObject::connect(&engine, &MediaBackend::ended, [&] {
                done = true;
                wait.quit();
            });
            const auto failConnection = QObject::connect(&engine, &MediaBackend::failed, [&] {
                done = true;
                wait.quit();
            });
            const auto moveConnection = QObject::connect(&player, &Player::positionChanged, [&] {
                // Small position reports do not count as playing; only past 0.05 does the song
                // count as moving.
                if (player.position() > 0.05) {
                    moved = true;
                    wait.quit();
                }
            });
            QElapsedTimer clock;
            clock.start();
            const double cpuBefore = cpuSeconds();
            player.play({song}, 0);
            // Waits 3,000 ms past the player's own stall limit, so the player's notice can arrive
            // before the wait gives up.
            limit.start(Player::defaultStallLimitMs + 3000);
            // The flags are checked first because play may signal before the loop runs, and a quit
            // before exec would be lost, leaving the wait to run until the limit.
            if (!told && !done && !moved) wait.exec();
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            const double cpu = cpuSeconds() - cpuBefore;
            // Moving wins; otherwise an end or failure counts as failed if a notice also came,
            // else ended; only a notice alone is timed; a file with none is counted nowhere.
            if (moved) {
                ++played;
            } else if (done) {
                ++(told ? failed : ended);
            } else if (told) {
                toldAfter << seconds;
                // 1.5 s of CPU over 3 s of waiting gives 0.5 cores.
                cores << cpu / seconds;
                if (qEnvironmentVariableIsSet("VELTO_STALL_LIST"))
                    std::fprintf(stderr, "%.2f s %.2f cores %s\n", seconds, cpu / seconds, qPrintable(path));
            }
            // The handlers capture this turn's locals, so they must go before those locals end.
            QObject::disconnect(toldConnection);
            QObject::disconnect(endConnection);
            QObject::disconnect(failConnection);
            QObject::disconnect(moveConnection);
            if (player.isPlaying()) player.toggle();
        }
    }
    state.counters["files"] = double(files.size());
    state.counters["played"] = played;
    state.counters["ended"] = ended;
    state.counters["failed"] = failed;
    // Counts only the files told of without an end, failure or movement.
    state.counters["neverMoved"] = double(toldAfter.size());
    state.counters["toldMinS"] = percentile(toldAfter, 0);
    state.counters["toldMedianS"] = percentile(toldAfter, 0.5);
    state.counters["toldP95S"] = percentile(toldAfter, 0.95);
    state.counters["toldMaxS"] = percentile(toldAfter, 1);
    state.counters["coresMedian"] = percentile(cores, 0.5);
    state.counters["coresMax"] = percentile(cores, 1);
}
BENCHMARK(BM_NeverMovingSongsAreTold)->Iterations(1)->Unit(benchmark::kSecond);
