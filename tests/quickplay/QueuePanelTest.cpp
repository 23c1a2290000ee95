/*
 * Tests the Up Next queue's text and model. QueueText formats the queue summary and playlist names
 * and saves the whole queue as a playlist. QueueModel mirrors a PlayerRig's queue as rows with
 * played and playing marks. For each queue change the model sends a matching signal: insertion,
 * removal, data change, layout change, and a reset only for a new queue. The last two tests drive
 * the model's pure keyboard functions from tables.
 */
#include "library/PlaylistStore.h"
#include "playback/PlayerRig.h"
#include "quickplay/QueueModel.h"
#include "quickplay/QueueText.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <vector>

TEST(QueueText, Summary) {
    struct Case {
        int songs;
        double seconds;
        const char* text;
    };
    // Time rounds to the nearest minute, with half a minute rounding up: 89 s gives 1 min, 29 s
    // gives 0 and 30 s gives 1. 3570 s is 59.5 min and rounds to "1 hr 0 min". 2000000 s is about
    // 33333 min, which is 555 hr 33 min. With zero songs the text is "nothing queued" whatever the
    // seconds.
    const std::vector<Case> cases = {
        {0, 0, "nothing queued"},
        {0, 500, "nothing queued"},
        {1, 89, "1 song · 1 min left"},
        {45, 4325, "45 songs · 1 hr 12 min left"},
        {3, 3570, "3 songs · 1 hr 0 min left"},
        {2, 29, "2 songs · 0 min left"},
        {2, 30, "2 songs · 1 min left"},
        {12000, 2000000, "12000 songs · 555 hr 33 min left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueueText::summary(c.songs, c.seconds), QString::fromUtf8(c.text))
            << c.songs << " " << c.seconds;
    // Plain digits whatever the locale says about grouping.
    const QLocale before;
    // de_DE would write 12000 as "12.000".
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(QueueText::summary(12000, 2000000), QString::fromUtf8("12000 songs · 555 hr 33 min left"));
    QLocale::setDefault(before);
}

TEST(QueueText, PlaylistNames) {
    const QDate day(2024, 12, 8);
    // With no artist, the name is "now playing" plus the day in the given locale's short form.
    // With an artist, it is "<artist> mix".
    EXPECT_EQ(QueueText::playlistName({}, day, QStringLiteral("en_US")), "now playing Dec 8");
    EXPECT_EQ(QueueText::playlistName({}, day, QStringLiteral("en_GB")), "now playing 8 Dec");
    EXPECT_EQ(QueueText::playlistName({}, day, QStringLiteral("de_DE")), "now playing 8. Dez.");
    EXPECT_EQ(QueueText::playlistName(QStringLiteral("Tova Lind"), day, QStringLiteral("en_US")),
              "Tova Lind mix");
}

TEST(QueueText, SaveKeepsTheWholeQueueAndAnnouncesIt) {
    PlayerRig rig;
    PlaylistStore playlists;
    const QDate day(2024, 12, 8);
    // An empty queue saves nothing and returns an empty name.
    EXPECT_EQ(QueueText::save(*rig, playlists, day, QStringLiteral("en_US")), QString());
    EXPECT_TRUE(playlists.playlists().isEmpty()) << "an empty queue makes nothing";

    // The queue plays from index 20, yet the saved playlist holds all 45 songs from the start.
    rig->play(songs(45), 20);
    EXPECT_EQ(QueueText::save(*rig, playlists, day, QStringLiteral("en_US")), "now playing Dec 8");
    ASSERT_EQ(playlists.playlists().size(), 1);
    const Playlist made = playlists.playlists().front();
    EXPECT_EQ(made.name, "now playing Dec 8");
    ASSERT_EQ(made.paths.size(), 45) << "played songs included";
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(made.paths[i], songNumber(i).path());
    EXPECT_EQ(rig->noticeText(), "made now playing Dec 8 with 45 songs");

    QueueText::save(*rig, playlists, day, QStringLiteral("en_US"));
    ASSERT_EQ(playlists.playlists().size(), 2);
    // Saving twice on one day makes two playlists with the same name; names are not made unique.
    EXPECT_EQ(playlists.playlists()[0].name, playlists.playlists()[1].name);

    rig->setSmartDJArtist(QStringLiteral("Tova Lind"));
    EXPECT_EQ(QueueText::save(*rig, playlists, day, QStringLiteral("en_US")), "Tova Lind mix");
}

namespace {
// A queue of ten songs playing the fifth, seen through the model.
class QueueModelTest : public testing::Test {
protected:
    void SetUp() override {
        // Ten songs playing index 4. The model is attached afterwards, so its first read already
        // sees the full queue.
        rig->play(songs(10), 4);
        model.setPlayer(rig.player.get());
    }
    QVariant at(int row, QueueModel::Role role) const { return model.data(model.index(row), role); }
    // Gives -1 when no row carries the playing mark.
    int playingRow() const {
        for (int r = 0; r < model.rowCount(); ++r)
            if (at(r, QueueModel::PlayingRole).toBool()) return r;
        return -1;
    }

    PlayerRig rig;
    QueueModel model;
};
} // namespace

TEST_F(QueueModelTest, RowsAndMarks) {
    ASSERT_EQ(model.rowCount(), 10);
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(at(r, QueueModel::PlayedRole).toBool(), r < 4) << r;
        EXPECT_EQ(at(r, QueueModel::PlayingRole).toBool(), r == 4) << r;
        EXPECT_EQ(at(r, QueueModel::TitleRole).toString(), QStringLiteral("S%1").arg(r));
        EXPECT_EQ(at(r, QueueModel::ArtistRole).toString(), QStringLiteral("Singer %1").arg(r));
    }
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Jumping from 4 to 7 sends one dataChanged spanning rows 4 to 7. That span covers every row
    // whose played or playing mark changed.
    rig->jump(7);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 4);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 7);
    EXPECT_EQ(playingRow(), 7);
    EXPECT_TRUE(at(6, QueueModel::PlayedRole).toBool());
}

TEST_F(QueueModelTest, RemovingAnEarlierRowKeepsTheSongPlaying) {
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Removing row 1 sends a single rowsRemoved for first = last = 1, with no reset. The playing
    // song S4 moves from row 4 to row 3.
    rig->remove(1);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(removed[0][2].toInt(), 1);
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(model.rowCount(), 9);
    EXPECT_EQ(playingRow(), 3);
    EXPECT_EQ(at(3, QueueModel::TitleRole).toString(), "S4");
    EXPECT_EQ(rig->index(), 3);
    rig->remove(3); // the playing row: the player ignores it
    EXPECT_EQ(model.rowCount(), 9);
}

TEST_F(QueueModelTest, TwoCopiesOfOneSongAreTwoRows) {
    rig->enqueue(QList<Song>{songNumber(2)});
    ASSERT_EQ(model.rowCount(), 11);
    EXPECT_EQ(at(10, QueueModel::TitleRole).toString(), "S2");
    // Rows follow position, not song identity: removing row 10 takes the later copy and leaves row
    // 2.
    rig->remove(10);
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(at(2, QueueModel::TitleRole).toString(), "S2") << "the other copy stays";
    rig->enqueue(QList<Song>{songNumber(2)});
    // Removing the earlier copy at row 2 shifts the copy enqueued at row 10 up to row 9.
    rig->remove(2);
    EXPECT_EQ(at(9, QueueModel::TitleRole).toString(), "S2");
    EXPECT_EQ(model.rowCount(), 10);
}

TEST_F(QueueModelTest, EachQueueChangeArrivesAsWhatItIs) {
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // Three songs appended to ten rows arrive as one insertion of rows 10 to 12.
    rig->enqueue(songs(3, 100));
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0][1].toInt(), 10);
    EXPECT_EQ(inserted[0][2].toInt(), 12);
    // playNext inserts right after the playing row 4, at rows 5 and 6.
    rig->playNext(songs(2, 200));
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 5);
    EXPECT_EQ(inserted[1][2].toInt(), 6);
    EXPECT_EQ(at(5, QueueModel::TitleRole).toString(), "S200");
    EXPECT_EQ(model.rowCount(), 15);

    rig->remove(1);
    EXPECT_EQ(removed.size(), 1);

    // The shell's re-map: the same songs with newer values, same length and order.
    QList<Song> renewed = rig->queue();
    renewed[0].title = QStringLiteral("Renamed");
    // A queue of the same length and order with new values comes through as dataChanged, not as a
    // reset.
    rig->setQueue(renewed);
    ASSERT_GE(changed.size(), 1);
    EXPECT_EQ(at(0, QueueModel::TitleRole).toString(), "Renamed");

    // Shuffling sends one layoutChanged, after which each row's path matches the new queue order.
    rig->setShuffle(true);
    EXPECT_EQ(layout.size(), 1);
    for (int r = 0; r < model.rowCount(); ++r)
        EXPECT_EQ(at(r, QueueModel::PathRole).toString(), rig->queue()[r].path()) << r;
    EXPECT_EQ(reset.size(), 0) << "only a new queue resets";

    // Only a new list given to play() resets the model.
    rig->play(songs(4), 0);
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(playingRow(), 0);
}

// As the list takes the keys its cursor is on a row at once: the one it stood on, else the playing row.
TEST(QueueKeys, TheCursorStandsOnARowAsTheListTakesTheKeys) {
    // cursor is the cursor before focus (-1 means none), count is the number of rows, playing is
    // the player's index, and after is the expected cursor. With no rows the result is -1.
    struct Case {
        int cursor, count, playing, after;
    };
    const Case cases[] = {
        {-1, 5, 2, 2}, // none yet: the playing row
        {4, 5, 2, 4},  // kept
        {7, 5, 2, 2},  // past the end after removals: the playing row
        {-1, 3, 6, 2}, // the playing index past the rows: the last row
        {-1, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueueModel::cursorOnFocus(c.cursor, c.count, c.playing), c.after)
            << c.cursor << " of " << c.count << ", playing " << c.playing;
}

// The Up Next list's keys: the cursor starts on the playing row, moves without wrapping, and Delete takes
// out the row under it, the cursor staying on the row that takes its place.
TEST(QueueKeys, MoveJumpAndRemove) {
    struct Case {
        int key;
        int modifiers;
        int cursor; // before
        int count;
        bool handled;
        int after;
        int act;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Down, 0, -1, 5, true, 2, QueueKey::None}, // the playing row (2) first
        {Qt::Key_Up, 0, -1, 5, true, 2, QueueKey::None},
        {Qt::Key_Down, 0, 2, 5, true, 3, QueueKey::None},
        {Qt::Key_Down, 0, 4, 5, true, 4, QueueKey::None}, // no wrapping
        {Qt::Key_Up, 0, 0, 5, true, 0, QueueKey::None},
        {Qt::Key_Down, Qt::ShiftModifier, 2, 5, true, 3, QueueKey::None},
        {Qt::Key_Down, Qt::ControlModifier, 2, 5, false, 2, QueueKey::None},
        {Qt::Key_End, 0, 1, 5, true, 4, QueueKey::None},
        {Qt::Key_Home, 0, 3, 5, true, 0, QueueKey::None},
        {Qt::Key_Return, 0, 3, 5, true, 3, QueueKey::Jump},
        {Qt::Key_Return, 0, -1, 5, false, -1, QueueKey::None},
        {Qt::Key_Delete, 0, 1, 5, true, 1, QueueKey::Remove},
        {Qt::Key_Backspace, 0, 4, 5, true, 3, QueueKey::Remove}, // the last row: onto the new last
        {Qt::Key_Delete, 0, 0, 1, true, -1, QueueKey::Remove},
        {Qt::Key_Delete, 0, -1, 5, false, -1, QueueKey::None},
        {Qt::Key_Down, 0, -1, 0, false, -1, QueueKey::None},
        {Qt::Key_A, 0, 1, 5, false, 1, QueueKey::None},
        {Qt::Key_Menu, 0, 1, 5, true, 1, QueueKey::Menu},
        {Qt::Key_F10, Qt::ShiftModifier, 3, 5, true, 3, QueueKey::Menu},
        {Qt::Key_F10, 0, 3, 5, false, 3, QueueKey::None},
        {Qt::Key_Menu, 0, -1, 5, false, -1, QueueKey::None},
    };
    for (const Case& c : cases) {
        // The playing index is fixed at 2 for every case. Ctrl+Down, letter keys and plain F10 are
        // not handled. Return, Delete and the menu keys need a cursor to act. Deleting the last
        // row moves the cursor onto the new last row, and deleting the only row leaves no cursor.
        const QueueKey k = QueueModel::key(c.key, c.modifiers, c.cursor, c.count, 2);
        EXPECT_EQ(k.handled, c.handled) << c.key << " from " << c.cursor;
        EXPECT_EQ(k.cursor, c.after) << c.key << " from " << c.cursor;
        EXPECT_EQ(k.act, c.act) << c.key << " from " << c.cursor;
    }
}
