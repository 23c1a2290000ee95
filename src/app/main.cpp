#include "VeltoBuild.h"
#include "core/BuildName.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/FileNames.h"
#include "core/RenderLoop.h"
#include "pocketplayer/IvraModel.h"
#include "pocketplayer/Lineup.h"
#include "pocketplayer/ScenePreparation.h"
#include "shell/CommandLine.h"
#include "shell/ProcessMemory.h"
#include "shell/SoftwareDrawing.h"
#include "shell/TamskApp.h"

#include "library/LibraryStore.h"
#include "platform/QuitSignals.h"
#include "platform/gl/GlRenderer.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QQuickStyle>
#include <QQuickWindow>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

// How jemalloc, the program's allocator (src/app/CMakeLists.txt), holds memory; it reads this before the
// first allocation. Two arenas, as the C library was given (AllocatorArenas): each thread's own cache serves
// most allocations without a lock, so the scan's readers need no more, and fewer arenas keep less memory
// scattered. Freed pages go back to the system at once, not after a delay: with a second's delay, a cached
// start of 100,000 songs still held 5 to 10 MiB of them once it had settled (the first scan is the
// exception, see holdFreedMemoryDuringTheFirstScan).
// Blocks up to 256 KiB are kept in the freeing thread's own cache (the default stops at 32 KiB). Above that
// size each allocation takes its arena's lock, and a zeroed one (calloc) is cleared by handing its pages
// back to the system and faulting them in again. Both cost most while other threads run on every core (the
// first scan's readers, a cached start's reading of the cache): the GL driver clears hundreds of such
// blocks as the window is made, and each page handed back stops every core of the process to flush its
// address cache. Cached blocks are cleared with memset.
extern "C" {
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables): the name and type jemalloc looks for
const char* malloc_conf = "narenas:2,background_thread:true,max_background_threads:1,dirty_decay_ms:0,"
                          "muzzy_decay_ms:0,tcache_max:262144";
}

namespace {

// Start-up milestones for scripts/bench-startup, on the monotonic clock: the first frame of the main
// window, and the first frame that holds the collection. Off unless QT_LOGGING_RULES turns the category on.
Q_LOGGING_CATEGORY(lcStartup, "velto.startup", QtWarningMsg)

void traceStartup(TamskApp& app) {
    QQuickWindow* window = app.mainWindow();
    if (!window) return;
    // Frames are swapped on the render thread; the library publishes on the GUI thread.
    static std::atomic<bool> windowShown{false}, published{false}, collectionShown{false};
    LibraryStore& library = app.library();
    const auto notePublished = [&library] {
        if (library.loaded() && !library.songs().isEmpty()) published = true;
    };
    notePublished();
    QObject::connect(&library, &LibraryStore::songsChanged, &library, notePublished);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            if (!windowShown.exchange(true))
                std::fprintf(stderr, "velto.startup window %.6f\n", Clock::seconds());
            if (published && !collectionShown.exchange(true))
                std::fprintf(stderr, "velto.startup collection %.6f\n", Clock::seconds());
        },
        Qt::DirectConnection);
}

// How long freed pages are kept for the next allocation before they go back to the system, from now on; at 0
// those kept so far go now. jemalloc's control call is looked up, not linked: a sanitizer's build runs on
// the sanitizer's allocator.
void keepFreedMemoryFor(ssize_t ms) {
    using Control = int (*)(const char*, void*, size_t*, void*, size_t);
    const auto control = reinterpret_cast<Control>(dlsym(RTLD_DEFAULT, "mallctl"));
    if (!control) return;
    control("arenas.dirty_decay_ms", nullptr, nullptr, &ms, sizeof ms); // arenas made later
    unsigned arenas = 0;
    size_t size = sizeof arenas;
    if (control("arenas.narenas", &arenas, &size, nullptr, 0) != 0) return;
    for (unsigned i = 0; i < arenas; ++i) {
        const std::string name = "arena." + std::to_string(i) + ".dirty_decay_ms";
        control(name.c_str(), nullptr, nullptr, &ms, sizeof ms);
    }
    if (ms == 0) control("arena.4096.purge", nullptr, nullptr, nullptr, 0); // 4096: every arena
}

// Each page handed back makes the kernel stop every core the process runs on to flush its address cache. On
// a first scan, with eight readers on those cores while the window is made, that cost a quarter of the
// start's CPU time; pages kept a second are taken again instead. A cached start is left as it is: memory
// reused that way ends up spread wider, and held 5 to 10 MiB more once the start had settled. Called before
// the scan is asked for; it begins at once.
void holdFreedMemoryDuringTheFirstScan(LibraryStore& library) {
    // Nothing to read from a cache: the collection comes from this scan.
    if (!library.loaded()) return;
    keepFreedMemoryFor(1000);
    QObject::connect(&library, &LibraryStore::startScanEnded, &library, [] { keepFreedMemoryFor(0); });
}

// The command line as given, Qt's own options still in it: read before anything starts, so that help,
// the version and a mistake are answered without a display. What it says is printed here.
CommandLine::Reading readCommandLine(int argc, char* argv[]) {
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(FileNames::text(argv[i])); // a file's name need not be UTF-8
    CommandLine::Reading reading =
        CommandLine::read(arguments, QDir::currentPath(), QStringLiteral(VELTO_VERSION));
    std::fputs(reading.out.toLocal8Bit().constData(), stdout);
    std::fputs(reading.err.toLocal8Bit().constData(), stderr);
    return reading;
}

// A start that found VELTO running ends here: it says what became of its files when there is anything to
// say, and fails only when they were not taken.
int endHandedOver(const TamskApp& app) {
    std::fputs(app.handOverText().toLocal8Bit().constData(), stderr);
    return app.handOverFailed() ? 1 : 0;
}

// How long a quit may take, from the signal or the command to the process's end.
constexpr int quitLimitMs = 300;

// The end of a run: what the stores hold is written, and the process ends without taking down its windows,
// caches and threads one by one (which on a busy machine takes seconds and saves nothing). When the quit's
// time runs out first, the signals' thread ends the process the same way, writing what is offered.
[[noreturn]] void endNow(TamskApp& app, int status) {
    app.saveNow();
    QuitSignals::endProcess(status);
}

} // namespace

int main(int argc, char* argv[]) {
    // Logout, `kill` and Ctrl+C end the program at any moment from here on, also while it is still starting:
    // within half a second, whatever the GUI thread is busy with, and the time to write what the stores took
    // until then.
    QuitSignals::installEndingWithin(quitLimitMs);
    // Under a file-size limit (ulimit -f) a write past it would end the program, and with it whatever was
    // not saved yet; ignored, the write fails instead and is held and told like one on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // First, before any thread starts.
    ProcessMemory::configure();
    const CommandLine::Reading asked = readCommandLine(argc, argv);
    if (!asked.start) return asked.status;
    RenderLoop::choose();
    // Before any thread reads the environment and before any GL context exists.
    SoftwareDrawing::prepareStart();
    QGuiApplication application(argc, argv);
    // Nothing is made yet that holds anything to save; a return would take down the application object,
    // which can take longer than the quit may.
    if (QuitSignals::requested()) QuitSignals::endProcess(0);
    // A loop the user asked for is kept only where the GL can take it.
    RenderLoop::settle(GlRenderer::name);
    QGuiApplication::setApplicationName(QStringLiteral("VELTO"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("VELTO"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tovrenhalstadiq.velto"));
    BuildName::declare(QStringLiteral(VELTO_VERSION), QStringLiteral(VELTO_BUILD));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/velto.svg")));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    // Files and folders given on the command line or by a file manager's "Open With".
    const QList<QUrl>& handed = asked.items;

    // The accent can follow the colour of the chosen pocket player, whose settings its pages own; the
    // settings page names it.
    TamskApp app(
        [](const Defaults& defaults) {
            const ChosenPlayer chosen = ChosenPlayer::stored(defaults);
            return PlayerLook{Lineup::lineName(chosen.model()), chosen.finish().name,
                              chosen.finish().topColor()};
        },
        handed);
    if (app.handedOver()) return endHandedOver(app);
    if (QuitSignals::requested()) endNow(app, 0);
    // The files are read while the window is being made (the scan's threads yield to this one).
    holdFreedMemoryDuringTheFirstScan(app.library());
    app.library().scanAtStart();
    if (!app.showMainWindow()) endNow(app, 1);
    if (QuitSignals::requested()) endNow(app, 0);
    // The player pages' 3-D shaders are compiled once the start has settled, before a page first needs them.
    ScenePreparation::startOnceSettled(app.mainWindow(), app.library());
    if (!handed.isEmpty()) app.open(handed);
    if (lcStartup().isInfoEnabled()) traceStartup(app);
    endNow(app, QGuiApplication::exec());
}
