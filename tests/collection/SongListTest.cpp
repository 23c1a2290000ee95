/*
 * Tests the all-songs list model, the cursor that clicks and keys move over it, the SongRows
 * helpers for marks, menus and clicks, and the artist artwork lookup. Each model test builds a
 * SongListRig, which starts the real library and player and wires the model to them. It then
 * drives scans through rescan and checks both the shown titles and the exact model signals
 * recorded by Spies. The aim is that changes arrive as inserts, moves, removals and data changes,
 * with a reset only when the collection empties.
 */
#include "collection/AllSongsModel.h"
#include "collection/ArtistArt.h"
#include "collection/SongCursor.h"
#include "collection/SongRows.h"
#include "collection/SongValues.h"
#include "core/Defaults.h"
#include "library/LibraryStore.h"
#include "platform/gst/FakeMediaBackend.h"
#include "playback/Player.h"
#include "support/LibraryRig.h"
#include "support/Songs.h"
#include "support/TestHome.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The real library, player and songs model over a private home. What a scan finds is what the test says.
struct SongListRig : LibraryRig {
    AllSongsModel model;

    // Library and player are started before the model is wired to them; the constructor then waits
    // up to ten seconds for the model to report ready.
    explicit SongListRig(const QList<Song>& songs) {
        startLibrary(songs);
        startPlayer();
        model.setDefaults(&defaults);
        model.setPlayer(player.get());
        model.setLibrary(library.get());
        EXPECT_TRUE(QTest::qWaitFor([this] { return model.ready(); }, 10000));
    }

    // Every song is title.mp3 in the rig's music folder on album "A", so two songs with the same
    // title have the same path.
    Song song(const QString& title, const QString& artist = QStringLiteral("Ann")) const {
        return makeSong(musicFolder + QLatin1Char('/') + title + QStringLiteral(".mp3"), artist,
                        QStringLiteral("A"), title);
    }
    // Titles in row order, exactly as the model shows them.
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < model.rowCount(); ++i)
            out.append(model.titleAt(i));
        return out;
    }
};

// Keeps the given order, so any order the model shows comes from its own sort and not from the
// input.
QList<Song> songsTitled(const SongListRig& rig, const QStringList& titles) {
    QList<Song> out;
    for (const QString& t : titles)
        out.append(rig.song(t));
    return out;
}

// Every spy starts empty when Spies is built, so a test makes a new Spies after each step whose
// signals should not count.
struct Spies {
    QSignalSpy reset, inserted, removed, moved, changed, layout;
    explicit Spies(AllSongsModel& m)
        : reset(&m, &QAbstractItemModel::modelReset), inserted(&m, &QAbstractItemModel::rowsInserted),
          removed(&m, &QAbstractItemModel::rowsRemoved), moved(&m, &QAbstractItemModel::rowsMoved),
          changed(&m, &QAbstractItemModel::dataChanged), layout(&m, &QAbstractItemModel::layoutChanged) {}
};

// Index 1 of the rowsInserted arguments is the first inserted row.
int rowOf(const QSignalSpy& spy, int i) {
    return spy.at(i).at(1).toInt(); // rowsInserted(parent, first, last)
}

} // namespace

TEST(AllSongs, ShowsTheLibraryInTheStoredSortAndResortsOnlyWhenTheSortChanges) {
    SongListRig filled(QList<Song>{});
    // Made before any song: the first songs come in as one insert of every row, sorted.
    Spies spies(filled.model);
    // "Alpha" sorts first despite its capital, so the title sort ignores case.
    filled.rescan(songsTitled(filled, {"delta", "Alpha", "charlie", "bravo"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return filled.model.rowCount() == 4; }, 10000));
    EXPECT_EQ(filled.rows(), (QStringList{"Alpha", "bravo", "charlie", "delta"}));
    EXPECT_EQ(spies.reset.size(), 0);
    // All four rows arrive in a single rowsInserted, not one per song.
    ASSERT_EQ(spies.inserted.size(), 1);

    // A new sort of the same songs moves rows and stores the choice.
    filled.model.nextSort();
    // The choice is stored under songSort as the raw value "artist", while sortLabel gives the
    // readable "by artist".
    EXPECT_EQ(filled.defaults.value(QStringLiteral("songSort")).toString(), QStringLiteral("artist"));
    // The resort arrives as one layoutChanged once the model is ready again, with no reset.
    ASSERT_TRUE(QTest::qWaitFor([&] { return filled.model.ready() && spies.layout.size() == 1; }, 10000));
    EXPECT_EQ(spies.reset.size(), 0);
    EXPECT_EQ(filled.model.sortLabel(), QStringLiteral("by artist"));
}

TEST(AllSongs, AppliesScansAndEditsRowByRow) {
    SongListRig rig(QList<Song>{});
    rig.rescan(songsTitled(rig, {"b", "d", "f", "h"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.rowCount() == 4; }, 10000));

    // A rescan that finds three more songs: three inserts, each at its sorted place.
    Spies spies(rig.model);
    // a, e and z are new while b, d, f and h stay, so nothing should be removed.
    rig.rescan(songsTitled(rig, {"b", "d", "f", "h", "a", "e", "z"}));
    EXPECT_EQ(rig.rows(), (QStringList{"a", "b", "d", "e", "f", "h", "z"}));
    ASSERT_EQ(spies.inserted.size(), 3);
    // The test accepts the three inserts in any order, so their first rows are sorted before
    // comparing; a, e and z end at rows 0, 3 and 6.
    QList<int> at{rowOf(spies.inserted, 0), rowOf(spies.inserted, 1), rowOf(spies.inserted, 2)};
    std::sort(at.begin(), at.end());
    EXPECT_EQ(at, (QList<int>{0, 3, 6}));
    EXPECT_EQ(spies.reset.size(), 0);
    EXPECT_EQ(spies.removed.size(), 0);

    // A rename moves one row to its new place and changes it.
    Spies renamed(rig.model);
    rig.model.rename(1, QStringLiteral("y")); // "b" → "y"
    // In a, d, e, f, h, y, z the renamed song lands at row 5, which is where the single
    // dataChanged must point.
    EXPECT_EQ(rig.rows(), (QStringList{"a", "d", "e", "f", "h", "y", "z"}));
    EXPECT_EQ(renamed.moved.size(), 1);
    ASSERT_EQ(renamed.changed.size(), 1);
    EXPECT_EQ(renamed.changed.at(0).at(0).toModelIndex().row(), 5);
    EXPECT_EQ(renamed.reset.size(), 0);
    EXPECT_EQ(renamed.inserted.size() + renamed.removed.size(), 0);
    // After a rename the row reports TaggedTitleRole as true.
    EXPECT_TRUE(rig.model.data(rig.model.index(5), SongListModel::TaggedTitleRole).toBool());

    // A rename that keeps the place only changes the row.
    Spies kept(rig.model);
    // "aa" still sorts first, so no row moves.
    rig.model.rename(0, QStringLiteral("aa"));
    EXPECT_EQ(kept.moved.size(), 0);
    EXPECT_EQ(kept.changed.size(), 1);

    // Songs gone from the folder: their rows are removed.
    Spies gone(rig.model);
    // Three rows go: "aa" and "y", whose files a.mp3 and b.mp3 are missing from the scan, and z.
    rig.rescan(songsTitled(rig, {"d", "e", "f", "h"}));
    EXPECT_EQ(gone.removed.size(), 3);
    EXPECT_EQ(rig.rows(), (QStringList{"d", "e", "f", "h"}));

    // Only an emptied collection resets the rows.
    Spies emptied(rig.model);
    // Pointing the library at the folder Other leaves the model with no rows, which comes as one
    // reset.
    rig.library->useFolder(QUrl::fromLocalFile(rig.home.folder(QStringLiteral("Other"))));
    EXPECT_EQ(emptied.reset.size(), 1);
    EXPECT_EQ(rig.model.rowCount(), 0);
}

TEST(AllSongs, CurrentAndLikedRolesTouchOnlyTheirRows) {
    SongListRig rig(QList<Song>{});
    rig.rescan(songsTitled(rig, {"a", "b", "c", "d"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.rowCount() == 4; }, 10000));

    Spies liked(rig.model);
    // Liking the song at row 2 gives one dataChanged whose top-left and bottom-right are both row
    // 2.
    rig.player->toggleLike(std::optional(rig.model.songAt(2)));
    ASSERT_EQ(liked.changed.size(), 1);
    EXPECT_EQ(liked.changed.at(0).at(0).toModelIndex().row(), 2);
    EXPECT_EQ(liked.changed.at(0).at(1).toModelIndex().row(), 2);
    EXPECT_TRUE(rig.model.data(rig.model.index(2), SongListModel::LikedRole).toBool());

    Spies playing(rig.model);
    // play(1) makes row 1 current, and currentRow reports it.
    rig.model.play(1);
    EXPECT_TRUE(rig.model.data(rig.model.index(1), SongListModel::CurrentRole).toBool());
    EXPECT_EQ(rig.model.currentRow(), 1);
    // The test expects the next song after row 1 to be the one shown at row 2.
    rig.player->next();
    // Row 1 stops being current, row 2 starts: one change each, of the current role only.
    QSet<int> rows;
    for (const auto& args : playing.changed) {
        rows.insert(args.at(0).toModelIndex().row());
        // Each change names only CurrentRole in its roles argument, so the other roles of those
        // rows are not refreshed.
        EXPECT_EQ(args.at(2).value<QList<int>>(), QList<int>{SongListModel::CurrentRole});
    }
    EXPECT_EQ(rows, (QSet<int>{1, 2}));
    EXPECT_FALSE(rig.model.data(rig.model.index(1), SongListModel::CurrentRole).toBool());
}

TEST(SongCursor, AClickPlaysTheShownListFromTheRowAndTakesTheFocus) {
    SongListRig rig(QList<Song>{});
    rig.rescan(songsTitled(rig, {"f", "e", "d", "c", "b", "a", "g", "h"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.rowCount() == 8; }, 10000));
    SongCursor cursor;
    cursor.setModel(&rig.model);
    QSignalSpy focus(&cursor, &SongCursor::focusWanted);

    // The queue is the whole shown list in sorted order a to h, not the scan order f, e, d…;
    // playback starts at row 4, the cursor moves there and focusWanted fires once.
    cursor.choose(4); // the fifth row
    EXPECT_EQ(titles(rig.player->queue()), rig.rows());
    EXPECT_EQ(rig.player->index(), 4);
    EXPECT_EQ(cursor.cursor(), 4);
    EXPECT_EQ(focus.size(), 1);

    // Return plays the cursor's row; an edited field keeps the key.
    cursor.setCursor(6);
    // key returns true when it handles Return, and plays the list from the cursor's row 6.
    EXPECT_TRUE(cursor.key(Qt::Key_Return, 0, QStringLiteral("\r"), false, nullptr));
    EXPECT_EQ(rig.player->index(), 6);
}

TEST(SongCursor, TakingTheFocusPutsTheCursorOnThePlayingSong) {
    SongListRig rig(QList<Song>{});
    rig.rescan(songsTitled(rig, {"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.rowCount() == 9; }, 10000));

    SongCursor idle;
    idle.setModel(&rig.model);
    // With nothing playing, the cursor goes to row 0.
    idle.focusTaken();
    EXPECT_EQ(idle.cursor(), 0); // nothing plays

    // The queue holds only the song from row 7, so the player's index is 0, yet the cursor must
    // land on row 7: it follows the song's row in the model, not the queue index.
    rig.player->play(QList<Song>{rig.model.songAt(7)}, 0);
    SongCursor onPlaying;
    onPlaying.setModel(&rig.model);
    onPlaying.focusTaken();
    EXPECT_EQ(onPlaying.cursor(), 7);

    SongCursor set;
    set.setModel(&rig.model);
    set.setCursor(3);
    // The song from row 7 is still playing here, but a cursor already set to 3 is kept.
    set.focusTaken();
    EXPECT_EQ(set.cursor(), 3); // a set cursor stays
}

TEST(SongRows, Marks) {
    struct Case {
        qint64 number;
        bool highlighted, current, playing;
        SongRows::Mark mark;
    };
    // Marks come as {icon, text}: a positive number alone shows as text; a highlight shows
    // play.fill, even with number 0, and wins over current; a current row shows
    // speaker.wave.2.fill when playing and speaker.fill when not.
    const QList<Case> cases{
        {0, false, false, false, {}},
        {-1, false, false, false, {}},
        {3, false, false, false, {{}, QStringLiteral("3")}},
        {3, true, false, false, {QStringLiteral("play.fill"), {}}},
        {0, true, false, false, {QStringLiteral("play.fill"), {}}},
        {3, false, true, true, {QStringLiteral("speaker.wave.2.fill"), {}}},
        {3, false, true, false, {QStringLiteral("speaker.fill"), {}}},
        {3, true, true, true, {QStringLiteral("play.fill"), {}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SongRows::mark(c.number, c.highlighted, c.current, c.playing), c.mark)
            << c.number << c.highlighted << c.current << c.playing;
    EXPECT_EQ(SongRows::trailingWidth(0), 92);
    EXPECT_EQ(SongRows::trailingWidth(2), 140);
    // Title and the two other parts are joined with ", " only when the last argument is true;
    // otherwise the name is the title alone.
    EXPECT_EQ(SongRows::accessibleName("t", "a", "b", true), QStringLiteral("t, a, b"));
    EXPECT_EQ(SongRows::accessibleName("t", "a", "b", false), QStringLiteral("t"));
}

namespace {
// Flattens a page for comparison: each section becomes "[title]", or "[]" without a title,
// followed by its item titles, with "!" after destructive ones.
QStringList menuRows(const DropMenuPage& page) {
    QStringList out;
    for (const DropMenuSection& s : page.sections()) {
        out.append(QStringLiteral("[") + s.title.value_or(QString()) + QStringLiteral("]"));
        for (const DropMenuItem& i : s.items)
            out.append(i.title + (i.destructive ? QStringLiteral("!") : QString()));
    }
    return out;
}
} // namespace

TEST(SongRows, MenuFollowsColumnsAndEditedTitles) {
    Song plain = makeSong("/m/a.mp3", "Ann", "A", "a");
    Song edited = plain;
    edited.taggedTitle = QStringLiteral("file title");
    int played = 0;
    SongRows::MenuParts parts;
    parts.play = [&] { ++played; };
    // A liked song's menu offers "unlike" instead of "like".
    parts.liked = true;

    parts.columns = true;
    // With columns on and an edited, liked song, the menu has a show album section and a
    // destructive item that uses the file's title.
    EXPECT_EQ(menuRows(SongRows::menu(edited, parts)),
              (QStringList{"[]", "play", "play next", "add to now playing", "unlike", "[]", "show album",
                           "[edit]", "rename\u2026", "use the file's title!"}));
    parts.columns = false;
    parts.liked = false;
    // A plain song with columns off and no like gives no show album section and no file-title
    // item.
    const DropMenuPage page = SongRows::menu(plain, parts);
    EXPECT_EQ(menuRows(page), (QStringList{"[]", "play", "play next", "add to now playing", "like", "[edit]",
                                           "rename\u2026"}));
    // Running the first item calls parts.play exactly once.
    page.items().front().run();
    EXPECT_EQ(played, 1);

    // The list's own actions come before the row's; the pocket player's row stands under "keep handy".
    parts.listActions = {{QStringLiteral("minus"), QStringLiteral("Remove from Playlist"), {}}};
    parts.onPlayer = DropMenuItem(QStringLiteral("on the player"), true, false, [] {});
    EXPECT_EQ(menuRows(SongRows::menu(plain, parts)),
              (QStringList{"[]", "play", "play next", "remove from playlist", "add to now playing", "like",
                           "[keep handy]", "on the player", "[edit]", "rename\u2026"}));
}

TEST(ArtistArt, FindsTheFirstAlbumWhateverTheCase) {
    SongListRig rig(QList<Song>{});
    Song first = rig.song("one", "The Band");
    first.album = "First";
    rig.rescan({first});
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.model.rowCount() == 1; }, 10000));
    // The artist match ignores case, and the result is the URL of the song on the artist's album.
    EXPECT_EQ(ArtistArt::albumArtwork(rig.library.get(), "THE BAND"), first.url.toUrl());
    EXPECT_EQ(ArtistArt::albumArtwork(rig.library.get(), "the band"), first.url.toUrl());
    EXPECT_TRUE(ArtistArt::albumArtwork(rig.library.get(), "Nobody").isEmpty());
    // A null library also gives an empty URL.
    EXPECT_TRUE(ArtistArt::albumArtwork(nullptr, "The Band").isEmpty());
}

TEST(SongRows, ARightClickOrCtrlClickOpensTheMenuAnyOtherClickPlays) {
    struct Case {
        int button, modifiers;
        bool menu;
    };
    // Control with the left button opens the menu, with or without Shift; the right button opens
    // it with no modifier; Control with the middle button does not.
    const QList<Case> cases{
        {Qt::LeftButton, Qt::NoModifier, false},
        {Qt::LeftButton, Qt::ShiftModifier, false},
        {Qt::LeftButton, Qt::ControlModifier, true},
        {Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, true},
        {Qt::RightButton, Qt::NoModifier, true},
        {Qt::MiddleButton, Qt::ControlModifier, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SongRows::opensMenu(c.button, c.modifiers), c.menu) << c.button << c.modifiers;
}

TEST(SongRows, MenuPlayStartsFromItsOwnCopyOfASong) {
    const Song a = makeSong("/m/a.mp3", "Ann", "A", "a");
    const Song b = makeSong("/m/b.mp3", "Ann", "A", "b");
    const Song c = makeSong("/m/c.mp3", "Ann", "A", "c");
    SongValues list;
    // b stands at rows 1 and 3.
    list.setSongs({a, b, c, b});
    // Each copy plays from its own row.
    EXPECT_EQ(SongRows::menuPlayRow(list, 3, b.url.path()), 3);
    EXPECT_EQ(SongRows::menuPlayRow(list, 1, b.url.path()), 1);
    // The rows changed while the menu was open: the song's first row now, or none when it is gone.
    list.setSongs({c, a, b});
    // Row 3 no longer exists and row 0 now holds c, so both fall back to b's first row, 2.
    EXPECT_EQ(SongRows::menuPlayRow(list, 3, b.url.path()), 2);
    EXPECT_EQ(SongRows::menuPlayRow(list, 0, b.url.path()), 2);
    list.setSongs({a});
    // With b gone from the list, the result is -1.
    EXPECT_EQ(SongRows::menuPlayRow(list, 0, b.url.path()), -1);
}
