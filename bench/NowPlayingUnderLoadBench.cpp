// Now Playing's first visit on a busy machine: busy loops hold twice the cores while the program, over a
// 2,000-song library at 1920 × 1200, goes to Now Playing for the first time in its process (nothing of the
// page's covers decoded yet). Frame by frame it notes when the song block's card first shows its cover
// (and whether it was ever drawn showing the placeholder in its place), how many of the wall's tiles show
// their cover at 1, 2 and 4 s, when every tile the page shows has come in, and the most tiles ever drawn
// showing a placeholder (a wash with holes). Give the albums real covers with VELTO_BENCH_COVERS (a folder
// of JPEG pictures), or every tile is a placeholder. VELTO_LOAD_THREADS (default twice the cores) sets the
// busy loops. Run it on an X display (xvfb-run) in the program's render loop.
#include "core/Defaults.h"
#include "playback/Player.h"
#include "support/BenchProgram.h"
#include "support/BusyLoops.h"
#include "support/SceneItems.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <array>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>
#include <vector>

namespace {

using SceneItems::drawnOpacity;
using SceneItems::under;

// The Artwork an item holds (itself or a child): the item with a `showsPicture` property.
QQuickItem* artworkIn(QQuickItem* item) {
    if (!item) return nullptr;
    if (item->metaObject()->indexOfProperty("showsPicture") >= 0) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = artworkIn(child)) return found;
    return nullptr;
}

NowPlayingProgram& program() {
    static NowPlayingProgram p;
    return p;
}

void BM_NowPlayingFirstVisitUnderLoad(benchmark::State& state) {
    NowPlayingProgram& p = program();
    const int loops = qEnvironmentVariableIsSet("VELTO_LOAD_THREADS")
                          ? qEnvironmentVariableIntValue("VELTO_LOAD_THREADS")
                          : 2 * int(std::max(1u, std::thread::hardware_concurrency()));
    for (auto _ : state) {
        p.go(Nav::Page::quickplay, 1500);
        BusyLoops load(loops);
        QElapsedTimer since;
        double coverMs = -1, allMs = -1;
        bool placeholderCard = false;
        int maxHoles = 0, tilesSeen = 0;
        std::array<int, 3> at{-1, -1, -1}; // tiles showing their cover at 1, 2 and 4 s
        QObject frames;
        QObject::connect(p.window(), &QQuickWindow::frameSwapped, &frames, [&] {
            const double ms = since.nsecsElapsed() / 1e6;
            QQuickItem* page = under(p.window()->contentItem(), "nowPlayingView");
            if (!page) return;
            QQuickItem* card = under(page, "coverCard");
            QQuickItem* cardArt = artworkIn(card);
            if (card && cardArt && drawnOpacity(card) > 0.05) {
                if (cardArt->property("showsPicture").toBool()) {
                    if (coverMs < 0 && drawnOpacity(card) > 0.9) coverMs = ms;
                } else {
                    placeholderCard = true;
                }
            }
            QQuickItem* wall = under(page, "coverWall");
            if (!wall) return;
            int seen = 0, shown = 0, holes = 0;
            for (QQuickItem* tile : wall->childItems()) {
                if (tile->metaObject()->indexOfProperty("seen") < 0 || !tile->property("seen").toBool())
                    continue;
                ++seen;
                QQuickItem* art = artworkIn(tile);
                if (!art || art->opacity() <= 0.01) continue;
                if (art->property("showsPicture").toBool())
                    ++shown;
                else
                    ++holes;
            }
            tilesSeen = seen;
            maxHoles = std::max(maxHoles, holes);
            const double marks[] = {1000, 2000, 4000};
            for (size_t i = 0; i < at.size(); ++i)
                if (ms >= marks[i] && at[i] < 0) at[i] = shown;
            if (allMs < 0 && seen > 0 && shown == seen) allMs = ms;
        });
        since.start();
        p.app().app().go(Nav::Page::nowPlaying);
        if (!QTest::qWaitFor([&] { return coverMs >= 0 && allMs >= 0 && at[2] >= 0; }, 30000)) {
            state.SkipWithError("Now Playing's cover and wall were not all shown within 30 s");
            break;
        }
        state.SetIterationTime(std::max(coverMs, allMs) / 1000);
        state.counters["load_threads"] = loops;
        state.counters["cover_ms"] = coverMs;
        state.counters["card_placeholder"] = placeholderCard ? 1 : 0;
        state.counters["wall_all_ms"] = allMs;
        state.counters["tiles_seen"] = tilesSeen;
        state.counters["tiles_1s"] = at[0];
        state.counters["tiles_2s"] = at[1];
        state.counters["tiles_4s"] = at[2];
        state.counters["most_placeholder_tiles"] = maxHoles;
    }
}
// The first visit of the process only: later visits find the covers decoded.
BENCHMARK(BM_NowPlayingFirstVisitUnderLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runProgramBenchmarks(argc, argv, [] { program().end(); });
}
