#include "nowplaying/CoverWall.h"
#include "library/ArtistImageStore.h"
#include "library/PlaylistLibrary.h"
#include "nowplaying/CoverWallModel.h"
#include "nowplaying/FlipTileState.h"
#include "playback/PlayerRig.h"
#include "support/Songs.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <span>

namespace {

Album albumOf(const QString& artist, const QString& title) {
    Song s = makeSong("/m/" + artist + "/" + title + "/1.mp3", artist, title);
    return Album{title, artist, {s}, std::nullopt};
}

// A library of albums by the given artists; an artist's picture when its name is in `pictured`.
struct FakeLibrary {
    QList<Album> albums;
    QStringList pictured;

    void add(const QString& artist, int count) {
        for (int i = 0; i < count; ++i)
            albums.append(albumOf(artist, QString("%1 album %2").arg(artist).arg(i)));
    }
    WallDealer::Sources sources() {
        return {[this]() -> const QList<Album>& { return albums; },
                [this](const QString& name) -> std::optional<Artist> {
                    Artist a{name, {}};
                    for (const Album& album : albums)
                        if (album.artist.compare(name, Qt::CaseInsensitive) == 0) a.albums.append(album);
                    if (a.albums.isEmpty()) return std::nullopt;
                    return a;
                },
                [this](const QString& name) {
                    QImage picture;
                    if (pictured.contains(name)) {
                        picture = QImage(4, 4, QImage::Format_RGB32);
                        picture.fill(Qt::red);
                    }
                    return picture;
                }};
    }
};

int fromArtist(const QList<WallItem>& wall, const QString& artist) {
    int n = 0;
    for (const WallItem& item : wall)
        if (item.id.startsWith("album:" + artist.toLower()) || item.id == "picture:" + artist) ++n;
    return n;
}

} // namespace

TEST(CoverWallTables, ShapeGapsAndSweep) {
    const WallTables& t = WallTables::shared();
    EXPECT_EQ(t.rowCount, 14);
    EXPECT_NEAR(t.introDelays[0], 0.49, 1e-9);
    EXPECT_NEAR(t.introDelays[8], 0.875, 1e-9);
    EXPECT_NEAR(t.introDelays[59], 0.14, 1e-9);
    EXPECT_EQ(t.gaps[3][3], 0);
    EXPECT_EQ(t.gaps[0][1], 0) << "neighbours touch";
    EXPECT_NEAR(t.gaps[0][5], 5, 1e-9);
    for (int i = 0; i < WallTables::tiles; ++i)
        for (int j = 0; j < WallTables::tiles; ++j)
            ASSERT_EQ(t.gaps[size_t(i)][size_t(j)], t.gaps[size_t(j)][size_t(i)]);
}

TEST(CoverWallDeals, SharesOfTheArtist) {
    std::mt19937 random(1);
    {
        FakeLibrary lib;
        lib.add("Solo", 1);
        lib.add("Other", 40);
        WallDealer dealer(lib.sources(), random);
        dealer.setAlbumArtist(QString("Solo"));
        ASSERT_TRUE(dealer.fill());
        QList<int> tiles;
        for (int i = 0; i < WallTables::tiles; ++i)
            if (dealer.onWall()[i].id.startsWith("album:solo")) tiles << i;
        EXPECT_EQ(tiles, (QList<int>{17, 35, 53, 71})) << "one album: one tile in eighteen";
    }
    {
        FakeLibrary lib;
        lib.add("Nine", 9);
        lib.add("Other", 40);
        WallDealer dealer(lib.sources(), random);
        dealer.setAlbumArtist(QString("Nine"));
        ASSERT_TRUE(dealer.fill());
        EXPECT_EQ(fromArtist(dealer.onWall(), "Nine"), 32);
    }
    for (const std::optional<QString>& playing :
         {std::optional<QString>(), std::optional<QString>("Nobody")}) {
        FakeLibrary lib;
        lib.add("Other", 10);
        WallDealer dealer(lib.sources(), random);
        dealer.setAlbumArtist(playing);
        ASSERT_TRUE(dealer.fill());
        EXPECT_EQ(fromArtist(dealer.onWall(), "Other"), 72);
        EXPECT_TRUE(dealer.pools().artist.isEmpty());
    }
    {
        FakeLibrary lib;
        lib.add("Only", 3);
        WallDealer dealer(lib.sources(), random);
        dealer.setAlbumArtist(QString("Only"));
        ASSERT_TRUE(dealer.fill());
        EXPECT_EQ(dealer.pools().others.size(), 0);
        EXPECT_EQ(fromArtist(dealer.onWall(), "Only"), 72);
    }
}

TEST(CoverWallDeals, PictureCopiesAndEmptyLibrary) {
    std::mt19937 random(3);
    FakeLibrary lib;
    WallDealer empty(lib.sources(), random);
    EXPECT_FALSE(empty.fill());
    EXPECT_TRUE(empty.onWall().isEmpty()) << "all or nothing";

    lib.add("Pic", 1);
    lib.add("Other", 30);
    lib.pictured << "Pic";
    WallDealer dealer(lib.sources(), random);
    dealer.setAlbumArtist(QString("Pic"));
    EXPECT_EQ(dealer.pools().artist.size(), 3) << "one album and the picture twice";
    // Deal until the first card of the artist: its deck was filled with all three cards, both copies of the
    // picture among them.
    QList<WallItem> dealt;
    while (dealer.artistDeck().isEmpty()) {
        const std::optional<WallItem> card = dealer.deal(int(dealt.size()), dealt);
        ASSERT_TRUE(card);
        dealt.append(*card);
    }
    int pictures = dealt.last().id == "picture:Pic" ? 1 : 0;
    for (const WallItem& item : dealer.artistDeck())
        if (item.id == "picture:Pic") ++pictures;
    EXPECT_EQ(pictures, 2);
}

TEST(CoverWallDeals, FlipsSpareTheRecentlyFlipped) {
    std::mt19937 random(11);
    FakeLibrary lib;
    lib.add("Other", 100);
    WallDealer dealer(lib.sources(), random);
    ASSERT_TRUE(dealer.fill());
    for (int i = 0; i < 1000; ++i) {
        const std::array<int, WallTables::tiles> before = dealer.lastFlip();
        const std::optional<int> tile = dealer.flipOne();
        ASSERT_TRUE(tile);
        // The pick is among the 18 that changed longest ago (ties in tile order), never among the other 54.
        int older = 0;
        for (int t = 0; t < WallTables::tiles; ++t)
            if (before[size_t(t)] < before[size_t(*tile)] ||
                (before[size_t(t)] == before[size_t(*tile)] && t < *tile))
                ++older;
        ASSERT_LE(older, 17) << "flip " << i << " picked tile " << *tile;
    }
}

TEST(CoverWallSchedule, OpeningRippleAndSlowPace) {
    std::mt19937 random(5);
    WallSchedule schedule(random);
    double t = schedule.nextWait();
    EXPECT_DOUBLE_EQ(t, 1.6);
    EXPECT_EQ(schedule.step(), 0) << "the opening pause flips nothing";
    const double pause = schedule.nextWait();
    EXPECT_GE(pause, 0.7);
    EXPECT_LE(pause, 1.3);
    const int first = schedule.step();
    EXPECT_TRUE(first == 1 || first == 2);

    // Another artist: 36 tiles in 18 fast steps after the opening pause, then the slow pace again.
    schedule.restart();
    t = schedule.nextWait();
    schedule.step();
    int flips = 0;
    while (schedule.ripple() > 0) {
        const double wait = schedule.nextWait();
        ASSERT_DOUBLE_EQ(wait, 0.09);
        t += wait;
        flips += schedule.step();
        if (flips == 18) schedule.raiseRipple(8); // the pictures change mid-ripple: the larger count stays
    }
    EXPECT_EQ(flips, 36);
    EXPECT_NEAR(t, 1.6 + 18 * 0.09, 1e-9);
    EXPECT_GE(schedule.nextWait(), 0.7);
}

TEST(CoverWallModel, AnArtistChangeRipplesThirtySixTiles) {
    FakeLibrary lib;
    lib.add("A", 5);
    lib.add("B", 5);
    lib.add("Other", 50);
    CoverWallModel model;
    model.seed(9);
    model.setSources(lib.sources());
    model.setAlbumArtist(QString("A"));
    ASSERT_TRUE(model.dealer().fill());
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    model.setAlbumArtist(QString("B"));
    EXPECT_TRUE(model.dealer().artistDeck().isEmpty());
    double t = model.nextWait();
    model.step();
    int flipped = 0;
    while (flipped < 36) {
        t += model.nextWait();
        flipped += model.step();
    }
    EXPECT_NEAR(t, 1.6 + 18 * 0.09, 1e-9);
    EXPECT_EQ(changes.size(), 36) << "a flip is one row changed";
    EXPECT_GE(model.nextWait(), 0.7);
}

// Made in QML, the wall is dealt once its library, pictures and artist are all in: the first deal already
// leans toward the playing artist (its one album on every eighteenth tile), and that first artist is no
// change, so nothing ripples.
TEST(CoverWallModel, MadeInQmlItDealsForThePlayingArtistOnce) {
    PlayerRig rig;
    QList<Song> songs{makeSong("/m/Solo/Only/1.mp3", "Solo", "Only")};
    for (int i = 0; i < 60; ++i) {
        const QString album = QString("Album %1").arg(i);
        songs.append(makeSong("/m/Other/" + album + "/1.mp3", "Other", album));
    }
    std::unique_ptr<LibraryStore> library = libraryWith(*rig.defaults, songs);
    ArtistImageStore pictures;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.rootContext()->setContextProperty("theLibrary", library.get());
    engine.rootContext()->setContextProperty("thePictures", &pictures);
    engine.rootContext()->setContextProperty("theArtist", QStringLiteral("Solo"));
    QQmlComponent component(&engine);
    // Bound in the order a page binds them: the artist arrives last.
    component.setData("import Velto.NowPlaying\n"
                      "CoverWallModel { library: theLibrary; pictures: thePictures; albumArtist: theArtist;"
                      " running: true }",
                      QUrl("memory:/Wall.qml"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !component.isLoading(); }, 5000));
    std::unique_ptr<QObject> made(component.create());
    ASSERT_TRUE(made) << component.errorString().toStdString();
    auto* model = qobject_cast<CoverWallModel*>(made.get());
    ASSERT_NE(model, nullptr);
    QList<int> tiles;
    const QList<WallItem>& wall = model->dealer().onWall();
    ASSERT_EQ(wall.size(), 72);
    for (int i = 0; i < 72; ++i)
        if (wall[i].id.contains("Only", Qt::CaseInsensitive)) tiles << i;
    EXPECT_EQ(tiles, (QList<int>{17, 35, 53, 71}));
    EXPECT_EQ(model->schedule().ripple(), 0) << "the first artist is no change";
}

namespace {
// A tile with a manual clock, loads that end when the test says, and sleeps the test runs.
struct TileRig {
    FlipTileState tile;
    double now = 0;
    // How late every sleep ends, as a busy machine's timers do.
    double late = 0;
    std::vector<std::pair<double, std::function<void()>>> sleeps;
    std::vector<std::function<void()>> loads;

    TileRig() {
        tile.setClock([this] { return now; });
        tile.setLoad(
            [this](const FileUrl&, std::function<void()> done) { loads.push_back(std::move(done)); });
        tile.setSleep([this](int ms, std::function<void()> then) {
            sleeps.emplace_back(now + ms / 1000.0 + late, std::move(then));
        });
    }
    void finishLoad(size_t i) { std::exchange(loads[i], nullptr)(); }
    // Runs every sleep due by `until`, in time order.
    void runUntil(double until) {
        while (true) {
            auto next = std::min_element(sleeps.begin(), sleeps.end(),
                                         [](const auto& a, const auto& b) { return a.first < b.first; });
            if (next == sleeps.end() || next->first > until) break;
            now = next->first;
            auto then = std::move(next->second);
            sleeps.erase(next);
            then();
        }
        now = until;
    }
};
const QUrl coverA = QUrl::fromLocalFile("/m/a.mp3");
const QUrl coverB = QUrl::fromLocalFile("/m/b.mp3");
const QUrl coverC = QUrl::fromLocalFile("/m/c.mp3");
} // namespace

// A turn's phases, read at moments of it: out with the old picture under an ease-in, the swap as the card
// goes edge-on (and shows its other side), a moment there, then back under the given curve; at rest after
// the last phase, and the picture swapped from edge-on on.
TEST(FlipTile, ATurnsTimelineGivesPhaseAngleAndSwap) {
    using Phase = TurnTimeline::Phase;
    const TurnTimeline turn(200, 400);
    EXPECT_EQ(turn.lengthMs(), 200 + TurnTimeline::edgeOnMs + 400);
    struct Case {
        double ms;
        Phase phase;
        double angle;
    } cases[] = {{0, Phase::out, 0},        {100, Phase::out, 22.5},     {199.9, Phase::out, 89.91},
                 {200, Phase::edgeOn, -90}, {215.9, Phase::edgeOn, -90}, {216, Phase::back, -90},
                 {416, Phase::back, -22.5}, {615.9, Phase::back, 0},     {616, Phase::over, 0},
                 {5000, Phase::over, 0}};
    for (const Case& c : cases) {
        const TurnTimeline::At at = turn.at(c.ms);
        EXPECT_EQ(at.phase, c.phase) << c.ms;
        EXPECT_NEAR(at.angle, c.angle, 0.01) << c.ms;
        EXPECT_EQ(at.swapped(), c.phase != Phase::out) << c.ms;
    }
    // The way back follows the curve it is given.
    const TurnTimeline linear(200, 400, QEasingCurve(QEasingCurve::Linear));
    EXPECT_NEAR(linear.at(416).angle, -45, 1e-9);
    EXPECT_NEAR(linear.at(416).progress, 0.5, 1e-9);
}

TEST(FlipTile, EntranceCountsFromTheStartOfLoading) {
    struct Case {
        double load;
        int fadeDelayMs;
    } cases[] = {{0.3, 120}, {1.0, 0}};
    for (const Case& c : cases) {
        TileRig rig;
        rig.tile.setIntroDelay(0.35);
        rig.tile.setItem("album:a", coverA, {});
        EXPECT_EQ(rig.tile.shownId(), "album:a");
        EXPECT_FALSE(rig.tile.faded());
        rig.now = c.load;
        rig.finishLoad(0);
        EXPECT_TRUE(rig.tile.faded());
        EXPECT_EQ(rig.tile.fadeDelayMs(), c.fadeDelayMs) << "fades in 0.42 s after the start, or at once";
    }
    TileRig still;
    still.tile.setFlips(false);
    still.tile.setIntroDelay(0.35);
    still.tile.setItem("album:a", coverA, {});
    still.finishLoad(0);
    EXPECT_EQ(still.tile.fadeDelayMs(), 0) << "without flips, no sweep";
}

TEST(FlipTile, TurnsSwapUnseenAndTheLaterChangeWins) {
    TileRig rig;
    rig.tile.setItem("album:a", coverA, {});
    rig.finishLoad(0);
    QList<double> angles;
    QObject::connect(&rig.tile, &FlipTileState::angleChanged, [&] { angles << rig.tile.angle(); });

    rig.tile.setItem("album:b", coverB, {});
    rig.tile.setItem("album:c", coverC, {});
    rig.finishLoad(1); // b loaded, but c is next: b never turns
    EXPECT_TRUE(angles.isEmpty());
    EXPECT_FALSE(rig.tile.turning());
    rig.finishLoad(2);
    EXPECT_EQ(angles, QList<double>{90});
    EXPECT_TRUE(rig.tile.turning());
    EXPECT_EQ(rig.tile.shownId(), "album:a") << "the old picture while it turns away";
    rig.runUntil(0.22);
    EXPECT_EQ(rig.tile.shownId(), "album:c");
    EXPECT_EQ(angles, (QList<double>{90, -90}));
    rig.runUntil(0.3);
    EXPECT_EQ(angles, (QList<double>{90, -90, 0}));
    EXPECT_EQ(rig.tile.angleMs(), FlipTileState::turnBackMs);
    // At rest the tile is drawn into the wall's picture: what it shows there holds still until the card
    // faces the viewer again, 0.22 + 0.016 + 0.34 s after the turn began, and then changes once.
    QSignalSpy rests(&rig.tile, &FlipTileState::restChanged);
    EXPECT_EQ(rig.tile.restId(), "album:a");
    rig.runUntil(0.57);
    EXPECT_TRUE(rig.tile.turning());
    EXPECT_EQ(rig.tile.restId(), "album:a");
    rig.runUntil(0.58);
    EXPECT_FALSE(rig.tile.turning());
    EXPECT_EQ(rig.tile.restId(), "album:c");
    EXPECT_EQ(rig.tile.restUrl(), coverC);
    EXPECT_EQ(rests.size(), 1);

    // A picture has nothing to load: it turns at once.
    rig.tile.setItem("picture:X", {}, "X");
    EXPECT_EQ(angles.last(), 90);

    // Reduced motion swaps without turning.
    TileRig still;
    still.tile.setFlips(false);
    still.tile.setItem("album:a", coverA, {});
    still.finishLoad(0);
    still.tile.setItem("album:b", coverB, {});
    EXPECT_EQ(still.tile.shownId(), "album:b");
    EXPECT_EQ(still.tile.restId(), "album:b") << "a swap without a turn shows at rest at once";
    EXPECT_FALSE(still.tile.turning());
    EXPECT_EQ(still.tile.angle(), 0);
}

// Where the window is drawn in software the tile steps its turn itself, on the wall's beat: every change it
// shows (the turning tile drawn on its own, each angle, the swap, the end) comes at a beat (a multiple of the
// beat on the clock) and is taken without animation. Each step shows the turn as it stands at that moment:
// out toward edge-on with the old picture, back from near edge-on with the new one, at rest once the turn's
// 0.22 + 0.016 + 0.34 s are over. On the 50-ms beat of music playing that is several steps each way; on the
// 200-ms beat of a pause, one step out and then, the swap past, at rest with the new picture at the next
// beat (two frames for the turn, not three). A timer that comes a little late changes none of that:
// the step still shows the turn as it stands at its beat (a card turned by a hair at the first beat would be
// a frame drawn for nothing), and neither does a load that ends between two milliseconds of the clock, early
// in its count or late (it counts from the machine's start).
TEST(FlipTile, SteppedTurnsMoveOnTheBeat) {
    struct Case {
        int beatMs;
        int outSteps, backSteps; // back: from the swap to the end, both included
        double late;
        double loaded; // when the load ends, between beats
    } cases[] = {{50, 4, 8, 0, 10.013},          {200, 1, 1, 0, 10.013},       {50, 4, 8, 0.004, 10.013},
                 {200, 1, 1, 0.004, 10.013},     {200, 1, 1, 0, 10.0135},      {200, 1, 1, 0, 38000.2226},
                 {200, 1, 1, 0.004, 38000.1855}, {50, 4, 8, 0.004, 38000.2226}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.beatMs << " ms beat, timers late by " << c.late
                                        << " s, loaded at " << c.loaded << " s");
        TileRig rig;
        rig.late = c.late;
        rig.now = c.loaded;
        rig.tile.setStepMs(c.beatMs);
        rig.tile.setItem("album:a", coverA, {});
        rig.finishLoad(0);
        struct Step {
            double at;
            double angle;
            QString shown;
        };
        QList<Step> steps;
        QObject::connect(&rig.tile, &FlipTileState::angleChanged, [&] {
            EXPECT_EQ(rig.tile.angleMs(), 0) << "no animation in the view";
            EXPECT_TRUE(rig.tile.turning());
            steps.append({rig.now, rig.tile.angle(), rig.tile.shownId()});
        });
        QList<double> turningAt;
        QObject::connect(&rig.tile, &FlipTileState::turningChanged, [&] { turningAt << rig.now; });
        QSignalSpy rests(&rig.tile, &FlipTileState::restChanged);
        const auto onBeat = [&](double at) {
            const double ms = at * 1000;
            // A timer counts whole milliseconds from a time that need not be one.
            EXPECT_NEAR(ms, c.beatMs * std::round(ms / c.beatMs) + c.late * 1000, 0.5 + 1e-6)
                << at << " s is off the beat";
        };
        rig.tile.setItem("album:b", coverB, {});
        rig.finishLoad(1);
        rig.runUntil(c.loaded + 2);
        ASSERT_FALSE(steps.isEmpty());
        for (const Step& s : steps)
            onBeat(s.at);
        ASSERT_EQ(turningAt.size(), 2) << "on its own from the first step to the end";
        EXPECT_NEAR(turningAt[0], steps.first().at, 1e-9);
        EXPECT_NEAR(turningAt[1], steps.last().at, 1e-9) << "the turn ends with its last step";
        // Out with the old picture, ever further.
        int i = 0;
        for (; i < steps.size() && steps[i].angle > 0; ++i) {
            EXPECT_EQ(steps[i].shown, "album:a");
            if (i > 0) {
                EXPECT_GT(steps[i].angle, steps[i - 1].angle);
            }
        }
        EXPECT_EQ(i, c.outSteps);
        EXPECT_GE(steps[i - 1].angle, 60) << "near edge-on before the swap";
        // The new picture first shows near edge-on, then comes back to face the viewer; on the slow beat it
        // shows at rest at once.
        ASSERT_LT(i, steps.size());
        if (c.backSteps > 1) {
            EXPECT_LE(steps[i].angle, -20);
        }
        EXPECT_EQ(steps.size() - i, c.backSteps);
        for (int k = i; k < steps.size(); ++k) {
            EXPECT_EQ(steps[k].shown, "album:b");
            if (k > i) {
                EXPECT_GT(steps[k].angle, steps[k - 1].angle);
            }
        }
        EXPECT_EQ(steps.last().angle, 0);
        // Within a beat of the animated turn's end, counted from the first beat after the load; on the slow
        // beat, at the second beat of the turn.
        const double start = std::ceil(c.loaded * 1000 / c.beatMs) * c.beatMs / 1000;
        const double end = c.backSteps > 1 ? 0.576 + c.beatMs / 1000.0 : 2 * c.beatMs / 1000.0;
        EXPECT_LE(steps.last().at, start + end + c.late + 0.0005 + 1e-9);
        EXPECT_EQ(rig.tile.restId(), "album:b");
        EXPECT_EQ(rests.size(), 1) << "the wall's picture changes once, at the end";
    }

    // On the slow beat, a turn whose timers come a beat late or more (a busy machine, a long frame) still
    // shows its way out first, and comes to rest at its next step: never over in one step, the picture
    // swapped unseen.
    for (const double late : {0.35, 0.7}) {
        SCOPED_TRACE(testing::Message() << "timers late by " << late << " s");
        TileRig rig;
        rig.now = 10.013;
        rig.tile.setStepMs(200);
        rig.tile.setItem("album:a", coverA, {});
        rig.finishLoad(0);
        rig.late = late;
        QList<std::pair<double, QString>> steps;
        QObject::connect(&rig.tile, &FlipTileState::angleChanged, [&] {
            steps.append({rig.tile.angle(), rig.tile.shownId()});
        });
        QList<double> turningAt;
        QObject::connect(&rig.tile, &FlipTileState::turningChanged, [&] { turningAt << rig.now; });
        rig.tile.setItem("album:b", coverB, {});
        rig.finishLoad(1);
        rig.runUntil(14);
        ASSERT_EQ(steps.size(), 2);
        EXPECT_GE(steps[0].first, 60);
        EXPECT_EQ(steps[0].second, "album:a");
        EXPECT_EQ(steps[1], std::make_pair(0.0, QString("album:b")));
        ASSERT_EQ(turningAt.size(), 2);
        EXPECT_LT(turningAt[0], turningAt[1]) << "drawn on its own for a step at least";
        EXPECT_EQ(rig.tile.restId(), "album:b");
    }
}

// On the slow beat of a pause a tile whose turn ended stays drawn on its own, and the wall's picture (what
// the tiles show at rest) is redrawn only when enough turns have ended, once for all of them. A held tile
// that turns again leaves the batch; on a faster beat, and when the beat quickens, tiles come to rest as
// their turns end.
TEST(FlipTile, EndedTurnsComeToRestTogetherOnThePausedBeat) {
    static_assert(HeldTiles::drawnBatch >= 2 && HeldTiles::writtenBatch >= HeldTiles::drawnBatch);
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written ? "written into the wall's picture" : "drawn on their own");
        HeldTiles holder;
        holder.setWritten(written);
        ASSERT_EQ(holder.batch(), written ? HeldTiles::writtenBatch : HeldTiles::drawnBatch);
        std::array<TileRig, HeldTiles::writtenBatch> made;
        const std::span<TileRig> rigs(made.data(), size_t(holder.batch()));
        for (TileRig& rig : rigs) {
            rig.now = 20.013;
            rig.tile.setStepMs(200);
            rig.tile.setHolder(&holder);
            rig.tile.setItem("picture:A", {}, "A");
        }
        const auto runUntil = [&](double t) {
            for (TileRig& rig : rigs)
                rig.runUntil(t);
        };
        std::vector<std::unique_ptr<QSignalSpy>> rests, drawn;
        for (TileRig& rig : rigs) {
            rests.push_back(std::make_unique<QSignalSpy>(&rig.tile, &FlipTileState::restChanged));
            drawn.push_back(std::make_unique<QSignalSpy>(&rig.tile, &FlipTileState::drawnOnItsOwnChanged));
            // The view draws a tile on its own while it turns or is held: that never lapses between the two,
            // and the wall's picture shows what the tile shows once it is no longer drawn on its own.
            for (const auto change : {&FlipTileState::turningChanged, &FlipTileState::heldChanged,
                                      &FlipTileState::drawnOnItsOwnChanged})
                QObject::connect(&rig.tile, change, [&rig] {
                    EXPECT_TRUE(rig.tile.drawnOnItsOwn() || rig.tile.restId() == rig.tile.shownId())
                        << "a tile neither drawn on its own nor at rest in the wall's picture";
                });
        }

        // Each turn but the last of a batch ends held, one after the other.
        double t = 20;
        for (int k = 0; k + 1 < holder.batch(); ++k) {
            rigs[k].tile.setItem("picture:B", {}, "B");
            runUntil(t += 1);
            EXPECT_FALSE(rigs[k].tile.turning());
            EXPECT_TRUE(rigs[k].tile.held()) << "drawn on its own at rest";
            EXPECT_EQ(rigs[k].tile.restId(), "picture:A") << "the wall's picture not redrawn for it";
            EXPECT_EQ(rigs[k].tile.angle(), 0);
            EXPECT_EQ(rests[k]->size(), 0);
            EXPECT_EQ(holder.count(), k + 1);
        }
        if (written) {
            // No longer written, more held tiles than the wall draws on their own come to rest at once.
            holder.setWritten(false);
            EXPECT_EQ(holder.count(), 0);
            for (TileRig& rig : rigs.first(rigs.size() - 1))
                EXPECT_EQ(rig.tile.restId(), "picture:B");
            continue;
        }
        TileRig& last = rigs.back();
        TileRig& one = rigs.front();
        last.tile.setItem("picture:B", {}, "B");
        runUntil(t += 0.5);
        EXPECT_TRUE(last.tile.turning());
        EXPECT_TRUE(one.tile.held());
        runUntil(t += 0.5);
        for (size_t k = 0; k < rigs.size(); ++k) {
            EXPECT_FALSE(rigs[k].tile.held()) << k;
            EXPECT_EQ(rigs[k].tile.restId(), "picture:B") << k;
            EXPECT_EQ(rests[k]->size(), 1) << k;
            // Drawn on its own from the turn's first step until the batch came to rest, once.
            EXPECT_EQ(drawn[k]->size(), 2) << k;
            EXPECT_FALSE(rigs[k].tile.drawnOnItsOwn()) << k;
        }
        EXPECT_EQ(holder.count(), 0);

        // Held, then turning again: it leaves the batch, and what it shows at rest waits for that turn's end.
        one.tile.setItem("picture:C", {}, "C");
        runUntil(t += 1);
        ASSERT_TRUE(one.tile.held());
        one.tile.setItem("picture:D", {}, "D");
        runUntil(t += 0.5);
        EXPECT_TRUE(one.tile.turning());
        EXPECT_FALSE(one.tile.held());
        EXPECT_EQ(holder.count(), 0);
        EXPECT_EQ(one.tile.restId(), "picture:B");
        runUntil(t += 0.5);
        EXPECT_TRUE(one.tile.held());
        EXPECT_EQ(one.tile.restId(), "picture:B");
        // Music plays: the beat quickens, and the held tile comes to rest at once, with what it shows.
        one.tile.setStepMs(50);
        EXPECT_FALSE(one.tile.held());
        EXPECT_EQ(one.tile.restId(), "picture:D");
        one.tile.setItem("picture:E", {}, "E");
        runUntil(t += 1);
        EXPECT_FALSE(one.tile.held()) << "on the fast beat a turn ends at rest";
        EXPECT_EQ(one.tile.restId(), "picture:E");
    }
}

// A tile the page does not show loads nothing: it takes its items without turning, and its entrance (the
// load, then the fade) runs once it comes into view, for the item it holds then.
TEST(FlipTile, AnUnseenTileLoadsNothingUntilItIsSeen) {
    TileRig rig;
    rig.tile.setSeen(false);
    rig.tile.setItem("album:a", coverA, {});
    rig.tile.setItem("album:b", coverB, {});
    EXPECT_TRUE(rig.loads.empty());
    EXPECT_EQ(rig.tile.shownId(), "album:b");
    EXPECT_EQ(rig.tile.angle(), 0);
    EXPECT_FALSE(rig.tile.faded());
    rig.tile.setSeen(true);
    ASSERT_EQ(rig.loads.size(), 1u);
    rig.finishLoad(0);
    EXPECT_TRUE(rig.tile.faded());
    // In view it turns as before.
    rig.tile.setItem("album:c", coverC, {});
    EXPECT_EQ(rig.loads.size(), 2u);
}

// The rows a page shows, from the top of the wall: those that start above its height. The cells of a wall
// 1,236 wide are 100 square, 3 apart.
TEST(CoverWallModel, OnlyTheRowsThePageShowsAreSeen) {
    const int all = WallTables::shared().rowCount;
    struct Case {
        double height;
        int rows;
    } cases[] = {{0, 0}, {1, 1}, {103, 1}, {103.5, 2}, {800, 8}, {1e6, all}};
    for (const Case& c : cases)
        EXPECT_EQ(CoverWallModel::rowsIn(c.height, 1236, 3), c.rows) << c.height;
    EXPECT_EQ(CoverWallModel::rowsIn(800, 0, 3), all) << "before the wall is laid out";

    CoverWallModel model;
    model.setRowsSeen(2);
    int seen = 0;
    for (int i = 0; i < WallTables::tiles; ++i) {
        const bool on = model.data(model.index(i), CoverWallModel::SeenRole).toBool();
        EXPECT_EQ(on, WallTables::shared().rows[size_t(i)] < 2) << i;
        seen += on;
    }
    EXPECT_GT(seen, 0);
    EXPECT_LT(seen, WallTables::tiles);
}
