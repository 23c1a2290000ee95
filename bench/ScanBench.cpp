// A full scan and a no-change rescan of a generated library, beside a bare loop that only opens every file
// with TagLib on eight threads: the scan is judged by its ratio to that loop.
// The library is $VELTO_BENCH_LIBRARY, else build/bench-library-<N> made with scripts/make-library
// ($VELTO_BENCH_SONGS songs, 2000 by default).
#include "library/FolderWalk.h"
#include "library/LibraryCache.h"
#include "library/LibraryScanner.h"
#include "library/SharedTexts.h"
#include "library/SongFromFile.h"
#include "platform/tags/FileReadStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <taglib/fileref.h>

// Every allocation of the process passes here, so that a benchmark can count those of one thread: the
// program's allocator (jemalloc, linked as velto is) does the work, and frees what it made.
namespace {
thread_local long t_allocations = 0;
}
#if defined(VELTO_SHIPPED_JEMALLOC)
#include <jemalloc/jemalloc.h>
extern "C" {
void* malloc(size_t n) {
    ++t_allocations;
    return mallocx(n ? n : 1, 0);
}
void* calloc(size_t n, size_t size) {
    ++t_allocations;
    size_t bytes = 0;
    if (__builtin_mul_overflow(n, size, &bytes)) return nullptr;
    return mallocx(bytes ? bytes : 1, MALLOCX_ZERO);
}
void* realloc(void* p, size_t n) {
    ++t_allocations;
    return p ? rallocx(p, n ? n : 1, 0) : mallocx(n ? n : 1, 0);
}
}
#else
// A sanitizer's build: its allocator serves.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
    ++t_allocations;
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    ++t_allocations;
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    ++t_allocations;
    return __libc_realloc(p, n);
}
}
#endif

namespace {

QString libraryFolder() {
    if (qEnvironmentVariableIsSet("VELTO_BENCH_LIBRARY")) return qEnvironmentVariable("VELTO_BENCH_LIBRARY");
    const QString songs = qEnvironmentVariable("VELTO_BENCH_SONGS", QStringLiteral("2000"));
    const QString build = QStringLiteral(VELTO_BUILD_DIR);
    const QString folder = build + "/bench-library-" + songs;
    if (!QFileInfo::exists(folder + "/.complete")) {
        QDir(folder).removeRecursively();
        const QByteArray command = "VELTO_BUILD_DIR='" + build.toUtf8() +
                                   "' '" VELTO_SOURCE_DIR "/scripts/make-library' " + songs.toUtf8() + " '" +
                                   folder.toUtf8() + "' >/dev/null";
        if (std::system(command.constData()) != 0) return {};
        QFile(folder + "/.complete").open(QIODevice::WriteOnly);
    }
    return folder;
}

const QString& folder() {
    static const QString f = libraryFolder();
    return f;
}

// Opens every file with TagLib, tags and audio properties as TagLib reads them by default, on eight
// threads taking the next file as they finish.
void bareLoop(const QList<FileUrl>& files) {
    std::atomic<qsizetype> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            pthread_setname_np(pthread_self(), "bare"); // for profiles: perf report --comm bare
            for (qsizetype i = next++; i < files.size(); i = next++) {
                TagLib::FileRef ref(files[i].utf8.constData());
                benchmark::DoNotOptimize(ref.isNull());
            }
        });
    for (auto& t : threads)
        t.join();
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// CPU time of the whole process (every thread), user and system.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto s = [](timeval t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

// Progress as the library store takes it: kept under a lock for the GUI thread to fetch.
LibraryScanner::Progress storeProgress() {
    struct Reports {
        std::mutex mutex;
        QList<std::pair<qsizetype, qsizetype>> list;
    };
    auto reports = std::make_shared<Reports>();
    return [reports](qsizetype done, qsizetype total) {
        std::lock_guard lock(reports->mutex);
        reports->list.append({done, total});
    };
}

void BM_FullScan(benchmark::State& state) {
    const FileUrl root = FileUrl::fromPath(folder());
    const QList<FileUrl> files = LibraryScanner::files(root);
    if (files.isEmpty()) {
        state.SkipWithError("no library");
        return;
    }
    bareLoop(files); // the first pass fills the page cache for both
    double scanTime = 0, bareTime = 0, scanCpu = 0, bareCpu = 0;
    qsizetype songs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        double c0 = cpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        bareLoop(files);
        bareTime += seconds(std::chrono::steady_clock::now() - t0);
        bareCpu += cpuSeconds() - c0;
        state.ResumeTiming();
        // As the library store scans: the readers also write the cache's text of the songs they finish.
        QByteArray cacheText;
        c0 = cpuSeconds();
        t0 = std::chrono::steady_clock::now();
        const QList<Song> result =
            LibraryScanner::scanReusing(root, {}, storeProgress(), nullptr, &cacheText);
        scanTime += seconds(std::chrono::steady_clock::now() - t0);
        scanCpu += cpuSeconds() - c0;
        songs = result.size();
    }
    state.counters["songs"] = double(songs);
    state.counters["songs/s"] = double(songs) * double(state.iterations()) / scanTime;
    state.counters["bare_ms"] = 1000 * bareTime / double(state.iterations());
    state.counters["vs_bare"] = scanTime / bareTime;
    // Below 8 the threads waited for something (the disk, a lock, the walk) rather than worked.
    state.counters["scan_cpus"] = scanCpu / scanTime;
    state.counters["bare_cpus"] = bareCpu / bareTime;
    state.counters["cpu_vs_bare"] = scanCpu / bareCpu;
}
BENCHMARK(BM_FullScan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// What one reader spends on a file beyond what TagLib itself spends, on one thread (so that neither the
// disk nor the other readers blur it): CPU time and allocations per file for
//   taglib: TagLib opening the file through our read-only stream, tags and length as the readers ask;
//   floor:  TagLib opening it by name, as the floor program does (stdio underneath);
//   reader: a reader's whole work on a new file: its dates, its tags turned into a song, the song's shared
//           texts and its line of the cache's text.
void BM_ReaderPerFile(benchmark::State& state) {
    const FileUrl root = FileUrl::fromPath(folder());
    const QList<FileUrl> files = LibraryScanner::files(root);
    if (files.isEmpty()) {
        state.SkipWithError("no library");
        return;
    }
    const auto taglib = [](const FileUrl& url) {
        FileReadStream stream(url.utf8);
        TagLib::FileRef ref(&stream, true, TagLib::AudioProperties::Average);
        benchmark::DoNotOptimize(ref.isNull());
    };
    const auto floor = [](const FileUrl& url) {
        TagLib::FileRef ref(url.utf8.constData());
        benchmark::DoNotOptimize(ref.isNull());
    };
    LibraryScanner::SharedTexts texts;
    LibraryScanner::SharedTexts::Recent recent;
    QByteArray text;
    const auto reader = [&](const FileUrl& url) {
        Song s = LibraryScanner::song(url);
        texts.share(s, recent);
        text.append(',');
        LibraryCache::appendSong(text, s);
        if (text.size() > (1 << 20)) text.resize(0);
    };
    struct Cost {
        double cpu = 0;
        long allocations = 0;
    };
    const auto pass = [&](const auto& readOne) {
        const long a0 = t_allocations;
        const double c0 = threadCpuSeconds();
        for (const FileUrl& url : files)
            readOne(url);
        return Cost{threadCpuSeconds() - c0, t_allocations - a0};
    };
    for (const FileUrl& url : files) // the page cache holds them all
        taglib(url);
    Cost t, f, r;
    for (auto _ : state) {
        const Cost ti = pass(taglib), fi = pass(floor), ri = pass(reader);
        t.cpu += ti.cpu, t.allocations += ti.allocations;
        f.cpu += fi.cpu, f.allocations += fi.allocations;
        r.cpu += ri.cpu, r.allocations += ri.allocations;
    }
    const double n = double(files.size()) * double(state.iterations());
    state.counters["files"] = double(files.size());
    state.counters["taglib_us"] = 1e6 * t.cpu / n;
    state.counters["floor_us"] = 1e6 * f.cpu / n;
    state.counters["reader_us"] = 1e6 * r.cpu / n;
    state.counters["reader_vs_taglib"] = r.cpu / t.cpu;
    state.counters["reader_vs_floor"] = r.cpu / f.cpu;
    state.counters["taglib_allocs"] = double(t.allocations) / n;
    state.counters["floor_allocs"] = double(f.allocations) / n;
    state.counters["reader_allocs"] = double(r.allocations) / n;
}
BENCHMARK(BM_ReaderPerFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The first scan of a library the page cache does not hold (as the files of a new library are), beside the
// bare loop on the same cold files. Runs only with VELTO_BENCH_COLD=1: it drops the whole machine's page
// cache before each run, which needs root.
void BM_ColdFullScan(benchmark::State& state) {
    if (qEnvironmentVariable("VELTO_BENCH_COLD") != "1") {
        state.SkipWithError("set VELTO_BENCH_COLD=1 (drops the page cache; needs root)");
        return;
    }
    const auto dropCaches = [] { return std::system("sync && echo 1 > /proc/sys/vm/drop_caches") == 0; };
    const FileUrl root = FileUrl::fromPath(folder());
    const QList<FileUrl> files = LibraryScanner::files(root);
    double scanTime = 0, bareTime = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!dropCaches()) {
            state.SkipWithError("could not drop the page cache");
            return;
        }
        auto t0 = std::chrono::steady_clock::now();
        bareLoop(files);
        bareTime += seconds(std::chrono::steady_clock::now() - t0);
        if (!dropCaches()) {
            state.SkipWithError("could not drop the page cache");
            return;
        }
        state.ResumeTiming();
        QByteArray cacheText;
        t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LibraryScanner::scanReusing(root, {}, {}, nullptr, &cacheText));
        scanTime += seconds(std::chrono::steady_clock::now() - t0);
    }
    state.counters["bare_ms"] = 1000 * bareTime / double(state.iterations());
    state.counters["vs_bare"] = scanTime / bareTime;
}
BENCHMARK(BM_ColdFullScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_RescanUnchanged(benchmark::State& state) {
    const FileUrl root = FileUrl::fromPath(folder());
    const QList<Song> known = LibraryScanner::scan(root, {}, {});
    if (known.isEmpty()) {
        state.SkipWithError("no library");
        return;
    }
    // The store's rescan: known songs found in the last scan's list; no cache text, which a rescan makes
    // only when it found something new.
    // Files a rescan opens although nothing changed: there should be none.
    std::atomic<int> opened = 0;
    const auto read = [&](const FileUrl& at, const Song* k) {
        Song s = LibraryScanner::song(at, k);
        if (!k || !(k->modified == s.modified)) ++opened;
        return s;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(LibraryScanner::scanReusing(root, known, {}, nullptr, nullptr, read));
    state.counters["files read"] = double(opened) / double(state.iterations());
    state.counters["songs"] = double(known.size());
    state.counters["songs/s"] =
        benchmark::Counter(double(known.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RescanUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// A gigabyte of garbage named like a song, as a broken download or a disk image renamed by mistake is: the
// time to read its tags (the reader searches it for a frame only so far), the length it reads, and how long
// a stop asked for while it is being read takes to end the scan (a quit waits for that). Sparse, with a
// block of noise every 8 MiB, so that it costs no gigabyte of disk and is no stretch of zeros.
void BM_GarbageSong(benchmark::State& state) {
    const QString dir = QDir::tempPath() + "/velto-bench-garbage";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const QString path = dir + "/garbage.mp3";
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the garbage file");
            return;
        }
        std::srand(71);
        QByteArray noise(64 * 1024, 0);
        for (qint64 at = 0; at < (qint64(1) << 30); at += 8 << 20) {
            for (char& c : noise)
                c = char(std::rand());
            file.seek(at);
            file.write(noise);
        }
        file.resize(qint64(1) << 30);
    }
    const FileUrl url = FileUrl::fromPath(path);
    double readTime = 0, length = 0, stopTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const Song song = LibraryScanner::song(url);
        readTime += seconds(std::chrono::steady_clock::now() - t0);
        length = song.duration;

        LibraryScanner::StopFlag stop{false};
        std::thread scan([&] { LibraryScanner::scan(FileUrl::fromPath(dir), {}, {}, &stop); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // under way: listed and being read
        t0 = std::chrono::steady_clock::now();
        stop = true;
        scan.join();
        stopTime += seconds(std::chrono::steady_clock::now() - t0);
    }
    QDir(dir).removeRecursively();
    const double n = double(state.iterations());
    state.counters["read_ms"] = 1000 * readTime / n;
    state.counters["length_s"] = length;
    state.counters["stop_ms"] = 1000 * stopTime / n;
}
BENCHMARK(BM_GarbageSong)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
