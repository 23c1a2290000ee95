// The songs section at 100,000 songs: the GUI thread's time from making the song list to its first frame
// (goal: 100 ms; the rows' order is kept between visits, so nothing is sorted then), each frame while the
// list scrolls (goal: 16 ms), and, for the record, the full sort that runs on a worker when the order is
// first made or the sort changes, and what a rename costs the GUI thread.
#include "collection/AllSongsModel.h"
#include "core/Defaults.h"
#include "library/LibraryCache.h"
#include "library/LibraryCacheFile.h"
#include "library/LibraryStore.h"
#include "support/ThreadClock.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <random>

namespace {

const QStringList words = {"love", "night", "Blue",  "river", "(intro)", "Öland", "2 step", "échos",
                           "zero", "Track", "heart", "gold",  "Sun",     "fire",  "~tilde", "city"};

QList<Song> songs(int n) {
    std::mt19937 random(7);
    QList<Song> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        Song s;
        s.url = FileUrl::fromPath(QStringLiteral("/m/%1/%2/%3.flac").arg(i / 200).arg(i / 10).arg(i));
        s.title = words[random() % words.size()] + QLatin1Char(' ') + words[random() % words.size()] +
                  QLatin1Char(' ') + QString::number(random() % 40);
        s.albumArtist = s.artist = QStringLiteral("Artist %1").arg(i / 200);
        s.album = QStringLiteral("Album %1").arg(i / 10);
        s.track = i % 10 + 1;
        s.duration = 180 + random() % 120;
        s.added = Date{double(random() % 400'000'000)};
        out.append(s);
    }
    return out;
}

struct Scene {
    QTemporaryDir home;
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<LibraryStore> library;
    std::unique_ptr<AllSongsModel> model;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* view = nullptr;

    Scene() {
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
        defaults = std::make_unique<Defaults>();
        LibraryCacheFile::write(LibraryCache::encode(songs(100'000)));
        library = std::make_unique<LibraryStore>(
            *defaults, [](const FileUrl&, const QHash<QString, Song>&, const LibraryScanner::Progress&) {
                return QList<Song>{};
            });
        if (!QTest::qWaitFor([this] { return library->loaded(); }, 60000)) qFatal("library not loaded");
        model = std::make_unique<AllSongsModel>();
        model->setDefaults(defaults.get());
        model->setLibrary(library.get());
        if (!QTest::qWaitFor([this] { return model->ready() && model->rowCount() > 0; }, 60000))
            qFatal("not sorted");
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.rootContext()->setContextProperty(QStringLiteral("songs"), model.get());
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            Window { width: 1280; height: 800; visible: true; color: "white" })",
                          QUrl());
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!window) qFatal("%s", qPrintable(component.errorString()));
        QSignalSpy(window.get(), &QQuickWindow::frameSwapped).wait(2000);
    }

    // Makes the list as the section does, and waits for the frame that shows it.
    double open() {
        if (view) {
            delete view;
            view = nullptr;
            QSignalSpy(window.get(), &QQuickWindow::frameSwapped).wait(1000);
        }
        QSignalSpy shown(window.get(), &QQuickWindow::frameSwapped);
        const double cpu0 = threadSeconds();
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Velto.Collection
            SongList { width: 1200; height: 760; model: songs })",
                          QUrl());
        view = qobject_cast<QQuickItem*>(component.create());
        if (!view) qFatal("%s", qPrintable(component.errorString()));
        view->setParentItem(window->contentItem());
        shown.wait(2000);
        return threadSeconds() - cpu0;
    }
};

// Made on first use and ended before the application object, whose window system it uses.
std::unique_ptr<Scene> theScene;
Scene& scene() {
    if (!theScene) theScene = std::make_unique<Scene>();
    return *theScene;
}

void BM_SongsFirstFrame(benchmark::State& state) {
    Scene& s = scene();
    double worst = 0;
    for (auto _ : state) {
        const double cpu = s.open();
        state.SetIterationTime(cpu);
        worst = std::max(worst, cpu);
    }
    state.counters["gui_ms_max"] = worst * 1000;
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_SongsFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SongsScrollFrame(benchmark::State& state) {
    Scene& s = scene();
    if (!s.view) s.open();
    auto* list = s.view->findChild<QQuickItem*>(QStringLiteral("songListView"));
    if (!list) qFatal("no list view");
    double worst = 0, total = 0, y = 0;
    int frames = 0;
    for (auto _ : state) {
        // A brisk flick: 40 rows a frame, and now and then a jump far down the list.
        y = frames % 50 == 49 ? y + 32 * 20'000 : y + 32 * 40;
        if (y > 32 * 99'000) y = 0;
        QSignalSpy next(s.window.get(), &QQuickWindow::frameSwapped);
        const double cpu0 = threadSeconds();
        list->setProperty("contentY", y);
        next.wait(1000);
        const double cpu = threadSeconds() - cpu0;
        state.SetIterationTime(cpu);
        worst = std::max(worst, cpu);
        total += cpu;
        ++frames;
    }
    state.counters["gui_ms_mean"] = frames ? total / frames * 1000 : 0;
    state.counters["gui_ms_max"] = worst * 1000;
    state.counters["goal_ms"] = 16;
}
BENCHMARK(BM_SongsScrollFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

// The full sort of 100,000 songs by title, as the worker runs it (off the GUI thread).
void BM_SongsFullSortOnWorker(benchmark::State& state) {
    const QList<Song> list = songs(100'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(AllSongsModel::sorted(SongSort::title, list));
}
BENCHMARK(BM_SongsFullSortOnWorker)->Unit(benchmark::kMillisecond)->Iterations(3);

// A rename with the songs section open: the store publishes the collection again, the rows follow by a move
// and a change. GUI-thread time of the whole step, the store's own work included.
void BM_SongsRename(benchmark::State& state) {
    Scene& s = scene();
    if (!s.view) s.open();
    int i = 0;
    for (auto _ : state) {
        const double cpu0 = threadSeconds();
        s.model->rename(1000 + i, QStringLiteral("renamed %1").arg(i));
        state.SetIterationTime(threadSeconds() - cpu0);
        ++i;
    }
}
BENCHMARK(BM_SongsRename)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    theScene.reset();
    benchmark::Shutdown();
    return 0;
}
