// The start page's content at library scale: 100,000 songs in about 8,000 albums, a full history of 60
// paths and six pins (two artists, three albums, a playlist). The build runs on the GUI thread when
// Quickplay opens and again at every change of the history (each new song), so it is measured alone, and
// with the list models' row-by-row update that follows it; then the whole page opened to its first frame.
#include "core/Defaults.h"
#include "library/LibraryCache.h"
#include "library/LibraryCacheFile.h"
#include "library/LibraryStore.h"
#include "library/PlaylistStore.h"
#include "platform/gst/FakeMediaBackend.h"
#include "playback/Player.h"
#include "quickplay/QuickplayContent.h"
#include "quickplay/QuickplayModel.h"
#include "shell/AppModel.h"
#include "support/ThreadClock.h"

#include "library/ArtistImageStore.h"
#include "platform/portal/SystemAppearance.h"
#include "shell/AppStores.h"
#include "shell/artwork/ArtworkCache.h"
#include "shell/artwork/ArtworkImageProvider.h"
#include "shell/look/AccentStore.h"
#include "shell/look/ShellObjects.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

// 100,000 songs, album sizes 8 to 17 (12.5 on average), four albums to an artist, added over the years.
QList<Song> makeLibrary(int n) {
    QList<Song> songs;
    songs.reserve(n);
    int album = 0;
    while (songs.size() < n) {
        // Album sizes cycle from 8 to 17 songs: album 13 holds 8 + 3 = 11 songs, and ten albums
        // hold 125 songs, the 12.5 average.
        const int size = 8 + album % 10;
        // Integer division gives four albums to each artist: albums 4 to 7 all go to "Artist 1".
        const QString artist = QStringLiteral("Artist %1").arg(album / 4);
        // The count is checked in the inner loop too, so the last album is cut short once n songs
        // are made.
        for (int t = 0; t < size && songs.size() < n; ++t) {
            Song s;
            s.url = FileUrl::fromPath(
                QStringLiteral("/home/user/Music/%1/Album %2/%3.mp3").arg(artist).arg(album).arg(t + 1));
            s.title = QStringLiteral("Song %1").arg(t + 1);
            s.artist = s.albumArtist = artist;
            s.album = QStringLiteral("Album %1").arg(album);
            s.track = t + 1;
            s.duration = 200;
            // Multiplying by 7919 and taking the remainder scatters albums over 100,000 slots of
            // 600 seconds, so the order of dates differs from the album order. Adding t keeps an
            // album's tracks a second apart, in track order.
            s.added = Date{7e8 + (album * 7919 % 100'000) * 600.0 + t};
            s.modified = s.added;
            songs.append(s);
        }
        ++album;
    }
    return songs;
}

// The stores are made in the order their reads need: the environment first, then the cache file,
// then the defaults and the library, which reads that file.
struct Stores {
    QTemporaryDir home;
    std::unique_ptr<Defaults> defaults;
    FakeMediaBackend backend;
    std::unique_ptr<LibraryStore> library;
    std::unique_ptr<Player> player;
    std::unique_ptr<AppModel> app;
    std::unique_ptr<PlaylistStore> playlists;

    Stores() {
        // Set before anything writes, so the defaults and the cache land in the temporary home
        // rather than the user's.
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        const QList<Song> songs = makeLibrary(100'000);
        // Written before the LibraryStore exists, so its worker finds the 100,000 songs when it
        // starts.
        LibraryCacheFile::write(LibraryCache::encode(songs));
        defaults = std::make_unique<Defaults>();
        QJsonArray history;
        // Multiplying by 9973 spreads the 60 history entries over the library: entry 1 is song
        // 9973, entry 11 is song 9,703.
        for (int i = 0; i < 60; ++i)
            history.append(songs.at((i * 9973) % songs.size()).path());
        defaults->set(QStringLiteral("history"), history);
        QJsonObject counts;
        // Play counts for 5,000 songs, taken 31 apart, with counts from 1 to 17.
        for (int i = 0; i < 5000; ++i)
            counts.insert(songs.at((i * 31) % songs.size()).path(), i % 17 + 1);
        defaults->set(QStringLiteral("playCounts"), counts);
        // The scanner given here returns no songs, so the collection is what the cache holds.
        library = std::make_unique<LibraryStore>(
            *defaults, [](const FileUrl&, const QHash<QString, Song>&, const LibraryScanner::Progress&) {
                return QList<Song>{};
            });
        // The collection is read from the cache on a worker and published a moment later.
        if (!QTest::qWaitFor([this] { return !library->albums().isEmpty(); }, 60'000))
            qFatal("the collection was not read");
        player = std::make_unique<Player>(*defaults, backend);
        playlists = std::make_unique<PlaylistStore>();
        QList<Song> listed;
        // Taking songs 401 apart spreads the 200 playlist songs up to song 79,799.
        for (int i = 0; i < 200; ++i)
            listed.append(songs.at(i * 401));
        const Playlist mix = playlists->create(QStringLiteral("mix"), listed);
        app = std::make_unique<AppModel>(*defaults);
        const QList<Album>& albums = library->albums();
        app->togglePin(Pin::artist(QStringLiteral("Artist 17")));
        // Album indexes 100, 2000 and 7000 need the roughly 8,000 albums the generated library
        // yields.
        app->togglePin(Pin::album(albums.at(100).id()));
        app->togglePin(*Pin::playlist(Playlist::uuidText(mix.id)));
        app->togglePin(Pin::album(albums.at(2000).id()));
        app->togglePin(Pin::artist(QStringLiteral("Artist 1500")));
        app->togglePin(Pin::album(albums.at(7000).id()));
        app->setSmartDJ(
            {QStringLiteral("Artist 3"), QStringLiteral("Artist 900"), QStringLiteral("Artist 1999")});
    }
};

// A function-local static, built on first use and kept for every benchmark, so the minute-long
// cache read is paid once.
Stores& stores() {
    static Stores s;
    return s;
}

void contentBuild(benchmark::State& state) {
    Stores& s = stores();
    for (auto _ : state) {
        // A new content object each iteration, so every build starts from nothing; DoNotOptimize
        // keeps the build from being dropped.
        QuickplayContent content(*s.app, *s.library, *s.player, *s.playlists);
        benchmark::DoNotOptimize(content.newItems.size());
    }
    // One more build outside the loop supplies the counters, untimed.
    const QuickplayContent content(*s.app, *s.library, *s.player, *s.playlists);
    state.counters["albums"] = double(s.library->albums().size());
    state.counters["pins"] = double(content.pins.size());
    state.counters["new"] = double(content.newItems.size());
    state.counters["history"] = double(content.history.size());
}
BENCHMARK(contentBuild)->Unit(benchmark::kMillisecond);

// A rebuild after the history changed: the content and the four models updated row by row.
void modelRefresh(benchmark::State& state) {
    Stores& s = stores();
    // The model is made once; each refresh rebuilds the content against unchanged stores and
    // updates its rows in place.
    QuickplayModel model(*s.app, *s.library, *s.player, *s.playlists);
    for (auto _ : state)
        model.refresh();
}
BENCHMARK(modelRefresh)->Unit(benchmark::kMillisecond);

// Opening the page: the view made (its model builds the content) up to its first frame on screen, in
// GUI-thread time. Goal: 100 ms.
void openPage(benchmark::State& state) {
    Stores& s = stores();
    ArtistImageStore pictures;
    ArtworkCache artwork([](const QString&) { return QList<QByteArray>{}; });
    SystemAppearance appearance(QDBusConnection::sessionBus());
    AccentStore accent(*s.defaults);
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    // The stores go into the engine before any component is created, so the page finds them when
    // it is built.
    auto* installed = new AppStores(&engine);
    installed->app = s.app.get();
    installed->library = s.library.get();
    installed->player = s.player.get();
    installed->playlists = s.playlists.get();
    installed->defaults = s.defaults.get();
    installed->pictures = &pictures;
    installed->installIn(engine);
    ShellObjects::install(engine, &accent, &appearance);
    ArtworkSources::exposeTo(engine, &artwork);
    QQmlComponent window(&engine);
    window.setData("import QtQuick\nWindow { width: 1280; height: 760; visible: true }", QUrl());
    std::unique_ptr<QQuickWindow> shown(qobject_cast<QQuickWindow*>(window.create()));
    if (!shown) qFatal("%s", qPrintable(window.errorString()));
    QQmlComponent page(&engine);
    page.setData("import Velto.Quickplay\nQuickplayView { anchors.fill: parent }", QUrl());
    double worst = 0;
    for (auto _ : state) {
        // The spy is made before the view, so the first swap after the item is added is caught.
        QSignalSpy swapped(shown.get(), &QQuickWindow::frameSwapped);
        // Thread CPU time, so other threads and other processes stay out of the figure.
        const double cpu0 = threadSeconds();
        std::unique_ptr<QObject> view(page.create());
        auto* item = qobject_cast<QQuickItem*>(view.get());
        if (!item) qFatal("%s", qPrintable(page.errorString()));
        item->setParentItem(shown->contentItem());
        shown->update();
        swapped.wait(5000);
        const double gui = threadSeconds() - cpu0;
        state.SetIterationTime(gui);
        worst = std::max(worst, gui);
        // The teardown is untimed; processEvents runs whatever the deletion queued, so the next
        // iteration starts without it.
        state.PauseTiming();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // The worst of the 20 iterations in milliseconds, beside the mean the framework reports.
    state.counters["gui_ms_max"] = worst * 1000;
    state.counters["goal_ms"] = 100;
}
BENCHMARK(openPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is used unless the caller chose another, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object must exist before any benchmark makes the stores, the engine or the
    // window.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
