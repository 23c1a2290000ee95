#include "VeltoBuild.h"
#include "core/BuildName.h"
#include "core/Clock.h"
#include "core/Defaults.h"
#include "pocketplayer/IvraModel.h"
#include "shell/OpenedItems.h"
#include "shell/TamskApp.h"
#include "shell/artwork/AllocatorArenas.h"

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
#include <malloc.h>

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
    AllocatorArenas::share();
    // Decoded covers are blocks of megabytes, made and dropped on several threads. glibc raises its mmap
    // threshold after the first such block is freed, and from then on keeps them in per-thread heaps it never
    // gives back: after scrolling a large album grid the program held gigabytes it no longer used. A fixed
    // threshold keeps big blocks mapped on their own, so they return to the system when dropped.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    // Qt Quick packs small pictures (icons, washes, small covers) into one shared texture whose size follows
    // the window: 2048 × 1024 (8 MB) for a 1280 × 800 window, 4096 × 4096 (64 MB) on a 4K screen, all of it
    // made at the first icon. What the start page shows fills a small part of that; a 512 × 512 atlas
    // (1 MB) batches the icons as well, and a picture that does not fit gets a texture of its own size,
    // freed with the picture. Under a software GL (llvmpipe) the atlas is process memory; on a GPU it is
    // video memory. A user's own QSG_ATLAS_* setting wins.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH")) qputenv("QSG_ATLAS_WIDTH", "512");
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) qputenv("QSG_ATLAS_HEIGHT", "512");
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
