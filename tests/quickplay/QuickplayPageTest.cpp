/*
 * GoogleTest cases for the Quickplay page: first the pure geometry of QuickplayLayout and
 * QuickColumns (scale steps, vertical placement, column chunks, tile rectangles, scrolling), then
 * the QuickplayPage controller over a QuickplayRig of real stores. PageRig builds the rig, a
 * QuickplayModel over its stores, and a page given that model and the rig's Defaults. The page
 * tests drive it through key(), step(), setCursor() and bringForward(), then check the cursor, the
 * half in front, the text stored under "quickplayFront", the Smart DJ tiles and add menu, and
 * pins. key() returns whether the page handled the key.
 */
#include "quickplay/QuickplayPage.h"
#include "QuickplayRig.h"
#include "playback/LastFMStore.h"
#include "quickplay/QuickplayModel.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using QuickplayView::Half;

TEST(QuickplayLayout, scaleTopAndTitle) {
    struct Case {
        double w, h, scale;
    };
    for (const Case& c : {Case{1060, 410, 1}, Case{800, 300, 1}, Case{1960, 700, 2}, Case{3000, 1400, 2},
                          Case{1510, 700, 1.5}}) {
        SCOPED_TRACE(QStringLiteral("%1×%2").arg(c.w).arg(c.h).toStdString());
        // The expected scales are exact step values (1, 1.5, 2), so the comparison is exact rather
        // than near.
        EXPECT_DOUBLE_EQ(QuickplayLayout::scaleFor(c.w, c.h), c.scale);
    }
    const QuickplayLayout one = QuickplayLayout::of(1060, 700, Half::smartDJ);
    EXPECT_NEAR(one.titleSize, 72.6, 1e-9);
    // The front half, the gap and the half-size back half are centred 12 points above the middle.
    const QuickplayMetrics m{1};
    EXPECT_NEAR(one.top, (700 - 156 - 36 - m.height(Half::collection) / 2) / 2 - 12, 1e-9);
    EXPECT_NEAR(one.backTop, one.top + 156 + 36, 1e-9);
    // In a window only 300 high the front half's top comes out as 0.
    EXPECT_EQ(QuickplayLayout::of(1060, 300, Half::collection).top, 0);
}

TEST(QuickColumns, chunksFollowTheRepeatingCuts) {
    struct Case {
        int column;
        int count;
        QList<int> chunkSizes; // tiles per chunk, in order
    };
    // Column 1 with 10 items gives chunks of 1, 2, 2, 1, 2, 1, 1, following that column's
    // repeating cuts; no items give no chunks at all.
    const QList<Case> cases{
        {0, 1, {1}},
        {0, 3, {2, 1}},
        {0, 6, {2, 1, 2, 1}},
        {1, 10, {1, 2, 2, 1, 2, 1, 1}},
        {2, 7, {1, 2, 1, 2, 1}},
        {2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("column %1, %2 items").arg(c.column).arg(c.count).toStdString());
        // The last argument carries the scale, 1 here.
        const QList<ColumnSlot> placed = QuickColumns::mosaic(c.count, QuickColumns::cuts(c.column), {1});
        QList<int> sizes;
        for (const ColumnSlot& s : placed) {
            // Chunks are expected in order and numbered from 0 without gaps, so a new chunk index
            // always equals the number of chunks counted so far.
            if (s.chunk == sizes.size()) sizes.append(0);
            ++sizes[s.chunk];
        }
        EXPECT_EQ(sizes, c.chunkSizes);
    }
}

TEST(QuickColumns, tileSizesAndPlaces) {
    // New at scale 1: big 140, then a wide (140 × 78 over 78), 4 apart.
    const QList<ColumnSlot> one = QuickColumns::mosaic(3, QuickColumns::cuts(1), {1});
    ASSERT_EQ(one.size(), 3);
    EXPECT_EQ(one[0].rect, QRectF(0, 0, 140, 140));
    // The wide tile starts at 140 + 4 = 144; the square below it starts at 78 + 4 = 82.
    EXPECT_EQ(one[1].rect, QRectF(144, 0, 140, 78));
    EXPECT_EQ(one[2].rect, QRectF(144, 82, 78, 78));
    // History at 1.5: big 211, pair of 117, medium 164, gap 6.
    const QList<ColumnSlot> big = QuickColumns::mosaic(4, QuickColumns::cuts(2), {1.5});
    ASSERT_EQ(big.size(), 4);
    EXPECT_EQ(big[0].rect, QRectF(0, 0, 211, 211));
    // At scale 1.5: 211 + 6 = 217 for the pair's x, 117 + 6 = 123 for the second of the pair, and
    // 217 + 117 + 6 = 340 for the medium tile.
    EXPECT_EQ(big[1].rect, QRectF(217, 0, 117, 117));
    EXPECT_EQ(big[2].rect, QRectF(217, 123, 117, 117));
    EXPECT_EQ(big[3].rect, QRectF(340, 0, 164, 164));
    // The empty pins column: two pairs and a big.
    const QList<ColumnSlot> empty = QuickColumns::outlines(QuickColumns::outlineCuts(0), {1});
    // Five outline slots; the fifth, the big one, sits at x 164.
    ASSERT_EQ(empty.size(), 5);
    EXPECT_EQ(empty[4].rect, QRectF(164, 0, 140, 140));
}

TEST(QuickColumns, scrollsJustFarEnough) {
    struct Case {
        double from, left, right, to;
    };
    // A view 500 wide over a strip 2000 wide.
    for (const Case& c : {Case{0, 100, 200, 0}, Case{0, 600, 700, 200}, Case{800, 100, 200, 100},
                          Case{0, 1900, 2100, 1500}}) {
        SCOPED_TRACE(c.left);
        EXPECT_DOUBLE_EQ(QuickColumns::scrollToShow(c.from, 500, 2000, c.left, c.right), c.to);
    }
}

// Each artist gets two albums of one song, added at 1000 + 10·artist + album, so Artist2/Album1 is
// added at 1021, later than every song of a lower artist.
QList<Song> library(int artists) {
    QList<Song> songs;
    for (int a = 0; a < artists; ++a)
        for (int b = 0; b < 2; ++b)
            songs.append(albumSong(QStringLiteral("Artist%1").arg(a), QStringLiteral("Album%1").arg(b),
                                   QStringLiteral("Song"), 1000 + a * 10 + b));
    return songs;
}

// Members are built in declaration order: the rig before the model that takes its stores, the page
// last.
struct PageRig {
    QuickplayRig rig;
    QuickplayModel model;
    QuickplayPage page;

    explicit PageRig(const QuickplayRig::Start& start)
        : rig(start), model(*rig.app, *rig.library, *rig.player, *rig.playlists) {
        page.setModel(&model);
        page.setDefaults(rig.defaults.get());
    }
};

TEST(QuickplayPage, frontComesFromTheExactStoredText) {
    struct Case {
        std::optional<QString> stored;
        Half front;
    };
    // Only the exact text "smartDJ" brings Smart DJ to the front; a different case, unknown text
    // or nothing stored all give the collection.
    for (const Case& c :
         {Case{std::nullopt, Half::collection}, Case{QStringLiteral("SmartDJ"), Half::collection},
          Case{QStringLiteral("x"), Half::collection}, Case{QStringLiteral("smartDJ"), Half::smartDJ},
          Case{QStringLiteral("collection"), Half::collection}}) {
        SCOPED_TRACE(c.stored.value_or("(absent)").toStdString());
        TestHome home;
        Defaults defaults;
        if (c.stored) defaults.set(QStringLiteral("quickplayFront"), *c.stored);
        QuickplayPage page;
        page.setDefaults(&defaults);
        EXPECT_EQ(page.front(), c.front);
    }
}

TEST(QuickplayPage, swapsSurviveARestartAndUpTwiceRestores) {
    PageRig r({.songs = library(2)});
    EXPECT_EQ(r.page.front(), Half::collection);
    // Up swaps the halves and counts one arrival for the half that comes forward.
    EXPECT_TRUE(r.page.key(Qt::Key_Up, Qt::NoModifier));
    EXPECT_EQ(r.page.front(), Half::smartDJ);
    EXPECT_EQ(r.page.smartDJArrival(), 1);
    // A fresh page reading the same Defaults finds the stored front.
    QuickplayPage again;
    again.setDefaults(r.rig.defaults.get());
    EXPECT_EQ(again.front(), Half::smartDJ);
    // Shift+Up is still handled and swaps back, storing "collection".
    EXPECT_TRUE(r.page.key(Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_EQ(r.page.front(), Half::collection);
    EXPECT_EQ(r.rig.defaults->stringValue(QStringLiteral("quickplayFront")), QStringLiteral("collection"));
    // With reduce motion the halves swap but nothing slides in again.
    r.page.setProperty("reduceMotion", true);
    // Under reduce motion the arrival counts stay at 1 and the swap takes 200 ms.
    r.page.bringForward(Half::smartDJ);
    EXPECT_EQ(r.page.front(), Half::smartDJ);
    EXPECT_EQ(r.page.smartDJArrival(), 1);
    EXPECT_EQ(r.page.collectionArrival(), 1);
    EXPECT_EQ(r.page.swapMs(), 200);
    // The spring comes to rest exactly where it is going.
    r.page.setProperty("reduceMotion", false);
    // Progress 1 must give exactly 1, not a value near it.
    EXPECT_EQ(r.page.swap().valueForProgress(1), 1);
}

TEST(QuickplayPage, arrowsWalkTheFrontHalf) {
    PageRig r({.songs = library(3)});
    const QStringList tiles = r.page.tiles();
    ASSERT_GE(tiles.size(), 3);
    // No cursor: Left marks the first tile, not the last.
    EXPECT_TRUE(r.page.key(Qt::Key_Left, Qt::NoModifier));
    EXPECT_EQ(r.page.cursor(), tiles.first());
    EXPECT_TRUE(r.page.key(Qt::Key_Right, Qt::ShiftModifier));
    EXPECT_EQ(r.page.cursor(), tiles.at(1));
    // Control, Alt or Meta with an arrow is not handled and leaves the cursor where it was.
    for (int mod : {int(Qt::ControlModifier), int(Qt::AltModifier), int(Qt::MetaModifier)}) {
        EXPECT_FALSE(r.page.key(Qt::Key_Left, mod));
        EXPECT_FALSE(r.page.key(Qt::Key_Up, mod));
    }
    EXPECT_EQ(r.page.cursor(), tiles.at(1));
    // Stepping past the end stops on the last tile rather than wrapping round.
    for (int i = 0; i < tiles.size() + 2; ++i)
        r.page.step(1);
    EXPECT_EQ(r.page.cursor(), tiles.last());
    // A cursor on a tile that went away: the next arrow starts again at the first.
    r.page.setCursor(QStringLiteral("album:gone"));
    // Return on a tile that is no longer shown is not handled.
    EXPECT_FALSE(r.page.key(Qt::Key_Return, Qt::NoModifier));
    r.page.step(1);
    EXPECT_EQ(r.page.cursor(), tiles.first());
}

// The cursor's tile is marked only while the half in front holds the focus: with the focus elsewhere (the
// cover of the half behind, the footer) the mark shown there is the one, and the cursor stays where it was,
// marked again as the focus comes back.
TEST(QuickplayPage, theCursorsTileIsMarkedOnlyWhileTheFrontHalfHoldsTheFocus) {
    PageRig r({.songs = library(3)});
    r.page.setFrontFocused(true);
    r.page.step(1);
    const QString cursor = r.page.cursor();
    ASSERT_FALSE(cursor.isEmpty());
    EXPECT_EQ(r.page.marked(), cursor);
    r.page.setFrontFocused(false);
    EXPECT_EQ(r.page.marked(), QString());
    EXPECT_EQ(r.page.cursor(), cursor);
    r.page.setFrontFocused(true);
    EXPECT_EQ(r.page.marked(), cursor);
}

TEST(QuickplayPage, returnOpensTheCursorsTile) {
    PageRig r({.songs = library(2)});
    // Return with no cursor does nothing.
    EXPECT_FALSE(r.page.key(Qt::Key_Return, Qt::NoModifier));
    const QStringList tiles = r.page.tiles();
    // The first tile whose id starts with "album:".
    const qsizetype album = tiles.indexOf(QRegularExpression(QStringLiteral("album:.*")));
    ASSERT_GE(album, 0);
    r.page.setCursor(tiles.at(album));
    EXPECT_TRUE(r.page.key(Qt::Key_Return, Qt::NoModifier));
    // Opening an album tile plays it, so the queue fills.
    EXPECT_FALSE(r.rig.player->queue().isEmpty());
}

TEST(QuickplayPage, smartDJTilesAndTheAddTile) {
    struct Case {
        int artists;
        bool addTile;
    };
    // Zero or four Smart DJ artists show the add tile after them; with five it is gone.
    for (const Case& c : {Case{0, true}, Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.artists);
        QStringList names;
        for (int i = 0; i < c.artists; ++i)
            names.append(QStringLiteral("Artist%1").arg(i));
        PageRig r({.songs = library(6), .smartDJ = names});
        r.page.bringForward(Half::smartDJ);
        const QStringList tiles = r.page.tiles();
        EXPECT_EQ(tiles.size(), c.artists + (c.addTile ? 1 : 0));
        EXPECT_EQ(tiles.contains(QStringLiteral("dj:add")), c.addTile);
        if (c.addTile) {
            EXPECT_EQ(tiles.last(), QStringLiteral("dj:add"));
        }
        if (c.artists) {
            EXPECT_EQ(tiles.first(), QStringLiteral("dj:artist0"));
        }
    }
}

TEST(QuickplayPage, returnOnTheAddTileAsksForTheMenu) {
    PageRig r({.songs = library(2), .smartDJ = QStringList{}});
    r.page.bringForward(Half::smartDJ);
    // With no Smart DJ artists the add tile is the only tile, so one step from no cursor lands on
    // it.
    r.page.step(1);
    EXPECT_EQ(r.page.cursor(), QStringLiteral("dj:add"));
    QSignalSpy adding(&r.page, &QuickplayPage::addingSmartDJChanged);
    EXPECT_TRUE(r.page.key(Qt::Key_Return, Qt::NoModifier));
    EXPECT_TRUE(r.page.property("addingSmartDJ").toBool());
    // The spy proves the change was signalled exactly once.
    EXPECT_EQ(adding.size(), 1);
}

TEST(QuickplayPage, bringingForwardMovesASetCursorToTheNewHalf) {
    PageRig r({.songs = library(2), .smartDJ = QStringList{QStringLiteral("Artist1")}});
    r.page.bringForward(Half::smartDJ);
    // Without a cursor, bringing a half forward leaves the cursor unset.
    EXPECT_TRUE(r.page.cursor().isEmpty());
    r.page.bringForward(Half::collection);
    r.page.step(1);
    r.page.step(1);
    r.page.bringForward(Half::smartDJ);
    // A set cursor carries over: after two steps in the collection it lands on the Smart DJ tile
    // "dj:artist1", and going back lands on the collection's first tile, not where it was before.
    EXPECT_EQ(r.page.cursor(), QStringLiteral("dj:artist1"));
    r.page.bringForward(Half::collection);
    EXPECT_EQ(r.page.cursor(), r.page.tiles().first());
}

TEST(QuickplayPage, addChoicesLeaveOutTheSmartDJArtists) {
    const QList<Song> songs{albumSong("MIRA", "One", "a", 1), albumSong("Bo", "Two", "b", 2),
                            albumSong("Cy", "Three", "c", 3)};
    {
        PageRig never({.songs = songs});
        EXPECT_EQ(never.page.addChoices(), QStringList({"Bo", "Cy", "MIRA"}));
    }
    PageRig r({.songs = songs, .smartDJ = QStringList{QStringLiteral("mira")}});
    // The stored "mira" excludes "MIRA", so the match ignores case.
    EXPECT_EQ(r.page.addChoices(), QStringList({"Bo", "Cy"}));
    const DropMenuPage menu = r.page.addMenu();
    ASSERT_EQ(menu.sections().size(), 1u);
    EXPECT_EQ(menu.sections()[0].title, QStringLiteral("add an artist"));
    ASSERT_EQ(menu.items().size(), 2u);
    // The second item is "Cy"; running it adds Cy, and Cy leaves the choices.
    menu.items()[1].run();
    EXPECT_TRUE(r.rig.app->hasSmartDJ(QStringLiteral("Cy")));
    EXPECT_EQ(r.page.addChoices(), QStringList({"Bo"}));
}

TEST(QuickplayPage, theAddTileDropsAStoredNameTheLibraryLacksBeforeAShownArtist) {
    // Five stored, four shown: the add tile is there, and adding keeps every shown artist.
    PageRig r(
        {.songs = library(6), .smartDJ = QStringList{"Artist0", "Nobody", "Artist1", "Artist2", "Artist3"}});
    r.page.bringForward(Half::smartDJ);
    ASSERT_TRUE(r.page.tiles().contains(QStringLiteral("dj:add")));
    const DropMenuPage menu = r.page.addMenu();
    // "Nobody" is stored but not in the library, so only four tiles show; the two choices are the
    // artists not yet chosen.
    ASSERT_EQ(menu.items().size(), 2u); // Artist4, Artist5
    menu.items()[0].run();
    // Adding Artist4 drops "Nobody" and keeps all four shown artists, so five names remain.
    EXPECT_EQ(r.rig.app->smartDJArtists(),
              QStringList({"Artist0", "Artist1", "Artist2", "Artist3", "Artist4"}));
}

// Now Playing opens when the mix plays, not while the artist relations are still being built (it would show
// the song before); a request that something newer replaced leaves the page.
TEST(QuickplayPage, aSmartDJTileOpensNowPlayingOnceTheMixPlays) {
    PageRig r({.songs = library(3), .smartDJ = QStringList{QStringLiteral("Artist1")}});
    LastFMStore lastFM(*r.rig.defaults);
    Player& player = *r.rig.player;
    player.setStores(r.rig.library.get(), &lastFM);
    std::optional<QString> mixAtNavigation;
    // Records which mix is playing at the moment the page turns to Now Playing.
    QObject::connect(r.rig.app.get(), &AppModel::pageChanged, [&] {
        if (r.rig.app->page() == Nav::Page::nowPlaying) mixAtNavigation = player.smartDJArtistName();
    });
    r.page.startSmartDJ(QStringLiteral("Artist1"));
    // startSmartDJ returns before the mix is set; the wait below polls for up to 5 seconds.
    EXPECT_FALSE(player.smartDJArtist());
    EXPECT_FALSE(mixAtNavigation) << "not before the mix plays";
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(mixAtNavigation); }, 5000));
    EXPECT_EQ(mixAtNavigation, QStringLiteral("Artist1"));

    // Another list played while the mix waits for its relations (built again: a play was counted) wins: no
    // mix, no Now Playing.
    r.rig.app->go(Nav::Page::quickplay);
    mixAtNavigation.reset();
    const QList<Song> album = r.rig.library->songs().mid(0, 1);
    // This play makes the relations unready, so the Smart DJ request below must wait for them.
    player.play(album, 0);
    ASSERT_FALSE(player.relations()->ready());
    r.page.startSmartDJ(QStringLiteral("Artist2"));
    // A newer play after the request replaces it.
    player.play(album, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.relations()->ready(); }, 5000));
    // Lets work queued behind the relations finishing run before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(player.queue(), album);
    EXPECT_FALSE(mixAtNavigation);
    EXPECT_EQ(r.rig.app->page(), Nav::Page::quickplay);
}

TEST(QuickplayPage, pinningFromATileMovesItToTheFrontOfThePins) {
    PageRig r({.songs = library(3), .pins = {QStringLiteral("artist:Artist0")}});
    const QString album = QStringLiteral("album:") + albumID("Artist2", "Album1");
    ASSERT_TRUE(r.model.newItems()->ids().contains(album));
    EXPECT_FALSE(r.page.pinned(album));
    // The model sees the new pin only after refresh(): the album then leads the pins and leaves
    // the new items.
    r.page.togglePin(album);
    r.model.refresh();
    EXPECT_TRUE(r.page.pinned(album));
    EXPECT_EQ(r.model.pins()->ids().first(), album);
    EXPECT_FALSE(r.model.newItems()->ids().contains(album));
}

} // namespace
