// Mixview in the whole program over a 100,000-song library (5,000 album artists, each with a genre, so that
// every map has a full ring), 1280 × 800: the GUI thread's time for the view's first frame (goal 100 ms),
// and per frame (goal 2 ms: animation, polish and scene-graph sync) while the tiles bloom out of the centre
// and while the map re-centres on a ring album, with the process's CPU over each. The first opening of the
// process finds no relations yet: its view comes empty and the tiles arrive once the worker has built them,
// so it is measured on its own; every later opening has its map in its first frame.
// Run it on an X display (xvfb-run) in the program's render loop: offscreen, the tiles' shadows draw
// nothing.
#include "support/BenchProgram.h"

#include "library/LibraryStore.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <execinfo.h>

namespace {

const QStringList genres = {"Rock", "Indie Rock", "Hip-Hop", "Jazz",    "Soul",   "Electronic", "Folk",
                            "Pop",  "Shoegaze",   "Metal",   "Ambient", "Techno", "Classical"};

Song genreSong(int i) {
    Song s = benchSong(i);
    s.genre = genres[(i / 20) % genres.size()];
    return s;
}

const QString seedArtist = QStringLiteral("Artist 140");

struct Program : BenchProgram {
    Program() : BenchProgram(100000, genreSong) {
        // The window's first scan of the (empty) music folder ends before anything is measured.
        QTest::qWait(500);
        (void)QTest::qWaitFor([&] { return !app().library().scanning(); }, 60000);
    }
    // The generated songs are still all there: the first scan of an empty music folder takes them away
    // (the collection follows the folder), and a map of a library without its seed closes at once.
    bool full() { return app().library().songs().size() == 100000; }

    QObject* controller() const {
        auto* view = find(QStringLiteral("mixviewView"));
        return view ? view->property("controller").value<QObject*>() : nullptr;
    }
    bool relationsReady() const {
        QObject* c = controller();
        QObject* relations = c ? c->property("relations").value<QObject*>() : nullptr;
        return relations && relations->property("ready").toBool();
    }
    // The tiles on the map (those dropping off not counted).
    QList<QQuickItem*> tiles() const {
        QList<QQuickItem*> out;
        if (QQuickItem* map = find(QStringLiteral("mixMap")))
            for (QQuickItem* child : map->childItems())
                if (child->objectName().startsWith(QLatin1String("mixTile:")) &&
                    !child->property("dropping").toBool())
                    out.append(child);
        return out;
    }
    // Closes Mixview at once and waits for the view to go.
    void close() {
        if (!app().app().mixview()) return;
        app().app().closeMixview();
        if (!QTest::qWaitFor([&] { return controller() == nullptr; }, 5000)) qFatal("Mixview stayed");
        QTest::qWait(200);
    }
    void open() { app().app().openMixview(MixSeed::artist(seedArtist)); }
    // Mixview open with its bloom over.
    void openSettled() {
        close();
        open();
        if (!QTest::qWaitFor([&] { return tiles().size() > 3; }, 10000)) qFatal("no map");
        QTest::qWait(1500);
    }
    // A ring album (not the centre's own artist's), to re-centre on.
    QString ringAlbum() const {
        for (QQuickItem* tile : tiles())
            if (tile->objectName().startsWith(QLatin1String("mixTile:album:")) &&
                !tile->property("centre").toBool() && tile->property("firstName").toString() != seedArtist)
                return tile->property("tileId").toString();
        return {};
    }
    // Waits for the next frame swapped.
    void nextFrame() {
        QSignalSpy swapped(window(), &QQuickWindow::frameSwapped);
        window()->update();
        swapped.wait(2000);
    }
};

Program& program() {
    static Program p;
    return p;
}

// The process's first opening: the view, its map still empty, in its first frame; then the frames while the
// relations arrive from the worker and the tiles bloom out.
void BM_MixviewFirstOpen(benchmark::State& state) {
    Program& p = program();
    if (!p.full()) {
        state.SkipWithError("the library was emptied by the first scan");
        return;
    }
    p.go(Nav::Page::collection);
    double first = 0;
    bool cold = false;
    Frames f;
    for (auto _ : state) {
        p.close();
        first = p.firstFrame([&] { p.open(); }, [&] { return p.controller() != nullptr; });
        cold = !p.relationsReady();
        f = recordFrames(p.window(), 2.5);
        state.SetIterationTime(2.5);
    }
    state.counters["first_frame_ms"] = first * 1000;
    // 1 when the relations were still being built at the first frame.
    state.counters["cold"] = cold;
    state.counters["tiles"] = double(p.tiles().size());
    reportFrames(state, f, 2);
}
BENCHMARK(BM_MixviewFirstOpen)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The view's first frame with the relations at hand: the map, all its tiles made, in that frame.
void BM_MixviewFirstFrame(benchmark::State& state) {
    Program& p = program();
    if (!p.full()) {
        state.SkipWithError("the library was emptied by the first scan");
        return;
    }
    int tiles = 0;
    for (auto _ : state) {
        p.close();
        state.SetIterationTime(p.firstFrame([&] { p.open(); }, [&] { return p.tiles().size() > 3; }));
        tiles = int(p.tiles().size());
    }
    state.counters["tiles"] = tiles;
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_MixviewFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The bloom: from the frame after the first until every tile is in place (the last starts 0.08 + 0.035 × 10
// s in and moves for 0.6 s).
void BM_MixviewBloom(benchmark::State& state) {
    Program& p = program();
    if (!p.full()) {
        state.SkipWithError("the library was emptied by the first scan");
        return;
    }
    Frames all;
    for (auto _ : state) {
        p.close();
        p.open();
        if (!QTest::qWaitFor([&] { return p.tiles().size() > 3; }, 5000)) qFatal("no map");
        p.nextFrame();
        Frames f = recordFrames(p.window(), 1.2);
        all.ms.insert(all.ms.end(), f.ms.begin(), f.ms.end());
        all.cpuPercent += f.cpuPercent / double(state.max_iterations);
        state.SetIterationTime(1.2);
    }
    reportFrames(state, all, 2);
}
BENCHMARK(BM_MixviewBloom)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(5);

// A click on a ring album, then Back: each re-centre moves the kept tiles, makes the new ones and drops the
// others. The change runs inside the recording, so its own GUI time counts in the first frame.
void BM_MixviewRecentre(benchmark::State& state) {
    Program& p = program();
    if (!p.full()) {
        state.SkipWithError("the library was emptied by the first scan");
        return;
    }
    p.openSettled();
    const QString ring = p.ringAlbum();
    if (ring.isEmpty()) qFatal("no ring album");
    Frames all;
    bool forth = true;
    for (auto _ : state) {
        QObject* controller = p.controller();
        QTimer::singleShot(0, controller, [&, controller] {
            if (forth)
                QMetaObject::invokeMethod(controller, "open", Q_ARG(QString, ring));
            else
                QMetaObject::invokeMethod(controller, "back");
        });
        Frames f = recordFrames(p.window(), 1.0);
        forth = !forth;
        all.ms.insert(all.ms.end(), f.ms.begin(), f.ms.end());
        all.cpuPercent += f.cpuPercent / double(state.max_iterations);
        state.SetIterationTime(1.0);
    }
    state.counters["tiles"] = double(p.tiles().size());
    reportFrames(state, all, 2);
}
BENCHMARK(BM_MixviewRecentre)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(6);

} // namespace

int main(int argc, char** argv) {
    return runProgramBenchmarks(argc, argv, [] { program().end(); });
}
