// Browsing a library whose every album has a large cover of its own, in the whole program at 1280 × 800:
// make the library with `scripts/make-library --covers 1200-3000 20000 DIR` (2,000 albums, each song
// embedding its album's JPEG, a folder.jpg beside a third) and name DIR in VELTO_COVER_LIBRARY. Run on an X
// display (xvfb-run) in the program's render loop. Figures in MiB (1,048,576 bytes) of resident memory:
//   - the album grid at rest, and after scrolling it end to end (goal: at most 1.25 times at rest);
//   - the peak during a 3-second drag of the scroll bar's handle from the top nearly to the bottom (goal: at
//     most 100 MiB above rest), and the time from the release until every cover where the drag stopped is
//     drawn (goal 200 ms);
//   - the cover wall once the tiles the window shows have their covers;
//   - 2,000 song changes on Now Playing (goal: flat within 20 MiB after the first 100).
#include "library/LibraryStore.h"
#include "playback/Player.h"
#include "shell/artwork/ArtworkCache.h"
#include "shell/artwork/CoverPicture.h"
#include "support/BenchProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

constexpr double mib = 1024.0 * 1024.0;

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM").
double statusBytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() * 1024;
    return 0;
}
double residentMiB() {
    return statusBytes("VmRSS") / mib;
}
// Starts the kernel's peak count (VmHWM) again from what is resident now.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

QString libraryFolder() {
    const QString folder = qEnvironmentVariable("VELTO_COVER_LIBRARY");
    if (folder.isEmpty())
        qFatal("name a library made by scripts/make-library --covers 1200-3000 20000 DIR in "
               "VELTO_COVER_LIBRARY");
    return folder;
}

struct Program : BenchProgram {
    Program() : BenchProgram(libraryFolder()) {}

    QQuickItem* gridView() const {
        QQuickItem* wall = find(QStringLiteral("albumWall"));
        auto* grid = wall ? wall->property("grid").value<QQuickItem*>() : nullptr;
        return grid ? grid->property("view").value<QQuickItem*>() : nullptr;
    }
    void showAlbums() {
        if (app().app().page() != Nav::Page::collection) go(Nav::Page::collection);
        app().app().setCollectionTamsk(Nav::CollectionTamsk::albums, false);
        if (!QTest::qWaitFor([&] { return gridView() && gridView()->property("count").toInt() > 0; }, 60000))
            qFatal("no album grid");
    }
    double scrollTop() const {
        QQuickItem* view = gridView();
        return view->property("originY").toDouble() - view->property("topMargin").toDouble();
    }
    double scrollEnd() const {
        QQuickItem* view = gridView();
        return view->property("originY").toDouble() + view->property("contentHeight").toDouble() +
               view->property("bottomMargin").toDouble() - view->height();
    }
    void scrollTo(double y) { gridView()->setProperty("contentY", std::clamp(y, scrollTop(), scrollEnd())); }
};

Program& program() {
    static Program p;
    return p;
}

// The cover images shown inside `area` (every one when null), and whether each has its answer: drawn, or
// known to have no picture.
struct Covers {
    int shown = 0;
    int answered = 0;
    int drawn = 0;
    bool done() const { return shown > 0 && answered == shown; }
};
void countCovers(QQuickItem* item, QQuickItem* area, Covers& c) {
    if (!item->isVisible()) return;
    if (item->objectName() == QLatin1String("artworkImage") && item->width() > 0) {
        const QRectF box = item->mapRectToItem(area, QRectF(0, 0, item->width(), item->height()));
        if (!area || box.intersects(QRectF(0, 0, area->width(), area->height()))) {
            ++c.shown;
            const int status = item->property("status").toInt(); // Image.Ready 1, Error 3
            c.answered += status == 1 || status == 3;
            c.drawn += status == 1;
        }
    }
    for (QQuickItem* child : item->childItems())
        countCovers(child, area, c);
}
Covers coversIn(QQuickItem* root, QQuickItem* area) {
    Covers c;
    if (root) countCovers(root, area, c);
    return c;
}

// Lets the covers on screen come and the memory settle.
void settle(QQuickItem* root, QQuickItem* area) {
    (void)QTest::qWaitFor([&] { return coversIn(root, area).done(); }, 20000);
    QTest::qWait(1500);
}

void BM_AlbumGridScrolledEndToEnd(benchmark::State& state) {
    Program& p = program();
    p.showAlbums();
    QQuickItem* view = p.gridView();
    p.scrollTo(p.scrollTop());
    settle(view, view);
    const double rest = residentMiB();
    double peak = rest;
    for (auto _ : state) {
        // A steady scroll, 120 points a frame, all the way down.
        for (double y = p.scrollTop(); y < p.scrollEnd(); y += 120) {
            p.scrollTo(y);
            QTest::qWait(16);
            peak = std::max(peak, residentMiB());
        }
        p.scrollTo(p.scrollEnd());
        settle(view, view);
    }
    const double after = residentMiB();
    state.counters["albums"] = double(p.app().library().albums().size());
    state.counters["rest_MiB"] = rest;
    state.counters["scrolled_MiB"] = after;
    state.counters["peak_MiB"] = peak;
    state.counters["scrolled_per_rest"] = after / rest;
    state.counters["goal_per_rest"] = 1.25;
    state.counters["cache_MiB"] = double(p.app().artwork().heldBytes()) / mib;
}
BENCHMARK(BM_AlbumGridScrolledEndToEnd)->Unit(benchmark::kSecond)->Iterations(1);

void BM_AlbumGridHandleDrag(benchmark::State& state) {
    Program& p = program();
    p.showAlbums();
    QQuickItem* view = p.gridView();
    double rest = 0, peak = 0, hwm = 0, landedMs = 0;
    Covers landed;
    for (auto _ : state) {
        p.scrollTo(p.scrollTop());
        settle(view, view);
        rest = residentMiB();
        peak = rest;
        resetPeak();
        // The handle from the top nearly to the bottom in three seconds, a position a frame: it stops where a
        // whole screen of cells shows (the very end shows only the last row or two).
        const double stop = p.scrollTop() + (p.scrollEnd() - p.scrollTop()) * 0.95;
        QElapsedTimer drag;
        drag.start();
        while (drag.elapsed() < 3000) {
            p.scrollTo(p.scrollTop() + (stop - p.scrollTop()) * double(drag.elapsed()) / 3000);
            QTest::qWait(16);
            peak = std::max(peak, residentMiB());
        }
        p.scrollTo(stop);
        QElapsedTimer released;
        released.start();
        // Done once every cover on screen is answered in a frame that shows as many cells as the frame
        // before it: the rows where the drag stopped may still be being made.
        int shownBefore = -1;
        QSignalSpy frames(p.window(), &QQuickWindow::frameSwapped);
        while (released.elapsed() < 20000) {
            frames.wait(50);
            const Covers now = coversIn(view, view);
            peak = std::max(peak, residentMiB());
            if (now.done() && now.shown == shownBefore) break;
            shownBefore = now.shown;
            landedMs = double(released.nsecsElapsed()) / 1e6;
        }
        landed = coversIn(view, view);
        hwm = statusBytes("VmHWM") / mib;
        state.SetIterationTime(3);
    }
    state.counters["rest_MiB"] = rest;
    state.counters["peak_MiB"] = std::max(peak, hwm);
    state.counters["peak_over_rest_MiB"] = std::max(peak, hwm) - rest;
    state.counters["goal_over_rest_MiB"] = 100;
    state.counters["covers_after_release_ms"] = landedMs;
    state.counters["goal_ms"] = 200;
    state.counters["covers_shown"] = landed.shown;
    state.counters["covers_drawn"] = landed.drawn;
}
BENCHMARK(BM_AlbumGridHandleDrag)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

QList<Song> librarySongs(Program& p) {
    QList<Song> songs = p.app().library().songs();
    if (songs.isEmpty()) qFatal("no songs");
    return songs;
}

void BM_CoverWall(benchmark::State& state) {
    Program& p = program();
    const QList<Song> songs = librarySongs(p);
    p.app().player().play(songs, 0);
    (void)QTest::qWaitFor([&] { return p.app().player().isPlaying(); }, 5000);
    double before = 0, shown = 0;
    Covers wall;
    for (auto _ : state) {
        p.go(Nav::Page::quickplay, 2000);
        before = residentMiB();
        p.go(Nav::Page::nowPlaying, 0);
        QQuickItem* page = p.find(QStringLiteral("nowPlayingView"));
        // The tiles the window shows (those below it load nothing).
        (void)QTest::qWaitFor(
            [&] {
                const Covers c = coversIn(page, page);
                return c.shown >= 30 && c.done();
            },
            20000);
        QTest::qWait(1500);
        shown = residentMiB();
        wall = coversIn(page, page);
        state.SetIterationTime(1);
    }
    state.counters["before_MiB"] = before;
    state.counters["wall_MiB"] = shown;
    state.counters["covers_drawn"] = wall.drawn;
    state.counters["cache_MiB"] = double(p.app().artwork().heldBytes()) / mib;
}
BENCHMARK(BM_CoverWall)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

// The cover wall of a large window, 1920 × 1200, opened on a song whose covers are not held: the seconds
// from opening Now Playing until every tile the window shows has its cover drawn, how many of them were
// drawn after one second, and how many pictures were decoded by then.
void BM_CoverWallLargeWindow(benchmark::State& state) {
    Program& p = program();
    const QList<Song> songs = librarySongs(p);
    std::atomic<int> decodes = 0;
    p.app().artwork().setDecoder([&decodes](const QByteArray& bytes, const QSize& drawn) {
        ++decodes;
        return CoverPicture::decode(bytes, drawn);
    });
    const QSize before = p.window()->size();
    double drawnSeconds = 0;
    int decoded = 0;
    Covers atOneSecond, atEnd;
    for (auto _ : state) {
        p.go(Nav::Page::quickplay, 500);
        p.window()->resize(1920, 1200);
        p.app().player().play(songs, songs.size() / 2);
        (void)QTest::qWaitFor([&] { return p.app().player().isPlaying(); }, 5000);
        p.go(Nav::Page::quickplay, 1500);
        decodes = 0;
        QElapsedTimer opened;
        opened.start();
        p.go(Nav::Page::nowPlaying, 0);
        QQuickItem* page = nullptr;
        QSignalSpy frames(p.window(), &QQuickWindow::frameSwapped);
        while (opened.elapsed() < 30000) {
            frames.wait(20);
            if (!page) page = p.find(QStringLiteral("nowPlayingView"));
            if (!page) continue;
            const Covers inWindow = coversIn(page, page);
            const double now = double(opened.nsecsElapsed()) / 1e9;
            if (now <= 1) atOneSecond = inWindow;
            if (inWindow.shown >= 30 && inWindow.done()) {
                drawnSeconds = now;
                decoded = decodes;
                atEnd = inWindow;
                break;
            }
        }
        state.SetIterationTime(drawnSeconds);
    }
    p.app().artwork().setDecoder(
        [](const QByteArray& bytes, const QSize& drawn) { return CoverPicture::decode(bytes, drawn); });
    p.window()->resize(before);
    state.counters["window_drawn_s"] = drawnSeconds;
    state.counters["window_covers"] = atEnd.shown;
    state.counters["drawn_at_1s"] = atOneSecond.drawn;
    state.counters["decodes"] = decoded;
}
BENCHMARK(BM_CoverWallLargeWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_SongChanges(benchmark::State& state) {
    Program& p = program();
    QList<Song> songs = librarySongs(p);
    // A different album at every change, as when shuffling a large library.
    std::stable_sort(songs.begin(), songs.end(),
                     [](const Song& a, const Song& b) { return a.track < b.track; });
    p.app().player().play(songs, 0);
    p.go(Nav::Page::nowPlaying, 2000);
    constexpr int changes = 2000;
    double at100 = 0, highest = 0, lowest = 1e12, last = 0;
    for (auto _ : state) {
        for (int i = 1; i <= changes; ++i) {
            p.app().player().next();
            QTest::qWait(40);
            last = residentMiB();
            if (i == 100) at100 = last;
            if (i >= 100) {
                highest = std::max(highest, last);
                lowest = std::min(lowest, last);
            }
        }
        state.SetIterationTime(1);
    }
    state.counters["after_100_MiB"] = at100;
    state.counters["after_2000_MiB"] = last;
    state.counters["spread_after_100_MiB"] = highest - lowest;
    state.counters["goal_spread_MiB"] = 20;
    state.counters["cache_MiB"] = double(p.app().artwork().heldBytes()) / mib;
}
BENCHMARK(BM_SongChanges)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runProgramBenchmarks(argc, argv, [] { program().end(); });
}
