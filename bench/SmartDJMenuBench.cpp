// "smart dj" chosen from an artist's right-click menu at 100,000 songs by 5,000 album artists, with a
// listening log of 5,000 listens, 50,000 counted songs and a Last.fm entry (100 similar artists, 8 tags) for
// every artist. Measured: the GUI thread's longest stretch away from its event loop between the choice and
// the mix playing (goal: 16 ms, one frame), as CPU time of the GUI thread so that other programs on the
// machine do not count; its wall time is reported beside it.
//   cold:      the program's shared relations have not been built yet (nobody asked for them).
//   warm:      they are built and current.
//   no_shared: a player without the program's shared relations (as in a player made on its own).
#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "core/JsonFile.h"
#include "kit/MenuContext.h"
#include "library/LibraryCache.h"
#include "library/LibraryCacheFile.h"
#include "library/LibraryStore.h"
#include "library/PlayerMusic.h"
#include "library/PlaylistStore.h"
#include "platform/gst/FakeMediaBackend.h"
#include "playback/LastFMStore.h"
#include "playback/Player.h"
#include "playback/RelatedArtists.h"
#include "shell/AppModel.h"
#include "support/ThreadClock.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr int artistCount = 5000;
constexpr int songsPerArtist = 20;

const QStringList genres = {"Rock", "Indie Rock", "Hip-Hop", "Jazz",      "Soul; Funk", "Electronic",
                            "Folk", "Pop",        "Ambient", "Classical", "Metal",      "House"};

QString artistName(int i) {
    return QStringLiteral("Artist %1").arg(i);
}

QList<Song> makeLibrary() {
    std::mt19937 random(2024);
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    QList<Song> songs;
    songs.reserve(artistCount * songsPerArtist);
    for (int a = 0; a < artistCount; ++a) {
        const QString genre = genres[below(int(genres.size()))];
        for (int al = 0; al < 2; ++al) {
            for (int t = 0; t < songsPerArtist / 2; ++t) {
                Song s;
                s.url = FileUrl::fromPath(QStringLiteral("/home/user/Music/%1/Album %2/%3.flac")
                                              .arg(artistName(a))
                                              .arg(al)
                                              .arg(t + 1));
                s.title = QStringLiteral("Song %1").arg(t + 1);
                s.artist = s.albumArtist = artistName(a);
                if (below(10) == 0) s.artist += QStringLiteral(" feat. ") + artistName(below(artistCount));
                s.album = QStringLiteral("Album %1").arg(al);
                s.track = t + 1;
                s.duration = 120 + below(300);
                s.genre = genre;
                s.year = 1960 + below(60);
                s.added = s.modified = Date{7e8 + a * 100.0 + t};
                songs.append(s);
            }
        }
    }
    return songs;
}

struct Program {
    QTemporaryDir home;
    std::unique_ptr<Defaults> defaults;
    FakeMediaBackend backend;
    std::unique_ptr<LibraryStore> library;
    std::unique_ptr<LastFMStore> lastFM;
    std::unique_ptr<Player> player;
    std::unique_ptr<AppModel> app;
    std::unique_ptr<PlaylistStore> playlists;
    std::unique_ptr<PlayerMusic> music;
    std::unique_ptr<RelatedArtists> relations;
    std::unique_ptr<MenuContext> menus;

    Program() {
        qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
        const QList<Song> songs = makeLibrary();
        LibraryCacheFile::write(LibraryCache::encode(songs));

        std::mt19937 random(7);
        auto below = [&](int n) { return int(random() % unsigned(n)); };
        QJsonObject cache;
        for (int a = 0; a < artistCount; ++a) {
            LastFMArtist entry;
            for (int n = 0; n < 100; ++n)
                entry.similar.insert(artistName(below(artistCount)).toLower(), (100 - n) / 100.0);
            for (int n = 0; n < 8; ++n)
                entry.tags.append(genres[below(int(genres.size()))].toLower());
            entry.fetched = Date{8e8};
            cache.insert(artistName(a).toLower(), entry.toJson());
        }
        JsonFile::write(DataFolder::file(QStringLiteral("lastfm.json")), QJsonDocument(cache));

        // Sessions of a few artists at a time.
        QJsonArray listens;
        double at = 7e8;
        while (listens.size() < 5000) {
            const int base = below(artistCount);
            for (int i = 0; i < 20 && listens.size() < 5000; ++i) {
                const Song& s =
                    songs[((base + below(6)) % artistCount) * songsPerArtist + below(songsPerArtist)];
                listens.append(
                    Listen{s.path(), s.albumArtist, Date{at}, s.duration, s.duration, false}.toJson());
                at += s.duration;
            }
            at += 7200;
        }
        JsonFile::write(DataFolder::file(QStringLiteral("listening.json")), QJsonDocument(listens));

        defaults = std::make_unique<Defaults>();
        QJsonObject counts;
        for (int i = 0; i < 50'000; ++i)
            counts.insert(songs[i * 2].path(), 1 + i % 40);
        defaults->set(QStringLiteral("playCounts"), counts);

        library = std::make_unique<LibraryStore>(
            *defaults, [](const FileUrl&, const QHash<QString, Song>&, const LibraryScanner::Progress&) {
                return QList<Song>{};
            });
        if (!QTest::qWaitFor([this] { return !library->artists().isEmpty(); }, 60'000))
            qFatal("the collection was not read");
        if (library->artists().size() < artistCount)
            qFatal("the collection holds %d artists", int(library->artists().size()));
        lastFM = std::make_unique<LastFMStore>(*defaults);
        if (lastFM->artists().size() != artistCount) qFatal("the Last.fm cache was not read");
        player = std::make_unique<Player>(*defaults, backend);
        if (player->log().listens().size() != 5000) qFatal("the listening log was not read");
        app = std::make_unique<AppModel>(*defaults);
        playlists = std::make_unique<PlaylistStore>();
        music = std::make_unique<PlayerMusic>(*defaults);
        menus = std::make_unique<MenuContext>(*app, *library, *player, *playlists, *music, *lastFM);
    }

    // As the program wires them: the player looks artists up in the stores and mixes with the shared
    // relations.
    void share(bool shared) {
        player->setRelations(nullptr);
        relations.reset();
        if (!shared) return;
        player->setStores(library.get(), lastFM.get());
        relations =
            std::make_unique<RelatedArtists>(*library, player->log(), player->likesAndCounts(), *lastFM);
        player->setRelations(relations.get());
    }
};

Program& program() {
    static Program p;
    return p;
}

struct Stall {
    double cpu = 0;  // the longest, in GUI-thread CPU seconds
    double wall = 0; // the longest, in seconds
};

// Chooses "smart dj" in the artist's menu from the event loop and runs the loop until the mix plays, with
// an idle ticker measuring every stretch between its turns.
Stall chooseSmartDJ(Program& p, const Artist& artist) {
    const DropMenuPage page = p.menus->artist(artist, {}, false);
    std::function<void()> choose;
    for (const DropMenuItem& item : page.items())
        if (item.title == QLatin1String("smart dj")) choose = [item] { item.run(); };
    if (!choose) qFatal("no smart dj row");

    Stall worst;
    QElapsedTimer wall;
    wall.start();
    double lastCpu = threadSeconds();
    qint64 lastWall = wall.nsecsElapsed();
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double cpu = threadSeconds();
        const qint64 now = wall.nsecsElapsed();
        worst.cpu = std::max(worst.cpu, cpu - lastCpu);
        worst.wall = std::max(worst.wall, double(now - lastWall) / 1e9);
        lastCpu = cpu;
        lastWall = now;
    });
    ticker.start();
    QTimer::singleShot(0, choose);
    const bool played = QTest::qWaitFor(
        [&] { return p.player->smartDJArtist() == artist.name && p.player->queue().size() == 60; }, 30'000);
    if (!played) qFatal("the mix did not play");
    // What the mix set off right after it started (the engine's start, the views' notes) belongs to it too.
    QTest::qWait(20);
    return worst;
}

void runChoices(benchmark::State& state, bool shared, bool cold) {
    Program& p = program();
    p.share(shared);
    const QList<Artist>& artists = p.library->artists();
    Stall longest;
    int n = 0;
    for (auto _ : state) {
        const Artist& artist = artists.at((n++ * 997) % artists.size());
        state.PauseTiming();
        // Another artist each time, after a different one played, so each choice replaces the queue.
        p.player->play({artists.at((n * 31) % artists.size()).songs().first()}, 0);
        if (shared && cold) p.share(true);
        if (shared && !cold && p.relations)
            p.relations->whenReady(p.player.get(), [](std::shared_ptr<const ArtistRelations>) {});
        if (shared && !cold && !QTest::qWaitFor([&] { return p.relations->ready(); }, 30'000))
            qFatal("the relations were not built");
        state.ResumeTiming();
        const Stall stall = chooseSmartDJ(p, artist);
        state.SetIterationTime(stall.cpu);
        longest.cpu = std::max(longest.cpu, stall.cpu);
        longest.wall = std::max(longest.wall, stall.wall);
    }
    state.counters["longest_cpu_ms"] = longest.cpu * 1e3;
    state.counters["longest_wall_ms"] = longest.wall * 1e3;
}

void smartDJFromMenu_cold(benchmark::State& state) {
    runChoices(state, true, true);
}
void smartDJFromMenu_warm(benchmark::State& state) {
    runChoices(state, true, false);
}
void smartDJFromMenu_noShared(benchmark::State& state) {
    runChoices(state, false, false);
}
// The time per iteration is the GUI thread's longest stall in that choice.
BENCHMARK(smartDJFromMenu_cold)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(smartDJFromMenu_warm)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(smartDJFromMenu_noShared)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace
