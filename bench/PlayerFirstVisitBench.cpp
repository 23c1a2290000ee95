// The first visit to My Player in the whole program over a 2,000-song library, 1280 × 800. The 3-D pictures
// of the pocket player are made on the first visit of a process: Qt Quick 3D and the scene's module load
// then, and each scene's first frame builds its shaders. The page is drawn first and its pictures are made
// once that frame is out. Figures, from the page change: when the first frame with the page swapped (goal
// 100 ms), when every 3-D picture on it was in sight with all of its body drawn, and the GUI thread's
// longest stall over that time (the longest the event loop did not turn; goal 100 ms) with the number of
// stalls over 100 ms. A case measures
// its process's first visit, so run one case a process (--benchmark_filter=...lineup or ...sample). Run it on
// an X display (xvfb-run): offscreen, Qt Quick draws no 3-D. As the program does, the bench has the scenes'
// shaders prepared once its start has settled, by the helper program (ScenePreparation), and waits for that
// before the visit; the GL driver's shader cache starts empty (it lives in the run's own cache folder).
// VELTO_BENCH_NO_PREPARATION=1 leaves the helper out, for a before. The stall is watched for at least three
// seconds after the key: a picture whose first frame comes late (an entrance that fades it in) must not end
// the watch before that frame.
#include "pocketplayer/ScenePreparation.h"
#include "support/BenchProgram.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

BenchProgram& program() {
    static BenchProgram p(2000);
    return p;
}

// Every 3-D picture host under `item`.
void hosts(QQuickItem* item, QList<QQuickItem*>& out) {
    for (QQuickItem* child : item->childItems()) {
        if (child->objectName() == QLatin1String("deviceScene")) out.append(child);
        hosts(child, out);
    }
}

// The longest time the GUI thread's event loop did not turn while it runs: a precise 1 ms timer notes the
// gaps between its turns.
struct StallWatch {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    // Stalls longer than the 100-ms goal.
    int overGoal = 0;
    static constexpr qint64 goalNs = 100'000'000;
    StallWatch() {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            if (now - last > goalNs) ++overGoal;
            last = now;
        });
        clock.start();
        timer.start();
    }
    double longestMs() const { return double(longest) / 1e6; }
};

constexpr int watchMs = 3000;

struct Visit {
    bool done = false;
    double pageMs = -1, picturesMs = -1, stallMs = 0;
    int pictures = 0, stallsOverGoal = 0;
};

// From the page change until every 3-D picture on the page has drawn.
Visit visit(BenchProgram& p, bool sample) {
    Visit v;
    QQuickWindow* window = p.window();
    int frames = 0;
    QElapsedTimer since;
    // Frames are told through the event queue, so a frame is counted once the GUI thread is free again.
    QObject receiver;
    QObject::connect(window, &QQuickWindow::frameSwapped, &receiver, [&] { ++frames; });
    StallWatch watch;
    since.start();
    p.app().app().go(Nav::Page::playerSummary);
    QList<QQuickItem*> shown;
    int framesAtScenes = -1;
    v.done = QTest::qWaitFor(
        [&] {
            if (v.pageMs < 0 && frames > 0 && p.find(sample ? "summaryScroll" : "noPlayerTitle"))
                v.pageMs = since.nsecsElapsed() / 1e6;
            if (v.pageMs < 0) return false;
            if (framesAtScenes < 0) {
                shown.clear();
                hosts(window->contentItem(), shown);
                const bool all =
                    !shown.isEmpty() && std::all_of(shown.begin(), shown.end(), [](QQuickItem* h) {
                        return h->property("drawn").toBool() || h->property("failed").toBool();
                    });
                if (all) framesAtScenes = frames;
                return false;
            }
            // Two frames after the scenes were drawn whole: the first showed them. A still page draws no
            // frames of its own.
            if (frames < framesAtScenes + 2) {
                window->update();
                return false;
            }
            if (v.picturesMs < 0) v.picturesMs = since.nsecsElapsed() / 1e6;
            return since.elapsed() >= watchMs;
        },
        60000);
    v.stallMs = watch.longestMs();
    v.stallsOverGoal = watch.overGoal;
    v.pictures = int(shown.size());
    return v;
}

void BM_PlayerFirstVisit(benchmark::State& state) {
    static bool visited = false;
    if (visited) {
        state.SkipWithError("a process's first visit only: run one case a process");
        return;
    }
    visited = true;
    BenchProgram& p = program();
    const bool sample = state.range(0) != 0;
    p.app().app().setSamplePlayer(sample);
    double preparedMs = -1;
    if (qEnvironmentVariableIntValue("VELTO_BENCH_NO_PREPARATION") == 0) {
        QElapsedTimer preparing;
        preparing.start();
        ScenePreparation* preparation = ScenePreparation::startOnceSettled(p.window(), p.app().library());
        if (!QTest::qWaitFor([&] { return preparation->done(); }, 120000)) {
            state.SkipWithError("the scenes were not prepared within two minutes");
            return;
        }
        preparedMs = preparing.nsecsElapsed() / 1e6;
    }
    p.go(Nav::Page::quickplay, 1500);
    for (auto _ : state) {
        const Visit first = visit(p, sample);
        if (!first.done) state.SkipWithError("the page or its pictures did not show within a minute");
        state.SetIterationTime(first.picturesMs / 1000);
        state.counters["page_shown_ms"] = first.pageMs;
        state.counters["pictures_drawn_ms"] = first.picturesMs;
        state.counters["longest_stall_ms"] = first.stallMs;
        state.counters["stalls_over_goal"] = first.stallsOverGoal;
        state.counters["pictures"] = first.pictures;
        // A later visit finds the modules loaded and the shaders built.
        p.go(Nav::Page::quickplay, 1500);
        const Visit later = visit(p, sample);
        state.counters["later_page_shown_ms"] = later.pageMs;
        state.counters["later_longest_stall_ms"] = later.stallMs;
        state.counters["later_stalls_over_goal"] = later.stallsOverGoal;
        state.counters["goal_ms"] = 100;
        state.counters["prepared_after_ms"] = preparedMs;
    }
}
BENCHMARK(BM_PlayerFirstVisit)
    ->ArgName("sample")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return runProgramBenchmarks(argc, argv, [] { program().end(); });
}
