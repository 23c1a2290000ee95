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
#include "platform/mpris/MprisService.h"
#include "platform/session/AccessibilityBus.h"
#include "platform/session/SingleInstance.h"

#include <QDeadlineTimer>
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

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Logout, `kill` and Ctrl+C may come while the libraries are still starting, before main: by default the
// signal would end the process there and then, with the signal's status. Held from the first code of the
// program that runs (before any library's own start-up), a signal waits until the quit handler is in place
// (QuitSignals::install lets it through) and then ends the program as a quit does. The kernel is asked
// directly: nothing else, not even a sanitizer's wrapper of the C library, is ready yet.
void holdQuitSignals(int, char**, char**) {
    const unsigned long quitting = (1UL << (SIGTERM - 1)) | (1UL << (SIGINT - 1)) | (1UL << (SIGHUP - 1));
    ::syscall(SYS_rt_sigprocmask, SIG_BLOCK, &quitting, nullptr, sizeof quitting);
}
[[gnu::section(".preinit_array"), gnu::used]] void (*const holdQuitSignalsAtLoad)(int, char**,
                                                                                  char**) = holdQuitSignals;

// How long the start waits at most, from its first line, for the session bus to answer before the window is
// made (see AccessibilityBus).
constexpr int sessionBusAnswerMs = 500;

// Start-up milestones for scripts/bench-startup and scripts/bench-playing, on the monotonic clock: the first
// frame of the main window, the first frame that holds the collection, and the end of the start's scan
// (with its write of the library cache, when it made one). What a start costs and holds is read once the
// scan has ended: until then its worker may still be reading, encoding or writing, and a measure taken
// meanwhile counts the start's work as the page's. Off unless QT_LOGGING_RULES turns the category on.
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
    const auto noteScanned = [] { std::fprintf(stderr, "velto.startup scanned %.6f\n", Clock::seconds()); };
    if (library.startScanDone())
        noteScanned();
    else
        QObject::connect(&library, &LibraryStore::startScanEnded, &library, noteScanned);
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
// say, and fails only when they were not taken. It ends at once: a quit signal (Ctrl+C while it waits) has
// started the count to the end, and a return through the libraries' own ends may outlast it, when the
// process would end with the quit's status, a success, after saying that nothing was copied.
[[noreturn]] void endHandedOver(const SingleInstance& instance) {
    std::fputs(instance.handOverText().toLocal8Bit().constData(), stderr);
    QuitSignals::endProcess(instance.handOverFailed() ? 1 : 0);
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
    const QDeadlineTimer sessionBusAnswer(sessionBusAnswerMs);
    // Under a file-size limit (ulimit -f) a write past it would end the program, and with it whatever was
    // not saved yet; ignored, the write fails instead and is held and told like one on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // First, before any thread starts.
    ProcessMemory::configure();
    const CommandLine::Reading asked = readCommandLine(argc, argv);
    if (!asked.start) return asked.status;
    // The session bus is asked at once, so that its answer is in before the window is made.
    AccessibilityBus::startAsking();
    RenderLoop::choose();
    // Before any thread reads the environment and before any GL context exists.
    SoftwareDrawing::prepareStart();
    QGuiApplication application(argc, argv);
    // Before anything asks whether accessibility is on: a session bus that does not answer must not hold
    // this thread.
    AccessibilityBus::makeBridge(sessionBusAnswer);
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

    // One VELTO per data folder: a start that is not the first hands its files to the one that runs, and
    // makes nothing of its own.
    SingleInstance instance(MprisService::defaultBusName);
    if (!instance.start(handed)) endHandedOver(instance);

    // The accent can follow the colour of the chosen pocket player, whose settings its pages own; the
    // settings page names it.
    TamskApp app(instance, [](const Defaults& defaults) {
        const ChosenPlayer chosen = ChosenPlayer::stored(defaults);
        return PlayerLook{Lineup::lineName(chosen.model()), chosen.finish().name, chosen.finish().topColor()};
    });
    if (QuitSignals::requested()) endNow(app, 0);
    // The files are read while the window is being made (the scan's threads yield to this one).
    ProcessMemory::holdFreedMemoryThroughTheStart(app.library(), [&app] { return app.mainWindow(); });
    app.library().scanAtStart();
    if (!app.showMainWindow()) endNow(app, 1);
    if (QuitSignals::requested()) endNow(app, 0);
    // The player pages' 3-D shaders are compiled once the start has settled, before a page first needs them.
    ScenePreparation::startOnceSettled(app.mainWindow(), app.library());
    if (!handed.isEmpty()) app.open(handed);
    if (lcStartup().isInfoEnabled()) traceStartup(app);
    endNow(app, QGuiApplication::exec());
}
