// The settings page's artist menus at library scale: 100,000 songs by 5,000 artists. "add an artist" and
// "add a picture for" build a row per artist when they open, and the quickplay and pictures sections work
// out their places at every drawing; all of it runs on the GUI thread.
#include "core/Defaults.h"
#include "library/ArtistImageStore.h"
#include "library/LibraryCache.h"
#include "library/LibraryCacheFile.h"
#include "library/LibraryStore.h"
#include "platform/gst/FakeMediaBackend.h"
#include "playback/Player.h"
#include "settings/PictureSlots.h"
#include "settings/QuickplaySettings.h"
#include "shell/AppModel.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Builds n songs in albums of twelve (album = i / 12), dealt round the artists by album number;
// with 100,000 songs and 5,000 artists, albums 0 to 8333 exist, so artists 0 to 3333 get two
// albums, the rest one, and the last album holds only four songs.
QList<Song> makeLibrary(int n, int artists) {
    QList<Song> songs;
    songs.reserve(n);
    for (int i = 0; i < n; ++i) {
        const int album = i / 12;
        const QString artist = QStringLiteral("Artist %1").arg(album % artists);
        Song s;
        // For example, i = 60013 gives album 5001, artist "Artist 1", file 1.mp3 and track 2.
        s.url = FileUrl::fromPath(
            QStringLiteral("/home/user/Music/%1/Album %2/%3.mp3").arg(artist).arg(album).arg(i % 12));
        s.title = QStringLiteral("Song %1").arg(i % 12 + 1);
        s.artist = s.albumArtist = artist;
        s.album = QStringLiteral("Album %1").arg(album);
        s.track = i % 12 + 1;
        s.duration = 200;
        // Each song gets its own date, one second apart and rising with i.
        s.added = s.modified = Date{7e8 + i};
        songs.append(s);
    }
    return songs;
}

// Members are destroyed in reverse order, so the backend outlives the player that is given it, and
// the temporary home is removed only after every store is gone.
struct Stores {
    QTemporaryDir home;
    std::unique_ptr<Defaults> defaults;
    FakeMediaBackend backend;
    std::unique_ptr<LibraryStore> library;
    std::unique_ptr<Player> player;
    std::unique_ptr<AppModel> app;
    std::unique_ptr<ArtistImageStore> pictures;

    Stores() {
        // The data and config homes point into the temporary folder before the cache file is
        // written and any store is built.
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        LibraryCacheFile::write(LibraryCache::encode(makeLibrary(100'000, 5000)));
        defaults = std::make_unique<Defaults>();
        // The scan function finds nothing, so the library holds only the 100,000 songs written to
        // the cache file.
        library = std::make_unique<LibraryStore>(
            *defaults, [](const FileUrl&, const QHash<QString, Song>&, const LibraryScanner::Progress&) {
                return QList<Song>{};
            });
        // Events are pumped until the store reports it has loaded, sleeping 5 ms between rounds.
        while (!library->loaded()) {
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        player = std::make_unique<Player>(*defaults, backend);
        app = std::make_unique<AppModel>(*defaults);
        app->setSmartDJ(
            {QStringLiteral("Artist 3"), QStringLiteral("Artist 900"), QStringLiteral("Artist 1999")});
        // A hundred artists with a picture of their own.
        const QString picture = home.filePath("p.png");
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(picture);
        pictures = std::make_unique<ArtistImageStore>();
        // Pictures go to Artist 0, 50, and so on up to 4950, all inside the 5,000 artists.
        for (int i = 0; i < 100; ++i)
            pictures->set(QUrl::fromLocalFile(picture), QStringLiteral("Artist %1").arg(i * 50));
    }
};

// Built on first use and then shared by all four benchmarks, so only the first one run pays for
// building it.
Stores& stores() {
    static Stores s;
    return s;
}

void smartDJMenu(benchmark::State& state) {
    Stores& s = stores();
    QuickplaySettings quick;
    quick.setApp(s.app.get());
    quick.setLibrary(s.library.get());
    quick.setPlayer(s.player.get());
    for (auto _ : state) {
        const DropMenuPage page = quick.addMenu();
        benchmark::DoNotOptimize(page.items().size());
    }
    // Counted once after the timed loop, so building this menu is not part of the timing.
    state.counters["rows"] = double(quick.addMenu().items().size());
}
BENCHMARK(smartDJMenu)->Unit(benchmark::kMillisecond);

void smartDJPlaces(benchmark::State& state) {
    Stores& s = stores();
    QuickplaySettings quick;
    quick.setApp(s.app.get());
    quick.setLibrary(s.library.get());
    // No player is set here; only the places are worked out.
    for (auto _ : state)
        benchmark::DoNotOptimize(quick.slotValues().size());
}
BENCHMARK(smartDJPlaces)->Unit(benchmark::kMillisecond);

void pictureMenu(benchmark::State& state) {
    Stores& s = stores();
    PictureSlots places;
    places.setPictures(s.pictures.get());
    places.setLibrary(s.library.get());
    for (auto _ : state) {
        const DropMenuPage page = places.addMenu();
        benchmark::DoNotOptimize(page.items().size());
    }
    state.counters["rows"] = double(places.addMenu().items().size());
}
BENCHMARK(pictureMenu)->Unit(benchmark::kMillisecond);

void picturePlaces(benchmark::State& state) {
    Stores& s = stores();
    PictureSlots places;
    places.setPictures(s.pictures.get());
    places.setLibrary(s.library.get());
    for (auto _ : state) {
        // The places and whether one more can be added are both worked out at every drawing.
        benchmark::DoNotOptimize(places.slotValues().size());
        benchmark::DoNotOptimize(places.canAdd());
    }
}
BENCHMARK(picturePlaces)->Unit(benchmark::kMillisecond);

} // namespace
