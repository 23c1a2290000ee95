/*
 * Runs the whole program for benchmarks. Each BenchProgram points the XDG folders at its own
 * temporary home and writes the settings there. It then either writes a generated library cache
 * backed by real empty files, or points at a real music folder. It starts the program as its main
 * does and waits for the load and the start-up scan to finish before anything is measured. The
 * helpers switch pages, find items, time a change up to its first frame, and record frames and CPU
 * over a span as benchmark counters. runProgramBenchmarks does the process set-up, makes the
 * application and runs the benchmarks.
 */
#include "support/BenchProgram.h"

#include "core/Defaults.h"
#include "core/RenderLoop.h"
#include "library/LibraryCache.h"
#include "library/LibraryCacheFile.h"
#include "library/LibraryStore.h"
#include "platform/gl/GlRenderer.h"
#include "playback/Player.h"
#include "shell/ProcessMemory.h"
#include "shell/SoftwareDrawing.h"
#include "support/ThreadClock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Twenty songs share an artist and ten share an album: i = 145 gives Artist 7, Album 14, track 6,
// 205 s. With no file the path lies under generatedRoot, which placeInFolder rewrites into the
// music folder.
Song benchSong(int i, const QString& file) {
    Song s;
    const int artist = i / 20, album = i / 10;
    s.url = FileUrl::fromPath(
        file.isEmpty()
            ? QStringLiteral("/nonexistent/Music/Artist %1/Album %2/%3.flac").arg(artist).arg(album).arg(i)
            : file);
    s.title = QStringLiteral("Song %1").arg(i);
    s.artist = s.albumArtist = QStringLiteral("Artist %1").arg(artist);
    s.album = QStringLiteral("Album %1").arg(album);
    s.track = i % 10 + 1;
    s.duration = 180 + i % 120;
    s.added = Date{6e8 + i};
    s.modified = s.added;
    return s;
}

// CPU time of all the process's threads together; recordFrames divides it by wall time for a CPU
// percentage.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

namespace {
const QString generatedRoot = QStringLiteral("/nonexistent/Music/");

// The pictures named by VELTO_BENCH_COVERS, in name order; empty when it names none.
const QStringList& coverPool() {
    // Built on the first call and kept for the process; a named folder holding no .jpg stops the
    // program.
    static const QStringList pool = [] {
        QStringList files;
        const QString folder = qEnvironmentVariable("VELTO_BENCH_COVERS");
        if (folder.isEmpty()) return files;
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
            files.append(dir.filePath(name));
        if (files.isEmpty()) qFatal("no pictures in VELTO_BENCH_COVERS=%s", qPrintable(folder));
        return files;
    }();
    return pool;
}

// Gives an album's folder its cover picture, once: one of the pool's, chosen by the folder's name.
void placeCover(const QString& albumFolder) {
    const QStringList& pool = coverPool();
    if (pool.isEmpty()) return;
    const QByteArray target = QFile::encodeName(albumFolder + QStringLiteral("/folder.jpg"));
    // The folder name's hash picks the picture, so every song of one album asks for the same
    // cover, and the hard link shares the picture's data instead of copying it.
    const QByteArray source = QFile::encodeName(pool.at(int(qHash(albumFolder) % size_t(pool.size()))));
    // EEXIST means an earlier song of the same album already linked the cover.
    if (::link(source.constData(), target.constData()) != 0 && errno != EEXIST)
        qFatal("cannot link %s: %s", target.constData(), strerror(errno));
}

// Gives a generated song a real, empty file in the music folder, dated as the song says: the start-up scan
// then knows every file as unchanged and keeps the songs, as it keeps a user's library.
void placeInFolder(Song& song, const QString& folder) {
    // Songs outside the generated root, such as real fixture files, keep their path and get no
    // file.
    if (!song.url.path().startsWith(generatedRoot)) return;
    // "/nonexistent/Music/Artist 7/Album 14/145.flac" becomes folder + "/Artist 7/Album
    // 14/145.flac".
    const QString path = folder + u'/' + song.url.path().mid(generatedRoot.size());
    song.url = FileUrl::fromPath(path);
    QDir().mkpath(QFileInfo(path).path());
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) qFatal("cannot make %s", local.constData());
    const double seconds = song.modified.unixSeconds();
    // The access time gets whole seconds and the modification time also gets the fraction: 1.25 s
    // gives tv_sec 1, tv_nsec 250000000.
    const timespec times[2] = {{time_t(seconds), 0},
                               {time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)}};
    ::futimens(fd, times);
    ::close(fd);
    placeCover(QFileInfo(path).path());
}
} // namespace

// Data, config and cache all go under this object's temporary home, so the run reads and writes
// none of the user's. This must happen before Defaults or the program is made.
void BenchProgram::setHome(const QString& libraryFolder) {
    qputenv("XDG_DATA_HOME", (m_home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toUtf8());
    qputenv("XDG_CACHE_HOME", (m_home.path() + "/cache").toUtf8());
    QDir().mkpath(libraryFolder);
    Defaults defaults;
    defaults.set(QStringLiteral("libraryFolder"), libraryFolder);
    defaults.set(QStringLiteral("watchFolder"), false);
    defaults.set(QStringLiteral("movedFromTamsk"), true);
}

void BenchProgram::start() {
    m_app = std::make_unique<TamskApp>();
    ProcessMemory::holdFreedMemoryThroughTheStart(
        m_app->library(), [this] { return m_app->mainWindow(); }); // as the program's main does
    m_app->showMainWindow();
    m_window = m_app->mainWindow();
    // showMainWindow's result is not checked here; a missing or never-exposed window stops the run
    // instead. The resize comes after exposure.
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) qFatal("no main window");
    m_window->resize(1280, 800);
}

BenchProgram::BenchProgram(int count, const std::function<Song(int)>& make) {
    const QString music = m_home.path() + "/Music";
    setHome(music);
    {
        // Held in a block so the generated list is gone before the program starts.
        QList<Song> songs;
        songs.reserve(count);
        for (int i = 0; i < count; ++i) {
            songs.append(make(i));
            placeInFolder(songs.last(), music);
        }
        LibraryCacheFile::write(LibraryCache::encode(songs));
    }
    start();
    LibraryStore& library = m_app->library();
    // All count songs must arrive from the cache within 60 s.
    if (!QTest::qWaitFor([&] { return library.songs().size() == count; }, 60000))
        qFatal("the library did not load");
    // The start-up scan finds every file unchanged; the figures are taken once it is over.
    (void)QTest::qWaitFor([&] { return library.scanning(); }, 5000);
    // The first wait's result is ignored because a scan may start late or already be over; the
    // second then waits up to two minutes for it to end. A scan that added or dropped songs is
    // fatal, since the figures assume the cached library.
    if (!QTest::qWaitFor([&] { return !library.scanning(); }, 120000))
        qFatal("the start-up scan did not end");
    if (library.songs().size() != count) qFatal("the start-up scan changed the library");
}

// A real folder has no cache yet: the first scan reads every file, with up to ten minutes for it.
BenchProgram::BenchProgram(const QString& libraryFolder) {
    setHome(libraryFolder);
    start();
    LibraryStore& library = m_app->library();
    (void)QTest::qWaitFor([&] { return library.scanning(); }, 5000);
    if (!QTest::qWaitFor([&] { return !library.scanning(); }, 600000)) qFatal("the first scan did not end");
    if (library.songs().isEmpty()) qFatal("no songs in %s", qPrintable(libraryFolder));
}

BenchProgram::~BenchProgram() {
    end();
}

void BenchProgram::end() {
    // Cleared first so find returns null once the program is gone.
    m_window = nullptr;
    m_app.reset();
}

void BenchProgram::go(Nav::Page page, int settleMs) {
    m_app->app().go(page);
    // Waits qWaitFor's default timeout for the page, then settleMs more for it to settle.
    if (!QTest::qWaitFor([&] { return m_app->app().page() == page; })) qFatal("the page did not show");
    QTest::qWait(settleMs);
}

namespace {
// Depth-first over visual children; the first match in pre-order wins, and a null item gives null.
QQuickItem* findUnder(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findUnder(child, name)) return found;
    return nullptr;
}
} // namespace

QQuickItem* BenchProgram::find(const QString& objectName) const {
    return m_window ? findUnder(m_window->contentItem(), objectName) : nullptr;
}

double BenchProgram::firstFrame(const std::function<void()>& change, const std::function<bool()>& ready,
                                int timeoutMs) {
    // Returns GUI-thread CPU seconds from just before change through the page being ready and the
    // next swap. The swap wait's result is ignored, so a page that draws nothing costs up to 2 s
    // of waiting.
    const double cpu0 = threadSeconds();
    change();
    if (!QTest::qWaitFor(ready, timeoutMs)) qFatal("the page did not come");
    QSignalSpy swapped(m_window, &QQuickWindow::frameSwapped);
    swapped.wait(2000);
    return threadSeconds() - cpu0;
}

Frames recordFrames(QQuickWindow* window, double seconds, const std::function<void()>& step) {
    Frames f;
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = processSeconds();
    // Each entry of f.ms is GUI-thread CPU between two swaps, not wall time; the first counts from
    // this line.
    double last = threadSeconds();
    // The frames are told from the render thread through the event queue: a receiver of this call's own
    // drops any that arrive after it.
    auto receiver = std::make_unique<QObject>();
    // Set by the frame handler and cleared before each step, so the loop can tell whether that
    // step drew a frame.
    bool swapped = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, receiver.get(), [&] {
        const double now = threadSeconds();
        f.ms.push_back((now - last) * 1000);
        last = now;
        swapped = true;
    });
    if (!step) {
        // An event loop, as the program's own: QTest::qWait wakes every 10 ms to look for events, and that
        // polling, counted in the process's CPU, is no part of the program (a quarter of a percent of a core
        // on a page where nothing moves).
        QEventLoop loop;
        QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    } else {
        while (wall.elapsed() < seconds * 1000) {
            swapped = false;
            step();
            // Asks for a frame even if step changed nothing, then waits at most 200 ms for it.
            window->update();
            // A step that changes nothing on screen swaps no frame: go on after a while.
            (void)QTest::qWaitFor([&] { return swapped; }, 200);
        }
    }
    receiver.reset();
    // 0.3 s of CPU over 2 s of wall gives 15; several busy threads can take it past 100.
    f.cpuPercent = (processSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9) * 100;
    return f;
}

void reportSpread(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    // Nearest rank: with 10 values ceil(9.5) - 1 = 9, the largest; one value gives index 0.
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(std::ceil(0.95 * double(ms.size()))) - 1)];
    state.counters["max_ms"] = ms.back();
}

void reportFrames(benchmark::State& state, const Frames& f, double goalMs) {
    std::vector<double> sorted = f.ms;
    std::sort(sorted.begin(), sorted.end());
    const auto at = [&](double q) {
        // Index floor(q·n), clamped to the last: with 10 frames p50 is the sixth smallest and p95
        // the tenth; no frames give 0.
        return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(q * sorted.size()))];
    };
    state.counters["frames"] = double(sorted.size());
    state.counters["gui_ms_p50"] = at(0.5);
    state.counters["gui_ms_p95"] = at(0.95);
    state.counters["gui_ms_max"] = sorted.empty() ? 0 : sorted.back();
    state.counters["cpu_percent"] = f.cpuPercent;
    state.counters["goal_ms"] = goalMs;
}

int runProgramBenchmarks(int argc, char** argv, const std::function<void()>& end) {
    ProcessMemory::configure();
    RenderLoop::choose();
    SoftwareDrawing::prepareStart();
    // Only when the caller names no sink: a GStreamer fakesink that keeps real-time pace, so
    // playback advances as it would on a device.
    if (qEnvironmentVariableIsEmpty("VELTO_AUDIO_SINK")) qputenv("VELTO_AUDIO_SINK", "fakesink sync=true");
    QGuiApplication qt(argc, argv);
    RenderLoop::settle(GlRenderer::name);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after the benchmarks but while the application still exists, so programs kept in
    // statics can end before it goes.
    end();
    return 0;
}

NowPlayingProgram::NowPlayingProgram() : BenchProgram(2000) {
    const QString tone = QStringLiteral(VELTO_FIXTURES_DIR "/long.ogg");
    // Fading is turned off before playing.
    app().defaults().set("fadeOnPause", false);
    // Both songs play the fixture tone; the benchmark waits up to 5 s for playback to start.
    app().player().play({benchSong(140, tone), benchSong(141, tone)});
    if (!QTest::qWaitFor([&] { return app().player().isPlaying(); }, 5000)) qFatal("nothing plays");
    window()->resize(1920, 1200);
}

BenchProgram& playingProgram(const QString& tone) {
    // One program per process, made on the first call; playback starts once, so later calls with
    // another tone get the first one.
    static BenchProgram program;
    static const bool playing = [&] {
        program.app().player().play({benchSong(140, tone), benchSong(141, tone)});
        return QTest::qWaitFor([&] { return program.app().player().isPlaying(); }, 5000);
    }();
    if (!playing) qFatal("nothing plays");
    return program;
}
