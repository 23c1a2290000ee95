#include "library/PlaylistLibrary.h"
#include "nowplaying/NowPlayingController.h"
#include "nowplaying/SongBlock.h"
#include "playback/PlayerRig.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
// A clock the test moves by hand, and the sleeps that wait on it.
struct FakeTime {
    double now = 0;
    std::vector<std::pair<double, std::function<void()>>> sleeps;
    auto sleep() {
        return [this](int ms, std::function<void()> then) {
            sleeps.emplace_back(now + ms / 1000.0, std::move(then));
        };
    }
    // Runs every sleep due by `until`, in time order.
    void advance(double until) {
        for (;;) {
            auto next = std::min_element(sleeps.begin(), sleeps.end(),
                                         [](const auto& a, const auto& b) { return a.first < b.first; });
            if (next == sleeps.end() || next->first > until + 1e-9) break;
            now = next->first;
            auto then = std::move(next->second);
            sleeps.erase(next);
            then();
        }
        now = until;
    }
};

using Colors = NowPlayingController::Colors;
const Colors accentPair{QColor(255, 0, 128), QColor(128, 0, 255)};

// A library of two albums by two artists and a song outside it, a player, the navigation model, a window
// opener that records the names, and cover colours answered when the test says.
struct NowPlayingRig {
    PlayerRig rig;
    Song dawn1 = makeSong("/m/Lune/Dawn/1.flac", "Lune", "Dawn", "One");
    Song dawn2 = makeSong("/m/Lune/Dawn/2.flac", "Lune", "Dawn", "Two");
    Song dusk = makeSong("/m/Mira/Dusk/1.flac", "Mira", "Dusk", "Three");
    Song stray = makeSong("/elsewhere/loose.mp3", "Nobody", "Not Scanned", "Loose");
    std::unique_ptr<LibraryStore> library = libraryWith(*rig.defaults, {dawn1, dawn2, dusk});
    AppModel app{*rig.defaults};
    QStringList opened;
    WindowOpener windows{[this](const QString& id) {
        opened.append(id);
        return true;
    }};
    FakeTime time;
    // Colour requests by cover, answered by answer().
    QList<std::pair<FileUrl, std::function<void(std::optional<Colors>)>>> requests;
    QList<bool> pointer; // each change of the pointer's hiding, in order
    NowPlayingController page;

    NowPlayingRig() {
        page.setSleep(time.sleep());
        page.setAccentPair([] { return accentPair; });
        page.setCoverColors([this](const FileUrl& url, std::function<void(std::optional<Colors>)> done) {
            requests.append({url, std::move(done)});
        });
        page.setPointer([this](bool hidden) { pointer.append(hidden); });
        page.setPlayer(rig.player.get());
        page.setLibrary(library.get());
        page.setApp(&app);
        page.setWindows(&windows);
    }
    void playing(const QList<Song>& songs) {
        rig->play(songs);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rig->isPlaying(); }, 5000));
    }
    void answer(int request, std::optional<Colors> colors) { requests[request].second(colors); }
};
} // namespace

TEST(NowPlaying, ControlsHideAfterThreeQuietSecondsOfMusic) {
    NowPlayingRig r;
    r.playing({r.dawn1, r.dawn2});
    r.page.start();
    r.time.advance(2.99);
    EXPECT_TRUE(r.page.controlsShown());
    r.time.advance(3.0);
    EXPECT_FALSE(r.page.controlsShown());
    EXPECT_TRUE(r.page.pointerHidden());
    EXPECT_EQ(r.pointer, QList<bool>{true});

    // A move brings both back at once and starts the spell again.
    r.page.pointerMoved();
    EXPECT_TRUE(r.page.controlsShown());
    EXPECT_FALSE(r.page.pointerHidden());
    EXPECT_EQ(r.pointer, (QList<bool>{true, false}));
    r.time.advance(4.9);
    r.page.pointerMoved(); // at 4.9: the spell now ends at 7.9
    r.time.advance(7.89);
    EXPECT_TRUE(r.page.controlsShown());
    r.time.advance(7.9);
    EXPECT_FALSE(r.page.controlsShown());
}

TEST(NowPlaying, AMoveJustBeforeTheEndRestartsTheSpell) {
    NowPlayingRig r;
    r.playing({r.dawn1});
    r.page.start();
    r.time.advance(2.9);
    r.page.pointerMoved();
    r.time.advance(5.89);
    EXPECT_TRUE(r.page.controlsShown());
    r.time.advance(5.9);
    EXPECT_FALSE(r.page.controlsShown());
}

TEST(NowPlaying, ControlsStayWhilePausedOrWithUpNextOpen) {
    {
        SCOPED_TRACE("paused");
        NowPlayingRig r;
        r.rig->setQueue({r.dawn1});
        ASSERT_FALSE(r.rig->isPlaying());
        r.page.start();
        r.time.advance(30);
        EXPECT_TRUE(r.page.controlsShown());
        EXPECT_TRUE(r.pointer.isEmpty());
    }
    {
        SCOPED_TRACE("queue open");
        NowPlayingRig r;
        r.playing({r.dawn1});
        r.page.start();
        r.page.toggleQueue();
        EXPECT_TRUE(r.page.showQueue());
        r.time.advance(30);
        EXPECT_TRUE(r.page.controlsShown());
    }
    {
        SCOPED_TRACE("a pause from elsewhere (the mini player) brings them back");
        NowPlayingRig r;
        r.playing({r.dawn1});
        r.page.start();
        r.time.advance(3);
        ASSERT_FALSE(r.page.controlsShown());
        r.rig->toggle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !r.rig->isPlaying(); }, 5000));
        EXPECT_TRUE(r.page.controlsShown());
        r.time.advance(60);
        EXPECT_TRUE(r.page.controlsShown());
    }
}

TEST(NowPlaying, KeysActThenWake) {
    NowPlayingRig r;
    r.playing({r.dawn1, r.dawn2, r.dusk});
    r.page.start();
    r.time.advance(3);
    ASSERT_FALSE(r.page.controlsShown());

    r.rig->setVolume(0.98);
    EXPECT_TRUE(r.page.key(Qt::Key_Up, 0));
    EXPECT_DOUBLE_EQ(r.rig->volume(), 1.0);
    EXPECT_TRUE(r.page.controlsShown());
    EXPECT_TRUE(r.page.key(Qt::Key_Up, 0));
    EXPECT_DOUBLE_EQ(r.rig->volume(), 1.0);
    r.rig->setVolume(0.03);
    EXPECT_TRUE(r.page.key(Qt::Key_Down, 0));
    EXPECT_DOUBLE_EQ(r.rig->volume(), 0.0);

    EXPECT_TRUE(r.page.key(Qt::Key_Right, 0));
    EXPECT_EQ(r.rig->index(), 1);
    EXPECT_TRUE(r.page.key(Qt::Key_Left, Qt::KeypadModifier));
    EXPECT_EQ(r.rig->index(), 0);
    EXPECT_TRUE(r.page.key(Qt::Key_Space, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !r.rig->isPlaying(); }, 5000));

    // A key with Ctrl is the menus' shortcut: the page leaves it, so the volume moves once, not twice.
    r.rig->setVolume(0.5);
    EXPECT_FALSE(r.page.key(Qt::Key_Up, Qt::ControlModifier));
    EXPECT_DOUBLE_EQ(r.rig->volume(), 0.5);
    EXPECT_FALSE(r.page.key(Qt::Key_A, 0));

    // Tab and Shift+Tab show the controls they are about to walk, and leave the walk to the focus chain.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Tab, 0}, std::pair{Qt::Key_Backtab, int(Qt::ShiftModifier)}}) {
        r.playing({r.dawn1});
        r.time.advance(r.time.now + 3);
        ASSERT_FALSE(r.page.controlsShown());
        EXPECT_FALSE(r.page.key(key, modifiers));
        EXPECT_TRUE(r.page.controlsShown()) << key;
    }
    r.time.advance(r.time.now + 3);
    ASSERT_FALSE(r.page.controlsShown());
    EXPECT_FALSE(r.page.key(Qt::Key_Tab, Qt::ControlModifier));
    EXPECT_FALSE(r.page.controlsShown());

    // Escape steps back, without waking.
    r.app.go(Nav::Page::collection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.app.page() == Nav::Page::collection; }));
    r.app.go(Nav::Page::nowPlaying);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.app.page() == Nav::Page::nowPlaying; }));
    r.playing({r.dawn1});
    r.time.advance(r.time.now + 3);
    ASSERT_FALSE(r.page.controlsShown());
    EXPECT_TRUE(r.page.key(Qt::Key_Escape, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.app.page() == Nav::Page::collection; }));
    EXPECT_FALSE(r.page.controlsShown());
}

// The wall drifts out to 1.08 and back, 40 s each way with an ease at both ends, for as long as the page
// lives: paused or playing, long after the first leg, moving on when its far corner has gone half a point
// (never more than ten steps a second, and no step for less, as at the ends of a leg, where it barely
// moves). With reduced motion it rests at 1 and asks for no steps, and takes the drift up where it would be
// when motion comes back.
TEST(NowPlaying, TheWallDriftsForAsLongAsThePageIsShown) {
    NowPlayingRig r;
    r.rig->setQueue({r.dawn1});
    r.page.setNow([&r] { return r.time.now + 1000; }); // any start on the monotonic scale
    const double reach = 900;
    r.page.setWallReach(reach);
    EXPECT_EQ(r.page.wallScale(), 1.0) << "before the page shows";
    r.page.start();
    QSignalSpy steps(&r.page, &NowPlayingController::wallScaleChanged);
    double largest = 0, smallest = 1e9, last = r.page.wallScale();
    QObject::connect(&r.page, &NowPlayingController::wallScaleChanged, [&] {
        largest = std::max(largest, std::abs(r.page.wallScale() - last) * reach);
        smallest = std::min(smallest, std::abs(r.page.wallScale() - last) * reach);
        last = r.page.wallScale();
    });
    // The most the wall's scale lags behind: half a point at the far corner.
    const double step = NowPlayingController::driftStepPoints / reach * 1.2;
    // Where the wall is over ten minutes: at rest, halfway out, out, halfway back, at rest again, ...
    const std::vector<std::pair<double, double>> at{{10, 1.01},  {20, 1.04}, {30, 1.07},  {40, 1.08},
                                                    {60, 1.04},  {80, 1.0},  {100, 1.04}, {120, 1.08},
                                                    {590, 1.07}, {600, 1.08}};
    for (const auto& [t, scale] : at) {
        r.time.advance(t);
        EXPECT_NEAR(r.page.wallScale(), scale, step) << t << " s";
    }
    // About half a point: the wall speeds up a little within a step while it gathers pace.
    EXPECT_LE(largest, NowPlayingController::driftStepPoints * 1.2) << "points at the far corner in a step";
    EXPECT_GE(smallest, NowPlayingController::driftStepPoints * 0.99) << "no step the eye cannot see";
    // Half a point at a time: 72 points out and back again at this size are 144 steps a leg, 3.6 a second,
    // where steps of a tenth of a second would be ten.
    EXPECT_LE(steps.size(), 15 * 144);
    EXPECT_GE(steps.size(), 15 * 140);
    // It keeps moving: no two readings four seconds apart are the same, even where the wall turns back.
    for (double t = 604; t < 680; t += 4) {
        const double before = r.page.wallScale();
        r.time.advance(t);
        EXPECT_NE(r.page.wallScale(), before) << t;
    }

    r.page.setReduceMotion(true);
    EXPECT_EQ(r.page.wallScale(), 1.0);
    steps.clear();
    r.time.advance(700);
    EXPECT_EQ(steps.size(), 0);
    EXPECT_TRUE(r.time.sleeps.empty()) << "no chain of steps runs";
    r.page.setReduceMotion(false);
    EXPECT_NEAR(r.page.wallScale(), 1.04, 1e-9); // 700 s: halfway back from 1.08 at 680 s
    r.time.advance(720);
    EXPECT_NEAR(r.page.wallScale(), 1.0, step);
}

// Where the window is drawn in software, the drift steps on the beat the tiles' turns step on, so that the
// two share frames, and still keeps up with its curve. While music plays that is the light band's 50-ms beat,
// and a step is half a point at the far corner; paused, nothing else draws, and the beat is 200 ms and a step
// a whole point, except while a tile turns: the drift then moves on at each beat, in the turn's frames. Drawn
// by a GPU there is no beat.
TEST(NowPlaying, DrawnInSoftwareTheDriftStepsOnTheWallsBeat) {
    NowPlayingRig r;
    r.rig->setQueue({r.dawn1});
    r.page.setNow([&r] { return r.time.now + 1000.013; });
    const double reach = 900;
    r.page.setWallReach(reach);
    EXPECT_EQ(r.page.motionStepMs(), 0);
    r.page.setSoftwareDrawing(true);
    EXPECT_EQ(r.page.motionStepMs(), 200) << "paused";
    r.page.start();
    QList<std::pair<double, double>> at; // time, scale
    QObject::connect(&r.page, &NowPlayingController::wallScaleChanged,
                     [&] { at << std::pair(r.time.now + 1000.013, r.page.wallScale()); });
    // Steps taken from `from` s on: all on the beat, none lagging the curve by more than a step, and (unless
    // every beat is a step) each moving the far corner by about `points`, the first one too from where the
    // wall was drawn before (`fromDrawn`).
    const auto check = [&](double from, double to, int beatMs, double points, bool everyBeat,
                           bool fromDrawn = true) {
        SCOPED_TRACE(testing::Message() << from << "-" << to << " s");
        at.clear();
        const double drawn = r.page.wallScale();
        r.time.advance(to);
        ASSERT_GT(at.size(), (to - from) / (2 * points));
        for (int i = 0; i < at.size(); ++i) {
            const double ms = at[i].first * 1000;
            EXPECT_NEAR(ms, beatMs * std::round(ms / beatMs), 1e-3) << at[i].first << " s is off the beat";
            if (i == 0 && !(fromDrawn && !everyBeat)) continue;
            const double moved = std::abs(at[i].second - (i == 0 ? drawn : at[i - 1].second)) * reach;
            if (everyBeat) {
                EXPECT_NEAR(at[i].first - at[i - 1].first, beatMs / 1000.0, 1e-6);
            } else {
                EXPECT_GE(moved, points * 0.99) << at[i].first << " s: a step the eye cannot see";
            }
            // A step, and as far as the corner goes at its fastest while the step waits for its beat.
            const double fastest = reach * (NowPlayingController::driftScale - 1) * 2 / 40;
            EXPECT_LE(moved, points * 1.2 + fastest * beatMs / 1000) << at[i].first;
        }
        EXPECT_NEAR(r.page.wallScale(), NowPlayingController::driftAt(to), points * 1.3 / reach);
    };
    check(0, 30, 200, 2.0, false);
    r.page.setTilesTurning(true);
    check(30, 32, 200, 2.0, true);
    // The turns over, the wall moves on when a whole step is due, not by a hair at the next beat.
    r.page.setTilesTurning(false);
    check(32, 50, 200, 2.0, false);

    // Music comes in: the beat changes, and the drift takes it up at once.
    r.playing({r.dawn1});
    EXPECT_EQ(r.page.motionStepMs(), 50) << "playing";
    check(50, 70, 50, 0.5, false, false);
}

// What lies over the wall is drawn as one flat picture only where the window is drawn in software and none of
// it moves from frame to frame: while the music plays, the light band moves in every frame.
TEST(NowPlaying, WhatLiesOverTheWallIsFlatOnlyInSoftwareWhileTheMusicRests) {
    NowPlayingRig r;
    QSignalSpy told(&r.page, &NowPlayingController::flatOverlaysChanged);
    EXPECT_FALSE(r.page.flatOverlays()) << "drawn by a GPU";
    r.page.setSoftwareDrawing(true);
    EXPECT_TRUE(r.page.flatOverlays()) << "in software, nothing playing";
    r.playing({r.dawn1});
    EXPECT_FALSE(r.page.flatOverlays()) << "playing";
    r.rig->toggle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !r.rig->isPlaying(); }, 5000));
    EXPECT_TRUE(r.page.flatOverlays()) << "paused";
    r.page.setSoftwareDrawing(false);
    EXPECT_FALSE(r.page.flatOverlays()) << "drawn by a GPU again";
    EXPECT_EQ(told.size(), 4);
}

TEST(NowPlaying, TheUpNextPanelHeight) {
    const std::pair<double, double> cases[] = {{400, 220}, {500, 260}, {1000, 470}, {710, 470}, {460, 220}};
    for (auto [page, panel] : cases)
        EXPECT_EQ(NowPlayingController::queueHeight(page), panel) << page;
}

TEST(NowPlaying, TheButtonsLeadToMixviewTheMiniPlayerAndTheCollection) {
    NowPlayingRig r;
    r.page.openMixview();
    EXPECT_FALSE(r.app.mixview()) << "no Mixview without a song";
    r.playing({r.dusk});
    r.page.openMixview();
    ASSERT_TRUE(r.app.mixview());
    EXPECT_EQ(r.app.mixview()->kind, MixSeed::Kind::album);
    EXPECT_EQ(r.app.mixview()->value, r.dusk.albumID());

    EXPECT_TRUE(r.page.openMiniPlayer());
    EXPECT_EQ(r.opened, QStringList{"mini"});

    r.page.showAlbum();
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.app.page() == Nav::Page::collection; }));
    EXPECT_EQ(r.app.selectedArtist(), std::optional<QString>("Mira"));
    EXPECT_EQ(r.app.selectedAlbumID(), std::optional(r.dusk.albumID()));
}

TEST(NowPlaying, TheTintFollowsTheAlbum) {
    NowPlayingRig r;
    r.playing({r.dawn1, r.dawn2, r.dusk, r.stray});
    r.page.start();
    // The accent until the cover's colours come.
    EXPECT_EQ(r.page.tintBase(), accentPair.first);
    ASSERT_EQ(r.requests.size(), 1);
    const Colors dawn{QColor(200, 100, 0), QColor(250, 200, 0)};
    QSignalSpy tinted(&r.page, &NowPlayingController::tintChanged);
    r.answer(0, dawn);
    EXPECT_EQ(r.page.tintBase(), dawn.first);
    EXPECT_EQ(r.page.tintGlow(), dawn.second);
    EXPECT_EQ(r.page.tintMs(), 1100);
    EXPECT_EQ(tinted.size(), 1);

    // Another song of the album asks nothing.
    r.rig->next(false);
    EXPECT_EQ(r.requests.size(), 1);
    // A new album asks once; a slow answer for it loses to the album after it.
    r.rig->next(false);
    ASSERT_EQ(r.requests.size(), 2);
    EXPECT_EQ(r.requests[1].first, r.dusk.url);
    r.rig->next(false); // the stray song: not in the library, the accent at once
    EXPECT_EQ(r.requests.size(), 2);
    EXPECT_EQ(r.page.tintBase(), accentPair.first);
    r.answer(1, Colors{Qt::red, Qt::blue});
    EXPECT_EQ(r.page.tintBase(), accentPair.first);
    EXPECT_EQ(r.page.tintGlow(), accentPair.second);
}

TEST(NowPlaying, ACoverWithoutColoursGivesTheAccentOfThatMoment) {
    NowPlayingRig r;
    r.page.setReduceMotion(true);
    r.playing({r.dusk});
    r.page.start();
    ASSERT_EQ(r.requests.size(), 1);
    r.answer(0, std::nullopt);
    EXPECT_EQ(r.page.tintBase(), accentPair.first);
    EXPECT_EQ(r.page.tintMs(), 0) << "at once with reduce motion";
}

TEST(NowPlaying, TheTintWaitsForThePageToShow) {
    NowPlayingRig r;
    r.playing({r.dawn1});
    EXPECT_TRUE(r.requests.isEmpty());
    r.page.start();
    EXPECT_EQ(r.requests.size(), 1);
}

TEST(NowPlaying, ThePointerComesBackWhenThePageGoesAway) {
    NowPlayingRig r;
    r.playing({r.dawn1});
    QList<bool> pointer;
    {
        NowPlayingController page;
        page.setSleep(r.time.sleep());
        page.setPointer([&](bool hidden) { pointer.append(hidden); });
        page.setPlayer(r.rig.player.get());
        page.start();
        r.time.advance(3);
        EXPECT_EQ(pointer, QList<bool>{true});
    }
    EXPECT_EQ(pointer, (QList<bool>{true, false}));
    // The spell of a page that is gone does nothing.
    r.time.advance(10);
}

TEST(NowPlaying, TheRealPointerIsBlankWhileHidden) {
    NowPlayingRig r;
    NowPlayingController page; // with the program's own pointer
    page.setSleep(r.time.sleep());
    page.setPlayer(r.rig.player.get());
    r.playing({r.dawn1});
    page.start();
    r.time.advance(3);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    page.pointerMoved();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(NowPlaying, DoubleClickTogglesFullScreenAndBack) {
    NowPlayingController page;
    QWindow window;
    window.showMaximized();
    const QWindow::Visibility before = window.visibility();
    page.toggleFullScreen(&window);
    EXPECT_EQ(window.visibility(), QWindow::FullScreen);
    page.toggleFullScreen(&window);
    EXPECT_EQ(window.visibility(), before);
    page.toggleFullScreen(static_cast<QWindow*>(nullptr)); // nothing to toggle
}

// MARK: the song block

namespace {
struct BlockRig : NowPlayingRig {
    FakeTime turns;
    SongBlock block;
    QList<std::tuple<double, int>> angles; // angle and its animation time, as set
    explicit BlockRig(bool reduceMotion = false) {
        block.setSleep(turns.sleep());
        block.setReduceMotion(reduceMotion);
        block.setPictureSize(QSizeF(140, 140));
        QObject::connect(&block, &SongBlock::angleChanged, [this] {
            angles.append({block.angle(), block.angleMs()});
        });
    }
};
} // namespace

TEST(SongBlock, ASongOfTheSameAlbumSwapsOnlyTheTitleAndTheLike) {
    BlockRig r;
    r.playing({r.dawn1, r.dawn2, r.dusk});
    r.block.setSource(&r.page);
    const QUrl dawnCover = r.page.cover();
    EXPECT_EQ(r.block.shownCover(), dawnCover);
    QSignalSpy artist(&r.block, &SongBlock::artistKeyChanged), album(&r.block, &SongBlock::albumKeyChanged),
        song(&r.block, &SongBlock::songKeyChanged);
    r.rig->next(false);
    EXPECT_EQ(artist.size(), 0);
    EXPECT_EQ(album.size(), 0);
    EXPECT_EQ(song.size(), 1);
    EXPECT_TRUE(r.angles.isEmpty()) << "no turn";

    // Another album by another artist: every line swaps and the card turns once.
    r.rig->next(false);
    EXPECT_EQ(artist.size(), 1);
    EXPECT_EQ(album.size(), 1);
    EXPECT_EQ(song.size(), 2);
    EXPECT_EQ(r.block.shownCover(), dawnCover) << "the old cover until it is edge-on";
    r.turns.advance(0.24);
    EXPECT_EQ(r.block.shownCover(), r.page.cover());
    r.turns.advance(1);
    ASSERT_EQ(r.angles.size(), 3);
    EXPECT_EQ(r.angles[0], std::make_tuple(90.0, 240));
    EXPECT_EQ(r.angles[1], std::make_tuple(-90.0, 0));
    EXPECT_EQ(std::get<0>(r.angles[2]), 0.0);
    EXPECT_GT(std::get<1>(r.angles[2]), 300) << "the spring settles";
}

TEST(SongBlock, TwoQuickAlbumChangesLeaveTheSecondCoverFacingFront) {
    BlockRig r;
    Song other = makeSong("/m/Lune/Noon/1.flac", "Lune", "Noon", "Four");
    r.playing({r.dawn1, r.dusk, other});
    r.block.setSource(&r.page);
    r.rig->next(false);
    r.turns.advance(0.1);
    r.rig->next(false);
    const QUrl last = r.page.cover();
    r.turns.advance(5);
    EXPECT_EQ(r.block.shownCover(), last);
    EXPECT_EQ(r.block.angle(), 0.0);
}

// On a busy machine a cover takes a while: the card comes in, and turns to another album, only once its
// cover is at hand, so it never shows the placeholder in its place. A cover that arrives after the song
// changed again is not shown; the card turns once, to the latest.
TEST(SongBlock, TheCardWaitsForItsCoverAndNeverShowsAPlaceholder) {
    BlockRig r;
    std::vector<std::pair<QString, std::function<void()>>> loads;
    r.block.setLoad([&](const FileUrl& cover, const QSize& size, std::function<void()> done) {
        EXPECT_EQ(size, QSize(140, 140));
        loads.emplace_back(cover.path(), std::move(done));
    });
    Song other = makeSong("/m/Lune/Noon/1.flac", "Lune", "Noon", "Four");
    r.playing({r.dawn1, r.dusk, other});
    r.block.setSource(&r.page);
    EXPECT_FALSE(r.block.coverReady()) << "not in before its cover";
    ASSERT_EQ(loads.size(), 1u);
    loads[0].second();
    EXPECT_TRUE(r.block.coverReady());
    const QUrl dawnCover = r.block.shownCover();

    r.rig->next(false); // another album
    ASSERT_EQ(loads.size(), 2u);
    r.turns.advance(1);
    EXPECT_TRUE(r.angles.isEmpty()) << "no turn to a cover still loading";
    EXPECT_EQ(r.block.shownCover(), dawnCover);
    r.rig->next(false); // and another before its cover came
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[2].first, r.page.cover().toLocalFile());
    loads[1].second(); // too late
    r.turns.advance(2);
    EXPECT_TRUE(r.angles.isEmpty());
    loads[2].second();
    r.turns.advance(2.24);
    EXPECT_EQ(r.block.shownCover(), r.page.cover());
    r.turns.advance(5);
    EXPECT_EQ(r.angles.size(), 3) << "one turn";
    EXPECT_EQ(r.block.angle(), 0.0);
}

// A card not yet laid out asks for nothing: the cover is loaded at the size it is drawn at, once known.
TEST(SongBlock, ItLoadsAtTheCardsSizeOnceKnown) {
    BlockRig r;
    r.block.setPictureSize({});
    QList<QSize> sizes;
    r.block.setLoad([&](const FileUrl&, const QSize& size, std::function<void()> done) {
        sizes << size;
        done();
    });
    r.playing({r.dawn1});
    r.block.setSource(&r.page);
    EXPECT_TRUE(sizes.isEmpty());
    EXPECT_FALSE(r.block.coverReady());
    r.block.setPictureSize(QSizeF(280, 280));
    EXPECT_EQ(sizes, QList<QSize>{QSize(280, 280)});
    EXPECT_TRUE(r.block.coverReady());
}

TEST(SongBlock, ReduceMotionSwapsWithoutTurning) {
    BlockRig r(true);
    r.playing({r.dawn1, r.dusk});
    r.block.setSource(&r.page);
    r.rig->next(false);
    EXPECT_EQ(r.block.shownCover(), r.page.cover());
    EXPECT_TRUE(r.angles.isEmpty());
}

TEST(SongBlock, ASongOutsideTheLibraryShowsItsOwnFile) {
    BlockRig r;
    r.playing({r.stray});
    r.block.setSource(&r.page);
    EXPECT_EQ(r.block.shownCover(), r.stray.url.toUrl());
    EXPECT_EQ(r.block.coverName(), "Show Not Scanned in Collection");
    EXPECT_EQ(r.block.coverHelp(), "Show this album in Collection");
}
