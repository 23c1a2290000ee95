/*
 * Tests the playlist store: creating, renaming, adding to, placing, moving and removing songs in
 * user playlists, the fixed automatic playlists that refuse edits, and reading and writing the
 * playlists file. Each test opens a TestHome and builds stores directly, and a second
 * PlaylistStore reads what the first saved. Writes happen off the calling thread, so file checks
 * go through fileArray or SaveWatch, which wait for pending writes before looking. Songs are made
 * from bare names by namedSong, so expected path lists are built the same way as the given songs.
 */
#include "library/PlaylistStore.h"
#include "PlaylistLibrary.h"
#include "core/DataFolder.h"
#include "core/Defaults.h"
#include "support/TestHome.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives "/music/<name>.mp3" under one artist and album, so the name alone tells songs apart; the
// path is what playlists store.
Song namedSong(const QString& name) {
    return makeSong("/music/" + name + ".mp3", "Artist", "Album", name);
}

QList<Song> songs(const QStringList& names) {
    QList<Song> out;
    for (const QString& n : names)
        out.append(namedSong(n));
    return out;
}

QStringList namedPaths(const QStringList& names) {
    return pathsOf(songs(names));
}

// Waits for pending writes, then reads the top-level array; a file that is not an array gives an
// empty one.
QJsonArray fileArray() {
    PlaylistStore::waitForWrites();
    return QJsonDocument::fromJson(TestHome::readFile(PlaylistStore::filePath())).array();
}

// Whether the next operation writes the file: the file is taken away first.
struct SaveWatch {
    // Waiting first keeps an earlier save from landing after the removal and being taken for the
    // watched operation's save.
    SaveWatch() {
        PlaylistStore::waitForWrites();
        QFile::remove(PlaylistStore::filePath());
    }
    // True only if some write reached the file after the watch was made.
    bool saved() const {
        PlaylistStore::waitForWrites();
        return QFile::exists(PlaylistStore::filePath());
    }
};

// The id the most-played automatic playlist is expected to have, written in upper case; a later
// test looks it up in lower case.
const QUuid mostPlayedID = QUuid::fromString(QStringLiteral("5A0E0000-0000-4000-8000-000000000002"));

} // namespace

struct FreshNameCase {
    const char* label;
    QStringList stored; // oldest first
    QString expected;
};

// Printed as its name: gtest lists the printed case beside the name, and would print the bytes otherwise.
void PrintTo(const FreshNameCase& c, std::ostream* os) {
    *os << c.label;
}

class PlaylistFreshName : public testing::TestWithParam<FreshNameCase> {};

// Creates the stored names in order, then asks for a nameless playlist and expects the first free
// default name.
TEST_P(PlaylistFreshName, CreateWithoutANameTakesTheFirstFreeOne) {
    TestHome home;
    PlaylistStore store;
    for (const QString& name : GetParam().stored)
        store.create(name, {});
    EXPECT_EQ(store.create(std::nullopt, {}).name, GetParam().expected);
}

// Taken names compare without regard to case: with "New Playlist" and "new playlist 2" taken, the
// next is "new playlist 3". A free base name is used even when a higher number is taken, and a gap
// at 2 is filled.
INSTANTIATE_TEST_SUITE_P(
    Names, PlaylistFreshName,
    testing::Values(FreshNameCase{"none", {}, "new playlist"},
                    FreshNameCase{"caseAndTwoTaken", {"New Playlist", "new playlist 2"}, "new playlist 3"},
                    FreshNameCase{"onlyThree", {"new playlist 3"}, "new playlist"},
                    FreshNameCase{"gapAtTwo", {"new playlist", "new playlist 3"}, "new playlist 2"}),
    [](const auto& info) { return std::string(info.param.label); });

// Spaces, tabs and newlines are trimmed, a song given twice is kept twice, and a blank name falls
// back to the default name. The newest playlist comes first both in memory and in the file.
TEST(PlaylistStore, CreateTrimsTheNameAndPutsTheNewestFirstInTheFile) {
    TestHome home;
    PlaylistStore store;
    QSignalSpy changed(&store, &PlaylistStore::playlistsChanged);
    const Playlist trip = store.create(QString(" \tRoad trip\n"), songs({"a", "b", "a"}));
    const Playlist blank = store.create(QString("   "), {});
    EXPECT_EQ(trip.name, "Road trip");
    EXPECT_EQ(trip.paths, namedPaths({"a", "b", "a"}));
    EXPECT_EQ(blank.name, "new playlist");
    EXPECT_NEAR(trip.created.seconds, Date::now().seconds, 5);
    EXPECT_EQ(changed.count(), 2);
    ASSERT_EQ(store.playlists().size(), 2);
    EXPECT_EQ(store.playlists().first(), blank);

    const QJsonArray file = fileArray();
    ASSERT_EQ(file.size(), 2);
    const QJsonObject first = file.at(0).toObject();
    // Ids are written in upper case without braces.
    EXPECT_EQ(first.value("id").toString(), blank.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(first.value("name").toString(), "new playlist");
    EXPECT_TRUE(first.value("paths").isArray());
    EXPECT_DOUBLE_EQ(file.at(1).toObject().value("created").toDouble(), trip.created.seconds);

    PlaylistStore again;
    EXPECT_EQ(again.playlists(), store.playlists());
}

// A blank name after trimming is ignored and nothing is saved, while a name another playlist
// already has is accepted.
TEST(PlaylistStore, RenameTrimsAndIgnoresBlankNames) {
    TestHome home;
    PlaylistStore store;
    const Playlist a = store.create(QString("a"), {});
    const Playlist b = store.create(QString("b"), {});
    {
        SaveWatch watch;
        store.rename(a.id, " \n ");
        EXPECT_FALSE(watch.saved());
        EXPECT_EQ(store.playlist(a.id)->name, "a");
    }
    SaveWatch watch;
    store.rename(a.id, "  b ");
    EXPECT_TRUE(watch.saved());
    EXPECT_EQ(store.playlist(a.id)->name, "b");
    EXPECT_EQ(store.playlist(b.id)->name, "b");
}

TEST(PlaylistStore, AddAppendsOnlyWhatThePlaylistLacks) {
    TestHome home;
    PlaylistStore store;
    const QUuid id = store.create(QString("p"), songs({"a", "b"})).id;
    {
        SaveWatch watch;
        // When every song is already present, add returns 0 and still saves the file.
        EXPECT_EQ(store.add(songs({"b", "a"}), id), 0);
        EXPECT_TRUE(watch.saved());
    }
    // The set of present paths is taken once, so a new song given twice goes in twice.
    EXPECT_EQ(store.add(songs({"c", "a", "c"}), id), 2);
    // Only the two new "c" entries went in, after the existing songs.
    EXPECT_EQ(store.playlist(id)->paths, namedPaths({"a", "b", "c", "c"}));
}

TEST(PlaylistStore, RemoveTakesEveryOccurrenceAndDeleteTheWholePlaylist) {
    TestHome home;
    PlaylistStore store;
    const QUuid keep = store.create(QString("keep"), songs({"a"})).id;
    const QUuid id = store.create(QString("p"), songs({"a", "b", "a", "c"})).id;
    // remove drops both "a" entries from this playlist only; the other playlist's "a" stays.
    store.remove(namedSong("a"), id);
    EXPECT_EQ(store.playlist(id)->paths, namedPaths({"b", "c"}));
    store.deletePlaylist(id);
    EXPECT_FALSE(store.playlist(id));
    // A fresh store reads the file with the deleted playlist gone.
    EXPECT_EQ(PlaylistStore().playlists().size(), 1);
    EXPECT_EQ(store.playlist(keep)->paths, namedPaths({"a"}));
}

// Edits made while the file is being written wait for that write and then go out together: the file comes
// to the last state with no one waiting on the writer.
TEST(PlaylistStore, EditsMadeDuringAWriteReachTheFileAfterIt) {
    TestHome home;
    PlaylistStore store;
    const QUuid id = store.create(QString("p"), songs({"a", "b", "c"})).id;
    store.remove(namedSong("a"), id);
    store.add(songs({"d"}), id);
    store.rename(id, "q");
    // True once the file holds only the final state: one playlist named q with b, c and d. Polling
    // covers writes that finish later.
    const auto written = [] {
        const QJsonArray file =
            QJsonDocument::fromJson(TestHome::readFile(PlaylistStore::filePath())).array();
        if (file.size() != 1) return false;
        const QJsonObject p = file.at(0).toObject();
        return p.value("name").toString() == "q" &&
               p.value("paths").toArray() == QJsonArray::fromStringList(namedPaths({"b", "c", "d"}));
    };
    EXPECT_TRUE(QTest::qWaitFor(written, soonMs));
}

// moving is the block to place, before the song to place it ahead of (nullopt for the end), added
// the count place returns for songs new to the playlist, and saved whether the file was written.
struct PlaceCase {
    const char* label;
    QStringList moving;
    std::optional<QString> before;
    QStringList expected;
    int added;
    bool saved;
};

// Printed as its name: gtest lists the printed case beside the name, and would print the bytes otherwise.
void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.label;
}

class PlaylistPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(PlaylistPlace, MovesTheSongsAsOneBlock) {
    TestHome home;
    PlaylistStore store;
    // The starting playlist holds b twice, so the cases can show how a doubled entry is placed.
    const QUuid id = store.create(QString("p"), songs({"a", "b", "c", "b", "d"})).id;
    const PlaceCase& c = GetParam();
    SaveWatch watch;
    const std::optional<Song> before = c.before ? std::optional(namedSong(*c.before)) : std::nullopt;
    EXPECT_EQ(store.place(songs(c.moving), before, id), c.added);
    EXPECT_EQ(store.playlist(id)->paths, namedPaths(c.expected));
    EXPECT_EQ(watch.saved(), c.saved);
}

// Placing a song before itself, or a block that holds its own before song, changes nothing and
// saves nothing. Both b entries are gathered into one. With no before, or a before that is not in
// the playlist, the block goes to the end. An e given twice goes in once, so e and f count 2,
// unlike add, which keeps both copies.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistPlace,
    testing::Values(
        PlaceCase{"beforeItself", {"c"}, "c", {"a", "b", "c", "b", "d"}, 0, false},
        PlaceCase{"blockHoldingBefore", {"a", "d"}, "d", {"a", "b", "c", "b", "d"}, 0, false},
        PlaceCase{"doubledEntryKeepsOnePlace", {"b"}, "d", {"a", "c", "b", "d"}, 0, true},
        PlaceCase{"noBeforeGoesToTheEnd", {"e", "a"}, std::nullopt, {"b", "c", "b", "d", "e", "a"}, 1, true},
        PlaceCase{"alreadyThereUnchanged", {"d"}, std::nullopt, {"a", "b", "c", "b", "d"}, 0, false},
        PlaceCase{"beforeNotInPlaylist", {"a"}, "x", {"b", "c", "b", "d", "a"}, 0, true},
        PlaceCase{"newSongGivenTwice", {"e", "e", "f"}, "a", {"e", "f", "a", "b", "c", "b", "d"}, 2, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PlaylistStore, MoveSwapsWithTheNeighbourWithinBounds) {
    TestHome home;
    PlaylistStore store;
    const QUuid id = store.create(QString("p"), songs({"a", "b", "c"})).id;
    // Each of these moves would leave the list: c forward past the end, a back before the start,
    // or a song that is not present. None of them changes or saves anything.
    for (auto [name, offset] : {std::pair{"c", 1}, std::pair{"a", -1}, std::pair{"x", 1}}) {
        SaveWatch watch;
        store.move(namedSong(name), offset, id);
        EXPECT_FALSE(watch.saved()) << name;
    }
    EXPECT_EQ(store.playlist(id)->paths, namedPaths({"a", "b", "c"}));
    // a at index 0 with offset 2 swaps with c at index 2, giving c, b, a; then b at index 1 with
    // -1 swaps with c, giving b, c, a.
    store.move(namedSong("a"), 2, id);
    EXPECT_EQ(store.playlist(id)->paths, namedPaths({"c", "b", "a"}));
    store.move(namedSong("b"), -1, id);
    EXPECT_EQ(store.playlist(id)->paths, namedPaths({"b", "c", "a"}));
}

TEST(PlaylistStore, AutomaticPlaylistsCanBeLookedUpButNotEdited) {
    TestHome home;
    Defaults defaults;
    auto library = libraryWith(defaults, songs({"a", "b"}));
    PlaylistStore store;
    // Three automatic playlists come in a fixed order, with most played second; they carry
    // distantPast as their creation date.
    const QList<Playlist> automatic = store.automatic();
    ASSERT_EQ(automatic.size(), 3);
    EXPECT_EQ(automatic.at(1).id, mostPlayedID);
    EXPECT_EQ(automatic.at(1).name, "most played");
    EXPECT_EQ(automatic.at(0).created, Date::distantPast());

    // Ids are compared without regard to case.
    const auto found =
        store.playlist(QUuid::fromString(QStringLiteral("5a0e0000-0000-4000-8000-000000000002")));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, automatic.at(1));

    QSignalSpy changed(&store, &PlaylistStore::playlistsChanged);
    SaveWatch watch;
    // Every edit on an automatic playlist is refused: add and place return 0, and afterwards the
    // name is unchanged and the paths are still empty.
    for (const Playlist& p : automatic) {
        EXPECT_EQ(store.add(songs({"a"}), p.id), 0);
        EXPECT_EQ(store.place(songs({"a"}), std::nullopt, p.id), 0);
        store.rename(p.id, "mine");
        store.remove(namedSong("a"), p.id);
        store.move(namedSong("a"), 1, p.id);
        store.deletePlaylist(p.id);
        EXPECT_EQ(store.playlist(p.id)->name, p.name);
        EXPECT_TRUE(store.playlist(p.id)->paths.isEmpty());
    }
    // No edit wrote the file or emitted playlistsChanged, playlists() lists only user playlists,
    // and an unknown id finds nothing.
    EXPECT_FALSE(watch.saved());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(store.playlists().isEmpty());
    EXPECT_FALSE(store.playlist(QUuid::createUuid()));
}

TEST(PlaylistStore, SongsFollowThePathsThroughTheLibrary) {
    TestHome home;
    Defaults defaults;
    auto library = libraryWith(defaults, songs({"a", "b"}));
    PlaylistStore store;
    // Paths are resolved through the library in their stored order, with duplicates kept and paths
    // missing from the library skipped.
    const Playlist p = store.create(QString("p"), songs({"b", "gone", "a", "b"}));
    EXPECT_EQ(titlesOf(store.songs(p, *library, {})), QStringList({"b", "a", "b"}));

    const Playlist lost = store.create(QString("lost"), songs({"x", "y"}));
    EXPECT_TRUE(store.songs(lost, *library, {}).isEmpty());
    // Songs the library lacks are skipped when resolving, but their paths stay stored in the
    // playlist.
    EXPECT_EQ(store.playlist(lost.id)->paths.size(), 2);
}

// The file's order is kept rather than sorted by created: created 20 comes first. A lower-case id
// in the file is found by an upper-case QUuid.
TEST(PlaylistStore, FileIsReadInOrderWithIdsInEitherCase) {
    TestHome home;
    const QByteArray json = R"([
        {"id":"0a1b2c3d-0000-4000-8000-00000000000a","name":"second","paths":["/m/x.mp3"],"created":20},
        {"id":"0A1B2C3D-0000-4000-8000-00000000000B","name":"first","paths":[],"created":10.5}])";
    TestHome::writeFile(PlaylistStore::filePath(), json);
    PlaylistStore store;
    ASSERT_EQ(store.playlists().size(), 2);
    EXPECT_EQ(store.playlists().at(0).name, "second");
    // created may be fractional seconds.
    EXPECT_EQ(store.playlists().at(1).created, Date{10.5});
    const QUuid upper = QUuid::fromString(QStringLiteral("0A1B2C3D-0000-4000-8000-00000000000A"));
    EXPECT_EQ(store.add(songs({"y"}), upper), 1);
    // Written back upper-case.
    EXPECT_EQ(fileArray().at(0).toObject().value("id").toString(), "0A1B2C3D-0000-4000-8000-00000000000A");
}

TEST(PlaylistStore, AnUnreadableFileIsSetAsideBeforeTheFirstSave) {
    // A missing created key, an id that is no uuid, a path that is not text, bytes that are not
    // JSON, or an object instead of an array each make the whole file unreadable.
    const QList<std::pair<const char*, QByteArray>> bad = {
        {"missingKey", R"([{"id":"0A1B2C3D-0000-4000-8000-00000000000B","name":"x","paths":[]}])"},
        {"badId", R"([{"id":"not-a-uuid","name":"x","paths":[],"created":1}])"},
        {"pathNotText",
         R"([{"id":"0A1B2C3D-0000-4000-8000-00000000000B","name":"x","paths":[1],"created":1}])"},
        {"notJson", "[{"},
        {"object", "{}"},
    };
    // Each case opens its own TestHome, so exactly one set-aside file is expected per case. The
    // first create moves the bad bytes aside unchanged and writes only the new playlist.
    for (const auto& [label, bytes] : bad) {
        TestHome home;
        TestHome::writeFile(PlaylistStore::filePath(), bytes);
        PlaylistStore store;
        EXPECT_TRUE(store.playlists().isEmpty()) << label;
        store.create(QString("new"), {});
        const QStringList aside =
            QDir(DataFolder::path()).entryList({"playlists.json.unreadable-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << label;
        EXPECT_EQ(TestHome::readFile(DataFolder::path() + "/" + aside.first()), bytes) << label;
        EXPECT_EQ(fileArray().size(), 1) << label;
    }
}
