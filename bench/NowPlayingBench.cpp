// Now Playing in the whole program over a 100,000-song library, 1280 × 800, while music plays: the GUI
// thread's time for the page's first frame (the wall's first deal included; goal 100 ms), and per frame
// (goal 2 ms: animation, polish and scene-graph sync) at rest, during the ripple of a new album artist and
// with Up Next open, with the process's CPU over each. Run it on an X display (xvfb-run) in the program's
// render loop: offscreen, the layer effects draw nothing.
#include "core/Defaults.h"
#include "playback/Player.h"
#include "support/BenchProgram.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

struct Program : BenchProgram {
    Program() {
        // Songs of two album artists that really play.
        const QString tone = QStringLiteral(VELTO_FIXTURES_DIR "/long.ogg");
        app().player().play({benchSong(140, tone), benchSong(141, tone), benchSong(4000, tone)});
        if (!QTest::qWaitFor([&] { return app().player().isPlaying(); }, 5000)) qFatal("nothing plays");
    }
    // Shows the page, with its entrances over and the wall at its slow pace.
    void openPage() {
        if (app().app().page() == Nav::Page::nowPlaying) return;
        app().app().go(Nav::Page::nowPlaying);
        if (!QTest::qWaitFor([&] { return controller() != nullptr; }, 5000)) qFatal("no page");
        QTest::qWait(4000);
    }
    QObject* controller() const {
        auto* view = find(QStringLiteral("nowPlayingView"));
        return view ? view->property("controller").value<QObject*>() : nullptr;
    }
};

Program& program() {
    static Program p;
    return p;
}

void BM_NowPlayingFirstFrame(benchmark::State& state) {
    Program& p = program();
    // The first visit of the process makes what later visits find made: it is told apart.
    static bool visited = false;
    double first = 0, later = 0;
    int laterVisits = 0;
    for (auto _ : state) {
        p.go(Nav::Page::quickplay);
        // From the page change to the first frame that shows it, the GUI thread's time.
        const double seconds = p.firstFrame([&] { p.app().app().go(Nav::Page::nowPlaying); },
                                            [&] { return p.controller() != nullptr; });
        state.SetIterationTime(seconds);
        if (!visited) {
            visited = true;
            first = seconds * 1000;
        } else {
            later += seconds * 1000;
            ++laterVisits;
        }
    }
    if (first > 0) state.counters["first_visit_ms"] = first;
    if (laterVisits > 0) state.counters["later_visit_ms"] = later / laterVisits;
    state.counters["goal_ms"] = 100;
}
BENCHMARK(BM_NowPlayingFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NowPlayingAtRest(benchmark::State& state) {
    Program& p = program();
    p.openPage();
    Frames f;
    for (auto _ : state) {
        f = recordFrames(p.window(), 3);
        state.SetIterationTime(3);
    }
    reportFrames(state, f, 2);
}
BENCHMARK(BM_NowPlayingAtRest)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// Another album artist: the wall turns 36 tiles within two seconds.
void BM_NowPlayingRipple(benchmark::State& state) {
    Program& p = program();
    p.openPage();
    Frames f;
    for (auto _ : state) {
        p.app().player().jump(p.app().player().index() == 2 ? 0 : 2);
        QTest::qWait(1500); // the opening pause
        f = recordFrames(p.window(), 2);
        state.SetIterationTime(2);
    }
    reportFrames(state, f, 2);
}
BENCHMARK(BM_NowPlayingRipple)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_NowPlayingQueueOpen(benchmark::State& state) {
    Program& p = program();
    p.openPage();
    QObject* controller = p.controller();
    if (!controller) qFatal("no page");
    QMetaObject::invokeMethod(controller, "toggleQueue");
    QTest::qWait(1000);
    Frames f;
    for (auto _ : state) {
        f = recordFrames(p.window(), 3);
        state.SetIterationTime(3);
    }
    QMetaObject::invokeMethod(controller, "toggleQueue");
    reportFrames(state, f, 2);
}
BENCHMARK(BM_NowPlayingQueueOpen)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The page left on screen: frames a second and the process's CPU, playing and paused, with the light band
// on and off. Playing, the band draws 60 frames a second; paused (1.6 s after the music stops) it draws 10,
// and nothing else on the page asks for a frame but the wall's slow drift.
void BM_NowPlayingIdle(benchmark::State& state) {
    Program& p = program();
    const bool playing = state.range(0) != 0, band = state.range(1) != 0;
    p.app().defaults().set(QStringLiteral("showEqualizer"), band);
    Player& player = p.app().player();
    if (player.isPlaying() != playing) player.toggle();
    if (!QTest::qWaitFor([&] { return player.isPlaying() == playing; }, 5000))
        qFatal("the player did not turn");
    p.openPage();
    QTest::qWait(2500); // past the band's settling and the controls' fade
    Frames f;
    for (auto _ : state) {
        f = recordFrames(p.window(), 5);
        state.SetIterationTime(5);
    }
    state.counters["fps"] = double(f.ms.size()) / 5;
    state.counters["cpu_percent"] = f.cpuPercent;
    p.app().defaults().set(QStringLiteral("showEqualizer"), true);
}
BENCHMARK(BM_NowPlayingIdle)
    ->ArgNames({"playing", "band"})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runProgramBenchmarks(argc, argv, [] { program().end(); });
}
