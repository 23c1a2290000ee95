// The cover wall on a 100,000-song library (8,000 albums by 400 album artists): dealing all 72 tiles and
// one flip, on the GUI thread. Goals: the fill within 10 ms, a flip within 0.5 ms. The pools are made once
// per artist, library or pictures change, so a flip only deals.
#include "nowplaying/CoverWall.h"
#include "nowplaying/WallBake.h"

#include <benchmark/benchmark.h>

namespace {

struct Library {
    QList<Album> albums;
    Library() {
        for (int i = 0; i < 8000; ++i) {
            Song s;
            s.url = FileUrl::fromPath(QStringLiteral("/m/%1/%2/1.flac").arg(i / 20).arg(i));
            s.album = QStringLiteral("Album %1").arg(i);
            s.artist = s.albumArtist = QStringLiteral("Artist %1").arg(i / 20);
            albums.append(Album{s.album, s.albumArtist, {s}, std::nullopt});
        }
    }
    WallDealer::Sources sources() {
        return {[this]() -> const QList<Album>& { return albums; },
                [this](const QString& name) -> std::optional<Artist> {
                    Artist a{name, {}};
                    for (const Album& album : albums)
                        if (album.artist == name) a.albums.append(album);
                    return a;
                },
                [](const QString&) { return QImage(); }};
    }
};

void fill(benchmark::State& state) {
    Library library;
    std::mt19937 random(1);
    for (auto _ : state) {
        WallDealer dealer(library.sources(), random);
        dealer.setAlbumArtist(QStringLiteral("Artist 7"));
        benchmark::DoNotOptimize(dealer.fill());
    }
}
BENCHMARK(fill)->Unit(benchmark::kMillisecond);

// The same fill with the pools already made (the usual case: they are kept until the artist, the library's
// albums or the pictures change).
void fillWithPoolsMade(benchmark::State& state) {
    Library library;
    std::mt19937 random(1);
    for (auto _ : state) {
        state.PauseTiming();
        WallDealer dealer(library.sources(), random);
        dealer.setAlbumArtist(QStringLiteral("Artist 7"));
        dealer.pools();
        state.ResumeTiming();
        benchmark::DoNotOptimize(dealer.fill());
    }
}
BENCHMARK(fillWithPoolsMade)->Unit(benchmark::kMillisecond);

void flip(benchmark::State& state) {
    Library library;
    std::mt19937 random(1);
    WallDealer dealer(library.sources(), random);
    dealer.setAlbumArtist(QStringLiteral("Artist 7"));
    dealer.fill();
    for (auto _ : state)
        benchmark::DoNotOptimize(dealer.flipOne());
}
BENCHMARK(flip)->Unit(benchmark::kMicrosecond);

// Drawn in software, the washed wall of a 1280 × 800 page laid on the ground and shaded, as it is each time
// the wall's picture changes or the shade would be seen to have moved over it.
void bake(benchmark::State& state) {
    const QSize texels(1280, 800);
    std::vector<uchar> washed(size_t(texels.width()) * texels.height() * 4);
    std::mt19937 random(1);
    for (size_t i = 0; i < washed.size(); i += 4) {
        const uchar a = (i / 4) % 7 ? 255 : 230;
        for (size_t c = 0; c < 3; ++c)
            washed[i + c] = uchar(random() % (a + 1));
        washed[i + 3] = a;
    }
    const WallBake::Shade shade{QPointF(0, 800), QPointF(896, 240), QVector3D(0.78f, 0.2f, 0)};
    for (auto _ : state)
        benchmark::DoNotOptimize(WallBake::bake(washed.data(), texels, QColor(10, 10, 10), shade,
                                                {QSizeF(1280, 800), QPointF(829, 360), 1.04}));
}
BENCHMARK(bake)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
