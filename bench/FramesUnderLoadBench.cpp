// The frames the window draws while music plays on a machine busy with other work: the whole program over a
// 100,000-song library, a long song playing, beside busy loops of as many and of twice and four times as
// many as the cores it may run on (pinned to those same cores). On a quiet machine the pages ask for the
// light band's and the wall's rates; beside load the frames a second should fall with the share of the
// cores the program gets (a third of them at twice the cores, a fifth at four times), not faster.
//
// Run it the way a machine without a GPU draws, on the cores to measure on: bench/frames-under-load (an X
// display of its own with Mesa's software GL, a private session bus, `taskset -c 0-3` by default).
#include "playback/Player.h"
#include "support/BenchProgram.h"

#include <QQuickWindow>
#include <QTest>
#include <benchmark/benchmark.h>
#include <csignal>
#include <optional>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

BenchProgram& program() {
    return playingProgram(QStringLiteral(VELTO_FIXTURES_DIR "/long.ogg"));
}

// The cores this process may run on: the load is put on them alone.
int cores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return int(sysconf(_SC_NPROCESSORS_ONLN));
    return CPU_COUNT(&set);
}

// Busy loops in processes of their own (as other programs on the machine), on this process's cores, for as
// long as the object lives.
class BusyLoops {
public:
    explicit BusyLoops(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                // Only what is safe in the child of a threaded process: spin until killed, also when the
                // benchmark itself ends early.
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                volatile unsigned long spins = 0;
                for (;;)
                    spins = spins + 1;
            }
            if (child > 0) m_children.push_back(child);
        }
    }
    ~BusyLoops() {
        for (pid_t child : m_children)
            ::kill(child, SIGKILL);
        for (pid_t child : m_children)
            ::waitpid(child, nullptr, 0);
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> m_children;
};

constexpr double stretchSeconds = 10;

// One page with the song playing, beside `state.range(0)` busy loops per core. With `everyFrame` the window
// is asked for a frame as soon as the last one is drawn: what the program can draw, rather than what the
// page asks for.
void measure(benchmark::State& state, Nav::Page page, std::optional<CollectionTamsk> section,
             bool everyFrame) {
    BenchProgram& p = program();
    Player& player = p.app().player();
    if (section) p.app().app().setCollectionTamsk(*section, false);
    p.go(page, 500);
    // Each stretch starts near the song's start, so no song change falls inside it.
    player.seek(0);
    if (!player.isPlaying()) player.toggle();
    if (!QTest::qWaitFor([&] { return player.isPlaying(); }, 5000)) qFatal("the player did not start");
    QTest::qWait(3000);
    const int perCore = int(state.range(0));
    Frames f;
    {
        BusyLoops load(perCore * cores());
        // Let the scheduler spread the loops before counting.
        QTest::qWait(1000);
        for (auto _ : state) {
            f = everyFrame ? recordFrames(p.window(), stretchSeconds, [] {})
                           : recordFrames(p.window(), stretchSeconds);
            state.SetIterationTime(stretchSeconds);
        }
    }
    reportFrames(state, f, 0);
    state.counters.erase("goal_ms");
    state.counters["frames_per_s"] = double(f.ms.size()) / stretchSeconds;
    state.counters["cores"] = cores();
    state.counters["loops_per_core"] = perCore;
}

void BM_Playing(benchmark::State& state, Nav::Page page, std::optional<CollectionTamsk> section) {
    measure(state, page, section, false);
}
void BM_PlayingEveryFrame(benchmark::State& state, Nav::Page page, std::optional<CollectionTamsk> section) {
    measure(state, page, section, true);
}

#define LOAD_BENCH(kind, name, page, section)                                                                \
    BENCHMARK_CAPTURE(kind, name, page, section)                                                             \
        ->ArgName("loops_per_core")                                                                          \
        ->Arg(0)                                                                                             \
        ->Arg(2)                                                                                             \
        ->Arg(4)                                                                                             \
        ->UseManualTime()                                                                                    \
        ->Unit(benchmark::kSecond)                                                                           \
        ->Iterations(1)

LOAD_BENCH(BM_Playing, now_playing, Page::nowPlaying, std::nullopt);
LOAD_BENCH(BM_Playing, songs, Page::collection, CollectionTamsk::songs);
LOAD_BENCH(BM_PlayingEveryFrame, now_playing, Page::nowPlaying, std::nullopt);

} // namespace

int main(int argc, char** argv) {
    return runProgramBenchmarks(argc, argv, [] { program().end(); });
}
