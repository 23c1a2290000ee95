#include "VeltoBuild.h"
#include "core/BuildName.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "core/RenderLoop.h"
#include "pocketplayer/IvraModel.h"
#include "shell/OpenedItems.h"
#include "shell/ProcessMemory.h"
#include "shell/TamskApp.h"

#include "library/LibraryStore.h"
#include "platform/gst/GstStart.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QQuickStyle>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>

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

} // namespace

int main(int argc, char* argv[]) {
    // First, before any thread starts (GStreamer's registry loader below is one).
    ProcessMemory::configure();
    RenderLoop::choose();
    // Loading GStreamer's registry overlaps with making the window; the player waits for it when made.
    GstStart::begin();
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("VELTO"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("VELTO"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tovrenhalstadiq.velto"));
    BuildName::declare(QStringLiteral(VELTO_VERSION), QStringLiteral(VELTO_BUILD));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/velto.svg")));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    // Files and folders given on the command line or by a file manager's "Open With" (Qt has taken its own
    // options out of the list).
    const QList<QUrl> handed =
        OpenedItems::fromArguments(QCoreApplication::arguments().mid(1), QDir::currentPath());

    // The accent can follow the colour of the chosen pocket player, whose settings its pages own; the
    // settings page names it.
    TamskApp app(
        [](const Defaults& defaults) {
            const ChosenPlayer chosen = ChosenPlayer::stored(defaults);
            return PlayerLook{chosen.model() == IvraModel::hd ? QStringLiteral("ivra hd")
                                                              : QStringLiteral("ivra 4 \u00B7 8 \u00B7 16"),
                              chosen.finish().name, chosen.finish().topColor()};
        },
        handed);
    if (app.handedOver()) {
        if (!app.handOverFailed()) return 0;
        std::fprintf(stderr,
                     "VELTO is running but did not take the files handed to it; nothing was copied.\n");
        return 1;
    }
    if (!app.showMainWindow()) return 1;
    if (!handed.isEmpty()) app.open(handed);
    if (lcStartup().isInfoEnabled()) traceStartup(app);
    return QGuiApplication::exec();
}
