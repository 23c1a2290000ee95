// What playing costs: the whole program over a 100,000-song library, 1280 × 800, a long song playing (then
// paused) on each page, and the process's CPU (every thread, user and system) over each stretch, beside the
// frames the window swapped meanwhile. Goals: playing <= 30 % of one core on the collection, Quickplay and
// settings pages and <= 60 % on Now Playing; paused <= 5 % everywhere. The pointer rests over the page, as a
// user leaves it. Besides the song the player is given, one case plays a song started from the songs list by
// the keyboard, as a user starts one: the list then shows the playing row and the cursor, with the pointer
// over its rows.
//
// The program runs on the allocator and the settings velto ships with (velto_add_bench), so the figures are
// those of the program a user runs.
//
// Run it the way a machine without a GPU draws: on an X display with Mesa's software GL (scripts/bench
// under xvfb-run, or bench/playing-cost, which also gives it a private session bus). CPU time counts only
// this process, so other load on the machine changes the figures little; still, say what ran beside it.
#include "collection/SongListModel.h"
#include "playback/Player.h"
#include "support/BenchProgram.h"

#include <QFile>

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <benchmark/benchmark.h>

namespace {

BenchProgram& program() {
    return playingProgram(QStringLiteral(VELTO_FIXTURES_DIR "/long.ogg"));
}

constexpr double stretchSeconds = 10;

// Where the pointer rests: over the middle of the page (the album grid's tiles, the songs list's rows).
void restPointer(QQuickWindow* window) {
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 2));
}

// One page, one state: the page is shown and left to settle (entrances, the band falling to rest after a
// pause, the wall's first ripple), then the process's CPU is taken over a stretch.
void measure(benchmark::State& state, Nav::Page page, std::optional<CollectionTamsk> section, bool playing,
             double seconds = stretchSeconds, bool everyFrame = false) {
    BenchProgram& p = program();
    Player& player = p.app().player();
    if (section) p.app().app().setCollectionTamsk(*section, false);
    p.go(page, 500);
    restPointer(p.window());
    // Each stretch starts near the song's start, so no song change falls inside it.
    player.seek(0);
    if (player.isPlaying() != playing) player.toggle();
    if (!QTest::qWaitFor([&] { return player.isPlaying() == playing; }, 5000))
        qFatal("the player did not turn");
    QTest::qWait(page == Page::nowPlaying ? 5000 : 3000);
    // Drawn in software, how often the wall's picture is read back and baked (see SoftwareWall).
    QQuickItem* wall = page == Page::nowPlaying ? p.find(QStringLiteral("softwareWall")) : nullptr;
    const int bakesBefore = wall ? wall->property("bakes").toInt() : 0;
    // Drawn in software while nothing over the wall moves, how often what lies over it is read back (see
    // FlatOverlay).
    QQuickItem* flat = page == Page::nowPlaying ? p.find(QStringLiteral("flatOverlay")) : nullptr;
    const int readsBefore = flat ? flat->property("reads").toInt() : 0;
    Frames f;
    for (auto _ : state) {
        // With a step, however empty, the window is asked for a frame as soon as the last one is drawn.
        f = everyFrame ? recordFrames(p.window(), seconds, [] {}) : recordFrames(p.window(), seconds);
        state.SetIterationTime(seconds);
    }
    if (wall && wall->isVisible())
        state.counters["wall_bakes_per_s"] = (wall->property("bakes").toInt() - bakesBefore) / seconds;
    if (flat && flat->isVisible())
        state.counters["overlay_reads_per_s"] = (flat->property("reads").toInt() - readsBefore) / seconds;
    state.counters["cpu_percent"] = f.cpuPercent;
    // What one frame of the window costs the process, the drawing on the CPU included: on a busy machine
    // frames are dropped, so the percentage alone says less than this beside the frame rate.
    state.counters["cpu_ms_per_frame"] =
        f.ms.empty() ? 0 : f.cpuPercent / 100 * seconds * 1000 / double(f.ms.size());
    state.counters["frames_per_s"] = double(f.ms.size()) / seconds;
    // Drawn at every frame, the page draws far more often than it asks to: no goal stands beside that.
    if (!everyFrame) state.counters["goal_percent"] = playing ? (page == Page::nowPlaying ? 60 : 30) : 5;
}

void BM_Playing(benchmark::State& state, Nav::Page page, std::optional<CollectionTamsk> section) {
    measure(state, page, section, true);
}

// A song started from the songs list by the keyboard: the list takes the focus as the section opens, Down
// puts the cursor on the first row and Return plays it, the rest of the list after it. The generated
// library's files are empty: the song under the cursor is given the fixture's sound first.
void BM_PlayingFromList(benchmark::State& state) {
    BenchProgram& p = program();
    p.app().app().setCollectionTamsk(CollectionTamsk::songs, false);
    p.go(Page::collection, 500);
    QQuickItem* list = p.find(QStringLiteral("songListView"));
    if (!list || !QTest::qWaitFor([&] { return list->hasActiveFocus(); }, 5000))
        qFatal("the list has no focus");
    auto* model = qobject_cast<SongListModel*>(list->property("model").value<QObject*>());
    if (!model || model->rowCount() == 0) qFatal("the list has no rows");
    QTest::keyClick(p.window(), Qt::Key_Home);
    if (list->property("currentIndex").toInt() != 0) QTest::keyClick(p.window(), Qt::Key_Down);
    const int row = list->property("currentIndex").toInt();
    if (row < 0) qFatal("no cursor");
    const QString file = model->songAt(row).url.path();
    if (!QFile::remove(file) || !QFile::link(QStringLiteral(VELTO_FIXTURES_DIR "/long.ogg"), file))
        qFatal("cannot give %s a sound", qPrintable(file));
    Player& player = p.app().player();
    QTest::keyClick(p.window(), Qt::Key_Return);
    if (!QTest::qWaitFor(
            [&] { return player.isPlaying() && player.current() && player.current()->url.path() == file; },
            5000))
        qFatal("the song did not play");
    restPointer(p.window());
    QTest::qWait(3000);
    Frames f;
    for (auto _ : state) {
        f = recordFrames(p.window(), stretchSeconds);
        state.SetIterationTime(stretchSeconds);
    }
    state.counters["cpu_percent"] = f.cpuPercent;
    state.counters["cpu_ms_per_frame"] =
        f.ms.empty() ? 0 : f.cpuPercent / 100 * stretchSeconds * 1000 / double(f.ms.size());
    state.counters["frames_per_s"] = double(f.ms.size()) / stretchSeconds;
    state.counters["goal_percent"] = 30;
}
void BM_Paused(benchmark::State& state, Nav::Page page, std::optional<CollectionTamsk> section) {
    measure(state, page, section, false);
}

// Paused on Now Playing for as long as a leg of the wall's drift (40 s): the drift steps as often as its far
// corner moves half a point, fast in the middle of a leg and slowly at its ends, so ten seconds tell less
// than the whole. Any 40 s of the drift's cycle move the wall as far as one leg.
void BM_PausedWholeDriftLeg(benchmark::State& state, Nav::Page page, std::optional<CollectionTamsk> section) {
    measure(state, page, section, false, 40);
}

// Paused on Now Playing, the window drawn at every frame the display takes rather than as the page asks:
// what one frame of the page costs, steady from run to run, where the stretches above depend on how many
// tiles happen to turn in them.
void BM_PausedEveryFrame(benchmark::State& state, Nav::Page page, std::optional<CollectionTamsk> section) {
    measure(state, page, section, false, 5, true);
}

#define PAGE_BENCH(kind, name, page, section)                                                                \
    BENCHMARK_CAPTURE(kind, name, page, section)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1)

PAGE_BENCH(BM_Playing, albums, Page::collection, CollectionTamsk::albums);
PAGE_BENCH(BM_Playing, songs, Page::collection, CollectionTamsk::songs);
PAGE_BENCH(BM_Playing, quickplay, Page::quickplay, std::nullopt);
PAGE_BENCH(BM_Playing, settings, Page::settings, std::nullopt);
PAGE_BENCH(BM_Playing, now_playing, Page::nowPlaying, std::nullopt);
PAGE_BENCH(BM_Paused, now_playing, Page::nowPlaying, std::nullopt);
PAGE_BENCH(BM_PausedWholeDriftLeg, now_playing, Page::nowPlaying, std::nullopt);
PAGE_BENCH(BM_PausedEveryFrame, now_playing, Page::nowPlaying, std::nullopt);
PAGE_BENCH(BM_Paused, albums, Page::collection, CollectionTamsk::albums);
PAGE_BENCH(BM_Paused, songs, Page::collection, CollectionTamsk::songs);
PAGE_BENCH(BM_Paused, quickplay, Page::quickplay, std::nullopt);
PAGE_BENCH(BM_Paused, settings, Page::settings, std::nullopt);
// Last: it leaves the list's songs in the queue.
BENCHMARK(BM_PlayingFromList)
    ->Name("BM_Playing/songs_started_from_the_list")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runProgramBenchmarks(argc, argv, [] { program().end(); });
}
