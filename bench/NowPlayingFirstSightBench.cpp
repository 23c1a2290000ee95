// How long Now Playing stays without its content after the page change, in the whole program over a
// 2,000-song library at 1920 × 1200: the wall-clock time from the change to the first frame swapped in which
// the page alone fills the window and shows its song block (the cover card and the song's title all but fully
// in), for the first visit of the process and for later ones. Run it on an X display (xvfb-run) in the
// program's render loop: offscreen, the layer effects draw nothing.
#include "core/Defaults.h"
#include "playback/Player.h"
#include "support/BenchProgram.h"
#include "support/SceneItems.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

using SceneItems::drawnOpacity;
using SceneItems::under;

struct Program : NowPlayingProgram {
    // Milliseconds from the page change to the first frame that shows the page with its song block.
    double firstSight() {
        QElapsedTimer since;
        double shownMs = -1;
        QObject frames;
        QObject::connect(window(), &QQuickWindow::frameSwapped, &frames, [&] {
            if (shownMs >= 0) return;
            QQuickItem* page = under(window()->contentItem(), "nowPlayingView");
            QQuickItem* card = under(page, "coverCard");
            QQuickItem* title = under(page, "titleLine");
            if (drawnOpacity(page) >= 1 && drawnOpacity(card) > 0.9 && drawnOpacity(title) > 0.9)
                shownMs = since.nsecsElapsed() / 1e6;
        });
        since.start();
        app().app().go(Nav::Page::nowPlaying);
        if (!QTest::qWaitFor([&] { return shownMs >= 0; }, 20000)) return -1;
        return shownMs;
    }
};

Program& program() {
    static Program p;
    return p;
}

void BM_NowPlayingFirstSight(benchmark::State& state) {
    Program& p = program();
    double first = -1, later = 0;
    int laterVisits = 0;
    for (auto _ : state) {
        p.go(Nav::Page::quickplay, 1500);
        const double ms = p.firstSight();
        if (ms < 0) {
            state.SkipWithError("the page did not show its song block within 20 s");
            return;
        }
        state.SetIterationTime(ms / 1000);
        if (first < 0) {
            first = ms;
        } else {
            later += ms;
            ++laterVisits;
        }
    }
    state.counters["first_visit_ms"] = first;
    if (laterVisits > 0) state.counters["later_visit_ms"] = later / laterVisits;
}
BENCHMARK(BM_NowPlayingFirstSight)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return runProgramBenchmarks(argc, argv, [] { program().end(); });
}
