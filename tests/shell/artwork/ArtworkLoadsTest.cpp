// Covers kept at the size they are drawn, and loads that follow the view: what a grid asks for while the
// user flings through it, through the same image provider and responses the QML engine uses.
#include "ArtworkSupport.h"
#include "shell/artwork/ArtworkImageProvider.h"
#include "support/Waits.h"

#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace artwork_test;

namespace {

// The provider's id of a song's cover (after "image://artwork/").
QString idOf(ArtworkCache& cache, const QString& song) {
    return ArtworkSources(cache).source(song).section('/', 3);
}

QImage answerOf(QQuickImageResponse& response) {
    std::unique_ptr<QQuickTextureFactory> texture(response.textureFactory());
    return texture ? texture->image() : QImage();
}

bool waitFor(const std::function<bool()>& done, int ms = soonMs) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

} // namespace

// An id names its paths whatever they hold (the id's own separator, spaces, any script), and what is not
// an id names nothing: the provider then answers with the placeholder instead of some other picture.
TEST(ArtworkId, NamesAnyPathAndNothingElse) {
    const QList<FileUrl> odd{FileUrl::fromPath("/m/AC/DC/01 Back in Black.mp3"),
                             FileUrl::fromPath(QString::fromUtf8("/m/Björk/ホモ ジェニック/c%2Fd.flac"))};
    for (const ArtworkId& id : {ArtworkId{ArtworkId::Kind::cover, odd.mid(0, 1), 3},
                                ArtworkId{ArtworkId::Kind::mosaic, odd + odd, 0}}) {
        const auto back = ArtworkId::parse(id.text());
        ASSERT_TRUE(back) << id.text().toStdString();
        EXPECT_EQ(back->kind, id.kind);
        EXPECT_EQ(back->urls, id.urls);
        EXPECT_EQ(back->generation, id.generation);
    }
    const QString a = ArtworkId{ArtworkId::Kind::cover, odd.mid(0, 1), 0}.text().section('/', 2);
    for (const QString& text : {QString("0/c"), "0/x/" + a, "0/c/" + a + "/" + a, QString("0/c/%%%"),
                                QString("0/c/"), "0/m/" + a + "/"})
        EXPECT_FALSE(ArtworkId::parse(text)) << text.toStdString();
}

TEST(ArtworkSizes, APictureIsDecodedAndKeptAtTheSizeItIsDrawn) {
    const struct {
        const char* what;
        QSize natural;
        QSize drawn; // what the Image asks for; empty when it names no size
        QSize kept;  // the frame rounded up to the 32-pixel step, covered
    } cases[] = {
        {"wide cover in a grid tile", {2000, 1000}, {182, 182}, {384, 192}},
        {"square cover in a wide frame", {1200, 1200}, {100, 60}, {128, 128}},
        {"small cover is never enlarged", {64, 64}, {182, 182}, {64, 64}},
        {"no size named: as large as it is", {900, 700}, {}, {900, 700}},
    };
    for (const auto& c : cases) {
        TestHome home;
        FakeSongs songs;
        songs.delay = {};
        const QString song = songIn(home, "a");
        songs.pictures[song] = {encoded(solid(Qt::red, c.natural.width(), c.natural.height()))};
        ArtworkCache cache(songs.reader());
        ArtworkImageProvider provider(cache);
        std::unique_ptr<QQuickImageResponse> response(
            provider.requestImageResponse(idOf(cache, song), c.drawn));
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        ASSERT_TRUE(finished.wait(soonMs)) << c.what;
        const QImage answered = answerOf(*response);
        EXPECT_EQ(answered.size(), c.kept) << c.what;
        // What the view draws is what the cache keeps, and the budget counts exactly that.
        const QImage held = cache.cached(FileUrl::fromPath(song), c.drawn);
        EXPECT_EQ(held.cacheKey(), answered.cacheKey()) << c.what;
        EXPECT_EQ(cache.heldBytes(), CoverPicture::bytesOf(answered)) << c.what;
    }
}

TEST(ArtworkSizes, ALargerFrameLoadsItsOwnPictureAndASmallerOneUsesTheHeldOne) {
    TestHome home;
    FakeSongs songs;
    songs.delay = {};
    const QString song = songIn(home, "a");
    songs.pictures[song] = {encoded(solid(Qt::red, 1500, 1500))};
    ArtworkCache cache(songs.reader());
    const FileUrl url = FileUrl::fromPath(song);

    const QImage tile = await(cache.image(url, {182, 182}));
    EXPECT_EQ(tile.size(), QSize(192, 192));
    // The Now Playing cover is drawn large: a picture of its own, not the tile's stretched.
    const QImage big = await(cache.image(url, {600, 600}));
    EXPECT_EQ(big.size(), QSize(608, 608));
    EXPECT_EQ(songs.reads.load(), 2);
    EXPECT_EQ(cache.heldBytes(), CoverPicture::bytesOf(tile) + CoverPicture::bytesOf(big));
    // A tile a few pixels smaller shares the tile's picture, and one far smaller than the big picture does
    // not get the big one.
    EXPECT_EQ(await(cache.image(url, {170, 170})).cacheKey(), tile.cacheKey());
    EXPECT_EQ(cache.cached(url, {56, 56}).isNull(), true);
    EXPECT_EQ(songs.reads.load(), 2);
    // The held provider's URL is given only for a frame the held pictures cover.
    const ArtworkSources sources(cache);
    const QString source = sources.source(song);
    EXPECT_TRUE(sources.forSize(source, 182, 182).startsWith("image://artworkheld/"));
    EXPECT_EQ(sources.forSize(source, 1000, 1000), source);
}

TEST(ArtworkSizes, TheHeldProviderStillAnswersWhenItsPictureWasDroppedInBetween) {
    TestHome home;
    FakeSongs songs;
    songs.delay = {};
    const QString first = songIn(home, "first");
    const QString second = songIn(home, "second");
    songs.pictures[first] = {encoded(solid(Qt::red, 800, 800))};
    songs.pictures[second] = {encoded(solid(Qt::blue, 800, 800))};
    // Room for one tile's picture.
    ArtworkCache cache(songs.reader(), 192 * 192 * 4);
    HeldArtworkProvider held(cache);
    await(cache.image(FileUrl::fromPath(first), {182, 182}));
    const ArtworkSources sources(cache);
    const QString source = sources.forSize(sources.source(first), 182, 182);
    ASSERT_TRUE(source.startsWith("image://artworkheld/"));
    // Another cover comes in before the view asks: the first one's picture is dropped.
    await(cache.image(FileUrl::fromPath(second), {182, 182}));
    ASSERT_TRUE(cache.cached(FileUrl::fromPath(first), {182, 182}).isNull());
    QSize size;
    const QImage answered = held.requestImage(source.section('/', 3), &size, {182, 182});
    EXPECT_EQ(answered.size(), QSize(192, 192));
    EXPECT_GT(answered.pixelColor(10, 10).red(), 240); // the first cover, not the second
    EXPECT_LT(answered.pixelColor(10, 10).blue(), 15);
}

TEST(ArtworkLoads, ACancelledRequestIsAnsweredAtOnceAndNeverDecodes) {
    TestHome home;
    FakeSongs songs;
    songs.delay = {};
    FakeDecoder decoder;
    QStringList song;
    for (const char* name : {"running", "queued", "wanted"}) {
        song << songIn(home, name);
        songs.pictures[song.last()] = {QByteArray("cover of ") + name};
    }
    ArtworkCache cache(songs.reader());
    cache.setDecoder(decoder.decoder());
    cache.setDecoders(1);
    ArtworkImageProvider provider(cache);

    songs.gate.close();
    std::unique_ptr<QQuickImageResponse> running(
        provider.requestImageResponse(idOf(cache, song[0]), {100, 100}));
    ASSERT_TRUE(waitFor([&] { return songs.reads.load() == 1; })); // its bytes are being read
    std::unique_ptr<QQuickImageResponse> queued(
        provider.requestImageResponse(idOf(cache, song[1]), {100, 100}));

    // The engine cancels both as their cells leave the view: each says it is finished there and then, so
    // the engine can delete it, and holds no picture.
    for (QQuickImageResponse* response : {running.get(), queued.get()}) {
        QSignalSpy finished(response, &QQuickImageResponse::finished);
        response->cancel();
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(std::unique_ptr<QQuickTextureFactory>(response->textureFactory()), nullptr);
    }
    std::unique_ptr<QQuickImageResponse> wanted(
        provider.requestImageResponse(idOf(cache, song[2]), {100, 100}));
    QSignalSpy wantedDone(wanted.get(), &QQuickImageResponse::finished);
    songs.gate.open();
    ASSERT_TRUE(wantedDone.wait(soonMs));
    EXPECT_FALSE(answerOf(*wanted).isNull());

    // The running load read its bytes but did not decode them; the queued one was not even read.
    EXPECT_EQ(decoder.decoded, QList<QByteArray>{"cover of wanted"});
    EXPECT_EQ(songs.reads.load(), 2);
    // A withdrawn load is no miss: asked again, the cover comes.
    EXPECT_FALSE(await(cache.image(FileUrl::fromPath(song[1]), {100, 100})).isNull());
}

// The user drags the grid's scroll bar through 500 cells while the covers are slow to come (every decoder
// is busy reading a cover of the first cells): every cell passed asks for its cover and withdraws as it
// leaves. Only the screenful where the drag stops is decoded, the cells the drag reached last first.
class DragThroughCells : public ::testing::TestWithParam<int> {};

TEST_P(DragThroughCells, DecodesOnlyWhereItStopsNewestFirst) {
    const int decoders = GetParam();
    constexpr int cells = 500;
    constexpr int screenful = 30;
    TestHome home;
    FakeSongs songs;
    songs.delay = {};
    FakeDecoder decoder;
    QStringList ids;
    ArtworkCache cache(songs.reader());
    for (int i = 0; i < cells; ++i) {
        const QString song = songIn(home, QString("album%1").arg(i));
        songs.pictures[song] = {QByteArray::number(i)};
        ids << idOf(cache, song);
    }
    cache.setDecoder(decoder.decoder());
    cache.setDecoders(decoders);
    ArtworkImageProvider provider(cache);

    songs.gate.close();
    std::vector<std::unique_ptr<QQuickImageResponse>> responses;
    QList<int> finishedOrder;
    for (int i = 0; i < cells; ++i) {
        responses.emplace_back(provider.requestImageResponse(ids[i], {182, 182}));
        QObject::connect(responses.back().get(), &QQuickImageResponse::finished,
                         [&finishedOrder, i] { finishedOrder << i; });
        // The decoders take up the first cells and wait at the gate with them before the drag goes on. A
        // decoder whose thread started only when the drag was in its last screenful (a busy machine) would
        // hold a cell from the middle of it, and rightly finish that one first.
        if (i == decoders - 1) {
            ASSERT_TRUE(waitFor([&] { return songs.reads.load() == decoders; }));
        }
        if (i >= screenful) responses[i - screenful]->cancel();
    }
    songs.gate.open();
    ASSERT_TRUE(waitFor([&] { return finishedOrder.size() == cells; }));

    EXPECT_LE(decoder.count(), screenful);
    for (int i = cells - screenful; i < cells; ++i)
        EXPECT_FALSE(answerOf(*responses[i]).isNull()) << "cell " << i;
    // Withdrawn cells finished as they left; the rest came newest first, give or take the decoders that
    // work side by side.
    const QList<int> shown = finishedOrder.mid(cells - screenful);
    for (int k = 0; k < shown.size(); ++k)
        EXPECT_GE(shown[k], cells - 1 - k - (decoders - 1)) << "finished " << k << "th: cell " << shown[k];
}

INSTANTIATE_TEST_SUITE_P(Decoders, DragThroughCells, ::testing::Values(1, 3));

TEST(ArtworkLoads, ASmallMachineStillDecodesTwoAtOnce) {
    // Half the cores decode; a two-core machine once got a single decoder, so one cover whose read was slow
    // (a disk spinning up) held back every other cover on screen until it came.
    const struct {
        int cores;
        int decoders;
    } cases[] = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {6, 3}, {8, 4}, {16, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(ArtworkCache::decodersFor(c.cores), c.decoders) << c.cores << " cores";
}

TEST(ArtworkCache, TheBudgetForAScreenHoldsTheWholeWallAndAScreenfulOfGrid) {
    for (const QSize screen : {QSize(1280, 800), QSize(1920, 1080), QSize(3840, 2160)}) {
        TestHome home;
        FakeSongs songs;
        songs.delay = {};
        FakeDecoder decoder;
        decoder.natural = {3000, 3000};
        ArtworkCache cache(songs.reader(), ArtworkCache::budgetFor(screen));
        cache.setDecoder(decoder.decoder());
        QList<std::pair<FileUrl, QSize>> shown;
        auto cover = [&](const QSize& drawn) {
            const QString song = songIn(home, QString("album%1").arg(shown.size()));
            songs.pictures[song] = {QByteArray("cover")};
            shown.append({FileUrl::fromPath(song), drawn});
        };
        // The wall across the screen's width: twelve columns, tiles of one, two or three cells.
        const int spans[] = {1, 1, 2, 1, 1, 3, 1, 1, 1, 2, 1, 1, 2, 1, 1, 1, 1, 2};
        const int cell = screen.width() / 12;
        for (int i = 0; i < 72; ++i)
            cover(QSize(cell, cell) * spans[i % 18]);
        // The album grid filling the screen, with the rows it keeps made above and below.
        const int columns = std::max(1, (screen.width() - 12 + 24) / (150 + 24));
        const int side = (screen.width() - 12 - (columns - 1) * 24) / columns;
        const int rows = screen.height() / (side + 64) + 2 + 2 * (400 / (side + 64) + 1);
        for (int i = 0; i < rows * columns; ++i)
            cover(QSize(side, side));

        for (const auto& [url, drawn] : shown)
            ASSERT_FALSE(await(cache.image(url, drawn)).isNull());
        int dropped = 0;
        for (const auto& [url, drawn] : shown)
            dropped += cache.cached(url, drawn).isNull();
        EXPECT_EQ(dropped, 0) << screen.width() << "x" << screen.height() << ": " << shown.size()
                              << " covers";
    }
}
